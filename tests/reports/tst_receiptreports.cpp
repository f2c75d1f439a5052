// The detailed voucher with the purchases' receipts: where each receipt page
// lands (after its purchase's coding lines, as wide as the page, never taller
// than one), its golden page table, a purchase band that keeps its first
// coding line or receipt, and the pictures in the PDF, the preview's and the
// printer's pages being painted by the same routine.
#include "GoldenFile.h"
#include "ReportFixture.h"

#include "DetVerFormUnit.h"
#include "ReceiptSamples.h"
#include "ReportPdfUnit.h"
#include "SettingsUnit.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr double BandWidth = 184.6;
// The page's band less the voucher's header and footer.
constexpr double BodyHeight = 271.6 - 29.9 - 36.2;


const TReportText* TextStarting(const TReportPage& page, const QString& start)
{
    for (const TReportText& text : page.Texts) {
        if (text.Text.startsWith(start))
            return &text;
    }
    return nullptr;
}

// The lowest edge of anything on the page above the footer (at 235.4 mm).
double LowestBodyEdge(const TReportPage& page)
{
    double lowest = 0;
    for (const TReportText& text : page.Texts) {
        if (text.Rect.top() < 235)
            lowest = std::max(lowest, text.Rect.bottom());
    }
    for (const TReportImage& image : page.Images)
        lowest = std::max(lowest, image.Rect.bottom());
    return lowest;
}

} // namespace

class TestReceiptReports : public QObject {
    Q_OBJECT
private slots:
    void detailedVoucherPrintsEachReceiptAfterItsLines();
    void purchaseBandKeepsItsFirstLine();
    void purchaseWithoutLinesKeepsItsReceipt();
    void receiptsGoIntoThePdf();
};

void TestReceiptReports::detailedVoucherPrintsEachReceiptAfterItsLines()
{
    TReportCompany company;
    const int travel = company.AddAccount(5800, QStringLiteral("Resekostnader"));
    const int food = company.AddAccount(6071, QStringLiteral("Representation, avdragsgill"));
    const int invoice = company.AddInvoice(QStringLiteral("2003"), QStringLiteral("2026-04-30"),
                                           QStringLiteral("2026-05-02"), 2000, company.Credit);
    const int train = company.AddPurchase(invoice, 450);
    company.UpdatePurchase(train, QStringLiteral("Comment = 'Tåg Stockholm–Göteborg'"));
    company.AddCode(train, travel, 450, 25.47);
    company.AddReceipt(train, QStringLiteral("tåg.jpg"), SampleJpeg(QSize(600, 900), QStringLiteral("Tåg")));
    const int hotel = company.AddPurchase(invoice, 1200);
    company.UpdatePurchase(hotel, QStringLiteral("Comment = 'Hotell Göteborg'"));
    company.AddCode(hotel, travel, 1200, 0);
    company.AddReceipt(hotel, QStringLiteral("hotell.pdf"), SamplePdf(2, QStringLiteral("Hotell")));
    const int taxi = company.AddPurchase(invoice, 181.85);
    company.AddCode(taxi, travel, 181.85, 10.29, QStringLiteral("Taxi"));
    company.AddCode(taxi, food, 0, 0, QStringLiteral("Dricks"));
    company.AddReceipt(taxi, QStringLiteral("taxi.png"), SamplePng(QSize(900, 400), QStringLiteral("Taxi")));
    company.AddReceipt(taxi, QStringLiteral("taxi-karta.png"), SamplePng(QSize(900, 300), QStringLiteral("Karta")));

    const TReportDocument document = TDetVerForm(invoice).Run();
    QVB_COMPARE_GOLDEN(PageTable(document).toUtf8(), QStringLiteral("tests/reports/golden/detver-kvitton.txt"));

    QStringList order;
    int pictures = 0;
    for (const TReportPage& page : document.Pages) {
        for (const TReportImage& image : page.Images) {
            ++pictures;
            QVERIFY(image.Prepare);
            // As wide as the page allows, and never taller than a page.
            QVERIFY2(image.Rect.left() >= -0.01 && image.Rect.right() <= BandWidth + 0.01, qPrintable(image.Name));
            QVERIFY2(image.Rect.height() <= BodyHeight, qPrintable(image.Name));
            QVERIFY2(std::abs(image.Rect.width() - BandWidth) < 0.01 || image.Rect.height() > BodyHeight - 10,
                     qPrintable(image.Name));
            // Its caption right above it, on the same page.
            bool captioned = false;
            for (const TReportText& text : page.Texts) {
                if (text.Text.startsWith(QStringLiteral("Kvitto ")) && std::abs(text.Rect.top() + 5.2 - image.Rect.top()) < 0.01)
                    captioned = true;
            }
            QVERIFY2(captioned, qPrintable(image.Name));
            order << image.Name;
        }
        QVERIFY(LowestBodyEdge(page) <= 235.4 + 0.01);
    }
    QCOMPARE(pictures, 5);
    QCOMPARE(order, (QStringList{"tåg.jpg", "hotell.pdf, sida 1 av 2", "hotell.pdf, sida 2 av 2", "taxi.png",
                                 "taxi-karta.png"}));
    // The taxi's receipts come after both of its lines.
    const TReportPage* taxiPage = nullptr;
    for (const TReportPage& page : document.Pages) {
        if (TextStarting(page, QStringLiteral("Kvitto 1 av 2 till nota 3")))
            taxiPage = &page;
    }
    QVERIFY(taxiPage);
    const TReportText* tip = TextStarting(*taxiPage, QStringLiteral("Dricks"));
    QVERIFY(tip);
    QVERIFY(tip->Rect.top() < TextStarting(*taxiPage, QStringLiteral("Kvitto 1 av 2 till nota 3"))->Rect.top());
}

