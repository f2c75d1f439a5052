/*
 * Shared parts of the summarised and detailed vouchers. It reads the invoice head and the invoice
 * keys from the database, and builds bands for the page header, the line headings, one voucher
 * line, the used-accounts section and the signature footer. The band lambdas capture some
 * arguments by copy and others by reference: the frame and the account list are referenced and
 * must outlive the layout. The column positions 2.1, 24.9, 54.2, 82.5, 113.2 and 149.2 mm are
 * shared by the headings and the lines, which keeps them aligned.
 */
#include "VoucherBandsUnit.h"

#include "Invoice_Class.h"
#include "Person_Class.h"
#include "QueryUnit.h"
#include "ValueConversionUnit.h"

#include <memory>

namespace {

// The vertical offset of a line's text inside its 5.3 mm row.
constexpr double RowTextY = 0.6;

// Who attested the voucher and on which day, as the signature box shows it.
QString AttestText(const TInvoice& invoice)
{
    // An attest needs both a valid time and a positive person key; otherwise the box stays empty.
    if (!invoice.AttestTime.isValid() || invoice.fkAttestPerson <= 0)
        return {};
    TPerson attester;
    attester.LoadById(invoice.fkAttestPerson);
    // The attester's name is followed by a space and only the date part, in yyyy-mm-dd form.
    return attester.GetDisplayText() + u' ' + invoice.AttestTime.date().toString(Qt::ISODate);
}

} // namespace

TVoucherInvoice ReadVoucherInvoice(int invoiceId)
{
    TInvoice invoice;
    // A LoadById result of zero or less counts as not found, and the result has all-empty fields.
    if (invoice.LoadById(invoiceId) <= 0)
        return {};
    return {invoice.InvoiceNumber, DateToText(invoice.DateOfPosting), DateToText(invoice.InvoiceDate),
            AttestText(invoice)};
}

std::vector<int> ReadMasterInvoices(int invoiceId)
{
    TValdrona_ADOQuery query;
    // The key replaces the {Invoice_ID} placeholder before the query opens. Every row's Invoice_ID
    // is then collected in row order.
    query.LoadTemplate(QStringLiteral("getInvoice.sql"));
    query.SetPlaceholder(QStringLiteral("{Invoice_ID}"), invoiceId);
    query.OpenTemplate();
    std::vector<int> keys;
    for (; !query.Eof(); query.Next())
        keys.push_back(query.FieldAsInteger(QStringLiteral("Invoice_ID")));
    return keys;
}

TBand VoucherPageHeader(const TReportFrame& frame, const QString& title, const QString& invoiceNumber)
{
    // The frame is referenced, so it must still exist when the band prints; the title and number
    // are copied. The 29.9 mm height leaves room for the number line at 23.5, below the rule at
    // 22.2.
    return {29.9, [&frame, title, invoiceNumber](TBandCanvas& canvas) {
                PrintHeaderFrame(canvas, frame);
                PrintVoucherTitle(canvas, title);
                PrintVoucherNumber(canvas, invoiceNumber);
            }};
}

void PrintVoucherLineHeadings(TBandCanvas& canvas, double y, const TInternalAccountCaptions& captions,
                              double amountRight)
{
    const TReportFont& font = ReportFonts::Bold;
    canvas.TextAt(2.1, y, QStringLiteral("Konto"), font);
    canvas.TextAt(24.9, y, captions.First, font);
    canvas.TextAt(54.2, y, captions.Second, font);
    canvas.TextAt(82.5, y, captions.Third, font);
    // "Belopp" is right-aligned so that it ends at amountRight, which is 148.2 in the heading
    // band.
    canvas.Text(113.2, y, amountRight - 113.2, QStringLiteral("Belopp"), font, Qt::AlignRight);
    canvas.TextAt(149.2, y, QStringLiteral("Text"), font);
}

TBand VoucherLineHeadingBand(const TInternalAccountCaptions& captions, TRuleUnder ruleUnder)
{
    // The captions and ruleUnder are copied into the lambda, so the band does not depend on its
    // arguments after it returns.
    return {6.6, [captions, ruleUnder](TBandCanvas& canvas) {
                canvas.HorizontalRule(0, canvas.Width(), 0, DoublePen);
                PrintVoucherLineHeadings(canvas, 1.0, captions, 148.2);
                if (ruleUnder == TRuleUnder::Thin)
                    canvas.HorizontalRule(0, canvas.Width(), 5.6, ThinPen);
            }};
}

