#pragma once

#include "PrintListUnit.h"
#include "ReportFrameUnit.h"

// What the summarised and the detailed voucher print alike: the page header
// with the voucher number, the voucher line columns, the list of used accounts
// and the page footer with the approver's signature box.

// The invoice fields the vouchers show in their header and signature box.
struct TVoucherInvoice {
    QString InvoiceNumber;
    QString DateOfPosting;   // "yyyy-mm-dd", empty for no date
    QString InvoiceDate;
    QString Attest;          // the attester's name and the attest date; empty until attested
};
// Loads the invoice; an unknown key gives empty fields.
TVoucherInvoice ReadVoucherInvoice(int invoiceId);
// The keys that "getInvoice.sql" returns for the invoice: one, or none when it does not exist.
std::vector<int> ReadMasterInvoices(int invoiceId);

// The captions of the three internal-account columns.
struct TInternalAccountCaptions {
    QString First;
    QString Second;
    QString Third;
};
inline const TInternalAccountCaptions SummarisedCaptions{QStringLiteral("Kost.st"), QStringLiteral("Kost.bärare"),
                                                         QStringLiteral("Projekt nr")};
inline const TInternalAccountCaptions DetailedCaptions{QStringLiteral("Kostn.st"), QStringLiteral("Kostn.bärare"),
                                                       QStringLiteral("Projekt nr")};

constexpr double VoucherLineHeight = 5.3;

TBand VoucherPageHeader(const TReportFrame& frame, const QString& title, const QString& invoiceNumber);
// The column headings at y; "Belopp" ends at amountRight.
void PrintVoucherLineHeadings(TBandCanvas& canvas, double y, const TInternalAccountCaptions& captions,
                              double amountRight);
// The heading band of the voucher lines: a double rule above and, where asked, a
// thin one under the captions.
enum class TRuleUnder { Thin, None };
TBand VoucherLineHeadingBand(const TInternalAccountCaptions& captions, TRuleUnder ruleUnder = TRuleUnder::Thin);
void PrintVoucherLine(TBandCanvas& canvas, const TAccountCodeRecord& line);
// The accounts used on the voucher, with their names, under a heading.
TDetailSection UsedAccountSection(const TChartOfAccountList& accounts);
TBand VoucherPageFooter(const TReportFrame& frame, const TVoucherInvoice& invoice);
