// The export procedure on small companies: the file it writes, the invoices it
// marks, its refusals, and what a failure leaves behind.
#include "ClockUnit.h"
#include "ErrorUnit.h"
#include "GoldenFile.h"
#include "QueryUnit.h"
#include "OtherProgram.h"
#include "SIECompanyFixture.h"
#include "SIEClass.h"
#include "SIEExportProcedureUnit.h"
#include "SIEReaderUnit.h"
#include "ScriptedPrompt.h"
#include "SettingsUnit.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <tuple>

namespace {

const QString NothingToExport = QStringLiteral("Finns inget att exportera på vald period!");

// The #VER and #TRANS lines of a file, as text.
QStringList VoucherLines(const QString& path)
{
    QStringList lines;
    for (const QString& line : QString::fromLatin1(ReadFile(path)).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QStringLiteral("#VER")) || line.startsWith(QStringLiteral("\t#TRANS")))
            lines.append(line.trimmed());
    }
    return lines;
}

TSIEExportRequest Request(const QString& fileName, TDateTime from = EncodeDate(2024, 1, 1),
                          TDateTime to = EncodeDate(2024, 12, 31))
{
    TSIEExportRequest request;
    request.FromDate = from;
    request.ToDate = to;
    request.FileName = fileName;
    return request;
}

TSIEExportResult Export(const QString& fileName, TDateTime from = EncodeDate(2024, 1, 1),
                        TDateTime to = EncodeDate(2024, 12, 31))
{
    return RunSIEExport(Request(fileName, from, to));
}


void Run(const QString& statement)
{
    TValdrona_ADOQuery().ExecText(statement);
}

const QString ChangedDuringExport =
    QStringLiteral("Fakturorna ändrades av någon annan under exporten.\r\nInget exporterades; gör om exporten.");
const QByteArray EarlierExport("#FLAGGA\t0\r\nearlier export\r\n");

// A fully coded invoice of one purchase on account 5800, 25 % VAT included.
// A company with two fully coded invoices, "1" and "2", in February 2024.
struct TTwoInvoices {
    TSIECompany Company;
    int Travel = Company.AddAccount(5800, "Resekostnader");
    int First = Company.AddCodedInvoice(Travel, "1", "2024-02-01", 100);
    int Second = Company.AddCodedInvoice(Travel, "2", "2024-02-02", 100);
};

} // namespace

Q_DECLARE_METATYPE(TSIEExportResult)
Q_DECLARE_METATYPE(TSIEExportStep)

class TestSIEExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { AddEngineRows(); }
    void init();
    void cleanup();
    void writesTheWorkedExample();
    void exportsEachInvoiceOnce();
    void aDifferenceStopsTheWholeExport();
    void refusalNamesTheVouchersWithDifferences_data();
    void refusalNamesTheVouchersWithDifferences();
    void privateCardIsCreditedItsPurchases();
    void emptyToDateHasNoUpperBound();
    void transactionsFollowTheCodeOrder();
    void textsEndingInABackslashReadBack();
    void roundingFollowsTheSetting_data();
    void roundingFollowsTheSetting();
    void refusals_data();
    void refusals();
    void asksForTheFileName();
    void cancelledDialogChangesNothing();
    void namedFileStoresTheDatesWithTheExport_data();
    void namedFileStoresTheDatesWithTheExport();
    void replacesAnExistingFile();
    void failedWriteLeavesEveryInvoiceRegistered();
    void failureAtEachStepChangesNothing_data();
    void failureAtEachStepChangesNothing();
    void changesWhileTheDialogIsOpenAreChecked_data();
    void changesWhileTheDialogIsOpenAreChecked();
    void markingCountsEveryInvoice_data();
    void markingCountsEveryInvoice();
    void refusedWhileAnotherExportHoldsTheLock();
    void refusesAMissingAccount_data();
    void refusesAMissingAccount();
    void invoiceWithNothingToBookIsMarkedWithoutVoucher();
    void refusesToLeaveOutADimensionValue();
    void refusesWhatTheFileCannotHold_data();
    void refusesWhatTheFileCannotHold();
    void tellsTheTextsWrittenOtherwise();
    void readBackCatchesAFaultyWriter_data();
    void readBackCatchesAFaultyWriter();
    void progressCountsTheInvoices();

private:
    std::unique_ptr<QTemporaryDir> m_output;
    QString OutputFile(const QString& name = QStringLiteral("export.si")) const { return m_output->filePath(name); }
};

void TestSIEExport::init()
{
    QVB_USE_ROW_ENGINE();
    m_output = std::make_unique<QTemporaryDir>();
}

void TestSIEExport::cleanup()
{
    TTestCompany::SetDefaultType(dtSQLite);
}

