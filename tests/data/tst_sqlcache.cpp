// The template store: its folder, one read per template, exact names.
#include "ConfigFileUnit.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "QueryUnit.h"
#include "SQLCacheUnit.h"
#include "TestCompany.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Points the company's template folder at a folder of the test's own; returns its SQLite folder.
QString OwnTemplateFolder(const TTestCompany& company)
{
    // The setting names only the base folder; GetSQLPath adds the database type's own folder to
    // it, as folderFollowsDatabaseType shows, so the folder returned here is the one GetSQL reads
    // while the test company is on SQLite.
    WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QStringLiteral("SQLFILEPATH"), company.Folder() + QStringLiteral("sql"));
    return company.Folder() + QStringLiteral("sql/SQLite/");
}
}

// Each test builds its own TTestCompany from the template source and reads templates through
// GetSQL, TValdrona_ADOQuery or GetSQLPath. The tests rely on the cache being empty when they
// start.
class TestSQLCache : public QObject {
    Q_OBJECT

private slots:
    // Freeing the cache after every test keeps templates read by one test, or from one test's own
    // folder, from being served to the next.
    void cleanup() { FreeSQLCache(); }
    void folderFollowsDatabaseType_data();
    void folderFollowsDatabaseType();
    void readsEachTemplateOnce();
    void namesAreComparedExactly();
    void missingTemplates_data();
    void missingTemplates();
    void linesJoinedWithCRLF();
    void anyLineEnd_data();
    void anyLineEnd();
    void templateWithoutStatement_data();
    void templateWithoutStatement();
    void changeOfDatabaseTypeReadsOtherFolder();
};

// The expected folder uses <P> for the program path without its last character. The setting's
// trailing separator is not doubled: "{ProgramPath}/sql/" and "{ProgramPath}/sql" both give
// "<P>/sql/SQLite/". An empty setting leaves only the type folder, "/SQLite/".
void TestSQLCache::folderFollowsDatabaseType_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("folder");
    QTest::newRow("sql beside the program") << "{ProgramPath}/sql" << "<P>/sql/SQLite/";
    QTest::newRow("the program folder itself") << "{ProgramPath}" << "<P>/SQLite/";
    QTest::newRow("trailing separator kept") << "{ProgramPath}/sql/" << "<P>/sql/SQLite/";
    QTest::newRow("empty") << "" << "/SQLite/";
}

void TestSQLCache::folderFollowsDatabaseType()
{
    QFETCH(QString, setting);
    QFETCH(QString, folder);
    TTestCompany company(TTestCompany::TSource::Template);
    WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QStringLiteral("SQLFILEPATH"), setting);
    QString program = GetProgramPath();
    // The expected folders write their own slash after <P>, so the last character of the program
    // path is dropped before it is put in.
    program.chop(1);
    QCOMPARE(GetSQLPath(), folder.replace(QLatin1String("<P>"), program));
}

void TestSQLCache::readsEachTemplateOnce()
{
    TTestCompany company(TTestCompany::TSource::Template);
    // Only the difference is compared, so reads made while the company was set up do not count.
    const int before = SQLFileReadCount();
    GetSQL(QStringLiteral("getSetting.sql"));
    GetSQL(QStringLiteral("getSetting.sql"));
    GetSQL(QStringLiteral("getCountPersons.sql"));
    GetSQL(QStringLiteral("getSetting.sql"));
    // Four requests name two templates, so the files are read twice: 2.
    QCOMPARE(SQLFileReadCount() - before, 2);
    // A change of database drops the cache: the next request reads again.
    company.Disconnect();
    company.Connect();
    GetSQL(QStringLiteral("getSetting.sql"));
    // After the reconnect, the same name is read from disk once more: 3.
    QCOMPARE(SQLFileReadCount() - before, 3);
}

void TestSQLCache::namesAreComparedExactly()
{
    TTestCompany company(TTestCompany::TSource::Template);
    const QString folder = OwnTemplateFolder(company);
    WriteFile(folder + QStringLiteral("getThing.sql"), "select 1\n");
    // The two names differ only in the case of their first letter, and each must return its own
    // statement.
    WriteFile(folder + QStringLiteral("GetThing.sql"), "select 2\n");
    // The trailing newline does not produce an empty second line: one line, "select 1".
    QCOMPARE(GetSQL(QStringLiteral("getThing.sql")), QStringList{QStringLiteral("select 1")});
    QCOMPARE(GetSQL(QStringLiteral("GetThing.sql")), QStringList{QStringLiteral("select 2")});
}

void TestSQLCache::missingTemplates_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("missing folder") << false;
    QTest::newRow("empty folder") << true;
}

