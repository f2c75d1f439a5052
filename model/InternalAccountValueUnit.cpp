/*
 * Reads, writes and deletes the per-owner dimension values kept in a relation table, for account
 * codes (PREL) and invoices alike, and writes each change to the change log. A
 * TInternalAccountRelation names the table, its two key columns and the SQL templates with their
 * placeholders; each accessor function builds one static instance on first use and hands that out.
 * WriteInternalAccountValue reads the old value, then deletes, updates or inserts the row and logs
 * it, all in one transaction. DeleteInternalAccountValues logs every row of an owner before
 * deleting them together. Dimension slots reach their internal accounts through the settings.
 */
#include "InternalAccountValueUnit.h"

#include "ChangeLogUnit.h"
#include "ConnectionUnit.h"
#include "DatabaseEngineUnit.h"
#include "ErrorUnit.h"
#include "QueryUnit.h"
#include "SettingsUnit.h"
#include "Valdrona_Class.h"

#include <QStringList>

namespace {

// Bracketed, as the value column is written in every statement built here.
const QString DataColumn = QStringLiteral("[Data]");

// The relation's table and value column as the change log names them.
QString LoggedTableName(const TInternalAccountRelation& relation)
{
    // Strips TablePrefix from the front, so the table TablePrefix + "PREL" is logged as "PREL",
    // which is the name the invoice history searches for.
    return relation.Table.mid(TablePrefix.size());
}
const QString LoggedDataColumn = QStringLiteral("Data");

void LogValueChange(const TInternalAccountRelation& relation, int ownerId, int internalAccountId, TChangeKind kind,
                    const QString& before, const QString& after)
{
    // The row key joins owner and dimension with a slash: owner 12 and internal account 1 give
    // "12/1", and the history finds an owner's values by that prefix.
    LogRowChange(LoggedTableName(relation), QStringLiteral("%1/%2").arg(ownerId).arg(internalAccountId), kind,
                 {{LoggedDataColumn, before}}, {{LoggedDataColumn, after}});
}

// Fills both placeholders of the named template and opens it; callers pass ValueTemplate to read
// the value or ExistsTemplate only to test whether the row is there.
void OpenRow(TValdrona_ADOQuery& query, const QString& templateName, const TInternalAccountRelation& relation,
             int ownerId, int internalAccountId)
{
    query.LoadTemplate(templateName);
    query.SetPlaceholder(relation.OwnerPlaceholder, ownerId);
    query.SetPlaceholder(relation.DimensionPlaceholder, internalAccountId);
    query.OpenTemplate();
}

} // namespace

int InternalAccountId(int slot)
{
    // Reads the setting named for the slot as an integer; unlike InternalAccountInUse, it makes no
    // range check on the slot.
    return GetSettingInt(DimensionSetting(slot));
}

bool InternalAccountInUse(int slot)
{
    // A dimension switched on without the internal account that holds it is not
    // in use: its values would have no dimension to reach the books through.
    return slot >= 1 && slot <= 3 && GetSettingBool(DimensionSwitchSetting(slot)) && InternalAccountId(slot) > 0;
}

const TInternalAccountRelation& AccountCodeInternalAccounts()
{
    // Built once on the first call and shared by every caller; for account codes, reading the
    // value and testing for the row use the same template.
    static const TInternalAccountRelation relation{
        TablePrefix + QStringLiteral("PREL"), QStringLiteral("fkAccountCode_ID"), QStringLiteral("fkInternalAccount_ID"),
        QStringLiteral("getPREL.sql"), QStringLiteral("getPREL.sql"),
        QStringLiteral("{fkAccountCode_ID}"), QStringLiteral("{fkInternalAccount_ID}")};
    return relation;
}

const TInternalAccountRelation& InvoiceInternalAccounts()
{
    static const TInternalAccountRelation relation{
        TablePrefix + QStringLiteral("InvoiceInternalAccountRelation"), QStringLiteral("fkInvoiceID"),
        QStringLiteral("fkInternalAccountID"), QStringLiteral("getInvoiceInternalAccountRelations.sql"),
        QStringLiteral("getInvoiceInternalAccountData.sql"), QStringLiteral("{fkInvoiceID}"),
        QStringLiteral("{fkInternalAccountID}")};
    return relation;
}

