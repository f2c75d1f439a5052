// Every export is a recorded batch: what it records, writing its file again,
// and an export stopped at any of its steps, by a fault or by the process
// being killed, followed by the next export.
#include "ClockUnit.h"
#include "CompanyQueries.h"
#include "ErrorUnit.h"
#include "ExportBatchUnit.h"
#include "KnownPassword.h"
#include "Person_Class.h"
#include "SIECheckUnit.h"
#include "OtherProgram.h"
#include "SIECompanyFixture.h"
#include "SIEExportProcedureUnit.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A company with two fully coded invoices, "1" and "2", in February 2024.
struct TTwoInvoices {
    // Checks that each SIE export is recorded as a numbered batch, with its period, person, time,
    // file name, voucher count, debit sum, stored file text and SHA-256. Each exported invoice
    // ends as "50/<batch>" in Marks(), and every change is logged. RewriteSIEExport writes a
    // stored batch again after checking its checksum. TSIEExportRequest::BeforeStep runs before
    // each TSIEExportStep, so a test can throw there or, in a forked child, exit at that point.
    // After such a stop, the next export must either put a committed batch's file in place or
    // export again, leaving each invoice in one file and marked once.
    TSIECompany Company;
    int Travel = Company.AddAccount(5800, "Resekostnader");
    int First = Company.AddCodedInvoice(Travel, "1", "2024-02-01", 100);
    int Second = Company.AddCodedInvoice(Travel, "2", "2024-02-02", 100);
};

// The content of a file already at the target path, used to check that it stays until the export
// replaces it.
const QByteArray EarlierExport("#FLAGGA\t0\r\nearlier export\r\n");

TSIEExportRequest Request(const QString& fileName)
{
    TSIEExportRequest request;
    request.FromDate = EncodeDate(2024, 1, 1);
    request.ToDate = EncodeDate(2024, 12, 31);
    request.FileName = fileName;
    return request;
}

// Counts voucher records by their "#VER" starting a line after a CRLF.
int VoucherCount(const QByteArray& file)
{
    return static_cast<int>(file.count("\r\n#VER"));
}

// Each invoice's state and batch, "state/batch", in key order.
QStringList Marks()
{
    // A null batch key reads as empty text, so an unmarked invoice shows as "10/".
    TValdrona_ADOQuery query;
    query.OpenSQL(QStringLiteral("select State, fkExportBatchID from expense_Invoices order by Invoice_ID"));
    QStringList marks;
    for (; !query.Eof(); query.Next())
        marks << query.Field(0).toString() + u'/' + query.Field(1).toString();
    return marks;
}

} // namespace

Q_DECLARE_METATYPE(TSIEExportStep)

class TestExportBatch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { AddEngineRows(); }
    void init()
    {
        QVB_USE_ROW_ENGINE();
        // Each test gets a fresh folder; cleanup drops it, which deletes the folder, so
        // OutputFolder can prove that no stray files remain.
        m_output = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        m_output.reset();
        TTestCompany::SetDefaultType(dtSQLite);
    }
    void theBatchIsRecordedWithItsMarking();
    void everyMarkingIsLogged();
    void aBatchIsWrittenAgainAsItWasWritten();
    void writingAnUnknownOrDamagedBatchIsRefused();
    void aFailureAfterTheCommitIsFinishedByTheNextExport_data();
    void aFailureAfterTheCommitIsFinishedByTheNextExport();
    void aRunningExportsBatchIsLeftToIt();
    void aKilledExportLeavesEachInvoiceInOneFileOnce_data();
    void aKilledExportLeavesEachInvoiceInOneFileOnce();

private:
    QString OutputFile() const { return m_output->filePath(QStringLiteral("export.si")); }
    QStringList OutputFolder() const { return QDir(m_output->path()).entryList(QDir::Files); }

    std::unique_ptr<QTemporaryDir> m_output;
};

