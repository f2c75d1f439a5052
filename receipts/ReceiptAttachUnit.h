#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Attaching receipts to a purchase and taking them off, for the windows and
// the command line alike. Every refusal and question goes through the prompt
// seam: a file that is no receipt is refused with a message and nothing is
// stored; a receipt already on another purchase is attached only after a
// warning that names that voucher and purchase. A receipt may be added to
// any stored purchase, an exported voucher's too; it is taken off only while
// its voucher may still be changed, so that an exported (or finished) voucher
// never loses or swaps a receipt.

// A receipt as received: the name it came with and its bytes.
struct TReceiptSource {
    QString FileName;   // without a folder
    QByteArray Content;
};

enum class TAttachResult {
    Attached,
    Refused,    // not a receipt, the purchase is gone, or it is on this purchase already; the user was told
    Declined,   // the user did not want the duplicate
};

// Reads the file; nullopt after telling the user why it cannot be read or is
// too large to be a receipt (without reading a large file whole).
std::optional<TReceiptSource> ReadReceiptFile(const QString& path);

// A name for a picture pasted from the clipboard, by the moment: "Urklipp 2026-05-04 101500.png".
QString PastedReceiptName();

// Checks the receipt and attaches it to the stored purchase as the person's.
TAttachResult AttachReceipt(int purchaseId, const TReceiptSource& source, int personId);
// Reads and attaches the files one by one; the number attached.
int AttachReceiptFiles(int purchaseId, const QStringList& paths, int personId);

// Why the receipt may not be taken off now (its voucher is exported, finished
// or attested, or it is gone); empty when it may.
QString ReceiptDeleteRefusal(int receiptId);
// Takes the receipt off its purchase; false after telling why it may not.
bool DeleteReceipt(int receiptId);

// Writes every receipt of the invoice into the folder (made when it is missing
// and there is a receipt) under its original name
// (one that would collide gets " (2)", " (3)" before its extension; a file of
// the same name and bytes counts as written). The paths written, in the order
// of the purchases. Raises EError with a message for the user when a file
// cannot be written.
QStringList WriteReceiptsToFolder(int invoiceId, const QString& folder);
// The name a receipt is stored under: the name it came with, without a folder; never empty.
QString ReceiptNameWithoutFolder(const QString& receivedName);
// The file name a stored name becomes on disk: no folders, no characters
// that a file name may not hold (on any system the folder may be shared with), never empty.
QString SafeReceiptFileName(const QString& storedName);

// Told of every receipt attached or taken off, so that each window showing
// the purchase's receipts shows them again.
class TReceiptNotifier : public QObject {
    Q_OBJECT
signals:
    void ReceiptsChanged(int purchaseId);
};
TReceiptNotifier& ReceiptNotifier();
