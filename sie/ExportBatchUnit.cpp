/*
 * Records each SIE export as a batch row in the company database and moves export files onto their
 * targets through a file written beside them. An export writes its file with TFileBesideTarget,
 * which holds a lock named after that file; StoreExportBatch records the batch with the file's
 * text and the written file's name as pending, and once that file is renamed over the target,
 * ClearPendingExport empties the pending name. FinishPendingExports later completes batches still
 * pending whose lock is free, either renaming the written file or rewriting the target from the
 * stored text. RemoveAbandonedFiles deletes written files and locks that no pending batch names.
 */
#include "ExportBatchUnit.h"

#include "CodePage437Unit.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "Person_Class.h"
#include "QueryUnit.h"
#include "SIEClass.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString Native(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// The message has three lines joined by CRLF: what failed and why, what stands now, and what the
// user can do.
EError WriteFailure(const QString& target, QString reason, const QString& whatStands)
{
    // Qt has no word for some failures of the disk (a full one among them).
    if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
        reason = QStringLiteral("okänt fel; disken kan vara full");
    return EError(QStringLiteral("SIE-filen %1 kunde inte skrivas: %2").arg(Native(target), reason) + CRLF
                  + whatStands + CRLF
                  + QStringLiteral("Kontrollera att mappen finns och att du får skriva i den, eller välj en "
                                   "annan mapp, och gör om exporten."));
}

// A renamed file is lasting only once its folder's entry is on the disk too.
void SyncFolder(const QString& fileName)
{
    // Only the folder's entries are synced here; when the folder cannot be opened, nothing is
    // raised and the rename already done stands.
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (handle < 0)
        return;
    ::fsync(handle);
    ::close(handle);
}

// Reads the query's current row, which must come from BatchColumns. A blank first name and "Berg"
// give "Berg"; when both names are blank, or the left join found no person, the username is used
// instead, which may itself be empty.
TExportBatch BatchOf(const TValdrona_ADOQuery& query)
{
    TExportBatch batch;
    batch.Number = query.FieldAsInteger(QStringLiteral("ExportBatch_ID"));
    batch.FromDate = query.FieldAsDate(QStringLiteral("FromDate"));
    batch.ToDate = query.FieldAsDate(QStringLiteral("ToDate"));
    batch.PersonName = (query.FieldAsText(QStringLiteral("FirstName")) + u' '
                        + query.FieldAsText(QStringLiteral("LastName"))).trimmed();
    if (batch.PersonName.isEmpty())
        batch.PersonName = query.FieldAsText(QStringLiteral("Username"));
    batch.Time = query.FieldByName(QStringLiteral("ExportTime")).toDateTime();
    batch.FileName = query.FieldAsText(QStringLiteral("FileName"));
    batch.VoucherCount = query.FieldAsInteger(QStringLiteral("VoucherCount"));
    batch.DebitSum = query.FieldAsAmount(QStringLiteral("DebitSum"));
    batch.FileSHA256 = query.FieldAsText(QStringLiteral("FileSHA256"));
    return batch;
}

// The left join keeps batches whose fkPersonID matches no person, such as the 0 that
// StoreExportBatch stores when nobody is logged in.
const QString BatchColumns = QStringLiteral(
    "select b.ExportBatch_ID, b.FromDate, b.ToDate, b.ExportTime, b.FileName, b.VoucherCount, b.DebitSum, "
    "b.FileSHA256, p.FirstName, p.LastName, p.Username from expense_ExportBatches b "
    "left join expense_Persons p on p.Person_ID = b.fkPersonID");

// The batch's file on the disk is the one recorded.
bool TargetHolds(const QString& target, const QString& sha256)
{
    // A target that cannot be opened counts as not holding, so a missing target gets written
    // again.
    QFile file(target);
    return file.open(QIODevice::ReadOnly) && SHA256Hex(file.readAll()) == sha256;
}

