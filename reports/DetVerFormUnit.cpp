/*
 * Builds the detailed voucher of an invoice: its accounting lines, then each purchase with its
 * coding lines and its receipt pages as pictures, then the accounts used. ReadData reads
 * everything into fields, sharing one TVoucherSource across all lines. Define nests detail
 * sections whose closures find their records through the indices their SelectRecord calls store.
 * Receipt pages hold only keys and sizes: the image callback reads the bytes when the page is
 * painted and renders the picture on another thread. Define sets m_bandWidth and m_pictureHeight
 * before the receipt section is added, since the receipt bands measure themselves with them.
 */
#include "DetVerFormUnit.h"

#include "PurchaseRegistration_Class.h"
#include "QueryUnit.h"
#include "ReceiptContentUnit.h"
#include "Receipt_Class.h"
#include "RepresentationType_Class.h"
#include "VoucherLinesUnit.h"
#include "ValueConversionUnit.h"
#include "VoucherSourceUnit.h"

namespace {

// Returns the invoice's purchase keys in the query's order, taken from the same template the
// reconciliation list reads.
std::vector<int> ReadPurchaseKeys(int invoiceId)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getPurchaseRegistrations.sql"));
    query.SetPlaceholder(QStringLiteral("{fkInvoiceID}"), invoiceId);
    query.OpenTemplate();
    std::vector<int> keys;
    for (; !query.Eof(); query.Next())
        keys.push_back(query.FieldAsInteger(QStringLiteral("PurchaseRegistration_ID")));
    return keys;
}

void AddUsedAccounts(TChartOfAccountList& used, const TAccountCodeList& lines)
{
    // One AddUsedAccount call per line, in line order.
    for (const TAccountCodeRecord& line : lines)
        AddUsedAccount(used, line.AccountNumber, line.AccountName);
}

// A caption that shows only when its value does.
void PrintCaption(TBandCanvas& canvas, double x, double width, const QString& caption, const QString& value,
                  Qt::Alignment alignment = Qt::AlignLeft)
{
    // When the value is empty its caption is left out too, so a local-currency purchase shows no
    // "Kurs" heading over a blank.
    if (!value.isEmpty())
        canvas.Text(x, 0.8, width, caption, ReportFonts::Bold, alignment);
}

// A receipt page's band: its caption, the picture under it and a gap before what follows.
constexpr double ReceiptCaptionHeight = 6.0;
constexpr double ReceiptGap = 2.0;

} // namespace

TDetVerForm::TDetVerForm(int invoiceId)
    : TValdronaReport(QStringLiteral("DETVER") + QString::number(invoiceId)), m_invoiceId(invoiceId)
{
}

TDetVerForm::TPurchase TDetVerForm::ReadPurchase(int purchaseId, TVoucherSource& source)
{
    TPurchaseRegistration purchase;
    purchase.LoadById(purchaseId);
    TPurchase shown;
    shown.Number = QString::number(purchase.PurchaseNumber);
    shown.Amount = FormatAmountReport(purchase.Amount);
    // Foreign amount and rate stay empty for local currency, which also hides their captions in
    // the purchase band.
    if (!purchase.IsLocalCurrency()) {
        shown.ForeignAmount = FormatAmountReport(purchase.ForeignAmount);
        shown.ExchangeRate = FormatAmountReport(purchase.ExchangeRate);
    }
    // The representation fields are filled only when the purchase has a type key above 0;
    // otherwise they stay empty and unprinted.
    if (purchase.fkRepresentationTypeID > 0) {
        TRepresentationType type;
        type.LoadById(purchase.fkRepresentationTypeID);
        shown.RepresentationType = type.RepresentationTypeName;
        shown.NumberOfPersons = QString::number(purchase.NumberOfPersons);
        shown.ExtraAmount = FormatAmountReport(purchase.ExtraAmount);
    }
    shown.Comment = purchase.Comment;
    // The lines are built with the source shared across the whole voucher.
    BuildDetailedPurchaseLines(purchaseId, shown.Lines, source);
    shown.Receipts = ReadReceiptPages(purchaseId, shown.Number);
    return shown;
}

