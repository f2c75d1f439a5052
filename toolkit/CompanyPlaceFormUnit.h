#pragma once

#include "PromptUnit.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "Var ska företaget ligga?": whether a new company is a file in the database
// folder or a catalogue on a PostgreSQL server, and which server. The server's
// fields are open only while the server is chosen.
class TCompanyPlaceForm : public QDialog {
    Q_OBJECT
public:
    // `server` is the proposal the fields start from.
    TCompanyPlaceForm(const QString& companyName, const TServerCompany& server, QWidget* parent = nullptr);

    TCompanyPlace Place() const;
    // The server as filled in; only meaningful when Place() is Server.
    TServerCompany Server() const;

    QLabel* QuestionLabel;
    QRadioButton* FileChoice;
    QRadioButton* ServerChoice;
    QLineEdit* HostEdit;
    QSpinBox* PortEdit;
    QLineEdit* CatalogEdit;
    QLineEdit* UserEdit;
    QLineEdit* PasswordEdit;
    QLabel* PasswordNote;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    void accept() override;

private:
    void UpdateServerFields();
};
