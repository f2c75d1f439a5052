// Opening and closing the one connection, and the errors of a bad database.
#include "ConfigFileUnit.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "OtherProgram.h"
#include "QueryUnit.h"
#include "TestCompany.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Another program writing to the company: holds its exclusive lock for a while.
class TLockHolder {
public:
    // Returns only after the helper thread holds the lock, so the caller's next step always meets
    // a locked file. The helper uses its own connection name, so only one holder can exist at a
    // time.
    TLockHolder(const QString& path, int milliseconds)
    {
        QSemaphore locked;
        // Capturing the local semaphore by reference is sound only because the constructor blocks
        // on it until the thread has released it; the thread never touches it afterwards.
        m_thread.reset(QThread::create([path, milliseconds, &locked] {
            const QString name = QStringLiteral("holder");
            {
                // The handle lives in an inner block so it is gone before removeDatabase runs; Qt
                // warns if a connection is removed while a QSqlDatabase still refers to it.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(path);
                db.open();
                QSqlQuery query(db);
                // An exclusive transaction keeps other connections from reading or writing the
                // file until the rollback below.
                query.exec(QStringLiteral("BEGIN EXCLUSIVE"));
                // Signals the constructor only after BEGIN EXCLUSIVE has run, so the lock is
                // already in place when the test goes on.
                locked.release();
                // The hold time decides the case: the lockedFile rows use 1500 ms, which the
                // connect outwaits, and 8000 ms, which it gives up on.
                QThread::msleep(milliseconds);
                query.exec(QStringLiteral("ROLLBACK"));
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }));
        m_thread->start();
        locked.acquire();
    }
    // Joins the thread, so a test that creates a holder does not end until the lock is released
    // and the helper's connection is removed.
    ~TLockHolder() { m_thread->wait(); }

private:
    std::unique_ptr<QThread> m_thread;
};

// Writes the four keys a server company's ini file is read for, all under the MSSQL section; an
// empty argument still writes the key, with an empty value.
void WriteServerDescription(const QString& file, const QString& password, const QString& userId,
                            const QString& database, const QString& server)
{
    const QString section = QStringLiteral("MSSQL");
    WriteIniString(file, section, QStringLiteral("PASSWORD"), password);
    WriteIniString(file, section, QStringLiteral("USERID"), userId);
    WriteIniString(file, section, QStringLiteral("DATABASE"), database);
    WriteIniString(file, section, QStringLiteral("DBSERVER"), server);
}

// Turns a failed Connect into its message. An empty string means the connect succeeded and the
// connection stays open for the caller to close.
QString ConnectError(const QString& folder, const QString& file, quint8 type)
{
    try {
        Connect(folder, file, type);
    } catch (const EError& error) {
        return error.Message();
    }
    return QString();
}
}

class TestConnection : public QObject {
    Q_OBJECT

private slots:
    // Each test runs once for each engine row, and init picks the row's engine; cleanup restores
    // SQLite as the default for the next test.
    void initTestCase_data() { AddEngineRows(); }
    void init() { QVB_USE_ROW_ENGINE(); }
    void cleanup() { TTestCompany::SetDefaultType(dtSQLite); }
    void connectAndDisconnect();
    void serverDescriptionKeys_data();
    void serverDescriptionKeys();
    void unreachableServerLeavesNoConnection();
    void badDatabaseFiles_data();
    void badDatabaseFiles();
    void readOnlyDatabase();
    void writeTransactionHoldsTheWriteLock();
    void serverAndPort_data();
    void serverAndPort();
    void lockedFile_data();
    void lockedFile();
    void statementFaultsTellWhatToDo_data();
    void statementFaultsTellWhatToDo();
    void failedCommitSaysNothingWasSaved();
};

