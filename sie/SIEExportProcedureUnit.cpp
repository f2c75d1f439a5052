#include "SIEExportProcedureUnit.h"

#include "ClockUnit.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "ExportBatchUnit.h"
#include "Invoice_Class.h"
#include "QueryUnit.h"
#include "SIECheckUnit.h"
#include "SIEClass.h"
#include "SIETargetUnit.h"
#include "SIEValueCheckUnit.h"
#include "SIESelectionUnit.h"
#include "VoucherLinesUnit.h"
#include "ValueConversionUnit.h"
#include "SettingsUnit.h"
#include "ValdronaConstantUnit.h"
#include "VoucherSourceUnit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace {

const QString NoIncomingVatAccount = QStringLiteral("Du måste ställa in ingående momskonto.");
const QString NothingToExport = QStringLiteral("Finns inget att exportera på vald period!");
// The vouchers named in the refusal; more would push its buttons off the screen.
constexpr qsizetype NamedDifferencesAtMost = 10;
const QString NoRoundingAccount = QStringLiteral("Du har valt att avrunda beloppen för export i inställningar.")
                                  + CRLF + QStringLiteral("Men du måste även ställa in konto för öresutjämning!");
const QString SIEFilter = QStringLiteral("SIE (*.si);;Alla filer (*.*)");

const QString ExportInProgress =
    QStringLiteral("En annan export pågår, eller så sparar någon annan just nu.") + CRLF
    + QStringLiteral("Försök igen om en stund.");
const QString ChangedDuringExport = QStringLiteral("Fakturorna ändrades av någon annan under exporten.") + CRLF
                                    + QStringLiteral("Inget exporterades; gör om exporten.");

// The refusal names the vouchers to correct, so that nobody has to print the
// selection to find them.
QString DifferencesInSelection(const QStringList& invoiceNumbers)
{
    QString named = invoiceNumbers.first(qMin(invoiceNumbers.size(), NamedDifferencesAtMost)).join(QStringLiteral(", "));
    if (invoiceNumbers.size() > NamedDifferencesAtMost)
        named += QStringLiteral(" … och %1 till").arg(invoiceNumbers.size() - NamedDifferencesAtMost);
    return QStringLiteral("Pga differens i urvalet kan inte fakturorna exporteras.") + CRLF
           + QStringLiteral("Korrigera differenserna eller byt till annat bokföringsdatum på de fakturor som har "
                            "differens och gör om exporten.")
           + CRLF + CRLF + QStringLiteral("Ver.nr. med differens: ") + named;
}

QString MissingAccount(const QString& invoiceNumber)
{
    return QStringLiteral("Faktura %1 bokförs på ett konto som inte finns i kontoplanen.").arg(invoiceNumber) + CRLF
           + QStringLiteral("Rätta kreditkontot eller konteringen och gör om exporten.");
}

QString ValueLeftOut(const QString& invoiceNumber, const QString& value)
{
    return QStringLiteral("Faktura %1 har värdet \"%2\" i en dimension som företaget inte har, så det skulle inte "
                          "komma med i filen.")
               .arg(invoiceNumber, value)
           + CRLF + QStringLiteral("Kontrollera dimensionerna under Arkiv, Inställningar, och gör om exporten.");
}

// The texts the file holds otherwise than typed; a long list is cut short so
// that the message's buttons stay on the screen.
QString TextChangesNote(const QStringList& changes)
{
    constexpr qsizetype ShownAtMost = 15;
    QString note = QStringLiteral("Tecken som SIE-filen (PC8) inte kan hålla skrevs om:");
    for (const QString& change : changes.first(qMin(changes.size(), ShownAtMost)))
        note += CRLF + change;
    if (changes.size() > ShownAtMost)
        note += CRLF + QStringLiteral("… och %1 till").arg(changes.size() - ShownAtMost);
    return note;
}

