#include "SIESelectionUnit.h"

#include "Invoice_Class.h"
#include "QueryUnit.h"

namespace {

// Every template of the selection takes the same three placeholders.
void OpenSelectionTemplate(TValdrona_ADOQuery& query, const QString& templateName, TDateTime fromDate,
                           TDateTime toDate)
{
    query.LoadTemplate(templateName);
    query.SetPlaceholder(QStringLiteral("{State}"), static_cast<int>(isExported));
    query.SetPlaceholder(QStringLiteral("{FromDateOfPosting}"), DateParam(fromDate));
    query.SetPlaceholder(QStringLiteral("{ToDateOfPosting}"), DateParam(toDate));
    query.OpenTemplate();
}

// An amount as the entities read it: rounded to 2 decimals.
double Amount(const TValdrona_ADOQuery& query, const QString& column)
{
    return query.FieldAsRoundedFloat(column, AmountDecimals);
}

// Where a purchase's row lies: its invoice and its place among the invoice's purchases.
struct TPurchasePlace {
    int InvoiceId = 0;
    size_t Index = 0;
};

} // namespace

void OpenSIESelection(TValdrona_ADOQuery& query, TDateTime fromDate, TDateTime toDate)
{
    OpenSelectionTemplate(query, QStringLiteral("getInvoicesByDateOfPostingLessThanState.sql"), fromDate, toDate);
}

QHash<int, TInvoiceRows> ReadSIESelectionRows(TDateTime fromDate, TDateTime toDate, TSIERowsDepth depth)
{
    QHash<int, TInvoiceRows> invoices;
    QHash<int, TPurchasePlace> purchasePlaces;
    TValdrona_ADOQuery query;

    OpenSelectionTemplate(query, QStringLiteral("getSIEExportPurchases.sql"), fromDate, toDate);
    for (; !query.Eof(); query.Next()) {
        const int invoiceId = query.FieldAsInteger(QStringLiteral("fkInvoiceID"));
        const int purchaseId = query.FieldAsInteger(QStringLiteral("PurchaseRegistration_ID"));
        TInvoiceRows& invoice = invoices[invoiceId];
        invoice.PurchaseTotal = Amount(query, QStringLiteral("TotInkAmount"));
        purchasePlaces.insert(purchaseId, {invoiceId, invoice.Purchases.size()});
        invoice.Purchases.push_back(
            {purchaseId, Amount(query, QStringLiteral("Amount")), Amount(query, QStringLiteral("KonteratAmount")), {}});
    }

    if (depth == TSIERowsDepth::Purchases)
        return invoices;

    OpenSelectionTemplate(query, QStringLiteral("getSIEExportAccountCodes.sql"), fromDate, toDate);
    for (; !query.Eof(); query.Next()) {
        const auto place = purchasePlaces.constFind(query.FieldAsInteger(QStringLiteral("fkPurchaseRegistrationID")));
        if (place == purchasePlaces.cend())
            continue;
        invoices[place->InvoiceId].Purchases[place->Index].Codes.push_back(
            {query.FieldAsInteger(QStringLiteral("AccountCode_ID")), query.FieldAsInteger(QStringLiteral("fkAccountNumber")),
             Amount(query, QStringLiteral("Amount")), Amount(query, QStringLiteral("VatAmount")),
             query.FieldAsText(QStringLiteral("ExtraText")), {}});
    }

    // The code rows stay where they are from here on.
    QHash<int, TCodeRow*> codes;
    for (TInvoiceRows& invoice : invoices) {
        for (TPurchaseRow& row : invoice.Purchases) {
            for (TCodeRow& codeRow : row.Codes)
                codes.insert(codeRow.Id, &codeRow);
        }
    }
    OpenSelectionTemplate(query, QStringLiteral("getSIEExportPREL.sql"), fromDate, toDate);
    for (; !query.Eof(); query.Next()) {
        TCodeRow* codeRow = codes.value(query.FieldAsInteger(QStringLiteral("fkAccountCode_ID")));
        const int internalAccount = query.FieldAsInteger(QStringLiteral("fkInternalAccount_ID"));
        // As a single look-up reads it: the first row of a code and internal account.
        if (codeRow) {
            const QVariant value = query.FieldByName(QStringLiteral("Data"));
            codeRow->AddInternalAccountValue(internalAccount, value.isNull() ? QString() : value.toString());
        }
    }
    return invoices;
}