void TestReceiptReports::purchaseBandKeepsItsFirstLine()
{
    // A first purchase of 1 to 8 lines shifts the purchases after it through
    // every place on the page, so that some would end just above the footer
    // with no room for their first line: those move to the next page with it.
    TReportCompany company;
    const int travel = company.AddAccount(5800, QStringLiteral("Resekostnader"));
    int moved = 0;
    for (int lines = 1; lines <= 8; ++lines) {
        const int invoice = company.AddInvoice(QString::number(3000 + lines), QStringLiteral("2026-04-30"),
                                               QStringLiteral("2026-05-02"), 100, company.Credit);
        const int first = company.AddPurchase(invoice, 100);
        for (int line = 0; line < lines; ++line)
            company.AddCode(first, travel, line == 0 ? 100 : 0, 0);
        for (int purchase = 0; purchase < 8; ++purchase)
            company.AddCode(company.AddPurchase(invoice, 0), travel, 0, 0);

        const TReportDocument document = TDetVerForm(invoice).Run();
        for (const TReportPage& page : document.Pages) {
            double lastPurchase = -1;
            for (const TReportText& text : page.Texts) {
                if (text.Text == QStringLiteral("Notanr"))
                    lastPurchase = std::max(lastPurchase, text.Rect.top());
            }
            if (lastPurchase < 0)
                continue;
            bool followed = false;
            for (const TReportText& text : page.Texts) {
                if (text.Rect.top() > lastPurchase + 25 && text.Rect.top() < 235)
                    followed = true;
            }
            QVERIFY2(followed, qPrintable(QStringLiteral("first purchase of %1 lines: a purchase alone at the foot "
                                                         "of page %2")
                                              .arg(lines)
                                              .arg(&page - &document.Pages.front() + 1)));
            // Room left under the last line of a page that a purchase band would have filled.
            if (&page != &document.Pages.back() && 235.4 - LowestBodyEdge(page) >= 29.1)
                ++moved;
        }
    }
    QVERIFY(moved > 0);
}

void TestReceiptReports::purchaseWithoutLinesKeepsItsReceipt()
{
    TReportCompany company;
    const int travel = company.AddAccount(5800, QStringLiteral("Resekostnader"));
    const int invoice = company.AddInvoice(QStringLiteral("4001"), QStringLiteral("2026-04-30"),
                                           QStringLiteral("2026-05-02"), 1000, company.Credit);
    for (int i = 0; i < 24; ++i)
        company.AddCode(company.AddPurchase(invoice, 0), travel, 0, 0);
    // Of no amount, the purchase has no line at all, not even a difference.
    const int lunch = company.AddPurchase(invoice, 0);
    company.AddReceipt(lunch, QStringLiteral("lunch.png"), SamplePng(QSize(900, 500), QStringLiteral("Lunch")));

    const TReportDocument document = TDetVerForm(invoice).Run();
    const TReportPage* receiptPage = nullptr;
    for (const TReportPage& page : document.Pages) {
        if (!page.Images.empty())
            receiptPage = &page;
    }
    QVERIFY(receiptPage);
    // The purchase without lines stands on the page of its receipt.
    QVERIFY(TextStarting(*receiptPage, QStringLiteral("Kvitto 1 av 1 till nota 25: lunch.png")));
    QVERIFY(TextStarting(*receiptPage, QStringLiteral("25")));
}

void TestReceiptReports::receiptsGoIntoThePdf()
{
    TReportCompany company;
    const int travel = company.AddAccount(5800, QStringLiteral("Resekostnader"));
    const int invoice = company.AddInvoice(QStringLiteral("5001"), QStringLiteral("2026-04-30"),
                                           QStringLiteral("2026-05-02"), 300, company.Credit);
    const int purchase = company.AddPurchase(invoice, 300);
    company.AddCode(purchase, travel, 300, 0);
    company.AddReceipt(purchase, QStringLiteral("kvitto.jpg"), SampleJpeg(QSize(1200, 1800), QStringLiteral("Kvitto")));
    company.AddReceipt(purchase, QStringLiteral("faktura.pdf"), SamplePdf(1, QStringLiteral("Faktura")));
    const TReportDocument document = TDetVerForm(invoice).Run();

    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("5001.pdf"));
    WriteReportPdf(fileName, {&document}, QStringLiteral("Verifikation 5001"), QStringLiteral("Testbolaget AB"));
    const QByteArray pdf = ReadFile(fileName);
    QCOMPARE(pdf.count("/Subtype /Image"), 2);
    // A picture of a page's width at 150 dots per inch, not at the file's 1200.
    QVERIFY2(pdf.size() < 3 * 1024 * 1024, qPrintable(QString::number(pdf.size())));
    const QString text = PdfText(fileName);
    if (text.isNull())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QVERIFY2(text.contains(QStringLiteral("Kvitto 1 av 2 till nota 1: kvitto.jpg")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Kvitto 2 av 2 till nota 1: faktura.pdf")), qPrintable(text));
}

QTEST_MAIN(TestReceiptReports)
#include "tst_receiptreports.moc"
