#include "VoucherLinesUnit.h"

#include "AccountCode_Class.h"
#include "Invoice_Class.h"
#include "PurchaseRegistration_Class.h"
#include "QueryUnit.h"

#include <algorithm>
#include <array>

namespace {

// The rows of a template with one integer placeholder.
void OpenRows(TValdrona_ADOQuery& query, const QString& templateName, const QString& placeholder, int key)
{
    query.LoadTemplate(templateName);
    query.SetPlaceholder(placeholder, key);
    query.OpenTemplate();
}

void OpenNonPrivatePurchases(TValdrona_ADOQuery& query, int invoiceId)
{
    OpenRows(query, QStringLiteral("getPurchaseRegistrationsNoPrivate.sql"), QStringLiteral("{fkInvoiceID}"),
             invoiceId);
}

void OpenAccountCodes(TValdrona_ADOQuery& query, int purchaseId)
{
    OpenRows(query, QStringLiteral("getAccountCodes.sql"), QStringLiteral("{fkPurchaseRegistrationID}"), purchaseId);
}

// The purchase amount that its codes leave uncoded; 0 when it is fully coded.
double PurchaseDifference(TPurchaseRegistration& purchase)
{
    return purchase.Amount - purchase.CodedAmount();
}

// The code's part of a voucher line: its account and the values of the three
// internal-account fields.
struct TCodeLine {
    TVoucherLineAccount Account;
    std::array<QString, 3> InternalAccounts;
};

TCodeLine CodeLine(TAccountCode& code, TVoucherSource& source)
{
    const TVoucherSource::TAccount account = source.Account(code.fkAccountNumber);
    TCodeLine line{{account.AccountNumber, account.AccountName}, {}};
    for (size_t i = 0; i < line.InternalAccounts.size(); ++i)
        line.InternalAccounts[i] = code.InternalAccountValue(source.InternalAccountIds()[i]);
    return line;
}

// The account number an SIE transaction names; empty when the account does not
// exist, which the export refuses rather than book money on account "0".
QString SIEAccountText(TVoucherSource& source, int key)
{
    const TVoucherSource::TAccount& account = source.Account(key);
    return account.Found() ? account.AccountNumber : QString();
}

double NetAmount(const TAccountCode& code)
{
    return code.Amount - code.VatAmount;
}

double NetAmount(const TCodeRow& code)
{
    return code.Amount - code.VatAmount;
}

// A line of the voucher's own (VAT, difference, credit): no internal accounts, no text.
void AddAccountLine(TAccountCodeList& list, const TVoucherLineAccount& account, double amount)
{
    AddVoucherLine(list, account.AccountNumber, account.AccountName, {}, {}, {}, {}, amount);
}

void AppendAccountLine(TAccountCodeList& list, const TVoucherLineAccount& account, double amount)
{
    list.push_back({account.AccountNumber, account.AccountName, {}, {}, {}, amount, {}});
}

// Walks the invoice's purchases that the company books (private ones are left
// out) and their account codes; onPurchaseDone follows each purchase's codes.
template <typename OnCode, typename OnPurchaseDone>
void ForEachBookedCode(int invoiceId, OnCode onCode, OnPurchaseDone onPurchaseDone)
{
    TValdrona_ADOQuery purchases;
    OpenNonPrivatePurchases(purchases, invoiceId);
    TPurchaseRegistration purchase;
    TAccountCode code;
    TValdrona_ADOQuery codes;
    for (; !purchases.Eof(); purchases.Next()) {
        purchase.LoadFromQuery(purchases);
        OpenAccountCodes(codes, purchase.Id);
        for (; !codes.Eof(); codes.Next()) {
            code.LoadFromQuery(codes);
            onCode(code);
        }
        onPurchaseDone(purchase);
    }
}

} // namespace

