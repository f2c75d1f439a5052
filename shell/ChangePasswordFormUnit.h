#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Byt lösenord": the logged-in person types the current password and the new
// one twice. Ends with Accepted once the new password is stored; a wrong
// current password or two new ones unlike each other are told and the dialog stays.
class TChangePasswordForm : public QDialog {
    Q_OBJECT
public:
    explicit TChangePasswordForm(QWidget* parent = nullptr);

    QLineEdit* CurrentEdit;
    QLineEdit* NewEdit;
    QLineEdit* RepeatEdit;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    void OkButtonClick();
};