void TestConnection::connectAndDisconnect()
{
    TTestCompany company(TTestCompany::TSource::Template, false);
    // The company was made with false, so nothing is connected yet and asking for the connection
    // must throw.
    QVERIFY_THROWS_EXCEPTION(EError, GetConnection());
    company.Connect();
    QVERIFY(IsConnected());
    QCOMPARE(GetDatabaseType(), company.DatabaseType());
    QCOMPARE(GetDatabaseName(), company.Folder() + company.FileName());
    // Only one connection may be open at a time: a second Connect is refused with this message and
    // leaves the first one as it is.
    QCOMPARE(ConnectError(company.Folder(), company.FileName(), company.DatabaseType()),
             QStringLiteral("Already a DB connected!"));
    // The wait for another program's lock is part of the connection.
    QVERIFY(GetConnection().connectOptions().contains(company.DatabaseType() == dtSQLite
                                                          ? QLatin1String("QSQLITE_BUSY_TIMEOUT=1000")
                                                          : QLatin1String("lock_timeout=1000")));
    // Disconnect may be called when nothing is open; the second call below shows that this does
    // not throw.
    Disconnect();
    Disconnect();   // nothing left to close
    try {
        GetConnection();
        QFAIL("no connection expected");
    } catch (const EError& error) {
        QCOMPARE(error.Message(), QStringLiteral("No DB connected!"));
    }
}

void TestConnection::serverDescriptionKeys_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("message");
    // The keys are checked in a fixed order of PASSWORD, USERID, DATABASE, DBSERVER, and only the
    // first one missing is reported. With both the password and the user missing, the message is
    // still about the password.
    QTest::newRow("nothing") << "" << "" << "" << "" << "No DB PASSWORD specified.";
    QTest::newRow("no password, no user") << "" << "" << "Bolag" << "srv" << "No DB PASSWORD specified.";
    QTest::newRow("no user") << "pw" << "" << "Bolag" << "srv" << "No DB USERID specified.";
    QTest::newRow("no database") << "pw" << "sa" << "" << "srv" << "No DATABASE specified.";
    QTest::newRow("no server") << "pw" << "sa" << "Bolag" << "" << "No DBSERVER specified.";
}

void TestConnection::serverDescriptionKeys()
{
    QFETCH(QString, password);
    QFETCH(QString, userId);
    QFETCH(QString, database);
    QFETCH(QString, server);
    QFETCH(QString, message);
    QTemporaryDir dir;
    WriteServerDescription(dir.path() + QStringLiteral("/Bolag.ini"), password, userId, database, server);
    // The folder comes without its separator: one is added.
    QCOMPARE(ConnectError(dir.path(), QStringLiteral("Bolag.ini"), dtMSSQL), message);
    // The type and name of the attempt are recorded even though the connect failed.
    QVERIFY(!IsConnected());
    QCOMPARE(GetDatabaseType(), quint8(dtMSSQL));
    QCOMPARE(GetDatabaseName(), dir.path() + QStringLiteral("Bolag.ini"));
}

void TestConnection::unreachableServerLeavesNoConnection()
{
    QTemporaryDir dir;
    WriteServerDescription(dir.path() + QStringLiteral("/Fjarr.ini"), QStringLiteral("secret"), QStringLiteral("sa"),
                           QStringLiteral("Bolag"), QStringLiteral("127.0.0.1,1"));
    // Port 1 on the loopback address is meant to refuse the connection; any non-empty message
    // counts as a failure.
    QVERIFY(!ConnectError(dir.path() + u'/', QStringLiteral("Fjarr.ini"), dtMSSQL).isEmpty());
    QVERIFY(!IsConnected());
    // A failed attempt leaves the way open for the next one.
    TTestCompany company(TTestCompany::TSource::Template);
    QVERIFY(IsConnected());
}

void TestConnection::badDatabaseFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("messageStart");
    QTest::newRow("missing") << QByteArray() << false << "Database file: ";
    // Text of 33 bytes repeated 200 times gives a 6600-byte file that is not an SQLite database.
    QTest::newRow("not a database") << QByteArray("This is a letter, not a company.\n").repeated(200) << true << "Database file: ";
    QTest::newRow("empty file") << QByteArray() << true << "Database file: ";
}

// The rest are about the file of a SQLite company: its content, its
// permissions, its lock and its size.
#define SKIP_UNLESS_SQLITE_FILE()                                                 \
    do {                                                                          \
        if (TTestCompany::DefaultType() != dtSQLite)                              \
            QSKIP("About the database file of a SQLite company");                 \
    } while (false)

