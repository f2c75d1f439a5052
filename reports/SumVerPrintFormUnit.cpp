/*
 * Builds the summarised voucher of one invoice. ReadData loads the invoice head, builds, rounds
 * and sorts the summarised account lines, then totals debit and credit and collects the used
 * accounts. Define turns those members into bands. The band callbacks capture this and read
 * m_lines at m_line, which the engine sets through SelectRecord before each detail print. The
 * callbacks are therefore valid only while the object lives, which holds for the layout Run
 * performs in the same call.
 */
#include "SumVerPrintFormUnit.h"

#include "VoucherLinesUnit.h"
#include "ValueConversionUnit.h"
#include "VoucherSourceUnit.h"

namespace {

// A total after its caption, left-aligned up to valueRight.
void PrintTotal(TBandCanvas& canvas, double x, const QString& caption, double valueLeft, double valueRight,
                double total)
{
    // The totals print 2.1 mm below the double rule at the top of the group footer.
    constexpr double y = 2.1;
    const double left = PrintCaptionBeforeValue(canvas, x, y, caption, ReportFonts::Base, valueLeft);
    // Shrink keeps a large total inside its column instead of overflowing. For the debit total,
    // the column runs from 76.2 to 120.4 mm when the caption fits before 76.2.
    canvas.Text(left, y, valueRight - left, FormatAmountReport(total), ReportFonts::Base, Qt::AlignLeft,
                TTextFit::Shrink);
}

} // namespace

TSumVerPrintForm::TSumVerPrintForm(int invoiceId)
    : TValdronaReport(QStringLiteral("SUMVER") + QString::number(invoiceId)), m_invoiceId(invoiceId)
{
}

void TSumVerPrintForm::ReadData()
{
    m_invoice = ReadVoucherInvoice(m_invoiceId);
    // The lists and totals are reset, so a second Run on the same object does not double the
    // lines.
    ClearRecordList(m_lines);
    ClearRecordList(m_usedAccounts);
    m_debit = 0;
    m_credit = 0;

    TVoucherSource source;
    // The lines of every key from ReadMasterInvoices accumulate in one list. An unknown invoice
    // gives no keys and so an empty voucher with zero totals.
    for (const int invoiceId : ReadMasterInvoices(m_invoiceId)) {
        BuildSummarisedVoucherLines(invoiceId, m_lines, source);
        // Rounding, zero-line removal and sorting run after each key's lines are added, on the
        // whole list so far. Lines whose rounded amount is zero are dropped.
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
    // The engine asks for the count, then selects each index before printing the detail band,
    // which reads m_lines at m_line.
    lines.RecordCount = [this] { return static_cast<int>(m_lines.size()); };
    lines.SelectRecord = [this](int record) { m_line = record; };
    lines.GroupHeader = VoucherLineHeadingBand(SummarisedCaptions);
    lines.Detail = {VoucherLineHeight,
                    [this](TBandCanvas& canvas) { PrintVoucherLine(canvas, m_lines[static_cast<size_t>(m_line)]); },
                    true};
    // The 10.6 mm group footer holds a double rule at its top, with the debit and credit totals
    // side by side below it.
    lines.GroupFooter = {10.6, [this](TBandCanvas& canvas) {
                             canvas.HorizontalRule(0, canvas.Width(), 0, DoublePen);
                             PrintTotal(canvas, 52.9, QStringLiteral("Summa debet:"), 76.2, 76.2 + 44.2, m_debit);
                             PrintTotal(canvas, 120.7, QStringLiteral("Summa kredit:"), 143.9, 143.9 + 40.5,
                                        m_credit);
                         }};
    definition.Sections.push_back(std::move(lines));
    // The used-accounts section refers to m_usedAccounts itself, so it sees the list ReadData
    // filled.
    definition.Sections.push_back(UsedAccountSection(m_usedAccounts));
    return definition;
}
