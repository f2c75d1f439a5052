// What the voucher assembly and the SIE export cost on a company of N invoices
// (5 purchases of 3 codes each, both dimensions on every code, fully coded),
// against the lower bound of one SQLite query that joins and sums the same rows.
// The raw query and the exports are each the fastest of five rounds.
// The same export and raw query on a PostgreSQL server when one is named, with
// the selection's read alone and the time of each step of the export.
// Last, the export of one month on a company that holds only that month and on
// one that also holds ten years of exported invoices (the medians of a few rounds).
// Usage: bench_sieexport <installation folder> [invoices [large invoices, 0 = none]]
#include "BenchSupport.h"
#include "CompanyQueries.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "Invoice_Class.h"
#include "SIECompanyFixture.h"
#include "SIEExportProcedureUnit.h"
#include "SIESelectionUnit.h"
#include "VoucherLinesUnit.h"
#include "SettingsUnit.h"
#include "ValueConversionUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <ctime>
#include <limits>
#include <vector>

namespace {

// Answers like a user who picks nothing and reads nothing.
class TSilentPrompt : public IPrompt {
public:
    TAnswer Message(TMessageKind, const QString&, TButtons, std::optional<TAnswer>) override { return TAnswer::OK; }
    bool InputQuery(const QString&, const QString&, QString&, TEcho) override { return false; }
    QString SaveFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    int PickAccount() override { return 0; }
    bool AskCompanyPlace(const QString&, TCompanyPlace&, TServerCompany&) override { return false; }
    void Beep() override {}
};

struct TGenerated {
    std::vector<int> Invoices;
    std::vector<int> Accounts;
    int CostCentre = 0;
    int Project = 0;
};

// The accounts, both dimensions and the settings every generated company shares.
TGenerated Prepare(TSIECompany& company)
{
    TGenerated generated;
    generated.CostCentre = company.AddInternalAccount(QStringLiteral("Kostnadsställe"));
    generated.Project = company.AddInternalAccount(QStringLiteral("Projekt"));
    SetSettingInt(CompanySetting::CostCentreDimension, generated.CostCentre);
    SetSettingInt(CompanySetting::ProjectDimension, generated.Project);
    SetSettingBool(CompanySetting::CostCentreOn, true);
    SetSettingBool(CompanySetting::ProjectOn, true);
    SetSetting(CompanySetting::CompanyName, QStringLiteral("Mätbolaget AB"));
    SetSetting(CompanySetting::YearBegin, QStringLiteral("2024-01-01"));
    SetSetting(CompanySetting::YearEnd, QStringLiteral("2024-12-31"));

    for (const int number : {5410, 5460, 5611, 5800, 5831, 6071, 6110, 6212, 6540, 6570})
        generated.Accounts.push_back(company.AddAccount(number, QStringLiteral("Konto %1").arg(number)));
    return generated;
}

TGenerated Generate(TSIECompany& company, int invoiceCount)
{
    TGenerated generated = Prepare(company);
    const std::vector<int>& accounts = generated.Accounts;

    TTransaction transaction;
    for (int i = 0; i < invoiceCount; ++i) {
        const QString date = QDate(2024, 1, 1).addDays(i % 360).toString(Qt::ISODate);
        double total = 0;
        const int invoice = company.AddInvoice(QString::number(10000 + i), date, date, 0, company.Credit);
        for (int p = 0; p < 5; ++p) {
            std::array<double, 3> amounts{};
            double purchaseAmount = 0;
            for (int c = 0; c < 3; ++c) {
                amounts[static_cast<size_t>(c)] = 100 + ((i * 7 + p * 3 + c) % 900) + 0.25 * c;
                purchaseAmount += amounts[static_cast<size_t>(c)];
            }
            const int purchase = company.AddPurchase(invoice, purchaseAmount);
            for (int c = 0; c < 3; ++c) {
                const int account = accounts[static_cast<size_t>((i + p + c) % accounts.size())];
                company.AddCode(purchase, account, amounts[static_cast<size_t>(c)], RoundTo2(amounts[static_cast<size_t>(c)] * 0.2),
                                c == 0 ? QStringLiteral("Resa") : QString(),
                                {{generated.CostCentre, QString::number(100 + (i + c) % 5)},
                                 {generated.Project, QStringLiteral("P%1").arg((p + c) % 3)}});
            }
            total += purchaseAmount;
        }
        QSqlQuery(GetConnection())
            .exec(QStringLiteral("update expense_Invoices set TotalAmount = %1 where Invoice_ID = %2")
                      .arg(QString::number(total, 'f', 2))
                      .arg(invoice));
        generated.Invoices.push_back(invoice);
    }
    transaction.Commit();
    return generated;
}

// The same rows joined and summed by the database alone: the floor for any
// implementation that reads them.
int RawLowerBound(const TGenerated& generated)
{
    QSqlQuery query(GetConnection());
    query.setForwardOnly(true);
    const QString sql = QStringLiteral(
        "select i.Invoice_ID, c.fkAccountNumber, cc.Data, pr.Data, c.ExtraText, "
        "  sum(c.Amount - c.VatAmount), sum(c.VatAmount) "
        "from expense_Invoices i "
        "join expense_PurchaseRegistrations p on p.fkInvoiceID = i.Invoice_ID and coalesce(p.IsPrivate, 0) <= 0 "
        "join expense_AccountCodes c on c.fkPurchaseRegistrationID = p.PurchaseRegistration_ID "
        "left join expense_PREL cc on cc.fkAccountCode_ID = c.AccountCode_ID and cc.fkInternalAccount_ID = %1 "
        "left join expense_PREL pr on pr.fkAccountCode_ID = c.AccountCode_ID and pr.fkInternalAccount_ID = %2 "
        "where i.State < 50 "
        "group by i.Invoice_ID, c.fkAccountNumber, cc.Data, pr.Data, c.ExtraText");
    if (!query.exec(sql.arg(generated.CostCentre).arg(generated.Project)))
        throw EError(query.lastError().text());
    int rows = 0;
    double sum = 0;
    while (query.next()) {
        sum += query.value(5).toDouble();
        ++rows;
    }
    return sum > 0 ? rows : 0;
}

int SummarisedLines(const TGenerated& generated)
{
    TVoucherSource source;
    int lines = 0;
    TAccountCodeList list;
    for (const int invoice : generated.Invoices) {
        ClearRecordList(list);
        BuildSummarisedVoucherLines(invoice, list, source);
        SortVoucherLines(list);
        lines += static_cast<int>(list.size());
    }
    return lines;
}

// The export's difference pre-check on its own.
int InvoicesWithDifferences(const TGenerated& generated)
{
    int count = 0;
    TInvoice invoice;
    for (const int key : generated.Invoices) {
        invoice.LoadById(key);
        count += invoice.HasDifferences() ? 1 : 0;
    }
    return count;
}

// The SIE vouchers alone, without the pre-checks, the file and the marking.
int SIETransactions(const TGenerated& generated)
{
    TVoucherSource source;
    TSIE document;
    TInvoice invoice;
    int transactions = 0;
    for (const int key : generated.Invoices) {
        invoice.LoadById(key);
        TVer& voucher = document.AddVoucher();
        BuildVoucherTransactions(voucher, invoice, document, source);
        transactions += voucher.TransactionCount();
    }
    return transactions;
}

// Wall time and this process's CPU time. On a loaded machine the wall time
// says as much about the other programs as about this one, so the verdicts
// compare CPU times; the database runs inside the process, so they hold its work.
struct TTimes {
    double Wall = 0;   // ms
    double Cpu = 0;    // ms
};

class TStopwatch {
public:
    TStopwatch() : m_cpu(std::clock()) { m_wall.start(); }
    TTimes Elapsed() const
    {
        return {Milliseconds(m_wall), 1000.0 * static_cast<double>(std::clock() - m_cpu) / CLOCKS_PER_SEC};
    }

private:
    QElapsedTimer m_wall;
    std::clock_t m_cpu;
};

// When each step of an export began, and its end, in ms of wall time from its start.
struct TStepTimes {
    static constexpr size_t End = static_cast<size_t>(TSIEExportStep::Finish) + 1;
    std::array<double, End + 1> At{};
    double Between(TSIEExportStep from, TSIEExportStep to) const
    {
        return At[static_cast<size_t>(to)] - At[static_cast<size_t>(from)];
    }
};

// The export of the request's period (all dates when it names none), as qvb-cli runs it.
TTimes TimedExport(TSilentPrompt& prompt, TSIEExportRequest request = {}, qint64* bytes = nullptr,
                   TStepTimes* steps = nullptr)
{
    const QTemporaryDir output;
    request.FileName = output.filePath(QStringLiteral("bench.si"));
    QElapsedTimer sinceStart;
    if (steps) {
        request.BeforeStep = [&sinceStart, steps](TSIEExportStep step) {
            steps->At[static_cast<size_t>(step)] = Milliseconds(sinceStart);
        };
    }
    const TStopwatch stopwatch;
    sinceStart.start();
    const TSIEExportResult result = RunSIEExport(request, prompt);
    const TTimes times = stopwatch.Elapsed();
    if (steps)
        steps->At[TStepTimes::End] = Milliseconds(sinceStart);
    if (result != TSIEExportResult::Exported)
        throw EError(QStringLiteral("the export did not run"));
    if (bytes)
        *bytes = QFileInfo(request.FileName).size();
    return times;
}

// The process's peak resident memory in MB (Linux).
double PeakMemoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// Each figure is the fastest of a few rounds, so that a moment of load on the
// machine does not decide a verdict.
constexpr int Rounds = 5;

TTimes Faster(const TTimes& a, const TTimes& b)
{
    return a.Cpu <= b.Cpu ? a : b;
}

// The whole export again, on the same invoices set back to registered.
TTimes FastestExport(TSilentPrompt& prompt, qint64* bytes = nullptr)
{
    TTimes fastest{0, std::numeric_limits<double>::max()};
    for (int round = 0; round < Rounds; ++round) {
        QSqlQuery(GetConnection()).exec(QStringLiteral("update expense_Invoices set State = 10"));
        fastest = Faster(fastest, TimedExport(prompt, {}, bytes));
    }
    return fastest;
}

const char* const LargeExportMode = "--large-export";

// The large export runs in a process of its own, so that its peak memory is its own.
int RunLargeExport(int invoiceCount, TSilentPrompt& prompt)
{
    TSIECompany company;
    Generate(company, invoiceCount);
    const TTimes times = FastestExport(prompt);
    std::printf("%f %f %f\n", times.Wall, times.Cpu, PeakMemoryMB());
    return 0;
}

TTimes LargeExport(const char* program, const char* installation, int invoiceCount, double& peakMB)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(program), {QString::fromLocal8Bit(installation),
                                                   QString::fromLatin1(LargeExportMode), QString::number(invoiceCount)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw EError(QStringLiteral("the large export failed: ") + QString::fromLocal8Bit(child.readAllStandardError()));
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    peakMB = figures.value(2).toDouble();
    return {figures.value(0).toDouble(), figures.value(1).toDouble()};
}

// Invoices of three purchases of two codes each, both dimensions on every code
// and the totals agreeing, written by a few set-wise statements, so that a
// company of 60,000 invoices is built in seconds.
struct TInvoiceBlock {
    int Count = 0;
    int FirstNumber = 0;
    QDate FirstDay;
    int Days = 0;       // the invoices are spread evenly over these days from FirstDay
    int Batches = 0;    // 0: registered; else exported in this many batches, in date order
};

void AddInvoiceBlock(const TGenerated& setup, int creditAccount, const TInvoiceBlock& block)
{
    const int before = Count(QStringLiteral("select coalesce(max(Invoice_ID), 0) from expense_Invoices"));
    const QString stateAndBatch = block.Batches > 0 ? QStringLiteral("50, 1 + i * %1 / %2").arg(block.Batches).arg(block.Count)
                                               : QStringLiteral("10, NULL");
    Exec(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < %1), "
                        "  d(i, day) as (select i, date('%2', '+' || (i * %3 / %1) || ' days') from n) "
                        "insert into expense_Invoices (InvoiceNumber, InvoiceDate, DateOfPosting, Comment, TotalAmount, "
                        "  fkPersonID, State, fkExportBatchID, fkCreatedBy, DateCreated, fkCreditAccount) "
                        "select %4 + i, day, day, '', 0, 1, %5, 1, day, %6 from d order by i")
             .arg(block.Count)
             .arg(block.FirstDay.toString(Qt::ISODate))
             .arg(block.Days)
             .arg(block.FirstNumber)
             .arg(stateAndBatch)
             .arg(creditAccount));
    Exec(QStringLiteral("with k(p) as (values (1), (2), (3)) "
                        "insert into expense_PurchaseRegistrations (fkInvoiceID, Amount, fkPersonID, ExchangeRate, "
                        "  fkCreatedBy, Comment, Currency, ForeignAmount, VATAmount, PurchaseNumber, IsPrivate) "
                        "select Invoice_ID, 0, 1, 1, 1, '', 'SEK', 0, 0, p, 0 from expense_Invoices, k "
                        "where Invoice_ID > %1 order by Invoice_ID, p")
             .arg(before));
    QStringList accounts;
    for (size_t i = 0; i < setup.Accounts.size(); ++i)
        accounts << QStringLiteral("(%1, %2)").arg(i).arg(setup.Accounts[i]);
    Exec(QStringLiteral("with k(c) as (values (0), (1)), a(k, id) as (values %1), "
                        "  s as (select p.PurchaseRegistration_ID as id, p.fkInvoiceID - %2 + p.PurchaseNumber + k.c as n, "
                        "          100 + ((p.fkInvoiceID - %2) * 7 + p.PurchaseNumber * 3 + k.c) % 900 + 0.25 * k.c as amount, "
                        "          k.c from expense_PurchaseRegistrations p, k where p.fkInvoiceID > %2) "
                        "insert into expense_AccountCodes (Amount, ForeignAmount, fkAccountNumber, "
                        "  fkPurchaseRegistrationID, Type, VatAmount, ExtraText) "
                        "select s.amount, s.amount, a.id, s.id, 0, round(s.amount * 0.2, 2), "
                        "  case s.c when 0 then 'Resa' else '' end "
                        "from s join a on a.k = s.n % %3 order by s.id, s.c")
             .arg(accounts.join(QStringLiteral(", ")))
             .arg(before)
             .arg(setup.Accounts.size()));
    Exec(QStringLiteral("insert into expense_PREL (fkAccountCode_ID, fkInternalAccount_ID, Data) "
                        "select c.AccountCode_ID, d.id, case d.id when %1 then 100 + c.AccountCode_ID % 5 "
                        "                                    else 'P' || (c.AccountCode_ID % 3) end "
                        "from expense_AccountCodes c "
                        "join expense_PurchaseRegistrations p on p.PurchaseRegistration_ID = c.fkPurchaseRegistrationID "
                        "join (select %1 as id union all select %2) d "
                        "where p.fkInvoiceID > %3")
             .arg(setup.CostCentre)
             .arg(setup.Project)
             .arg(before));
    Exec(QStringLiteral("update expense_PurchaseRegistrations set Amount = (select sum(c.Amount) "
                        "  from expense_AccountCodes c where c.fkPurchaseRegistrationID = PurchaseRegistration_ID) "
                        "where fkInvoiceID > %1").arg(before));
    Exec(QStringLiteral("update expense_PurchaseRegistrations set ForeignAmount = Amount where fkInvoiceID > %1")
             .arg(before));
    Exec(QStringLiteral("update expense_Invoices set TotalAmount = (select sum(p.Amount) "
                        "  from expense_PurchaseRegistrations p where p.fkInvoiceID = Invoice_ID) "
                        "where Invoice_ID > %1").arg(before));
}

