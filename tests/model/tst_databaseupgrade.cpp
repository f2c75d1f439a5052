// A company made by an earlier version is brought up to date when it is
// opened, and a dimension is never read or written under key 0.
#include "CompanyQueries.h"
#include "DatabaseOpenUnit.h"
#include "DatabaseUpgradeUnit.h"
#include "ErrorUnit.h"
#include "InternalAccountValueUnit.h"
#include "PurchaseRegistration_Class.h"
#include "ScriptedPrompt.h"
#include "SettingsUnit.h"
#include "TestCompany.h"
#include "ValdronaConstantUnit.h"

#include <QTest>

namespace {

// The company's internal accounts as "name=key" in key order, and the keys the
// three settings name as "slot:key".
QStringList Dimensions()
{
    // Rows come back in key order, so each expected list in the data rows follows the keys, for
    // example "Kostnadsställe=7", "Projekt=9", "Kostnadsbärare=10".
    TValdrona_ADOQuery query;
    query.OpenSQL(QStringLiteral("select InternalAccount_ID, InternalAccountName from expense_InternalAccounts "
                                 "order by InternalAccount_ID"));
    QStringList rows;
    // Field 1 is the name and field 0 the key, which gives entries such as "Projekt=3".
    for (; !query.Eof(); query.Next())
        rows << query.Field(1).toString() + u'=' + query.Field(0).toString();
    // The three slot entries always follow the accounts, so every list ends with exactly three
    // "slot:key" entries taken from InternalAccountId.
    for (int slot = 1; slot <= 3; ++slot)
        rows << QStringLiteral("%1:%2").arg(slot).arg(InternalAccountId(slot));
    return rows;
}

} // namespace

// Every test slot works on a fresh company that init builds from the template, and it runs once
// for each row of the global data.
class TestDatabaseUpgrade : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    // Dropping the company after each test keeps the next test's copy of the template untouched by
    // this one.
    void cleanup() { m_company.reset(); }
    void version18GetsItsDimensions_data();
    void version18GetsItsDimensions();
    void version19RecordsExportBatches_data();
    void version19RecordsExportBatches();
    void version20GetsItsChangeLog();
    void version21KeepsAttestTimeAndReturnComment();
    void version22GetsReceiptsImportsAndVatBase();
    void aFailedUpgradeOpensNothing();
    void noDimensionIsReadOrWrittenUnderKeyZero();

private:
    // The statement in the dialect of the company's engine.
    QStringList ForEngine(const QStringList& sqlite, const QStringList& postgres) const
    {
        // Only dtPostgreSQL gets the second list; any other engine type gets the SQLite
        // statements.
        return m_databaseType == dtPostgreSQL ? postgres : sqlite;
    }

    // Owned by the test object; init replaces it and cleanup releases it.
    std::unique_ptr<TTestCompany> m_company;
    quint8 m_databaseType = dtSQLite;
};

// Every upgrade runs once per engine.
void TestDatabaseUpgrade::initTestCase_data()
{
    // Global data makes QTest run every test function once per row, so each upgrade is checked on
    // both engines.
    QTest::addColumn<int>("databaseType");
    QTest::newRow("SQLite") << int(dtSQLite);
    QTest::newRow("PostgreSQL") << int(dtPostgreSQL);
}

void TestDatabaseUpgrade::init()
{
    QFETCH_GLOBAL(int, databaseType);
    // The availability check comes before the type is stored and the company is built, so those
    // steps run only when the check lets the test go on.
    QVB_SKIP_UNLESS_AVAILABLE(quint8(databaseType));
    m_databaseType = quint8(databaseType);
    m_company = std::make_unique<TTestCompany>(TTestCompany::TSource::Template, true, m_databaseType);
}

