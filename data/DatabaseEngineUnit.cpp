#include "DatabaseEngineUnit.h"

#include "ConfigFileUnit.h"
#include "ErrorUnit.h"
#include "PromptUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

namespace {

bool IsAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

// The FreeTDS ODBC driver: by the name under which unixODBC registered it, or,
// on a machine whose odbcinst.ini lacks the entry, the library itself from one
// of the folders where distributions install it.
QString FreeTdsDriver()
{
    for (const QString& registry : {QStringLiteral("/etc/odbcinst.ini"), QStringLiteral("/usr/local/etc/odbcinst.ini")}) {
        if (QFileInfo::exists(registry)
            && !ReadIniString(registry, QStringLiteral("FreeTDS"), QStringLiteral("Driver")).isEmpty())
            return QStringLiteral("{FreeTDS}");
    }
    const QStringList folders = {QStringLiteral("/usr/lib"), QStringLiteral("/usr/lib64"), QStringLiteral("/usr/local/lib")};
    for (const QString& folder : folders) {
        for (const QString& sub : {QString(), QStringLiteral("/odbc")}) {
            const QString direct = folder + sub + QStringLiteral("/libtdsodbc.so");
            if (QFileInfo::exists(direct))
                return direct;
        }
        // Multi-arch folders such as /usr/lib/x86_64-linux-gnu or /usr/lib/aarch64-linux-gnu.
        const QStringList arches = QDir(folder).entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs);
        for (const QString& arch : arches) {
            const QString library = folder + u'/' + arch + QStringLiteral("/odbc/libtdsodbc.so");
            if (QFileInfo::exists(library))
                return library;
        }
    }
    return QStringLiteral("{FreeTDS}");
}

QString OdbcValue(const QString& value)
{
    // Braces keep ';' and '=' inside a value from ending it.
    QString escaped = value;
    escaped.replace(u'}', QLatin1String("}}"));
    return u'{' + escaped + u'}';
}

class TMSSQLEngine final : public TDatabaseEngine {
public:
    QString DriverName() const override { return QStringLiteral("QODBC"); }

    void Describe(QSqlDatabase& db, const QString& descriptionFile) const override
    {
        const QString section = QStringLiteral("MSSQL");
        const QString password = ReadIniString(descriptionFile, section, QStringLiteral("PASSWORD"));
        const QString userId = ReadIniString(descriptionFile, section, QStringLiteral("USERID"));
        const QString database = ReadIniString(descriptionFile, section, QStringLiteral("DATABASE"));
        const QString server = ReadIniString(descriptionFile, section, QStringLiteral("DBSERVER"));
        if (password.isEmpty())
            throw EError(QStringLiteral("No DB PASSWORD specified."));
        if (userId.isEmpty())
            throw EError(QStringLiteral("No DB USERID specified."));
        if (database.isEmpty())
            throw EError(QStringLiteral("No DATABASE specified."));
        if (server.isEmpty())
            throw EError(QStringLiteral("No DBSERVER specified."));

        // "host,port" is the SQL Server way of naming a port; FreeTDS wants it apart.
        // Without one the driver finds the port itself: 1433 for a default
        // instance, or by asking the server for a named one ("host\SQLEXPRESS").
        QString host = server;
        QString port;
        if (const qsizetype comma = server.indexOf(u','); comma >= 0) {
            host = server.left(comma).trimmed();
            port = QStringLiteral("PORT=") + server.mid(comma + 1).trimmed() + u';';
        }
        db.setDatabaseName(QStringLiteral("DRIVER=%1;SERVER=%2;%3DATABASE=%4;UID=%5;PWD=%6;TDS_Version=7.3;ClientCharset=UTF-8")
                               .arg(FreeTdsDriver(), OdbcValue(host), port, OdbcValue(database),
                                    OdbcValue(userId), OdbcValue(password)));
        // An unreachable server must fail within seconds instead of hanging start-up.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5;SQL_ATTR_CONNECTION_TIMEOUT=5"));
    }

    // SQL Server keeps letters outside ASCII only in a national literal.
    QString TextLiteral(const QString& quotedText) const override
    {
        return (IsAscii(quotedText) ? QStringLiteral("'") : QStringLiteral("N'")) + quotedText + u'\'';
    }

