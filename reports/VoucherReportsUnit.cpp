/*
 * Maps the four voucher report kinds to their report classes and to lower-case names, and writes
 * many invoices' vouchers into one PDF. WriteVoucherReportsPdf runs every report first and keeps
 * the documents in a vector. It then passes pointers to them to WriteReportPdf, together with the
 * company name from the settings.
 */
#include "VoucherReportsUnit.h"

#include "AvsVerPrintFormUnit.h"
#include "DetVerFormUnit.h"
#include "HistoryPrintFormUnit.h"
#include "QueryUnit.h"
#include "ReportPdfUnit.h"
#include "SettingsUnit.h"
#include "SumVerPrintFormUnit.h"

std::unique_ptr<TValdronaReport> CreateVoucherReport(TVoucherReportKind kind, int invoiceId)
{
    switch (kind) {
    case TVoucherReportKind::Summarised:
        return std::make_unique<TSumVerPrintForm>(invoiceId);
    case TVoucherReportKind::Detailed:
        return std::make_unique<TDetVerForm>(invoiceId);
    case TVoucherReportKind::Reconciliation:
        return std::make_unique<TAvsVerPrintForm>(invoiceId);
    case TVoucherReportKind::History:
        return std::make_unique<THistoryPrintForm>(invoiceId);
    }
    // Returned for a value that matches no case.
    return nullptr;
}

QStringList VoucherReportNames()
{
    // The order must follow TVoucherReportKind, because VoucherReportKindByName casts the list
    // index to the kind.
    return {QStringLiteral("sumver"), QStringLiteral("detver"), QStringLiteral("avsver"), QStringLiteral("historik")};
}

std::optional<TVoucherReportKind> VoucherReportKindByName(const QString& name)
{
    // Only the input is lower-cased, so "SumVer" finds index 0. An unknown name gives −1 and no
    // kind.
    const qsizetype index = VoucherReportNames().indexOf(name.toLower());
    if (index < 0)
        return std::nullopt;
    return static_cast<TVoucherReportKind>(index);
}

void WriteVoucherReportsPdf(const QString& fileName, const std::vector<int>& invoiceIds,
                            const std::vector<TVoucherReportKind>& kinds, const QString& title)
{
    std::vector<TReportDocument> documents;
    // Documents are ordered invoice by invoice, with each invoice's kinds in the given order. For
    // example, 2 invoices and 3 kinds give 6 documents.
    documents.reserve(invoiceIds.size() * kinds.size());
    for (const int invoiceId : invoiceIds) {
        for (const TVoucherReportKind kind : kinds)
            documents.push_back(CreateVoucherReport(kind, invoiceId)->Run());
    }
    // The pointers are taken only after all documents are added, so growth of the vector cannot
    // invalidate them.
    std::vector<const TReportDocument*> pages;
    for (const TReportDocument& document : documents)
        pages.push_back(&document);
    WriteReportPdf(fileName, pages, title, GetSetting(CompanySetting::CompanyName));
}

std::vector<int> InvoicesOfPeriod(TDateTime fromDateOfPosting, TDateTime toDateOfPosting)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getInvoicesByDateOfPosting.sql"));
    query.SetPlaceholder(QStringLiteral("{FromDateOfPosting}"), DateParam(fromDateOfPosting));
    query.SetPlaceholder(QStringLiteral("{ToDateOfPosting}"), DateParam(toDateOfPosting));
    query.OpenTemplate();
    std::vector<int> keys;
    for (; !query.Eof(); query.Next())
        keys.push_back(query.FieldAsInteger(QStringLiteral("Invoice_ID")));
    return keys;
}
