/*
 * Helpers shared by the settings pages for account numbers, combo boxes and account lists. An
 * account field holds the number the user types: CheckAccountNumber looks it up in the chart,
 * AccountSettingValue turns it into the account's key for storage, and AccountOfSetting goes back,
 * so a setting is stored as a key but shown as a number and name. The combo helpers map stored
 * values to positions, with a VAT code at position id minus one. FillAccountListView reads all VAT
 * texts once through TVatTexts before adding one owning item per account.
 */
#include "ValdronaGuiUtils.h"

#include "ChartOfAccount_Class.h"
#include "PromptUnit.h"
#include "QueryUnit.h"
#include "ReportViewUnit.h"
#include "SettingsUnit.h"
#include "Vat_Class.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <memory>

namespace {

const QString ChartOfAccountsTemplate = QStringLiteral("getChartOfAccounts.sql");

// The rate text of each VAT code, read once for a whole list instead of once per
// account; a code that does not exist shows as a rate of 0, as TVat loads it.
class TVatTexts {
public:
    TVatTexts()
    {
        TValdrona_ADOQuery query;
        query.LoadTemplate(QStringLiteral("getVatOrderbyID.sql"));
        for (query.OpenTemplate(); !query.Eof(); query.Next()) {
            TVat vat;
            vat.LoadFromQuery(query);
            m_texts.insert(vat.Id, vat.GetDisplayText());
        }
    }
    // An id with no row gets m_none.
    QString Text(int vatId) const { return m_texts.value(vatId, m_none); }

private:
    QHash<int, QString> m_texts;
    // The text of a default TVat, shown for unknown codes.
    QString m_none = TVat().GetDisplayText();
};

bool ChartIsEmpty()
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(ChartOfAccountsTemplate);
    query.OpenTemplate();
    // Opens the chart only to ask whether it has a row.
    return query.IsEmpty();
}

} // namespace

QString AccountNotInChartMessage(const QString& accountNumber)
{
    return QStringLiteral("Kontonummer ") + accountNumber + QStringLiteral(" finns inte i kontoplanen.");
}

// Scans every key, so with duplicates the last match wins; no match gives 0, the first item, e.g.
// value 7 with keys {3, 5} gives 0.
int KeyedComboPosition(int value, const QList<int>& itemKeys)
{
    int position = 0;
    for (int i = 0; i < itemKeys.size(); ++i) {
        if (itemKeys[i] == value)
            position = i;
    }
    return position;
}

// Below 0 becomes 0, the first item; past the end becomes -1, which leaves the combo with no
// choice. With 4 items: 2 gives 2, 4 gives -1, -3 gives 0.
int PlainComboPosition(int position, int itemCount)
{
    if (position < 0)
        return 0;
    return position < itemCount ? position : -1;
}

int VatIdOfPosition(int position)
{
    // Position 0 is VAT id 1; no choice (-1 or below) gives id 0.
    return position < 0 ? 0 : position + 1;
}

int VatPositionOfId(int vatId)
{
    // The inverse of VatIdOfPosition; id 0 gives -1, which PlainComboPosition turns into the first
    // item.
    return vatId - 1;
}

TAccountCheck CheckAccountNumber(const QString& text)
{
    TAccountCheck check;
    check.Number = text.trimmed();
    // An empty field is valid and needs no lookup.
    if (check.Number.isEmpty()) {
        check.Valid = true;
        return check;
    }
    TChartOfAccount account;
    check.AccountId = account.FindByAccountNumber(check.Number);
    check.AccountName = account.AccountName;
    // A number not in the chart gives an id of 0 or below and so Valid false.
    check.Valid = check.AccountId > 0;
    return check;
}

QString AccountSettingValue(const QString& text)
{
    const QString number = text.trimmed();
    // An empty field stores an empty setting, not a key.
    if (number.isEmpty())
        return QString();
    TChartOfAccount account;
    // The key is stored, not the typed number.
    return QString::number(account.FindByAccountNumber(number));
}

