/*
 * Makes and removes a company of a test's own. For SQLite the constructor copies a generated
 * database file. For PostgreSQL it creates a catalogue on the server named by the QVB_PG_*
 * variables and writes a description file in the database file's place. It then points the program
 * path at the temp folder, writes the ini settings and connects when asked. The destructor
 * disconnects, clears the program path and drops the catalogue. A file-wide default engine lets a
 * test program run once per engine.
 */
#include "TestCompany.h"

#include "ConfigFileUnit.h"
#include "ConnectionUnit.h"
#include "SQLCacheUnit.h"

#include "ErrorUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

QString TTestCompany::DistDir()
{
    return qEnvironmentVariable("QVB_DIST_DIR");
}

QString TTestCompany::SourceDir()
{
    return qEnvironmentVariable("QVB_SOURCE_DIR");
}

QString TTestCompany::SourcePath(TSource source)
{
    return DistDir() + (source == TSource::Demo ? QStringLiteral("/DB/Demo.db") : QStringLiteral("/Template/qvb.db"));
}

// Only PostgreSQL can be unavailable, and only when QVB_PG_HOST is empty or unset. Every other
// type gives the empty text.
QString TTestCompany::Unavailable(quint8 databaseType)
{
    if (databaseType != dtPostgreSQL || !qEnvironmentVariableIsEmpty("QVB_PG_HOST"))
        return {};
    return QStringLiteral("No PostgreSQL test server: set QVB_PG_HOST, QVB_PG_PORT and QVB_PG_USER "
                          "(scripts/test.sh starts one)");
}

TServerCompany TTestCompany::TestServer()
{
    TServerCompany server;
    server.Host = qEnvironmentVariable("QVB_PG_HOST");
    // An unset or non-numeric QVB_PG_PORT gives 0.
    server.Port = qEnvironmentVariableIntValue("QVB_PG_PORT");
    server.User = qEnvironmentVariable("QVB_PG_USER");
    server.Password = qEnvironmentVariable("QVB_PG_PASSWORD");
    return server;
}

namespace {
quint8 defaultType = dtSQLite;
}

quint8 TTestCompany::DefaultType()
{
    return defaultType;
}

void TTestCompany::SetDefaultType(quint8 databaseType)
{
    defaultType = databaseType;
}

// Called from initTestCase_data, this fills the global data table, and QVB_USE_ROW_ENGINE reads
// the same databaseType column back.
void AddEngineRows()
{
    QTest::addColumn<int>("databaseType");
    QTest::newRow("SQLite") << int(dtSQLite);
    QTest::newRow("PostgreSQL") << int(dtPostgreSQL);
}

TTestCompany::TTestCompany(TSource source, bool connect, quint8 databaseType) : m_databaseType(databaseType)
{
    // QTemporaryDir can fail to create its folder, and the company would then have nowhere to go.
    if (!m_dir.isValid())
        qFatal("Cannot make a test company folder");
    if (databaseType == dtPostgreSQL) {
        CreateOnServer(source);
    } else {
        if (!QFile::copy(SourcePath(source), DatabasePath()))
            qFatal("Cannot make a test company from %s", qPrintable(SourcePath(source)));
        // The copy may keep the source's permissions, which can be read-only in an installation;
        // owner read and write lets the test change the database.
        QFile::setPermissions(DatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
    }
    SetProgramPath(Folder());
    WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QStringLiteral("SQLFILEPATH"), DistDir() + QStringLiteral("/sql"));
    WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QStringLiteral("DATABASEPATH"), QStringLiteral("{ProgramPath}"));
    if (connect)
        Connect();
}

TTestCompany::~TTestCompany()
{
    Disconnect();
    SetProgramPath(QString());
    if (m_databaseType == dtPostgreSQL) {
        try {
            // A failed drop only warns, because the destructor must not throw; the catalogue is
            // then left on the server.
            DropServerCompany(m_server);
        } catch (const EError& error) {
            qWarning("Cannot drop the test catalogue %s: %s", qPrintable(m_server.Database), error.what());
        }
    }
}

// The same scripts that make the generated SQLite databases, run on the server.
void TTestCompany::CreateOnServer(TSource source)
{
    m_server = TestServer();
    // The process id and a random 64-bit number in hex keep names apart across test programs run
    // side by side, for example qvb_test_4242_1a2b3c.
    m_server.Database = QStringLiteral("qvb_test_%1_%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(QRandomGenerator::global()->generate64(), 0, 16);
    // The PostgreSQL script runs before the template script, and the demo company adds its rows
    // from the source tree.
    QStringList scripts = {DistDir() + QStringLiteral("/Template/PostgreSQL.sql"),
                           DistDir() + QStringLiteral("/Template/Template.sql")};
    if (source == TSource::Demo)
        scripts.append(SourceDir() + QStringLiteral("/sql/Schema/Demo.sql"));
    try {
        CreateServerCompany(m_server, scripts);
    } catch (const EError& error) {
        qFatal("Cannot make a test company on the server: %s", error.what());
    }
    // The description file stands where the SQLite file would be, so Connect finds either type by
    // the same folder and file name.
    WriteServerDescription(DatabasePath(), m_server);
}

QString TTestCompany::Folder() const
{
    return m_dir.path() + u'/';
}

QString TTestCompany::FileName() const
{
    return m_databaseType == dtPostgreSQL ? QStringLiteral("company.pg") : QStringLiteral("company.db");
}

QString TTestCompany::DatabasePath() const
{
    return Folder() + FileName();
}

void TTestCompany::Connect() const
{
    ::Connect(Folder(), FileName(), m_databaseType);
}

void TTestCompany::Disconnect() const
{
    ::Disconnect();
    // The SQL cache is freed too, so the next company starts without it.
    FreeSQLCache();
}