void TestDatabaseUpgrade::version18GetsItsDimensions_data()
{
    QTest::addColumn<QStringList>("before");   // statements on a company of version 18 without dimensions
    QTest::addColumn<QStringList>("after");
    // No accounts and no settings: the test expects keys 1, 2 and 3 in the order cost centre, cost
    // unit, project, and each slot naming its own key.
    QTest::newRow("none: all three are added")
        << QStringList{} << QStringList{"Kostnadsställe=1", "Kostnadsbärare=2", "Projekt=3", "1:1", "2:2", "3:3"};
    // Keys 7 and 9 and their settings survive; the missing cost unit is expected under key 10, the
    // next key after the highest one, 9.
    QTest::newRow("its own cost centre and project are kept")
        << QStringList{"insert into expense_InternalAccounts values (7, 'Kostnadsställe')",
                       "insert into expense_InternalAccounts values (9, 'Projekt')",
                       "insert into expense_Settings values ('INTERNALACCOUNTID1', '7', 1)",
                       "insert into expense_Settings values ('INTERNALACCOUNTID3', '9', 1)"}
        << QStringList{"Kostnadsställe=7", "Projekt=9", "Kostnadsbärare=10", "1:7", "2:10", "3:9"};
    // The uppercase "PROJEKT" under key 4 is expected to fill slot 3 although no setting names it.
    // The two missing dimensions follow as 5 and 6.
    QTest::newRow("a dimension of the name without its setting is taken")
        << QStringList{"insert into expense_InternalAccounts values (4, 'PROJEKT')"}
        << QStringList{"PROJEKT=4", "Kostnadsställe=5", "Kostnadsbärare=6", "1:5", "2:6", "3:4"};
    // A setting holding '0' is expected to end as if there were none: the same 1, 2, 3 outcome as
    // the first row.
    QTest::newRow("a setting naming no dimension is mended")
        << QStringList{"insert into expense_Settings values ('INTERNALACCOUNTID1', '0', 1)"}
        << QStringList{"Kostnadsställe=1", "Kostnadsbärare=2", "Projekt=3", "1:1", "2:2", "3:3"};
}

void TestDatabaseUpgrade::version18GetsItsDimensions()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    // Both tables are emptied first, so the row's own statements are the whole starting state for
    // dimensions.
    Exec(QStringLiteral("delete from expense_InternalAccounts"));
    Exec(QStringLiteral("delete from expense_Settings where SettingName like 'INTERNALACCOUNTID%'"));
    for (const QString& statement : before)
        Exec(statement);
    // Marking the company as version 18 makes CheckDatabaseVersion run every upgrade step from 18
    // on.
    SetSettingInt(QStringLiteral("DB_VERSION"), 18);
    const TScriptedPrompt prompt;
    // The prompt's texts, joined with '|', become the failure message, so a failed upgrade shows
    // what it would have told the user.
    QVERIFY2(CheckDatabaseVersion(), qPrintable(prompt.Texts().join(u'|')));
    QVERIFY(prompt.Asked().isEmpty());
    QCOMPARE(Dimensions(), after);
    // Reaching ExpectedDatabaseVersion shows that the later steps ran after version 18 as well.
    QCOMPARE(GetSettingInt(QStringLiteral("DB_VERSION"), 0), ExpectedDatabaseVersion);
}

void TestDatabaseUpgrade::version19RecordsExportBatches_data()
{
    QTest::addColumn<bool>("earlierBuild");   // the purchase text in the column an earlier build named
    QTest::newRow("made by an earlier build") << true;
    QTest::newRow("laid out with the column's first name") << false;
}

// The upgrade adds the batch table and the invoices' batch, and the purchase's
// text comes back under its column's first name, with its value.
void TestDatabaseUpgrade::version19RecordsExportBatches()
{
    QFETCH(bool, earlierBuild);
    // These three statements undo what the version 19 upgrade adds. The index goes before its
    // column, since SQLite will not drop a column that an index still uses.
    Exec(QStringLiteral("drop table expense_ExportBatches"));
    Exec(QStringLiteral("drop index IX_Invoices_fkExportBatchID"));
    Exec(QStringLiteral("alter table expense_Invoices drop column fkExportBatchID"));
    if (earlierBuild)
        Exec(QStringLiteral("alter table expense_PurchaseRegistrations rename column Specification to Description"));
    Exec(QStringLiteral("insert into expense_Invoices (Invoice_ID, InvoiceNumber, State) values (1, '1', 50)"));
    // The text goes into whichever column the layout has, so both rows start with 'Taxi' stored
    // under their own column name.
    Exec(QStringLiteral("insert into expense_PurchaseRegistrations (PurchaseRegistration_ID, fkInvoiceID, %1) "
                        "values (1, 1, 'Taxi')")
             .arg(earlierBuild ? QStringLiteral("Description") : QStringLiteral("Specification")));
    SetSettingInt(QStringLiteral("DB_VERSION"), 19);

    const TScriptedPrompt prompt;
    QVERIFY2(CheckDatabaseVersion(), qPrintable(prompt.Texts().join(u'|')));
    QVERIFY(prompt.Asked().isEmpty());
    QCOMPARE(GetSettingInt(QStringLiteral("DB_VERSION"), 0), ExpectedDatabaseVersion);
    TPurchaseRegistration purchase;
    // LoadById is expected to report 1 for a row it found.
    QCOMPARE(purchase.LoadById(1), 1);
    QCOMPARE(purchase.Specification, QStringLiteral("Taxi"));
    // The invoice that existed before the upgrade gets the new batch column, left null.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Invoices where fkExportBatchID is null")), 1);
    // An insert into the new table with these columns shows it was created with them.
    Exec(QStringLiteral("insert into expense_ExportBatches (ExportBatch_ID, FileText) values (1, 'x')"));
}

