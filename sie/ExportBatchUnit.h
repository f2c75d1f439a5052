#pragma once

#include "ErrorUnit.h"
#include "ValueConversionUnit.h"

#include <QByteArray>
#include <QDateTime>
#include <QLockFile>
#include <QTemporaryFile>

#include <memory>
#include <QString>
#include <QStringList>
#include <vector>

// Every SIE export is a batch, recorded in the company database in the
// transaction that marks its invoices: what was exported, by whom, into which
// file, and the file itself, so that a file lost on its way to the bookkeeping
// program can be written again.

struct TExportBatch {
    int Number = 0;
    TDateTime FromDate = 0;      // 0: the period had no lower bound
    TDateTime ToDate = 0;        // 0: no upper bound
    QString PersonName;          // who exported
    QDateTime Time;
    QString FileName;            // the target, as given
    int VoucherCount = 0;
    double DebitSum = 0;         // of every #TRANS with a positive amount
    QString FileSHA256;          // hex, of the file as written
};

// The number the next batch gets; call it under the export's write lock.
int NextExportBatchNumber();
// Records the batch with its file. `pendingFileName` is the written file that
// still has to be renamed over the target once the batch is committed.
void StoreExportBatch(const TExportBatch& batch, const QByteArray& file, const QString& pendingFileName);
// The file has reached its target.
void ClearPendingExport(int batchNumber);

std::vector<TExportBatch> ReadExportBatches();
// The file of batch N as it was written; raises in Swedish when there is no
// such batch or its stored file no longer matches its checksum.
QByteArray ExportBatchFile(int batchNumber);
// The file with its #GEN record dated `day` instead.
QByteArray WithGenerationDate(const QByteArray& file, TDateTime day);

// Batches committed whose file was not yet renamed over its target (the
// program stopped in between) are finished: the written file is renamed, or
// the target written again from the batch. One line per batch finished, and
// one per batch whose target cannot be written now (it stays pending).
QStringList FinishPendingExports();

// A new file beside the target, in the same folder so that renaming it over
// the target replaces the target in one step: the target is either as it was
// or the whole new file. The file is removed again unless kept. Each method
// raises in Swedish naming the target when the disk refuses, and says what
// stands then (`whatStandsOnFailure`: whether any invoice was marked).
class TFileBesideTarget {
public:
    TFileBesideTarget(const QString& target, const QString& whatStandsOnFailure);
    ~TFileBesideTarget();
    TFileBesideTarget(const TFileBesideTarget&) = delete;
    TFileBesideTarget& operator=(const TFileBesideTarget&) = delete;

    QFile& Device() { return m_file; }
    // Everything written is on the disk, not only in the system's cache.
    void Flush();
    // The file as it now stands on the disk.
    QByteArray ReadBack() const;
    QString FileName() const { return m_file.fileName(); }
    // From here on the file outlives this object (a committed batch names it).
    void Keep() { m_kept = true; }
    // Renames the file over the target (and keeps it there).
    void Place();
    // Why the file could not be written, naming the target and what to do.
    EError Failure() const;

private:
    QString m_target;
    QString m_whatStandsOnFailure;
    QTemporaryFile m_file;
    // Held while this export may still put its file in place itself, so that
    // another program does not finish its batch meanwhile (see FinishPendingExports).
    std::unique_ptr<QLockFile> m_exporting;
    bool m_kept = false;
};

// Removes the files an export to `target` wrote beside it and abandoned (the
// program stopped before its batch was committed); a pending batch's file stays.
void RemoveAbandonedFiles(const QString& target);

// Renames `written` over `target`; raises in Swedish naming both when it cannot.
void PlaceWrittenFile(const QString& written, const QString& target);
// Writes `content` over `target` through a file beside it.
void ReplaceFile(const QString& target, const QByteArray& content);

QString SHA256Hex(const QByteArray& bytes);