void TestSIEExport::writesTheWorkedExample()
{
    const TFixedClock clock(QDate(2024, 4, 5));
    TSIECompany company;
    TScriptedPrompt prompt;
    const int costCentre = company.AddInternalAccount("Kostnadsställe");
    const int project = company.AddInternalAccount("Projekt");
    SetSetting("COMPANYNAME", "Exempelbolaget AB");
    SetSetting("ORGANIZATIONNUMBER", "556000-0000");
    SetSetting("YEARRARBEGIN", "2024-01-01");
    SetSetting("YEARRAREND", "2024-12-31");
    SetSetting("PREVIOUSYEARRARBEGIN", "2023-01-01");
    SetSetting("PREVIOUSYEARRAREND", "2023-12-31");
    TValdrona_ADOQuery().ExecText("update expense_Persons set FirstName = 'Test', LastName = 'Person'");
    const int travel = company.AddAccount(5800, "Resekostnader");
    const int entertainment = company.AddAccount(6071, "Representation, avdragsgill");
    const int invoice = company.AddInvoice("4711", "2024-03-31", "2024-03-31", 1750, company.Credit);
    const int purchase = company.AddPurchase(invoice, 1750);
    company.AddCode(purchase, travel, 1250, 150, "Taxi", {{costCentre, "100"}, {project, "P1"}});
    company.AddCode(purchase, entertainment, 500, 60, "", {{costCentre, "100"}});

    QCOMPARE(Export(OutputFile()), TSIEExportResult::Exported);

    QVB_COMPARE_GOLDEN(ReadFile(OutputFile()), QStringLiteral("tests/sie/golden/worked_example.si"));
    QCOMPARE(prompt.Texts(), QStringList{QStringLiteral("Exporterat till:\r\n") + OutputFile() + "\r\nExportnummer: 1"});
    QCOMPARE(company.InvoiceState(invoice), 50);
}

void TestSIEExport::exportsEachInvoiceOnce()
{
    TSIECompany company;
    TScriptedPrompt prompt;
    const int travel = company.AddAccount(5800, "Resekostnader");
    company.AddCodedInvoice(travel, "1", "2024-02-01", 100);
    company.AddCodedInvoice(travel, "2", "2024-02-02", 200, 50);
    company.AddCodedInvoice(travel, "3", "2024-02-03", 300);
    company.AddCodedInvoice(travel, "4", "2024-02-04", 400);

    QCOMPARE(Export(OutputFile()), TSIEExportResult::Exported);
    const QStringList vouchers = VoucherLines(OutputFile()).filter(QRegularExpression("^#VER"));
    QCOMPARE(vouchers, (QStringList{R"(#VER	""	"1"	20240201	"Valdrona faktura 1 Ekonomi Admin")",
                                    R"(#VER	""	"3"	20240203	"Valdrona faktura 3 Ekonomi Admin")",
                                    R"(#VER	""	"4"	20240204	"Valdrona faktura 4 Ekonomi Admin")"}));
    QCOMPARE(company.InvoiceStates(), (QList<int>{50, 50, 50, 50}));

    prompt.Reset();
    QCOMPARE(Export(OutputFile("again.si")), TSIEExportResult::Refused);
    QCOMPARE(prompt.Texts(), QStringList{NothingToExport});
    QVERIFY(!QFile::exists(OutputFile("again.si")));
}

void TestSIEExport::aDifferenceStopsTheWholeExport()
{
    TSIECompany company;
    TScriptedPrompt prompt;
    const int travel = company.AddAccount(5800, "Resekostnader");
    for (int i = 1; i <= 5; ++i) {
        const int invoice = company.AddCodedInvoice(travel, QString::number(i), "2024-02-01", 100);
        if (i == 4) {
            const int purchase = company.AddPurchase(invoice, 20);
            company.AddCode(purchase, travel, 19.99, 0);
            TValdrona_ADOQuery().ExecText(
                QStringLiteral("update expense_Invoices set TotalAmount = 120 where Invoice_ID = %1").arg(invoice));
        }
    }
    QCOMPARE(Export(OutputFile()), TSIEExportResult::Refused);
    QCOMPARE(prompt.Texts(),
             QStringList{"Pga differens i urvalet kan inte fakturorna exporteras.\r\nKorrigera differenserna eller "
                         "byt till annat bokföringsdatum på de fakturor som har differens och gör om exporten."
                         "\r\n\r\nVer.nr. med differens: 4"});
    QVERIFY(!QFile::exists(OutputFile()));
    QCOMPARE(company.InvoiceStates(), (QList<int>{10, 10, 10, 10, 10}));
}

void TestSIEExport::refusalNamesTheVouchersWithDifferences_data()
{
    QTest::addColumn<int>("invoices");
    QTest::addColumn<QString>("named");
    QTest::newRow("one") << 1 << "101";
    QTest::newRow("ten, all named") << 10 << "101, 102, 103, 104, 105, 106, 107, 108, 109, 110";
    QTest::newRow("thirteen, ten and the rest counted")
        << 13 << "101, 102, 103, 104, 105, 106, 107, 108, 109, 110 … och 3 till";
}

// The user learns which vouchers to correct, not only that some exist.
void TestSIEExport::refusalNamesTheVouchersWithDifferences()
{
    QFETCH(int, invoices);
    QFETCH(QString, named);
    TSIECompany company;
    TScriptedPrompt prompt;
    const int travel = company.AddAccount(5800, "Resekostnader");
    company.AddCodedInvoice(travel, "1", "2024-02-01", 100);   // without differences: not named
    for (int i = 1; i <= invoices; ++i) {
        const int invoice = company.AddCodedInvoice(travel, QString::number(100 + i), "2024-02-02", 100);
        Run(QStringLiteral("update expense_Invoices set TotalAmount = 120 where Invoice_ID = %1").arg(invoice));
    }
    QCOMPARE(Export(OutputFile()), TSIEExportResult::Refused);
    QCOMPARE(prompt.Texts().size(), 1);
    QCOMPARE(prompt.Texts().front().split(QStringLiteral("\r\n")).last(), "Ver.nr. med differens: " + named);
}

