/*
 * Shared screen helpers fill combo boxes and account lists and let the user pick an account, all
 * reading data through TValdrona_ADOQuery templates. The position rules are kept apart from the
 * widget code, and FillComboBox picks its item through KeyedComboPosition and PlainComboPosition.
 * FillAccountListView loads every VAT text once through TVatTexts, then builds one owning row per
 * account, which AccountOfItem later reads back.
 */
#include "ValdronaGuiUtils.h"

#include "ChartOfAccount_Class.h"
#include "PromptUnit.h"
#include "QueryUnit.h"
#include "ReportViewUnit.h"
#include "Vat_Class.h"

#include <QComboBox>
#include <QHash>
#include <QTreeWidget>
#include <algorithm>
#include <memory>

namespace {

const QString ChartOfAccountsTemplate = QStringLiteral("getChartOfAccounts.sql");

// The rate text of each VAT code, read once for a whole list instead of once per
// account; a code that does not exist shows as a rate of 0, as TVat loads it.
class TVatTexts {
public:
    // One pass over the VAT template fills the hash, so a list of many accounts costs a single
    // extra query.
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
    QString Text(int vatId) const { return m_texts.value(vatId, m_none); }

private:
    QHash<int, QString> m_texts;
    QString m_none = TVat().GetDisplayText();
};

bool ChartIsEmpty()
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(ChartOfAccountsTemplate);
    query.OpenTemplate();
    return query.IsEmpty();
}

} // namespace

int KeyedComboPosition(int value, const QList<int>& itemKeys)
{
    int position = 0;
    // There is no early exit, so a later match overwrites an earlier one. Keys {3, 7, 3} with
    // value 3 give 2; value 5 matches nothing and gives 0.
    for (int i = 0; i < itemKeys.size(); ++i) {
        if (itemKeys[i] == value)
            position = i;
    }
    return position;
}

int PlainComboPosition(int position, int itemCount)
{
    if (position < 0)
        return 0;
    // With 3 items: -2 gives 0, 1 gives 1, 3 gives -1.
    return position < itemCount ? position : -1;
}

int SelectAccount(bool returnKey)
{
    if (ChartIsEmpty()) {
        Prompt().Beep();
        ShowInformation(EmptyChartMessage);
        return 0;
    }
    const int accountId = Prompt().PickAccount();
    // Any key of 0 or below returns 0 whatever returnKey is; only a positive key is looked up for
    // its account number.
    if (accountId <= 0 || returnKey)
        return std::max(accountId, 0);
    TChartOfAccount account;
    return account.LoadById(accountId) > 0 ? account.AccountNumber : 0;
}

void FillComboBox(QComboBox* combo, int value, TValdrona_ADOQuery& query, const QString& textColumn,
                  const QString& keyColumn)
{
    combo->setEditable(false);
    combo->clear();
    const bool keyed = !keyColumn.isEmpty();
    QList<int> keys;
    // Reads from the query's current row without rewinding, unlike FillAccountListView, which
    // calls First().
    for (; !query.Eof(); query.Next()) {
        if (keyed) {
            keys.append(query.FieldAsInteger(keyColumn));
            combo->addItem(query.FieldAsText(textColumn), keys.last());
        } else {
            combo->addItem(query.FieldAsText(textColumn));
        }
    }
    const int position = keyed ? KeyedComboPosition(value, keys) : value;
    combo->setCurrentIndex(PlainComboPosition(position, combo->count()));
}

void FillAccountListView(QTreeWidget* list, TValdrona_ADOQuery& query)
{
    list->clear();
    // An empty query returns before TVatTexts is built, so no VAT query runs.
    if (query.IsEmpty())
        return;
    const TVatTexts vatTexts;
    for (query.First(); !query.Eof(); query.Next()) {
        auto account = std::make_unique<TChartOfAccount>();
        account->LoadFromQuery(query);
        const QStringList texts = {QString::number(account->AccountNumber), account->AccountName,
                                   vatTexts.Text(account->fkVatID)};
        new TObjectItem<TChartOfAccount>(list, std::move(account), texts);
    }
}

TChartOfAccount* AccountOfItem(const QTreeWidgetItem* item)
{
    return ObjectOfItem<TChartOfAccount>(item);
}
