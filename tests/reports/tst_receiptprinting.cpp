// A receipt on the detailed voucher reaches the paper alike in the preview, on
// the printer and in a PDF file: the same page shows the receipt's picture in
// the same place. The receipts are of one colour, red (a picture) and blue (a
// PDF), so that the pages show where they were drawn.
#include "ReportFixture.h"

#include "DetVerFormUnit.h"
#include "PrintUtils.h"
#include "ReportPaintUnit.h"
#include "ReportPdfUnit.h"
#include "ReportPreviewUnit.h"
#include "ScriptedPrompt.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QByteArray SolidPng(const QColor& colour)
{
    QImage image(400, 600, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray SolidPdf(const QColor& colour)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.fillRect(QRect(0, 0, writer.width(), writer.height()), colour);
    painter.end();
    return bytes;
}


// The share of a page's pixels that are near the colour.
double Share(const QImage& page, const QColor& colour)
{
    qint64 near = 0;
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (std::abs(qRed(line[x]) - colour.red()) < 40 && std::abs(qGreen(line[x]) - colour.green()) < 40
                && std::abs(qBlue(line[x]) - colour.blue()) < 40)
                ++near;
        }
    }
    return double(near) / (double(rgb.width()) * rgb.height());
}

// The pages of a PDF file as pictures.
QList<QImage> PdfPages(const QString& fileName)
{
    QPdfDocument document;
    if (document.load(fileName) != QPdfDocument::Error::None)
        return {};
    QList<QImage> pages;
    for (int page = 0; page < document.pageCount(); ++page)
        pages << document.render(page, QSize(210, 297));
    return pages;
}

// Which pages are mostly red and mostly blue: "-RB" for three pages.
QString ColouredPages(const QList<QImage>& pages)
{
    QString shown;
    for (const QImage& page : pages)
        shown += Share(page, Qt::red) > 0.25 ? u'R' : Share(page, Qt::blue) > 0.25 ? u'B' : u'-';
    return shown;
}

} // namespace

class TestReceiptPrinting : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pdfFileShowsTheReceipts();
    void printerShowsTheReceipts();
    void previewShowsTheReceipts();

private:
    std::unique_ptr<TReportCompany> m_company;
    std::unique_ptr<TScriptedPrompt> m_prompt;
    int m_invoice = 0;
    QTemporaryDir m_folder;
};

void TestReceiptPrinting::init()
{
    m_company = std::make_unique<TReportCompany>();
    m_prompt = std::make_unique<TScriptedPrompt>();
    const int account = m_company->AddAccount(5800, QStringLiteral("Resekostnader"));
    m_invoice = m_company->AddInvoice(QStringLiteral("7001"), QStringLiteral("2026-04-30"),
                                      QStringLiteral("2026-05-02"), 100, m_company->Credit);
    const int purchase = m_company->AddPurchase(m_invoice, 100);
    m_company->AddCode(purchase, account, 100, 20);
    m_company->AddReceipt(purchase, QStringLiteral("röd.png"), SolidPng(Qt::red));
    m_company->AddReceipt(purchase, QStringLiteral("blå.pdf"), SolidPdf(Qt::blue));
}

void TestReceiptPrinting::cleanup()
{
    SetPrintSink({});
    SetPrinterInstalledCheck({});
    m_prompt.reset();
    m_company.reset();
}

void TestReceiptPrinting::pdfFileShowsTheReceipts()
{
    const TReportDocument document = TDetVerForm(m_invoice).Run();
    const QString fileName = m_folder.filePath(QStringLiteral("pdf.pdf"));
    WriteReportPdf(fileName, {&document}, QStringLiteral("Verifikation 7001"), QStringLiteral("Testbolaget AB"));
    // The voucher's page, the red receipt, the blue one, the accounts used.
    QCOMPARE(ColouredPages(PdfPages(fileName)), QStringLiteral("-RB-"));
}

void TestReceiptPrinting::printerShowsTheReceipts()
{
    SetPrinterInstalledCheck([] { return true; });
    const QString fileName = m_folder.filePath(QStringLiteral("skrivare.pdf"));
    int printed = 0;
    // The job as the printer gets it, painted the way the printing paints it, into a file.
    SetPrintSink([&](QPrinter& printer, const TReportDocument& document) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
        SetUpPageLayout(printer, document.Format);
        PaintDocuments(printer, {&document});
        ++printed;
    });
    TDetVerForm report(m_invoice);
    PrintReport(report);
    QCOMPARE(printed, 1);
    QCOMPARE(ColouredPages(PdfPages(fileName)), QStringLiteral("-RB-"));
}

void TestReceiptPrinting::previewShowsTheReceipts()
{
    SetPrinterInstalledCheck([] { return false; });
    QString shown;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        auto* pages = preview->findChild<QPrintPreviewWidget*>();
        pages->setViewMode(QPrintPreviewWidget::SinglePageView);
        pages->fitInView();
        for (int page = 1; page <= pages->pageCount(); ++page) {
            pages->setCurrentPage(page);
            QApplication::processEvents();
            const QImage grabbed = pages->grab().toImage();
            shown += Share(grabbed, Qt::red) > 0.10 ? u'R' : Share(grabbed, Qt::blue) > 0.10 ? u'B' : u'-';
        }
        preview->reject();
    });
    closer.start();
    TDetVerForm report(m_invoice);
    PreviewReport(report);
    QCOMPARE(shown, QStringLiteral("-RB-"));
    QCOMPARE(m_prompt->Texts(), QStringList());
}

QTEST_MAIN(TestReceiptPrinting)
#include "tst_receiptprinting.moc"
