// qvb-cli from outside: a copy of the program beside a test company's qvb.ini,
// run as a bookkeeper's script would run it.
#include "CodePage437Unit.h"
#include "CompanyQueries.h"
#include "ConfigFileUnit.h"
#include "ConnectionUnit.h"
#include "ProgramRun.h"
#include "QueryUnit.h"
#include "ReceiptSamples.h"
#include "SIEClass.h"
#include "SIECompanyFixture.h"
#include "ServerCompanyUnit.h"
#include "SettingsUnit.h"
#include "TestFiles.h"
#include "ValdronaConstantUnit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The voucher numbers of an SIE file, in file order.
QStringList VoucherNumbers(const QString& path)
{
    // A file that cannot be opened gives an empty list. A process that exported nothing therefore
    // adds no numbers when its lists are joined.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList numbers;
    // Each #VER line is split on tabs, and its third field, with the quotes removed, is taken.
    // Lines split into "#VER", "A" and "\"12\"" give "12". The export ends lines with "\r\n", so a
    // trailing '\r' stays only on a line's last field.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("#VER"))
            numbers.append(QString::fromLatin1(line.split('\t').value(2)).remove(u'"'));
    }
    return numbers;
}

// The accounts of the connected company, "number name" in number order.
QStringList ChartLines()
{
    // The chart is joined into one string with ';' between lines and split again, so no account
    // name may hold a ';'. On an empty chart group_concat yields NULL, and the result is then a
    // list of one empty string.
    return Scalar(QStringLiteral("SELECT group_concat(Line, ';') FROM (SELECT AccountNumber || ' ' || AccountName AS Line "
                                 "FROM expense_ChartOfAccounts ORDER BY AccountNumber)"))
        .toString()
        .split(u';');
}

// A second connection on a company's file that holds its write lock, as another
// program in the middle of writing does, until it goes out of scope.
class TWriteLockHolder {
public:
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so writers on other connections are
    // refused until it is released. m_holds is true only when both the open and the BEGIN succeed,
    // and callers check Holds() before relying on the lock.
    explicit TWriteLockHolder(const QString& path)
    {
        // The connection has its own name, so it does not replace the connection the test's query
        // helpers use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
        db.setDatabaseName(path);
        m_holds = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    // The handle lives in an inner scope so it is gone before removeDatabase runs. Qt expects no
    // QSqlDatabase object for a name to remain when that name is removed.
    ~TWriteLockHolder()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
            // The rollback ends the open transaction and so releases the write lock. Nothing was
            // written through this connection.
            db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(ConnectionName);
    }
    // Copies are refused because each copy's destructor would remove the same named connection.
    TWriteLockHolder(const TWriteLockHolder&) = delete;
    TWriteLockHolder& operator=(const TWriteLockHolder&) = delete;
    bool Holds() const { return m_holds; }

private:
    // Every holder uses this one connection name, so only one holder can sensibly live at a time.
    static inline const QString ConnectionName = QStringLiteral("another program");
    bool m_holds = false;
};

} // namespace

// Each test drives the built qvb-cli as a separate process against a fresh company. It then checks
// the exit code, the standard output and standard error text, and the database or files left
// behind. The exit code is 2 for command-line mistakes and 1 for refusals and failures.
class TestQvbCli : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and every data row, so each case starts from a
    // new SQLite company made by MakeCompany.
    void init();
    void cleanup();
    void exportsAndMarks();
    void helpAndVersion_data();
    void helpAndVersion();
    void badCommandLines_data();
    void badCommandLines();
    void refusesAnotherDatabaseVersion_data();
    void refusesAnotherDatabaseVersion();
    void unknownDatabaseNamesTheFolder_data();
    void unknownDatabaseNamesTheFolder();
    void unsetDatabaseFolderIsBesideTheProgram();
    void logsInWhenThereAreSeveralPersons_data();
    void logsInWhenThereAreSeveralPersons();
    void newCompanyWaitsForItsFirstPassword_data();
    void newCompanyWaitsForItsFirstPassword();
    void newCompanyNeedsANameOfItsOwn_data();
    void newCompanyNeedsANameOfItsOwn();
    void failsWhenNothingIsExported();
    void refusesToWriteOverWhatIsNoSIEFile_data();
    void refusesToWriteOverWhatIsNoSIEFile();
    void printsVoucherReportsToPdf_data();
    void printsVoucherReportsToPdf();
    void printsTheControlPrintToPdf();
    void printRefusesBadInputAndLeavesNoFile_data();
    void printRefusesBadInputAndLeavesNoFile();
    void twoExportsAtOnceBookEachInvoiceOnce_data();
    void twoExportsAtOnceBookEachInvoiceOnce();
    void importsAccounts();
    void importFailureChangesNothing_data();
    void importFailureChangesNothing();
    void importReadsNamesInTheFilesCodePage_data();
    void importReadsNamesInTheFilesCodePage();
    void checkSie_data();
    void checkSie();
    void importsStatements();
    void statementRefusals_data();
    void statementRefusals();
    void attachesReceiptsWritesThemBackAndPrintsThem();
    void attachRefusesBadFilesOneByOne();
    void attachWarnsOfTheSameReceiptOnAnotherPurchase();
    void attachAddsAMissingReceiptToAnExportedVoucher();
    void receiptCommandLines_data();
    void receiptCommandLines();

private:
    // MakeCompany can be called again inside a test to change the database engine; the company
    // from init is then replaced.
    void MakeCompany(quint8 databaseType);
    // Run starts the copy of qvb-cli in the company's folder and waits for it. The returned TRun
    // holds the exit code and the text of both output streams.
    TRun Run(const QStringList& arguments) const;
    // The --output value is always the last element, and tests replace arguments.last() to send
    // the file elsewhere.
    QStringList ExportArguments(const QString& database = QStringLiteral("company")) const;
    QString OutputFile(const QString& name = QStringLiteral("out.si")) const
    {
        return m_company->Company().Folder() + name;
    }
    // The PDF path lies in the subfolder arkiv, which the print tests create before running.
    QString PdfFile() const { return m_company->Company().Folder() + QStringLiteral("arkiv/ver.pdf"); }
    // Writes a receipt file into the company's folder "kvitton"; its path.
    QString Sample(const QString& name, const QByteArray& bytes) const;

    // m_company owns the test company. Its folder holds the program copy, the database and the
    // files each test writes.
    std::unique_ptr<TSIECompany> m_company;
    // m_invoice is the database key of invoice "1", not its number. The command lines use the
    // number "1", while the history listing shows this key.
    int m_invoice = 0;
};

void TestQvbCli::init()
{
    MakeCompany(dtSQLite);
}

// A company of one invoice coded whole to travel, with qvb-cli in its folder.
void TestQvbCli::MakeCompany(quint8 databaseType)
{
    m_company.reset();   // its end closes the connection and the program path
    m_company = std::make_unique<TSIECompany>(databaseType);
    const QString program = m_company->Company().Folder() + QStringLiteral("qvb-cli");
    // QVERIFY inside this helper returns only from MakeCompany, so a failed copy shows as a
    // failure and the calling test function goes on.
    QVERIFY(QFile::copy(TTestCompany::DistDir() + QStringLiteral("/qvb-cli"), program));
    // The company gets one invoice of 125 on the credit account, with one purchase of 125 coded
    // whole to the new account 5800 with 25 as its last amount. That single invoice is what every
    // export test expects to find.
    const int travel = m_company->AddAccount(5800, "Resekostnader");
    m_invoice = m_company->AddInvoice("1", "2024-02-01", "2024-02-01", 125, m_company->Credit);
    m_company->AddCode(m_company->AddPurchase(m_invoice, 125), travel, 125, 25);
}

void TestQvbCli::cleanup()
{
    // Destroying the company after each case closes its connection before the next init builds
    // another.
    m_company.reset();
}

TRun TestQvbCli::Run(const QStringList& arguments) const
{
    // The program is run from the company's own folder rather than the build directory.
    return RunAsUser(m_company->Company().Folder() + QStringLiteral("qvb-cli"), arguments);
}

QStringList TestQvbCli::ExportArguments(const QString& database) const
{
    // --from uses the short six-digit date form and --to the long dashed form, so both forms are
    // parsed on every export.
    return {"export-sie", "--database", database, "--from", "240101", "--to", "2024-12-31", "--output", OutputFile()};
}

