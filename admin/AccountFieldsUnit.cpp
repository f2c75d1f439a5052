/*
 * Turns typed account numbers into chart lookups and account settings, and fills VAT combo boxes.
 * The helpers without widgets look accounts up through TChartOfAccount. The widget functions wrap
 * those helpers and write the trimmed text and the account names back into line edits and labels.
 * A setting holds the account's key, not its number: saving maps a number to a key, and loading
 * maps the key back to a number and a name.
 */
#include "AccountFieldsUnit.h"

#include "ChartOfAccount_Class.h"
#include "QueryUnit.h"
#include "SettingsUnit.h"
#include "ValdronaGuiUtils.h"
#include "Vat_Class.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

QString AccountNotInChartMessage(const QString& accountNumber)
{
    return QStringLiteral("Kontonummer ") + accountNumber + QStringLiteral(" finns inte i kontoplanen.");
}

int VatIdOfPosition(int position)
{
    // Example: position 0 gives key 1, and position 2 gives key 3. Position -1 (no selection)
    // gives 0, as does any position below -1.
    return position < 0 ? 0 : position + 1;
}

int VatPositionOfId(int vatId)
{
    // The inverse of VatIdOfPosition for keys of 1 and up; key 0 gives -1.
    return vatId - 1;
}

TAccountCheck CheckAccountNumber(const QString& text)
{
    TAccountCheck check;
    check.Number = text.trimmed();
    // An empty field counts as valid, with the name left empty and the key left at 0.
    if (check.Number.isEmpty()) {
        check.Valid = true;
        return check;
    }
    TChartOfAccount account;
    check.AccountId = account.FindByAccountNumber(check.Number);
    check.AccountName = account.AccountName;
    // Validity rests only on the key the lookup returns: a key above 0 means the number is in the
    // chart.
    check.Valid = check.AccountId > 0;
    return check;
}

QString AccountSettingValue(const QString& text)
{
    const QString number = text.trimmed();
    if (number.isEmpty())
        return QString();
    TChartOfAccount account;
    // The key is stored, not the typed number, so a number outside the chart is stored as whatever
    // key the lookup gives rather than as an empty value.
    return QString::number(account.FindByAccountNumber(number));
}

TAccountView AccountOfSetting(const TSettingKey& setting)
{
    TChartOfAccount account;
    // The setting's integer is used as an account key; a load result of 0 or less leaves both
    // fields of the view empty.
    if (account.LoadById(GetSettingInt(setting)) <= 0)
        return {};
    return {QString::number(account.AccountNumber), account.AccountName};
}

void FillVatComboBox(QComboBox* combo, int position)
{
    // Clearing first means that refilling the same combo replaces its rates instead of appending
    // them again.
    combo->setEditable(false);
    combo->clear();
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getVatOrderbyID.sql"));
    // Adds one item per row in key order, so item p is the p-th row; the VAT position mapping
    // assumes the keys run 1, 2, 3 without gaps.
    for (query.OpenTemplate(); !query.Eof(); query.Next()) {
        TVat vat;
        vat.LoadFromQuery(query);
        combo->addItem(vat.GetDisplayText());
    }
    // Selected only after filling, because the item count bounds the position.
    combo->setCurrentIndex(PlainComboPosition(position, combo->count()));
}

bool CheckAccountEdit(QLineEdit* edit, QLabel* label)
{
    const TAccountCheck check = CheckAccountNumber(edit->text());
    // Written back only when trimming changed the text.
    if (edit->text() != check.Number)
        edit->setText(check.Number);
    // The label is left empty for an empty field or for a number outside the chart.
    if (label)
        label->setText(check.AccountName);
    return check.Valid;
}

void SaveAccountSetting(const TSettingKey& setting, const QLineEdit* edit)
{
    SetSetting(setting, AccountSettingValue(edit->text()));
}

void LoadAccountSetting(const TSettingKey& setting, QLineEdit* edit, QLabel* label)
{
    const TAccountView view = AccountOfSetting(setting);
    edit->setText(view.Number);
    if (label)
        label->setText(view.AccountName);
}
