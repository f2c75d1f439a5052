#pragma once

#include "PromptUnit.h"
#include "SIESelectionUnit.h"
#include "ValueConversionUnit.h"

#include <QString>
#include <chrono>
#include <functional>

class QIODevice;
class TSIE;

// The SIE export of one period, without its window: the pre-checks with their
// messages, the vouchers, the file, and the marking of the exported invoices.

// The steps of the export proper, in their order. Up to Commit a failure (or
// the program stopping) leaves the target as it was and nothing marked; from
// Commit on the batch is recorded, and a file not yet in place is put there by
// the next export or start of the program.
enum class TSIEExportStep {
    Write,      // the new file beside the target
    Flush,      // the new file forced to the disk
    ReadBack,   // the new file read back and checked against the vouchers built
    Mark,       // the invoices set to Exported with their batch, inside the transaction
    Commit,     // the batch with its marking made lasting
    Rename,     // the new file over the target
    Finish,     // the batch's file recorded as in place
};

struct TSIEExportRequest {
    TDateTime FromDate = 0;     // 0 = no lower bound
    TDateTime ToDate = 0;       // 0 = no upper bound
    // The file to write; when empty the save dialog asks, proposing ProposedSIEFileName().
    QString FileName;
    // Runs once the file is chosen and before the export (the window stores its dates
    // here); with FileName given, once the checks pass, inside the export's transaction.
    std::function<void()> StoreDates;
    // How long to wait for another program's export or save to end before refusing.
    std::chrono::milliseconds LockWait{10000};
    // Runs before each step; tests raise from it to fail that step.
    std::function<void(TSIEExportStep)> BeforeStep;
    // Runs after each voucher is built, with the invoices done and their total (a window shows it).
    std::function<void(int done, int total)> Progress;
    // Writes the document into the new file; empty for the usual writer (tests fake a faulty one).
    std::function<void(QIODevice& file, const TSIE& document)> WriteDocument;
};

enum class TSIEExportResult {
    Exported,    // the file is written and every invoice of it is Exported
    Refused,     // a check told the user why; nothing changed
    Cancelled,   // the save dialog was cancelled; nothing changed
    Failed,      // the written file did not read back as built: it is gone again, nothing is marked
};

// The checks run before the save dialog, so that the user is not asked for a
// file in vain, and (always) on the final selection while the database's write
// lock is held, so the vouchers written are the ones checked and a second
// export at the same time waits or is refused. The file is written beside the
// target and read back and checked against the vouchers built; then the
// invoices are marked (each must still be below Exported) with a new batch,
// which is committed, and only then is the file renamed over the target.
// Write and database errors are raised after the clean-up of their step.
TSIEExportResult RunSIEExport(const TSIEExportRequest& request, IPrompt& prompt = Prompt());

// Writes the file of an earlier export again, as it was written then but for
// the date of #GEN; tells the user and returns false when the batch or the
// target will not do.
bool RewriteSIEExport(int batchNumber, const QString& fileName, IPrompt& prompt = Prompt());

// Puts in place the files of exports that were committed but stopped before
// their file was renamed over its target, and tells the user. Every export
// runs it first, and the program once a company is opened.
void FinishEarlierExports(IPrompt& prompt = Prompt());

// "export" + yymmdd + ".si" for today.
QString ProposedSIEFileName();
