#pragma once

// The account and VAT fields of the administration screens: typed account
// numbers, the account settings and the VAT combo boxes.

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
struct TSettingKey;

// "Kontonummer " + number + " finns inte i kontoplanen."
QString AccountNotInChartMessage(const QString& accountNumber);

// ---- Rules without widgets -------------------------------------------------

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
TAccountView AccountOfSetting(const TSettingKey& setting);

// ---- Widgets ---------------------------------------------------------------

// The VAT rates in key order ("getVatOrderbyID.sql"); selects the position as
// PlainComboPosition does.
void FillVatComboBox(QComboBox* combo, int position);

// Trims the field in place and shows the account's name in the label (may be
// nullptr); true for an empty field or a number of the chart.
bool CheckAccountEdit(QLineEdit* edit, QLabel* label = nullptr);
// Stores AccountSettingValue(field text) under the setting.
void SaveAccountSetting(const TSettingKey& setting, const QLineEdit* edit);
// Shows the account of the setting in the field and its name in the label (may be nullptr).
void LoadAccountSetting(const TSettingKey& setting, QLineEdit* edit, QLabel* label = nullptr);