void TestExportBatch::theBatchIsRecordedWithItsMarking()
{
    const TFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
    TTwoInvoices fixture;
    TScriptedPrompt prompt;
    Exec(QStringLiteral("update expense_Persons set FirstName = 'Eva', LastName = 'Ek'"));
    QVERIFY(Login(QStringLiteral("admin"), KnownAdministratorPassword) > 0);
    const auto logout = qScopeGuard(Logout);
    // Login is needed so the batch records "Eva Ek" and the log records person 1; the guard logs
    // out when the test ends.
    QCOMPARE(RunSIEExport(Request(OutputFile())), TSIEExportResult::Exported);
    fixture.Company.AddCodedInvoice(fixture.Travel, "3", "2024-03-01", 49.93);
    // The second export carries only invoice 3 (49.93), which becomes batch 2.
    QCOMPARE(RunSIEExport(Request(OutputFile())), TSIEExportResult::Exported);

    const std::vector<TExportBatch> batches = ReadExportBatches();
    QCOMPARE(batches.size(), size_t(2));
    const TExportBatch& second = batches[1];
    QCOMPARE(second.Number, 2);
    QCOMPARE(second.FromDate, EncodeDate(2024, 1, 1));
    QCOMPARE(second.ToDate, EncodeDate(2024, 12, 31));
    QCOMPARE(second.PersonName, QStringLiteral("Eva Ek"));
    QCOMPARE(second.Time, QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
    QCOMPARE(second.FileName, OutputFile());
    QCOMPARE(second.VoucherCount, 1);
    QCOMPARE(second.DebitSum, 49.93);
    QCOMPARE(second.FileSHA256, SHA256Hex(ReadFile(OutputFile())));
    QCOMPARE(Marks(), (QStringList{"50/1", "50/1", "50/2"}));
    // Each marking is in the change log, as the exporting person's.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ChangeLog where TableName = 'Invoices' and "
                                  "ChangeKind = 'U' and ((ColumnName = 'State' and OldValue = '10' and NewValue = '50') "
                                  "or (ColumnName = 'fkExportBatchID' and OldValue is null)) and fkPersonID = 1 "
                                  "and ChangeTime = '2024-03-05T14:30:15'")),
             6);
    // No batch is left waiting for its file after a normal export.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ExportBatches where PendingFileName is not null")), 0);
    QCOMPARE(OutputFolder(), QStringList{"export.si"});
}

// Each invoice of a large selection is logged once, in key order, with the
// batch it carried before: one exported earlier and opened again names it.
void TestExportBatch::everyMarkingIsLogged()
{
    TSIECompany company;
    TScriptedPrompt prompt;
    const int travel = company.AddAccount(5800, "Resekostnader");
    // A selection of 123 invoices; each must give a State row and then a batch row, in key order.
    constexpr int invoices = 123;
    for (int i = 1; i <= invoices; ++i)
        company.AddCodedInvoice(travel, QString::number(i), "2024-02-01", 100);
    constexpr int reopened = 2;
    // Invoice 2 already carries batch 7, so its logged old batch must read "7" while the others
    // read empty.
    Exec(QStringLiteral("update expense_Invoices set fkExportBatchID = 7 where Invoice_ID = %1").arg(reopened));
    QCOMPARE(RunSIEExport(Request(OutputFile()), prompt), TSIEExportResult::Exported);

    TValdrona_ADOQuery log;
    log.OpenSQL(QStringLiteral("select RowKey, ColumnName, OldValue, NewValue from expense_ChangeLog "
                               "where TableName = 'Invoices' and ChangeKind = 'U' order by ChangeLog_ID"));
    QStringList logged;
    for (; !log.Eof(); log.Next()) {
        logged << QStringList{log.FieldAsText(QStringLiteral("RowKey")), log.FieldAsText(QStringLiteral("ColumnName")),
                              log.FieldAsText(QStringLiteral("OldValue")), log.FieldAsText(QStringLiteral("NewValue"))}
                      .join(u'|');
    }
    QStringList expected;
    for (int key = 1; key <= invoices; ++key)
        expected << QStringLiteral("%1|State|10|50").arg(key)
                 << QStringLiteral("%1|fkExportBatchID|%2|1").arg(key).arg(key == reopened ? QStringLiteral("7") : QString());
    QCOMPARE(logged, expected);
}

void TestExportBatch::aBatchIsWrittenAgainAsItWasWritten()
{
    TTwoInvoices fixture;
    TScriptedPrompt prompt;
    {
        // The block ends the first clock before the rewrite sets its own.
        const TFixedClock clock(QDate(2024, 3, 5));
        QCOMPARE(RunSIEExport(Request(OutputFile())), TSIEExportResult::Exported);
    }
    const QByteArray first = ReadFile(OutputFile());
    QVERIFY(QFile::remove(OutputFile()));
    // The settings and accounts may change after the export; the file may not.
    Exec(QStringLiteral("update expense_Settings set SettingValue = 'Nytt namn AB' where SettingName = 'COMPANYNAME'"));
    Exec(QStringLiteral("update expense_ChartOfAccounts set AccountName = 'Resor' where AccountNumber = 5800"));
    const QString again = m_output->filePath(QStringLiteral("igen.si"));

    const TFixedClock clock(QDate(2025, 1, 7));
    QVERIFY(RewriteSIEExport(1, again, prompt));
    QByteArray expected = first;
    // The only allowed difference is the #GEN date. The renamed company and account must not leak
    // into the rewrite, which is built from the stored text.
    expected.replace("#GEN\t20240305", "#GEN\t20250107");
    QVERIFY(expected != first);
    QCOMPARE(ReadFile(again), expected);
    QCOMPARE(prompt.Texts().last(), "Export 1 skriven igen till:\r\n" + again);
    // A rewrite changes no invoice marks.
    QCOMPARE(Marks(), (QStringList{"50/1", "50/1"}));
}