void TestQvbCli::exportsAndMarks()
{
    // On the fresh company this is the first export, so the batch number reported on standard
    // error is 1.
    const TRun run = Run(ExportArguments());
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Errors, QStringLiteral("Exporterat till:\n") + OutputFile() + QStringLiteral("\nExportnummer: 1\n"));
    const QByteArray written = ReadFile(OutputFile());
    // The credit side of the single invoice appears as -125.00 on account 2890, with the empty
    // object list "{}" and CRLF line ending.
    QVERIFY(written.contains("#TRANS\t2890\t{}\t-125.00\t\r\n"));
    // The export moves the invoice from state 10 to 50. Most other tests check that a refused run
    // leaves it at 10.
    QCOMPARE(m_company->InvoiceState(m_invoice), 50);

    // The batch is listed with its file's checksum, and written again on the
    // same day it is the same file.
    const TRun list = Run({"list-exports", "--database", "company"});
    QCOMPARE(list.ExitCode, 0);
    // SkipEmptyParts drops the empty piece after the final newline. That leaves a header line plus
    // one line for the single batch.
    const QStringList lines = list.Output.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    const QStringList columns = lines[1].split(u'\t');
    // Column 0 is the batch number. From column 5 on come the invoice count, the sum with a
    // decimal comma, the output path and the SHA-256 hex of the exact bytes written. Columns 1 to
    // 4 are not checked.
    QCOMPARE(columns.value(0), QStringLiteral("1"));
    QCOMPARE(columns.mid(5), (QStringList{"1", "125,00", OutputFile(),
                                          QString::fromLatin1(QCryptographicHash::hash(written, QCryptographicHash::Sha256).toHex())}));
    // --batch re-exports a stored batch without --from and --to, and the check is that the bytes
    // match the first file exactly.
    const TRun again = Run({"export-sie", "--database", "company", "--batch", "1", "--output", OutputFile("igen.si")});
    QCOMPARE(again.ExitCode, 0);
    QCOMPARE(ReadFile(OutputFile("igen.si")), written);

    // The voucher's history holds its marking.
    const TRun history = Run({"history", "--database", "company", "--invoice", "1"});
    QCOMPARE(history.ExitCode, 0);
    // The history line names the table, the row key m_invoice and the change of State from 10 to
    // 50.
    QVERIFY2(history.Output.contains(QStringLiteral("\tInvoices\t%1\tändrad\tState\t10\t50\n").arg(m_invoice)),
             qPrintable(history.Output));
    // The export stores its period in the company's settings. The short --from form is stored in
    // the same dashed form as --to.
    QCOMPARE(GetSetting("SIEEXPORTFROM", {}), QStringLiteral("2024-01-01"));
    QCOMPARE(GetSetting("SIEEXPORTTO", {}), QStringLiteral("2024-12-31"));
}

void TestQvbCli::helpAndVersion_data()
{
    // Each row gives the arguments and a piece of text that standard output must contain.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("help") << QStringList{"--help"} << QStringLiteral("  export-sie ");
    QTest::newRow("command help") << QStringList{"export-sie", "--help"} << QStringLiteral("  --output FIL ");
    // --help after other options still prints that command's help, even though --output and the
    // dates are missing.
    QTest::newRow("command help beside other options")
        << QStringList{"export-sie", "--database", "company", "--help"} << QStringLiteral("  --from DATUM ");
    QTest::newRow("import in the help") << QStringList{"--help"} << QStringLiteral("  import-accounts ");
    QTest::newRow("import help") << QStringList{"import-accounts", "--help"} << QStringLiteral("  --input FIL ");
    // The whole line is compared, column padding included, so --set-accounts must be described as
    // applying only on request.
    QTest::newRow("import help: special accounts only on request")
        << QStringList{"import-accounts", "--help"}
        << QStringLiteral("  --set-accounts           Sätter även de föreslagna kontona i inställningarna.\n");
    QTest::newRow("statement import in the help") << QStringList{"--help"} << QStringLiteral("  import-statement ");
    QTest::newRow("statement import help") << QStringList{"import-statement", "--help"}
                                           << QStringLiteral("  --card SIFFROR ");
    QTest::newRow("print help names the control print")
        << QStringList{"print", "--help"} << QStringLiteral("eller control.");
    // The version line is compared whole, newline included.
    QTest::newRow("version") << QStringList{"--version"} << QStringLiteral("qvb-cli 4.0.6 (2012-02-09)\n");
}

void TestQvbCli::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const TRun run = Run(arguments);
    QCOMPARE(run.ExitCode, 0);
    QVERIFY2(run.Output.contains(expected), qPrintable(run.Output));
    // Help and version write nothing to standard error and touch no invoice, since state 10 is
    // checked right after.
    QCOMPARE(run.Errors, QString());
    QCOMPARE(m_company->InvoiceState(m_invoice), 10);
}

void TestQvbCli::badCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    // The empty reason makes the startsWith check pass trivially, so this row only checks the exit
    // code and the general usage text.
    QTest::newRow("nothing") << QStringList{} << QString();
    QTest::newRow("unknown command") << QStringList{"import-sie"} << QStringLiteral("Okänt kommando: import-sie");
    QTest::newRow("unknown option") << QStringList{"export-sie", "--database", "company", "--from", "240101", "--to",
                                                   "241231", "--output", "x.si", "--series", "A"}
                                    << QStringLiteral("Okänd flagga: --series");
    QTest::newRow("missing output") << QStringList{"export-sie", "--database", "company", "--from", "240101", "--to",
                                                   "241231"}
                                    << QStringLiteral("Flaggan --output saknas");
    // --output as the last argument has no value to take, which is reported apart from a missing
    // flag.
    QTest::newRow("missing value") << QStringList{"export-sie", "--database", "company", "--from", "240101", "--to",
                                                  "241231", "--output"}
                                   << QStringLiteral("Värde saknas för --output");
    QTest::newRow("option twice") << QStringList{"export-sie", "--database", "company", "--from", "240101", "--to",
                                                 "241231", "--output", "x.si", "--to", "241130"}
                                  << QStringLiteral("Flaggan --to är angiven flera gånger");
    QTest::newRow("stray argument") << QStringList{"export-sie", "--database", "company", "--from", "240101", "--to",
                                                   "241231", "--output", "x.si", "extra"}
                                    << QStringLiteral("Okänt argument: extra");
    // --user alone is refused, since the two login options must come as a pair.
    QTest::newRow("user without password") << QStringList{"export-sie", "--database", "company", "--from", "240101",
                                                          "--to", "241231", "--output", "x.si", "--user", "admin"}
                                           << QStringLiteral("--user och --password anges tillsammans");
    // A four-digit value is neither date form, so it is refused as a date.
    QTest::newRow("no date") << QStringList{"export-sie", "--database", "company", "--from", "1309", "--to", "241231",
                                            "--output", "x.si"}
                             << QStringLiteral("Ogiltigt datum för --from: 1309");
    // Six digits in the right form are still refused when the day does not exist in that month.
    QTest::newRow("impossible date") << QStringList{"export-sie", "--database", "company", "--from", "240230",
                                                    "--to", "241231", "--output", "x.si"}
                                     << QStringLiteral("Ogiltigt datum för --from: 240230");
    QTest::newRow("no period") << QStringList{"export-sie", "--database", "company", "--to", "241231", "--output", "x.si"}
                               << QStringLiteral("Flaggan --from saknas");
    // --batch chooses a stored batch and so excludes any period; a single --from is enough to
    // refuse it.
    QTest::newRow("batch with a period") << QStringList{"export-sie", "--database", "company", "--batch", "1", "--from",
                                                        "240101", "--output", "x.si"}
                                         << QStringLiteral("--batch anges utan --from och --to");
    QTest::newRow("batch that is no number") << QStringList{"export-sie", "--database", "company", "--batch", "ett",
                                                            "--output", "x.si"}
                                             << QStringLiteral("--batch tar ett exportnummer");
    QTest::newRow("card that is not four digits") << QStringList{"import-statement", "--database", "company", "--input",
                                                                 "utdrag.xml", "--card", "12345"}
                                                  << QStringLiteral("--card anger kortets fyra sista siffror, som 4321");
    QTest::newRow("check without a file") << QStringList{"check-sie"} << QStringLiteral("FIL saknas");
    // check-sie takes exactly one file, so a second positional argument is reported as unknown.
    QTest::newRow("check of two files") << QStringList{"check-sie", "a.si", "b.si"}
                                        << QStringLiteral("Okänt argument: b.si");
}