// The batches that exported the history, one row each as an export leaves it
// (without the file text, which no selection reads).
void AddExportBatches()
{
    Exec(QStringLiteral("insert into expense_ExportBatches (ExportBatch_ID, FromDate, ToDate, fkPersonID, ExportTime, "
                        "  FileName, VoucherCount, DebitSum, FileSHA256, FileText) "
                        "select fkExportBatchID, min(DateOfPosting), max(DateOfPosting), 1, max(DateOfPosting), "
                        "  'export' || fkExportBatchID || '.si', count(*), sum(TotalAmount), '', '' "
                        "from expense_Invoices where fkExportBatchID is not null group by fkExportBatchID"));
}

// The month every history company exports, and the ten years before it.
const QDate MonthStart(2024, 12, 1);
constexpr int MonthInvoices = 500;
constexpr int HistoryInvoices = 60000;
constexpr int HistoryYears = 10;

// A company holding the month's registered invoices, after the history's
// exported ones when withHistory, written to target.
void BuildHistoryCompany(const QString& target, bool withHistory)
{
    TSIECompany company;
    const TGenerated setup = Prepare(company);
    TTransaction transaction;
    if (withHistory) {
        const QDate historyStart = MonthStart.addYears(-HistoryYears);
        AddInvoiceBlock(setup, company.Credit,
                        {.Count = HistoryInvoices, .FirstNumber = 100000, .FirstDay = historyStart,
                         .Days = static_cast<int>(historyStart.daysTo(MonthStart)), .Batches = 12 * HistoryYears});
        AddExportBatches();
    }
    AddInvoiceBlock(setup, company.Credit,
                    {.Count = MonthInvoices, .FirstNumber = 900000, .FirstDay = MonthStart,
                     .Days = MonthStart.daysInMonth(), .Batches = 0});
    transaction.Commit();
    company.Company().Disconnect();
    if (!QFile::copy(company.Company().DatabasePath(), target))
        throw EError(QStringLiteral("cannot copy the company to ") + target);
}

