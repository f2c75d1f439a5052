#pragma once

#include "PrintListUnit.h"
#include "ValdronaReportUnit.h"
#include "VoucherBandsUnit.h"

class TVoucherSource;

// The detailed voucher ("DETALJERAD VERIFIKATION"): the invoice's credit and
// difference lines, then every purchase, private ones included, with its
// amounts, currency, representation and comment, each followed by its own
// coding lines and its receipts, and the accounts used. A purchase band stays
// on the page of its first coding line (or, without lines, of its first
// receipt where the two fit). Each page of a receipt (an image, or a page of a
// PDF) prints under a line naming it and its purchase, as wide as the page
// allows and never taller than one page.
class TDetVerForm : public TValdronaReport {
public:
    explicit TDetVerForm(int invoiceId);

protected:
    void ReadData() override;
    TReportDefinition Define() override;

private:
    // One page of a receipt as the band prints it.
    struct TReceiptPage {
        int ReceiptId = 0;
        QString ContentType;
        int Page = 0;              // of the receipt, from 0
        QString Caption;           // "Kvitto 1 av 2 till nota 3: kvitto.jpg"
        QString Name;              // what the page table shows of the picture
        QSizeF Size;               // the picture's proportions; empty when it cannot be shown
    };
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
        std::vector<TReceiptPage> Receipts;
    };
    static TPurchase ReadPurchase(int purchaseId, TVoucherSource& source);
    static std::vector<TReceiptPage> ReadReceiptPages(int purchaseId, const QString& purchaseNumber);
    // The band of a receipt page: its caption and the picture, fitted to the width and the page.
    double ReceiptBandHeight(const TReceiptPage& page) const;
    QSizeF PictureSize(const TReceiptPage& page) const;
    const TPurchase& CurrentPurchase() const { return m_purchases[static_cast<size_t>(m_purchase)]; }

    int m_invoiceId;
    TVoucherInvoice m_invoice;
    TAccountCodeList m_invoiceLines;
    std::vector<TPurchase> m_purchases;
    TChartOfAccountList m_usedAccounts;
    int m_invoiceLine = 0;
    int m_purchase = 0;
    int m_purchaseLine = 0;
    int m_receiptPage = 0;
    double m_bandWidth = 0;
    double m_pictureHeight = 0;    // the most a picture may take: a page's body less its caption
};
