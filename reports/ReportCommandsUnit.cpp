#include "ReportCommandsUnit.h"

#include "DetVerFormUnit.h"
#include "InvoiceListPrintFormUnit.h"
#include "PrintUtils.h"
#include "PromptUnit.h"
#include "QueryUnit.h"
#include "ReportPreviewUnit.h"

#include <QCoreApplication>

namespace {

// The error box of the preview commands, with its single Yes button.
void PreviewTellingNoPrinter(TValdronaReport& report)
{
    try {
        PreviewReport(report);
    } catch (const ENoPrinterInstalled&) {
        Prompt().Message(TMessageKind::Error, NoPrinterMessage, TButtons::Yes);
    }
}

} // namespace

void PreviewDetailedVoucher(int invoiceId)
{
    TDetVerForm report(invoiceId);
    PreviewTellingNoPrinter(report);
}

void PreviewExportedInvoices()
{
    TValdrona_ADOQuery query;
    OpenExportedInvoices(query);
    if (query.IsEmpty()) {
        Prompt().Message(TMessageKind::Information, QStringLiteral("Finns inget att skriva ut!"), TButtons::OK);
        return;
    }
    QCoreApplication::processEvents();
    TExportedVerPrintForm report;
    PreviewTellingNoPrinter(report);
}

void PreviewExportSelection(TDateTime fromDateOfPosting, TDateTime toDateOfPosting)
{
    TExportSelectionPrintForm report(fromDateOfPosting, toDateOfPosting);
    PreviewReport(report);
}