std::vector<TDetVerForm::TReceiptPage> TDetVerForm::ReadReceiptPages(int purchaseId, const QString& purchaseNumber)
{
    std::vector<TReceiptPage> pages;
    const std::vector<TReceiptInfo> receipts = ReceiptsOfPurchase(purchaseId);
    // Receipts are counted from 1, including those that cannot be shown, so "Kvitto 2 av 3" stays
    // true.
    int number = 0;
    for (const TReceiptInfo& receipt : receipts) {
        ++number;
        // Only the pages' sizes are read now; the pictures are made when the pages are painted.
        const TReceiptDocument document(ReceiptContent(receipt.Id), receipt.ContentType);
        const int pageCount = document.PageCount();
        // The two-string arg fills %3 and %4 together, so a file name containing "%4" is not
        // substituted again.
        const QString caption = QStringLiteral("Kvitto %1 av %2 till nota %3: %4")
                                    .arg(number)
                                    .arg(receipts.size())
                                    .arg(purchaseNumber, receipt.FileName);
        // A receipt with no readable pages is still listed. Its empty size gives a band with only
        // the caption and no picture.
        if (pageCount == 0) {
            pages.push_back({receipt.Id, receipt.ContentType, 0, caption + QStringLiteral(" (kan inte visas)"),
                             receipt.FileName, QSizeF()});
            continue;
        }
        for (int page = 0; page < pageCount; ++page) {
            // The suffix appears only for receipts of several pages: page index 0 of 3 gives ",
            // sida 1 av 3". The image name carries it too, so the page table tells the pages
            // apart.
            const QString ofPages = pageCount > 1 ? QStringLiteral(", sida %1 av %2").arg(page + 1).arg(pageCount)
                                                  : QString();
            pages.push_back({receipt.Id, receipt.ContentType, page, caption + ofPages, receipt.FileName + ofPages,
                             document.PageSize(page)});
        }
    }
    return pages;
}

QSizeF TDetVerForm::PictureSize(const TReceiptPage& page) const
{
    // An empty size means there is nothing to draw, and the band keeps only its caption.
    if (page.Size.isEmpty())
        return {};
    // As wide as the band, or as tall as a page allows.
    QSizeF size(m_bandWidth, m_bandWidth * page.Size.height() / page.Size.width());
    if (size.height() > m_pictureHeight)
        size = QSizeF(m_pictureHeight * page.Size.width() / page.Size.height(), m_pictureHeight);
    return size;
}

double TDetVerForm::ReceiptBandHeight(const TReceiptPage& page) const
{
    const QSizeF picture = PictureSize(page);
    // For example, 6 mm of caption plus a 230 mm picture plus a 2 mm gap gives 238 mm; a page with
    // no picture gives 6 mm.
    return ReceiptCaptionHeight + (picture.isEmpty() ? 0 : picture.height() + ReceiptGap);
}

void TDetVerForm::ReadData()
{
    m_invoice = ReadVoucherInvoice(m_invoiceId);
    // Every collection is emptied first, so a repeated ReadData starts afresh.
    ClearRecordList(m_invoiceLines);
    ClearRecordList(m_usedAccounts);
    m_purchases.clear();

    TVoucherSource source;
    // Each invoice from ReadMasterInvoices adds its own lines and then its purchases, so purchases
    // follow in invoice order.
    for (const int invoiceId : ReadMasterInvoices(m_invoiceId)) {
        BuildDetailedInvoiceLines(invoiceId, m_invoiceLines, source);
        for (const int purchaseId : ReadPurchaseKeys(invoiceId))
            m_purchases.push_back(ReadPurchase(purchaseId, source));
    }
    // In printing order: the invoice lines, then each purchase's lines.
    AddUsedAccounts(m_usedAccounts, m_invoiceLines);
    for (const TPurchase& purchase : m_purchases)
        AddUsedAccounts(m_usedAccounts, purchase.Lines);
}