void TestSQLCache::missingTemplates()
{
    QFETCH(bool, folderExists);
    TTestCompany company(TTestCompany::TSource::Template);
    // SQLFILEPATH points at "empty", so GetSQL looks in empty/SQLite/. The "missing folder" row
    // never creates it.
    const QString folder = company.Folder() + QStringLiteral("empty/SQLite/");
    if (folderExists)
        QDir().mkpath(folder);
    WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QStringLiteral("SQLFILEPATH"), company.Folder() + QStringLiteral("empty"));
    const QString expected = QStringLiteral("File: ") + folder + QStringLiteral("getSetting.sql does not exist!");
    // The second attempt must raise the same error, which shows that a failed read leaves nothing
    // behind in the cache.
    for (int attempt = 0; attempt < 2; ++attempt) {   // nothing is cached for a missing file
        try {
            GetSQL(QStringLiteral("getSetting.sql"));
            QFAIL("a missing template must raise");
        } catch (const EError& error) {
            QCOMPARE(error.Message(), expected);
        }
    }
    // The file now exists, and the very next request reads it.
    WriteFile(folder + QStringLiteral("getSetting.sql"), "select 3\n");
    QCOMPARE(GetSQL(QStringLiteral("getSetting.sql")), QStringList{QStringLiteral("select 3")});
}

void TestSQLCache::linesJoinedWithCRLF()
{
    TTestCompany company(TTestCompany::TSource::Template);
    const QString folder = OwnTemplateFolder(company);
    // The file mixes a CRLF and an LF line end.
    WriteFile(folder + QStringLiteral("getTwice.sql"), "select {fkInvoiceID} as a,\r\n       {fkInvoiceID} as b\n");
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getTwice.sql"));
    // The lines are rejoined with CRLF whatever ended them in the file, and the last line gets a
    // CRLF too.
    QCOMPARE(query.SQL(), QStringLiteral("select {fkInvoiceID} as a,\r\n       {fkInvoiceID} as b\r\n"));
    // The placeholder appears twice in the statement, so both columns read 12 only if every
    // occurrence is replaced.
    query.SetPlaceholder(QStringLiteral("{fkInvoiceID}"), 12);
    query.OpenTemplate();
    QCOMPARE(query.FieldAsInteger(QStringLiteral("a")), 12);
    QCOMPARE(query.FieldAsInteger(QStringLiteral("b")), 12);
}

void TestSQLCache::anyLineEnd_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR alone") << QByteArray("\r");
}

// A comment line must end where the file's line ends, whatever it is made of,
// or it swallows the condition after it and the query answers every row.
void TestSQLCache::anyLineEnd()
{
    QFETCH(QByteArray, lineEnd);
    TTestCompany company(TTestCompany::TSource::Template);
    const QString folder = OwnTemplateFolder(company);
    const QByteArray lines[] = {"SELECT SettingName FROM expense_Settings -- one setting", "WHERE SettingName = 'DB_VERSION'"};
    WriteFile(folder + QStringLiteral("getOne.sql"), lines[0] + lineEnd + lines[1] + lineEnd);
    // Each of the three line ends splits the lines, a lone CR included, and GetSQL returns the
    // lines without their ends.
    QCOMPARE(GetSQL(QStringLiteral("getOne.sql")),
             (QStringList{QString::fromLatin1(lines[0]), QString::fromLatin1(lines[1])}));
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getOne.sql"));
    query.OpenTemplate();
    QCOMPARE(query.RecordCount(), 1);
}

void TestSQLCache::templateWithoutStatement_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("blank lines") << QByteArray("\r\n  \n\t\r\n");
}

void TestSQLCache::templateWithoutStatement()
{
    QFETCH(QByteArray, content);
    TTestCompany company(TTestCompany::TSource::Template);
    const QString folder = OwnTemplateFolder(company);
    // The content is either nothing at all or only blanks, tabs and line ends. The test accepts
    // the error from LoadTemplate or from OpenTemplate.
    WriteFile(folder + QStringLiteral("getNothing.sql"), content);
    TValdrona_ADOQuery query;
    try {
        query.LoadTemplate(QStringLiteral("getNothing.sql"));
        query.OpenTemplate();
        QFAIL("a template without a statement must raise");
    } catch (const EError& error) {
        QCOMPARE(error.Message(), QStringLiteral("File: ") + folder + QStringLiteral("getNothing.sql holds no SQL statement!"));
    }
}

void TestSQLCache::changeOfDatabaseTypeReadsOtherFolder()
{
    TTestCompany company(TTestCompany::TSource::Template);
    // Reading the SQLite version first leaves it in the cache. The later request must not be
    // answered from that copy.
    const QString sqlite = GetSQL(QStringLiteral("getTablePK.sql")).join(u'\n');
    company.Disconnect();
    // A server description without keys fails, but the attempt sets the type.
    WriteIniString(company.Folder() + QStringLiteral("Server.ini"), QStringLiteral("MSSQL"), QStringLiteral("DBSERVER"), QString());
    QVERIFY_THROWS_EXCEPTION(EError, Connect(company.Folder(), QStringLiteral("Server.ini"), dtMSSQL));
    // The connection failed, yet the template folder has already moved to the MSSQL folder.
    QVERIFY(GetSQLPath().endsWith(QLatin1String("/sql/MSSQL/")));
    const QString mssql = GetSQL(QStringLiteral("getTablePK.sql")).join(u'\n');
    // The text differs from the SQLite template, so this template came from the other folder.
    QVERIFY(mssql != sqlite);
    QVERIFY(mssql.contains(QLatin1String("expense_Persons")));
}

QTEST_GUILESS_MAIN(TestSQLCache)
#include "tst_sqlcache.moc"
