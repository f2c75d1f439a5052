/*
 * Builds the reconciliation list of one invoice. ReadData loads the invoice head and its purchase
 * rows and turns every amount into text beforehand. Define then builds bands whose closures print
 * only those fields, so ReadData must have run before the bands are printed. The detail band finds
 * its row through m_row, which SelectRecord sets. Whether the private line exists is fixed when
 * Define runs, and it decides both the footer's height and where the difference stands.
 */
#include "AvsVerPrintFormUnit.h"

#include "Invoice_Class.h"
#include "QueryUnit.h"
#include "ValueConversionUnit.h"

namespace {

// The amount columns of the rows and of the sums under them.
constexpr double SumCaptionLeft = 99.2;
// The SEK column is shared by the "Belopp SEK" heading, each row's amount and the sums, so all
// three end at SekRight.
constexpr double SekLeft = 121.4;
constexpr double SekRight = 167.0;
// Where a row's mark stands, after its amounts.
constexpr double MarkLeft = 168.0;
// The vertical step between sum lines. The footer grows by one step when the private line is
// shown.
constexpr double SumLineHeight = 5.5;

// One line of the sums; nothing for an empty amount.
void PrintSum(TBandCanvas& canvas, double y, const QString& caption, const QString& amount)
{
    // ReadData leaves an amount empty to mean "not shown". The caller still decides where the
    // following lines stand.
    if (amount.isEmpty())
        return;
    // The returned x is where the amount begins. The amount takes the room from there to SekRight,
    // right-aligned and shrunk to fit.
    const double left = PrintCaptionBeforeValue(canvas, SumCaptionLeft, y, caption, ReportFonts::Bold, SekLeft);
    canvas.Text(left, y, SekRight - left, amount, ReportFonts::Base, Qt::AlignRight, TTextFit::Shrink);
}

} // namespace

TAvsVerPrintForm::TAvsVerPrintForm(int invoiceId) : TValdronaReport(QStringLiteral("AVSTVER")), m_invoiceId(invoiceId)
{
}

void TAvsVerPrintForm::ReadData()
{
    TInvoice invoice;
    invoice.LoadById(m_invoiceId);
    m_invoiceNumber = invoice.InvoiceNumber;
    // The invoice's own total is kept as text for the header. The numeric total is compared again
    // below.
    m_invoiceAmount = FormatAmountReport(invoice.TotalAmount);
    m_invoiceDate = StoredDateToText(invoice.InvoiceDate);
    m_dateOfPosting = StoredDateToText(invoice.DateOfPosting);

    // Clearing first means a repeated ReadData replaces the rows instead of appending to them.
    m_rows.clear();
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getPurchaseRegistrations.sql"));
    query.SetPlaceholder(QStringLiteral("{fkInvoiceID}"), m_invoiceId);
    query.OpenTemplate();
    // One row per record, in the query's order. Any IsPrivate value above 0 marks the row private.
    for (; !query.Eof(); query.Next())
        m_rows.push_back({query.FieldAsInteger(QStringLiteral("PurchaseRegistration_ID")),
                          query.FieldAsInteger(QStringLiteral("PurchaseNumber")),
                          query.FieldAsAmount(QStringLiteral("Amount")),
                          query.FieldAsAmount(QStringLiteral("ForeignAmount")),
                          query.FieldAsRoundedFloat(QStringLiteral("ExchangeRate"), 2),
                          query.FieldAsInteger(QStringLiteral("IsPrivate")) > 0});

    // The card statement holds the private purchases too: the total is that of
    // every row listed, so that a private purchase is no difference.
    double total = 0;
    double privateTotal = 0;
    bool anyPrivate = false;
    for (const TPurchaseRow& row : m_rows) {
        total += row.Amount;
        if (row.IsPrivate) {
            privateTotal += row.Amount;
            anyPrivate = true;
        }
    }
    // The sum is rounded once before it is both printed and compared, so floating noise from many
    // additions does not show.
    total = RoundTo2(total);
    m_totalAmount = FormatAmountReport(total);
    m_privateAmount = anyPrivate ? FormatAmountReport(RoundTo2(privateTotal)) : QString();
    // Both sides are rounded before subtracting and again after. For an invoice of 100.00 and rows
    // summing to 99.99, the difference is 0.01 and is printed; rows summing to 100.004 round to
    // 100.00 and give 0, which is not printed.
    const double difference = RoundTo2(RoundTo2(invoice.TotalAmount) - total);
    m_difference = difference != 0 ? FormatAmountReport(difference) : QString();
}

