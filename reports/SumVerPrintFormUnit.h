#pragma once

#include "PrintListUnit.h"
#include "ValdronaReportUnit.h"
#include "VoucherBandsUnit.h"

// The summarised voucher ("SUMMERAD VERIFIKATION"): the booking voucher of one
// card invoice, one line per account and internal-account combination, the
// debit and credit totals, the accounts used and the approver's signature box.
class TSumVerPrintForm : public TValdronaReport {
public:
    explicit TSumVerPrintForm(int invoiceId);

protected:
    void ReadData() override;
    TReportDefinition Define() override;

private:
    int m_invoiceId;
    TVoucherInvoice m_invoice;
    TAccountCodeList m_lines;
    TChartOfAccountList m_usedAccounts;
    double m_debit = 0;
    double m_credit = 0;
    int m_line = 0;
};
