#include "ConnectionUnit.h"

#include "ConfigFileUnit.h"
#include "ErrorUnit.h"

#include <QSqlError>
#include <QSqlQuery>
#include <unordered_map>

namespace {

const QString ConnectionName = QStringLiteral("qvb");

struct TConnectionState {
    bool Exists = false;
    quint8 DatabaseType = dtMSSQL;
    QString DatabaseName;
    std::unordered_map<QString, TPreparedStatement> Statements;
};

TConnectionState& State()
{
    static TConnectionState state;
    return state;
}

} // namespace

void Connect(const QString& folder, const QString& fileName, quint8 databaseType)
{
    TConnectionState& state = State();
    if (state.Exists)
        throw EError(QStringLiteral("Already a DB connected!"));

    const QString path = WithTrailingSeparator(folder) + fileName;
    state.DatabaseType = databaseType;
    state.DatabaseName = folder + fileName;
    try {
        {
            const TDatabaseEngine& engine = DatabaseEngine(databaseType);
            QSqlDatabase db = QSqlDatabase::addDatabase(engine.DriverName(), ConnectionName);
            engine.Describe(db, path);
            if (!db.open())
                throw EError(db.lastError().text());
            engine.CheckOpened(db, path);
        }
        state.Exists = true;
    } catch (...) {
        if (QSqlDatabase::contains(ConnectionName)) {
            QSqlDatabase::database(ConnectionName, false).close();
            QSqlDatabase::removeDatabase(ConnectionName);
        }
        throw;
    }
}

QSqlDatabase GetConnection()
{
    if (!State().Exists)
        throw EError(QStringLiteral("No DB connected!"));
    QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
    if (!db.isOpen() && !db.open())
        throw EError(db.lastError().text());
    return db;
}

bool IsConnected()
{
    return State().Exists;
}

void Disconnect()
{
    TConnectionState& state = State();
    if (!state.Exists)
        return;
    state.Exists = false;
    // Prepared statements hold the connection; they go before it closes.
    state.Statements.clear();
    QSqlDatabase::database(ConnectionName, false).close();
    QSqlDatabase::removeDatabase(ConnectionName);
}

TPreparedStatement& PreparedStatement(const QString& sql)
{
    TConnectionState& state = State();
    if (auto found = state.Statements.find(sql); found != state.Statements.end())
        return found->second;
    QSqlQuery query(GetConnection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw EError(query.lastError().text());
    return state.Statements.emplace(sql, TPreparedStatement{std::move(query), {}, {}, false}).first->second;
}

quint8 GetDatabaseType()
{
    return State().DatabaseType;
}

const TDatabaseEngine& GetDatabaseEngine()
{
    return DatabaseEngine(State().DatabaseType);
}

QString GetDatabaseName()
{
    return State().DatabaseName;
}

namespace {

// A Write transaction is begun with the engine's own statement, which the
// driver does not know of, so it also ends with plain statements.
QSqlError RunStatement(const QString& statement)
{
    QSqlQuery query(GetConnection());
    query.exec(statement);
    return query.lastError();
}

} // namespace

TTransaction::TTransaction(TTransactionKind kind) : m_kind(kind)
{
    QSqlDatabase db = GetConnection();
    if (kind == TTransactionKind::Write) {
        const QSqlError error = RunStatement(GetDatabaseEngine().BeginWriteStatement());
        if (GetDatabaseEngine().IsBusy(error))
            throw EDatabaseBusy(error.text());
        if (error.isValid())
            throw EError(QStringLiteral("Could not begin a transaction: ") + error.text());
    } else if (!db.transaction()) {
        throw EError(QStringLiteral("Could not begin a transaction: ") + db.lastError().text());
    }
    m_open = true;
}

TTransaction::~TTransaction()
{
    if (!m_open || !IsConnected())
        return;
    if (m_kind == TTransactionKind::Write)
        RunStatement(QStringLiteral("ROLLBACK"));
    else
        GetConnection().rollback();
}

void TTransaction::Commit()
{
    const auto fail = [](const QSqlError& error) { return EError(QStringLiteral("Could not commit: ") + error.text()); };
    if (m_kind == TTransactionKind::Write) {
        if (const QSqlError error = RunStatement(QStringLiteral("COMMIT")); error.isValid())
            throw fail(error);
    } else if (QSqlDatabase db = GetConnection(); !db.commit()) {
        throw fail(db.lastError());
    }
    m_open = false;
}