void TestConnection::badDatabaseFiles()
{
    SKIP_UNLESS_SQLITE_FILE();
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    QFETCH(QString, messageStart);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Bolag.db");
    if (create) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // All three cases fail with a message that begins with the same prefix, whether the file is
    // missing, is not a database or is empty.
    const QString message = ConnectError(dir.path(), QStringLiteral("Bolag.db"), dtSQLite);
    QVERIFY2(message.startsWith(messageStart), qPrintable(message));
    QVERIFY(!IsConnected());
    QCOMPARE(QFile::exists(path), create);   // never creates a file
    if (create) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The connect attempt must not overwrite or truncate a file it could not open.
        QCOMPARE(file.readAll(), content);
    }
}

void TestConnection::readOnlyDatabase()
{
    SKIP_UNLESS_SQLITE_FILE();
    // A process running as root ignores the file's permission bits, so the write below would
    // succeed and the test would prove nothing.
    if (geteuid() == 0)
        QSKIP("root writes to read-only files");
    TTestCompany company(TTestCompany::TSource::Template, false);
    // The file stays readable by its owner, so the connect below still succeeds.
    QFile::setPermissions(company.DatabasePath(), QFile::ReadOwner);
    company.Connect();
    TValdrona_ADOQuery query;
    // The write is refused, but the connection stays usable for reads, as the count on the next
    // line shows. A count above zero also shows the delete removed nothing.
    QVERIFY_THROWS_EXCEPTION(EError, query.ExecText(QStringLiteral("delete from expense_Settings")));
    QVERIFY(query.OpenScalar(QStringLiteral("select count(*) from expense_Settings"))->toInt() > 0);
}

// On SQLite the file's lock, on PostgreSQL the lock on the invoices' table.
void TestConnection::writeTransactionHoldsTheWriteLock()
{
    TTestCompany company(TTestCompany::TSource::Template);
    TOtherProgram other(company);
    {
        TTransaction transaction;
        TValdrona_ADOQuery().ExecText(QStringLiteral("insert into expense_Settings values ('X', '1', 1)"));
        QVERIFY(!other.TakeWriteLock());   // the lock is ours from the start
    }
    // The transaction left its scope without Commit, so its insert was rolled back and no row
    // named X is found.
    QCOMPARE(TValdrona_ADOQuery().OpenScalar(QStringLiteral("select count(*) from expense_Settings "
                                                            "where SettingName = 'X'"))->toInt(), 0);

    // Held by another, the lock is waited for a while and then reported busy.
    QVERIFY(other.TakeWriteLock());
    // Starting a transaction takes the write lock at once, so with the other program holding it
    // the constructor itself throws the busy error after its wait.
    QVERIFY_THROWS_EXCEPTION(EDatabaseBusy, TTransaction());
    // Frees the lock so that the transaction below can take it.
    QVERIFY(other.Rollback());

    TTransaction transaction;
    TValdrona_ADOQuery().ExecText(QStringLiteral("insert into expense_Settings values ('X', '1', 1)"));
    transaction.Commit();
    // Reads through the other program's own connection, so the count shows that the commit reached
    // the database and not just this connection.
    QSqlQuery otherQuery(other.Database());
    QVERIFY(otherQuery.exec(QStringLiteral("select count(*) from expense_Settings where SettingName = 'X'")));
    QVERIFY(otherQuery.next());
    QCOMPARE(otherQuery.value(0).toInt(), 1);
}

void TestConnection::serverAndPort_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("expected");   // what the connection names
    QTest::newRow("host") << "sql01" << "SERVER={sql01};DATABASE=";
    // The server value splits at the comma into a host and a PORT entry.
    QTest::newRow("host and port") << "sql01,1500" << "SERVER={sql01};PORT=1500;DATABASE=";
    // The driver asks the server for a named instance's port; a port given here would bypass it.
    QTest::newRow("named instance") << "sql01\\SQLEXPRESS" << "SERVER={sql01\\SQLEXPRESS};DATABASE=";
}