QString ReadInternalAccountValue(const TInternalAccountRelation& relation, int ownerId, int internalAccountId)
{
    // No internal account is no dimension: nothing is ever read under key 0.
    if (internalAccountId <= 0)
        return QString();
    TValdrona_ADOQuery query;
    OpenRow(query, relation.ValueTemplate, relation, ownerId, internalAccountId);
    if (query.IsEmpty())
        return QString();
    const QVariant value = query.Field(0);
    // A NULL value reads as empty text, the same as a missing row, so callers cannot tell the two
    // apart.
    return value.isNull() ? QString() : value.toString();
}

void WriteInternalAccountValue(const TInternalAccountRelation& relation, int ownerId, int internalAccountId,
                               const QString& value)
{
    if (internalAccountId <= 0) {
        if (value.isEmpty())
            return;
        throw EError(QStringLiteral("Värdet \"%1\" kan inte sparas: ingen dimension är vald för fältet. "
                                    "Välj dimensionerna under Arkiv, Inställningar.")
                         .arg(value));
    }
    // The old value is read, and the row changed and logged, inside one transaction, so the logged
    // before value is the one actually replaced; Commit is reached only when every step has
    // succeeded.
    TTransaction transaction;
    const QString before = ReadInternalAccountValue(relation, ownerId, internalAccountId);
    const auto logged = [&](TChangeKind kind) {
        LogValueChange(relation, ownerId, internalAccountId, kind, before, value);
    };
    TValdrona_ADOQuery query;
    if (value.isEmpty()) {
        query.AddCondition(relation.Table, relation.OwnerColumn, ownerId);
        query.AddCondition(relation.Table, relation.DimensionColumn, internalAccountId);
        // Logged only when a row was really deleted: clearing a value that was never stored writes
        // no log entry.
        if (query.Execute(relation.Table, skDelete) > 0)
            logged(TChangeKind::Delete);
        transaction.Commit();
        return;
    }
    OpenRow(query, relation.ExistsTemplate, relation, ownerId, internalAccountId);
    // The existence test decides between update and insert; CloseAndClear empties the query so
    // that the same object can build the write.
    const bool exists = !query.IsEmpty();
    query.CloseAndClear();
    if (exists) {
        query.AddValue(relation.Table, DataColumn, value);
        query.AddCondition(relation.Table, relation.OwnerColumn, ownerId);
        query.AddCondition(relation.Table, relation.DimensionColumn, internalAccountId);
        query.Execute(relation.Table, skUpdate);
    } else {
        query.AddValue(relation.Table, relation.OwnerColumn, ownerId);
        query.AddValue(relation.Table, relation.DimensionColumn, internalAccountId);
        query.AddValue(relation.Table, DataColumn, value);
        query.Execute(relation.Table, skInsert);
    }
    // For an insert, before is empty, so the log shows the change going from empty to the new
    // value.
    logged(exists ? TChangeKind::Update : TChangeKind::Insert);
    transaction.Commit();
}

void DeleteInternalAccountValues(const TInternalAccountRelation& relation, int ownerId)
{
    TTransaction transaction;
    TValdrona_ADOQuery stored;
    // Every dimension and value of the owner is read first, so each deletion can be logged with
    // its old value before the rows are gone.
    stored.OpenPrepared(QStringLiteral("select %1, %2 from %3 where %4 = ?")
                            .arg(relation.DimensionColumn, GetDatabaseEngine().ColumnName(DataColumn), relation.Table,
                                 relation.OwnerColumn),
                        {ownerId});
    // Each entry is logged with an empty after value; a single delete on the owner's key then
    // removes all of its rows at once.
    for (; !stored.Eof(); stored.Next())
        LogValueChange(relation, ownerId, stored.Field(0).toInt(), TChangeKind::Delete, stored.Field(1).toString(), {});
    TValdrona_ADOQuery query;
    query.AddCondition(relation.Table, relation.OwnerColumn, ownerId);
    query.Execute(relation.Table, skDelete);
    transaction.Commit();
}