void TestSIEExport::privateCardIsCreditedItsPurchases()
{
    TSIECompany company;
    TScriptedPrompt prompt;
    const int office = company.AddAccount(6110, "Kontorsmateriel");
    const int card = company.AddCard(2);
    const int invoice = company.AddInvoice("9", "2024-04-15", "2024-04-20", 890, company.Credit, card);
    company.AddCode(company.AddPurchase(invoice, 250), office, 250, 50);
    company.AddPurchase(invoice, 640, true);   // private and not coded

    QCOMPARE(Export(OutputFile()), TSIEExportResult::Exported);
    QCOMPARE(VoucherLines(OutputFile()), (QStringList{R"(#VER	""	"9"	20240415	"Valdrona faktura 9 Ekonomi Admin")",
                                                      "#TRANS\t6110\t{}\t200.00", "#TRANS\t2640\t{}\t50.00",
                                                      "#TRANS\t2890\t{}\t-250.00"}));
}

void TestSIEExport::emptyToDateHasNoUpperBound()
{
    TSIECompany company;
    TScriptedPrompt prompt;
    const int travel = company.AddAccount(5800, "Resekostnader");
    company.AddCodedInvoice(travel, "early", "2023-12-31", 100);
    company.AddCodedInvoice(travel, "late", "2030-06-01", 100);

    QCOMPARE(Export(OutputFile(), EncodeDate(2024, 1, 1), 0), TSIEExportResult::Exported);
    QCOMPARE(VoucherLines(OutputFile()).filter(QRegularExpression("^#VER")).size(), 1);
    QCOMPARE(company.InvoiceStates(), (QList<int>{10, 50}));
}

// The codes of a purchase are booked in the order they were made, whatever
// their kind (own coding, free line, representation).
void TestSIEExport::transactionsFollowTheCodeOrder()
{
    TSIECompany company;
    TScriptedPrompt prompt;
    const int invoice = company.AddInvoice("1", "2024-02-01", "2024-02-01", 300, company.Credit);
    const int purchase = company.AddPurchase(invoice, 300);
    const int first = company.AddCode(purchase, company.AddAccount(6071, "Representation"), 100, 0);
    company.AddCode(purchase, company.AddAccount(5800, "Resekostnader"), 100, 0);
    company.AddCode(purchase, company.AddAccount(6540, "IT-tjänster"), 100, 0);
    Run(QStringLiteral("update expense_AccountCodes set Type = 2 where AccountCode_ID = %1").arg(first));

    QCOMPARE(Export(OutputFile()), TSIEExportResult::Exported);
    QStringList accounts;
    for (const QString& line : VoucherLines(OutputFile()).filter(QRegularExpression("#TRANS")))
        accounts.append(line.section(u'\t', 1, 1));
    QCOMPARE(accounts, (QStringList{"6071", "5800", "6540", "2890"}));
}

// The file's own read-back reads texts as the writer writes them, so a name or
// a line text that ends in a backslash does not fail the export.
void TestSIEExport::textsEndingInABackslashReadBack()
{
    TSIECompany company;
    TScriptedPrompt prompt;
    SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral(R"(Bolaget\)"));
    const int invoice = company.AddInvoice("1", "2024-02-01", "2024-02-01", 100, company.Credit);
    const int purchase = company.AddPurchase(invoice, 100);
    company.AddCode(purchase, company.AddAccount(5800, "Resekostnader"), 100, 0, QStringLiteral(R"(C:\temp\ "A\")"));

    QCOMPARE(Export(OutputFile()), TSIEExportResult::Exported);
    QCOMPARE(company.InvoiceStates(), QList<int>{50});
    const TSIEFileContent file = ReadSIEFile(OutputFile());
    QCOMPARE(file.CompanyName, QStringLiteral(R"(Bolaget\)"));
    QCOMPARE(file.Vouchers.at(0).Transactions.at(0).Text, QStringLiteral(R"(C:\temp\ "A\")"));
}

void TestSIEExport::roundingFollowsTheSetting_data()
{
    QTest::addColumn<bool>("round");
    QTest::addColumn<QStringList>("transactions");
    QTest::newRow("off keeps the öre") << false
                                       << QStringList{"#TRANS\t5800\t{}\t80.40", "#TRANS\t6071\t{}\t50.40",
                                                      "#TRANS\t2640\t{}\t20.10", "#TRANS\t2890\t{}\t-150.90"};
    QTest::newRow("on rounds to kronor") << true
                                         << QStringList{"#TRANS\t5800\t{}\t80.00", "#TRANS\t6071\t{}\t50.00",
                                                        "#TRANS\t2640\t{}\t20.00", "#TRANS\t2890\t{}\t-151.00",
                                                        "#TRANS\t3740\t{}\t1.00"};
}