// The vouchers an export that requires the attest left in the period; empty when none.
QString UnattestedNote(const QStringList& invoiceNumbers)
{
    if (invoiceNumbers.isEmpty())
        return {};
    return CRLF + QStringLiteral("Ej attesterade, inte exporterade: ") + invoiceNumbers.join(QStringLiteral(", "));
}

QString ExportedNote(const QString& fileName, int batchNumber, int withoutVoucher, QStringList textChanges,
                     const QStringList& unattested)
{
    QString note = QStringLiteral("Exporterat till:") + CRLF + fileName + CRLF
                   + QStringLiteral("Exportnummer: %1").arg(batchNumber);
    if (withoutVoucher == 1)
        note += CRLF + QStringLiteral("1 faktura hade inget att bokföra och markerades som exporterad utan verifikation.");
    else if (withoutVoucher > 1)
        note += CRLF + QStringLiteral("%1 fakturor hade inget att bokföra och markerades som exporterade utan "
                                      "verifikationer.").arg(withoutVoucher);
    textChanges.removeDuplicates();
    if (!textChanges.isEmpty())
        note += CRLF + TextChangesNote(textChanges);
    return note + UnattestedNote(unattested);
}

void Reach(const TSIEExportRequest& request, TSIEExportStep step)
{
    if (request.BeforeStep)
        request.BeforeStep(step);
}

// The invoices of the period and the rows of their vouchers, read together.
// The invoices come first: on SQL Server their selection locks them.
struct TSelection {
    TSelection(const TSIEExportRequest& request, TSIERowsDepth depth)
    {
        OpenSIESelection(Invoices, request.FromDate, request.ToDate);
        Rows = ReadSIESelectionRows(request.FromDate, request.ToDate, depth);
        Unattested = UnattestedInSIESelection(request.FromDate, request.ToDate);
    }
    const TInvoiceRows& RowsOf(int invoiceId) const
    {
        static const TInvoiceRows none;
        const auto found = Rows.constFind(invoiceId);
        return found == Rows.cend() ? none : *found;
    }

    TValdrona_ADOQuery Invoices;
    QHash<int, TInvoiceRows> Rows;
    QStringList Unattested;   // left out for want of their attest
};

// The invoice on the query's row. A date the database holds that is no day
// (typed into it by another program) is named with its invoice.
void LoadInvoice(TInvoice& invoice, TValdrona_ADOQuery& invoices)
{
    try {
        invoice.LoadFromQuery(invoices);
    } catch (const EConvertError& error) {
        throw EError(QStringLiteral("Faktura %1: %2").arg(invoices.FieldAsText(QStringLiteral("InvoiceNumber")),
                                                          error.Message())
                     + CRLF + QStringLiteral("Rätta datumet på fakturan och gör om exporten."));
    }
}

// The checks of the settings and of the invoices in the selection; the empty
// text when the export may go on.
QString SelectionRefusal(TSelection& selection, TVoucherSource& source)
{
    if (!source.Account(source.IncomingVatKey()).Found())
        return NoIncomingVatAccount;
    TValdrona_ADOQuery& invoices = selection.Invoices;
    if (invoices.IsEmpty())
        return NothingToExport + UnattestedNote(selection.Unattested);
    TInvoice invoice;
    QStringList withDifferences;
    for (invoices.First(); !invoices.Eof(); invoices.Next()) {
        LoadInvoice(invoice, invoices);
        if (InvoiceHasDifferences(invoice.TotalAmount, source.IsPrivateCard(invoice),
                                  PurchaseAmounts(selection.RowsOf(invoice.Id))))
            withDifferences.append(invoice.InvoiceNumber);
    }
    if (!withDifferences.isEmpty())
        return DifferencesInSelection(withDifferences);
    if (source.RoundAmounts() && !source.Account(source.RoundingKey()).Found())
        return NoRoundingAccount;
    return {};
}

// The database's write lock, waiting up to `wait` for another writer to end;
// none when it stays taken.
std::unique_ptr<TTransaction> TakeWriteLock(std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    for (;;) {
        try {
            return std::make_unique<TTransaction>();
        } catch (const EDatabaseBusy&) {
            if (deadline.hasExpired())
                return nullptr;
            QThread::msleep(50);
        }
    }
}

