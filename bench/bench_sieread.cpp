// What reading a large SIE file costs: the check (check-sie) and the chart
// import (import-accounts) of a generated SIE 4 file of a whole bookkeeping,
// about 50 MB. Each runs in a process of its own, forked from a parent that
// holds nothing of the file, so that its peak resident memory is its own.
// First, the CPU time an export spends writing its document and reading the
// written bytes back to check them, on 2,000 vouchers of 17 lines.
// Usage: bench_sieread <installation folder> [megabytes]
#include "BenchSupport.h"
#include "ChartImportUnit.h"
#include "CodePage437Unit.h"
#include "ErrorUnit.h"
#include "SIECheckUnit.h"
#include "SIEClass.h"
#include "TestCompany.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Accounts = 1500;
constexpr double MemoryLimitMb = 100;
constexpr int ExportVouchers = 2000;
constexpr int LinesPerVoucher = 17;
constexpr int ExportRounds = 5;

// An export's document: card purchases on cost centres and projects, each
// voucher balanced by its credit line on the card account.
TSIE ExportDocument()
{
    TSIE document(TDimensionList({{1, QStringLiteral("Kostnadsställe")}, {2, QStringLiteral("Projekt")}}));
    document.ProgramName = QStringLiteral("Kortprogrammet");
    document.CompanyName = QStringLiteral("Åkeri Norr AB");
    for (int v = 0; v < ExportVouchers; ++v) {
        TVer& voucher = document.AddVoucher();
        voucher.Series = u'K';
        voucher.Number = QString::number(1000 + v);
        voucher.Date = EncodeDate(2026, 1 + v % 12, 1 + v % 28);
        voucher.Text = QStringLiteral("Kortfaktura %1, Åsa Öberg").arg(v);
        qint64 debitOre = 0;
        for (int t = 0; t < LinesPerVoucher - 1; ++t) {
            TTrans& purchase = voucher.AddTransaction();
            const qint64 ore = 1999 + 7919 * ((v * LinesPerVoucher + t) % 1013);
            purchase.Account = QString::number(5410 + t % 40);
            purchase.Amount = ore / 100.0;
            purchase.Text = QStringLiteral("Inköp på Åhléns %1").arg(t);
            purchase.AddObject(1, QStringLiteral("%1").arg(100 + t % 9));
            purchase.AddObject(6, QStringLiteral("P%1").arg(v % 50));
            debitOre += ore;
        }
        TTrans& card = voucher.AddTransaction();
        card.Account = QStringLiteral("2890");
        card.Amount = -debitOre / 100.0;
    }
    return document;
}

double CpuMilliseconds(std::clock_t since)
{
    return 1000.0 * static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC;
}

// The median CPU time of writing the document and of checking what was
// written against it, as the export does before it marks its invoices.
void ExportDocumentFigures()
{
    const TSIE document = ExportDocument();
    const TSIEExpectation expected = ExpectationOf(document);
    std::vector<double> writes;
    std::vector<double> checks;
    QByteArray written;
    for (int round = 0; round < ExportRounds; ++round) {
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QStringList textChanges;
        const std::clock_t writeStart = std::clock();
        document.WriteDocument(file, &textChanges);
        writes.push_back(CpuMilliseconds(writeStart));
        written = file.data();
        const std::clock_t checkStart = std::clock();
        const TSIEProblems problems = CheckSIE(written, expected);
        checks.push_back(CpuMilliseconds(checkStart));
        if (HasErrors(problems))
            throw EError(ProblemLine(problems.front()));
    }
    std::printf("export document of %d vouchers of %d lines, %.1f MB (CPU, median of %d)\n", ExportVouchers,
                LinesPerVoucher, written.size() / 1048576.0, ExportRounds);
    std::printf("  write                                %10.1f ms\n", Median(writes));
    std::printf("  read back and check                  %10.1f ms\n\n", Median(checks));
}

