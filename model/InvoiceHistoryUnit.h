#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

// The history of one voucher from the change log: the changes of the invoice,
// its purchases, their account codes, receipts and the dimension values of
// both, also of purchases, codes and receipts deleted since.

struct TLoggedChange {
    QDateTime Time;
    QString PersonName;     // empty when nobody was logged in
    QString Table;          // as the log names it: "Invoices", "PurchaseRegistrations", ...
    QString RowKey;
    QString Kind;           // "I", "U" or "D"
    QString Column;
    QString OldValue;       // empty for none
    QString NewValue;
};

// Oldest first.
std::vector<TLoggedChange> InvoiceHistory(int invoiceId);

// "ny", "ändrad" or "borttagen" for the log's I, U and D.
QString ChangeKindName(const QString& kind);
// What the changed row is to the user: "Verifikation", "Inköp 12", "Kontering 40",
// "Dimension 12/1"; a table the history does not know keeps its log name.
QString LoggedRowName(const TLoggedChange& change);
// The change's time as the history shows it.
QString LoggedTimeText(const TLoggedChange& change);