// The checks before the save dialog, so that nobody picks a file in vain. The
// selection is read under the lock as well: read statement by statement beside
// another export, that export's marking could fall between the invoices and
// their purchases and show a difference that is none.
QString PreCheckRefusal(const TSIEExportRequest& request)
{
    const std::unique_ptr<TTransaction> lock = TakeWriteLock(request.LockWait);
    if (!lock)
        return ExportInProgress;
    TVoucherSource source;
    TSelection selection(request, TSIERowsDepth::Purchases);
    return SelectionRefusal(selection, source);
}

// The save dialog's answer, with its default extension; empty when cancelled.
QString AskFileName(IPrompt& prompt)
{
    QString fileName = prompt.SaveFileName({}, {}, ProposedSIEFileName(), SIEFilter);
    if (!fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".si");
    return fileName;
}

void FillHeader(TSIE& document)
{
    document.ProgramName = QString::fromUtf8(ProductName);
    document.ProgramVersion = QString::fromUtf8(VersionText);
    document.CompanyName = GetSetting(CompanySetting::CompanyName);
    document.OrganizationNumber = GetSetting(CompanySetting::OrganizationNumber);
    document.FiscalYearBegin = TextToDate(GetSetting(CompanySetting::YearBegin));
    document.FiscalYearEnd = TextToDate(GetSetting(CompanySetting::YearEnd));
    document.PreviousFiscalYearBegin = TextToDate(GetSetting(QStringLiteral("PREVIOUSYEARRARBEGIN"), {}));
    document.PreviousFiscalYearEnd = TextToDate(GetSetting(QStringLiteral("PREVIOUSYEARRAREND"), {}));
}

bool NamesMissingAccount(const TVer& voucher)
{
    for (int i = 0; i < voucher.TransactionCount(); ++i) {
        if (voucher.Transaction(i).Account.isEmpty())
            return true;
    }
    return false;
}

// One voucher per invoice of the selection, in its order; the refusal when a
// voucher would name an account that does not exist or leave out a value.
QString BuildVouchers(TSIE& document, TSelection& selection, TVoucherSource& source, const TSIEExportRequest& request)
{
    TValdrona_ADOQuery& invoices = selection.Invoices;
    const int total = invoices.RecordCount();
    int done = 0;
    TInvoice invoice;
    for (invoices.First(); !invoices.Eof(); invoices.Next()) {
        LoadInvoice(invoice, invoices);
        TVer& voucher = document.AddVoucher();
        voucher.Number = invoice.InvoiceNumber;
        voucher.Date = invoice.InvoiceDate;
        voucher.Text = QStringLiteral("Valdrona faktura ") + invoice.InvoiceNumber + u' ' + source.OwnerName(invoice);
        const TInvoiceRows& rows = selection.RowsOf(invoice.Id);
        if (const std::optional<QString> lost = ValueWithoutDimension(rows, document.Dimensions()))
            return ValueLeftOut(invoice.InvoiceNumber, *lost);
        BuildVoucherTransactions(voucher, invoice, rows, document, source);
        if (NamesMissingAccount(voucher))
            return MissingAccount(invoice.InvoiceNumber);
        if (request.Progress)
            request.Progress(++done, total);
    }
    return {};
}

// Sets the selection's invoices to Exported with their batch. The lock keeps
// the selection as it was read, so the statement changes exactly its invoices;
// a different count means it changed after all, and nothing may be marked then.
bool MarkExported(const TSIEExportRequest& request, int invoiceCount, int batchNumber)
{
    return MarkSIESelectionExported(request.FromDate, request.ToDate, batchNumber) == invoiceCount;
}

struct TLockedExport {
    QString Refusal;            // empty when the file is written and the invoices marked
    int WithoutVoucher = 0;     // invoices marked that had nothing to book
    QString Failure = QString();  // why the written file was not sound; empty when it was
    int BatchNumber = 0;
    QStringList TextChanges = {};
    QStringList Unattested = {};
};

