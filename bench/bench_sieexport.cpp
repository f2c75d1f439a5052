// What the voucher assembly and the SIE export cost on a company of N invoices
// (5 purchases of 3 codes each, both dimensions on every code, fully coded),
// against the lower bound of one SQLite query that joins and sums the same rows.
// The raw query and the exports are each the fastest of five rounds.
// Usage: bench_sieexport <installation folder> [invoices]
#include "BenchSupport.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "Invoice_Class.h"
#include "SIECompanyFixture.h"
#include "SIEExportProcedureUnit.h"
#include "VoucherLinesUnit.h"
#include "SettingsUnit.h"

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
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
    QString SaveFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    int PickAccount() override { return 0; }
    void Beep() override {}
};

struct TGenerated {
    std::vector<int> Invoices;
    int CostCentre = 0;
    int Project = 0;
};

TGenerated Generate(TSIECompany& company, int invoiceCount)
{
    TGenerated generated;
    generated.CostCentre = company.AddInternalAccount(QStringLiteral("Kostnadsställe"));
    generated.Project = company.AddInternalAccount(QStringLiteral("Projekt"));
    SetSettingInt(QStringLiteral("INTERNALACCOUNTID1"), generated.CostCentre);
    SetSettingInt(QStringLiteral("INTERNALACCOUNTID3"), generated.Project);
    SetSettingBool(QStringLiteral("INTERNAL_COSTCENTRE"), true);
    SetSettingBool(QStringLiteral("INTERNAL_PROJECT"), true);
    SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral("Mätbolaget AB"));
    SetSetting(QStringLiteral("YEARRARBEGIN"), QStringLiteral("2024-01-01"));
    SetSetting(QStringLiteral("YEARRAREND"), QStringLiteral("2024-12-31"));

    std::vector<int> accounts;
    for (const int number : {5410, 5460, 5611, 5800, 5831, 6071, 6110, 6212, 6540, 6570})
        accounts.push_back(company.AddAccount(number, QStringLiteral("Konto %1").arg(number)));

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

// The export of a whole period, as qvb-cli runs it.
TTimes TimedExport(TSilentPrompt& prompt, qint64* bytes = nullptr)
{
    const QTemporaryDir output;
    TSIEExportRequest request;
    request.FileName = output.filePath(QStringLiteral("bench.si"));
    const TStopwatch stopwatch;
    const TSIEExportResult result = RunSIEExport(request, prompt);
    const TTimes times = stopwatch.Elapsed();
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
        fastest = Faster(fastest, TimedExport(prompt, bytes));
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
    } catch (const EError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    SetPrompt(nullptr);
    return 0;
}
