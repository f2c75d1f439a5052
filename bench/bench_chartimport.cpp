// What starting a company from a whole chart of accounts costs: reading an SIE
// file of N accounts, planning the import, and adding the accounts in one
// transaction, against adding the same accounts one committed statement at a time.
// Usage: bench_chartimport <installation folder> [accounts]
#include "BenchSupport.h"
#include "ChartImportUnit.h"
#include "ChartOfAccount_Class.h"
#include "CodePage437Unit.h"
#include "ErrorUnit.h"
#include "SIEClass.h"
#include "TestCompany.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

// Builds an SIE chart file in memory with N #KONTO lines numbered upward from 1000, for example 3
// accounts give 1000, 1001 and 1002, and each line ends in CRLF. The header declares #FORMAT PC8,
// so the text is encoded with ToPC8, and the å and ö in the names go through that code page.
QByteArray ChartFile(int accounts)
{
    QString text = QStringLiteral("#FLAGGA 0\r\n#FORMAT PC8\r\n#SIETYP 1\r\n#FNAMN \"Åkeri AB\"\r\n");
    for (int i = 0; i < accounts; ++i)
        text += QStringLiteral("#KONTO %1 \"Konto nummer %1, öre och kronor\"\r\n").arg(1000 + i);
    return ToPC8(text);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_chartimport <installation folder> [accounts]\n");
        return 2;
    }
    // The absolute path of the installation folder is published in QVB_DIST_DIR before any company
    // is made.
    qputenv("QVB_DIST_DIR", QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toLocal8Bit());
    // The account count defaults to 1500. The count comes from atoi, so text that is not a number
    // reads as 0.
    const int accounts = argc > 2 ? std::atoi(argv[2]) : 1500;
    try {
        const QByteArray bytes = ChartFile(accounts);
        QElapsedTimer timer;
        timer.start();
        // Reading is timed alone, before any company exists.
        const TSIEFileContent file = ReadSIE(bytes);
        const double readMs = Milliseconds(timer);

        double planMs = 0;
        double importMs = 0;
        {
            // Each measurement gets its own company, made from the same template and destroyed at
            // the end of its block, so the two runs start alike.
            const TTestCompany company(TTestCompany::TSource::Template);
            timer.restart();
            const TChartImportPlan plan = PlanChartImport(file);
            planMs = Milliseconds(timer);
            timer.restart();
            ApplyChartImport(plan, {true, true, true});
            importMs = Milliseconds(timer);
        }

        double oneByOneMs = 0;
        {
            const TTestCompany company(TTestCompany::TSource::Template);
            timer.restart();
            // This is the baseline: one TChartOfAccount is saved per account, with no enclosing
            // transaction.
            for (const TSIEAccount& imported : file.Accounts) {
                TChartOfAccount account;
                account.AccountNumber = imported.Number.toInt();
                account.AccountName = imported.Name;
                account.SetOwnAccount(false);
                account.Save();
            }
            oneByOneMs = Milliseconds(timer);
        }

        std::printf("accounts                      %8d\n", accounts);
        std::printf("read file (%6d bytes)      %8.1f ms\n", int(bytes.size()), readMs);
        std::printf("plan against the chart        %8.1f ms\n", planMs);
        std::printf("add in one transaction        %8.1f ms\n", importMs);
        std::printf("add one commit at a time      %8.1f ms\n", oneByOneMs);
        // Above 1 means the one-transaction import was faster; for example, 3000 ms against 150 ms
        // prints 20.0.
        std::printf("ratio one by one / import     %8.1f\n", oneByOneMs / importMs);
    } catch (const EError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