void BuildSummarisedVoucherLines(int invoiceId, TAccountCodeList& list, TVoucherSource& source)
{
    TInvoice invoice;
    invoice.LoadById(invoiceId);

    double vatTotal = 0;
    ForEachBookedCode(
        invoice.Id,
        [&](TAccountCode& code) {
            const TCodeLine line = CodeLine(code, source);
            AddVoucherLine(list, line.Account.AccountNumber, line.Account.AccountName, line.InternalAccounts[0],
                           line.InternalAccounts[1], line.InternalAccounts[2], code.ExtraText, NetAmount(code));
            vatTotal += code.VatAmount;
        },
        [&](TPurchaseRegistration& purchase) {
            const double difference = PurchaseDifference(purchase);
            if (difference != 0)
                AddAccountLine(list, source.LineAccount(source.PurchaseDifferenceKey(), PurchaseDifferenceFallback),
                               difference);
        });

    if (invoice.TotalAmount != 0)
        AddAccountLine(list, source.LineAccount(invoice.fkCreditAccount, CreditFallback), -invoice.TotalAmount);
    const double invoiceDifference = RoundTo2(invoice.TotalAmount - invoice.PurchaseTotal());
    if (invoiceDifference != 0)
        AddAccountLine(list, source.LineAccount(source.InvoiceDifferenceKey(), InvoiceDifferenceFallback),
                       invoiceDifference);
    if (vatTotal != 0)
        AddAccountLine(list, source.LineAccount(source.IncomingVatKey(), IncomingVatFallback), vatTotal);
}

void BuildDetailedInvoiceLines(int invoiceId, TAccountCodeList& list, TVoucherSource& source)
{
    TInvoice invoice;
    invoice.LoadById(invoiceId);
    AppendAccountLine(list, source.LineAccount(invoice.fkCreditAccount, CreditFallback), -invoice.TotalAmount);
    const double invoiceDifference = RoundTo2(invoice.TotalAmount - invoice.PurchaseTotal());
    if (invoiceDifference != 0)
        AppendAccountLine(list, source.LineAccount(source.InvoiceDifferenceKey(), InvoiceDifferenceFallback),
                          invoiceDifference);
}

void BuildDetailedPurchaseLines(int purchaseId, TAccountCodeList& list, TVoucherSource& source)
{
    ClearRecordList(list);
    TPurchaseRegistration purchase;
    purchase.LoadById(purchaseId);

    double vatTotal = 0;
    TValdrona_ADOQuery codes;
    OpenAccountCodes(codes, purchase.Id);
    const bool hasCodes = !codes.IsEmpty();
    TAccountCode code;
    for (; !codes.Eof(); codes.Next()) {
        code.LoadFromQuery(codes);
        const TCodeLine line = CodeLine(code, source);
        list.push_back({line.Account.AccountNumber, line.Account.AccountName, line.InternalAccounts[0],
                        line.InternalAccounts[1], line.InternalAccounts[2], NetAmount(code), code.ExtraText});
        vatTotal += code.VatAmount;
    }
    if (hasCodes && vatTotal != 0)
        AppendAccountLine(list, source.LineAccount(source.IncomingVatKey(), IncomingVatFallback), vatTotal);
    const double difference = PurchaseDifference(purchase);
    if (difference != 0)
        AppendAccountLine(list, source.LineAccount(source.PurchaseDifferenceKey(), PurchaseDifferenceFallback),
                          difference);
}

QString TCodeRow::InternalAccountValue(int internalAccountId) const
{
    for (const auto& [id, value] : InternalAccountValues) {
        if (id == internalAccountId)
            return value;
    }
    return {};
}

void TCodeRow::AddInternalAccountValue(int internalAccountId, const QString& value)
{
    const bool present = std::any_of(InternalAccountValues.cbegin(), InternalAccountValues.cend(),
                                     [internalAccountId](const auto& entry) { return entry.first == internalAccountId; });
    if (!present)
        InternalAccountValues.emplace_back(internalAccountId, value);
}

TCodeRow CodeRow(const TAccountCode& code)
{
    return {code.Id, code.fkAccountNumber, code.Amount, code.VatAmount, code.ExtraText, {}};
}

TInvoiceRows ReadInvoiceRows(TInvoice& invoice, const TSIE& document)
{
    TInvoiceRows rows;
    rows.PurchaseTotal = invoice.PurchaseTotal();
    const TDimensionList& dimensions = document.Dimensions();
    ForEachBookedCode(
        invoice.Id,
        [&](TAccountCode& code) {
            if (rows.Purchases.empty() || rows.Purchases.back().Id != code.fkPurchaseRegistrationID)
                rows.Purchases.push_back({code.fkPurchaseRegistrationID, 0, 0, {}});
            TCodeRow& row = rows.Purchases.back().Codes.emplace_back(CodeRow(code));
            for (int i = 0; i < dimensions.Count(); ++i) {
                const int internalAccount = dimensions.Item(i).InternalAccountId;
                row.AddInternalAccountValue(internalAccount, code.InternalAccountValue(internalAccount));
            }
        },
        [&](TPurchaseRegistration& purchase) {
            if (rows.Purchases.empty() || rows.Purchases.back().Id != purchase.Id)
                rows.Purchases.push_back({purchase.Id, 0, 0, {}});
            rows.Purchases.back().Amount = purchase.Amount;
            rows.Purchases.back().CodedAmount = purchase.CodedAmount();
        });
    return rows;
}

