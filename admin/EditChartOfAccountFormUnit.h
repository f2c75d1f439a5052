#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TChartOfAccount;
class TEntryField;

// Why a typed account number cannot be stored for the account with the key
// (0 for a new account): not digits only, too long, or the number of another
// account. Empty when it can.
QString AccountNumberProblem(const QString& text, int accountId);

// "Editera konto": edits one account of the chart, its own-coding membership
// included. Created once for the run and reused; it changes only the account it
// is given, which the caller then saves.
class TEditChartOfAccountForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditChartOfAccountForm(QWidget* parent = nullptr);

    QPushButton* SaveButton;
    QPushButton* Button2;
    QLabel* AccountNumberLabel;
    TEntryField* AccountNumberEdit;
    QLabel* AccountNameLabel;
    TEntryField* AccountNameEdit;
    QLabel* VatLabel;
    QComboBox* COA_VatCombo;
    QCheckBox* CustomAccountCodeCheckBox;
    QLabel* SortOrderLabel;
    TEntryField* SortOrderEdit;

    // Fills the fields from the account; a new account (no key) takes the
    // own-coding preset, a stored one shows its membership.
    void Prepare(TChartOfAccount& account, bool ownCodingPreset);
    // Prepare and show modally; true when "Spara" wrote the fields into the account.
    bool Execute(TChartOfAccount& account, bool ownCodingPreset);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SaveButtonClick();
    void AccountNameEditExit();

    TChartOfAccount* m_account = nullptr;
};