void TestQvbCli::badCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const TRun run = Run(arguments);
    QCOMPARE(run.ExitCode, 2);
    QVERIFY2(run.Errors.startsWith(reason), qPrintable(run.Errors));
    // The three commands in this map print their own usage after the reason. Any other first
    // argument, including none, gets the general usage. {"import-sie"} is not a key, so "KOMMANDO"
    // usage is expected, and {} gives value(0) as an empty string with the same result.
    const QMap<QString, QString> usages = {{"export-sie", "Användning: qvb-cli export-sie --database NAMN --output FIL ["},
                                           {"check-sie", "Användning: qvb-cli check-sie FIL\n"},
                                           {"import-statement",
                                            "Användning: qvb-cli import-statement --database NAMN --input FIL ["}};
    const QString usage = usages.value(arguments.value(0), QStringLiteral("Användning: qvb-cli KOMMANDO"));
    QVERIFY2(run.Errors.contains(usage), qPrintable(run.Errors));
    // A command-line mistake is refused before the company is touched, so the invoice keeps state
    // 10.
    QCOMPARE(m_company->InvoiceState(m_invoice), 10);
}

void TestQvbCli::refusesAnotherDatabaseVersion_data()
{
    // The stored database version is set to each row's number, and advice is the text the program
    // must end its message with for that version.
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("advice");
    QTest::newRow("too old to bring up to date")
        << 17 << "Den är för gammal för att den här versionen av programmet ska kunna uppdatera den. "
                 "Kontakta support för att få den uppdaterad.\n";
    QTest::newRow("made by a newer program")
        << 99 << "Den har använts med en nyare version av programmet. Uppdatera programmet och öppna databasen igen.\n";
}

// The script cannot answer the question, so it is told why nothing was done.
void TestQvbCli::refusesAnotherDatabaseVersion()
{
    QFETCH(int, version);
    QFETCH(QString, advice);
    // Writing DB_VERSION into the settings makes the program find a version other than
    // ExpectedDatabaseVersion when it opens the company.
    SetSettingInt("DB_VERSION", version);
    const TRun run = Run(ExportArguments());
    QCOMPARE(run.ExitCode, 1);
    QVERIFY(run.Errors.startsWith(QStringLiteral("Databasen är en annan version än vad som förväntades.\n")));
    // The path is shown with native separators, followed by the stored and the expected version,
    // and the row's advice must follow immediately.
    const QString notOpened = QStringLiteral("Databasen %1 öppnades inte, eftersom den har strukturversion %2 och "
                                             "programmet använder version %3.\n")
                                  .arg(QDir::toNativeSeparators(m_company->Company().DatabasePath()))
                                  .arg(version)
                                  .arg(ExpectedDatabaseVersion);
    QVERIFY2(run.Errors.endsWith(notOpened + advice), qPrintable(run.Errors));
    // A refused open writes no output file and marks nothing.
    QVERIFY(!QFile::exists(OutputFile()));
    QCOMPARE(m_company->InvoiceState(m_invoice), 10);
}

void TestQvbCli::unknownDatabaseNamesTheFolder_data()
{
    // The "no folder" row has an empty list just as "empty folder" does. The test tells them apart
    // by the data tag.
    QTest::addColumn<QStringList>("companies");   // files made in the folder
    QTest::addColumn<QString>("found");
    // Only files ending in .db count, listed without the extension and sorted. "Bolag B.db" and
    // "Bolag A.db" are listed as "Bolag A, Bolag B", and notes.txt is left out.
    QTest::newRow("companies in the folder") << QStringList{"Bolag B.db", "Bolag A.db", "notes.txt"}
                                             << "Databaser i mappen: Bolag A, Bolag B. Ange en av dem med --database.";
    QTest::newRow("empty folder") << QStringList{} << "Mappen innehåller inga databaser.";
    QTest::newRow("no folder") << QStringList() << "Mappen finns inte.";
}

void TestQvbCli::unknownDatabaseNamesTheFolder()
{
    QFETCH(QStringList, companies);
    QFETCH(QString, found);
    const QString folder = m_company->Company().Folder() + QStringLiteral("Bolag/");
    // Only the "no folder" row leaves the folder uncreated, so DATABASEPATH then names a path that
    // does not exist.
    if (QTest::currentDataTag() != QLatin1String("no folder"))
        QVERIFY(QDir().mkpath(folder));
    for (const QString& company : companies)
        WriteFile(folder + company, "x");
    // DATABASEPATH in the program's qvb.ini is pointed at the test folder, so the program looks
    // only there.
    WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QStringLiteral("DATABASEPATH"), folder);
    const TRun run = Run(ExportArguments(QStringLiteral("Big")));
    QCOMPARE(run.ExitCode, 1);
    // The message names the searched folder and what it holds, and tells which ini file sets
    // DATABASEPATH.
    QCOMPARE(run.Errors, QStringLiteral("Det finns ingen databas med namnet Big i databasmappen %1.\n%2\n"
                                        "En annan databasmapp väljs med DATABASEPATH i %3.\n")
                             .arg(QDir::toNativeSeparators(folder), found, QDir::toNativeSeparators(GetIniFileName())));
}

// The program's database dialog shows the companies of the folder DB beside the
// program when qvb.ini names none; qvb-cli finds the same companies.
void TestQvbCli::unsetDatabaseFolderIsBesideTheProgram()
{
    const QString besideProgram = m_company->Company().Folder() + QStringLiteral("DB/");
    QVERIFY(QDir().mkpath(besideProgram));
    // The copy makes the same company findable under the name Bolag in DB beside the program.
    QVERIFY(QFile::copy(m_company->Company().DatabasePath(), besideProgram + QStringLiteral("Bolag.db")));
    // An empty DATABASEPATH has to make the program fall back to the folder DB beside itself.
    WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QStringLiteral("DATABASEPATH"), QString());
    const TRun run = Run(ExportArguments(QStringLiteral("Bolag")));
    // Standard error is checked before the exit code, so a failure prints the program's own
    // message.
    QVERIFY2(run.Errors.startsWith(QStringLiteral("Exporterat till:\n") + OutputFile() + QStringLiteral("\nExportnummer: 1\n")),
             qPrintable(run.Errors));
    QCOMPARE(run.ExitCode, 0);
    QVERIFY(QFile::exists(OutputFile()));
}

void TestQvbCli::logsInWhenThereAreSeveralPersons_data()
{
    QTest::addColumn<QStringList>("login");
    QTest::addColumn<int>("exitCode");
    // With several persons in the company, a run without --user and --password is refused.
    QTest::newRow("no user given") << QStringList{} << 1;
    QTest::newRow("wrong password") << QStringList{"--user", "bodil", "--password", "Hemligt"} << 1;
    QTest::newRow("person may not log in") << QStringList{"--user", "carl", "--password", "carl"} << 1;
    QTest::newRow("right password") << QStringList{"--user", "bodil", "--password", "hemligt"} << 0;
}

void TestQvbCli::logsInWhenThereAreSeveralPersons()
{
    QFETCH(QStringList, login);
    QFETCH(int, exitCode);
    m_company->AddPerson("Bodil", "Berg", "bodil", "hemligt");
    // This person is added with a final argument 0, and is refused even with the right password.
    m_company->AddPerson("Carl", "Ek", "carl", "carl", 0);
    const TRun run = Run(ExportArguments() + login);
    QCOMPARE(run.ExitCode, exitCode);
    // The output file exists, and the invoice reaches state 50, only on the row that logs in.
    QCOMPARE(QFile::exists(OutputFile()), exitCode == 0);
    QCOMPARE(m_company->InvoiceState(m_invoice), exitCode == 0 ? 50 : 10);
}

void TestQvbCli::newCompanyWaitsForItsFirstPassword_data()
{
    QTest::addColumn<quint8>("databaseType");
    QTest::newRow("SQLite") << quint8(dtSQLite);
    QTest::newRow("PostgreSQL") << quint8(dtPostgreSQL);
}

// A company made by create-company has no password, and qvb-cli, which cannot
// ask for one, does not open it until the program's first login has chosen it.
void TestQvbCli::newCompanyWaitsForItsFirstPassword()
{
    QFETCH(quint8, databaseType);
    // A row is skipped when its database engine is not available on this machine.
    QVB_SKIP_UNLESS_AVAILABLE(databaseType);
    // TEMPLATEPATH is pointed at the distributed Template folder, which create-company reads to
    // build the new company.
    WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QStringLiteral("TEMPLATEPATH"),
                   TTestCompany::DistDir() + QStringLiteral("/Template"));
    TServerCompany server = TTestCompany::TestServer();
    // The catalog name carries the process id, so test runs at the same time on one server do not
    // meet.
    server.Database = QStringLiteral("qvb_cli_new_%1").arg(QCoreApplication::applicationPid());
    QStringList create = {"create-company", "--database", "Nytt"};
    if (databaseType == dtPostgreSQL)
        create << "--server" << QStringLiteral("%1:%2").arg(server.Host).arg(server.Port) << "--catalog"
               << server.Database << "--user" << server.User;
    // The guard drops the server catalog however the test leaves, even when a failing check
    // returns early.
    const auto dropCatalogue = qScopeGuard([&server, databaseType] {
        if (databaseType == dtPostgreSQL)
            DropServerCompany(server);
    });
    QCOMPARE(Run(create).ExitCode, 0);

    const TRun run = Run({"list-exports", "--database", "Nytt"});
    // The new company's first person has no password yet. qvb-cli refuses to open it and exits
    // with 1.
    QCOMPARE(run.ExitCode, 1);
    QCOMPARE(run.Errors, QStringLiteral("Inget lösenord valdes för Ekonomi Admin, så Ekonomi Admin loggades inte in. "
                                        "Lösenordet väljs vid nästa inloggning i programmet.\n"));
}

