/*
 * Maps a row of the AccountCodes table to fields and back. LoadFromQuery reads each column after
 * the base load, and AddFieldValues queues the same columns for the base save. Delete removes the
 * code's internal-account values and its text relations before the base class deletes the row.
 * Internal-account values are read and written through shared helpers keyed by this code's Id.
 */
#include "AccountCode_Class.h"

#include "InternalAccountValueUnit.h"

TAccountCode::TAccountCode(QObject* owner)
    : TValdrona(QStringLiteral("AccountCodes"), QStringLiteral("AccountCode_ID"), owner)
{
}

bool TAccountCode::CanDelete()
{
    // No check is made here, because Delete itself removes the rows that hang on an account code.
    return true;
}

void TAccountCode::LoadFromQuery(TValdrona_ADOQuery& query)
{
    TValdrona::LoadFromQuery(query);
    Amount = query.FieldAsAmount(QStringLiteral("Amount"));
    ForeignAmount = query.FieldAsAmount(QStringLiteral("ForeignAmount"));
    fkAccountNumber = query.FieldAsInteger(QStringLiteral("fkAccountNumber"));
    fkPurchaseRegistrationID = query.FieldAsInteger(QStringLiteral("fkPurchaseRegistrationID"));
    Type = query.FieldAsInteger(QStringLiteral("Type"));
    VatAmount = query.FieldAsAmount(QStringLiteral("VatAmount"));
    ExtraText = query.FieldAsText(QStringLiteral("ExtraText"));
    DateCreated = query.FieldAsDate(QStringLiteral("DateCreated"));
}

int TAccountCode::Delete()
{
    // A code that was never saved (Id 0 or below) has no dependent rows, so only the base delete
    // runs.
    if (Id > 0) {
        // Dependent rows go first, so the code's own row is removed only after the values and text
        // relations that name its key.
        DeleteInternalAccountValues(AccountCodeInternalAccounts(), Id);
        TValdrona_ADOQuery query;
        const QString texts = TablePrefix + QStringLiteral("AccountCodeTextAccountCodesRelation");
        query.AddCondition(texts, QStringLiteral("fkAccountCodeID"), Id);
        query.Execute(texts, skDelete);
    }
    return TValdrona::Delete();
}

void TAccountCode::AddFieldValues()
{
    // Each call resets DateCreated to today, whatever value was loaded before.
    DateCreated = Today();
    const QString table = PrefixedTableName();
    TValdrona_ADOQuery& query = Query();
    query.AddValue(table, QStringLiteral("Amount"), Amount);
    query.AddValue(table, QStringLiteral("ForeignAmount"), ForeignAmount);
    query.AddValue(table, QStringLiteral("fkAccountNumber"), fkAccountNumber);
    query.AddValue(table, QStringLiteral("fkPurchaseRegistrationID"), fkPurchaseRegistrationID);
    query.AddValue(table, QStringLiteral("Type"), Type);
    query.AddValue(table, QStringLiteral("VatAmount"), VatAmount);
    query.AddValue(table, QStringLiteral("ExtraText"), ExtraText);
    query.AddValue(table, QStringLiteral("DateCreated"), DateParam(DateCreated));
}

QString TAccountCode::GetDisplayText()
{
    // Account codes have no display text, so callers get an empty string.
    return QString();
}

QString TAccountCode::InternalAccountValue(int internalAccountId)
{
    // Reads from the same internal-account table that Delete clears for this Id.
    return ReadInternalAccountValue(AccountCodeInternalAccounts(), Id, internalAccountId);
}

void TAccountCode::SetInternalAccountValue(int internalAccountId, const QString& value)
{
    WriteInternalAccountValue(AccountCodeInternalAccounts(), Id, internalAccountId, value);
}