    bool IsUniqueViolation(const QSqlError& error) const override
    {
        // 2627: PRIMARY KEY or UNIQUE constraint; 2601: unique index.
        const QString native = error.nativeErrorCode();
        const QString text = error.databaseText();
        return native.contains(QLatin1String("2627")) || native.contains(QLatin1String("2601"))
            || text.contains(QLatin1String("PRIMARY KEY constraint"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("duplicate key"), Qt::CaseInsensitive);
    }

    // A NULL bound without a type, as in "{FromDateOfPosting} IS NULL", is not
    // accepted by every SQL Server driver; literals are what the server was tested with.
    bool BindsTemplateValues() const override { return false; }

    // 1222: lock request time-out, which leaves the transaction as it was. A
    // deadlock victim (1205) is not busy: the server has rolled its whole
    // transaction back, so trying the one statement again would be wrong.
    bool IsBusy(const QSqlError& error) const override
    {
        return error.nativeErrorCode().contains(QLatin1String("1222"));
    }

    // Only the lock time-out is told apart; the server's other faults keep its own text.
    TDatabaseFault Fault(const QSqlError& error) const override
    {
        return IsBusy(error) ? TDatabaseFault::Busy : TDatabaseFault::Other;
    }

    QString TemplateFolderName() const override { return QStringLiteral("MSSQL"); }
};

class TSQLiteEngine final : public TDatabaseEngine {
public:
    QString DriverName() const override { return QStringLiteral("QSQLITE"); }

    void Describe(QSqlDatabase& db, const QString& path) const override
    {
        // The driver would create a missing file, and take an empty one for a
        // new database; neither is a company.
        const QFileInfo file(path);
        if (!file.isFile())
            throw EError(QStringLiteral("Database file: ") + path + QStringLiteral(" does not exist!"));
        if (file.size() == 0)
            throw EError(QStringLiteral("Database file: ") + path + QStringLiteral(" is empty!"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
    }

    // The driver opens any file; the first read tells whether it is a database,
    // or a database that another program is writing to just now.
    void CheckOpened(QSqlDatabase& db, const QString& path) const override
    {
        QSqlQuery probe(db);
        if (Exec(probe, QStringLiteral("select count(*) from sqlite_master")))
            return;
        if (IsBusy(probe.lastError()))
            throw EError(QStringLiteral("Database file: ") + path
                         + QStringLiteral(" is busy: another program is writing to it. Try again in a moment."));
        throw EError(QStringLiteral("Database file: ") + path + QStringLiteral(" is not a database: ")
                     + probe.lastError().text());
    }

    // A deferred transaction that first reads and then writes cannot wait for
    // the lock: the engine refuses it at once rather than risk a deadlock with
    // another writer. Taking the write lock at the start lets it wait.
    QSqlError BeginTransaction(QSqlDatabase& db) const override
    {
        QSqlQuery begin(db);
        return Exec(begin, QStringLiteral("BEGIN IMMEDIATE")) ? QSqlError() : begin.lastError();
    }

    // The commit waits for readers to finish before it writes the file.
    QSqlError CommitTransaction(QSqlDatabase& db) const override
    {
        QSqlQuery commit(db);
        return Exec(commit, QStringLiteral("COMMIT")) ? QSqlError() : commit.lastError();
    }

    bool IsUniqueViolation(const QSqlError& error) const override
    {
        // 2067: SQLITE_CONSTRAINT_UNIQUE; 1555: SQLITE_CONSTRAINT_PRIMARYKEY.
        const QString native = error.nativeErrorCode();
        return native == QLatin1String("2067") || native == QLatin1String("1555")
            || error.databaseText().contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive);
    }

    bool BindsTemplateValues() const override { return true; }

    bool IsBusy(const QSqlError& error) const override
    {
        // The primary codes 5 (SQLITE_BUSY) and 6 (SQLITE_LOCKED), also inside extended codes.
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
        return ok && (code == 5 || code == 6);
    }

    TDatabaseFault Fault(const QSqlError& error) const override
    {
        // The primary codes 8 (SQLITE_READONLY) and 13 (SQLITE_FULL); a missing
        // table or column is a plain SQLITE_ERROR told by its text.
        if (IsBusy(error))
            return TDatabaseFault::Busy;
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
        if (ok && code == 8)
            return TDatabaseFault::ReadOnly;
        if (ok && code == 13)
            return TDatabaseFault::Full;
        const QString text = error.databaseText();
        if (text.startsWith(QLatin1String("no such table")) || text.startsWith(QLatin1String("no such column")))
            return TDatabaseFault::WrongStructure;
        return TDatabaseFault::Other;
    }

    QString TemplateFolderName() const override { return QStringLiteral("SQLite"); }
};

// A company on a PostgreSQL server, described by a file in the database folder:
//   [PostgreSQL]
//   HOST=server  PORT=5432  DATABASE=catalog  USER=name  PASSWORD=optional
// Without a password in the file the client library looks in PGPASSFILE (or
// ~/.pgpass); when the server still refuses, the user is asked.
class TPostgreSQLEngine final : public TDatabaseEngine {
public:
    QString DriverName() const override { return QStringLiteral("QPSQL"); }

