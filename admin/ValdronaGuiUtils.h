#pragma once

// Screen helpers shared by the administration and the registration screens:
// filling combo boxes and account lists, checking typed account numbers, the
// account settings and the account picker.
//
// Other screens build on this header: keep its declarations stable. New helpers
// may be added; existing signatures and meanings do not change.

#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TChartOfAccount;
class TValdrona_ADOQuery;

// Told when the account picker is asked for while the chart holds no account.
inline const QString EmptyChartMessage =
    QStringLiteral("Det finns inga konton registrerade. Registrera en kontoplan i inställningar.");

// "Kontonummer " + number + " finns inte i kontoplanen."
QString AccountNotInChartMessage(const QString& accountNumber);

// ---- Rules without widgets -------------------------------------------------

// The position FillComboBox selects when the items carry keys: the item whose
// key equals the value (the last such one), or the first item when none does.
int KeyedComboPosition(int value, const QList<int>& itemKeys);
// The position FillComboBox and FillVatComboBox select for a given position:
// a negative one selects the first item; one beyond the last item selects none (-1).
int PlainComboPosition(int position, int itemCount);

// A VAT combo box lists the VAT codes in key order: position p stands for the
// code with key p + 1. No selection (-1) gives 0, no VAT code.
int VatIdOfPosition(int position);
int VatPositionOfId(int vatId);

// What a typed account number resolves to.
struct TAccountCheck {
    QString Number;       // the trimmed text
    QString AccountName;  // empty when the field is empty or the number is not in the chart
    int AccountId = 0;    // ChartOfAccount_ID; 0 when not found
    bool Valid = false;   // an empty field, or a number of the chart
};
TAccountCheck CheckAccountNumber(const QString& text);

// The value an account setting stores for a typed number: empty for an empty
// field, else the key of the account in decimal (0 when the number is not in the chart).
QString AccountSettingValue(const QString& text);

// What the screens show for an account setting: the account number and name of
// the account whose key the setting holds; both empty when there is no such account.
struct TAccountView {
    QString Number;
    QString AccountName;
};
TAccountView AccountOfSetting(const QString& settingName);

// The account picker, through the prompt seam (Prompt().PickAccount()). With an
// empty chart: a beep and EmptyChartMessage, and no picker. Returns the chosen
// account's key (returnKey) or its account number; 0 when nothing was chosen.
int SelectAccount(bool returnKey);

// ---- Widgets ---------------------------------------------------------------

// Makes the combo a drop-down list and fills it with textColumn from the query's
// current row to the end. With a key column each item carries its row's key
// (Qt::UserRole) and the item with the value as key is selected (else the first);
// without one, the value is the position to select.
void FillComboBox(QComboBox* combo, int value, TValdrona_ADOQuery& query, const QString& textColumn,
                  const QString& keyColumn = QString());
// The VAT rates in key order ("getVatOrderbyID.sql"); selects the position.
void FillVatComboBox(QComboBox* combo, int position);

// Empties the list and adds one item per row of the query over ChartOfAccounts:
// account number, name and VAT rate. Each item owns its loaded account.
void FillAccountListView(QTreeWidget* list, TValdrona_ADOQuery& query);
// The account an item of FillAccountListView holds; nullptr for any other item.
TChartOfAccount* AccountOfItem(const QTreeWidgetItem* item);

// Trims the field in place and shows the account's name in the label (may be
// nullptr); true for an empty field or a number of the chart.
bool CheckAccountEdit(QLineEdit* edit, QLabel* label = nullptr);
// Stores AccountSettingValue(field text) under the setting.
void SaveAccountSetting(const QString& settingName, const QLineEdit* edit);
// Shows the account of the setting in the field and its name in the label (may be nullptr).
void LoadAccountSetting(const QString& settingName, QLineEdit* edit, QLabel* label = nullptr);