void TestQvbCli::newCompanyNeedsANameOfItsOwn_data()
{
    QTest::addColumn<QStringList>("place");
    QTest::newRow("file, the same name") << QStringList{"--database", "company"};
    QTest::newRow("file, another case") << QStringList{"--database", "COMPANY"};
    // Refused before any server is asked: "Company.pg" beside "company.db" would list as one.
    QTest::newRow("server, another case") << QStringList{"--database", "Company", "--server", "localhost", "--user", "x"};
}

// The company already there stays as it was, and no second file is made beside it.
void TestQvbCli::newCompanyNeedsANameOfItsOwn()
{
    QFETCH(QStringList, place);
    const QString folder = m_company->Company().Folder();
    // The list of files is taken before the run, so any file the refused run left would show as a
    // difference.
    const QStringList before = QDir(folder).entryList(QDir::Files);
    const TRun run = Run(QStringList{"create-company"} + place);
    QCOMPARE(run.ExitCode, 1);
    // The message names the existing company as "company" whatever case was asked for.
    QCOMPARE(run.Errors, QStringLiteral("Finns redan en databas med namnet company\n"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), before);
}

void TestQvbCli::refusesToWriteOverWhatIsNoSIEFile_data()
{
    QTest::addColumn<QString>("target");   // below the company's folder
    QTest::addColumn<QString>("said");
    QTest::newRow("the company's database") << "company.db" << "är det öppna företagets databas";
    // The ".." path reaches the database file by another spelling and must be recognised as the
    // same file.
    QTest::newRow("the company's database by another path") << "arkiv/../company.db" << "är det öppna företagets databas";
    QTest::newRow("the configuration") << "qvb.ini" << "är programmets inställningsfil";
    QTest::newRow("a file that is no SIE file") << "brev.txt" << "är ingen SIE-fil";
}

// Refused before anything is written or marked: the file and the company stay as they were.
void TestQvbCli::refusesToWriteOverWhatIsNoSIEFile()
{
    QFETCH(QString, target);
    QFETCH(QString, said);
    const QString folder = m_company->Company().Folder();
    // arkiv must exist so that the ".." path goes through a real folder. brev.txt is an ordinary
    // text file to write over.
    QVERIFY(QDir(folder).mkpath(QStringLiteral("arkiv")));
    WriteFile(folder + QStringLiteral("brev.txt"), "Hej!\n");
    // cleanPath removes the "..", so the bytes before and after are read from the file the program
    // was aimed at.
    const QString path = QDir::cleanPath(folder + target);
    const QByteArray before = ReadFile(path);

    QStringList arguments = ExportArguments();
    // The --output value is the last argument, so replacing it redirects the export to the row's
    // target.
    arguments.last() = folder + target;
    const TRun run = Run(arguments);
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.Errors.contains(said), qPrintable(run.Errors));
    // The target must be byte for byte as before, and the invoice unmarked. The refusal comes
    // before anything is written.
    QCOMPARE(ReadFile(path), before);
    QCOMPARE(m_company->InvoiceState(m_invoice), 10);
}

void TestQvbCli::failsWhenNothingIsExported()
{
    TRun run = Run(ExportArguments("nosuchcompany"));
    QCOMPARE(run.ExitCode, 1);
    // The unknown company name must appear in the error.
    QVERIFY(run.Errors.contains(QStringLiteral("nosuchcompany")));

    // With every invoice at state 50 there is nothing left in the period, so the second run fails
    // on the period, not on the name.
    Exec(QStringLiteral("update expense_Invoices set State = 50"));
    run = Run(ExportArguments("COMPANY"));   // display names match without regard to case
    QCOMPARE(run.ExitCode, 1);
    QCOMPARE(run.Errors, QStringLiteral("Finns inget att exportera på vald period!\n"));
}

void TestQvbCli::printsVoucherReportsToPdf_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<int>("pages");

    // The three reports for one invoice give three pages, one each.
    QTest::newRow("one invoice, three reports")
        << QStringList{"--invoice", "1", "--report", "sumver,detver,avsver"} << 3;
    // Invoice 3 lies after --to by both its dates, so "sumver" gives one page each for invoices 1
    // and 2. Invoice 2 is included although it is made with a final argument of 50, the state an
    // export sets.
    QTest::newRow("every invoice of the period, exported ones too")
        << QStringList{"--from", "2024-02-01", "--to", "240229", "--report", "sumver"} << 2;
}

void TestQvbCli::printsVoucherReportsToPdf()
{
    QFETCH(QStringList, selection);
    QFETCH(int, pages);
    // The company name is set so that it can be found in the printed PDF.
    SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral("Testbolaget AB"));
    m_company->AddInvoice("2", "2024-02-10", "2024-02-15", 0, m_company->Credit, 0, 50);
    m_company->AddInvoice("3", "2024-03-10", "2024-03-01", 0, m_company->Credit);
    // The program writes into arkiv but does not create it here; the refusal test shows that a
    // path it cannot write fails.
    QDir().mkpath(QFileInfo(PdfFile()).path());

    const TRun run = Run(QStringList{"print", "--database", "company", "--pdf", PdfFile()} + selection);
    QCOMPARE(run.Errors, QString());
    QCOMPARE(run.ExitCode, 0);
    const QByteArray pdf = ReadFile(PdfFile());
    QVERIFY(pdf.startsWith("%PDF-"));
    // Page objects are counted by their "/Type /Page" entry followed by a newline. "/Type /Pages"
    // is followed by 's', so the page tree is not counted.
    QCOMPARE(pdf.count("/Type /Page\n"), pages);
    QVERIFY(pdf.contains("Testbolaget AB"));
}

void TestQvbCli::printsTheControlPrintToPdf()
{
    SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral("Testbolaget AB"));
    // Invoice 2 has a purchase of 80 with no coding. Invoice 3 is made at state 50, and invoice 4
    // lies after the period.
    m_company->AddPurchase(m_company->AddInvoice("2", "2024-02-10", "2024-02-10", 80, m_company->Credit), 80);
    m_company->AddInvoice("3", "2024-02-11", "2024-02-11", 0, m_company->Credit, 0, 50);
    m_company->AddInvoice("4", "2024-03-01", "2024-03-01", 0, m_company->Credit);
    QDir().mkpath(QFileInfo(PdfFile()).path());

    const TRun run = Run({"print", "--database", "company", "--report", "control", "--from", "240201", "--to",
                          "2024-02-29", "--pdf", PdfFile()});
    QCOMPARE(run.Errors, QString());
    QCOMPARE(run.ExitCode, 0);
    QVERIFY(ReadFile(PdfFile()).startsWith("%PDF-"));
    // The control print only reads, so every state is as before, including invoice 3's 50.
    QCOMPARE(m_company->InvoiceStates(), (QList<int>{10, 10, 50, 10}));

    // PdfText returns a null string when pdftotext cannot be run. Only the text checks are then
    // skipped, after the file and the states are already checked.
    const QString text = PdfText(PdfFile());
    if (text.isNull())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // Only voucher lines contain the date prefix. Invoices 1 and 2 are listed; invoice 3, already
    // at state 50, and invoice 4 are not. Invoice 2, the uncoded one, is the line that carries
    // "Diff".
    QCOMPARE(LinesWith(text, QStringLiteral("2024-0")),
             (QStringList{"1 2024-02-01 2024-02-01 125,00", "2 2024-02-10 2024-02-10 80,00 Diff"}));
    QVERIFY(text.contains(QStringLiteral("Kontrollutskrift för SIE-export")));
    QVERIFY(text.contains(QStringLiteral("Testbolaget AB")));
}