void TestSIEExport::roundingFollowsTheSetting()
{
    QFETCH(bool, round);
    QFETCH(QStringList, transactions);
    TSIECompany company;
    TScriptedPrompt prompt;
    SetSettingBool("ROUNDAMOUNT_SUMVER", round);
    SetSettingInt("ACCOUNTCODEDIFFACCOUNT", company.Rounding);
    const int travel = company.AddAccount(5800, "Resekostnader");
    const int entertainment = company.AddAccount(6071, "Representation");
    const int invoice = company.AddInvoice("1", "2024-02-01", "2024-02-01", 150.90, company.Credit);
    const int purchase = company.AddPurchase(invoice, 150.90);
    company.AddCode(purchase, travel, 100.50, 20.10);
    company.AddCode(purchase, entertainment, 50.40, 0);

    QCOMPARE(Export(OutputFile()), TSIEExportResult::Exported);
    QCOMPARE(VoucherLines(OutputFile()).mid(1), transactions);
}

void TestSIEExport::refusals_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("no VAT account") << "INCOMINGVAT" << "" << "Du måste ställa in ingående momskonto.";
    QTest::newRow("VAT account deleted") << "INCOMINGVAT" << "999" << "Du måste ställa in ingående momskonto.";
    QTest::newRow("rounding without account")
        << "ROUNDAMOUNT_SUMVER" << "1"
        << "Du har valt att avrunda beloppen för export i inställningar.\r\nMen du måste även ställa in konto för "
           "öresutjämning!";
    QTest::newRow("nothing in the period") << "" << "" << NothingToExport;
}

void TestSIEExport::refusals()
{
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(QString, message);
    TSIECompany company;
    TScriptedPrompt prompt;
    const int travel = company.AddAccount(5800, "Resekostnader");
    if (setting.isEmpty())
        company.AddCodedInvoice(travel, "1", "2025-01-01", 100);
    else
        company.AddCodedInvoice(travel, "1", "2024-02-01", 100);
    if (!setting.isEmpty())
        SetSetting(setting, value);

    QCOMPARE(Export(OutputFile()), TSIEExportResult::Refused);
    QCOMPARE(prompt.Texts(), QStringList{message});
    QCOMPARE(prompt.Asked().front().Kind, TMessageKind::Information);
    QVERIFY(!QFile::exists(OutputFile()));
    QCOMPARE(company.InvoiceStates(), QList<int>{10});
}

void TestSIEExport::asksForTheFileName()
{
    const TFixedClock clock(QDate(2024, 4, 5));
    TSIECompany company;
    TScriptedPrompt prompt;
    company.AddCodedInvoice(company.AddAccount(5800, "Resekostnader"), "1", "2024-02-01", 100);
    prompt.AnswerFileName(OutputFile("chosen"));
    int storedDates = 0;
    TSIEExportRequest request;
    request.FromDate = EncodeDate(2024, 1, 1);
    request.StoreDates = [&] { ++storedDates; };

    QCOMPARE(RunSIEExport(request, prompt), TSIEExportResult::Exported);
    QCOMPARE(prompt.LastProposedName, QStringLiteral("export240405.si"));
    QVERIFY(QFile::exists(OutputFile("chosen.si")));   // the dialog's default extension
    QCOMPARE(storedDates, 1);
}

void TestSIEExport::cancelledDialogChangesNothing()
{
    TSIECompany company;
    TScriptedPrompt prompt;
    company.AddCodedInvoice(company.AddAccount(5800, "Resekostnader"), "1", "2024-02-01", 100);
    int storedDates = 0;
    TSIEExportRequest request;
    request.StoreDates = [&] { ++storedDates; };

    QCOMPARE(RunSIEExport(request, prompt), TSIEExportResult::Cancelled);
    QCOMPARE(prompt.Texts(), QStringList());
    QCOMPARE(storedDates, 0);
    QCOMPARE(company.InvoiceStates(), QList<int>{10});
}

void TestSIEExport::namedFileStoresTheDatesWithTheExport_data()
{
    QTest::addColumn<QString>("invoiceDate");
    QTest::addColumn<bool>("failWrite");
    QTest::addColumn<QString>("stored");
    QTest::newRow("exported") << "2024-02-01" << false << "2024-01-01";
    QTest::newRow("nothing to export") << "2025-01-01" << false << "";
    QTest::newRow("write failed") << "2024-02-01" << true << "";
}

// With the file named there is no dialog and no check before it: the dates are
// stored when the export's own checks pass, and go with it when it fails.
void TestSIEExport::namedFileStoresTheDatesWithTheExport()
{
    QFETCH(QString, invoiceDate);
    QFETCH(bool, failWrite);
    QFETCH(QString, stored);
    TSIECompany company;
    TScriptedPrompt prompt;
    company.AddCodedInvoice(company.AddAccount(5800, "Resekostnader"), "1", invoiceDate, 100);
    TSIEExportRequest request = Request(OutputFile());
    request.StoreDates = [] { SetSetting(QStringLiteral("SIEEXPORTFROM"), QStringLiteral("2024-01-01")); };
    request.BeforeStep = [failWrite](TSIEExportStep step) {
        if (failWrite && step == TSIEExportStep::Write)
            throw EError(QStringLiteral("fault injected"));
    };

    if (failWrite)
        QVERIFY_THROWS_EXCEPTION(EError, RunSIEExport(request, prompt));
    else
        RunSIEExport(request, prompt);
    QCOMPARE(GetSetting(QStringLiteral("SIEEXPORTFROM"), {}), stored);
}

