/*
 * Draws two lists of invoices in one layout. TInvoiceListPrintForm::Define draws a title header, a
 * column header and one row for each entry of m_rows; each subclass's ReadData fills m_rows from
 * its own query. The export selection reads the invoices that OpenSIESelection picks for a posting
 * period and marks each one that has differences. The exported list reads the invoices in the
 * exported state and can show each one's export batch. WriteExportSelectionPdf runs the selection
 * report and writes a PDF only when it found rows.
 */
#include "InvoiceListPrintFormUnit.h"

#include "Invoice_Class.h"
#include "QueryUnit.h"
#include "ReportPdfUnit.h"
#include "SIEExportProcedureUnit.h"
#include "SettingsUnit.h"

namespace {

// Both the report's title and the PDF's title start with this text, so they always match.
const QString ExportSelectionTitle = QStringLiteral("Kontrollutskrift för SIE-export");

// Copies one query row into a record. HasDifferences stays false here; only the export selection
// sets it.
TSIEInvoiceRecord InvoiceRow(const TValdrona_ADOQuery& query)
{
    TSIEInvoiceRecord row;
    row.Invoice_ID = query.FieldAsInteger(QStringLiteral("Invoice_ID"));
    row.InvoiceNumber = query.FieldAsText(QStringLiteral("InvoiceNumber"));
    row.InvoiceDate = query.FieldAsDate(QStringLiteral("InvoiceDate"));
    row.DateOfPosting = query.FieldAsDate(QStringLiteral("DateOfPosting"));
    row.TotalAmount = query.FieldAsAmount(QStringLiteral("TotalAmount"));
    row.ExportBatch = query.FieldAsInteger(QStringLiteral("fkExportBatchID"));
    return row;
}

} // namespace

// The template's {State} placeholder gets isExported as an integer.
void OpenExportedInvoices(TValdrona_ADOQuery& query)
{
    query.LoadTemplate(QStringLiteral("getInvoicesByState.sql"));
    query.SetPlaceholder(QStringLiteral("{State}"), static_cast<int>(isExported));
    query.OpenTemplate();
}

// jobTitle goes to the base report. title is kept for the page header and the document title.
TInvoiceListPrintForm::TInvoiceListPrintForm(QString jobTitle, QString title, bool showsBatch)
    : TValdronaReport(std::move(jobTitle)), m_title(std::move(title)), m_showsBatch(showsBatch)
{
}

TReportDefinition TInvoiceListPrintForm::Define()
{
    TReportDefinition definition;
    definition.Title = m_title;
    definition.PageHeader = {25.7, [this](TBandCanvas& canvas) {
                                 PrintHeaderFrame(canvas, Frame());
                                 PrintListTitle(canvas, m_title);
                             }};
    definition.PageFooter = {9.3, [this](TBandCanvas& canvas) { PrintFooterLine(canvas, Frame(), 3.0); }};

    TDetailSection rows;
    rows.RecordCount = [this] { return static_cast<int>(m_rows.size()); };
    rows.SelectRecord = [this](int record) { m_row = record; };
    // The "Totalbelopp" caption ends at 167 mm, the same right edge the detail rows use for
    // amounts, so the figures sit under it. The "Export" caption and the batch numbers both end 1
    // mm before the band's right edge.
    rows.GroupHeader = {6.3, [this](TBandCanvas& canvas) {
                            const TReportFont& font = ReportFonts::Bold;
                            canvas.TextAt(1.9, 1.0, QStringLiteral("Ver.nr."), font);
                            canvas.TextAt(55.6, 1.0, QStringLiteral("Fakt.datum"), font);
                            canvas.TextAt(92.9, 1.0, QStringLiteral("Bokf.datum"), font);
                            canvas.TextEndingAt(167.0, 1.0, QStringLiteral("Totalbelopp"), font);
                            if (m_showsBatch)
                                canvas.TextEndingAt(canvas.Width() - 1.0, 1.0, QStringLiteral("Export"), font);
                            canvas.HorizontalRule(0, canvas.Width(), canvas.Height(), ThinPen);
                        }};
    rows.Detail = {5.6,
                   [this](TBandCanvas& canvas) {
                       // Valid only while m_row, set by SelectRecord, is below m_rows.size().
                       const TSIEInvoiceRecord& row = m_rows[static_cast<size_t>(m_row)];
                       const TReportFont& font = ReportFonts::Base;
                       canvas.Text(1.9, 0.7, 46.8, row.InvoiceNumber, font);
                       canvas.Text(55.6, 0.7, 28.3, StoredDateToText(row.InvoiceDate), font);
                       canvas.Text(92.9, 0.7, 27.3, StoredDateToText(row.DateOfPosting), font);
                       // The amount gets a right-aligned box from 121.4 to 167.0 mm, 45.6 mm wide,
                       // with TTextFit::Shrink for long totals.
                       canvas.Text(121.4, 0.7, 167.0 - 121.4, FormatAmountReport(row.TotalAmount), font,
                                   Qt::AlignRight, TTextFit::Shrink);
                       // "Diff" starts at 168 mm, just right of the amounts' edge. The exported
                       // list never sets the flag, so it never shows "Diff".
                       if (row.HasDifferences)
                           canvas.TextAt(168.0, 0.7, QStringLiteral("Diff"), font);
                       // Invoices exported before exports were numbered have none.
                       if (m_showsBatch && row.ExportBatch > 0)
                           canvas.TextEndingAt(canvas.Width() - 1.0, 0.7, QString::number(row.ExportBatch), font);
                   },
                   true};
    definition.Sections.push_back(std::move(rows));
    return definition;
}