TReportDefinition TDetVerForm::Define()
{
    TReportDefinition definition;
    definition.Title = QStringLiteral("Detaljerad verifikation ") + m_invoice.InvoiceNumber;
    definition.PageHeader = VoucherPageHeader(Frame(), QStringLiteral("DETALJERAD VERIFIKATION"),
                                              m_invoice.InvoiceNumber);
    definition.PageFooter = VoucherPageFooter(Frame(), m_invoice);

    TDetailSection invoiceLines;
    invoiceLines.RecordCount = [this] { return static_cast<int>(m_invoiceLines.size()); };
    invoiceLines.SelectRecord = [this](int record) { m_invoiceLine = record; };
    invoiceLines.GroupHeader = VoucherLineHeadingBand(DetailedCaptions, TRuleUnder::None);
    invoiceLines.Detail = {VoucherLineHeight,
                           [this](TBandCanvas& canvas) {
                               PrintVoucherLine(canvas, m_invoiceLines[static_cast<size_t>(m_invoiceLine)]);
                           },
                           true};

    TDetailSection codingLines;
    // This section is a sub-detail of purchases, so its count and lines belong to the purchase
    // currently being printed.
    codingLines.RecordCount = [this] { return static_cast<int>(CurrentPurchase().Lines.size()); };
    codingLines.SelectRecord = [this](int record) { m_purchaseLine = record; };
    codingLines.Detail = {VoucherLineHeight,
                          [this](TBandCanvas& canvas) {
                              PrintVoucherLine(canvas, CurrentPurchase().Lines[static_cast<size_t>(m_purchaseLine)]);
                          },
                          true};
    // A purchase's lines that run onto the next page get their headings there.
    codingLines.ContinuedHeader = VoucherLineHeadingBand(DetailedCaptions, TRuleUnder::None);

    TDetailSection purchases;
    purchases.RecordCount = [this] { return static_cast<int>(m_purchases.size()); };
    purchases.SelectRecord = [this](int record) { m_purchase = record; };
    // The purchase band is 29.1 mm high: captions at 0.8 mm, values at 5.3 mm, the comment at 10.8
    // and 15.3 mm, and the coding-line headings at 22.8 mm.
    purchases.Detail = {29.1, [this](TBandCanvas& canvas) {
                            const TPurchase& purchase = CurrentPurchase();
                            const TReportFont& font = ReportFonts::Base;
                            // The double rule above each purchase separates it from the previous
                            // one.
                            canvas.HorizontalRule(0, canvas.Width(), 0, DoublePen);
                            canvas.TextAt(2.1, 0.8, QStringLiteral("Notanr"), ReportFonts::Bold);
                            canvas.Text(14.8, 0.8, 45.8 - 14.8, QStringLiteral("Belopp"), ReportFonts::Bold,
                                        Qt::AlignRight);
                            PrintCaption(canvas, 46.3, 71.2 - 46.3, QStringLiteral("Utl. valuta"),
                                         purchase.ForeignAmount, Qt::AlignRight);
                            PrintCaption(canvas, 72.0, 90.8 - 72.0, QStringLiteral("Kurs"), purchase.ExchangeRate,
                                         Qt::AlignRight);
                            PrintCaption(canvas, 91.5, 51.1, QStringLiteral("Representationstyp"),
                                         purchase.RepresentationType);
                            PrintCaption(canvas, 142.9, 15.3, QStringLiteral("Antal"), purchase.NumberOfPersons);
                            PrintCaption(canvas, 158.5, 183.6 - 158.5, QStringLiteral("Extra"), purchase.ExtraAmount,
                                         Qt::AlignRight);

                            canvas.Text(2.1, 5.3, 12.0, purchase.Number, font);
                            canvas.Text(14.8, 5.3, 45.8 - 14.8, purchase.Amount, font, Qt::AlignRight,
                                        TTextFit::Shrink);
                            canvas.Text(46.3, 5.3, 71.2 - 46.3, purchase.ForeignAmount, font, Qt::AlignRight,
                                        TTextFit::Shrink);
                            canvas.Text(72.0, 5.3, 90.8 - 72.0, purchase.ExchangeRate, font, Qt::AlignRight,
                                        TTextFit::Shrink);
                            canvas.Text(91.5, 5.3, 51.1, purchase.RepresentationType, font);
                            canvas.Text(142.9, 5.3, 15.3, purchase.NumberOfPersons, font);
                            canvas.Text(158.5, 5.3, 183.6 - 158.5, purchase.ExtraAmount, font, Qt::AlignRight,
                                        TTextFit::Shrink);

                            canvas.TextAt(2.1, 10.8, QStringLiteral("Kommentar"), ReportFonts::Bold);
                            canvas.Text(2.1, 15.3, 181.0, purchase.Comment, font);
                            PrintVoucherLineHeadings(canvas, 22.8, DetailedCaptions, 148.4);
                        }};
    purchases.SubDetails.push_back(std::move(codingLines));

    m_bandWidth = definition.Format.BandWidth();
    // The tallest picture is the band height less header, footer, caption, gap and 1 mm. A
    // caption, picture and gap then always fit on one page between header and footer.
    m_pictureHeight = definition.Format.BandHeight() - definition.PageHeader.Height - definition.PageFooter.Height
                      - ReceiptCaptionHeight - ReceiptGap - 1.0;
    TDetailSection receipts;
    receipts.RecordCount = [this] { return static_cast<int>(CurrentPurchase().Receipts.size()); };
    receipts.SelectRecord = [this](int record) { m_receiptPage = record; };
    // Each receipt band's height is computed from its own page. The fixed height in Detail is only
    // the caption's.
    receipts.DetailHeight = [this] {
        return ReceiptBandHeight(CurrentPurchase().Receipts[static_cast<size_t>(m_receiptPage)]);
    };
    receipts.Detail = {ReceiptCaptionHeight, [this](TBandCanvas& canvas) {
                           const TReceiptPage& page = CurrentPurchase().Receipts[static_cast<size_t>(m_receiptPage)];
                           canvas.Text(2.1, 0.8, canvas.Width() - 2.1, page.Caption, ReportFonts::Bold);
                           const QSizeF picture = PictureSize(page);
                           if (picture.isEmpty())
                               return;
                           // The picture is centred horizontally just under the caption.
                           const QRectF place(QPointF((canvas.Width() - picture.width()) / 2, ReceiptCaptionHeight),
                                              picture);
                           // The bytes are read when the page is painted, and drawn on another thread.
                           canvas.Image(place, page.Name,
                                        [id = page.ReceiptId, type = page.ContentType,
                                         number = page.Page](const QSize& pixels) -> std::function<QImage()> {
                                            // The receipt bytes are read here and captured by
                                            // value, so the function that renders them needs no
                                            // database on the thread it runs on.
                                            return [content = ReceiptContent(id), type, number, pixels] {
                                                // The page is rendered at the pixel size the
                                                // painting asked for, not at the receipt's full
                                                // resolution.
                                                QImage picture = TReceiptDocument(content, type).RenderPage(number, pixels);
                                                // A PDF keeps a colour picture as three bytes a pixel: converted
                                                // here, beside the painting, rather than while painting.
                                                if (!picture.isNull() && picture.format() != QImage::Format_Grayscale8)
                                                    picture = picture.convertToFormat(QImage::Format_RGB888);
                                                return picture;
                                            };
                                        });
                       }};
    // Within each purchase the coding lines come first, then its receipt pages.
    purchases.SubDetails.push_back(std::move(receipts));

    // Section order is the printed order: invoice lines, purchases, used accounts.
    definition.Sections.push_back(std::move(invoiceLines));
    definition.Sections.push_back(std::move(purchases));
    definition.Sections.push_back(UsedAccountSection(m_usedAccounts));
    return definition;
}
