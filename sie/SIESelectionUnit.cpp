#include "SIESelectionUnit.h"

#include "ChangeLogUnit.h"
#include "Invoice_Class.h"
#include "QueryUnit.h"
#include "SettingsUnit.h"

namespace {

const QString InvoiceSelection = QStringLiteral("getInvoicesByDateOfPostingLessThanState.sql");

// The states from `fromState` up to (not with) `belowState`.
void LoadStatesTemplate(TValdrona_ADOQuery& query, const QString& templateName, int fromState, int belowState,
                        TDateTime fromDate, TDateTime toDate)
{
    query.LoadTemplate(templateName);
    query.SetPlaceholder(QStringLiteral("{FromState}"), fromState);
    query.SetPlaceholder(QStringLiteral("{State}"), belowState);
    query.SetPlaceholder(QStringLiteral("{FromDateOfPosting}"), DateParam(fromDate));
    query.SetPlaceholder(QStringLiteral("{ToDateOfPosting}"), DateParam(toDate));
}

bool AttestRequired()
{
    return GetSettingBool(CompanySetting::AttestBeforeExport);
}

// Every template of the selection takes the same placeholders.
void LoadSelectionTemplate(TValdrona_ADOQuery& query, const QString& templateName, TDateTime fromDate,
                           TDateTime toDate)
{
    LoadStatesTemplate(query, templateName, AttestRequired() ? static_cast<int>(isAttested) : 0, isExported, fromDate, toDate);
}

void OpenSelectionTemplate(TValdrona_ADOQuery& query, const QString& templateName, TDateTime fromDate,
                           TDateTime toDate)
{
    LoadSelectionTemplate(query, templateName, fromDate, toDate);
    query.OpenTemplate();
}

} // namespace

void OpenSIESelection(TValdrona_ADOQuery& query, TDateTime fromDate, TDateTime toDate)
{
    OpenSelectionTemplate(query, InvoiceSelection, fromDate, toDate);
}

QStringList UnattestedInSIESelection(TDateTime fromDate, TDateTime toDate)
{
    if (!AttestRequired())
        return {};
    TValdrona_ADOQuery query;
    LoadStatesTemplate(query, InvoiceSelection, 0, static_cast<int>(isAttested), fromDate, toDate);
    query.OpenTemplate();
    QStringList numbers;
    for (; !query.Eof(); query.Next())
        numbers << query.FieldAsText(QStringLiteral("InvoiceNumber"));
    return numbers;
}

QHash<int, TInvoiceRows> ReadSIESelectionRows(TDateTime fromDate, TDateTime toDate, TSIERowsDepth depth)
{
    QHash<int, TInvoiceRows> invoices;
    TValdrona_ADOQuery query;

    OpenSelectionTemplate(query, QStringLiteral("getSIEExportPurchases.sql"), fromDate, toDate);
    const TColumn invoiceId = query.Column(QStringLiteral("fkInvoiceID"));
    const TColumn purchaseId = query.Column(QStringLiteral("PurchaseRegistration_ID"));
    const TColumn purchaseTotal = query.Column(QStringLiteral("TotInkAmount"));
    const TColumn amount = query.Column(QStringLiteral("Amount"));
    const TColumn codedAmount = query.Column(QStringLiteral("KonteratAmount"));
    for (; !query.Eof(); query.Next()) {
        TInvoiceRows& invoice = invoices[query.FieldAsInteger(invoiceId)];
        invoice.PurchaseTotal = query.FieldAsAmount(purchaseTotal);
        invoice.Purchases.push_back(
            {query.FieldAsInteger(purchaseId), query.FieldAsAmount(amount), query.FieldAsAmount(codedAmount), {}});
    }

    if (depth == TSIERowsDepth::Purchases)
        return invoices;

    QHash<int, TPurchaseRow*> purchases;
    for (TInvoiceRows& invoice : invoices)
        purchases.insert(PurchasesById(invoice));
    TValdrona_ADOQuery codes;
    OpenSelectionTemplate(codes, QStringLiteral("getSIEExportAccountCodes.sql"), fromDate, toDate);
    TValdrona_ADOQuery values;
    OpenSelectionTemplate(values, QStringLiteral("getSIEExportPREL.sql"), fromDate, toDate);
    AddCodeRows(purchases, codes, values);
    return invoices;
}

int MarkSIESelectionExported(TDateTime fromDate, TDateTime toDate, int batchNumber)
{
    // Each invoice's change is logged: read the selection as it stands first.
    TValdrona_ADOQuery before;
    OpenSIESelection(before, fromDate, toDate);
    const QString state = QStringLiteral("State");
    const QString batch = QStringLiteral("fkExportBatchID");
    TValdrona_ADOQuery update;
    LoadSelectionTemplate(update, QStringLiteral("markSIESelectionExported.sql"), fromDate, toDate);
    update.SetPlaceholder(QStringLiteral("{ExportBatch}"), batchNumber);
    update.ApplyPlaceholders(false);
    const int marked = update.ExecText(update.SQL());
    const TColumnValues after = {{state, static_cast<int>(isExported)}, {batch, batchNumber}};
    std::vector<TRowChange> changes;
    for (; !before.Eof(); before.Next()) {
        changes.push_back({before.FieldAsText(QStringLiteral("Invoice_ID")),
                           {{state, before.FieldByName(state)}, {batch, before.FieldByName(batch)}}, after});
    }
    LogRowChanges(QStringLiteral("Invoices"), TChangeKind::Update, changes);
    return marked;
}
