#pragma once

#include "InvoiceHistoryUnit.h"
#include "ValdronaReportUnit.h"

#include <vector>

// "HISTORIK": the change log of one voucher, as the history window shows it,
// one line per changed field, oldest first.
class THistoryPrintForm : public TValdronaReport {
public:
    explicit THistoryPrintForm(int invoiceId);

protected:
    void ReadData() override;
    TReportDefinition Define() override;

private:
    int m_invoiceId;
    QString m_invoiceNumber;
    QString m_invoiceDate;
    std::vector<TLoggedChange> m_changes;
    int m_row = 0;
};
