// What receipts cost, against the limits of the issue: a month's archive of
// 100 detailed vouchers of 5 purchases with a receipt of 1 MB each (500
// pictures) written to one PDF, and the coding window opening on a purchase
// whose receipt is a picture of 10 MB (the window opens, then the picture is
// drawn on another thread; the time until it shows is printed beside it).
// Usage: bench_receipts <installation folder> [rounds]
#include "AccountCodeFormUnit.h"
#include "BenchSupport.h"
#include "ChildWindowsUnit.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "InvoiceRegFormUnit.h"
#include "Person_Class.h"
#include "PurchaseRegistration_Class.h"
#include "ReceiptPaneUnit.h"
#include "ReceiptSamples.h"
#include "ReportPdfUnit.h"
#include "SIECompanyFixture.h"
#include "SettingsUnit.h"
#include "VoucherReportsUnit.h"
#include "VoucherSessionUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int Vouchers = 100;
constexpr int PurchasesPerVoucher = 5;
constexpr qint64 ReceiptBytes = 1024 * 1024;
constexpr qint64 LargeReceiptBytes = 10 * 1024 * 1024;
constexpr int DistinctPictures = 10;
constexpr double ArchiveLimitMs = 30000;
constexpr double OpenLimitMs = 150;

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}


// 100 vouchers of 5 purchases, each coded on one account and holding one
// receipt: 500 pictures of about 1 MB, every one its own file (ten scans, each
// made unique by bytes after its end, which no reader decodes).
std::vector<int> AddArchive(TSIECompany& company, int account)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<QByteArray> scans;
    for (int seed = 1; seed <= DistinctPictures; ++seed)
        scans.push_back(ScannedJpeg(ReceiptBytes, seed));
    qint64 total = 0;
    std::vector<int> invoices;
    TTransaction transaction;
    for (int v = 0; v < Vouchers; ++v) {
        const int invoice = company.AddInvoice(QString::number(5000 + v), QStringLiteral("2026-04-30"),
                                               QStringLiteral("2026-05-02"), PurchasesPerVoucher * 100.0, company.Credit);
        invoices.push_back(invoice);
        for (int p = 0; p < PurchasesPerVoucher; ++p) {
            const int purchase = company.AddPurchase(invoice, 100);
            company.AddCode(purchase, account, 100, 20, QStringLiteral("Resa"));
            QByteArray bytes = scans[static_cast<size_t>((v * PurchasesPerVoucher + p) % DistinctPictures)];
            bytes.append(QByteArray::number(v * PurchasesPerVoucher + p).rightJustified(12, '0'));
            total += bytes.size();
            company.AddReceipt(purchase, QStringLiteral("kvitto %1-%2.jpg").arg(5000 + v).arg(p + 1), bytes);
        }
    }
    transaction.Commit();
    std::printf("archive: %d vouchers, %d receipts of %.2f MB on average (%.0f MB), made and stored in %.1f s\n",
                Vouchers, Vouchers * PurchasesPerVoucher, total / 1048576.0 / (Vouchers * PurchasesPerVoucher),
                total / 1048576.0, Milliseconds(timer) / 1000);
    return invoices;
}

// The coding window of purchase 1 of the voucher, from the command to the window shown.
struct TOpening {
    double OpenMs = 0;
    double OpenCpuMs = 0;
    double PictureMs = 0;
};

