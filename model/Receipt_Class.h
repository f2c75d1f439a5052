#pragma once

#include "Valdrona_Class.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

// The receipts of a purchase: each kept in the company as it was received, its
// bytes with the original file name, its type and size, the SHA-256 that finds
// the same receipt on another purchase, and when and by whom it was attached.
// A stored receipt is never changed: it is added, or deleted with its purchase.

// The most a receipt may hold: 10 MB.
constexpr qint64 MaxReceiptBytes = 10 * 1024 * 1024;

inline const QString JpegReceiptType = QStringLiteral("image/jpeg");
inline const QString PngReceiptType = QStringLiteral("image/png");
inline const QString PdfReceiptType = QStringLiteral("application/pdf");

// The type the content's first bytes show (not the file name): JPEG, PNG or
// PDF; empty for anything else.
QString ReceiptContentType(const QByteArray& content);
// The SHA-256 of the content in lower-case hexadecimal, as stored.
QString ReceiptSha256(const QByteArray& content);

// A stored receipt without its bytes.
struct TReceiptInfo {
    int Id = 0;
    int PurchaseId = 0;
    QString FileName;
    QString ContentType;
    qint64 ByteSize = 0;
    QString Sha256;
    QDateTime Created;
    int CreatedBy = 0;
};

// A receipt and where it belongs: its purchase, voucher and the voucher's owner.
struct TReceiptPlace {
    TReceiptInfo Receipt;
    int PurchaseNumber = 0;
    int InvoiceId = 0;
    QString InvoiceNumber;
    int OwnerId = 0;
};

class TReceipt : public TValdrona {
    Q_OBJECT
public:
    explicit TReceipt(QObject* owner = nullptr);

    int fkPurchaseRegistrationID = 0;
    QString FileName;               // the original name, without its folder
    QString ContentType;            // set from Content by the insert
    int ByteSize = 0;               // set from Content by the insert
    QString ContentSHA256;          // set from Content by the insert
    QByteArray Content;
    QDateTime DateCreated;          // now, at the insert
    int fkCreatedBy = 0;

    bool CanDelete() override;
    bool IsValid() override;        // a purchase, and content of a known type within the limit
    void LoadFromQuery(TValdrona_ADOQuery& query) override;
    // Inserts the receipt with its bytes; raises for one already stored, which
    // is never changed, and for one that is not valid.
    int Save() override;
    void AddFieldValues() override;
    QString GetDisplayText() override;   // the file name

    TReceiptInfo Info() const;

protected:
    // The log keeps what identifies the bytes (size and SHA-256), not the bytes.
    TColumnValues StoredValues(int key) const override;
};

// The purchase's receipts without their bytes, in the order they were attached.
std::vector<TReceiptInfo> ReceiptsOfPurchase(int purchaseId);
// The receipts of every purchase of the invoice, by purchase number, then as attached.
std::vector<TReceiptPlace> ReceiptsOfInvoice(int invoiceId);
// Every stored receipt with that SHA-256, with its purchase and voucher.
std::vector<TReceiptPlace> ReceiptsWithSha256(const QString& sha256);
// The bytes of a stored receipt; empty when there is none.
QByteArray ReceiptContent(int receiptId);
// Deletes every receipt of the purchase (under the caller's transaction).
void DeleteReceiptsOfPurchase(int purchaseId);
