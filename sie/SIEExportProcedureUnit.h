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

// The steps after which a failure must leave neither a half-written file nor a
// marked invoice without its voucher.
enum class TSIEExportStep {
    Write,    // the new file beside the target
    Mark,     // the invoices set to Exported, inside the transaction
    Rename,   // the new file over the target
    Commit,   // the marking made lasting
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
// target, the invoices are marked (each must still be below Exported), the file
// is renamed over the target, read back and checked against the vouchers built,
// and the marking committed; a failure at any step
// leaves the target as it was and every invoice unmarked. Write and database
// errors are raised after that clean-up.
TSIEExportResult RunSIEExport(const TSIEExportRequest& request, IPrompt& prompt = Prompt());

// "export" + yymmdd + ".si" for today.
QString ProposedSIEFileName();
