#include "ConnectionUnit.h"

#include "ConfigFileUnit.h"
#include "ErrorUnit.h"

#include <QSqlError>
#include <unordered_map>

namespace {

const QString ConnectionName = QStringLiteral("qvb");

struct TConnectionState {
    bool Exists = false;
    quint8 DatabaseType = dtMSSQL;
    QString DatabaseName;
    std::unordered_map<QString, TPreparedStatement> Statements;
    int TransactionDepth = 0;   // transactions open on the connection, the outermost included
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
    state.TransactionDepth = 0;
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
    state.TransactionDepth = 0;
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

TTransaction::TTransaction()
{
    TConnectionState& state = State();
    if (state.TransactionDepth == 0) {
        QSqlDatabase db = GetConnection();
        const TDatabaseEngine& engine = GetDatabaseEngine();
        if (const QSqlError error = engine.BeginTransaction(db); error.isValid()) {
            if (engine.IsBusy(error))
                throw EDatabaseBusy(error.text());
            throw EError(QStringLiteral("Could not begin a transaction: ") + error.text());
        }
    }
    ++state.TransactionDepth;
    m_open = true;
}

TTransaction::~TTransaction()
{
    if (!m_open)
        return;
    TConnectionState& state = State();
    if (--state.TransactionDepth == 0 && IsConnected())
        GetConnection().rollback();
}

void TTransaction::Commit()
{
    TConnectionState& state = State();
    if (state.TransactionDepth == 1) {
        QSqlDatabase db = GetConnection();
        if (!GetDatabaseEngine().CommitTransaction(db))
            throw EError(QStringLiteral("Could not commit: ") + db.lastError().text());
    }
    --state.TransactionDepth;
    m_open = false;
}
