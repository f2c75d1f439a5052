#pragma once

#include "CsvStatementUnit.h"

#include <QDialog>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Kortutdrag (CSV)": which column of the file holds what, under a name. The
// first rows of the file are shown beneath; OK stores the profile in the
// company's settings, so that the next file of the layout is read by itself.
class TCsvProfileForm : public QDialog {
    Q_OBJECT
public:
    TCsvProfileForm(const TCsvTable& table, const TCsvProfile& proposal, QWidget* parent = nullptr);

    TCsvProfile Profile() const;
    QLineEdit* NameEdit = nullptr;
    std::map<TCsvField, QComboBox*> ColumnBoxes;
    QCheckBox* NegativeBox = nullptr;

    void accept() override;

private:
    const TCsvTable& m_table;
};

// Asks for the profile of the table's layout; none when the user cancels.
std::optional<TCsvProfile> EditCsvProfile(const TCsvTable& table, QWidget* parent = nullptr);