void TestExportBatch::writingAnUnknownOrDamagedBatchIsRefused()
{
    TTwoInvoices fixture;
    TScriptedPrompt prompt;
    QCOMPARE(RunSIEExport(Request(OutputFile())), TSIEExportResult::Exported);
    const QString again = m_output->filePath(QStringLiteral("igen.si"));

    // Only batch 1 exists, so batch 2 is refused.
    QVERIFY_THROWS_EXCEPTION(EError, RewriteSIEExport(2, again, prompt));
    // Changing the stored amounts breaks the match with the stored SHA-256, so nothing may be
    // written.
    Exec(QStringLiteral("update expense_ExportBatches set FileText = replace(FileText, '100.00', '900.00')"));
    try {
        RewriteSIEExport(1, again, prompt);
        QFAIL("a damaged batch was written");
    } catch (const EError& error) {
        QVERIFY2(error.Message().startsWith("Den sparade filen för export 1 stämmer inte med sin kontrollsumma"),
                 qPrintable(error.Message()));
    }
    QVERIFY(!QFile::exists(again));

    // A target that cannot be written: the batch stands, and the message says so.
    Exec(QStringLiteral("update expense_ExportBatches set FileText = replace(FileText, '900.00', '100.00')"));
    try {
        RewriteSIEExport(1, m_output->filePath(QStringLiteral("saknas/igen.si")), prompt);
        QFAIL("a file was written into a missing folder");
    } catch (const EError& error) {
        QCOMPARE(error.Message().split(QStringLiteral("\r\n")).value(1),
                 QStringLiteral("Exporten finns sparad i företaget och kan skrivas ut igen."));
    }
}

// Faults are injected before the two steps that follow the commit, each with and without an
// earlier file at the target.
void TestExportBatch::aFailureAfterTheCommitIsFinishedByTheNextExport_data()
{
    QTest::addColumn<TSIEExportStep>("step");
    QTest::addColumn<bool>("earlierFile");
    for (const auto& [name, step] : {std::pair{"rename", TSIEExportStep::Rename}, {"finish", TSIEExportStep::Finish}}) {
        QTest::addRow("%s, new file", name) << step << false;
        QTest::addRow("%s, earlier file", name) << step << true;
    }
}

// The batch is committed: its invoices stay marked, and the next export (even
// with nothing of its own to export) puts the batch's file in place.
void TestExportBatch::aFailureAfterTheCommitIsFinishedByTheNextExport()
{
    QFETCH(TSIEExportStep, step);
    QFETCH(bool, earlierFile);
    TTwoInvoices fixture;
    TScriptedPrompt prompt;
    if (earlierFile)
        WriteFile(OutputFile(), EarlierExport);
    TSIEExportRequest request = Request(OutputFile());
    request.BeforeStep = [step](TSIEExportStep current) {
        if (current == step)
            throw EError(QStringLiteral("fault injected"));
    };

    QVERIFY_THROWS_EXCEPTION(EError, RunSIEExport(request, prompt));
    // The commit has happened, so both invoices are already in batch 1.
    QCOMPARE(Marks(), (QStringList{"50/1", "50/1"}));
    if (step == TSIEExportStep::Rename)
        QCOMPARE(ReadFile(OutputFile()), earlierFile ? EarlierExport : QByteArray());

    // Nothing is left to export, so the result is Refused. The pending batch 1 file is still
    // written first, and a notice reports it.
    QCOMPARE(RunSIEExport(Request(OutputFile()), prompt), TSIEExportResult::Refused);
    QCOMPARE(prompt.Texts(), (QStringList{"Export 1 avbröts innan filen var på plats; nu är " + OutputFile() + " skriven.",
                                          "Finns inget att exportera på vald period!"}));
    QCOMPARE(VoucherCount(ReadFile(OutputFile())), 2);
    // The file put in place is exactly the stored batch, by its hash.
    QCOMPARE(SHA256Hex(ReadFile(OutputFile())), ReadExportBatches().front().FileSHA256);
    QCOMPARE(OutputFolder(), QStringList{"export.si"});
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ExportBatches where PendingFileName is not null")), 0);
}