TAccountView AccountOfSetting(const QString& settingName)
{
    TChartOfAccount account;
    // A missing setting reads as 0; a key that loads nothing gives an empty number and name.
    if (account.LoadById(GetSettingInt(settingName, 0)) <= 0)
        return {};
    return {QString::number(account.AccountNumber), account.AccountName};
}

int SelectAccount(bool returnKey)
{
    // An empty chart gets a beep and a message instead of an empty picker, and 0.
    if (ChartIsEmpty()) {
        Prompt().Beep();
        ShowInformation(EmptyChartMessage);
        return 0;
    }
    const int accountId = Prompt().PickAccount();
    // With returnKey the picked key is returned, otherwise the account's number; a cancelled pick
    // (0 or below) gives 0 either way.
    if (accountId <= 0 || returnKey)
        return std::max(accountId, 0);
    TChartOfAccount account;
    return account.LoadById(accountId) > 0 ? account.AccountNumber : 0;
}

void FillComboBox(QComboBox* combo, int value, TValdrona_ADOQuery& query, const QString& textColumn,
                  const QString& keyColumn)
{
    // Not editable, so only the read rows can be chosen.
    combo->setEditable(false);
    combo->clear();
    const bool keyed = !keyColumn.isEmpty();
    QList<int> keys;
    for (; !query.Eof(); query.Next()) {
        if (keyed) {
            keys.append(query.FieldAsInteger(keyColumn));
            combo->addItem(query.FieldAsText(textColumn), keys.last());
        } else {
            combo->addItem(query.FieldAsText(textColumn));
        }
    }
    // Without a key column the value is itself a position; with one, it is matched against the
    // keys read.
    const int position = keyed ? KeyedComboPosition(value, keys) : value;
    combo->setCurrentIndex(PlainComboPosition(position, combo->count()));
}

void FillVatComboBox(QComboBox* combo, int position)
{
    combo->setEditable(false);
    combo->clear();
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getVatOrderbyID.sql"));
    for (query.OpenTemplate(); !query.Eof(); query.Next()) {
        TVat vat;
        vat.LoadFromQuery(query);
        combo->addItem(vat.GetDisplayText());
    }
    combo->setCurrentIndex(PlainComboPosition(position, combo->count()));
}

void FillAccountListView(QTreeWidget* list, TValdrona_ADOQuery& query)
{
    list->clear();
    // An empty query leaves the list empty without reading the VAT codes.
    if (query.IsEmpty())
        return;
    const TVatTexts vatTexts;
    // Rewinds the query, so every row is listed whatever row it stood on.
    for (query.First(); !query.Eof(); query.Next()) {
        auto account = std::make_unique<TChartOfAccount>();
        account->LoadFromQuery(query);
        const QStringList texts = {QString::number(account->AccountNumber), account->AccountName,
                                   vatTexts.Text(account->fkVatID)};
        // The item takes ownership of the account; AccountOfItem reads it back.
        new TObjectItem<TChartOfAccount>(list, std::move(account), texts);
    }
}

TChartOfAccount* AccountOfItem(const QTreeWidgetItem* item)
{
    return ObjectOfItem<TChartOfAccount>(item);
}

bool CheckAccountEdit(QLineEdit* edit, QLabel* label)
{
    const TAccountCheck check = CheckAccountNumber(edit->text());
    // The trimmed number is written back only when it differs, so an unchanged field is not set
    // again.
    if (edit->text() != check.Number)
        edit->setText(check.Number);
    // The label is optional; when given it shows the name the lookup found.
    if (label)
        label->setText(check.AccountName);
    return check.Valid;
}

void SaveAccountSetting(const QString& settingName, const QLineEdit* edit)
{
    // Stores the account's key for the typed number, or an empty text for an empty field.
    SetSetting(settingName, AccountSettingValue(edit->text()));
}

void LoadAccountSetting(const QString& settingName, QLineEdit* edit, QLabel* label)
{
    const TAccountView view = AccountOfSetting(settingName);
    // A setting with no account clears the field and the label.
    edit->setText(view.Number);
    if (label)
        label->setText(view.AccountName);
}