void TestConnection::serverAndPort()
{
    QFETCH(QString, server);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Bolag.ini"));
    WriteServerDescription(file, QStringLiteral("pw"), QStringLiteral("sa"), QStringLiteral("Bolag"), server);
    const QString name = QStringLiteral("described");
    QString described;
    {
        // The ODBC driver only has to be known to Qt to register the connection; Describe fills in
        // its settings and nothing is opened.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        // Describe builds the connection string from the ini file into the database name, which is
        // read back below.
        DatabaseEngine(dtMSSQL).Describe(db, file);
        described = db.databaseName();
    }
    // Removed after the inner block has released its handle, for the same reason as in the lock
    // holder.
    QSqlDatabase::removeDatabase(name);
    QVERIFY2(described.contains(expected), qPrintable(described));
}

void TestConnection::lockedFile_data()
{
    QTest::addColumn<int>("heldFor");
    QTest::addColumn<bool>("connects");
    // A hold of 1500 ms ends while the connect is still waiting, so the connect succeeds.
    QTest::newRow("released while waiting") << 1500 << true;
    // A hold of 8000 ms outlasts the connect's whole wait, so the connect gives up and reports the
    // file as busy.
    QTest::newRow("held") << 8000 << false;
}

// A company another program is writing to is busy, not broken: the connect
// waits for it a while, and then says that it is busy.
void TestConnection::lockedFile()
{
    SKIP_UNLESS_SQLITE_FILE();
    QFETCH(int, heldFor);
    QFETCH(bool, connects);
    TTestCompany company(TTestCompany::TSource::Template, false);
    // Kept until the test ends: its destructor waits for the hold to run out, so in the held case
    // the test lasts about the full 8000 ms.
    const TLockHolder holder(company.DatabasePath(), heldFor);
    const QString message = ConnectError(company.Folder(), company.FileName(), dtSQLite);
    if (connects) {
        QCOMPARE(message, QString());
        QVERIFY(IsConnected());
        Disconnect();
        return;
    }
    QVERIFY(!IsConnected());
    // The busy message names the full path of the database file, unlike the advice texts, which
    // use native separators.
    QCOMPARE(message, QStringLiteral("Database file: ") + company.DatabasePath()
                          + QStringLiteral(" is busy: another program is writing to it. Try again in a moment."));
}

void TestConnection::statementFaultsTellWhatToDo_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("advice");         // {db}: the company's database
    QTest::addColumn<QString>("serverAdvice");   // on a server: null, the same; empty, not made there
    QTest::addColumn<bool>("busy");
    // The fault column names the setup the test makes before the statement runs; an empty fault,
    // as in the missing-table row, needs no setup.
    QTest::newRow("read-only") << "read-only" << "delete from expense_Settings"
                               << "Företagets databas {db} kan inte skrivas: filen är skrivskyddad. "
                                  "Kontrollera behörigheten till filen och försök igen."
                               << "Företagets databas {db} kan inte skrivas: servern tillåter inte ändringar för "
                                  "användaren. Kontrollera behörigheten på servern och försök igen." << false;
    // With the page limit set to the file's current size, inserting 300000 random bytes, written
    // as 600000 hex characters, cannot fit.
    QTest::newRow("disk full") << "full" << "insert into expense_Settings values ('BIG', hex(randomblob(300000)), 1)"
                               << "Företagets databas {db} kan inte skrivas: disken är full. "
                                  "Frigör utrymme på disken och försök igen." << "" << false;
    QTest::newRow("missing table") << "" << "select * from expense_Nothing"
                                   << "Företagets databas {db} har fel struktur: en tabell eller kolumn som "
                                      "programmet behöver saknas. Kontrollera att databasen hör till den här "
                                      "versionen av programmet, eller kontakta support." << QString() << false;
    // An empty server advice means this row is run only on a SQLite file; it is the only row where
    // the error must be the busy subtype.
    QTest::newRow("locked beyond the retries") << "locked" << "select count(*) from expense_Settings"
                                               << "Företagets databas {db} är upptagen: ett annat program skriver "
                                                  "i den just nu. Vänta en stund och försök igen." << "" << true;
}