// The month's export on a fresh copy of the company (an export marks its
// invoices), checked to have exported exactly the month.
TTimes TimedMonthExport(const TTestCompany& work, const QString& company, TSilentPrompt& prompt)
{
    work.Disconnect();
    QFile::remove(work.DatabasePath());
    if (!QFile::copy(company, work.DatabasePath()))
        throw EError(QStringLiteral("cannot copy ") + company);
    QFile::setPermissions(work.DatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
    work.Connect();
    TSIEExportRequest request;
    request.FromDate = DateFromQDate(MonthStart);
    request.ToDate = DateFromQDate(MonthStart.addMonths(1).addDays(-1));
    const TTimes times = TimedExport(prompt, request);
    const int marked = Count(QStringLiteral("select count(*) from expense_Invoices where fkExportBatchID = "
                                            "(select max(ExportBatch_ID) from expense_ExportBatches)"));
    if (marked != MonthInvoices)
        throw EError(QStringLiteral("the month's export marked %1 invoices, not %2").arg(marked).arg(MonthInvoices));
    return times;
}

struct TSampleTimes {
    std::vector<double> Wall;
    std::vector<double> Cpu;
    void Add(const TTimes& times)
    {
        Wall.push_back(times.Wall);
        Cpu.push_back(times.Cpu);
    }
    TTimes Median() const { return {::Median(Wall), ::Median(Cpu)}; }
};

// The month's export on a company holding that month alone and on one that
// also holds ten years of exported history; the runs alternate, so that a
// change of load on the machine falls on both.
void HistoryFigure(TSilentPrompt& prompt)
{
    const QTemporaryDir companies;
    const QString monthOnly = companies.filePath(QStringLiteral("month.db"));
    const QString withHistory = companies.filePath(QStringLiteral("history.db"));
    QElapsedTimer timer;
    timer.start();
    BuildHistoryCompany(monthOnly, false);
    BuildHistoryCompany(withHistory, true);
    std::printf("history companies: %d invoices of the month alone, and after %d exported over %d years; "
                "built in %.0f ms (%.0f MB with history)\n",
                MonthInvoices, HistoryInvoices, HistoryYears, Milliseconds(timer),
                static_cast<double>(QFileInfo(withHistory).size()) / 1e6);

    const TTestCompany work(TTestCompany::TSource::Template, false);
    TSampleTimes alone;
    TSampleTimes history;
    constexpr int HistoryRounds = 7;
    for (int round = 0; round < HistoryRounds; ++round) {
        alone.Add(TimedMonthExport(work, monthOnly, prompt));
        history.Add(TimedMonthExport(work, withHistory, prompt));
    }
    const TTimes a = alone.Median();
    const TTimes b = history.Median();
    const QString withHistoryLabel = QStringLiteral("export of the month, after %1 exported invoices:").arg(HistoryInvoices);
    std::printf("%-52s %9.1f ms  (CPU %.1f ms, median of %d)\n", "export of the month, on the month alone:", a.Wall,
                a.Cpu, HistoryRounds);
    std::printf("%-52s %9.1f ms  (CPU %.1f ms, median of %d)\n", qPrintable(withHistoryLabel), b.Wall, b.Cpu,
                HistoryRounds);
    std::printf("with history / alone: wall x%.3f, CPU x%.3f\n", b.Wall / a.Wall, b.Cpu / a.Cpu);
    Verdict(QStringLiteral("month's export with history / month alone, CPU"), b.Cpu / a.Cpu, 1.2, "x");
}

// The same export and raw query on a company on the PostgreSQL test server
// (QVB_PG_HOST and the rest, as for the tests). The server does the joining
// in a process of its own, so here the wall times are compared.
void PostgreSQLFigure(TSilentPrompt& prompt, int invoiceCount)
{
    if (!TTestCompany::Unavailable(dtPostgreSQL).isEmpty()) {
        std::printf("PostgreSQL: no test server named (QVB_PG_HOST), no figure\n");
        return;
    }
    TSIECompany company(dtPostgreSQL);
    QElapsedTimer timer;
    timer.start();
    const TGenerated generated = Generate(company, invoiceCount);
    Exec(QStringLiteral("analyze"));
    std::printf("PostgreSQL company of %d invoices generated in %.0f ms\n", invoiceCount, Milliseconds(timer));
    TTimes raw{std::numeric_limits<double>::max(), 0};
    int rawRows = 0;
    for (int round = 0; round < Rounds; ++round) {
        const TStopwatch stopwatch;
        rawRows = RawLowerBound(generated);
        const TTimes times = stopwatch.Elapsed();
        raw = times.Wall < raw.Wall ? times : raw;
    }
    TTimes selection{std::numeric_limits<double>::max(), 0};
    for (int round = 0; round < Rounds; ++round) {
        const TStopwatch stopwatch;
        ReadSIESelectionRows(0, 0, TSIERowsDepth::Codes);
        const TTimes times = stopwatch.Elapsed();
        selection = times.Wall < selection.Wall ? times : selection;
    }
    TTimes exported{std::numeric_limits<double>::max(), 0};
    TStepTimes steps;
    qint64 bytes = 0;
    for (int round = 0; round < Rounds; ++round) {
        Exec(QStringLiteral("update expense_Invoices set State = 10"));
        // The rounds set the same invoices back and forth, which no company
        // does: the server's clean-up of their old row versions is done here,
        // not left for the next export's marking to wade through.
        Exec(QStringLiteral("vacuum expense_Invoices"));
        TStepTimes roundSteps;
        const TTimes times = TimedExport(prompt, {}, &bytes, &roundSteps);
        if (times.Wall < exported.Wall) {
            exported = times;
            steps = roundSteps;
        }
    }
    std::printf("PostgreSQL raw lower bound (one joined query): %9.1f ms  %6d rows  (CPU here %.1f ms)\n", raw.Wall,
                rawRows, raw.Cpu);
    std::printf("PostgreSQL selection's rows read by the export: %8.1f ms  x%.1f raw  (CPU here %.1f ms)\n",
                selection.Wall, selection.Wall / raw.Wall, selection.Cpu);
    std::printf("PostgreSQL whole SIE export:                   %9.1f ms  %6lld bytes  (CPU here %.1f ms)\n",
                exported.Wall, static_cast<long long>(bytes), exported.Cpu);
    using enum TSIEExportStep;
    std::printf("  its steps: selection, checks and vouchers %.1f ms, file written and flushed %.1f ms, read back "
                "%.1f ms,\n  marked, logged and batch stored %.1f ms, file put in place %.1f ms\n",
                steps.At[static_cast<size_t>(Write)], steps.Between(Write, ReadBack), steps.Between(ReadBack, Mark),
                steps.Between(Mark, Rename), steps.At[TStepTimes::End] - steps.At[static_cast<size_t>(Rename)]);
    Verdict(QStringLiteral("PostgreSQL export of %1 invoices / raw query, wall").arg(invoiceCount),
            exported.Wall / raw.Wall, 3.0, "x");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_sieexport <installation folder> [invoices [large invoices, 0 = none]]\n");
        return 2;
    }
    qputenv("QVB_DIST_DIR", QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toLocal8Bit());
    TSilentPrompt prompt;
    SetPrompt(&prompt);
    try {
        if (argc > 3 && qstrcmp(argv[2], LargeExportMode) == 0)
            return RunLargeExport(std::atoi(argv[3]), prompt);

        const int invoiceCount = argc > 2 ? std::atoi(argv[2]) : 2000;
        const int largeCount = argc > 3 ? std::atoi(argv[3]) : 5 * invoiceCount;
        TTimes raw;
        TTimes exported;
        {
            TSIECompany company;
            QElapsedTimer timer;
            timer.start();
            const TGenerated generated = Generate(company, invoiceCount);
            std::printf("company of %d invoices, %d codes generated in %.0f ms\n", invoiceCount, invoiceCount * 15,
                        Milliseconds(timer));

            int rawRows = 0;
            raw = {0, std::numeric_limits<double>::max()};
            for (int round = 0; round < Rounds; ++round) {
                const TStopwatch stopwatch;
                rawRows = RawLowerBound(generated);
                raw = Faster(raw, stopwatch.Elapsed());
            }

            timer.start();
            const int lines = SummarisedLines(generated);
            const double summarised = Milliseconds(timer);

            timer.start();
            const int differences = InvoicesWithDifferences(generated);
            const double preCheck = Milliseconds(timer);

            timer.start();
            const int transactions = SIETransactions(generated);
            const double vouchers = Milliseconds(timer);

            qint64 bytes = 0;
            exported = FastestExport(prompt, &bytes);

            std::printf("raw lower bound (one joined query):   %9.1f ms  %6d rows  (CPU %.1f ms)\n", raw.Wall, rawRows,
                        raw.Cpu);
            std::printf("summarised voucher lines:             %9.1f ms  %6d lines  %7.3f ms/invoice  x%.1f raw\n",
                        summarised, lines, summarised / invoiceCount, summarised / raw.Wall);
            std::printf("difference check, one invoice a time: %9.1f ms  %6d with differences           x%.1f raw\n",
                        preCheck, differences, preCheck / raw.Wall);
            std::printf("SIE vouchers, one invoice a time:     %9.1f ms  %6d transactions          x%.1f raw\n",
                        vouchers, transactions, vouchers / raw.Wall);
            std::printf("whole SIE export:                     %9.1f ms  %6lld bytes  (CPU %.1f ms)\n", exported.Wall,
                        static_cast<long long>(bytes), exported.Cpu);
        }
        Verdict(QStringLiteral("export of %1 invoices / raw query, CPU").arg(invoiceCount), exported.Cpu / raw.Cpu, 3.0,
                "x");
        PostgreSQLFigure(prompt, invoiceCount);
        if (largeCount > 0) {
            // Both sizes in a fresh process of their own, so that neither runs
            // on caches the other warmed.
            double smallPeak = 0;
            const TTimes small = LargeExport(argv[0], argv[1], invoiceCount, smallPeak);
            double peak = 0;
            const TTimes large = LargeExport(argv[0], argv[1], largeCount, peak);
            std::printf("whole SIE export of %d invoices, own process: %9.1f ms  (CPU %.1f ms)\n", invoiceCount,
                        small.Wall, small.Cpu);
            std::printf("whole SIE export of %d invoices, own process: %9.1f ms  (CPU %.1f ms)\n", largeCount,
                        large.Wall, large.Cpu);
            // Linear growth allows 5 times the time; the limit leaves 10 % for the larger indexes.
            Verdict(QStringLiteral("export of %1 / export of %2, CPU").arg(largeCount).arg(invoiceCount),
                    large.Cpu / small.Cpu, 5.5 * largeCount / (5.0 * invoiceCount), "x");
            Verdict(QStringLiteral("peak resident memory, export of %1").arg(largeCount), peak, 300, " MB");
        }
        HistoryFigure(prompt);
    } catch (const EError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    SetPrompt(nullptr);
    return 0;
}