// A header, a chart and vouchers of three lines with an object, until the file
// has its size; written a block at a time, never held whole.
qint64 WriteBookkeeping(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EError(QStringLiteral("Cannot write ") + path);
    QString header = QStringLiteral(
        "#FLAGGA 0\r\n#PROGRAM \"Bokföring Plus\" 7.1\r\n#FORMAT PC8\r\n#GEN 20260105\r\n#SIETYP 4\r\n"
        "#ORGNR 556123-4567\r\n#FNAMN \"Åkeri Norr AB\"\r\n#RAR 0 20260101 20261231\r\n#RAR -1 20250101 20251231\r\n"
        "#DIM 1 \"Kostnadsställe\"\r\n#OBJEKT 1 \"100\" \"Ledning\"\r\n");
    for (int i = 0; i < Accounts; ++i)
        header += QStringLiteral("#KONTO %1 \"Konto %1, öre och kronor\"\r\n").arg(1000 + i);
    file.write(ToPC8(header));
    for (int voucher = 1; file.size() < bytes;) {
        QString block;
        for (int i = 0; i < 1000; ++i, ++voucher) {
            block += QStringLiteral("#VER \"A\" \"%1\" 20260105 \"Inköp %1 på Åhléns\" 20260106\r\n{\r\n"
                                    "\t#TRANS 5410 {\"1\" \"100\"} 100.00 20260105 \"Förbrukningsinventarier\"\r\n"
                                    "\t#TRANS 2640 {} 25.00\r\n\t#TRANS 1930 {} -125.00\r\n}\r\n")
                         .arg(voucher);
        }
        file.write(ToPC8(block));
    }
    return file.size();
}

struct TFigures {
    double Milliseconds = 0;
    long StartKb = 0;   // resident at the fork
    long PeakKb = 0;
    bool Done = false;
};

long PeakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs the work in a child process and hands its figures back through a pipe.
TFigures Measure(const std::function<void()>& work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw EError(QStringLiteral("Cannot make a pipe"));
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        TFigures figures;
        figures.StartKb = PeakResidentKb();
        QElapsedTimer timer;
        timer.start();
        try {
            work();
            figures.Done = true;
        } catch (const EError& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        }
        figures.Milliseconds = Milliseconds(timer);
        figures.PeakKb = PeakResidentKb();
        const bool written = write(pipeEnds[1], &figures, sizeof figures) == sizeof figures;
        std::fflush(nullptr);
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    TFigures figures;
    const bool read = ::read(pipeEnds[0], &figures, sizeof figures) == sizeof figures;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read)
        throw EError(QStringLiteral("The measuring process failed"));
    return figures;
}

void Report(const char* what, const TFigures& figures)
{
    std::printf("%-40s %s\n", what, figures.Done ? "done" : "FAILED");
    std::printf("  time                                 %10.1f ms\n", figures.Milliseconds);
    std::printf("  resident at the start                %10.1f MB\n", figures.StartKb / 1024.0);
    std::printf("  peak resident                        %10.1f MB\n", figures.PeakKb / 1024.0);
    Verdict(QStringLiteral("  peak resident memory"), figures.PeakKb / 1024.0, MemoryLimitMb, " MB");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_sieread <installation folder> [megabytes]\n");
        return 2;
    }
    qputenv("QVB_DIST_DIR", QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toLocal8Bit());
    const qint64 megabytes = argc > 2 ? std::atoi(argv[2]) : 50;
    try {
        ExportDocumentFigures();
        const QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("bokforing.se"));
        QElapsedTimer timer;
        timer.start();
        const qint64 size = WriteBookkeeping(path, megabytes * 1024 * 1024);
        std::printf("file of %.1f MB, %d accounts, written in %.0f ms\n\n", size / 1048576.0, Accounts, Milliseconds(timer));

        Report("check (check-sie)", Measure([&path] {
                   QFile file(path);
                   if (!file.open(QIODevice::ReadOnly))
                       throw EError(QStringLiteral("Cannot read ") + path);
                   const TSIEProblems problems = CheckSIE(file);
                   if (HasErrors(problems))
                       throw EError(ProblemLine(problems.front()));
               }));
        Report("chart import (import-accounts)", Measure([&path] {
                   const TTestCompany company(TTestCompany::TSource::Template);
                   if (!ImportChartOfAccounts(path, TImportAnswers::TakeFileData))
                       throw EError(QStringLiteral("The import was refused"));
               }));
    } catch (const EError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
