#pragma once

#include "ValdronaReportUnit.h"

#include <vector>

// The reconciliation list ("AVSTÄMNINGSLISTA"): the purchases of one invoice,
// private ones included and marked, to tick off against the card statement,
// their total with the private share of it and, when the total differs from the
// invoice total, the difference.
class TAvsVerPrintForm : public TValdronaReport {
public:
    explicit TAvsVerPrintForm(int invoiceId);

protected:
    void ReadData() override;
    TReportDefinition Define() override;

private:
    struct TPurchaseRow {
        int PurchaseRegistrationId = 0;
        int PurchaseNumber = 0;
        double Amount = 0;
        double ForeignAmount = 0;
        double ExchangeRate = 0;
        bool IsPrivate = false;
    };

    int m_invoiceId;
    QString m_invoiceNumber;
    QString m_invoiceAmount;
    QString m_invoiceDate;
    QString m_dateOfPosting;
    QString m_totalAmount;    // of every purchase listed
    QString m_privateAmount;  // empty when no purchase is private
    QString m_difference;     // empty when the purchases make up the invoice total
    std::vector<TPurchaseRow> m_rows;
    int m_row = 0;
};
