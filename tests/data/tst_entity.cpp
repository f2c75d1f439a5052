// The entity base: load by key, insert with a new key, update, delete, and
// keys that stay unique when two programs save at the same moment.
#include "ConfigFileUnit.h"
#include "CompanyQueries.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "QueryUnit.h"
#include "SQLCacheUnit.h"
#include "TestCompany.h"
#include "Valdrona_Class.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTest>

namespace {

// A minimal entity of a table of its own, so the base is tested apart from the model.
class TThing : public TValdrona {
public:
    // Things is the table name given to the base and Thing_ID its key column; the rows are stored
    // in expense_Things, and the keys are recorded in Things_seq.
    TThing() : TValdrona(QStringLiteral("Things"), QStringLiteral("Thing_ID")) {}
    QString Name;
    // Decides CanDelete alone, so a test can make a stored row undeletable without any other
    // table.
    bool Referenced = false;

    bool CanDelete() override { return !Referenced; }
    void LoadFromQuery(TValdrona_ADOQuery& query) override
    {
        TValdrona::LoadFromQuery(query);
        Name = query.FieldAsText(QStringLiteral("Name"));
    }
    // Name is the only column the subclass adds to the insert or update; the key column is left to
    // the base.
    void AddFieldValues() override { Query().AddValue(PrefixedTableName(), QStringLiteral("Name"), Name); }
    QString GetDisplayText() override { return Name; }
};

void CreateThings()
{
    TValdrona_ADOQuery query;
    query.ExecText(QStringLiteral("create table if not exists expense_Things (Thing_ID integer primary key, Name text)"));
    // The unique constraint on id refuses a key that is already recorded, which is how two savers
    // avoid getting the same key.
    query.ExecText(QStringLiteral("create table if not exists Things_seq (id bigint unique)"));
}

// Writer mode of this program: saves things into a company as fast as it can.
int RunWriter(const QString& folder, const QString& fileName, quint8 databaseType, int count)
{
    // Points the program at the company folder before connecting, as this child process has no
    // other setup.
    SetProgramPath(folder);
    Connect(folder, fileName, databaseType);
    // Each save takes a new key, so the two writers together record 2 times count keys.
    for (int i = 0; i < count; ++i) {
        TThing thing;
        thing.Name = QStringLiteral("w%1").arg(i);
        thing.Save();
        // Two programs race for keys, not for the file lock.
        QThread::msleep(1);
    }
    // Returns 0 for the parent, which checks both exit codes; a thrown error is turned into exit
    // code 1 in main.
    Disconnect();
    return 0;
}

} // namespace

class TestEntity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void saveInsertsThenUpdates();
    void loadById_data();
    void loadById();
    void keyFromHighestKey_data();
    void keyFromHighestKey();
    void takenKeysAreSkipped_data();
    void takenKeysAreSkipped();
    void keysBeyond32Bits_data();
    void keysBeyond32Bits();
    void refusedInsertLeavesNoKey();
    void nulCharacterIsDropped();
    void deleteRules();
    void setId();
    void twoProgramsNeverShareAKey();

private:
    // Created anew in init for each test and engine, and destroyed in cleanup before the next one.
    std::unique_ptr<TTestCompany> m_company;
};

// Every test runs once per engine.
void TestEntity::initTestCase_data()
{
    QTest::addColumn<int>("databaseType");
    QTest::newRow("SQLite") << int(dtSQLite);
    QTest::newRow("PostgreSQL") << int(dtPostgreSQL);
}

void TestEntity::init()
{
    QFETCH_GLOBAL(int, databaseType);
    QVB_SKIP_UNLESS_AVAILABLE(quint8(databaseType));
    // Passing true makes the company connected, so CreateThings can run on it straight away.
    m_company = std::make_unique<TTestCompany>(TTestCompany::TSource::Template, true, quint8(databaseType));
    CreateThings();
}

void TestEntity::cleanup()
{
    m_company.reset();
}

void TestEntity::saveInsertsThenUpdates()
{
    TThing thing;
    thing.Name = QStringLiteral("Första");
    // On an empty table the first key is 1, and it is also recorded as a row in Things_seq.
    QCOMPARE(thing.Save(), 1);
    QCOMPARE(Count(QStringLiteral("select id from Things_seq")), 1);
    thing.Name = QStringLiteral("Ändrad");
    // The update must not read a SQL file, because an object that already has a key needs no key
    // template.
    const int readsBefore = SQLFileReadCount();
    QCOMPARE(thing.Save(), 1);
    QCOMPARE(SQLFileReadCount(), readsBefore);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Things")), 1);
    TThing loaded;
    QCOMPARE(loaded.LoadById(1), 1);
    QCOMPARE(loaded.Name, QStringLiteral("Ändrad"));
}