void TestQvbCli::printRefusesBadInputAndLeavesNoFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Rows with a command-line mistake expect 2, and rows refused while running expect 1.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("invoice that does not exist")
        << QStringList{"--invoice", "99", "--report", "sumver"} << 1
        << "Det finns ingen verifikation med nummer 99.";
    QTest::newRow("empty period")
        << QStringList{"--from", "2023-01-01", "--to", "2023-12-31", "--report", "sumver"} << 1
        << "Finns inget att skriva ut på vald period!";
    QTest::newRow("folder that cannot be written")
        << QStringList{"--invoice", "1", "--report", "sumver", "--pdf", "{file}/ver.pdf"} << 1
        << "Kan inte skriva filen";
    QTest::newRow("unknown report") << QStringList{"--invoice", "1", "--report", "sumver,kvitto"} << 2
                                    << "Okänd rapport: kvitto";
    QTest::newRow("both an invoice and a period")
        << QStringList{"--invoice", "1", "--from", "2024-01-01", "--to", "2024-12-31", "--report", "sumver"} << 2
        << "Ange antingen --invoice eller --from och --to";
    QTest::newRow("period without its end") << QStringList{"--from", "2024-01-01", "--report", "sumver"} << 2
                                            << "--from och --to anges tillsammans";
    QTest::newRow("control print of a period with nothing to export")
        << QStringList{"--from", "2023-01-01", "--to", "2023-12-31", "--report", "control"} << 1
        << "Finns inget att skriva ut på vald period!";
    // The control print may not be asked for a single invoice, or together with another report.
    QTest::newRow("control print of an invoice") << QStringList{"--invoice", "1", "--report", "control"} << 2
                                                 << "Rapporten control skrivs ensam";
    QTest::newRow("control print beside a voucher report")
        << QStringList{"--from", "2024-01-01", "--to", "2024-12-31", "--report", "sumver,control"} << 2
        << "Rapporten control skrivs ensam";
}

void TestQvbCli::printRefusesBadInputAndLeavesNoFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // A file stands where the unwritable case wants a folder.
    const QString blocker = m_company->Company().Folder() + QStringLiteral("arkiv/blocker");
    WriteFile(blocker, "not a folder");
    arguments.replaceInStrings(QStringLiteral("{file}"), blocker);
    // Rows without their own --pdf write to PdfFile() in arkiv, the same folder that is checked
    // afterwards.
    if (!arguments.contains(QStringLiteral("--pdf")))
        arguments << QStringLiteral("--pdf") << PdfFile();

    const TRun run = Run(QStringList{"print", "--database", "company"} + arguments);
    QCOMPARE(run.ExitCode, exitCode);
    QVERIFY2(run.Errors.contains(message), qPrintable(run.Errors));
    // arkiv holding only blocker proves that no PDF, whole or partial, was left by any refused
    // run.
    QCOMPARE(QDir(QFileInfo(blocker).path()).entryList(QDir::Files), QStringList{QStringLiteral("blocker")});
}

void TestQvbCli::twoExportsAtOnceBookEachInvoiceOnce_data()
{
    // The rows cover both engines, with the second process started at once or 150 ms after the
    // first.
    QTest::addColumn<int>("databaseType");
    QTest::addColumn<int>("delay");   // ms between the two starts
    for (const auto& [engine, databaseType] : {std::pair{"SQLite", dtSQLite}, {"PostgreSQL", dtPostgreSQL}}) {
        QTest::addRow("%s, started together", engine) << int(databaseType) << 0;
        QTest::addRow("%s, second started later", engine) << int(databaseType) << 150;
    }
}

void TestQvbCli::twoExportsAtOnceBookEachInvoiceOnce()
{
    QFETCH(int, databaseType);
    QFETCH(int, delay);
    QVB_SKIP_UNLESS_AVAILABLE(quint8(databaseType));
    // The company of init is replaced by one of the row's engine before the invoices are added.
    MakeCompany(quint8(databaseType));
    const int travel = m_company->AddAccount(5810, "Biljetter");
    // Invoice "1" from MakeCompany is already there, so the expected numbers start with it.
    QStringList expected{"1"};
    {
        // The 299 added invoices are committed in one transaction before either process starts, so
        // both see all 300 from the start.
        TTransaction transaction;
        for (int i = 2; i <= 300; ++i) {
            const int invoice = m_company->AddInvoice(QString::number(i), "2024-03-01", "2024-03-01", 250,
                                                      m_company->Credit);
            m_company->AddCode(m_company->AddPurchase(invoice, 250), travel, 250, 50);
            expected.append(QString::number(i));
        }
        transaction.Commit();
    }
    const QString program = m_company->Company().Folder() + QStringLiteral("qvb-cli");
    const QStringList outputs{OutputFile("first.si"), OutputFile("second.si")};
    // The processes are started directly rather than through Run, which waits, so that the two
    // runs overlap.
    std::array<QProcess, 2> processes;
    for (int i = 0; i < 2; ++i) {
        QStringList arguments = ExportArguments();
        arguments.last() = outputs[i];
        processes[i].start(program, arguments);
        QVERIFY(processes[i].waitForStarted());
        // The delay is applied only after the first start, so the second starts that much later.
        if (i == 0 && delay > 0)
            QThread::msleep(delay);
    }

    QStringList written;
    for (int i = 0; i < 2; ++i) {
        QVERIFY(processes[i].waitForFinished(120000));
        const int exitCode = processes[i].exitCode();
        const QString errors = QString::fromUtf8(processes[i].readAllStandardError());
        // Each process must either export, find nothing left in the period, or be told that
        // another export is running. Any other message fails the test and is printed.
        QVERIFY2(exitCode == 0 || errors.startsWith("Finns inget att exportera på vald period!")
                     || errors.startsWith("En annan export pågår"),
                 qPrintable(errors));
        // An output file may exist only for a process that exited with 0.
        QCOMPARE(QFile::exists(outputs[i]), exitCode == 0);
        written += VoucherNumbers(outputs[i]);
    }
    // The sort is numeric, since string order would put "10" before "2" and never match expected.
    std::sort(written.begin(), written.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    // Joining both files must give each of the 300 numbers exactly once: none booked twice and
    // none left out.
    QCOMPARE(written, expected);   // each invoice in one file, once
    // All 300 invoices end at state 50, whichever process exported them.
    QCOMPARE(m_company->InvoiceStates(), QList<int>(expected.size(), 50));
}

void TestQvbCli::importsAccounts()
{
    const QString input = m_company->Company().Folder() + QStringLiteral("kontoplan.se");
    // ToPC8 writes the chart in the PC8 code page. Of its three accounts, 5800 already exists from
    // MakeCompany, so two are added.
    WriteFile(input, ToPC8(QStringLiteral("#FLAGGA 0\r\n#SIETYP 1\r\n#KONTO 5800 \"Resor\"\r\n"
                                          "#KONTO 6212 \"Mobiltelefon\"\r\n#KONTO 7690 \"Övriga personalkostnader\"\r\n")));
    const TRun run = Run({"import-accounts", "--database", "company", "--input", input});
    QCOMPARE(run.ExitCode, 0);
    // The company has no rounding account: the chart's 3740 is told, not set.
    QCOMPARE(run.Errors, QStringLiteral("2 konton har lagts till i kontoplanen.\n"
                                        "Inställningarna saknar konton som kontoplanen har; de sattes inte:\n"
                                        "Öresavrundning: 3740  Öres- och kronutjämning\n"));
    QCOMPARE(Scalar(QStringLiteral("SELECT AccountName FROM expense_ChartOfAccounts WHERE AccountNumber = 7690")).toString(),
             QStringLiteral("Övriga personalkostnader"));
    // Without --set-accounts the rounding setting stays absent, so the fallback "none" comes back.
    QCOMPARE(GetSetting(QStringLiteral("ACCOUNTCODEDIFFACCOUNT"), QStringLiteral("none")), QStringLiteral("none"));
    // With --set-accounts on the same file, no account is added, but the rounding and credit
    // settings take the company's accounts.
    const TRun setting = Run({"import-accounts", "--database", "company", "--input", input, "--set-accounts"});
    QCOMPARE(setting.ExitCode, 0);
    QCOMPARE(setting.Errors, QStringLiteral("Kontoplanen har redan alla konton i filen; inget konto lades till.\n"));
    QCOMPARE(GetSettingInt(QStringLiteral("ACCOUNTCODEDIFFACCOUNT"), 0), m_company->Rounding);
    QCOMPARE(GetSettingInt(QStringLiteral("CREDITACCOUNT"), 0), m_company->Credit);

    // A cut file changes nothing and says where it breaks.
    WriteFile(input, ToPC8(QStringLiteral("#FLAGGA 0\r\n#KONTO 1510 \"Kundf")));
    const TRun broken = Run({"import-accounts", "--database", "company", "--input", input});
    QCOMPARE(broken.ExitCode, 1);
    QCOMPARE(broken.Errors,
             QStringLiteral("Kontoplanen kan inte importeras.\nRad 2: en text saknar sitt avslutande citattecken.\n"));
    // import-accounts without --input is a command-line mistake, hence exit 2.
    QCOMPARE(Run({"import-accounts", "--database", "company"}).ExitCode, 2);
}

void TestQvbCli::importFailureChangesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told");   // besides the name of the file
    // Both database faults share this text. Both file faults instead tell the user to check the
    // input file.
    const QString notImported = QStringLiteral("kunde inte importeras till företaget company; inget ändrades.");
    QTest::newRow("read-only company file") << "read-only" << notImported;
    QTest::newRow("write lock held by another program") << "locked" << notImported;
    QTest::newRow("missing input file") << "missing" << QStringLiteral("Kontrollera att den finns");
    QTest::newRow("unreadable input file") << "unreadable" << QStringLiteral("Kontrollera att den finns");
}

