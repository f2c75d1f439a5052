#pragma once

#include "PrintListUnit.h"
#include "ValdronaReportUnit.h"
#include "VoucherBandsUnit.h"

class TVoucherSource;

// The detailed voucher ("DETALJERAD VERIFIKATION"): the invoice's credit and
// difference lines, then every purchase, private ones included, with its
// amounts, currency, representation and comment, each followed by its own
// coding lines, and the accounts used.
class TDetVerForm : public TValdronaReport {
public:
    explicit TDetVerForm(int invoiceId);

protected:
    void ReadData() override;
    TReportDefinition Define() override;

private:
    // What the purchase band shows; blank texts leave their captions out.
    struct TPurchase {
        QString Number;
        QString Amount;
        QString ForeignAmount;      // empty for a purchase in the local currency
        QString ExchangeRate;
        QString RepresentationType; // empty for a purchase without representation
        QString NumberOfPersons;
        QString ExtraAmount;
        QString Comment;
        TAccountCodeList Lines;
    };
    static TPurchase ReadPurchase(int purchaseId, TVoucherSource& source);
    const TPurchase& CurrentPurchase() const { return m_purchases[static_cast<size_t>(m_purchase)]; }

    int m_invoiceId;
    TVoucherInvoice m_invoice;
    TAccountCodeList m_invoiceLines;
    std::vector<TPurchase> m_purchases;
    TChartOfAccountList m_usedAccounts;
    int m_invoiceLine = 0;
    int m_purchase = 0;
    int m_purchaseLine = 0;
};