void TestSIEExport::replacesAnExistingFile()
{
    TSIECompany company;
    TScriptedPrompt prompt;
    company.AddCodedInvoice(company.AddAccount(5800, "Resekostnader"), "1", "2024-02-01", 100);
    WriteFile(OutputFile(), EarlierExport + QByteArray(100000, 'x'));

    QCOMPARE(Export(OutputFile()), TSIEExportResult::Exported);
    QVERIFY(ReadFile(OutputFile()).startsWith("#FLAGGA\t0\r\n"));
    QVERIFY(!ReadFile(OutputFile()).contains('x'));
    QCOMPARE(QDir(m_output->path()).entryList(QDir::Files), QStringList{"export.si"});
}

void TestSIEExport::failedWriteLeavesEveryInvoiceRegistered()
{
    TSIECompany company;
    TScriptedPrompt prompt;
    const int travel = company.AddAccount(5800, "Resekostnader");
    company.AddCodedInvoice(travel, "1", "2024-02-01", 100);
    company.AddCodedInvoice(travel, "2", "2024-02-02", 100);
    const QString unwritable = OutputFile("missing folder/export.si");

    try {
        Export(unwritable);
        QFAIL("the export did not fail");
    } catch (const EError& error) {
        // In Swedish, naming the file and what to do.
        const QStringList lines = error.Message().split(QStringLiteral("\r\n"));
        QVERIFY2(lines.value(0).startsWith("SIE-filen " + QDir::toNativeSeparators(unwritable) + " kunde inte skrivas: "),
                 qPrintable(error.Message()));
        QCOMPARE(lines.mid(1), (QStringList{"Inga fakturor har markerats som exporterade.",
                                            "Kontrollera att mappen finns och att du får skriva i den, eller välj en "
                                            "annan mapp, och gör om exporten."}));
    }
    QVERIFY(!QFile::exists(unwritable));
    QCOMPARE(company.InvoiceStates(), (QList<int>{10, 10}));
    QCOMPARE(prompt.Texts(), QStringList());
}

void TestSIEExport::failureAtEachStepChangesNothing_data()
{
    QTest::addColumn<TSIEExportStep>("step");
    QTest::addColumn<bool>("databaseRefuses");   // the marking statement itself fails, not the step
    QTest::addColumn<bool>("earlierFile");
    // Every step before the commit; after it the batch is lasting (see tst_exportbatch).
    const std::tuple<const char*, TSIEExportStep, bool> steps[] = {{"write", TSIEExportStep::Write, false},
                                                                   {"flush", TSIEExportStep::Flush, false},
                                                                   {"read back", TSIEExportStep::ReadBack, false},
                                                                   {"marking", TSIEExportStep::Mark, false},
                                                                   {"marking refused", TSIEExportStep::Mark, true},
                                                                   {"commit", TSIEExportStep::Commit, false}};
    for (const auto& [name, step, databaseRefuses] : steps) {
        QTest::addRow("%s, new file", name) << step << databaseRefuses << false;
        QTest::addRow("%s, earlier file", name) << step << databaseRefuses << true;
    }
}

void TestSIEExport::failureAtEachStepChangesNothing()
{
    QFETCH(TSIEExportStep, step);
    QFETCH(bool, databaseRefuses);
    QFETCH(bool, earlierFile);
    TTwoInvoices fixture;
    TSIECompany& company = fixture.Company;
    TScriptedPrompt prompt;
    if (earlierFile)
        WriteFile(OutputFile(), EarlierExport);
    if (databaseRefuses) {
        CreateRefusingTrigger(QStringLiteral("refuse"), QStringLiteral("before update"),
                              QStringLiteral("expense_Invoices"),
                              QStringLiteral("old.Invoice_ID = %1").arg(fixture.Second), QStringLiteral("refused"));
    }
    TSIEExportRequest request = Request(OutputFile());
    QList<TSIEExportStep> reached;
    request.BeforeStep = [&](TSIEExportStep current) {
        reached.append(current);
        if (current == step && !databaseRefuses)
            throw EError(QStringLiteral("fault injected"));
    };

    QVERIFY_THROWS_EXCEPTION(EError, RunSIEExport(request, prompt));
    QCOMPARE(reached.last(), step);
    QCOMPARE(ReadFile(OutputFile()), earlierFile ? EarlierExport : QByteArray());
    QCOMPARE(QDir(m_output->path()).entryList(QDir::Files), earlierFile ? QStringList{"export.si"} : QStringList());
    QCOMPARE(company.InvoiceStates(), (QList<int>{10, 10}));
    QCOMPARE(prompt.Texts(), QStringList());

    // Nothing is left locked: the same export then goes through.
    DropRefusingTrigger(QStringLiteral("refuse"), QStringLiteral("expense_Invoices"));
    QCOMPARE(Export(OutputFile()), TSIEExportResult::Exported);
    QCOMPARE(VoucherLines(OutputFile()).filter(QRegularExpression("^#VER")).size(), 2);
    QCOMPARE(company.InvoiceStates(), (QList<int>{50, 50}));
}

// What another user may do while the save dialog is open.
enum TDialogChange { dcTotalRaised, dcUncodedPurchaseAdded, dcCodeDeleted, dcInvoiceDeleted };