void TestQvbCli::importFailureChangesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, told);
    const TTestCompany& company = m_company->Company();
    QString input = company.Folder() + QStringLiteral("kontoplan.se");
    // The file carries a company name with #FNAMN. COMPANYNAME is compared afterwards to show that
    // a failed import does not apply it.
    WriteFile(input, ToPC8(QStringLiteral("#FLAGGA 0\r\n#SIETYP 1\r\n#FNAMN \"Nytt AB\"\r\n"
                                          "#KONTO 6212 \"Mobiltelefon\"\r\n#KONTO 7690 \"Övriga personalkostnader\"\r\n")));
    // The chart and the company name are read before the fault is set up and compared after the
    // run.
    const QStringList accounts = ChartLines();
    const QString companyName = GetSetting(QStringLiteral("COMPANYNAME"), QString());
    // The lock lives in an optional, so it exists only on the "locked" row and can be released
    // before the checks.
    std::optional<TWriteLockHolder> lock;
    if (fault == QLatin1String("read-only")) {
        // The database file is made read-only, so the import cannot write.
        QVERIFY(QFile::setPermissions(company.DatabasePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (fault == QLatin1String("locked")) {
        lock.emplace(company.DatabasePath());
        QVERIFY(lock->Holds());
    } else if (fault == QLatin1String("missing")) {
        input = company.Folder() + QStringLiteral("saknas.se");
    } else {
        // The input file exists but has no permissions at all.
        QVERIFY(QFile::setPermissions(input, QFileDevice::Permissions()));
    }

    const TRun run = Run({"import-accounts", "--database", "company", "--input", input});
    // The lock is released and write access restored right after the run, before any check can
    // return, so the company is usable for the checks and cleanup. Restoring write access is done
    // on every row, whether or not it was taken away.
    lock.reset();
    QFile::setPermissions(company.DatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.Errors.contains(told), qPrintable(run.Errors));
    // The error must name the input path in native form, on the rows where it is missing too.
    QVERIFY2(run.Errors.contains(QDir::toNativeSeparators(input)), qPrintable(run.Errors));
    QCOMPARE(ChartLines(), accounts);
    QCOMPARE(GetSetting(QStringLiteral("COMPANYNAME"), QString()), companyName);
}

void TestQvbCli::importReadsNamesInTheFilesCodePage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told");   // before the count of accounts
    // As a program writes it from its own texts: the header says PC8 whatever the names are in.
    const QString chart = QStringLiteral(
        "#FLAGGA 0\r\n#FORMAT PC8\r\n#SIETYP 4\r\n#KONTO 5410 \"Förbrukningsinventarier\"\r\n"
        "#KONTO 6212 \"Mobiltelefon, växel\"\r\n#VER A 1 20260105 \"Inköp på Åhléns\"\r\n{\r\n"
        "#TRANS 5410 {} 100.00\r\n#TRANS 1930 {} -100.00\r\n}\r\n");
    QTest::newRow("PC8") << ToPC8(chart) << QString();
    QTest::newRow("UTF-8") << chart.toUtf8()
                           << QStringLiteral("Filen är skriven i UTF-8, inte i PC8; namnen lästes som UTF-8.\n");
    QTest::newRow("Windows-1252") << chart.toLatin1()
                                  << QStringLiteral("Filen är skriven i Windows-1252, inte i PC8; namnen lästes som "
                                                    "Windows-1252.\n");
}

void TestQvbCli::importReadsNamesInTheFilesCodePage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    const QString input = m_company->Company().Folder() + QStringLiteral("kontoplan.se");
    WriteFile(input, bytes);
    const TRun run = Run({"import-accounts", "--database", "company", "--input", input});
    QCOMPARE(run.ExitCode, 0);
    // The told line comes first and the count line right after. On the PC8 row told is empty, so
    // the count line comes first. Only 5410 and 6212 are counted; the file's #VER adds no account.
    QVERIFY2(run.Errors.startsWith(told + QStringLiteral("2 konton har lagts till i kontoplanen.\n")), qPrintable(run.Errors));
    // The names with å, ä and ö must come out the same whatever encoding the bytes were in.
    QCOMPARE(Scalar(QStringLiteral("SELECT AccountName FROM expense_ChartOfAccounts WHERE AccountNumber = 5410")).toString(),
             QStringLiteral("Förbrukningsinventarier"));
    QCOMPARE(Scalar(QStringLiteral("SELECT AccountName FROM expense_ChartOfAccounts WHERE AccountNumber = 6212")).toString(),
             QStringLiteral("Mobiltelefon, växel"));
}

void TestQvbCli::checkSie_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    // source is relative to the source tree. before and after give a byte replacement made in the
    // file ahead of the run.
    const QString example = QStringLiteral("tests/sie/golden/worked_example.si");
    QTest::newRow("worked example") << example << QByteArray() << QByteArray() << 0 << QString();
    QTest::newRow("another program") << QStringLiteral("tests/sie/checkfiles/other_program.si") << QByteArray()
                                     << QByteArray() << 0 << QString();
    QTest::newRow("warning only") << example << QByteArray("#SIETYP\t4") << QByteArray("#SIETYP\t\"4\"") << 0
                                  << "varning: rad 5 #SIETYP: värdet står inom citattecken; vanliga program läser det bara utan.\n";
    // Raising one amount by 0.50 leaves that voucher's transactions summing to 0.50, an error and
    // exit 1. A warning alone keeps exit 0.
    QTest::newRow("unbalanced") << example << QByteArray("\t440.00\t") << QByteArray("\t440.50\t") << 1
                                << "fel: rad 13 #VER: verifikation 4711 balanserar inte: summan är 0.50.\n";
}

void TestQvbCli::checkSie()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QByteArray bytes = ReadFile(TTestCompany::SourceDir() + u'/' + source);
    // A golden file that cannot be read fails here, instead of checking an empty file.
    QVERIFY(!bytes.isEmpty());
    // QByteArray::replace changes every occurrence of before, and rows with an empty before are
    // checked unchanged.
    if (!before.isEmpty())
        bytes.replace(before, after);
    const QString file = m_company->Company().Folder() + QStringLiteral("checked.si");
    WriteFile(file, bytes);
    const TRun run = Run({"check-sie", file});
    // check-sie writes its findings to standard output and nothing to standard error, even when it
    // exits with 1.
    QCOMPARE(run.Output, output);
    QCOMPARE(run.Errors, QString());
    QCOMPARE(run.ExitCode, exitCode);

    // A file that does not exist is a runtime failure with exit 1, not a command-line mistake.
    const TRun missing = Run({"check-sie", m_company->Company().Folder() + QStringLiteral("missing.si")});
    QCOMPARE(missing.ExitCode, 1);
    QVERIFY2(missing.Errors.contains(QStringLiteral("kan inte läsas")), qPrintable(missing.Errors));
}

