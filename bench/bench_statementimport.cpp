// What importing a large card statement costs: an e-invoice of N lines (every
// tenth abroad) read, planned against the demo company (its cards, voucher
// numbers and the purchases registered on the card) and stored with its record
// in one transaction, against the limit of 2 s for the whole.
// Usage: bench_statementimport <installation folder> [lines]
#include "BenchSupport.h"
#include "ChangeLogUnit.h"
#include "EInvoiceReaderUnit.h"
#include "ErrorUnit.h"
#include "StatementImportUnit.h"
#include "TestCompany.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <ctime>

namespace {

// The limit each of the two medians, wall and CPU, is held against by Verdict at the end.
constexpr double LimitMs = 2000;
// Five rounds give a median that one slow round on the shared machine cannot move much.
constexpr int Rounds = 5;

// This process's CPU time. On a machine shared with other work the wall time
// holds the others' too; the database runs inside the process, so the CPU time
// holds all of the import's own work.
double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Seconds and nanoseconds folded into one millisecond figure: 2 s and 250,000,000 ns give 2000
    // + 250 = 2250 ms.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One UBL invoice line whose figures all follow from its number. For number 1234 the amount is 100
// + 1234 % 900 = 434 kronor and 1234 % 100 = 34 öre ("434.34"), and the start date is 2026-04-03
// (1234 % 28 = 2, plus 1, padded to two digits).
QString Line(int number)
{
    const bool abroad = number % 10 == 0;
    const QString original = abroad ? QStringLiteral("<cac:AdditionalItemProperty><cbc:Name>OriginalAmount</cbc:Name>"
                                                     "<cbc:Value>%1.50</cbc:Value></cac:AdditionalItemProperty>"
                                                     "<cac:AdditionalItemProperty><cbc:Name>OriginalCurrency</cbc:Name>"
                                                     "<cbc:Value>EUR</cbc:Value></cac:AdditionalItemProperty>")
                                           .arg(number % 90 + 1)
                                     : QString();
    // %2.%3 appears twice, so the line extension amount and the price are always the same text.
    // The repeated %1 puts the number into both the ID and the item name.
    return QStringLiteral("<cac:InvoiceLine><cbc:ID>%1</cbc:ID><cbc:InvoicedQuantity unitCode=\"C62\">1"
                          "</cbc:InvoicedQuantity><cbc:LineExtensionAmount currencyID=\"SEK\">%2.%3"
                          "</cbc:LineExtensionAmount><cac:InvoicePeriod><cbc:StartDate>2026-04-%4</cbc:StartDate>"
                          "</cac:InvoicePeriod><cac:Item><cbc:Name>Köp nummer %1, Göteborg</cbc:Name>%5"
                          "<cac:ClassifiedTaxCategory><cbc:ID>O</cbc:ID><cac:TaxScheme><cbc:ID>VAT</cbc:ID>"
                          "</cac:TaxScheme></cac:ClassifiedTaxCategory></cac:Item><cac:Price><cbc:PriceAmount "
                          "currencyID=\"SEK\">%2.%3</cbc:PriceAmount></cac:Price></cac:InvoiceLine>\n")
        .arg(number)
        .arg(100 + number % 900)
        .arg(number % 100, 2, 10, QChar(u'0'))
        .arg(number % 28 + 1, 2, 10, QChar(u'0'))
        .arg(original);
}

QByteArray InvoiceFile(int lines)
{
    // The common namespace prefix. Every %1 in the root element is filled with it, which gives the
    // three namespace URIs.
    const QString ubl = QStringLiteral("urn:oasis:names:spe") + QStringLiteral("cification:ubl:schema:xsd:");
    QString body;
    qint64 total = 0;
    for (int number = 1; number <= lines; ++number) {
        body += Line(number);
        total += (100 + number % 900) * 100 + number % 100;
    }
    // The header's placeholders are filled in order: the prefix for %1, whole kronor for %2, and
    // öre padded to two digits for %3. The lines are collected as one QString and converted once,
    // then the closing element is appended.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice xmlns=\"%1Invoice-2\" xmlns:cac=\"%1"
                          "CommonAggregateComponents-2\" xmlns:cbc=\"%1CommonBasicComponents-2\">\n<cbc:ID>BENCH-1</cbc:ID>"
                          "<cbc:IssueDate>2026-04-30</cbc:IssueDate><cbc:DocumentCurrencyCode>SEK</cbc:DocumentCurrencyCode>"
                          "<cac:PaymentMeans><cbc:PaymentMeansCode>48</cbc:PaymentMeansCode><cac:CardAccount>"
                          "<cbc:PrimaryAccountNumberID>541275******4321</cbc:PrimaryAccountNumberID></cac:CardAccount>"
                          "</cac:PaymentMeans><cac:LegalMonetaryTotal><cbc:PayableAmount currencyID=\"SEK\">%2.%3"
                          "</cbc:PayableAmount></cac:LegalMonetaryTotal>\n")
               .arg(ubl)
               .arg(total / 100)
               .arg(total % 100, 2, 10, QChar(u'0'))
               .toUtf8()
        + body.toUtf8() + QByteArray("</Invoice>\n");
}

} // namespace

