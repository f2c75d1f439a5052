#include "AvsVerPrintFormUnit.h"

#include "Invoice_Class.h"
#include "QueryUnit.h"
#include "ValueConversionUnit.h"

TAvsVerPrintForm::TAvsVerPrintForm(int invoiceId) : TValdronaReport(QStringLiteral("AVSTVER")), m_invoiceId(invoiceId)
{
}

void TAvsVerPrintForm::ReadData()
{
    TInvoice invoice;
    invoice.LoadById(m_invoiceId);
    m_invoiceNumber = invoice.InvoiceNumber;
    m_invoiceAmount = FormatAmountReport(invoice.TotalAmount);
    m_invoiceDate = DateToText(invoice.InvoiceDate);
    m_dateOfPosting = DateToText(invoice.DateOfPosting);
    const double purchaseTotal = RoundTo2(invoice.PurchaseTotal());
    m_totalAmount = FormatAmountReport(purchaseTotal);
    m_difference = RoundTo2(invoice.TotalAmount) != purchaseTotal
                       ? FormatAmountReport(RoundTo2(invoice.TotalAmount - purchaseTotal))
                       : QString();

    m_rows.clear();
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getPurchaseRegistrations.sql"));
    query.SetPlaceholder(QStringLiteral("{fkInvoiceID}"), m_invoiceId);
    query.OpenTemplate();
    for (; !query.Eof(); query.Next())
        m_rows.push_back({query.FieldAsInteger(QStringLiteral("PurchaseRegistration_ID")),
                          query.FieldAsInteger(QStringLiteral("PurchaseNumber")),
                          query.FieldAsAmount(QStringLiteral("Amount")),
                          query.FieldAsAmount(QStringLiteral("ForeignAmount")),
                          query.FieldAsRoundedFloat(QStringLiteral("ExchangeRate"), 2)});
}

TReportDefinition TAvsVerPrintForm::Define()
{
    TReportDefinition definition;
    definition.Title = QStringLiteral("Avstämningslista ") + m_invoiceNumber;
    definition.PageHeader = {36.2, [this](TBandCanvas& canvas) {
                                 const TReportFont& caption = ReportFonts::Bold;
                                 const TReportFont& value = ReportFonts::Base;
                                 PrintHeaderFrame(canvas, Frame());
                                 PrintListTitle(canvas, QStringLiteral("AVSTÄMNINGSLISTA"));
                                 canvas.TextAt(1.9, 24.1, QStringLiteral("Ver.nr:"), caption);
                                 canvas.Text(14.8, 24.1, 46.8, m_invoiceNumber, value);
                                 canvas.TextAt(63.2, 24.1, QStringLiteral("Fakt.datum:"), caption);
                                 canvas.TextAt(84.7, 24.1, m_invoiceDate, value);
                                 canvas.TextAt(1.9, 30.4, QStringLiteral("Tot.belopp:"), caption);
                                 canvas.Text(22.8, 30.4, 38.6, m_invoiceAmount, value, Qt::AlignLeft,
                                             TTextFit::Shrink);
                                 canvas.TextAt(63.2, 30.4, QStringLiteral("Bokf.datum:"), caption);
                                 canvas.TextAt(84.7, 30.4, m_dateOfPosting, value);
                                 canvas.HorizontalRule(0, canvas.Width(), canvas.Height(), ThinPen);
                             }};
    definition.PageFooter = {9.3, [this](TBandCanvas& canvas) { PrintFooterLine(canvas, Frame(), 3.0); }};

    TDetailSection rows;
    rows.RecordCount = [this] { return static_cast<int>(m_rows.size()); };
    rows.SelectRecord = [this](int record) { m_row = record; };
    rows.GroupHeader = {6.3, [](TBandCanvas& canvas) {
                            const TReportFont& font = ReportFonts::Bold;
                            canvas.TextAt(1.9, 1.0, QStringLiteral("Notanr"), font);
                            canvas.Text(55.6, 1.0, 83.9 - 55.6, QStringLiteral("Belopp"), font, Qt::AlignRight);
                            canvas.Text(92.9, 1.0, 120.1 - 92.9, QStringLiteral("Kurs"), font, Qt::AlignRight);
                            canvas.Text(121.4, 1.0, 167.0 - 121.4, QStringLiteral("Belopp SEK"), font,
                                        Qt::AlignRight);
                            canvas.HorizontalRule(0, canvas.Width(), canvas.Height(), 0.5);
                        }};
    rows.Detail = {5.6,
                   [this](TBandCanvas& canvas) {
                       const TPurchaseRow& row = m_rows[static_cast<size_t>(m_row)];
                       const TReportFont& font = ReportFonts::Base;
                       canvas.Text(1.9, 0.7, 46.8, QString::number(row.PurchaseNumber), font);
                       canvas.Text(55.6, 0.7, 83.9 - 55.6, FormatAmountReport(row.ForeignAmount), font,
                                   Qt::AlignRight, TTextFit::Shrink);
                       canvas.Text(92.9, 0.7, 120.1 - 92.9, FormatAmountReport(row.ExchangeRate), font,
                                   Qt::AlignRight, TTextFit::Shrink);
                       canvas.Text(121.4, 0.7, 167.0 - 121.4, FormatAmountReport(row.Amount), font,
                                   Qt::AlignRight, TTextFit::Shrink);
                   },
                   true};
    rows.GroupFooter = {12.2, [this](TBandCanvas& canvas) {
                            const TReportFont& font = ReportFonts::Base;
                            canvas.HorizontalRule(0, canvas.Width(), 0, ThinPen);
                            canvas.TextAt(99.2, 1.1, QStringLiteral("Totalt SEK:"), ReportFonts::Bold);
                            canvas.Text(121.4, 1.1, 167.0 - 121.4, m_totalAmount, font, Qt::AlignRight,
                                        TTextFit::Shrink);
                            if (!m_difference.isEmpty()) {
                                canvas.TextAt(99.2, 6.6, QStringLiteral("OBS! Diff:"), ReportFonts::Bold);
                                canvas.Text(121.4, 6.6, 167.0 - 121.4, m_difference, font, Qt::AlignRight,
                                            TTextFit::Shrink);
                            }
                        }};
    definition.Sections.push_back(std::move(rows));
    return definition;
}
