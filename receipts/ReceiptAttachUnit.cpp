/*
 * Reads receipt files, attaches them to purchases, deletes them, and writes a voucher's receipts
 * to a folder, showing Swedish messages along the way. An attach first refuses content that
 * ReceiptRefusal rejects. It then looks up the SHA-256: a match on the same purchase stops the
 * attach, while a match elsewhere makes the user confirm. The receipt is written inside a
 * transaction that locks the voucher row and reloads the purchase. A delete locks the voucher the
 * same way and is refused once the voucher is finished or exported. Each successful attach or
 * delete emits ReceiptsChanged through the one shared notifier.
 */
#include "ReceiptAttachUnit.h"

#include "ClockUnit.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "Invoice_Class.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "PurchaseRegistration_Class.h"
#include "QueryUnit.h"
#include "ReceiptContentUnit.h"
#include "Receipt_Class.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// This is appended to each error that ends an attach without storing anything.
const QString NotStored = QStringLiteral(" Kvittot sparades inte.");

QString Quoted(const QString& text)
{
    // The same closing quotation mark, U+201D, is placed on both sides of the text.
    return QStringLiteral("\u201D") + text + QStringLiteral("\u201D");
}

QString PersonName(int personId)
{
    TPerson person;
    // An empty name is returned when the person cannot be loaded, and PlaceText then leaves the
    // owner out.
    return person.LoadById(personId) > 0 ? person.GetDisplayText() : QString();
}

// "verifikation 2601, nota 2" and, when another person owns it, whose it is.
QString PlaceText(const TReceiptPlace& place, int ownerId)
{
    // For example, voucher number "2601" and purchase 2 give "verifikation 2601, nota 2". The
    // owner's name follows in parentheses only when it is someone other than ownerId and has a
    // name.
    QString text = QStringLiteral("verifikation %1, nota %2").arg(place.InvoiceNumber).arg(place.PurchaseNumber);
    if (place.OwnerId != ownerId) {
        const QString owner = PersonName(place.OwnerId);
        if (!owner.isEmpty())
            text += QStringLiteral(" (") + owner + u')';
    }
    return text;
}

// The voucher of the receipt's purchase; 0 when the receipt is gone.
int InvoiceOfReceipt(int receiptId, int* purchaseId = nullptr)
{
    TValdrona_ADOQuery query;
    query.OpenPrepared(QStringLiteral("select p.fkInvoiceID, p.PurchaseRegistration_ID from expense_Receipts r "
                                      "inner join expense_PurchaseRegistrations p "
                                      "on p.PurchaseRegistration_ID = r.fkPurchaseRegistrationID "
                                      "where r.Receipt_ID = ?"),
                       {receiptId});
    // Because of the inner join, an empty result means the receipt or its purchase is gone.
    // *purchaseId is then left as the caller set it.
    if (query.IsEmpty())
        return 0;
    if (purchaseId)
        *purchaseId = TValdrona_ADOQuery::VariantAsInteger(query.Field(1));
    return TValdrona_ADOQuery::VariantAsInteger(query.Field(0));
}

bool SameBytes(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // Sizes are compared first, so a file of another size is never read. A file that cannot be
    // opened counts as different.
    return file.size() == content.size() && file.open(QIODevice::ReadOnly) && file.readAll() == content;
}

} // namespace

std::optional<TReceiptSource> ReadReceiptFile(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Each failed check shows its own message and returns none, so the caller attaches nothing.
    if (!info.exists()) {
        ShowError(QStringLiteral("Filen %1 finns inte.").arg(Quoted(QDir::toNativeSeparators(path))) + NotStored);
        return std::nullopt;
    }
    if (info.isDir()) {
        ShowError(QStringLiteral("%1 är en mapp, inte en fil.").arg(Quoted(QDir::toNativeSeparators(path)))
                  + NotStored);
        return std::nullopt;
    }
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (info.size() > MaxReceiptBytes) {
        ShowError(TooLargeReceiptText(name, info.size()));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("Filen %1 går inte att läsa: %2.").arg(Quoted(name), file.errorString()) + NotStored);
        return std::nullopt;
    }
    // One byte past the limit is read, so a file that grew after the size check comes back over
    // the limit instead of being cut to it.
    TReceiptSource source{name, file.read(MaxReceiptBytes + 1)};
    // read returns whatever it managed to get, so a read error has to be caught here.
    if (file.error() != QFileDevice::NoError) {
        ShowError(QStringLiteral("Filen %1 går inte att läsa: %2.").arg(Quoted(name), file.errorString()) + NotStored);
        return std::nullopt;
    }
    return source;
}

QString PastedReceiptName()
{
    // The name carries the current time to the second, which keeps successive pastes apart unless
    // they come within the same second.
    return QStringLiteral("Urklipp ") + CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss"))
           + QStringLiteral(".png");
}