// showsBatch keeps its default false, so this list has no Export column.
TExportSelectionPrintForm::TExportSelectionPrintForm(TDateTime fromDateOfPosting, TDateTime toDateOfPosting)
    : TInvoiceListPrintForm(QStringLiteral("KNTRSIE"), ExportSelectionTitle),
      m_from(fromDateOfPosting), m_to(toDateOfPosting)
{
}

void TExportSelectionPrintForm::ReadData()
{
    // Cleared first, so a second Run does not append to the rows of the first.
    m_rows.clear();
    TValdrona_ADOQuery query;
    OpenSIESelection(query, m_from, m_to);
    // One TInvoice is reused for every row and reloaded from the current query row each time, only
    // to ask whether it has differences.
    TInvoice invoice;
    for (; !query.Eof(); query.Next()) {
        TSIEInvoiceRecord row = InvoiceRow(query);
        invoice.LoadFromQuery(query);
        row.HasDifferences = invoice.HasDifferences();
        m_rows.push_back(row);
    }
}

// The list's title, a space, and the period's two dates joined by " – ".
QString ExportSelectionPdfTitle(TDateTime fromDateOfPosting, TDateTime toDateOfPosting)
{
    return ExportSelectionTitle + u' ' + DateToText(fromDateOfPosting) + QStringLiteral(" – ")
           + DateToText(toDateOfPosting);
}

bool WriteExportSelectionPdf(const QString& fileName, TDateTime fromDateOfPosting, TDateTime toDateOfPosting)
{
    // Run fills m_rows through ReadData, so the HasRows check below reflects this period.
    TExportSelectionPrintForm report(fromDateOfPosting, toDateOfPosting);
    const TReportDocument document = report.Run();
    // For an empty period no file is written and the caller gets false.
    if (!report.HasRows())
        return false;
    // The company name from the settings is passed to WriteReportPdf with the title.
    WriteReportPdf(fileName, {&document}, ExportSelectionPdfTitle(fromDateOfPosting, toDateOfPosting),
                   GetSetting(CompanySetting::CompanyName));
    return true;
}

// Passing true adds the Export column with each invoice's batch number.
TExportedVerPrintForm::TExportedVerPrintForm()
    : TInvoiceListPrintForm(QStringLiteral("EXPVER"), QStringLiteral("Exporterade verifikationer"), true)
{
}

void TExportedVerPrintForm::ReadData()
{
    // Cleared first, so running the report twice does not list every invoice twice.
    m_rows.clear();
    TValdrona_ADOQuery query;
    OpenExportedInvoices(query);
    for (; !query.Eof(); query.Next())
        m_rows.push_back(InvoiceRow(query));
}