void PrintVoucherLine(TBandCanvas& canvas, const TAccountCodeRecord& line)
{
    const TReportFont& font = ReportFonts::Base;
    canvas.Text(2.1, RowTextY, 22.0, line.AccountNumber, font);
    canvas.Text(24.9, RowTextY, 28.3, line.InternalAccount1, font);
    canvas.Text(54.2, RowTextY, 27.3, line.InternalAccount2, font);
    canvas.Text(82.5, RowTextY, 29.6, line.InternalAccount3, font);
    // Shrink keeps a long amount right-aligned inside its 35.2 mm column. The other text columns
    // are passed without a fit mode.
    canvas.Text(113.2, RowTextY, 35.2, FormatAmountReport(line.Amount), font, Qt::AlignRight, TTextFit::Shrink);
    // ExtraText is drawn with TextAt, which takes no width.
    canvas.TextAt(149.2, RowTextY, line.ExtraText, font);
}

TDetailSection UsedAccountSection(const TChartOfAccountList& accounts)
{
    TDetailSection section;
    // The accounts are captured by reference, so the list must live until the section has printed,
    // as a report member does.
    section.RecordCount = [&accounts] { return static_cast<int>(accounts.size()); };
    section.GroupHeader = {8.5, [](TBandCanvas& canvas) {
                               canvas.TextAt(65.6, 4.2, QStringLiteral("Konto"), ReportFonts::Bold);
                               canvas.TextAt(84.7, 4.2, QStringLiteral("Benämning"), ReportFonts::Bold);
                           }};
    // The selected index lives in a shared int, so SelectRecord and the Detail lambda, which are
    // separate objects, see the same value.
    auto current = std::make_shared<int>(0);
    section.SelectRecord = [current](int record) { *current = record; };
    section.Detail = {4.5, [&accounts, current](TBandCanvas& canvas) {
                          const TChartOfAccountRecord& account = accounts[static_cast<size_t>(*current)];
                          canvas.Text(65.6, 0.2, 17.2, account.AccountNumber, ReportFonts::Base);
                          canvas.TextAt(84.7, 0.2, account.AccountName, ReportFonts::Base);
                      }};
    return section;
}

TBand VoucherPageFooter(const TReportFrame& frame, const TVoucherInvoice& invoice)
{
    return {36.2, [&frame, invoice](TBandCanvas& canvas) {
                constexpr double left = 2.1;
                constexpr double right = 182.3;
                constexpr double top = 10.8;
                constexpr double height = 13.0;
                constexpr double captionRow = 4.5;
                // Five edges give four cells: Attest 2.1–50.3, Vernr 50.3–87.8, Bokf.dat
                // 87.8–136.0 and Fakt.dat 136.0–182.3.
                const double cells[] = {left, 50.3, 87.8, 136.0, right};
                const QString captions[] = {QStringLiteral("Attest"), QStringLiteral("Vernr"),
                                            QStringLiteral("Bokf.dat"), QStringLiteral("Fakt.dat")};
                const QString values[] = {invoice.Attest, invoice.InvoiceNumber, invoice.DateOfPosting,
                                          invoice.InvoiceDate};

                canvas.Frame({left, top, right - left, height}, DoublePen);
                canvas.HorizontalRule(left, right, top + captionRow, ThinPen);
                for (int cell = 0; cell < 4; ++cell) {
                    // The outer frame already draws the left edge, so vertical rules start at the
                    // second cell.
                    if (cell > 0)
                        canvas.VerticalRule(cells[cell], top, top + height, ThinPen);
                    const double x = cells[cell] + 1.0;
                    // Text is inset 1 mm on each side of its cell. For the Attest cell, x is 3.1
                    // and the width is 50.3 − 2.1 − 2 = 46.2.
                    const double width = cells[cell + 1] - cells[cell] - 2.0;
                    canvas.Text(x, top + 0.6, width, captions[cell], ReportFonts::Caption);
                    // A long attester's name shrinks to its cell rather than losing the date.
                    canvas.Text(x, top + captionRow + 2.5, width, values[cell], ReportFonts::Base, Qt::AlignLeft,
                                cell == 0 ? TTextFit::Shrink : TTextFit::Elide);
                }
                // The footer line sits at 29.6, below the signature box's bottom at 10.8 + 13.0 =
                // 23.8 and inside the 36.2 mm band.
                PrintFooterLine(canvas, frame, 29.6);
            }};
}
