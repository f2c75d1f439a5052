#pragma once

#include <QString>
#include <vector>

// One voucher waiting for a person's attest, as the attest window lists it.
struct TAttestRow {
    int InvoiceId = 0;
    QString Number;
    QString Owner;
    QString Date;    // the invoice date, "åååå-mm-dd"
    QString Total;   // "1234,50"
};

// The finished vouchers whose owner names the person as attesting person, in
// the order VouchersAwaitingAttest gives them.
std::vector<TAttestRow> AttestRows(int attesterId);