void TestSIEExport::changesWhileTheDialogIsOpenAreChecked_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<TSIEExportResult>("result");
    QTest::addColumn<QStringList>("vouchers");
    QTest::addColumn<QList<int>>("states");
    QTest::newRow("total raised") << int(dcTotalRaised) << TSIEExportResult::Refused << QStringList()
                                  << QList<int>{10, 10};
    QTest::newRow("uncoded purchase added") << int(dcUncodedPurchaseAdded) << TSIEExportResult::Refused
                                            << QStringList() << QList<int>{10, 10};
    QTest::newRow("code deleted") << int(dcCodeDeleted) << TSIEExportResult::Refused << QStringList()
                                  << QList<int>{10, 10};
    QTest::newRow("invoice deleted") << int(dcInvoiceDeleted) << TSIEExportResult::Exported << QStringList{"1"}
                                     << QList<int>{50};
}

void TestSIEExport::changesWhileTheDialogIsOpenAreChecked()
{
    QFETCH(int, change);
    QFETCH(TSIEExportResult, result);
    QFETCH(QStringList, vouchers);
    QFETCH(QList<int>, states);
    TTwoInvoices fixture;
    TSIECompany& company = fixture.Company;
    TScriptedPrompt prompt;
    const int second = fixture.Second;
    // The change comes once the file is chosen, before the export proper.
    TSIEExportRequest request = Request(QString());
    prompt.AnswerFileName(OutputFile());
    request.StoreDates = [&] {
        const QString purchases =
            QStringLiteral("select PurchaseRegistration_ID from expense_PurchaseRegistrations where fkInvoiceID = %1")
                .arg(second);
        switch (change) {
        case dcTotalRaised:
            Run(QStringLiteral("update expense_Invoices set TotalAmount = 150 where Invoice_ID = %1").arg(second));
            break;
        case dcUncodedPurchaseAdded:
            company.AddPurchase(second, 50);
            Run(QStringLiteral("update expense_Invoices set TotalAmount = 150 where Invoice_ID = %1").arg(second));
            break;
        case dcCodeDeleted:
            Run(QStringLiteral("delete from expense_AccountCodes where fkPurchaseRegistrationID in (%1)").arg(purchases));
            break;
        case dcInvoiceDeleted:
            Run(QStringLiteral("delete from expense_AccountCodes where fkPurchaseRegistrationID in (%1)").arg(purchases));
            Run(QStringLiteral("delete from expense_PurchaseRegistrations where fkInvoiceID = %1").arg(second));
            Run(QStringLiteral("delete from expense_Invoices where Invoice_ID = %1").arg(second));
            break;
        }
    };

    QCOMPARE(RunSIEExport(request, prompt), result);
    QStringList written;
    for (const QString& line : VoucherLines(OutputFile()).filter(QRegularExpression("^#VER")))
        written.append(line.section(u'\t', 2, 2).remove(u'"'));
    QCOMPARE(written, vouchers);
    QCOMPARE(company.InvoiceStates(), states);
    if (result == TSIEExportResult::Refused)
        QVERIFY(prompt.Texts().value(0).startsWith("Pga differens i urvalet kan inte fakturorna exporteras."));
}

void TestSIEExport::markingCountsEveryInvoice_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("exported meanwhile") << "update expense_Invoices set State = 50 where InvoiceNumber = '2'";
    QTest::newRow("deleted meanwhile") << "delete from expense_Invoices where InvoiceNumber = '2'";
}

// The lock keeps other programs out; should anything still change an invoice
// between the selection and the marking, no voucher is booked twice or for nothing.
void TestSIEExport::markingCountsEveryInvoice()
{
    QFETCH(QString, change);
    TTwoInvoices fixture;
    TSIECompany& company = fixture.Company;
    TScriptedPrompt prompt;
    WriteFile(OutputFile(), EarlierExport);
    TSIEExportRequest request = Request(OutputFile());
    request.BeforeStep = [&](TSIEExportStep step) {
        if (step == TSIEExportStep::Mark)
            Run(change);
    };

    QCOMPARE(RunSIEExport(request, prompt), TSIEExportResult::Refused);
    QCOMPARE(prompt.Texts(), QStringList{ChangedDuringExport});
    QCOMPARE(ReadFile(OutputFile()), EarlierExport);
    QCOMPARE(company.InvoiceStates(), (QList<int>{10, 10}));   // the change went with the rollback
}

void TestSIEExport::refusedWhileAnotherExportHoldsTheLock()
{
    TSIECompany company;
    TScriptedPrompt prompt;
    company.AddCodedInvoice(company.AddAccount(5800, "Resekostnader"), "1", "2024-02-01", 100);
    {
        TOtherProgram other(company.Company());
        QVERIFY(other.TakeWriteLock());
        TSIEExportRequest request = Request(OutputFile());
        request.LockWait = std::chrono::milliseconds(0);

        QCOMPARE(RunSIEExport(request, prompt), TSIEExportResult::Refused);
        QCOMPARE(prompt.Texts(), QStringList{"En annan export pågår, eller så sparar någon annan just nu.\r\n"
                                             "Försök igen om en stund."});
        QVERIFY(!QFile::exists(OutputFile()));
        QVERIFY(other.Rollback());
    }
    QCOMPARE(company.InvoiceStates(), QList<int>{10});
}

