#include "Valdrona_Class.h"

#include "ChangeLogUnit.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"

#include <limits>

namespace {
constexpr int MaxKeyAttempts = 20;
}

TValdrona::TValdrona(const QString& tableName, const QString& keyColumn, QObject* owner)
    : QObject(owner), TableName(tableName), KeyColumn(keyColumn), m_connection(GetConnection()),
      m_query(std::make_unique<TValdrona_ADOQuery>())
{
}

TValdrona::~TValdrona() = default;

void TValdrona::Clear() {}

bool TValdrona::IsValid()
{
    return true;
}

void TValdrona::LoadFromQuery(TValdrona_ADOQuery& query)
{
    Clear();
    Id = query.FieldAsInteger(KeyColumn);
}

int TValdrona::LoadById(int key)
{
    if (!m_connection.isValid())
        throw EError(QStringLiteral("ADOConnection is not set!"));
    Query().CloseAndClear();
    Id = 0;
    if (key > 0) {
        Query().OpenPrepared(QStringLiteral("select * from ") + PrefixedTableName() + QStringLiteral(" where ")
                                 + KeyColumn + QStringLiteral(" = ?"),
                             {key});
        LoadFromQuery(Query());
    }
    const int result = Id;
    Query().CloseAndClear();
    return result;
}

TRowImage TValdrona::RowImage()
{
    Query().CloseAndClear();
    AddFieldValues();
    TRowImage image;
    for (const TSQLParams& param : Query().Params()) {
        if (param.Kind == pkValue)
            image[param.Name] = TValdrona_ADOQuery::FormatValue(param.Value, false);
    }
    Query().CloseAndClear();
    return image;
}

bool TValdrona::LockStoredRow()
{
    if (Id <= 0)
        return false;
    // Writing the key onto itself changes nothing but takes the row's write
    // lock on every database type; a row that is gone is not matched.
    Query().CloseAndClear();
    Query().AddValue(PrefixedTableName(), KeyColumn, Id);
    AddKeyCondition(Id);
    const int matched = Query().Execute(PrefixedTableName(), skUpdate);
    Query().CloseAndClear();
    return matched > 0;
}

int TValdrona::Save()
{
    // The object takes its key only once the row exists: after a refused
    // insert the next save must insert again, not update a missing row.
    int key = Id;
    try {
        // The key and the row are written in one transaction that holds the
        // write lock from the start: one write to disk instead of two, and no
        // read that has to become a write while another program writes.
        TTransaction transaction;
        AddFieldValues();
        const bool inserting = key <= 0;
        const TColumnValues before = inserting ? TColumnValues() : StoredValues(key);
        if (inserting)
            key = NextId();
        AddKeyCondition(key);
        const TColumnValues after = WrittenValues();
        Query().Execute(PrefixedTableName(), inserting ? skInsert : skUpdate);
        LogRowChange(TableName, QString::number(key), inserting ? TChangeKind::Insert : TChangeKind::Update, before,
                     after);
        transaction.Commit();
    } catch (...) {
        // Leftover values would join the next save's statement.
        Query().CloseAndClear();
        throw;
    }
    Id = key;
    return Id;
}

int TValdrona::Delete()
{
    if (!CanDelete())
        return -1;
    if (Id <= 0)
        return 0;
    TTransaction transaction;
    const TColumnValues before = StoredValues(Id);
    Query().CloseAndClear();
    Query().AddValue(PrefixedTableName(), KeyColumn, Id);
    const int deleted = Query().Execute(PrefixedTableName(), skDelete);
    Query().CloseAndClear();
    LogRowChange(TableName, QString::number(Id), TChangeKind::Delete, before, {});
    transaction.Commit();
    return deleted;
}

TColumnValues TValdrona::StoredValues(int key) const
{
    return StoredColumnValues(PrefixedTableName(), KeyColumn + QStringLiteral(" = ?"), {key});
}

TColumnValues TValdrona::WrittenValues()
{
    TColumnValues written;
    for (const TSQLParams& param : Query().Params()) {
        if (param.Table == PrefixedTableName())
            written[param.Name] = param.Value;
    }
    return written;
}

// The key is the highest key handed out + 1, recorded in the sequence table
// before the row is inserted. The sequence table's id is unique, so when
// another program takes the same candidate first, its insert is refused; the
// next candidate is then tried, beyond whatever the other program has taken
// meanwhile.
int TValdrona::NextId()
{
    TValdrona_ADOQuery keyQuery;
    int candidate = NextCandidate(HighestKey(keyQuery));
    const QString sequenceTable = TableName + QStringLiteral("_seq");
    // Where a refused insert ends the whole transaction around it, each
    // candidate is tried in a savepoint that a refusal rolls back to.
    const bool inSavepoint = GetDatabaseEngine().RefusalEndsTransaction();
    for (int attempt = 1; attempt <= MaxKeyAttempts; ++attempt) {
        keyQuery.CloseAndClear();
        if (inSavepoint)
            TValdrona_ADOQuery().ExecText(QStringLiteral("SAVEPOINT next_key"));
        keyQuery.AddCondition(sequenceTable, QStringLiteral("id"), candidate);
        try {
            keyQuery.Execute(sequenceTable, skInsert);
            if (inSavepoint)
                TValdrona_ADOQuery().ExecText(QStringLiteral("RELEASE SAVEPOINT next_key"));
            return candidate;
        } catch (const EDatabaseError& error) {
            if (!error.IsUniqueViolation())
                throw;
            if (inSavepoint)
                TValdrona_ADOQuery().ExecText(QStringLiteral("ROLLBACK TO SAVEPOINT next_key"));
        }
        candidate = NextCandidate(std::max(candidate, HighestKey(keyQuery)));
    }
    throw EError(QStringLiteral("nextId didn't return a correct value for ") + TableName);
}

int TValdrona::HighestKey(TValdrona_ADOQuery& keyQuery) const
{
    keyQuery.CloseAndClear();
    keyQuery.LoadTemplate(QStringLiteral("getTablePK.sql"));
    keyQuery.SetPlaceholder(QStringLiteral("{TableName}"), TableName);
    keyQuery.ApplyPlaceholders(true);
    // The text is the same for every key of the table: prepared once, as a
    // large import asks it once per row.
    keyQuery.OpenPrepared(keyQuery.SQL(), {});
    return std::max(0, keyQuery.IsEmpty() ? 0 : TValdrona_ADOQuery::VariantAsInteger(keyQuery.Field(0)));
}

// Keys are 32-bit: past the last one there is no key to hand out, and an
// overflow would turn into a negative or a reused key.
int TValdrona::NextCandidate(int highest) const
{
    if (highest >= std::numeric_limits<int>::max())
        throw EError(QStringLiteral("No key left for %1: the highest key is %2").arg(TableName).arg(highest));
    return highest + 1;
}

void TValdrona::AddKeyCondition(int key)
{
    Query().AddCondition(PrefixedTableName(), KeyColumn, key);
}

void TValdrona::SetId(int key)
{
    if (key >= 0)
        Id = key;
}

int TValdrona::GetId() const
{
    return Id > 0 ? Id : 0;
}
