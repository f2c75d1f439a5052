// What the printed vouchers cost: the preview of a detailed voucher of 50
// purchases with 3 codes each (read, laid out and painted once), and 100
// summarised vouchers written into one PDF, each against its limit.
// Usage: bench_reports <installation folder>
#include "BenchSupport.h"
#include "ConnectionUnit.h"
#include "DetVerFormUnit.h"
#include "ErrorUnit.h"
#include "Person_Class.h"
#include "ReportPaintUnit.h"
#include "SIECompanyFixture.h"
#include "SettingsUnit.h"
#include "SumVerPrintFormUnit.h"
#include "VoucherReportsUnit.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// Limits in milliseconds for the Verdict calls below: the preview limit also serves the summarised
// voucher, the PDF limit serves both PDF writes, and the assembly limit serves the reading alone.
constexpr double PreviewLimitMs = 1000;
constexpr double PdfLimitMs = 10000;
constexpr double AssemblyLimitMs = 20;

// The detailed voucher's reading without its layout: what it is assembled from.
class TDetVerAssembly : public TDetVerForm {
public:
    using TDetVerForm::TDetVerForm;
    // Only ReadData runs here, so the timing in main measures the reading without the layout and
    // painting that Run and PaintDocuments add.
    void Assemble() { ReadData(); }
};

// One invoice of the given purchases, each coded on three accounts with a cost centre.
int AddCodedInvoice(TSIECompany& company, int number, int purchases, const std::vector<int>& accounts,
                    int costCentre)
{
    // The total is purchases times 300.75, e.g. 50 purchases give 15037.5, which matches the
    // purchases, since each purchase's three codes of 100.25 also sum to 300.75.
    const int invoice = company.AddInvoice(QString::number(number), QStringLiteral("2026-04-30"),
                                           QStringLiteral("2026-05-02"), purchases * 300.75, company.Credit);
    for (int p = 0; p < purchases; ++p) {
        const int purchase = company.AddPurchase(invoice, 300.75);
        // Codes rotate through the accounts by (p + c) % size: with 7 accounts, purchase 5 uses
        // indices 5, 6 and 0. Only the first code gets the text, and the cost-centre values are
        // 100, 101 and 102.
        for (int c = 0; c < 3; ++c)
            company.AddCode(purchase, accounts[static_cast<size_t>((p + c) % accounts.size())], 100.25, 20.05,
                            c == 0 ? QStringLiteral("Resa") : QString(), {{costCentre, QString::number(100 + c)}});
    }
    return invoice;
}

} // namespace

int main(int argc, char* argv[])
{
    // Falls back to the offscreen platform unless one is already chosen, so painting needs no
    // display; this has to happen before QGuiApplication is constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Exits with 2 before any company is built when no installation folder is given.
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_reports <installation folder>\n");
        return 2;
    }
    // The folder is made absolute before any company or setting is touched below.
    qputenv("QVB_DIST_DIR", QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toLocal8Bit());
    try {
        TSIECompany company;
        SetSetting(CompanySetting::CompanyName, QStringLiteral("Mätbolaget AB"));
        SetSettingBool(CompanySetting::ShadedPdf, true);
        const int costCentre = company.AddInternalAccount(QStringLiteral("Kostnadsställe"));
        SetSettingInt(CompanySetting::CostCentreDimension, costCentre);
        std::vector<int> accounts;
        for (const int number : {5410, 5460, 5611, 5800, 5831, 6071, 6110})
            accounts.push_back(company.AddAccount(number, QStringLiteral("Konto %1").arg(number)));
        Login(QStringLiteral("admin"), QStringLiteral("admin"));

        const int large = AddCodedInvoice(company, 1, 50, accounts, costCentre);
        std::vector<int> hundred;
        {
            // The 100 invoices are written under one transaction and committed once; if
            // AddCodedInvoice throws, Commit is never reached.
            TTransaction transaction;
            for (int i = 0; i < 100; ++i)
                hundred.push_back(AddCodedInvoice(company, 1000 + i, 5, accounts, costCentre));
            transaction.Commit();
        }

        // Its reading alone, the fastest of three rounds.
        double assembly = std::numeric_limits<double>::max();
        QElapsedTimer timer;
        for (int round = 0; round < 3; ++round) {
            // A fresh form each round, constructed before the timer starts, so construction stays
            // outside the measured reading; the fastest of the three rounds is kept.
            TDetVerAssembly assembled(large);
            timer.start();
            assembled.Assemble();
            assembly = std::min(assembly, Milliseconds(timer));
        }
        Verdict(QStringLiteral("detailed voucher of 50 purchases x 3 codes, assembled"), assembly, AssemblyLimitMs, " ms");

        // Layout and preview share this start, so the preview time includes construction, Run and
        // painting, and is never less than the layout time.
        timer.start();
        TDetVerForm detailed(large);
        const TReportDocument document = detailed.Run();
        const double layout = Milliseconds(timer);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter device(&buffer);
            SetUpPageLayout(device, document.Format);
            PaintDocuments(device, {&document});
        }
        const double preview = Milliseconds(timer);
        std::printf("detailed voucher of 50 purchases x 3 codes: %zu pages, read and laid out in %.0f ms\n",
                    document.Pages.size(), layout);
        Verdict(QStringLiteral("preview of it (read, laid out, every page painted)"), preview, PreviewLimitMs, " ms");

        timer.start();
        // Only the summarised form's reading and layout are timed; nothing is painted.
        const TReportDocument summarised = TSumVerPrintForm(large).Run();
        Verdict(QStringLiteral("summarised voucher of it, read and laid out"), Milliseconds(timer), PreviewLimitMs, " ms");

        // The folder and both PDFs in it are removed when it goes out of scope at the end of the
        // try block.
        QTemporaryDir folder;
        timer.start();
        WriteVoucherReportsPdf(folder.filePath(QStringLiteral("archive.pdf")), hundred,
                               {TVoucherReportKind::Summarised}, QStringLiteral("Verifikationer"));
        Verdict(QStringLiteral("100 summarised vouchers (5 purchases x 3 codes) to PDF"), Milliseconds(timer), PdfLimitMs, " ms");
        std::printf("  PDF of %lld bytes\n", static_cast<long long>(QFileInfo(folder.filePath("archive.pdf")).size()));

        timer.start();
        // The same 100 invoices with three report kinds each are measured against the same limit
        // as one kind.
        WriteVoucherReportsPdf(folder.filePath(QStringLiteral("all.pdf")), hundred,
                               {TVoucherReportKind::Summarised, TVoucherReportKind::Detailed,
                                TVoucherReportKind::Reconciliation},
                               QStringLiteral("Verifikationer"));
        Verdict(QStringLiteral("100 invoices, all three reports, to PDF"), Milliseconds(timer), PdfLimitMs, " ms");
        // Reached only when nothing threw; an EError skips it and ends the program with 1.
        Logout();
    } catch (const EError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
