/*
 * Builds the rows of the attest list: for each voucher awaiting the person's attest, it loads the
 * invoice and its owner and turns number, owner name, date and total into display text.
 */
#include "AttestListUnit.h"

#include "ApprovalUnit.h"
#include "Invoice_Class.h"
#include "Person_Class.h"
#include "ValueConversionUnit.h"

std::vector<TAttestRow> AttestRows(int attesterId)
{
    std::vector<TAttestRow> rows;
    for (const int invoiceId : VouchersAwaitingAttest(attesterId)) {
        TInvoice invoice;
        if (invoice.LoadById(invoiceId) != invoiceId)
            continue;   // deleted since the list was read
        TPerson owner;
        owner.LoadById(invoice.fkPersonID);
        rows.push_back({invoiceId, invoice.InvoiceNumber, owner.GetDisplayText(), DateToText(invoice.InvoiceDate),
                        FormatAmountText(invoice.TotalAmount)});
    }
    return rows;
}
