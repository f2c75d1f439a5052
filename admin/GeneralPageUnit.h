#pragma once

#include <QWidget>

struct TSettingKey;

class QCheckBox;
class QLabel;
class TEntryField;

// A VAT rate field that is not a number: its position (0 to 4) and the message
// that names it. Checked for all five fields before anything is stored.
struct TVatRateProblem {
    int Field = -1;      // -1: every field holds a number
    QString Message;
};
TVatRateProblem CheckVatRates(const QStringList& fieldTexts);

// "Allmänna": internal accounting, the VAT rates and the special accounts.
// Loads the fields when created; creates VAT code 5 when it is missing.
class TGeneralPage : public QWidget {
    Q_OBJECT
public:
    TGeneralPage();

    // The first rate that is not a number; shown and focused by ShowProblem.
    TVatRateProblem RateProblem() const;
    void ShowProblem(const TVatRateProblem& problem);
    // Stores the fields; call only when RateProblem() found none.
    void Store();
    // Shows what the settings now hold in the account fields left empty.
    void LoadEmptyAccounts();

private:
    void AddAccountRow(const QString& caption, const TSettingKey& setting, const char* editName, const char* labelName);
    void AccountEditExit(TEntryField* edit, QLabel* label);

    QCheckBox* m_costCentre;
    QCheckBox* m_costUnit;
    QCheckBox* m_project;
    QCheckBox* m_shaded;
    QCheckBox* m_round;
    QCheckBox* m_attestBeforeExport;
    QList<TEntryField*> m_vatEdits;
    struct TAccountField {
        const TSettingKey* Setting;
        TEntryField* Edit;
        QLabel* Label;
    };
    QList<TAccountField> m_accounts;
    QWidget* m_accountsBox;
};