// The engine's own text ("attempt to write a readonly database Unable to fetch
// row") tells a bookkeeper nothing; it stays below the advice for support.
void TestConnection::statementFaultsTellWhatToDo()
{
    QFETCH(QString, fault);
    QFETCH(QString, statement);
    QFETCH(QString, advice);
    QFETCH(QString, serverAdvice);
    QFETCH(bool, busy);
    const bool onServer = TTestCompany::DefaultType() != dtSQLite;
    // A null server advice keeps the SQLite advice, an empty one skips the row, and any other
    // value replaces the advice. For example, the read-only row uses its server text when the test
    // runs on a server.
    if (onServer && !serverAdvice.isNull()) {
        if (serverAdvice.isEmpty())
            QSKIP("This fault is made on a SQLite file");
        advice = serverAdvice;
    }
    TTestCompany company(TTestCompany::TSource::Template);
    TValdrona_ADOQuery query;
    if (fault == u"read-only")
        query.ExecText(onServer ? QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")
                                : QStringLiteral("PRAGMA query_only = 1"));
    if (fault == u"full") {
        // Sets the page limit to the page count read just before, so the file cannot grow by a
        // single page.
        const int pages = query.OpenScalar(QStringLiteral("PRAGMA page_count"))->toInt();
        query.OpenSQL(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    }
    std::unique_ptr<TLockHolder> holder;
    if (fault == u"locked")
        holder = std::make_unique<TLockHolder>(company.DatabasePath(), 7000);
    // The placeholder is replaced with the name of the current connection in native separators,
    // matching how the error names the database.
    advice.replace(QStringLiteral("{db}"), QDir::toNativeSeparators(GetDatabaseName()));
    try {
        query.OpenSQL(statement);
        QFAIL("no error raised");
    } catch (const EDatabaseError& error) {
        // The advice comes first and is followed by CRLF; the engine's own text comes after it for
        // support.
        QVERIFY2(error.Message().startsWith(advice + QStringLiteral("\r\n")), qPrintable(error.Message()));
        // Requires at least one character after the advice and CRLF, so the engine's text is not
        // dropped.
        QVERIFY(error.Message().size() > advice.size() + 2);   // the engine's text follows
        QVERIFY(!error.IsUniqueViolation());
        QCOMPARE(dynamic_cast<const EDatabaseBusy*>(&error) != nullptr, busy);
    }
}

// A transaction is kept whole or not at all; the engine's refusal of the commit
// says so, and nothing of it is found afterwards.
void TestConnection::failedCommitSaysNothingWasSaved()
{
    TTestCompany company(TTestCompany::TSource::Template);
    TValdrona_ADOQuery query;
    query.ExecText(QStringLiteral("create table Parent (Id integer primary key)"));
    // The foreign key is checked only at commit, so the insert below succeeds and the commit is
    // what fails.
    query.ExecText(QStringLiteral("create table Child (ParentId integer references Parent (Id) "
                                  "deferrable initially deferred)"));
    if (company.DatabaseType() == dtSQLite)
        query.ExecText(QStringLiteral("PRAGMA foreign_keys = ON"));
    try {
        TTransaction transaction;
        // No Parent row with Id 5 exists, so the deferred check must fail at commit.
        query.ExecText(QStringLiteral("insert into Child values (5)"));
        transaction.Commit();
        QFAIL("the commit should be refused");
    } catch (const EError& error) {
        const QString expected = QStringLiteral("Ändringarna kunde inte sparas i företagets databas %1; inget av dem "
                                                "har sparats. Försök igen, och kontakta support om felet kvarstår.\r\n")
                                     .arg(QDir::toNativeSeparators(company.DatabasePath()));
        QVERIFY2(error.Message().startsWith(expected), qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(QStringLiteral("FOREIGN KEY"), Qt::CaseInsensitive),
                 qPrintable(error.Message()));
    }
    // The failed commit leaves no Child row behind, which shows the transaction was undone as a
    // whole.
    QCOMPARE(query.OpenScalar(QStringLiteral("select count(*) from Child"))->toInt(), 0);
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