// The file on disk must hold the vouchers just built; invoices marked for a
// file that is not sound would be lost to the bookkeeping. Empty when it does.
QString ReadBackFailure(const TSIEExpectation& expected, const QByteArray& written)
{
    const TSIEProblems problems = CheckSIE(written, expected);
    if (!HasErrors(problems))
        return {};
    QStringList lines = {QStringLiteral("Den skrivna SIE-filen stämmer inte med exporten och har tagits bort."),
                         QStringLiteral("Inga fakturor har markerats som exporterade."), QString()};
    for (const TSIEProblem& problem : problems) {
        if (problem.Kind == TSIEProblem::TKind::Error)
            lines.append(ProblemLine(problem));
    }
    return lines.join(CRLF);
}

struct TWrittenExport {
    QString Refusal;            // empty when the file is written
    int Invoices = 0;           // in the selection, each with its voucher or nothing to book
    int WithoutVoucher = 0;
    TSIEExpectation Expected = {};   // what the file must hold
    QStringList TextChanges = {};    // texts the file holds transliterated
    QStringList Unattested = {};     // left in the period for want of their attest
};

// Writes the document; the texts it holds otherwise than typed.
QStringList WriteDocument(QIODevice& file, const TSIE& document, const TSIEExportRequest& request)
{
    QStringList textChanges;
    if (request.WriteDocument) {
        request.WriteDocument(file, document);
        textChanges = document.TextChanges();
    } else {
        document.WriteDocument(file, &textChanges);
    }
    return textChanges;
}

// Reads the selection again (settings, accounts and invoices may have changed
// while the dialog was open), checks it, builds the vouchers and writes them
// into the new file, flushed to the disk. The rows and the document are let go
// before the file is read back.
TWrittenExport WriteExport(const TSIEExportRequest& request, std::optional<TFileBesideTarget>& file,
                           const QString& fileName, const std::function<void()>& passed)
{
    TVoucherSource source;
    TSelection selection(request, TSIERowsDepth::Codes);
    if (QString refusal = SelectionRefusal(selection, source); !refusal.isEmpty())
        return {refusal};
    if (passed)
        passed();

    TSIE document;
    FillHeader(document);
    if (QString refusal = BuildVouchers(document, selection, source, request); !refusal.isEmpty())
        return {refusal};
    if (source.RoundAmounts())
        document.RoundVouchers(source.Account(source.RoundingKey()).AccountNumber);
    const int withoutVoucher = document.RemoveEmptyVouchers();
    if (QString refusal = UnwritableValueRefusal(document); !refusal.isEmpty())
        return {refusal};
    Reach(request, TSIEExportStep::Write);
    RemoveAbandonedFiles(fileName);
    file.emplace(fileName, QStringLiteral("Inga fakturor har markerats som exporterade."));
    QStringList textChanges;
    try {
        textChanges = WriteDocument(file->Device(), document, request);
    } catch (const EError&) {
        // A full disk: the user learns which file, and what to do.
        throw file->Failure();
    }
    Reach(request, TSIEExportStep::Flush);
    file->Flush();
    return {{}, selection.Invoices.RecordCount(), withoutVoucher, ExpectationOf(document), textChanges,
            selection.Unattested};
}

TExportBatch BatchOf(const TSIEExportRequest& request, const QString& fileName, const TSIEExpectation& written)
{
    TExportBatch batch;
    batch.Number = NextExportBatchNumber();
    batch.FromDate = request.FromDate;
    batch.ToDate = request.ToDate;
    batch.Time = CurrentDateTime();
    batch.FileName = fileName;
    batch.VoucherCount = written.VoucherCount;
    batch.DebitSum = static_cast<double>(written.DebitOre) / 100;
    return batch;
}