    void Describe(QSqlDatabase& db, const QString& descriptionFile) const override
    {
        if (!QFileInfo(descriptionFile).isFile())
            throw EError(QStringLiteral("Database file: ") + descriptionFile + QStringLiteral(" does not exist!"));
        const QString section = QStringLiteral("PostgreSQL");
        const auto value = [&](const char* key) {
            return ReadIniString(descriptionFile, section, QString::fromLatin1(key)).trimmed();
        };
        const QString host = value("HOST");
        const QString database = value("DATABASE");
        const QString user = value("USER");
        if (host.isEmpty())
            throw EError(QStringLiteral("No HOST specified."));
        if (database.isEmpty())
            throw EError(QStringLiteral("No DATABASE specified."));
        if (user.isEmpty())
            throw EError(QStringLiteral("No USER specified."));
        db.setHostName(host);
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setPassword(ReadIniString(descriptionFile, section, QStringLiteral("PASSWORD")));
        if (const QString port = value("PORT"); !port.isEmpty()) {
            bool ok = false;
            const int number = port.toInt(&ok);
            if (!ok || number <= 0 || number > 65535)
                throw EError(QStringLiteral("PORT is not a port number: ") + port);
            db.setPort(number);
        }
        // An unreachable server must fail within seconds instead of hanging start-up.
        // A lock another program holds is waited for as long as SQLite's busy
        // time-out, then reported busy (55P03) like there, instead of without end.
        db.setConnectOptions(QStringLiteral("connect_timeout=5;options='-c lock_timeout=1000'"));
    }

    bool AskPassword(QSqlDatabase& db) const override
    {
        // Only a refused password is worth asking about; a missing server is not.
        if (!db.password().isEmpty()
            || !db.lastError().text().contains(QLatin1String("password"), Qt::CaseInsensitive))
            return false;
        QString password;
        if (!Prompt().InputQuery(QStringLiteral("Lösenord"),
                                 QStringLiteral("Lösenord för %1 på %2:").arg(db.userName(), db.hostName()), password,
                                 TEcho::Hidden)
            || password.isEmpty())
            return false;
        db.setPassword(password);
        return true;
    }

    void CheckOpened(QSqlDatabase& db, const QString& path) const override
    {
        QSqlQuery probe(db);
        if (!Exec(probe, QStringLiteral("SELECT 1")))
            throw EError(QStringLiteral("Database: ") + path + QStringLiteral(" cannot be read: ")
                         + probe.lastError().text());
        // An export stores its file of a megabyte or more, and a receipt its
        // scan: LZ4 compresses them several times faster than the default, at
        // about the same size. A server built without it keeps its default.
        QSqlQuery compression(db);
        compression.exec(QStringLiteral("SET default_toast_compression = lz4"));
    }

    // Every transaction that may write takes the invoices' write lock first:
    // writers follow one another as on SQLite, readers go on, and an export's
    // selection cannot gain or lose an invoice before it is marked exported.
    QSqlError BeginTransaction(QSqlDatabase& db) const override
    {
        if (!db.transaction())
            return db.lastError();
        QSqlQuery lock(db);
        if (lock.exec(QStringLiteral("LOCK TABLE expense_Invoices IN SHARE ROW EXCLUSIVE MODE")))
            return QSqlError();
        const QSqlError error = lock.lastError();
        db.rollback();
        return error;
    }