// The sample e-invoice on the company's card: planned, imported once, and refused the second time.
void TestQvbCli::importsStatements()
{
    // The company's new card gets the number 4321, which the e-invoice's masked card number ends
    // with.
    Exec(QStringLiteral("update expense_Cards set CardNumber = '4321' where Card_ID = %1").arg(m_company->AddCard(1)));
    const QString input = TTestCompany::SourceDir() + QStringLiteral("/tests/statement/files/efaktura_april.xml");
    const QStringList arguments = {"import-statement", "--database", "company", "--input", input};
    // countOf counts the rows of one of the expense_ tables.
    const auto countOf = [](const char* table) {
        return Count(QStringLiteral("select count(*) from expense_") + QLatin1String(table));
    };

    // --dry-run prints the plan to standard output and writes nothing, as the two counts after it
    // show.
    const TRun dry = Run(arguments + QStringList{"--dry-run"});
    QCOMPARE(dry.ExitCode, 0);
    QCOMPARE(dry.Errors, QString());
    const QStringList preview = dry.Output.split(u'\n');
    QCOMPARE(preview.value(0), QStringLiteral("E-fakturan KF-2026-0430 (efaktura_april.xml), fakturadatum 2026-04-30, 6 "
                                              "rader, att betala 5737,25."));
    // The import becomes voucher 2, since invoice 1 exists. The booking date between the two
    // checked ends of the line is not compared.
    QVERIFY2(preview.value(1).startsWith(QStringLiteral("Verifikation 2: kort Kort •••• 4321 (Ekonomi Admin); "
                                                         "fakturadatum 2026-04-30, bokföringsdatum ")),
             qPrintable(dry.Output));
    QVERIFY2(preview.value(1).endsWith(QStringLiteral(", kreditkonto 2890; summa 5737,25, 6 av 6 köp.")),
             qPrintable(dry.Output));
    // Purchase 3 was in euro. 56,50 at the rate 11,3778761062 gives 642,85 kronor, the amount
    // shown.
    QCOMPARE(preview.value(4), QStringLiteral("  3    2026-04-14  Restaurant Le Rabelais, Bruxelles         642,85  "
                                              "56,50 EUR, kurs 11,3778761062"));
    QCOMPARE(countOf("ImportedFiles"), 0);
    QCOMPARE(countOf("Invoices"), 1);

    const TRun imported = Run(arguments);
    QCOMPARE(imported.ExitCode, 0);
    QCOMPARE(imported.Errors, QString());
    // The real import prints the same plan as the dry run, then one line naming the new voucher.
    QCOMPARE(imported.Output, dry.Output + QStringLiteral("1 verifikation med 6 köp har importerats: 2.\n"));
    QCOMPARE(countOf("ImportedFiles"), 1);
    // All six purchases point at the first imported file's row.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_PurchaseRegistrations where fkImportedFileID = 1")), 6);

    const TRun again = Run(arguments);
    // A second import of the same file is refused whole; Invoices stays at 2 and standard output
    // is empty.
    QCOMPARE(again.ExitCode, 1);
    QCOMPARE(again.Output, QString());
    QVERIFY2(again.Errors.startsWith(QStringLiteral("Kortutdraget kan inte importeras; inget ändrades.\nFilen är redan "
                                                    "importerad: efaktura_april.xml importerades ")),
             qPrintable(again.Errors));
    QCOMPARE(countOf("Invoices"), 2);
}

void TestQvbCli::statementRefusals_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("told");
    // Changing the card's last digits to 9999 leaves the company without a match. Giving --card
    // 4321 on the next row lets the same file import.
    QTest::newRow("unknown card") << QByteArray("541275******4321") << QByteArray("541275******9999") << QStringList{} << 1
                                  << "Kortet •••• 9999 finns inte i företaget; välj vilket av företagets kort köpen gjordes "
                                     "med. Ange kortet med --card. Inget importerades.\n";
    QTest::newRow("unknown card given") << QByteArray("541275******4321") << QByteArray("541275******9999")
                                        << QStringList{"--card", "4321"} << 0 << "";
    QTest::newRow("card given that the company lacks") << QByteArray() << QByteArray() << QStringList{"--card", "5555"} << 1
                                                       << "Kortutdraget kan inte importeras; inget ändrades.\nFöretaget "
                                                          "har inget kort som slutar på 5555 (--card).\n";
    QTest::newRow("broken file") << QByteArray("</cac:InvoiceLine>") << QByteArray("</cac:InvoiceLin>") << QStringList{} << 1
                                 << "Kortutdraget kan inte importeras; inget ändrades.\nRad 105: XML-koden är felaktig; filen "
                                    "är skadad eller ingen e-faktura.\n";
    // The value "csv" in before chooses the CSV sample instead of a replacement in the XML.
    QTest::newRow("CSV with a profile the company lacks") << QByteArray("csv") << QByteArray() << QStringList{"--profile", "Bank"}
                                                          << 1
                                                          << "Kortutdraget kan inte importeras; inget ändrades.\nFöretaget har "
                                                             "ingen CSV-profil som heter \"Bank\". Det har inga profiler ännu.\n";
    QTest::newRow("CSV that no profile fits") << QByteArray("csv") << QByteArray() << QStringList{} << 1
                                              << "Kortutdraget kan inte importeras; inget ändrades.\nIngen av företagets "
                                                 "CSV-profiler passar filens kolumner (Köpdatum, Kort, Beskrivning, "
                                                 "Originalbelopp, Valuta, Belopp SEK). Ange vilken kolumn som innehåller "
                                                 "vad en gång i programmet, under Arkiv → Importera → Kortutdrag (CSV)...\n";
}

void TestQvbCli::statementRefusals()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, told);
    Exec(QStringLiteral("update expense_Cards set CardNumber = '4321' where Card_ID = %1").arg(m_company->AddCard(1)));
    const QString files = TTestCompany::SourceDir() + QStringLiteral("/tests/statement/files/");
    // The "csv" marker selects the file and is never used as a replacement.
    const bool csv = before == "csv";
    QByteArray bytes = ReadFile(files + (csv ? QStringLiteral("kortutdrag_semikolon.csv") : QStringLiteral("efaktura_april.xml")));
    if (!csv && !before.isEmpty())
        bytes.replace(before, after);
    // The input is written into the company's folder, so the source-tree sample itself is never
    // changed.
    const QString input = m_company->Company().Folder() + (csv ? QStringLiteral("utdrag.csv") : QStringLiteral("utdrag.xml"));
    WriteFile(input, bytes);
    const TRun run = Run(QStringList{"import-statement", "--database", "company", "--input", input} + options);
    QCOMPARE(run.Errors, told);
    QCOMPARE(run.ExitCode, exitCode);
    // A successful import adds one imported file and one voucher. A refusal leaves both counts as
    // they were.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ImportedFiles")), exitCode == 0 ? 1 : 0);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Invoices")), exitCode == 0 ? 2 : 1);
}

// ---------------------------------------------------------------- receipts

namespace {

// "name purchase-number" of each stored receipt, a line each, as attached.
QString ReceiptRows()
{
    // The receipts are listed by Receipt_ID, the order they were stored in. With none stored, the
    // join of an empty list gives an empty string.
    TValdrona_ADOQuery query;
    query.OpenSQL(QStringLiteral("SELECT r.FileName || ' ' || p.PurchaseNumber FROM expense_Receipts r "
                                 "JOIN expense_PurchaseRegistrations p ON p.PurchaseRegistration_ID = r.fkPurchaseRegistrationID "
                                 "ORDER BY r.Receipt_ID"));
    QStringList rows;
    for (; !query.Eof(); query.Next())
        rows << query.Field(0).toString();
    return rows.join(u'\n');
}

} // namespace

QString TestQvbCli::Sample(const QString& name, const QByteArray& bytes) const
{
    // Samples go into the subfolder kvitton, which is created on first use.
    const QString path = m_company->Company().Folder() + QStringLiteral("kvitton/") + name;
    QDir().mkpath(QFileInfo(path).path());
    WriteSample(path, bytes);
    return path;
}

void TestQvbCli::attachesReceiptsWritesThemBackAndPrintsThem()
{
    SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral("Testbolaget AB"));
    // The picture is 600 by 900, and the PDF has two pages.
    const QByteArray jpeg = SampleJpeg(QSize(600, 900), QStringLiteral("Tåg"));
    const QByteArray pdf = SamplePdf(2, QStringLiteral("Hotell"));
    const QString jpegPath = Sample(QStringLiteral("tåg.jpg"), jpeg);
    const QString pdfPath = Sample(QStringLiteral("hotell.pdf"), pdf);

    // Both files are attached in one run to purchase 1 of voucher 1, with one output line each in
    // the order given.
    const TRun attach = Run({"attach", "--database", "company", "--invoice", "1", "--purchase", "1", jpegPath, pdfPath});
    QCOMPARE(attach.Errors, QString());
    QCOMPARE(attach.ExitCode, 0);
    QCOMPARE(attach.Output, QStringLiteral("Bifogat: %1 till verifikation 1, nota 1\nBifogat: %2 till verifikation 1, nota 1\n")
                                .arg(jpegPath, pdfPath));
    QCOMPARE(ReceiptRows(), QStringLiteral("tåg.jpg 1\nhotell.pdf 1"));

    const QString folder = m_company->Company().Folder() + QStringLiteral("ut");
    // receipts writes each stored file into the folder under its stored name and lists the paths
    // on standard output.
    const TRun receipts = Run({"receipts", "--database", "company", "--invoice", "1", "--output", folder});
    QCOMPARE(receipts.Errors, QString());
    QCOMPARE(receipts.ExitCode, 0);
    QCOMPARE(receipts.Output, folder + QStringLiteral("/tåg.jpg\n") + folder + QStringLiteral("/hotell.pdf\n"));
    // The files written back must equal the attached bytes exactly.
    QCOMPARE(ReadFile(folder + QStringLiteral("/tåg.jpg")), jpeg);
    QCOMPARE(ReadFile(folder + QStringLiteral("/hotell.pdf")), pdf);

    // The detailed voucher holds the receipts: a page each, the PDF's two pages as two.
    QDir().mkpath(QFileInfo(PdfFile()).path());
    const TRun print = Run({"print", "--database", "company", "--invoice", "1", "--report", "detver", "--pdf", PdfFile()});
    QCOMPARE(print.Errors, QString());
    QCOMPARE(print.ExitCode, 0);
    const QByteArray printed = ReadFile(PdfFile());
    // Three images are expected: the JPEG, and each of the PDF's two pages as its own image.
    QCOMPARE(printed.count("/Subtype /Image"), 3);
    const QString text = PdfText(PdfFile());
    // The captions are checked only when pdftotext can be run. A null text skips them without
    // failing.
    if (!text.isNull()) {
        for (const QString& caption : {QStringLiteral("Kvitto 1 av 2 till nota 1: tåg.jpg"),
                                       QStringLiteral("Kvitto 2 av 2 till nota 1: hotell.pdf, sida 1 av 2"),
                                       QStringLiteral("Kvitto 2 av 2 till nota 1: hotell.pdf, sida 2 av 2")})
            QVERIFY2(text.contains(caption), qPrintable(text));
    }
}

