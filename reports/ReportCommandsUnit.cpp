/*
 * Each command builds one report object on the stack and hands it to PreviewReport. The
 * exported-invoice list first runs its own query, and shows a message instead of an empty preview
 * when that query has no rows.
 */
#include "ReportCommandsUnit.h"

#include "DetVerFormUnit.h"
#include "InvoiceListPrintFormUnit.h"
#include "PromptUnit.h"
#include "QueryUnit.h"
#include "ReportPreviewUnit.h"

#include <QCoreApplication>

void PreviewDetailedVoucher(int invoiceId)
{
    TDetVerForm report(invoiceId);
    PreviewReport(report);
}

void PreviewExportedInvoices()
{
    TValdrona_ADOQuery query;
    OpenExportedInvoices(query);
    // This query is not passed to the report; it only decides whether there is anything to
    // preview.
    if (query.IsEmpty()) {
        Prompt().Message(TMessageKind::Information, QStringLiteral("Finns inget att skriva ut!"), TButtons::OK);
        return;
    }
    QCoreApplication::processEvents();
    TExportedVerPrintForm report;
    PreviewReport(report);
}

void PreviewExportSelection(TDateTime fromDateOfPosting, TDateTime toDateOfPosting)
{
    TExportSelectionPrintForm report(fromDateOfPosting, toDateOfPosting);
    PreviewReport(report);
}