// The lock an export holds on the file it writes until that file is in place.
// A lock left by a program that stopped is taken over (the process is gone).
std::unique_ptr<QLockFile> ExportingLock(const QString& written)
{
    // The lock's name is the written file's name plus ".lock"; RemoveAbandonedFiles relies on that
    // suffix, five characters long, when it matches locks to pending files.
    auto lock = std::make_unique<QLockFile>(written + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

QString SHA256Hex(const QByteArray& bytes)
{
    // Lower-case hex, compared as text with the stored FileSHA256.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

int NextExportBatchNumber()
{
    const std::optional<QVariant> highest =
        TValdrona_ADOQuery().OpenScalar(QStringLiteral("select max(ExportBatch_ID) from expense_ExportBatches"));
    // With no batch recorded, the highest number is taken as 0, so the first batch is number 1.
    return (highest ? TValdrona_ADOQuery::VariantAsInteger(*highest) : 0) + 1;
}

QVariant BoundDate(TDateTime date)
{
    // A missing bound is stored as NULL rather than as the date text.
    return IsNoDate(date) ? QVariant() : QVariant(DateToText(date));
}

void StoreExportBatch(const TExportBatch& batch, const QByteArray& file, const QString& pendingFileName)
{
    // The file is bound rather than written into the statement: as a literal
    // it would be quoted, copied and parsed again, a tenth of the export's time.
    QSqlQuery insert(GetConnection());
    insert.prepare(QStringLiteral("insert into expense_ExportBatches (ExportBatch_ID, FromDate, ToDate, fkPersonID, "
                                  "ExportTime, FileName, VoucherCount, DebitSum, FileSHA256, FileText, "
                                  "PendingFileName) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The order of these values must match the column list above, because they are bound by
    // position. The file is stored as its PC8 decoding, so ExportBatchFile must encode it with
    // ToPC8 again before checking the hash; FromPC8 raises on a byte that has no character.
    const QVariantList values = {batch.Number, BoundDate(batch.FromDate), BoundDate(batch.ToDate),
                                 IsLoggedIn() ? GetLoginPerson().GetId() : 0, batch.Time.toString(Qt::ISODate),
                                 batch.FileName, batch.VoucherCount, batch.DebitSum, SHA256Hex(file),
                                 FromPC8(file), pendingFileName};
    for (qsizetype i = 0; i < values.size(); ++i)
        insert.bindValue(static_cast<int>(i), values.at(i));
    if (!GetDatabaseEngine().ExecPrepared(insert))
        RaiseDatabaseError(insert.lastError());
}

void ClearPendingExport(int batchNumber)
{
    TValdrona_ADOQuery().ExecText(
        QStringLiteral("update expense_ExportBatches set PendingFileName = NULL where ExportBatch_ID = %1")
            .arg(batchNumber));
}

std::vector<TExportBatch> ReadExportBatches()
{
    TValdrona_ADOQuery query;
    query.OpenSQL(BatchColumns + QStringLiteral(" order by b.ExportBatch_ID"));
    std::vector<TExportBatch> batches;
    for (; !query.Eof(); query.Next())
        batches.push_back(BatchOf(query));
    return batches;
}

QByteArray ExportBatchFile(int batchNumber)
{
    TValdrona_ADOQuery query;
    query.OpenSQL(QStringLiteral("select FileText, FileSHA256 from expense_ExportBatches where ExportBatch_ID = %1")
                      .arg(batchNumber));
    if (query.Eof())
        throw EError(QStringLiteral("Det finns ingen export med nummer %1 i företaget.").arg(batchNumber) + CRLF
                     + QStringLiteral("Exporterna listas med qvb-cli list-exports."));
    // The re-encoded bytes match the recorded hash only if the round trip through the text column
    // returned every byte unchanged.
    QByteArray file = ToPC8(query.FieldAsText(QStringLiteral("FileText")));
    if (SHA256Hex(file) != query.FieldAsText(QStringLiteral("FileSHA256")))
        throw EError(QStringLiteral("Den sparade filen för export %1 stämmer inte med sin kontrollsumma och skrivs "
                                    "inte ut.").arg(batchNumber)
                     + CRLF + QStringLiteral("Hämta filen ur en säkerhetskopia av företaget."));
    return file;
}

QByteArray WithGenerationDate(const QByteArray& file, TDateTime day)
{
    // MultilineOption makes ^ match at the start of every line. Only the eight digits after "#GEN"
    // and its spaces or tabs are replaced, and the captured prefix is written back through \1.
    static const QRegularExpression generated(QStringLiteral("^(#GEN[ \\t]+)\\d{8}"),
                                              QRegularExpression::MultilineOption);
    // The file is in PC8, whose first half is ASCII: the record is found in its Latin-1 reading.
    QString text = QString::fromLatin1(file);
    // fromLatin1 and toLatin1 map each byte to one character and back, so bytes in the upper half
    // pass through unchanged.
    text.replace(generated, QStringLiteral("\\1") + FormatSIEDate(day));
    return text.toLatin1();
}

QStringList FinishPendingExports()
{
    TValdrona_ADOQuery query;
    query.OpenSQL(QStringLiteral("select ExportBatch_ID, FileName, FileSHA256, PendingFileName "
                                 "from expense_ExportBatches where PendingFileName is not null "
                                 "order by ExportBatch_ID"));
    QStringList notes;
    for (; !query.Eof(); query.Next()) {
        const int number = query.FieldAsInteger(QStringLiteral("ExportBatch_ID"));
        const QString target = query.FieldAsText(QStringLiteral("FileName"));
        const QString written = query.FieldAsText(QStringLiteral("PendingFileName"));
        // A batch whose export is still running is put in place by that export.
        const std::unique_ptr<QLockFile> exporting = ExportingLock(written);
        // tryLock(0) returns at once. A lock held by a running process means its export will place
        // the file itself; the lock here is released at the end of each pass of the loop.
        if (!exporting->tryLock(0))
            continue;
        try {
            // When the written file is gone, the target is rewritten only if it does not already
            // hold the recorded file; either way the batch is then cleared.
            if (QFile::exists(written))
                PlaceWrittenFile(written, target);
            else if (!TargetHolds(target, query.FieldAsText(QStringLiteral("FileSHA256"))))
                ReplaceFile(target, ExportBatchFile(number));
            // Cleared only after the file is in place; if anything above raises, the batch stays
            // pending and gets a failure note instead.
            ClearPendingExport(number);
            notes.append(QStringLiteral("Export %1 avbröts innan filen var på plats; nu är %2 skriven.")
                             .arg(number)
                             .arg(Native(target)));
        } catch (const EError& error) {
            notes.append(QStringLiteral("Export %1 avbröts innan filen var på plats, och filen kan inte skrivas nu:")
                             .arg(number)
                         + CRLF + error.Message());
        }
    }
    return notes;
}

namespace {

// What the files written beside a target start with.
QString WrittenFileStem(const QString& target)
{
    // QTemporaryFile replaces the trailing XXXXXX with unique characters, so every written file
    // and its lock start with this stem.
    return QFileInfo(target).fileName() + QStringLiteral(".qvbny-");
}

} // namespace

void RemoveAbandonedFiles(const QString& target)
{
    TValdrona_ADOQuery pending;
    pending.OpenSQL(QStringLiteral("select PendingFileName from expense_ExportBatches "
                                   "where PendingFileName is not null"));
    QStringList named;
    for (; !pending.Eof(); pending.Next())
        named.append(QFileInfo(pending.FieldAsText(QStringLiteral("PendingFileName"))).absoluteFilePath());
    const QDir folder = QFileInfo(target).absoluteDir();
    for (const QFileInfo& file : folder.entryInfoList({WrittenFileStem(target) + u'*'}, QDir::Files)) {
        // A pending file's lock says whether its export still runs.
        const QString path = file.absoluteFilePath();
        // A lock stays when the file it belongs to is pending: "a.se.qvbny-abc123.lock" with five
        // characters chopped is "a.se.qvbny-abc123".
        if (!named.contains(path) && !named.contains(path.chopped(path.endsWith(QStringLiteral(".lock")) ? 5 : 0)))
            QFile::remove(path);
    }
}

TFileBesideTarget::TFileBesideTarget(const QString& target, const QString& whatStandsOnFailure)
    : m_target(target), m_whatStandsOnFailure(whatStandsOnFailure), m_file(QFileInfo(target).absoluteDir().filePath(WrittenFileStem(target) + QStringLiteral("XXXXXX")))
{
    // Removal is left to the destructor through m_kept, so a file named by a committed batch
    // outlives this object.
    m_file.setAutoRemove(false);
    if (!m_file.open())
        throw Failure();
    // The lock is named after the real file name, the same name that StoreExportBatch records as
    // pending, so FinishPendingExports tries the same lock.
    m_exporting = ExportingLock(m_file.fileName());
    m_exporting->tryLock(0);
    // Readable as a file the user saved; a temporary file starts as the owner's alone.
    const QFileDevice::Permissions permissions =
        QFile::exists(m_target) ? QFile::permissions(m_target)
                                : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                      | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    m_file.setPermissions(permissions);
}

TFileBesideTarget::~TFileBesideTarget()
{
    m_file.close();
    // The lock in m_exporting is released only afterwards, when the members are destroyed.
    if (!m_kept)
        QFile::remove(m_file.fileName());
}

void TFileBesideTarget::Flush()
{
    // flush moves Qt's buffer to the system; fsync then forces the system's cache onto the disk.
    if (!m_file.flush() || ::fsync(m_file.handle()) != 0)
        throw Failure();
}

EError TFileBesideTarget::Failure() const
{
    return WriteFailure(m_target, m_file.errorString(), m_whatStandsOnFailure);
}

QByteArray TFileBesideTarget::ReadBack() const
{
    // Opened again by name, so the bytes come from the file on the disk and not from the open
    // device.
    QFile written(m_file.fileName());
    if (!written.open(QIODevice::ReadOnly))
        throw WriteFailure(m_target, written.errorString(), m_whatStandsOnFailure);
    return written.readAll();
}

void TFileBesideTarget::Place()
{
    // Closed first, so that all buffered data is written before the rename.
    m_file.close();
    PlaceWrittenFile(m_file.fileName(), m_target);
    // Set only after the rename succeeds; if it raises, the destructor removes the written file.
    m_kept = true;
}

void PlaceWrittenFile(const QString& written, const QString& target)
{
    // On POSIX, rename replaces an existing target in one step; errno is read at once, before
    // later calls can change it.
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        throw EError(QStringLiteral("Den skrivna filen %1 kunde inte byta namn till %2: %3")
                         .arg(Native(written), Native(target), reason)
                     + CRLF + QStringLiteral("Kontrollera att du får skriva i mappen; exporten läggs på plats "
                                             "nästa gång en export görs."));
    }
    SyncFolder(target);
}

void ReplaceFile(const QString& target, const QByteArray& content)
{
    // The file is an export's already committed: its invoices are marked.
    TFileBesideTarget file(target, QStringLiteral("Exporten finns sparad i företaget och kan skrivas ut igen."));
    // A short write counts as a failure. The order of write, Flush and Place ensures that the
    // target is only ever replaced by a complete file that is already on the disk.
    if (file.Device().write(content) != content.size())
        throw file.Failure();
    file.Flush();
    file.Place();
}