void TestQvbCli::attachRefusesBadFilesOneByOne()
{
    const QString good = Sample(QStringLiteral("bra.png"), SamplePng());
    const QString empty = Sample(QStringLiteral("tom.jpg"), QByteArray());
    const QString text = Sample(QStringLiteral("kvitto.txt"), "Taxi 181,85 kr\n");
    const QString locked = Sample(QStringLiteral("låst.pdf"), PasswordPdf());
    const QString missing = m_company->Company().Folder() + QStringLiteral("kvitton/saknas.jpg");

    // The one good file sits among bad ones, and each file is judged on its own.
    const TRun run = Run({"attach", "--database", "company", "--invoice", "1", "--purchase", "1", empty, good, text,
                          locked, missing});
    // The good file is attached and reported on standard output, but the run still exits with 1
    // because other files were refused.
    QCOMPARE(run.ExitCode, 1);
    QCOMPARE(run.Output, QStringLiteral("Bifogat: %1 till verifikation 1, nota 1\n").arg(good));
    for (const QString& message :
         {QStringLiteral("Filen ”tom.jpg” är tom. Kvittot sparades inte.\n"),
          QStringLiteral("Filen ”kvitto.txt” är varken en bild (JPEG eller PNG) eller en PDF-fil. Kvittot sparades inte.\n"),
          QStringLiteral("PDF-filen ”låst.pdf” är skyddad med lösenord och kan varken visas eller skrivas ut. Spara den "
                         "utan lösenord och bifoga den igen. Kvittot sparades inte.\n"),
          QStringLiteral("saknas.jpg” finns inte. Kvittot sparades inte.\n")})
        QVERIFY2(run.Errors.contains(message), qPrintable(run.Errors));
    // Only the good file is stored.
    QCOMPARE(ReceiptRows(), QStringLiteral("bra.png 1"));
}

void TestQvbCli::attachWarnsOfTheSameReceiptOnAnotherPurchase()
{
    // A second purchase of 50 gives voucher 1 a purchase 2 to attach to.
    m_company->AddPurchase(m_invoice, 50);
    const QString path = Sample(QStringLiteral("lunch.jpg"), SampleJpeg());
    QCOMPARE(Run({"attach", "--database", "company", "--invoice", "1", "--purchase", "1", path}).ExitCode, 0);

    const QString warning = QStringLiteral("Samma kvitto som ”lunch.jpg” finns redan på verifikation 1, nota 1.\n");
    // Without --allow-duplicate the same bytes on another purchase are refused, exit 1 and nothing
    // on standard output.
    const TRun refused = Run({"attach", "--database", "company", "--invoice", "1", "--purchase", "2", path});
    QCOMPARE(refused.ExitCode, 1);
    QVERIFY2(refused.Errors.startsWith(warning), qPrintable(refused.Errors));
    QVERIFY2(refused.Errors.endsWith(QStringLiteral("?\nNej: kvittot bifogades inte; --allow-duplicate bifogar det ändå.\n")),
             qPrintable(refused.Errors));
    QCOMPARE(refused.Output, QString());
    QCOMPARE(ReceiptRows(), QStringLiteral("lunch.jpg 1"));

    // With --allow-duplicate the same warning is printed and answered yes, and the receipt is
    // stored on purchase 2 as well.
    const TRun allowed = Run({"attach", "--database", "company", "--invoice", "1", "--purchase", "2",
                              "--allow-duplicate", path});
    QCOMPARE(allowed.ExitCode, 0);
    QVERIFY2(allowed.Errors.startsWith(warning), qPrintable(allowed.Errors));
    QVERIFY2(allowed.Errors.endsWith(QStringLiteral("?\nJa: --allow-duplicate är angiven.\n")), qPrintable(allowed.Errors));
    QCOMPARE(ReceiptRows(), QStringLiteral("lunch.jpg 1\nlunch.jpg 2"));
}

void TestQvbCli::attachAddsAMissingReceiptToAnExportedVoucher()
{
    // The invoice is set to state 50 directly, and attaching may neither be refused nor change
    // that state.
    Exec(QStringLiteral("UPDATE expense_Invoices SET State = 50 WHERE Invoice_ID = %1").arg(m_invoice));
    const QString path = Sample(QStringLiteral("saknades.pdf"), SamplePdf());
    const TRun run = Run({"attach", "--database", "company", "--invoice", "1", "--purchase", "1", path});
    QCOMPARE(run.Errors, QString());
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(ReceiptRows(), QStringLiteral("saknades.pdf 1"));
    QCOMPARE(m_company->InvoiceState(m_invoice), 50);
}

void TestQvbCli::receiptCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errors");
    // Rows with command-line mistakes expect 2, and rows naming a voucher or purchase that does
    // not exist expect 1.
    QTest::newRow("attach without a file") << QStringList{"attach", "--database", "company", "--invoice", "1",
                                                          "--purchase", "1"}
                                           << 2 << "FIL… saknas\nAnvändning: qvb-cli attach FIL… --database NAMN";
    QTest::newRow("attach without a purchase") << QStringList{"attach", "--database", "company", "--invoice", "1", "a.jpg"}
                                               << 2 << "Flaggan --purchase saknas\n";
    QTest::newRow("purchase that is no number") << QStringList{"attach", "--database", "company", "--invoice", "1",
                                                               "--purchase", "ett", "a.jpg"}
                                                << 2 << "Ogiltigt notanummer för --purchase: ett\n";
    QTest::newRow("unknown voucher") << QStringList{"attach", "--database", "company", "--invoice", "9", "--purchase",
                                                    "1", "a.jpg"}
                                     << 1 << "Det finns ingen verifikation med nummer 9.\n";
    QTest::newRow("unknown purchase") << QStringList{"attach", "--database", "company", "--invoice", "1", "--purchase",
                                                     "7", "a.jpg"}
                                      << 1 << "Verifikation 1 har ingen nota 7.\n";
    QTest::newRow("receipts without a folder") << QStringList{"receipts", "--database", "company", "--invoice", "1"}
                                               << 2 << "Flaggan --output saknas\n";
    QTest::newRow("receipts of an unknown voucher") << QStringList{"receipts", "--database", "company", "--invoice",
                                                                   "9", "--output", "ut"}
                                                    << 1 << "Det finns ingen verifikation med nummer 9.\n";
    // Asking for the receipts of a voucher that has none exits with 0 and says so on standard
    // error.
    QTest::newRow("receipts of a voucher without any") << QStringList{"receipts", "--database", "company", "--invoice",
                                                                      "1", "--output", "ut"}
                                                       << 0 << "Verifikation 1 har inga kvitton.\n";
}

void TestQvbCli::receiptCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, errors);
    const TRun run = Run(arguments);
    QCOMPARE(run.ExitCode, exitCode);
    QVERIFY2(run.Errors.startsWith(errors), qPrintable(run.Errors));
    // No row stores any receipt, whatever its exit code.
    QCOMPARE(ReceiptRows(), QString());
}

// The test class is declared in this .cpp, so its moc output is included at the end for Q_OBJECT
// to build.
QTEST_MAIN(TestQvbCli)
#include "tst_qvbcli.moc"