void TestSIEExport::refusesAMissingAccount_data()
{
    QTest::addColumn<bool>("creditAccount");
    QTest::newRow("credit account") << true;
    QTest::newRow("account of a code") << false;
}

void TestSIEExport::refusesAMissingAccount()
{
    QFETCH(bool, creditAccount);
    TTwoInvoices fixture;
    TSIECompany& company = fixture.Company;
    TScriptedPrompt prompt;
    const int invoice = fixture.Second;
    const int travel = fixture.Travel;
    if (creditAccount)
        Run(QStringLiteral("update expense_Invoices set fkCreditAccount = 999 where Invoice_ID = %1").arg(invoice));
    else
        Run(QStringLiteral("delete from expense_ChartOfAccounts where ChartOfAccount_ID = %1").arg(travel));

    QCOMPARE(Export(OutputFile()), TSIEExportResult::Refused);
    const QString invoiceNumber = creditAccount ? "2" : "1";
    QCOMPARE(prompt.Texts(), QStringList{"Faktura " + invoiceNumber + " bokförs på ett konto som inte finns i "
                                         "kontoplanen.\r\nRätta kreditkontot eller konteringen och gör om exporten."});
    QVERIFY(!QFile::exists(OutputFile()));
    QCOMPARE(company.InvoiceStates(), (QList<int>{10, 10}));
}

void TestSIEExport::refusesToLeaveOutADimensionValue()
{
    TTwoInvoices fixture;
    TScriptedPrompt prompt;
    // A value under an internal account the company does not have (a key 0
    // written by an earlier version, say) has no dimension to go to.
    Run(QStringLiteral("insert into expense_PREL (fkAccountCode_ID, fkInternalAccount_ID, Data) select AccountCode_ID, "
                       "0, '100' from expense_AccountCodes c join expense_PurchaseRegistrations p on "
                       "p.PurchaseRegistration_ID = c.fkPurchaseRegistrationID where p.fkInvoiceID = %1")
            .arg(fixture.Second));
    QCOMPARE(Export(OutputFile()), TSIEExportResult::Refused);
    QCOMPARE(prompt.Texts(), QStringList{"Faktura 2 har värdet \"100\" i en dimension som företaget inte har, så det "
                                         "skulle inte komma med i filen.\r\nKontrollera dimensionerna under Arkiv, "
                                         "Inställningar, och gör om exporten."});
    QVERIFY(!QFile::exists(OutputFile()));
    QCOMPARE(fixture.Company.InvoiceStates(), (QList<int>{10, 10}));
}

void TestSIEExport::refusesWhatTheFileCannotHold_data()
{
    QTest::addColumn<QString>("invoiceNumber");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("invoiceDate");   // stored as the database holds it
    QTest::addColumn<QString>("said");          // the start of the message
    QTest::newRow("project the code page lacks") << "1" << "€1" << "2024-02-01" << "Faktura 1 har projektet \"€1\"";
    QTest::newRow("project with a quote") << "1" << "1\"00" << "2024-02-01" << "Faktura 1 har projektet \"1\"00\"";
    QTest::newRow("project with a tab") << "1" << "P\t1" << "2024-02-01" << "Faktura 1 har projektet \"P\\x091\"";
    QTest::newRow("voucher number the code page lacks") << "1😀" << "P1" << "2024-02-01" << "Faktura \"1😀\" har ett fakturanummer";
    QTest::newRow("impossible invoice date") << "1" << "P1" << "2024-02-30"
                                             << "Faktura 1: '2024-02-30' är inget giltigt datum.";
}