// The log is added empty: bringing the structure up to date is no change of the company's data.
void TestDatabaseUpgrade::version20GetsItsChangeLog()
{
    Exec(QStringLiteral("drop table expense_ChangeLog"));
    // A plain update is used here, not a settings helper: the end of this test shows that
    // SetSetting writes a log row, and the log table has just been dropped.
    Exec(QStringLiteral("update expense_Settings set SettingValue = '20' where SettingName = 'DB_VERSION'"));
    const TScriptedPrompt prompt;
    QVERIFY2(CheckDatabaseVersion(), qPrintable(prompt.Texts().join(u'|')));
    QCOMPARE(GetSettingInt(QStringLiteral("DB_VERSION"), 0), ExpectedDatabaseVersion);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ChangeLog")), 0);
    SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral("Nya AB"));
    // One setting change gives exactly one log row, so the table the upgrade added is the one the
    // program writes to.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ChangeLog")), 1);
}

// The columns are added empty to the vouchers there are, and the upgrade logs nothing.
void TestDatabaseUpgrade::version21KeepsAttestTimeAndReturnComment()
{
    Exec(QStringLiteral("alter table expense_Invoices drop column AttestTime"));
    Exec(QStringLiteral("alter table expense_Invoices drop column ReturnComment"));
    Exec(QStringLiteral("insert into expense_Invoices (Invoice_ID, InvoiceNumber, State) values (1, '1', 20)"));
    SetSettingInt(QStringLiteral("DB_VERSION"), 21);
    // The count is taken after the setup statements, so the comparison at the end covers the
    // upgrade alone.
    const int logged = Count(QStringLiteral("select count(*) from expense_ChangeLog"));

    const TScriptedPrompt prompt;
    QVERIFY2(CheckDatabaseVersion(), qPrintable(prompt.Texts().join(u'|')));
    QVERIFY(prompt.Asked().isEmpty());
    QCOMPARE(GetSettingInt(QStringLiteral("DB_VERSION"), 0), ExpectedDatabaseVersion);
    // The invoice keeps its state 20, and both new columns are null on it.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Invoices "
                                  "where AttestTime is null and ReturnComment is null and State = 20")), 1);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ChangeLog")), logged);
    // The update shows both new columns accept a time and a text.
    Exec(QStringLiteral("update expense_Invoices set AttestTime = '2026-05-01 10:00:00', ReturnComment = 'Kvitto saknas'"));
}

// The new tables are added and take rows; the representation types there are
// keep their deduction and get no VAT base, so they split as before.
void TestDatabaseUpgrade::version22GetsReceiptsImportsAndVatBase()
{
    // The dropped tables, sequence tables and columns are what the version 22 upgrade adds.
    for (const char* statement : {"drop table expense_Receipts", "drop table expense_ImportedFiles",
                                  "drop table Receipts_seq", "drop table ImportedFiles_seq",
                                  "alter table expense_RepresentationTypes drop column VatBasePerPerson",
                                  "alter table expense_RepresentationTypes drop column FlatVatPerPerson"})
        Exec(QString::fromLatin1(statement));
    Exec(QStringLiteral("insert into expense_RepresentationTypes (RepresentationType_ID, DeductionAmount) values (9, 90)"));
    SetSettingInt(QStringLiteral("DB_VERSION"), 22);

    const TScriptedPrompt prompt;
    QVERIFY2(CheckDatabaseVersion(), qPrintable(prompt.Texts().join(u'|')));
    QVERIFY(prompt.Asked().isEmpty());
    QCOMPARE(GetSettingInt(QStringLiteral("DB_VERSION"), 0), ExpectedDatabaseVersion);
    // Type 9 is expected to keep its deduction of 90, with both new VAT columns left null.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_RepresentationTypes where RepresentationType_ID = 9 "
                                  "and DeductionAmount = 90 and VatBasePerPerson is null and FlatVatPerPerson is null")),
             1);
    // Each engine gets the blob content in its own literal syntax.
    for (const QString& statement :
         ForEngine({"insert into expense_Receipts (Receipt_ID, fkPurchaseRegistrationID, Content) values (1, 1, x'ff00')"},
                   {"insert into expense_Receipts (Receipt_ID, fkPurchaseRegistrationID, Content) values (1, 1, '\\xff00')"}))
        Exec(statement);
    Exec(QStringLiteral("insert into expense_ImportedFiles (ImportedFile_ID, FileSHA256) values (1, 'ab')"));
    Exec(QStringLiteral("insert into Receipts_seq (id) values (1)"));
    Exec(QStringLiteral("insert into ImportedFiles_seq (id) values (1)"));
    // A content length of 2 is expected, so both dialects' literals store the same two-byte
    // content.
    QCOMPARE(Count(QStringLiteral("select length(Content) from expense_Receipts")), 2);
}

