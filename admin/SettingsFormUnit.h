#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TChartOfAccount;
class TEntryField;

// A VAT rate field that is not a number: its position (0 to 4) and the message
// that names it. Checked for all five fields before anything is stored.
struct TVatRateProblem {
    int Field = -1;      // -1: every field holds a number
    QString Message;
};
TVatRateProblem CheckVatRates(const QStringList& fieldTexts);

// "Inställningar": the company settings of the open database, the VAT rates, the
// special accounts, and the lists of representation types and accounts. The
// fields are stored by "&Spara" and "Verkställ"; the two lists store each change
// at once, whatever button later closes the window.
class TSettingsForm : public QWidget {
    Q_OBJECT
public:
    // Loads the fields; creates VAT code 5 when it is missing.
    explicit TSettingsForm(QWidget* parent = nullptr);
    ~TSettingsForm() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* TabSheet4;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* ApplyButton;
    QPushButton* HelpButton;

    // "Allmänna"
    QCheckBox* cbKostnadsstalle;
    QCheckBox* cbKostnadsbarare;
    QCheckBox* cbProjekt;
    QCheckBox* cbSkuggaderader;
    QCheckBox* cbAvrundabel;
    QList<TEntryField*> VatEdits;   // VatEdit1 .. VatEdit5
    TEntryField* AccountEdit3;
    QLabel* AccountLabel3;
    TEntryField* AccountEdit4;
    QLabel* AccountLabel4;
    TEntryField* AccountEdit5;
    QLabel* AccountLabel5;

    // "Representation"
    QToolButton* NewReprSpeedButton;
    QToolButton* EditReprSpeedButton;
    QToolButton* DeleteReprSpeedButton;
    QTreeWidget* ReprListView;

    // "Egen kontering"
    QComboBox* AccountTypeComboBox;
    QToolButton* NewCOASpeedButton;
    QToolButton* EditCOASpeedButton;
    QToolButton* DeleteCOASpeedButton;
    QPushButton* ImportCOAButton;
    QTreeWidget* COAListView;   // several rows may be chosen for the changes below
    // Changes of every chosen account at once.
    QComboBox* SelectedVatCombo;
    QPushButton* SetVatButton;            // gives them the rate of SelectedVatCombo
    QPushButton* SetOwnCodingButton;      // makes them own-coding accounts
    QPushButton* ClearOwnCodingButton;    // moves them to the ordinary chart

    // "Övrigt"
    TEntryField* CompanyNameEdit;
    TEntryField* OrganizationNumberEdit;
    QLabel* UserNameLabel;
    TEntryField* UserNameEdit_Firstname;
    TEntryField* UserNameEdit_Lastname;

    // Stores the fields of "Allmänna" and "Övrigt"; false (and nothing stored)
    // when a VAT rate is not a number.
    bool StoreFields();

signals:
    // The logged-in user's name was stored: the main window's caption names the user.
    void UserRenamed();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildRepresentationPage();
    QWidget* BuildAccountsPage();
    QWidget* BuildSelectedAccountsBox(QWidget* parent);
    QWidget* BuildOtherPage();
    void LoadFields();
    void EnsureVatCode5();
    void AccountEditExit(TEntryField* edit, QLabel* label);

    void TabSheet2Show();
    void FillReprList();
    void ReprListViewSelect();
    void EditReprClick();
    void NewReprClick();
    void DeleteReprClick();

    void TabSheet3Show();
    void FillCOAList();
    void SelectAccounts(const std::function<bool(const TChartOfAccount&)>& chosen);
    QList<int> SelectedAccountIds() const;
    void COAListViewSelect();
    void ChangeChosenAccounts(const std::function<void(const QList<int>&)>& change);
    void SetVatClick();
    void SetOwnCodingClick(bool ownAccount);
    void EditCOAClick();
    void NewCOAClick();
    void DeleteCOAClick();
    void ImportCOAClick();

    void OkButtonClick();
    void ApplyButtonClick();

    bool m_framed = false;
};