std::vector<TPurchaseAmounts> PurchaseAmounts(const TInvoiceRows& rows)
{
    std::vector<TPurchaseAmounts> amounts;
    amounts.reserve(rows.Purchases.size());
    for (const TPurchaseRow& purchase : rows.Purchases)
        amounts.push_back({purchase.Amount, purchase.CodedAmount});
    return amounts;
}

void BuildVoucherTransactions(TVer& voucher, TInvoice& invoice, const TInvoiceRows& rows, const TSIE& document,
                              TVoucherSource& source)
{
    double vatTotal = 0;
    for (const TPurchaseRow& purchase : rows.Purchases) {
        for (const TCodeRow& code : purchase.Codes) {
            AddCodeTransaction(voucher, code, document, source);
            vatTotal += code.VatAmount;
        }
    }

    const double vat = RoundTo2(vatTotal);
    if (vat != 0) {
        TTrans& transaction = voucher.AddTransaction();
        transaction.Account = SIEAccountText(source, source.IncomingVatKey());
        transaction.Amount = vat;
    }
    // A private card is paid by the person, so the company owes only what it books.
    const double creditBase = source.IsPrivateCard(invoice) ? rows.PurchaseTotal : invoice.TotalAmount;
    const double credit = RoundTo2(-creditBase);
    if (credit != 0) {
        TTrans& transaction = voucher.AddTransaction();
        transaction.Account = SIEAccountText(source, invoice.fkCreditAccount);
        transaction.Amount = credit;
    }
}

void BuildVoucherTransactions(TVer& voucher, TInvoice& invoice, const TSIE& document, TVoucherSource& source)
{
    BuildVoucherTransactions(voucher, invoice, ReadInvoiceRows(invoice, document), document, source);
}

TTrans& AddCodeTransaction(TVer& voucher, const TCodeRow& code, const TSIE& document, TVoucherSource& source)
{
    const QString accountText = SIEAccountText(source, code.AccountKey);
    const TDimensionList& dimensions = document.Dimensions();
    QStringList values;
    for (int i = 0; i < dimensions.Count(); ++i)
        // Trimmed as the file holds it, so a value of blanks is no object at all.
        values.append(TrimSIEText(code.InternalAccountValue(dimensions.Item(i).InternalAccountId)));

    TTrans& transaction = FindOrAddTransaction(voucher, values, code.ExtraText, document, accountText);
    transaction.Account = accountText;
    transaction.Text = code.ExtraText;
    transaction.Amount += NetAmount(code);
    for (int i = 0; i < dimensions.Count(); ++i) {
        if (!values[i].isEmpty())
            transaction.AddObject(dimensions.Item(i).DimensionNumber, values[i]);
    }
    return transaction;
}

TTrans& FindOrAddTransaction(TVer& voucher, const QStringList& dimensionValues, const QString& extraText,
                             const TSIE& document, const QString& accountText)
{
    const TDimensionList& dimensions = document.Dimensions();
    const auto matches = [&](const TTrans& transaction) {
        if (transaction.Account != accountText)
            return false;
        for (int i = 0; i < dimensions.Count(); ++i) {
            if (!SameTextASCII(transaction.ObjectValue(dimensions.Item(i).DimensionNumber), dimensionValues.value(i)))
                return false;
        }
        return SameTextASCII(transaction.Text, extraText);
    };
    TTrans* found = nullptr;
    for (int i = 0; i < voucher.TransactionCount(); ++i) {
        TTrans& transaction = voucher.Transaction(i);
        if (!matches(transaction))
            continue;
        if (found)
            return voucher.AddTransaction();   // several candidates: none is the one
        found = &transaction;
    }
    return found ? *found : voucher.AddTransaction();
}
