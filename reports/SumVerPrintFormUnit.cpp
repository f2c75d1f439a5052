#include "SumVerPrintFormUnit.h"

#include "VoucherLinesUnit.h"
#include "ValueConversionUnit.h"
#include "VoucherSourceUnit.h"

TSumVerPrintForm::TSumVerPrintForm(int invoiceId)
    : TValdronaReport(QStringLiteral("SUMVER") + QString::number(invoiceId)), m_invoiceId(invoiceId)
{
}

void TSumVerPrintForm::ReadData()
{
    m_invoice = ReadVoucherInvoice(m_invoiceId);
    ClearRecordList(m_lines);
    ClearRecordList(m_usedAccounts);
    m_debit = 0;
    m_credit = 0;

    TVoucherSource source;
    for (const int invoiceId : ReadMasterInvoices(m_invoiceId)) {
        BuildSummarisedVoucherLines(invoiceId, m_lines, source);
        if (source.RoundAmounts()) {
            RoundVoucherLines(m_lines, source.LineAccount(source.RoundingKey(), RoundingFallback));
            RemoveZeroVoucherLines(m_lines);
        }
        SortVoucherLines(m_lines);
    }
    // Every line is printed, so the totals and the used accounts are those of the whole list.
    for (const TAccountCodeRecord& line : m_lines) {
        AddDebitCredit(m_debit, m_credit, line.Amount);
        AddUsedAccount(m_usedAccounts, line.AccountNumber, line.AccountName);
    }
}

TReportDefinition TSumVerPrintForm::Define()
{
    TReportDefinition definition;
    definition.Title = QStringLiteral("Summerad verifikation ") + m_invoice.InvoiceNumber;
    definition.PageHeader = VoucherPageHeader(Frame(), QStringLiteral("SUMMERAD VERIFIKATION"),
                                              m_invoice.InvoiceNumber);
    definition.PageFooter = VoucherPageFooter(Frame(), m_invoice);

    TDetailSection lines;
    lines.RecordCount = [this] { return static_cast<int>(m_lines.size()); };
    lines.SelectRecord = [this](int record) { m_line = record; };
    lines.GroupHeader = VoucherLineHeadingBand(SummarisedCaptions);
    lines.Detail = {VoucherLineHeight,
                    [this](TBandCanvas& canvas) { PrintVoucherLine(canvas, m_lines[static_cast<size_t>(m_line)]); },
                    true};
    lines.GroupFooter = {10.6, [this](TBandCanvas& canvas) {
                             canvas.HorizontalRule(0, canvas.Width(), 0, DoublePen);
                             canvas.TextAt(52.9, 2.1, QStringLiteral("Summa debet:"), ReportFonts::Base);
                             canvas.Text(76.2, 2.1, 44.2, FormatAmountReport(m_debit), ReportFonts::Base,
                                         Qt::AlignLeft, TTextFit::Shrink);
                             canvas.TextAt(120.7, 2.1, QStringLiteral("Summa kredit:"), ReportFonts::Base);
                             canvas.Text(143.9, 2.1, 40.5, FormatAmountReport(m_credit), ReportFonts::Base,
                                         Qt::AlignLeft, TTextFit::Shrink);
                         }};
    definition.Sections.push_back(std::move(lines));
    definition.Sections.push_back(UsedAccountSection(m_usedAccounts));
    return definition;
}