// Another program that starts while an export is between its commit and its
// rename leaves that batch alone: the export puts its own file in place.
void TestExportBatch::aRunningExportsBatchIsLeftToIt()
{
    TTwoInvoices fixture;
    // Starts non-empty, so an empty result proves the callback ran and FinishPendingExports
    // returned no notes.
    QStringList notesMeanwhile{QStringLiteral("not asked")};
    TSIEExportRequest request = Request(OutputFile());
    request.BeforeStep = [&notesMeanwhile](TSIEExportStep current) {
        if (current == TSIEExportStep::Rename)
            notesMeanwhile = FinishPendingExports();
    };

    QCOMPARE(RunSIEExport(request), TSIEExportResult::Exported);
    QCOMPARE(notesMeanwhile, QStringList());
    QCOMPARE(VoucherCount(ReadFile(OutputFile())), 2);
    QCOMPARE(OutputFolder(), QStringList{"export.si"});
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ExportBatches where PendingFileName is not null")), 0);
}

void TestExportBatch::aKilledExportLeavesEachInvoiceInOneFileOnce_data()
{
    QTest::addColumn<TSIEExportStep>("step");
    QTest::addColumn<bool>("earlierFile");
    // Every step from writing to finishing, each with and without an earlier file.
    const std::pair<const char*, TSIEExportStep> steps[] = {
        {"write", TSIEExportStep::Write},   {"flush", TSIEExportStep::Flush},     {"read back", TSIEExportStep::ReadBack},
        {"mark", TSIEExportStep::Mark},     {"commit", TSIEExportStep::Commit},   {"rename", TSIEExportStep::Rename},
        {"finish", TSIEExportStep::Finish}};
    for (const auto& [name, step] : steps) {
        QTest::addRow("before %s, new file", name) << step << false;
        QTest::addRow("before %s, earlier file", name) << step << true;
    }
}

// The export runs in a child process that dies at the step, as a program
// killed there would: no destructor, no rollback but the database's own.
// Whatever the step, the next export leaves both invoices in one complete
// file and marked once.
void TestExportBatch::aKilledExportLeavesEachInvoiceInOneFileOnce()
{
    QFETCH(TSIEExportStep, step);
    QFETCH(bool, earlierFile);
    TTwoInvoices fixture;
    TScriptedPrompt prompt;
    if (earlierFile)
        WriteFile(OutputFile(), EarlierExport);
    TTestCompany& company = fixture.Company.Company();
    // Closes the parent's connection before the fork, so the child opens its own rather than
    // sharing it.
    company.Disconnect();

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        company.Connect();
        TSIEExportRequest request = Request(OutputFile());
        request.BeforeStep = [step](TSIEExportStep current) {
            if (current == step)
                _exit(0);
        };
        try {
            RunSIEExport(request, prompt);
        } catch (...) {
        }
        _exit(1);   // the step was never reached
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    // Exit status 0 shows that the child died at the chosen step rather than finishing.
    QCOMPARE(WEXITSTATUS(status), 0);
    // The write lock the dead export may have held is free for another program
    // (the wait only covers the server noticing the closed connection).
    {
        // The other program's lock is taken and released within this block, before this process
        // connects again.
        TOtherProgram other(company);
        QVERIFY(other.TakeWriteLock(std::chrono::seconds(10)));
    }
    company.Connect();
    // Relies on the enum order: every step up to Commit leaves the invoices unmarked and the
    // target file untouched.
    if (step <= TSIEExportStep::Commit) {
        QCOMPARE(Marks(), (QStringList{"10/", "10/"}));
        QCOMPARE(ReadFile(OutputFile()), earlierFile ? EarlierExport : QByteArray());
    }

    // The next export either finishes the dead export's committed batch or exports afresh. Either
    // way, exactly one batch exists afterwards and the file passes CheckSIE.
    RunSIEExport(Request(OutputFile()), prompt);
    const QByteArray written = ReadFile(OutputFile());
    QVERIFY(!HasErrors(CheckSIE(written)));
    QCOMPARE(VoucherCount(written), 2);
    QCOMPARE(Marks(), (QStringList{"50/1", "50/1"}));
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ExportBatches")), 1);
    QCOMPARE(OutputFolder(), QStringList{"export.si"});
}

QTEST_GUILESS_MAIN(TestExportBatch)
#include "tst_exportbatch.moc"
