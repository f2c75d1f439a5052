/*
 * Prints the change log of one invoice. ReadData loads the invoice for its number and date and
 * fetches its logged changes; Define then builds a page header that shows those two values, a
 * column header, one detail row per change and, when the log is empty, a closing note. The header
 * and detail bands share the column table below, so captions and values line up. SelectRecord
 * stores the engine's record index in m_row, which the detail band reads back. Define tests
 * m_changes itself, so ReadData must run before it.
 */
#include "HistoryPrintFormUnit.h"

#include "Invoice_Class.h"
#include "ValueConversionUnit.h"

namespace {

// The columns' left edges and widths in millimetres.
struct TColumn {
    double Left;
    double Width;
};
// The columns follow each other from the left edge with small gaps: Time ends at 32.9 and Person
// starts at 33.5, Row ends at 83.0 and Kind starts at 83.5, and New ends at 180.0.
const TColumn TimeColumn{1.9, 31.0};
const TColumn PersonColumn{33.5, 26.0};
const TColumn RowColumn{60.0, 23.0};
const TColumn KindColumn{83.5, 16.0};
const TColumn FieldColumn{100.0, 27.0};
const TColumn OldColumn{127.5, 26.0};
const TColumn NewColumn{154.0, 26.0};

// Draws text in one column at height y within the band, with the column's width as the text's
// width; the header uses y 1.0 and the detail rows use 0.6.
void Cell(TBandCanvas& canvas, const TColumn& column, double y, const QString& text, const TReportFont& font)
{
    canvas.Text(column.Left, y, column.Width, text, font);
}

} // namespace

// The job title is "HISTORIK" followed by the invoice id, so invoice 42 prints as "HISTORIK42".
THistoryPrintForm::THistoryPrintForm(int invoiceId)
    : TValdronaReport(QStringLiteral("HISTORIK") + QString::number(invoiceId)), m_invoiceId(invoiceId)
{
}

// The number and date are copied once as text, so the header band draws them on each page without
// reading the invoice again.
void THistoryPrintForm::ReadData()
{
    TInvoice invoice;
    invoice.LoadById(m_invoiceId);
    m_invoiceNumber = invoice.InvoiceNumber;
    m_invoiceDate = DateToText(invoice.InvoiceDate);
    m_changes = InvoiceHistory(m_invoiceId);
}

TReportDefinition THistoryPrintForm::Define()
{
    TReportDefinition definition;
    definition.Title = QStringLiteral("Historik ") + m_invoiceNumber;
    // A 30 mm header: the frame and title, then the voucher number and invoice date on one line at
    // 24.1 mm, and a rule along the band's bottom edge.
    definition.PageHeader = {30.0, [this](TBandCanvas& canvas) {
                                 PrintHeaderFrame(canvas, Frame());
                                 PrintListTitle(canvas, QStringLiteral("HISTORIK"));
                                 canvas.TextAt(1.9, 24.1, QStringLiteral("Ver.nr:"), ReportFonts::Bold);
                                 canvas.Text(14.8, 24.1, 46.8, m_invoiceNumber, ReportFonts::Base);
                                 canvas.TextAt(63.2, 24.1, QStringLiteral("Fakt.datum:"), ReportFonts::Bold);
                                 canvas.TextAt(84.7, 24.1, m_invoiceDate, ReportFonts::Base);
                                 canvas.HorizontalRule(0, canvas.Width(), canvas.Height(), ThinPen);
                             }};
    definition.PageFooter = {9.3, [this](TBandCanvas& canvas) { PrintFooterLine(canvas, Frame(), 3.0); }};

    TDetailSection rows;
    rows.RecordCount = [this] { return static_cast<int>(m_changes.size()); };
    // m_row is the only link between the record the engine selects and the row the Detail band
    // draws.
    rows.SelectRecord = [this](int record) { m_row = record; };
    rows.GroupHeader = {6.3, [](TBandCanvas& canvas) {
                            const TReportFont& font = ReportFonts::Bold;
                            Cell(canvas, TimeColumn, 1.0, QStringLiteral("Tid"), font);
                            Cell(canvas, PersonColumn, 1.0, QStringLiteral("Av"), font);
                            Cell(canvas, RowColumn, 1.0, QStringLiteral("Vad"), font);
                            Cell(canvas, KindColumn, 1.0, QStringLiteral("Ändring"), font);
                            Cell(canvas, FieldColumn, 1.0, QStringLiteral("Fält"), font);
                            Cell(canvas, OldColumn, 1.0, QStringLiteral("Före"), font);
                            Cell(canvas, NewColumn, 1.0, QStringLiteral("Efter"), font);
                            // The rule under the captions lies on the band's bottom edge, directly
                            // above the first detail row.
                            canvas.HorizontalRule(0, canvas.Width(), canvas.Height(), 0.5);
                        }};
    rows.Detail = {5.0,
                   [this](TBandCanvas& canvas) {
                       // Valid only while m_row lies in 0..size-1, which holds as long as the
                       // engine selects records below RecordCount.
                       const TLoggedChange& change = m_changes[static_cast<size_t>(m_row)];
                       const TReportFont& font = ReportFonts::Base;
                       // To the minute: the seconds are in the window and in qvb-cli's history.
                       Cell(canvas, TimeColumn, 0.6, change.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm")), font);
                       Cell(canvas, PersonColumn, 0.6, change.PersonName, font);
                       Cell(canvas, RowColumn, 0.6, LoggedRowName(change), font);
                       Cell(canvas, KindColumn, 0.6, ChangeKindName(change.Kind), font);
                       Cell(canvas, FieldColumn, 0.6, change.Column, font);
                       Cell(canvas, OldColumn, 0.6, change.OldValue, font);
                       Cell(canvas, NewColumn, 0.6, change.NewValue, font);
                   },
                   true};
    // This is decided when Define runs, not when pages are drawn. An empty log gets a footer with
    // a note in place of rows.
    if (m_changes.empty()) {
        rows.GroupFooter = {8.0, [](TBandCanvas& canvas) {
                                canvas.TextAt(1.9, 1.5, QStringLiteral("Inga ändringar är loggade."), ReportFonts::Base);
                            }};
    }
    definition.Sections.push_back(std::move(rows));
    return definition;
}