TAttachResult AttachReceipt(int purchaseId, const TReceiptSource& source, int personId)
{
    // Folders are stripped before the checks, so refusals and the stored name show only the file
    // name.
    const QString fileName = ReceiptNameWithoutFolder(source.FileName);
    if (const QString refusal = ReceiptRefusal(fileName, source.Content); !refusal.isEmpty()) {
        ShowError(refusal);
        return TAttachResult::Refused;
    }
    TPurchaseRegistration purchase;
    // An id of zero or less is refused without a lookup.
    if (purchaseId <= 0 || purchase.LoadById(purchaseId) <= 0) {
        ShowError(QStringLiteral("Notan finns inte längre, någon annan har raderat den.") + NotStored);
        return TAttachResult::Refused;
    }

    // The same bytes elsewhere: on this purchase it is there already, on
    // another it is most likely the same receipt claimed twice.
    const QString sha256 = ReceiptSha256(source.Content);
    // The distinct places of the same hash on other purchases are collected here. A match on this
    // purchase ends the attach at once, even if other places were found first.
    QStringList elsewhere;
    for (const TReceiptPlace& place : ReceiptsWithSha256(sha256)) {
        if (place.Receipt.PurchaseId == purchaseId) {
            ShowInformation(QStringLiteral("Kvittot %1 finns redan på den här notan (som %2). Det bifogas inte igen.")
                                .arg(Quoted(fileName), Quoted(place.Receipt.FileName)));
            return TAttachResult::Refused;
        }
        const QString text = PlaceText(place, personId);
        // Two receipts with this hash on one purchase give the same text, which is listed only
        // once.
        if (!elsewhere.contains(text))
            elsewhere << text;
    }
    if (!elsewhere.isEmpty()) {
        TInvoice invoice;
        // The voucher is loaded only for its number in the question.
        invoice.LoadById(purchase.fkInvoiceID);
        const QString question =
            QStringLiteral("Samma kvitto som %1 finns redan på %2.\r\nEtt kvitto hör till ett enda köp; samma kvitto "
                           "bifogat två gånger är ett vanligt fel.\r\n\r\nVill du ändå bifoga det till verifikation "
                           "%3, nota %4?")
                .arg(Quoted(fileName), elsewhere.join(QStringLiteral(" och ")), invoice.InvoiceNumber)
                .arg(purchase.PurchaseNumber);
        // No is the default. Any answer other than Yes declines, and nothing is stored.
        if (Prompt().Message(TMessageKind::Warning, question, TButtons::YesNo, TAnswer::No) != TAnswer::Yes)
            return TAttachResult::Declined;
    }

    // stored is set only after Commit. If the block is left without it, the transaction ends
    // uncommitted.
    bool stored = false;
    {
        // The voucher is held while the receipt is written, so that it is not
        // deleted underneath it; any state of the voucher takes a new receipt.
        TTransaction transaction;
        TInvoice invoice;
        // Only the id is set, which is enough for LockStoredRow to lock the voucher row.
        invoice.SetId(purchase.fkInvoiceID);
        TPurchaseRegistration still;
        // The purchase is loaded again under the lock, because it may have been deleted after the
        // first load or while the question was open.
        if (invoice.LockStoredRow() && still.LoadById(purchaseId) > 0) {
            TReceipt receipt;
            receipt.fkPurchaseRegistrationID = purchaseId;
            receipt.FileName = fileName;
            receipt.Content = source.Content;
            receipt.fkCreatedBy = personId;
            receipt.Save();
            transaction.Commit();
            stored = true;
        }
    }
    if (!stored) {
        ShowError(QStringLiteral("Notan finns inte längre, någon annan har raderat den.") + NotStored);
        return TAttachResult::Refused;
    }
    // This is emitted after the transaction scope has closed, so listeners that read the receipts
    // see the committed row.
    emit ReceiptNotifier().ReceiptsChanged(purchaseId);
    return TAttachResult::Attached;
}

int AttachReceiptFiles(int purchaseId, const QStringList& paths, int personId)
{
    // Only Attached results are counted. A refused, declined or unreadable file does not stop the
    // rest of the list.
    int attached = 0;
    for (const QString& path : paths) {
        const std::optional<TReceiptSource> source = ReadReceiptFile(path);
        if (source && AttachReceipt(purchaseId, *source, personId) == TAttachResult::Attached)
            ++attached;
    }
    return attached;
}

