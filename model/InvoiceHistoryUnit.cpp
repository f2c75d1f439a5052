/*
 * Collects a voucher's history from the change log in two stages. First it finds the keys of the
 * invoice's purchases, and then of those purchases' account codes and receipts; each lookup checks
 * both the live table and logged foreign-key values, so rows deleted since still count. Then one
 * query reads every log entry of those rows, plus the dimension values of the invoice and of the
 * codes, ordered by log key. The helper functions build its where clause as a chain of or-terms.
 * The remaining functions turn a logged change into the text the user sees.
 */
#include "InvoiceHistoryUnit.h"

#include "QueryUnit.h"

#include <QHash>
#include <QStringList>

namespace {

// The keys of the rows of `table` whose `column` names one of `owners`, now or
// at any time the log saw: a deleted purchase is found by its logged invoice.
QStringList KeysOwnedBy(const QString& table, const QString& keyColumn, const QString& column,
                        const QStringList& owners)
{
    if (owners.isEmpty())
        return {};
    // The keys are numbers. They are joined bare for the live table's column but quoted for the
    // log's text columns: owners 3 and 7 give 3,7 and '3','7'.
    const QString list = owners.join(u',');
    TValdrona_ADOQuery query;
    // The log's RowKey is text and is cast to int to match the live keys. Union also drops
    // duplicates, so a row that is both present and logged is listed once.
    query.OpenSQL(QStringLiteral("select %1 from expense_%2 where %3 in (%4) "
                                 "union select cast(RowKey as int) from expense_ChangeLog "
                                 "where TableName = '%2' and ColumnName = '%3' and (OldValue in (%5) or NewValue in (%5))")
                      .arg(keyColumn, table, column, list, QStringLiteral("'") + owners.join(QStringLiteral("','")) + u'\''));
    QStringList keys;
    for (; !query.Eof(); query.Next())
        keys << QString::number(query.Field(0).toInt());
    return keys;
}

QString RowsOf(const QString& table, const QStringList& keys)
{
    if (keys.isEmpty())
        return {};
    // Each non-empty list adds one or-term; an empty list adds nothing, so the query text stays
    // well formed.
    return QStringLiteral(" or (l.TableName = '%1' and l.RowKey in ('%2'))").arg(table, keys.join(QStringLiteral("','")));
}

// Rows keyed "owner/dimension" of the owners.
QString ValuesOf(const QString& table, const QStringList& owners)
{
    QString condition;
    for (const QString& owner : owners)
        condition += QStringLiteral(" or (l.TableName = '%1' and l.RowKey like '%2/%')").arg(table, owner);
    return condition;
}

} // namespace

QString ChangeKindName(const QString& kind)
{
    static const QString names[] = {QStringLiteral("ny"), QStringLiteral("ändrad"), QStringLiteral("borttagen")};
    const qsizetype index = QStringLiteral("IUD").indexOf(kind);
    // Anything but a single I, U or D is shown as it stands. The length test stops an empty or
    // longer kind, which indexOf can still find at position 0, from showing as "ny".
    return index < 0 || kind.size() != 1 ? kind : names[index];
}

QString LoggedRowName(const TLoggedChange& change)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("Invoices"), QStringLiteral("Verifikation")},
        {QStringLiteral("PurchaseRegistrations"), QStringLiteral("Inköp")},
        {QStringLiteral("AccountCodes"), QStringLiteral("Kontering")},
        {QStringLiteral("InvoiceInternalAccountRelation"), QStringLiteral("Dimension")},
        {QStringLiteral("PREL"), QStringLiteral("Dimension")},
        {QStringLiteral("Receipts"), QStringLiteral("Kvitto")}};
    // A table missing from the map keeps its logged name.
    const QString name = names.value(change.Table, change.Table);
    // The invoice is the voucher the history is of; its key says nothing more.
    return change.Table == QLatin1String("Invoices") ? name : name + u' ' + change.RowKey;
}

QString LoggedTimeText(const TLoggedChange& change)
{
    return change.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::vector<TLoggedChange> InvoiceHistory(int invoiceId)
{
    const QStringList invoice = {QString::number(invoiceId)};
    const QStringList purchases = KeysOwnedBy(QStringLiteral("PurchaseRegistrations"),
                                              QStringLiteral("PurchaseRegistration_ID"), QStringLiteral("fkInvoiceID"),
                                              invoice);
    const QStringList codes = KeysOwnedBy(QStringLiteral("AccountCodes"), QStringLiteral("AccountCode_ID"),
                                          QStringLiteral("fkPurchaseRegistrationID"), purchases);
    const QStringList receipts = KeysOwnedBy(QStringLiteral("Receipts"), QStringLiteral("Receipt_ID"),
                                             QStringLiteral("fkPurchaseRegistrationID"), purchases);
    TValdrona_ADOQuery query;
    // On its own, "where 1 = 0" matches nothing, so each appended or-term only widens the result,
    // and with no owners at all the history is empty.
    query.OpenSQL(QStringLiteral("select l.ChangeTime, p.FirstName, p.LastName, l.TableName, l.RowKey, l.ChangeKind, "
                                 "l.ColumnName, l.OldValue, l.NewValue from expense_ChangeLog l "
                                 "left join expense_Persons p on p.Person_ID = l.fkPersonID where 1 = 0")
                  + RowsOf(QStringLiteral("Invoices"), invoice) + RowsOf(QStringLiteral("PurchaseRegistrations"), purchases)
                  + RowsOf(QStringLiteral("AccountCodes"), codes) + RowsOf(QStringLiteral("Receipts"), receipts)
                  + ValuesOf(QStringLiteral("InvoiceInternalAccountRelation"), invoice)
                  + ValuesOf(QStringLiteral("PREL"), codes) + QStringLiteral(" order by l.ChangeLog_ID"));
    std::vector<TLoggedChange> changes;
    for (; !query.Eof(); query.Next()) {
        // The left join leaves both names empty for a change logged without a person, and trimming
        // then removes the lone space.
        changes.push_back({query.Field(0).toDateTime(),
                           (query.Field(1).toString() + u' ' + query.Field(2).toString()).trimmed(),
                           query.Field(3).toString(), query.Field(4).toString(), query.Field(5).toString(),
                           query.Field(6).toString(), query.Field(7).toString(), query.Field(8).toString()});
    }
    return changes;
}