void TestEntity::loadById_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("stored") << 1 << 1;
    QTest::newRow("no row") << 99 << 0;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("negative") << -5 << 0;
}

void TestEntity::loadById()
{
    QFETCH(int, key);
    QFETCH(int, result);
    TThing stored;
    stored.Name = QStringLiteral("x");
    stored.Save();
    TThing thing;
    thing.Id = 42;
    thing.Name = QStringLiteral("old");
    // LoadById returns the key it found or 0, and sets Id to the same value, so the 42 set above
    // becomes 0 when no row is found.
    QCOMPARE(thing.LoadById(key), result);
    // The Name check is skipped for a zero or negative key, since that row's result does not show
    // whether a query ran.
    QCOMPARE(thing.Id, result);
    if (result == 0 && key > 0)
        QCOMPARE(thing.Name, QString());   // loaded from an empty result
}

void TestEntity::keyFromHighestKey_data()
{
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("key");
    // The new key is one more than the highest recorded, and a negative highest counts as 0: 41
    // gives 42, and -3 gives 1.
    QTest::newRow("41") << 41 << 42;
    QTest::newRow("negative counts as 0") << -3 << 1;
}

void TestEntity::keyFromHighestKey()
{
    QFETCH(int, highest);
    QFETCH(int, key);
    TValdrona_ADOQuery query;
    query.ExecText(QStringLiteral("insert into Things_seq (id) values (%1)").arg(highest));
    TThing thing;
    QCOMPARE(thing.Save(), key);
    // The new key is recorded in the sequence. In the second row max(-3, 1) is 1, so the new key
    // is the highest.
    QCOMPARE(Count(QStringLiteral("select max(id) from Things_seq")), std::max(highest, key));
}

void TestEntity::takenKeysAreSkipped_data()
{
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("key");   // 0: no key
    QTest::newRow("19 taken") << 19 << 20;
    QTest::newRow("20 taken") << 20 << 0;
}