// The installation folder is made absolute and exported as QVB_DIST_DIR before any company is
// made. A line count that is not a number reads as 0 through atoi.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_statementimport <installation folder> [lines]\n");
        return 2;
    }
    qputenv("QVB_DIST_DIR", QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toLocal8Bit());
    const int lines = argc > 2 ? std::atoi(argv[2]) : 5000;
    try {
        // Built once, outside the rounds, so generating the file is never part of the measured
        // time.
        const QByteArray bytes = InvoiceFile(lines);
        // The median of a few rounds, each on a fresh company: the machine is shared.
        std::vector<double> reads, plans, stores, totals, cpu;
        for (int round = 0; round < Rounds; ++round) {
            // A new test company each round, gone at the end of the round, so no round finds the
            // statement a previous round stored.
            const TTestCompany company;
            SetChangeLogPerson(1);
            // The CPU reading spans all three phases, the same span as the three wall figures
            // summed below.
            const double cpuStart = CpuMilliseconds();
            QElapsedTimer timer;
            timer.start();
            const TStatement statement = ReadEInvoice(bytes);
            reads.push_back(Milliseconds(timer));
            timer.restart();
            // Making the import object is the timed "plan" phase. It gets a file name and the
            // SHA-256 of the exact bytes that were read.
            TStatementImport import(QStringLiteral("bench.xml"), StatementSHA256(bytes), statement);
            plans.push_back(Milliseconds(timer));
            timer.restart();
            import.Import(1);
            stores.push_back(Milliseconds(timer));
            // The wall total is the sum of the three phases, taken per round before the medians,
            // so it is not the sum of the three printed medians.
            totals.push_back(reads.back() + plans.back() + stores.back());
            cpu.push_back(CpuMilliseconds() - cpuStart);
        }
        std::printf("lines                                %8d\n", lines);
        std::printf("read e-invoice (%8d bytes)       %8.1f ms\n", int(bytes.size()), Median(reads));
        std::printf("plan against the company             %8.1f ms\n", Median(plans));
        std::printf("store in one transaction             %8.1f ms\n", Median(stores));
        // Both the wall and the CPU median must stay under LimitMs. They are printed as two
        // separate verdicts.
        Verdict(QStringLiteral("import of %1 lines, read to stored, wall").arg(lines), Median(totals), LimitMs, " ms");
        Verdict(QStringLiteral("import of %1 lines, read to stored, CPU").arg(lines), Median(cpu), LimitMs, " ms");
        std::printf("(medians of %d rounds, each on a fresh copy of the demo company)\n", Rounds);
    } catch (const EError& error) {
        // Any EError from building, reading or importing ends the run with exit code 1. A missing
        // argument exits with 2.
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
