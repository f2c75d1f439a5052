/*
 * Keeps one process-wide connection state, reached through State(), and works on it through the
 * engine chosen by database type. Connect opens the connection. GetConnection hands it out and
 * reopens it when closed. PreparedStatement caches statements on it until Disconnect clears them.
 * Engine errors become messages through FaultAdvice, which names the database and says what to do
 * when the fault is one a bookkeeper can mend. TTransaction nests by a shared depth counter, so
 * only the outermost one begins, commits or rolls back on the server.
 */
#include "ConnectionUnit.h"

#include "ConfigFileUnit.h"
#include "ErrorUnit.h"

#include <QDir>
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
    // A function-local static, so the state is built on first use whatever the order of static
    // initialisation.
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
            // A failed open gets one more try only when the engine reports that it asked for a
            // password.
            if (!db.open() && !(engine.AskPassword(db) && db.open()))
                throw EError(db.lastError().text());
            engine.CheckOpened(db, path);
        }
        state.Exists = true;
    } catch (...) {
        // Removing the half-made connection lets a later Connect add the same name again; Exists
        // is still false here.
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
    // A connection the driver closed is reopened on demand instead of failing the caller.
    if (!db.isOpen() && !db.open())
        throw EError(DatabaseErrorText(db.lastError()));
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
    // The key is the exact SQL text, so statements that differ only in spacing are prepared twice.
    if (auto found = state.Statements.find(sql); found != state.Statements.end())
        return found->second;
    QSqlQuery query(GetConnection());
    query.setForwardOnly(GetDatabaseEngine().ReadsForwardOnly());
    if (!query.prepare(sql))
        RaiseDatabaseError(query.lastError());
    // Columns start empty with ColumnsKnown false; a reader fills them on first use.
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

QString ShownDatabaseName()
{
    return QDir::toNativeSeparators(GetDatabaseName());
}

// What a bookkeeper is told of a fault, "%1" standing for the database; empty
// for a fault only support can read.
QString FaultAdvice(TDatabaseFault fault)
{
    switch (fault) {
    // Only ReadOnly has two texts: a file on SQLite, the user's rights on a server.
    case TDatabaseFault::ReadOnly:
        // A company on a server has no file of its own: its user's rights there refuse the write.
        if (GetDatabaseType() != dtSQLite)
            return QStringLiteral("Företagets databas %1 kan inte skrivas: servern tillåter inte ändringar för "
                                  "användaren. Kontrollera behörigheten på servern och försök igen.");
        return QStringLiteral("Företagets databas %1 kan inte skrivas: filen är skrivskyddad. "
                              "Kontrollera behörigheten till filen och försök igen.");
    case TDatabaseFault::Full:
        return QStringLiteral("Företagets databas %1 kan inte skrivas: disken är full. "
                              "Frigör utrymme på disken och försök igen.");
    case TDatabaseFault::Busy:
        return QStringLiteral("Företagets databas %1 är upptagen: ett annat program skriver i den just nu. "
                              "Vänta en stund och försök igen.");
    case TDatabaseFault::WrongStructure:
        return QStringLiteral("Företagets databas %1 har fel struktur: en tabell eller kolumn som programmet "
                              "behöver saknas. Kontrollera att databasen hör till den här versionen av "
                              "programmet, eller kontakta support.");
    case TDatabaseFault::Other:
        break;
    }
    // Other, or any value not listed, gives empty advice, which makes callers keep the engine's
    // raw text.
    return {};
}

// The transaction rolls back as a whole, so the bookkeeper learns that none of
// the work was kept, whatever the engine's reason.
QString CommitFailureText(const QSqlError& error)
{
    QString text = QStringLiteral("Ändringarna kunde inte sparas i företagets databas %1; inget av dem har sparats.")
                       .arg(ShownDatabaseName());
    // A fault with advice reuses DatabaseErrorText below the summary, so the second line is that
    // advice and the third the engine's text.
    if (!FaultAdvice(GetDatabaseEngine().Fault(error)).isEmpty())
        return text + QStringLiteral("\r\n") + DatabaseErrorText(error);
    text += QStringLiteral(" Försök igen, och kontakta support om felet kvarstår.");
    if (!error.text().trimmed().isEmpty())
        text += QStringLiteral("\r\n") + error.text();
    return text;
}

} // namespace

QString DatabaseErrorText(const QSqlError& error)
{
    const QString advice = FaultAdvice(GetDatabaseEngine().Fault(error));
    if (advice.isEmpty())
        return error.text();
    // The advice's %1 becomes the database name with native separators.
    return advice.arg(ShownDatabaseName()) + QStringLiteral("\r\n") + error.text();
}

void RaiseDatabaseError(const QSqlError& error)
{
    const TDatabaseEngine& engine = GetDatabaseEngine();
    // Busy is tested first, so a lock time-out is never raised as an EDatabaseError.
    if (engine.IsBusy(error))
        throw EDatabaseBusy(DatabaseErrorText(error));
    throw EDatabaseError(DatabaseErrorText(error), engine.IsUniqueViolation(error));
}

TTransaction::TTransaction()
{
    TConnectionState& state = State();
    // Only the outermost transaction begins one on the server. If beginning fails it raises before
    // the depth grows, so the count stays unchanged.
    if (state.TransactionDepth == 0) {
        QSqlDatabase db = GetConnection();
        const TDatabaseEngine& engine = GetDatabaseEngine();
        if (const QSqlError error = engine.BeginTransaction(db); error.isValid())
            RaiseDatabaseError(error);
    }
    ++state.TransactionDepth;
    m_open = true;
}

TTransaction::~TTransaction()
{
    if (!m_open)
        return;
    TConnectionState& state = State();
    // IsConnected guards against GetConnection throwing from a destructor after Disconnect.
    if (--state.TransactionDepth == 0 && IsConnected())
        GetConnection().rollback();
}

void TTransaction::Commit()
{
    TConnectionState& state = State();
    // At depth 1 this is the outermost transaction and it commits. At depth 2, for example, it
    // only drops to 1 and leaves the commit to the outer one.
    if (state.TransactionDepth == 1) {
        QSqlDatabase db = GetConnection();
        if (const QSqlError error = GetDatabaseEngine().CommitTransaction(db); error.isValid())
            throw EError(CommitFailureText(error));
    }
    // A failed commit throws before this, so m_open stays true and the destructor rolls back.
    --state.TransactionDepth;
    m_open = false;
}