QString ReceiptDeleteRefusal(int receiptId)
{
    // The voucher is found through the receipt's purchase. A result of 0 means the receipt is
    // gone.
    const int invoiceId = InvoiceOfReceipt(receiptId);
    TInvoice invoice;
    if (invoiceId <= 0 || invoice.LoadById(invoiceId) <= 0)
        return QStringLiteral("Kvittot finns inte längre, någon annan har tagit bort det.");
    // The exported message is checked first, so it wins over the finished one when a state meets
    // both.
    if (invoice.State >= isExported)
        return QStringLiteral("Verifikationen %1 är exporterad. Ett kvitto som saknas kan läggas till, men inget kvitto "
                              "tas bort eller byts ut.")
            .arg(invoice.InvoiceNumber);
    if (invoice.State >= isFinished)
        return QStringLiteral("Verifikationen %1 är markerad som klar eller attesterad och kan inte ändras. Ett kvitto "
                              "som saknas kan läggas till, men inget kvitto tas bort.")
            .arg(invoice.InvoiceNumber);
    // An empty string means the delete is allowed.
    return {};
}

bool DeleteReceipt(int receiptId)
{
    QString refused;
    int purchaseId = 0;
    {
        TTransaction transaction;
        // The voucher is looked up and locked inside the transaction before the check, so its
        // state cannot change between the check and the delete.
        const int invoiceId = InvoiceOfReceipt(receiptId, &purchaseId);
        TInvoice invoice;
        invoice.SetId(invoiceId);
        if (invoiceId > 0)
            invoice.LockStoredRow();
        // The refusal is worked out under the lock. A receipt that has vanished in the meantime
        // also gives a message.
        refused = ReceiptDeleteRefusal(receiptId);
        if (refused.isEmpty()) {
            TReceipt receipt;
            receipt.SetId(receiptId);
            receipt.Delete();
            transaction.Commit();
        }
    }
    if (!refused.isEmpty()) {
        ShowError(refused);
        return false;
    }
    // purchaseId comes from the lookup made inside the transaction.
    emit ReceiptNotifier().ReceiptsChanged(purchaseId);
    return true;
}

QString ReceiptNameWithoutFolder(const QString& receivedName)
{
    QString name = receivedName;
    // Backslashes become slashes, so both kinds of separator are cut. For example,
    // "C:\Scans\kvitto 1.pdf " gives "kvitto 1.pdf".
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1).trimmed();
    // A name with nothing left after the last separator, once trimmed, falls back to "kvitto".
    return name.isEmpty() ? QStringLiteral("kvitto") : name;
}

QString SafeReceiptFileName(const QString& storedName)
{
    const QString name = ReceiptNameWithoutFolder(storedName);
    QString safe;
    for (const QChar c : std::as_const(name)) {
        // Control characters and the listed characters become underscores. For example, "a:b?.pdf"
        // gives "a_b_.pdf".
        if (c.unicode() < 32 || QStringLiteral("<>:\"/\\|?*").contains(c))
            safe += u'_';
        else
            safe += c;
    }
    safe = safe.trimmed();
    // Leading dots are removed, so ".." becomes empty and then falls back to "kvitto".
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    return safe.isEmpty() ? QStringLiteral("kvitto") : safe;
}

QStringList WriteReceiptsToFolder(int invoiceId, const QString& folder)
{
    const std::vector<TReceiptPlace> receipts = ReceiptsOfInvoice(invoiceId);
    QDir dir(folder);
    // The folder is created only when there is at least one receipt to write.
    if (!receipts.empty() && !dir.exists() && !QDir().mkpath(folder))
        throw EError(QStringLiteral("Mappen %1 går inte att skapa.").arg(QDir::toNativeSeparators(folder)));
    QStringList written;
    for (const TReceiptPlace& place : receipts) {
        const QByteArray content = ReceiptContent(place.Receipt.Id);
        const QFileInfo named(SafeReceiptFileName(place.Receipt.FileName));
        // completeBaseName stops before the last suffix. For example, "scan.2.pdf" gives the base
        // "scan.2" and the suffix ".pdf".
        const QString base = named.completeBaseName();
        const QString suffix = named.suffix().isEmpty() ? QString() : u'.' + named.suffix();
        QString path;
        for (int number = 1;; ++number) {
            // The names tried are "name.pdf", then "name (2).pdf", "name (3).pdf" and so on. The
            // loop stops at the first free name, or at a file that already holds the same bytes,
            // so a rerun adds no copies.
            const QString candidate = number == 1 ? base + suffix : QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(suffix);
            path = dir.absoluteFilePath(candidate);
            if (!QFileInfo::exists(path) || SameBytes(path, content))
                break;
        }
        // When the loop stopped on an identical file, nothing is written, but its path is still
        // returned.
        if (!QFileInfo::exists(path)) {
            // QSaveFile writes to a temporary file and puts it in place only on commit, so a
            // failed write leaves no partial receipt under the path.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
                throw EError(QStringLiteral("Kan inte skriva filen %1: %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
        }
        // Paths are returned in the order ReceiptsOfInvoice gives, including files that were
        // already there.
        written << path;
    }
    return written;
}

TReceiptNotifier& ReceiptNotifier()
{
    // A function-local static, created on first use, serves as the single notifier that every
    // caller shares.
    static TReceiptNotifier notifier;
    return notifier;
}