    bool RefusalEndsTransaction() const override { return true; }

    // PostgreSQL's driver reads a forward-only result a row at a time, each
    // row copied into a result of its own; a period's rows cost several times
    // what reading the whole result at once does.
    bool ReadsForwardOnly() const override { return false; }

    // SQLSTATE 23505: unique_violation.
    bool IsUniqueViolation(const QSqlError& error) const override
    {
        return error.nativeErrorCode() == QLatin1String("23505");
    }

    // A NULL bound without a type, as in "{FromDateOfPosting} IS NULL", has no
    // type the server can infer; literals are typed by the statement around them.
    bool BindsTemplateValues() const override { return false; }

    // 55P03 lock_not_available, 40001 serialization_failure, 40P01 deadlock_detected.
    bool IsBusy(const QSqlError& error) const override
    {
        const QString state = error.nativeErrorCode();
        return state == QLatin1String("55P03") || state == QLatin1String("40001") || state == QLatin1String("40P01");
    }

    TDatabaseFault Fault(const QSqlError& error) const override
    {
        if (IsBusy(error))
            return TDatabaseFault::Busy;
        const QString state = error.nativeErrorCode();
        // A read-only transaction, or a user without the right to change the table.
        if (state == QLatin1String("25006") || state == QLatin1String("42501"))
            return TDatabaseFault::ReadOnly;
        if (state == QLatin1String("53100"))   // disk_full
            return TDatabaseFault::Full;
        if (state == QLatin1String("42P01") || state == QLatin1String("42703"))   // undefined table or column
            return TDatabaseFault::WrongStructure;
        return TDatabaseFault::Other;
    }

    QString TemplateFolderName() const override { return QStringLiteral("PostgreSQL"); }

    // Brackets are no quotes here, and a quoted name would keep its case while
    // the schema's unquoted names are folded to lower case: the bare name.
    QString ColumnName(const QString& column) const override { return PlainColumnName(column); }
};

} // namespace

void TDatabaseEngine::CheckOpened(QSqlDatabase&, const QString&) const {}

bool TDatabaseEngine::AskPassword(QSqlDatabase&) const
{
    return false;
}

QSqlError TDatabaseEngine::BeginTransaction(QSqlDatabase& db) const
{
    return db.transaction() ? QSqlError() : db.lastError();
}

QSqlError TDatabaseEngine::CommitTransaction(QSqlDatabase& db) const
{
    return db.commit() ? QSqlError() : db.lastError();
}

bool TDatabaseEngine::Exec(QSqlQuery& query, const QString& statement) const
{
    return RetryWhileBusy(query, [&] { return query.exec(statement); });
}

bool TDatabaseEngine::ExecPrepared(QSqlQuery& query) const
{
    return RetryWhileBusy(query, [&] { return query.exec(); });
}

bool TDatabaseEngine::RetryWhileBusy(QSqlQuery& query, const std::function<bool()>& attempt) const
{
    // The engine already waits up to its busy time-out for each attempt; the
    // retries carry a writer past a long hold-up on a loaded machine. The pause
    // varies, so that two programs that collided do not collide again in step.
    constexpr int MaxAttempts = 5;
    for (int attempts = 1;; ++attempts) {
        if (attempt())
            return true;
        if (attempts == MaxAttempts || !IsBusy(query.lastError()))
            return false;
        QThread::msleep(QRandomGenerator::global()->bounded(10, 60));
    }
}

QString PlainColumnName(const QString& column)
{
    return column.startsWith(u'[') && column.endsWith(u']') ? column.mid(1, column.size() - 2) : column;
}

QString TDatabaseEngine::ColumnName(const QString& column) const
{
    return column;
}

QString TDatabaseEngine::TextLiteral(const QString& quotedText) const
{
    return u'\'' + quotedText + u'\'';
}

const TDatabaseEngine& DatabaseEngine(quint8 databaseType)
{
    static const TMSSQLEngine mssql;
    static const TSQLiteEngine sqlite;
    static const TPostgreSQLEngine postgresql;
    switch (databaseType) {
    case dtMSSQL: return mssql;
    case dtSQLite: return sqlite;
    case dtPostgreSQL: return postgresql;
    default: throw EError(QStringLiteral("Unknown DatabaseType"));
    }
}