TOpening OpenCodingWindow(TChildWindowArea& area, TInvoiceRegForm& form, int purchaseNumber)
{
    // The purchase on screen, as the invoice window shows it before F5.
    form.Session().OpenPurchase(purchaseNumber);
    TOpening opening;
    QElapsedTimer timer;
    timer.start();
    const double cpu = ThreadCpuMs();
    form.OpenCodingPage(TAccountCodeForm::pgOtherCoding);
    opening.OpenMs = Milliseconds(timer);
    opening.OpenCpuMs = ThreadCpuMs() - cpu;
    auto* coding = static_cast<TAccountCodeForm*>(area.FindChild(QStringLiteral("AccountCodeForm")));
    if (!coding || coding->Receipts()->ReceiptCount() != 1)
        throw EError(QStringLiteral("The coding window did not open with its receipt (%1 %2)")
                         .arg(coding ? coding->Receipts()->ReceiptCount() : -1)
                         .arg(form.Session().CanCode())
                         + QStringLiteral(" purchase %1 valid %2 read-only %3")
                               .arg(form.Session().Purchase().GetId())
                               .arg(const_cast<TPurchaseRegistration&>(form.Session().Purchase()).IsValid())
                               .arg(form.Session().IsReadOnly()));
    TReceiptPane& pane = *coding->Receipts();
    while (pane.IsRendering() || pane.ShownPicture().isNull()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (timer.elapsed() > 60000)
            throw EError(QStringLiteral("The receipt did not show within a minute"));
    }
    opening.PictureMs = Milliseconds(timer);
    coding->Button5Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return opening;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_receipts <installation folder> [rounds]\n");
        return 2;
    }
    qputenv("QVB_DIST_DIR", QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toLocal8Bit());
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    try {
        TSIECompany company;
        SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral("Mätbolaget AB"));
        const int account = company.AddAccount(5800, QStringLiteral("Resekostnader"));
        Login(QStringLiteral("admin"), QStringLiteral("admin"));
        const std::vector<int> archive = AddArchive(company, account);

        // The month's archive: every detailed voucher with its receipts, into one PDF.
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("arkiv.pdf"));
        QElapsedTimer timer;
        timer.start();
        const double cpu = ProcessCpuMs();
        WriteVoucherReportsPdf(fileName, archive, {TVoucherReportKind::Detailed}, QStringLiteral("Verifikationer april"));
        const double archiveMs = Milliseconds(timer);
        const double archiveCpu = ProcessCpuMs() - cpu;
        QFile pdf(fileName);
        pdf.open(QIODevice::ReadOnly);
        const QByteArray written = pdf.readAll();
        std::printf("archive PDF: %lld pages, %lld pictures, %.0f MB; CPU of all threads %.1f s\n",
                    static_cast<long long>(written.count("/Type /Page\n")),
                    static_cast<long long>(written.count("/Subtype /Image")), written.size() / 1048576.0,
                    archiveCpu / 1000);
        Verdict(QStringLiteral("100 detailed vouchers, 500 receipts of 1 MB, to PDF"), archiveMs, ArchiveLimitMs, " ms");

        // Its two parts: reading and laying out the vouchers (the receipts' sizes
        // read), then painting the pages (the receipts read and drawn) into the file.
        timer.start();
        std::vector<TReportDocument> documents;
        for (const int invoice : archive)
            documents.push_back(CreateVoucherReport(TVoucherReportKind::Detailed, invoice)->Run());
        const double layoutMs = Milliseconds(timer);
        std::vector<const TReportDocument*> pages;
        for (const TReportDocument& document : documents)
            pages.push_back(&document);
        timer.start();
        const double paintCpu = ProcessCpuMs();
        const double paintThreadCpu = ThreadCpuMs();
        WriteReportPdf(folder.filePath(QStringLiteral("igen.pdf")), pages, QStringLiteral("Verifikationer"),
                       QStringLiteral("Mätbolaget AB"));
        std::printf("  of which read and laid out %.0f ms, painted into the file %.0f ms (CPU %.0f ms, %.0f ms of it "
                    "on the painting thread)\n",
                    layoutMs, Milliseconds(timer), ProcessCpuMs() - paintCpu, ThreadCpuMs() - paintThreadCpu);

        // The coding window on a purchase whose receipt is a scan of 10 MB.
        timer.start();
        const QByteArray large = ScannedJpeg(LargeReceiptBytes, 42);
        const int voucher = company.AddInvoice(QStringLiteral("9000"), QStringLiteral("2026-05-01"),
                                               QStringLiteral("2026-05-04"), 100, company.Credit);
        const int purchase = company.AddPurchase(voucher, 100);
        company.AddCode(purchase, account, 100, 20);
        company.AddReceipt(purchase, QStringLiteral("stort kvitto.jpg"), large);
        std::printf("large receipt: %.1f MB, made and stored in %.1f s\n", large.size() / 1048576.0,
                    Milliseconds(timer) / 1000);

        TChildWindowArea area;
        area.resize(1100, 760);
        area.show();
        QApplication::setActiveWindow(&area);
        TInvoiceRegForm* form = OpenInvoiceRegForm(area, {});
        form->Session().OpenVoucherById(voucher);
        TPurchaseRegistration stored;
        stored.LoadById(purchase);
        form->Session().OpenPurchase(stored.PurchaseNumber);
        if (form->Session().Purchase().GetId() != purchase)
            throw EError(QStringLiteral("The purchase of voucher 9000 did not open"));
        OpenCodingWindow(area, *form, stored.PurchaseNumber);   // the first opening loads what every later one finds ready
        std::vector<double> open;
        std::vector<double> openCpu;
        std::vector<double> shown;
        for (int round = 0; round < rounds; ++round) {
            const TOpening opening = OpenCodingWindow(area, *form, stored.PurchaseNumber);
            open.push_back(opening.OpenMs);
            openCpu.push_back(opening.OpenCpuMs);
            shown.push_back(opening.PictureMs);
        }
        std::printf("coding window with a receipt of %.1f MB, %d rounds: cpu median %.1f ms, receipt drawn after "
                    "median %.0f ms\n",
                    large.size() / 1048576.0, rounds, Median(openCpu), Median(shown));
        Verdict(QStringLiteral("coding window opening with a 10 MB receipt (median)"), Median(open), OpenLimitMs, " ms");
        Logout();
    } catch (const EError& error) {
        std::fprintf(stderr, "bench_receipts: %s\n", qPrintable(error.Message()));
        if (IsLoggedIn())
            Logout();
        return 1;
    }
    return 0;
}