// Each ends in a Swedish message naming the invoice, before anything is written or marked.
void TestSIEExport::refusesWhatTheFileCannotHold()
{
    QFETCH(QString, invoiceNumber);
    QFETCH(QString, project);
    QFETCH(QString, invoiceDate);
    QFETCH(QString, said);
    TSIECompany company;
    TScriptedPrompt prompt;
    const int projects = company.AddInternalAccount("Projekt");
    const int invoice = company.AddInvoice(invoiceNumber, "2024-02-01", "2024-02-01", 100, company.Credit);
    company.AddCode(company.AddPurchase(invoice, 100), company.AddAccount(5800, "Resekostnader"), 100, 20, {},
                    {{projects, project}});
    Run(QStringLiteral("update expense_Invoices set InvoiceDate = '%1'").arg(invoiceDate));

    QString message;
    try {
        QCOMPARE(Export(OutputFile()), TSIEExportResult::Refused);
        message = prompt.Texts().value(0);
    } catch (const EError& error) {
        message = error.Message();
    }
    QVERIFY2(message.startsWith(said), qPrintable(message));
    QVERIFY(!QFile::exists(OutputFile()));
    QCOMPARE(QDir(m_output->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(company.InvoiceStates(), QList<int>{10});
}

// A text the code page lacks is written as near as it can be, and the closing
// message says where.
void TestSIEExport::tellsTheTextsWrittenOtherwise()
{
    TSIECompany company;
    TScriptedPrompt prompt;
    Run(QStringLiteral("update expense_Persons set FirstName = 'Łukasz', LastName = 'Nowak'"));
    company.AddCodedInvoice(company.AddAccount(5800, "Resekostnader"), "1", "2024-02-01", 100);

    QCOMPARE(Export(OutputFile()), TSIEExportResult::Exported);
    QVERIFY(ReadFile(OutputFile()).contains("\"Valdrona faktura 1 Lukasz Nowak\""));
    const QStringList lines = prompt.Texts().value(0).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.mid(3), (QStringList{"Tecken som SIE-filen (PC8) inte kan hålla skrevs om:",
                                        "Verifikation 1: \"Valdrona faktura 1 Łukasz Nowak\" skrivs som "
                                        "\"Valdrona faktura 1 Lukasz Nowak\""}));
}

void TestSIEExport::invoiceWithNothingToBookIsMarkedWithoutVoucher()
{
    TSIECompany company;
    TScriptedPrompt prompt;
    company.AddCodedInvoice(company.AddAccount(5800, "Resekostnader"), "1", "2024-02-01", 100);
    const int privateInvoice = company.AddInvoice("2", "2024-02-02", "2024-02-02", 80, company.Credit,
                                                  company.AddCard(2));
    company.AddPurchase(privateInvoice, 80, true);

    QCOMPARE(Export(OutputFile()), TSIEExportResult::Exported);
    QCOMPARE(VoucherLines(OutputFile()).filter(QRegularExpression("^#VER")),
             QStringList{R"(#VER	""	"1"	20240201	"Valdrona faktura 1 Ekonomi Admin")"});
    QVERIFY(!ReadFile(OutputFile()).contains("{\r\n}"));
    QCOMPARE(company.InvoiceStates(), (QList<int>{50, 50}));
    QCOMPARE(prompt.Texts(), QStringList{"Exporterat till:\r\n" + OutputFile() + "\r\nExportnummer: 1\r\n1 faktura hade inget att "
                                         "bokföra och markerades som exporterad utan verifikation."});
}

using TFault = std::function<QByteArray(QByteArray)>;

void TestSIEExport::readBackCatchesAFaultyWriter_data()
{
    QTest::addColumn<TFault>("fault");
    QTest::addColumn<QString>("problem");
    QTest::newRow("line lost") << TFault([](QByteArray bytes) {
        return bytes.replace("\t#TRANS\t5800\t{}\t80.00\t\r\n", "");
    }) << "fel: rad 10 #VER: verifikation 1 balanserar inte: summan är -80.00.";
    QTest::newRow("both sides changed") << TFault([](QByteArray bytes) {
        return bytes.replace("\t80.00\t", "\t70.00\t").replace("\t-100.00\t", "\t-90.00\t");
    }) << "fel: filen: debetraderna i filen summerar till 180.00, i exporten till 200.00.";
    QTest::newRow("voucher lost") << TFault([](QByteArray bytes) {
        return bytes.left(bytes.lastIndexOf("#VER"));
    }) << "fel: filen: filen har 1 verifikationer, exporten 2.";
    QTest::newRow("line feeds") << TFault([](QByteArray bytes) {
        return bytes.replace("\r\n", "\n");
    }) << "fel: rad 1 #FLAGGA: raden slutar med LF utan CR (21 rader i filen); SIE-filer har CR LF.";
}

void TestSIEExport::readBackCatchesAFaultyWriter()
{
    QFETCH(TFault, fault);
    QFETCH(QString, problem);
    TSIECompany company;
    TScriptedPrompt prompt;
    const int travel = company.AddAccount(5800, "Resekostnader");
    company.AddCodedInvoice(travel, "1", "2024-02-01", 100);
    company.AddCodedInvoice(travel, "2", "2024-02-02", 100);
    TSIEExportRequest request;
    request.FileName = OutputFile();
    request.WriteDocument = [&fault](QIODevice& file, const TSIE& document) {
        file.write(fault(document.DocumentBytes()));
    };

    QCOMPARE(RunSIEExport(request), TSIEExportResult::Failed);
    QVERIFY(!QFile::exists(OutputFile()));
    QCOMPARE(company.InvoiceStates(), (QList<int>{10, 10}));
    QCOMPARE(prompt.Asked().size(), 1);
    QCOMPARE(prompt.Asked().front().Kind, TMessageKind::Error);
    const QStringList lines = prompt.Texts().front().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.mid(0, 3), (QStringList{"Den skrivna SIE-filen stämmer inte med exporten och har tagits bort.",
                                           "Inga fakturor har markerats som exporterade.", ""}));
    QVERIFY2(lines.contains(problem), qPrintable(lines.join(u'\n')));
}

void TestSIEExport::progressCountsTheInvoices()
{
    TSIECompany company;
    const TScriptedPrompt prompt;
    const int travel = company.AddAccount(5800, "Resekostnader");
    for (int i = 1; i <= 3; ++i)
        company.AddCodedInvoice(travel, QString::number(i), "2024-02-0" + QString::number(i), 100);
    QStringList steps;
    TSIEExportRequest request;
    request.FileName = OutputFile();
    request.Progress = [&steps](int done, int total) { steps.append(QStringLiteral("%1/%2").arg(done).arg(total)); };
    QCOMPARE(RunSIEExport(request), TSIEExportResult::Exported);
    QCOMPARE(steps, (QStringList{"1/3", "2/3", "3/3"}));
}

QTEST_GUILESS_MAIN(TestSIEExport)
#include "tst_sieexport.moc"