void TestDatabaseUpgrade::aFailedUpgradeOpensNothing()
{
    // This is the same starting point as the first version 18 row, so the upgrade has to insert
    // internal accounts.
    Exec(QStringLiteral("delete from expense_InternalAccounts"));
    Exec(QStringLiteral("delete from expense_Settings where SettingName like 'INTERNALACCOUNTID%'"));
    SetSettingInt(QStringLiteral("DB_VERSION"), 18);
    // A trigger makes every insert into the accounts table fail on both engines; PostgreSQL needs
    // the trigger function created first.
    for (const QString& statement :
         ForEngine({"create trigger refuse before insert on expense_InternalAccounts begin select raise(abort, 'refused'); end"},
                   {"create function refuse() returns trigger language plpgsql as $$ begin raise exception 'refused'; end $$",
                    "create trigger refuse before insert on expense_InternalAccounts for each row execute function refuse()"}))
        Exec(statement);
    TScriptedPrompt prompt;
    // CheckDatabaseVersion reports failure instead of opening the company.
    QVERIFY(!CheckDatabaseVersion());
    QCOMPARE(prompt.Asked().size(), 1);
    QVERIFY(prompt.Texts().front().startsWith(QStringLiteral("Databasen kunde inte uppdateras från version 18 till")));
    // All or nothing: the version and the settings are as they were.
    QCOMPARE(GetSettingInt(QStringLiteral("DB_VERSION"), 0), 18);
    // No INTERNALACCOUNTID setting is left behind, so nothing the upgrade wrote before the failed
    // insert remains.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Settings where SettingName like 'INTERNALACCOUNTID%'")), 0);
}

void TestDatabaseUpgrade::noDimensionIsReadOrWrittenUnderKeyZero()
{
    // The template names an internal account for slot 2, so switching the cost unit on puts it in
    // use.
    SetSettingBool(QStringLiteral("INTERNAL_COSTUNIT"), true);
    QVERIFY(InternalAccountInUse(2));
    Exec(QStringLiteral("delete from expense_Settings where SettingName = 'INTERNALACCOUNTID2'"));
    // Switched on without its internal account, the cost unit is not in use.
    QVERIFY(!InternalAccountInUse(2));
    // A value row is stored directly under internal account 0 to show that the read below ignores
    // it.
    Exec(QStringLiteral("insert into expense_PREL (fkAccountCode_ID, fkInternalAccount_ID, Data) values (1, 0, '100')"));
    // Reading under key 0 gives the empty text although a row with '100' exists.
    QCOMPARE(ReadInternalAccountValue(AccountCodeInternalAccounts(), 1, 0), QString());
    // Writing the empty text under key 0 is accepted without an exception.
    WriteInternalAccountValue(AccountCodeInternalAccounts(), 1, 0, QString());   // nothing to store: no fault
    // A non-empty value under key 0 throws EError, and the next check shows nothing was stored.
    QVERIFY_THROWS_EXCEPTION(EError, WriteInternalAccountValue(AccountCodeInternalAccounts(), 1, 0, QStringLiteral("200")));
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_PREL where Data = '200'")), 0);
}

QTEST_GUILESS_MAIN(TestDatabaseUpgrade)
#include "tst_databaseupgrade.moc"
