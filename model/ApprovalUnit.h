#pragma once

#include <QString>
#include <vector>

// The approval of a voucher without a window: someone who may finish vouchers
// marks it finished ("Klar"), then the owner's attesting person attests it or
// returns it with a comment for the owner to mend. Each refusal is a sentence
// for the user, empty when the step is allowed; each step runs in one
// transaction, re-checks its rule there and raises EError with the refusal.

QString FinishRefusal(int invoiceId, int personId);
void MarkFinished(int invoiceId, int personId);

QString AttestRefusal(int invoiceId, int attesterId);
void Attest(int invoiceId, int attesterId);

QString ReturnRefusal(int invoiceId, int attesterId, const QString& comment);
void ReturnVoucher(int invoiceId, int attesterId, const QString& comment);

// The finished vouchers whose owner names the person as attesting person, by
// voucher date and number.
std::vector<int> VouchersAwaitingAttest(int attesterId);