// The export proper, under the write lock, which is given back before any
// message is shown. `passed` runs once the checks have passed, inside the
// export's transaction.
TLockedExport ExportUnderLock(const TSIEExportRequest& request, const QString& fileName,
                              const std::function<void()>& passed)
{
    const std::unique_ptr<TTransaction> lock = TakeWriteLock(request.LockWait);
    if (!lock)
        return {ExportInProgress};
    std::optional<TFileBesideTarget> file;
    const TWrittenExport written = WriteExport(request, file, fileName, passed);
    if (!written.Refusal.isEmpty())
        return {written.Refusal};
    Reach(request, TSIEExportStep::ReadBack);
    const QByteArray bytes = file->ReadBack();
    if (QString failure = ReadBackFailure(written.Expected, bytes); !failure.isEmpty())
        return {{}, 0, failure};

    Reach(request, TSIEExportStep::Mark);
    TExportBatch batch = BatchOf(request, fileName, written.Expected);
    if (!MarkExported(request, written.Invoices, batch.Number))
        return {ChangedDuringExport};
    StoreExportBatch(batch, bytes, file->FileName());
    Reach(request, TSIEExportStep::Commit);
    lock->Commit();
    // From here the batch names the new file: should the program stop before
    // it is in place, the next export or start puts it there.
    file->Keep();
    Reach(request, TSIEExportStep::Rename);
    file->Place();
    Reach(request, TSIEExportStep::Finish);
    ClearPendingExport(batch.Number);
    return {{}, written.WithoutVoucher, {}, batch.Number, written.TextChanges, written.Unattested};
}

} // namespace

TSIEExportResult RunSIEExport(const TSIEExportRequest& request, IPrompt& prompt)
{
    const auto refuse = [&prompt](const QString& reason) {
        prompt.Message(TMessageKind::Information, reason, TButtons::OK);
        return TSIEExportResult::Refused;
    };
    // With the file named beforehand no dialog comes between the checks and the
    // export, so the checks under the lock are all it needs, and the dates are
    // stored with the export's own transaction.
    FinishEarlierExports(prompt);
    const bool askForFile = request.FileName.isEmpty();
    QString fileName = request.FileName;
    if (askForFile) {
        if (const QString refusal = PreCheckRefusal(request); !refusal.isEmpty())
            return refuse(refusal);
        fileName = AskFileName(prompt);
        if (fileName.isEmpty())
            return TSIEExportResult::Cancelled;
    }
    if (const QString refusal = SIETargetRefusal(fileName); !refusal.isEmpty())
        return refuse(refusal);
    if (askForFile && request.StoreDates)
        request.StoreDates();

    const TLockedExport result = ExportUnderLock(request, fileName, askForFile ? nullptr : request.StoreDates);
    if (!result.Refusal.isEmpty())
        return refuse(result.Refusal);
    if (!result.Failure.isEmpty()) {
        prompt.Message(TMessageKind::Error, result.Failure, TButtons::OK);
        return TSIEExportResult::Failed;
    }
    prompt.Message(TMessageKind::Information,
                   ExportedNote(fileName, result.BatchNumber, result.WithoutVoucher, result.TextChanges, result.Unattested),
                   TButtons::OK);
    return TSIEExportResult::Exported;
}

bool RewriteSIEExport(int batchNumber, const QString& fileName, IPrompt& prompt)
{
    FinishEarlierExports(prompt);
    if (const QString refusal = SIETargetRefusal(fileName); !refusal.isEmpty()) {
        prompt.Message(TMessageKind::Information, refusal, TButtons::OK);
        return false;
    }
    ReplaceFile(fileName, WithGenerationDate(ExportBatchFile(batchNumber), DateFromQDate(CurrentDate())));
    prompt.Message(TMessageKind::Information,
                   QStringLiteral("Export %1 skriven igen till:").arg(batchNumber) + CRLF + fileName, TButtons::OK);
    return true;
}

void FinishEarlierExports(IPrompt& prompt)
{
    if (const QStringList notes = FinishPendingExports(); !notes.isEmpty())
        prompt.Message(TMessageKind::Information, notes.join(CRLF), TButtons::OK);
}

QString ProposedSIEFileName()
{
    return QStringLiteral("export") + CurrentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral(".si");
}