TReportDefinition TAvsVerPrintForm::Define()
{
    TReportDefinition definition;
    definition.Title = QStringLiteral("Avstämningslista ") + m_invoiceNumber;
    // The header is 36.2 mm high. Its last rule lies at the band's bottom edge.
    definition.PageHeader = {36.2, [this](TBandCanvas& canvas) {
                                 const TReportFont& caption = ReportFonts::Bold;
                                 const TReportFont& value = ReportFonts::Base;
                                 PrintHeaderFrame(canvas, Frame());
                                 PrintListTitle(canvas, QStringLiteral("AVSTÄMNINGSLISTA"));
                                 double left = PrintCaptionBeforeValue(canvas, 1.9, 24.1, QStringLiteral("Ver.nr:"),
                                                                       caption, 14.8);
                                 // The value's width is computed from its right edge, so it always
                                 // ends at 61.6 mm however wide the caption is.
                                 canvas.Text(left, 24.1, 14.8 + 46.8 - left, m_invoiceNumber, value);
                                 left = PrintCaptionBeforeValue(canvas, 63.2, 24.1, QStringLiteral("Fakt.datum:"),
                                                                caption, 84.7);
                                 canvas.TextAt(left, 24.1, m_invoiceDate, value);
                                 left = PrintCaptionBeforeValue(canvas, 1.9, 30.4, QStringLiteral("Tot.belopp:"),
                                                                caption, 22.8);
                                 // This value always ends at 61.4 mm and shrinks rather than
                                 // overflowing.
                                 canvas.Text(left, 30.4, 22.8 + 38.6 - left, m_invoiceAmount, value, Qt::AlignLeft,
                                             TTextFit::Shrink);
                                 left = PrintCaptionBeforeValue(canvas, 63.2, 30.4, QStringLiteral("Bokf.datum:"),
                                                                caption, 84.7);
                                 canvas.TextAt(left, 30.4, m_dateOfPosting, value);
                                 canvas.HorizontalRule(0, canvas.Width(), canvas.Height(), ThinPen);
                             }};
    definition.PageFooter = {9.3, [this](TBandCanvas& canvas) { PrintFooterLine(canvas, Frame(), 3.0); }};

    TDetailSection rows;
    rows.RecordCount = [this] { return static_cast<int>(m_rows.size()); };
    // The Detail closure reads m_row, so it prints the record last passed here.
    rows.SelectRecord = [this](int record) { m_row = record; };
    rows.GroupHeader = {6.3, [](TBandCanvas& canvas) {
                            const TReportFont& font = ReportFonts::Bold;
                            canvas.TextAt(1.9, 1.0, QStringLiteral("Notanr"), font);
                            canvas.Text(55.6, 1.0, 83.9 - 55.6, QStringLiteral("Belopp"), font, Qt::AlignRight);
                            canvas.Text(92.9, 1.0, 120.1 - 92.9, QStringLiteral("Kurs"), font, Qt::AlignRight);
                            canvas.Text(SekLeft, 1.0, SekRight - SekLeft, QStringLiteral("Belopp SEK"), font,
                                        Qt::AlignRight);
                            // A heavier 0.5 mm rule separates the headings from the rows.
                            canvas.HorizontalRule(0, canvas.Width(), canvas.Height(), 0.5);
                        }};
    rows.Detail = {5.6,
                   [this](TBandCanvas& canvas) {
                       const TPurchaseRow& row = m_rows[static_cast<size_t>(m_row)];
                       const TReportFont& font = ReportFonts::Base;
                       // The purchase number gets a fixed 46.8 mm width, ending before the
                       // "Belopp" column at 55.6 mm.
                       canvas.Text(1.9, 0.7, 46.8, QString::number(row.PurchaseNumber), font);
                       canvas.Text(55.6, 0.7, 83.9 - 55.6, FormatAmountReport(row.ForeignAmount), font,
                                   Qt::AlignRight, TTextFit::Shrink);
                       canvas.Text(92.9, 0.7, 120.1 - 92.9, FormatAmountReport(row.ExchangeRate), font,
                                   Qt::AlignRight, TTextFit::Shrink);
                       canvas.Text(SekLeft, 0.7, SekRight - SekLeft, FormatAmountReport(row.Amount), font,
                                   Qt::AlignRight, TTextFit::Shrink);
                       // The mark stands after the SEK amount, at MarkLeft.
                       if (row.IsPrivate)
                           canvas.TextAt(MarkLeft, 0.7, QStringLiteral("Privat"), font);
                   },
                   true};
    // The private share takes a line of its own between the total and the difference.
    const bool showsPrivate = !m_privateAmount.isEmpty();
    // With no private share the footer is 12.2 mm high; with one it is 17.7 mm.
    rows.GroupFooter = {12.2 + (showsPrivate ? SumLineHeight : 0), [this, showsPrivate](TBandCanvas& canvas) {
                            canvas.HorizontalRule(0, canvas.Width(), 0, ThinPen);
                            PrintSum(canvas, 1.1, QStringLiteral("Totalt SEK:"), m_totalAmount);
                            PrintSum(canvas, 1.1 + SumLineHeight, QStringLiteral("Varav privat:"), m_privateAmount);
                            // The difference is at 6.6 mm without the private line and at 12.1 mm
                            // with it, so no blank line is left between the sums.
                            PrintSum(canvas, 1.1 + (showsPrivate ? 2 : 1) * SumLineHeight,
                                     QStringLiteral("OBS! Diff:"), m_difference);
                        }};
    // The list has one section: the rows, with their headings and sums.
    definition.Sections.push_back(std::move(rows));
    return definition;
}
