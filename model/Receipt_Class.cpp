/*
 * Stores the files of purchase receipts in expense_Receipts and reads them back, with the content
 * type taken from the bytes and a SHA-256 of them kept beside. TReceipt maps the info columns; its
 * Save inserts the row through the base Save, then writes the bytes with a bound update, both
 * inside one transaction, and a stored receipt is never saved again. The free functions list the
 * receipts of a purchase, of an invoice or with a given hash, read the bytes of one receipt alone,
 * and delete a purchase's receipts. The listings build their info through InfoFromQuery, which
 * reads no Content.
 */
#include "Receipt_Class.h"

#include "ClockUnit.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"

#include <QCryptographicHash>

namespace {

// These two build the derived table StoredValues reads, so its values leave out the bytes.
const QString ReceiptTable = QStringLiteral("expense_Receipts");
// Every column but the bytes.
const QString InfoColumns = QStringLiteral(
    "Receipt_ID, fkPurchaseRegistrationID, FileName, ContentType, ByteSize, ContentSHA256, DateCreated, fkCreatedBy");

// A null value gives an invalid QDateTime. Text is cut to its first 19 characters, so a fraction
// of a second is dropped, and the space is turned into a T before it is parsed as ISO.
QDateTime StoredMoment(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.userType() == QMetaType::QDateTime)
        return value.toDateTime();
    // Written as "yyyy-MM-ddTHH:mm:ss"; SQL Server gives it back with a space.
    return QDateTime::fromString(value.toString().left(19).replace(u' ', u'T'), Qt::ISODate);
}

TReceiptInfo InfoFromQuery(const TValdrona_ADOQuery& query)
{
    TReceiptInfo info;
    info.Id = query.FieldAsInteger(QStringLiteral("Receipt_ID"));
    info.PurchaseId = query.FieldAsInteger(QStringLiteral("fkPurchaseRegistrationID"));
    info.FileName = query.FieldAsText(QStringLiteral("FileName"));
    info.ContentType = query.FieldAsText(QStringLiteral("ContentType"));
    // ByteSize comes back as an integer, and the receipt's own field is narrowed to int.
    info.ByteSize = query.FieldAsInteger(QStringLiteral("ByteSize"));
    info.Sha256 = query.FieldAsText(QStringLiteral("ContentSHA256"));
    info.Created = StoredMoment(query.FieldByName(QStringLiteral("DateCreated")));
    info.CreatedBy = query.FieldAsInteger(QStringLiteral("fkCreatedBy"));
    return info;
}

// One place per row, in the order the template returns them; the query must already hold its
// template and placeholders.
std::vector<TReceiptPlace> PlacesFromTemplate(TValdrona_ADOQuery& query)
{
    query.OpenTemplate();
    std::vector<TReceiptPlace> places;
    for (; !query.Eof(); query.Next()) {
        TReceiptPlace place;
        place.Receipt = InfoFromQuery(query);
        place.PurchaseNumber = query.FieldAsInteger(QStringLiteral("PurchaseNumber"));
        place.InvoiceId = query.FieldAsInteger(QStringLiteral("Invoice_ID"));
        place.InvoiceNumber = query.FieldAsText(QStringLiteral("InvoiceNumber"));
        place.OwnerId = query.FieldAsInteger(QStringLiteral("fkPersonID"));
        places.push_back(std::move(place));
    }
    return places;
}

} // namespace

// Only the leading bytes are checked for JPEG and PNG; for PDF the marker may stand anywhere in
// the first 1024 bytes, so three junk bytes before it still give PDF. Anything else gives the
// empty text, which IsValid refuses.
QString ReceiptContentType(const QByteArray& content)
{
    if (content.startsWith("\xFF\xD8\xFF"))
        return JpegReceiptType;
    if (content.startsWith("\x89PNG\r\n\x1A\n"))
        return PngReceiptType;
    // A PDF may carry a few bytes of junk before its header; readers look within the first kilobyte.
    if (content.left(1024).contains("%PDF-"))
        return PdfReceiptType;
    return {};
}