// A key template that lags behind (another program is saving) finds its
// candidates taken; the unique sequence refuses them and the next is tried.
void TestEntity::takenKeysAreSkipped()
{
    QFETCH(int, taken);
    QFETCH(int, key);
    // Builds a private SQL folder whose key template always answers 0, as if another program had
    // already taken keys.
    const QString folder = m_company->Folder() + QStringLiteral("lagging/");
    const QString engineFolder = folder + GetDatabaseEngine().TemplateFolderName();
    QDir().mkpath(engineFolder);
    QFile file(engineFolder + QStringLiteral("/getTablePK.sql"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("select 0\n");
    file.close();
    // Pointing the SQL path at the new folder is only effective after the cache is cleared on the
    // next line.
    WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QStringLiteral("SQLFILEPATH"), folder);
    FreeSQLCache();

    TValdrona_ADOQuery query;
    // Takes keys 1 to taken. With the template answering 0, 19 taken keys yield key 20, while 20
    // taken keys yield no key, so no candidate after 20 is tried.
    for (int id = 1; id <= taken; ++id)
        query.ExecText(QStringLiteral("insert into Things_seq (id) values (%1)").arg(id));
    TThing thing;
    thing.Name = QStringLiteral("late");
    if (key > 0) {
        QCOMPARE(thing.Save(), key);
        return;
    }
    try {
        thing.Save();
        QFAIL("a key must not be invented");
    } catch (const EError& error) {
        QCOMPARE(error.Message(), QStringLiteral("nextId didn't return a correct value for Things"));
    }
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Things")), 0);
    // The refused attempt leaves no parameters on the object's query, so a later save starts from
    // nothing.
    QCOMPARE(thing.Query().Params().size(), size_t(0));
}

void TestEntity::keysBeyond32Bits_data()
{
    QTest::addColumn<qint64>("highest");
    // 2147483647 is the largest 32-bit signed value, so it has no 32-bit successor.
    QTest::newRow("the last 32-bit key") << qint64(2147483647);
    // 4294967296 is 2 to the power of 32, already beyond 32 bits.
    QTest::newRow("beyond 32 bits") << qint64(4294967296);
}

// A key template answering a key that leaves no 32-bit successor must not
// wrap into a negative or a reused key.
void TestEntity::keysBeyond32Bits()
{
    QFETCH(qint64, highest);
    TValdrona_ADOQuery query;
    query.ExecText(QStringLiteral("insert into Things_seq (id) values (%1)").arg(highest));
    TThing thing;
    thing.Name = QStringLiteral("too late");
    try {
        thing.Save();
        QFAIL("no key may be handed out");
    } catch (const EError& error) {
        // The error names the highest key that was found, so the cause can be traced.
        QVERIFY2(error.Message().contains(QString::number(highest)), qPrintable(error.Message()));
    }
    QCOMPARE(thing.Id, 0);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Things")), 0);
    // The one row is the one inserted above, so a refused key is never recorded.
    QCOMPARE(Count(QStringLiteral("select count(*) from Things_seq")), 1);
}

// The row is refused (a lock, a text too long for its column): the object keeps
// no key, so the next save inserts the row instead of updating a missing one.
void TestEntity::refusedInsertLeavesNoKey()
{
    TValdrona_ADOQuery query;
    // SQLite adds no constraint to an existing table; a trigger refuses there.
    query.ExecText(GetDatabaseType() == dtSQLite
                       ? QStringLiteral("create trigger refuse before insert on expense_Things when new.Name = 'refused' "
                                        "begin select raise(abort, 'refused'); end")
                       : QStringLiteral("alter table expense_Things add constraint refuse check (Name <> 'refused')"));
    // Either way the insert of the name refused is rejected by the database itself, after a key
    // has been taken.
    TThing thing;
    thing.Name = QStringLiteral("refused");
    QVERIFY_THROWS_EXCEPTION(EError, thing.Save());
    // The key is cleared on failure, so the next save inserts a row instead of updating one that
    // does not exist.
    QCOMPARE(thing.Id, 0);
    thing.Name = QStringLiteral("accepted");
    const int key = thing.Save();
    QVERIFY(key > 0);
    QCOMPARE(thing.Id, key);
    TThing stored;
    QCOMPARE(stored.LoadById(key), key);
    QCOMPARE(stored.Name, QStringLiteral("accepted"));
}

void TestEntity::nulCharacterIsDropped()
{
    TThing thing;
    // The NUL character is removed before storing, joining the two parts into Kaffe och bulle.
    thing.Name = QStringLiteral("Kaffe") + QChar(0) + QStringLiteral(" och bulle");
    const int key = thing.Save();
    TThing stored;
    stored.LoadById(key);
    QCOMPARE(stored.Name, QStringLiteral("Kaffe och bulle"));
}

void TestEntity::deleteRules()
{
    TThing thing;
    // Delete gives 0 for an object that was never stored, -1 when CanDelete refuses, and 1 when
    // the row is gone.
    QCOMPARE(thing.Delete(), 0);   // never stored
    thing.Name = QStringLiteral("kept");
    thing.Save();
    thing.Referenced = true;
    QCOMPARE(thing.Delete(), -1);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Things")), 1);
    thing.Referenced = false;
    QCOMPARE(thing.Delete(), 1);
    // The object keeps its key after the delete, even though its row is gone.
    QCOMPARE(thing.Id, 1);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Things")), 0);
}

void TestEntity::setId()
{
    TThing thing;
    thing.SetId(7);
    // SetId ignores a negative value and keeps 7.
    thing.SetId(-1);
    QCOMPARE(thing.Id, 7);
    thing.Id = -4;
    // GetId reports a negative Id as 0.
    QCOMPARE(thing.GetId(), 0);
}

void TestEntity::twoProgramsNeverShareAKey()
{
    constexpr int perWriter = 150;
    const QString folder = m_company->Folder();
    // This program lets go of the company before the two writer processes connect to it.
    m_company->Disconnect();
    QProcess first, second;
    QFETCH_GLOBAL(int, databaseType);
    const QStringList arguments{QStringLiteral("--writer"), folder, m_company->FileName(), QString::number(databaseType),
                                QString::number(perWriter)};
    // The test program starts itself twice in writer mode; main recognises the five arguments
    // after the program name.
    first.start(QCoreApplication::applicationFilePath(), arguments);
    second.start(QCoreApplication::applicationFilePath(), arguments);
    // Each writer gets up to 120000 ms; a writer that fails reports its error on standard error,
    // which is shown on failure.
    QVERIFY(first.waitForFinished(120000));
    QVERIFY(second.waitForFinished(120000));
    QVERIFY2(first.exitCode() == 0, first.readAllStandardError().constData());
    QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());

    m_company->Connect();
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Things")), 2 * perWriter);
    QCOMPARE(Count(QStringLiteral("select count(distinct Thing_ID) from expense_Things")), 2 * perWriter);
    // 300 rows with 300 distinct keys whose highest is 300 means the keys are exactly 1 to 300,
    // without gaps or repeats.
    QCOMPARE(Count(QStringLiteral("select max(Thing_ID) from expense_Things")), 2 * perWriter);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Exactly six arguments starting with the writer flag select writer mode: folder, file name,
    // database type and count follow.
    if (argc == 6 && QByteArray(argv[1]) == "--writer") {
        try {
            return RunWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             quint8(QByteArray(argv[4]).toInt()), QByteArray(argv[5]).toInt());
        } catch (const EError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    // In any other case the program runs the tests as usual.
    TestEntity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_entity.moc"