QString ReceiptSha256(const QByteArray& content)
{
    // toHex gives 64 lower-case hex characters, the form stored in ContentSHA256, so
    // ReceiptsWithSha256 must be given the same form.
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

TReceipt::TReceipt(QObject* owner) : TValdrona(QStringLiteral("Receipts"), QStringLiteral("Receipt_ID"), owner) {}

bool TReceipt::CanDelete()
{
    return true;
}

bool TReceipt::IsValid()
{
    return fkPurchaseRegistrationID > 0 && !Content.isEmpty() && Content.size() <= MaxReceiptBytes
           && !ReceiptContentType(Content).isEmpty();
}

// Content is filled only when the query has that column, so a loaded receipt may hold no bytes.
void TReceipt::LoadFromQuery(TValdrona_ADOQuery& query)
{
    TValdrona::LoadFromQuery(query);
    const TReceiptInfo info = InfoFromQuery(query);
    fkPurchaseRegistrationID = info.PurchaseId;
    FileName = info.FileName;
    ContentType = info.ContentType;
    ByteSize = static_cast<int>(info.ByteSize);
    ContentSHA256 = info.Sha256;
    DateCreated = info.Created;
    fkCreatedBy = info.CreatedBy;
    Content = query.HasField(QStringLiteral("Content")) ? query.FieldByName(QStringLiteral("Content")).toByteArray()
                                                         : QByteArray();
}

// Type, size and hash are taken from Content here, whatever those fields held before.
int TReceipt::Save()
{
    if (Id > 0)
        throw EError(QStringLiteral("A stored receipt is never changed (receipt %1)").arg(Id));
    if (!IsValid())
        throw EError(QStringLiteral("The receipt %1 cannot be stored: no purchase, or no content of a known type "
                                    "within the limit")
                         .arg(FileName));
    ContentType = ReceiptContentType(Content);
    ByteSize = static_cast<int>(Content.size());
    ContentSHA256 = ReceiptSha256(Content);
    DateCreated = CurrentDateTime();
    // Milliseconds are dropped, so the value in memory equals what StoredMoment later reads back.
    DateCreated.setTime(QTime(DateCreated.time().hour(), DateCreated.time().minute(), DateCreated.time().second()));
    TTransaction transaction;
    // Commit is only reached after both the insert and the bound update have succeeded.
    TValdrona::Save();
    // The bytes are bound, not written into the statement's text as the other columns are.
    TPreparedStatement& statement =
        PreparedStatement(QStringLiteral("update expense_Receipts set Content = ? where Receipt_ID = ?"));
    QSqlQuery& query = statement.Query;
    query.bindValue(0, Content);
    query.bindValue(1, Id);
    const bool written = GetDatabaseEngine().ExecPrepared(query);
    query.finish();
    if (!written) {
        const QSqlError error = query.lastError();
        // Id goes back to 0 before raising, so the entity is again unstored and a repeated Save
        // passes the Id check.
        Id = 0;
        RaiseDatabaseError(error);
    }
    transaction.Commit();
    return Id;
}

void TReceipt::AddFieldValues()
{
    const QString table = PrefixedTableName();
    TValdrona_ADOQuery& query = Query();
    query.AddValue(table, QStringLiteral("fkPurchaseRegistrationID"), fkPurchaseRegistrationID);
    query.AddValue(table, QStringLiteral("FileName"), FileName);
    query.AddValue(table, QStringLiteral("ContentType"), ContentType);
    query.AddValue(table, QStringLiteral("ByteSize"), ByteSize);
    query.AddValue(table, QStringLiteral("ContentSHA256"), ContentSHA256);
    // An invalid moment is written as NULL.
    query.AddValue(table, QStringLiteral("DateCreated"),
                   DateCreated.isValid() ? QVariant(DateCreated.toString(Qt::ISODate)) : QVariant());
    query.AddValue(table, QStringLiteral("fkCreatedBy"), fkCreatedBy);
}

QString TReceipt::GetDisplayText()
{
    return FileName;
}

TReceiptInfo TReceipt::Info() const
{
    return {GetId(), fkPurchaseRegistrationID, FileName, ContentType, ByteSize, ContentSHA256, DateCreated, fkCreatedBy};
}

// Reads through a derived table of the info columns only, so the bytes are never fetched here.
TColumnValues TReceipt::StoredValues(int key) const
{
    return StoredColumnValues(QStringLiteral("(select ") + InfoColumns + QStringLiteral(" from ") + ReceiptTable
                                  + QStringLiteral(") r"),
                              QStringLiteral("Receipt_ID = ?"), {key});
}

std::vector<TReceiptInfo> ReceiptsOfPurchase(int purchaseId)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getReceiptsOfPurchase.sql"));
    query.SetPlaceholder(QStringLiteral("{fkPurchaseRegistrationID}"), purchaseId);
    query.OpenTemplate();
    std::vector<TReceiptInfo> receipts;
    for (; !query.Eof(); query.Next())
        receipts.push_back(InfoFromQuery(query));
    return receipts;
}

std::vector<TReceiptPlace> ReceiptsOfInvoice(int invoiceId)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getReceiptsOfInvoice.sql"));
    query.SetPlaceholder(QStringLiteral("{fkInvoiceID}"), invoiceId);
    return PlacesFromTemplate(query);
}

std::vector<TReceiptPlace> ReceiptsWithSha256(const QString& sha256)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getReceiptsByContentSHA256.sql"));
    query.SetPlaceholder(QStringLiteral("{ContentSHA256}"), sha256);
    return PlacesFromTemplate(query);
}

// No row gives an empty array.
QByteArray ReceiptContent(int receiptId)
{
    TValdrona_ADOQuery query;
    query.OpenPrepared(QStringLiteral("select Content from expense_Receipts where Receipt_ID = ?"), {receiptId});
    return query.IsEmpty() ? QByteArray() : query.Field(0).toByteArray();
}

void DeleteReceiptsOfPurchase(int purchaseId)
{
    // The list is read in full before deleting starts; each receipt is deleted through
    // TReceipt::Delete with only its key set.
    for (const TReceiptInfo& info : ReceiptsOfPurchase(purchaseId)) {
        TReceipt receipt;
        receipt.SetId(info.Id);
        receipt.Delete();
    }
}
