/*
 * Builds the bookkeeping lines of an invoice's voucher from its purchases, their account codes and
 * the codes' internal-account values. It builds them as printed lines, either summarised per
 * invoice or detailed per invoice and per purchase, and as the transactions of an SIE voucher.
 * Rows are read with one query per level. Pointers to purchases, and then to codes, keyed by id,
 * route each later query's rows to their owners, so the vectors holding the rows must not grow or
 * be reordered once those pointers are taken. Each code books its amount less VAT on its own
 * account; the VAT, a purchase's uncoded part, the invoice-to-purchases difference and the credit
 * against the invoice total each get lines of their own.
 */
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

// The purchase amount that its codes leave uncoded; 0 when it is fully coded.
double PurchaseDifference(const TPurchaseRow& purchase)
{
    // No rounding here, so any nonzero result gets a difference line. Example: a purchase of 500
    // coded for 450 leaves 50.
    return purchase.Amount - purchase.CodedAmount;
}

// The code's part of a voucher line: its account and the values of the three
// internal-account fields.
struct TCodeLine {
    TVoucherLineAccount Account;
    std::array<QString, 3> InternalAccounts;
};

TCodeLine CodeLine(const TCodeRow& code, TVoucherSource& source)
{
    const TVoucherSource::TAccount account = source.Account(code.AccountKey);
    // Internal account i takes the value the code holds for the source's i-th internal account id;
    // a code without one gets an empty string.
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

double NetAmount(const TCodeRow& code)
{
    // Example: a code of 125 with 25 VAT books 100 on its account, and the 25 goes to the
    // incoming-VAT line.
    return code.Amount - code.VatAmount;
}

// A line of the voucher's own (VAT, difference, credit): no internal accounts, no text.
void AddAccountLine(TAccountCodeList& list, const TVoucherLineAccount& account, double amount)
{
    AddVoucherLine(list, account.AccountNumber, account.AccountName, {}, {}, {}, {}, amount);
}

void AppendAccountLine(TAccountCodeList& list, const TVoucherLineAccount& account, double amount)
{
    // Pushed straight onto the list as an entry of its own, without going through AddVoucherLine
    // as AddAccountLine does.
    list.push_back({account.AccountNumber, account.AccountName, {}, {}, {}, amount, {}});
}

} // namespace

// Example: an invoice of 1000 with one purchase of 1000, coded for 900 by one code with 180 VAT,
// gives 720 on the code's account, 100 purchase difference, -1000 credit and 180 VAT, which sum to
// 0. An invoice difference line is added only when the invoice total and PurchaseTotal still
// differ after RoundTo2.
void BuildSummarisedVoucherLines(int invoiceId, TAccountCodeList& list, TVoucherSource& source)
{
    TInvoice invoice;
    invoice.LoadById(invoiceId);
    const TInvoiceRows rows = ReadInvoiceRows(invoice);

    double vatTotal = 0;
    for (const TPurchaseRow& purchase : rows.Purchases) {
        for (const TCodeRow& code : purchase.Codes) {
            const TCodeLine line = CodeLine(code, source);
            AddVoucherLine(list, line.Account.AccountNumber, line.Account.AccountName, line.InternalAccounts[0],
                           line.InternalAccounts[1], line.InternalAccounts[2], code.ExtraText, NetAmount(code));
            vatTotal += code.VatAmount;
        }
        const double difference = PurchaseDifference(purchase);
        if (difference != 0)
            AddAccountLine(list, source.LineAccount(source.PurchaseDifferenceKey(), PurchaseDifferenceFallback),
                           difference);
    }

    // A zero total gets no credit line here, while the detailed invoice lines always carry one.
    if (invoice.TotalAmount != 0)
        AddAccountLine(list, source.LineAccount(invoice.fkCreditAccount, CreditFallback), -invoice.TotalAmount);
    const double invoiceDifference = RoundTo2(invoice.TotalAmount - rows.PurchaseTotal);
    if (invoiceDifference != 0)
        AddAccountLine(list, source.LineAccount(source.InvoiceDifferenceKey(), InvoiceDifferenceFallback),
                       invoiceDifference);
    // The VAT of every code is summed unrounded and booked on one line at the end, not per code.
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
    // Only this builder clears the list first; the other two add to what the list already holds.
    ClearRecordList(list);
    TPurchaseRegistration purchase;
    purchase.LoadById(purchaseId);
    TInvoiceRows rows;
    TValdrona_ADOQuery codes;
    OpenRows(codes, QStringLiteral("getAccountCodes.sql"), QStringLiteral("{fkPurchaseRegistrationID}"), purchase.Id);
    TValdrona_ADOQuery values;
    OpenRows(values, QStringLiteral("getPurchaseInternalAccountValues.sql"), QStringLiteral("{fkPurchaseRegistrationID}"),
             purchase.Id);
    // A one-purchase TInvoiceRows, so that AddCodeRows fills, sorts and gives values to its codes
    // the same way as for a whole invoice.
    rows.Purchases.push_back({purchase.Id, purchase.Amount, purchase.CodedAmount(), {}});
    AddCodeRows(PurchasesById(rows), codes, values);
    const TPurchaseRow& row = rows.Purchases.front();

    double vatTotal = 0;
    for (const TCodeRow& code : row.Codes) {
        const TCodeLine line = CodeLine(code, source);
        list.push_back({line.Account.AccountNumber, line.Account.AccountName, line.InternalAccounts[0],
                        line.InternalAccounts[1], line.InternalAccounts[2], NetAmount(code), code.ExtraText});
        vatTotal += code.VatAmount;
    }
    // Here the VAT line comes after the code lines and before the difference line.
    if (!row.Codes.empty() && vatTotal != 0)
        AppendAccountLine(list, source.LineAccount(source.IncomingVatKey(), IncomingVatFallback), vatTotal);
    const double difference = PurchaseDifference(row);
    if (difference != 0)
        AppendAccountLine(list, source.LineAccount(source.PurchaseDifferenceKey(), PurchaseDifferenceFallback),
                          difference);
}

QString TCodeRow::InternalAccountValue(int internalAccountId) const
{
    // The first match wins; since AddInternalAccountValue keeps only the first value of an id,
    // there is at most one.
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
    // A later value for the same internal account is dropped, not stored beside the first one.
    if (!present)
        InternalAccountValues.emplace_back(internalAccountId, value);
}

TInvoiceRows ReadInvoiceRows(TInvoice& invoice)
{
    const QString placeholder = QStringLiteral("{fkInvoiceID}");
    TValdrona_ADOQuery purchases;
    OpenRows(purchases, QStringLiteral("getBookedPurchases.sql"), placeholder, invoice.Id);
    TValdrona_ADOQuery codes;
    OpenRows(codes, QStringLiteral("getBookedAccountCodes.sql"), placeholder, invoice.Id);
    TValdrona_ADOQuery values;
    OpenRows(values, QStringLiteral("getBookedInternalAccountValues.sql"), placeholder, invoice.Id);

    TInvoiceRows rows;
    // The total comes from the invoice itself, not from summing the purchase rows read below.
    rows.PurchaseTotal = invoice.PurchaseTotal();
    for (; !purchases.Eof(); purchases.Next()) {
        // A purchase's CodedAmount is taken from the KonteratAmount column, not summed from the
        // codes read afterwards.
        rows.Purchases.push_back({purchases.FieldAsInteger(QStringLiteral("PurchaseRegistration_ID")),
                                  purchases.FieldAsAmount(QStringLiteral("Amount")),
                                  purchases.FieldAsAmount(QStringLiteral("KonteratAmount")), {}});
    }
    // PurchasesById must be taken after every purchase is pushed, since a later push_back can move
    // the vector and leave the pointers dangling.
    AddCodeRows(PurchasesById(rows), codes, values);
    return rows;
}

QHash<int, TPurchaseRow*> PurchasesById(TInvoiceRows& rows)
{
    QHash<int, TPurchaseRow*> purchases;
    for (TPurchaseRow& purchase : rows.Purchases)
        purchases.insert(purchase.Id, &purchase);
    return purchases;
}

void AddCodeRows(const QHash<int, TPurchaseRow*>& purchases, TValdrona_ADOQuery& codes, TValdrona_ADOQuery& values)
{
    // Columns looked up once: a whole period's codes come through here.
    const TColumn codePurchase = codes.Column(QStringLiteral("fkPurchaseRegistrationID"));
    const TColumn codeId = codes.Column(QStringLiteral("AccountCode_ID"));
    const TColumn account = codes.Column(QStringLiteral("fkAccountNumber"));
    const TColumn amount = codes.Column(QStringLiteral("Amount"));
    const TColumn vat = codes.Column(QStringLiteral("VatAmount"));
    const TColumn extraText = codes.Column(QStringLiteral("ExtraText"));
    for (; !codes.Eof(); codes.Next()) {
        TPurchaseRow* purchase = purchases.value(codes.FieldAsInteger(codePurchase));
        if (!purchase)
            continue;
        purchase->Codes.push_back({codes.FieldAsInteger(codeId), codes.FieldAsInteger(account), codes.FieldAsAmount(amount),
                                   codes.FieldAsAmount(vat), codes.FieldAsText(extraText), {}});
    }

    // In code order, whatever order the rows came in; the code rows stay where
    // they are from here on.
    for (TPurchaseRow* purchase : purchases)
        std::sort(purchase->Codes.begin(), purchase->Codes.end(),
                  [](const TCodeRow& a, const TCodeRow& b) { return a.Id < b.Id; });
    // Built after the sort: sorting moves rows between slots, so a pointer taken earlier would
    // reach whichever code had moved into its place.
    QHash<int, TCodeRow*> codeRows;
    for (TPurchaseRow* purchase : purchases) {
        for (TCodeRow& code : purchase->Codes)
            codeRows.insert(code.Id, &code);
    }
    AddInternalAccountValues(codeRows, values);
}

void AddInternalAccountValues(const QHash<int, TCodeRow*>& codeRows, TValdrona_ADOQuery& values)
{
    const TColumn valueCode = values.Column(QStringLiteral("fkAccountCode_ID"));
    const TColumn internalAccount = values.Column(QStringLiteral("fkInternalAccount_ID"));
    const TColumn data = values.Column(QStringLiteral("Data"));
    for (; !values.Eof(); values.Next()) {
        // As a single look-up reads it: the first row of a code and internal account.
        if (TCodeRow* code = codeRows.value(values.FieldAsInteger(valueCode))) {
            // A null Data reads as an empty string, the same as a code with no value for that
            // internal account.
            const QVariant value = values.Field(data.Index);
            code->AddInternalAccountValue(values.FieldAsInteger(internalAccount),
                                          value.isNull() ? QString() : value.toString());
        }
    }
}

// One entry per purchase, in row order, holding its amount and coded amount.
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

    // The codes' VAT is summed unrounded, rounded once with RoundTo2 and booked as a single
    // transaction on the incoming-VAT account.
    const double vat = RoundTo2(vatTotal);
    if (vat != 0) {
        TTrans& transaction = voucher.AddTransaction();
        transaction.Account = SIEAccountText(source, source.IncomingVatKey());
        transaction.Amount = vat;
    }
    // A private card is paid by the person, so the company owes only what it books.
    const double creditBase = source.IsPrivateCard(invoice) ? rows.PurchaseTotal : invoice.TotalAmount;
    // Example: a private-card invoice of 1200 whose booked purchases total 1000 is credited -1000;
    // on any other card it is credited -1200.
    const double credit = RoundTo2(-creditBase);
    if (credit != 0) {
        TTrans& transaction = voucher.AddTransaction();
        transaction.Account = SIEAccountText(source, invoice.fkCreditAccount);
        transaction.Amount = credit;
    }
}

void BuildVoucherTransactions(TVer& voucher, TInvoice& invoice, const TSIE& document, TVoucherSource& source)
{
    // Reads the invoice's rows with three queries first; callers that already hold the rows use
    // the overload above.
    BuildVoucherTransactions(voucher, invoice, ReadInvoiceRows(invoice), document, source);
}

std::optional<QString> ValueWithoutDimension(const TInvoiceRows& rows, const TDimensionList& dimensions)
{
    const auto hasDimension = [&dimensions](int internalAccountId) {
        for (int i = 0; i < dimensions.Count(); ++i) {
            if (dimensions.Item(i).InternalAccountId == internalAccountId)
                return true;
        }
        return false;
    };
    // Returns the first non-blank value, as stored and untrimmed, whose internal account is tied
    // to none of the document's dimensions, so it would have no dimension to be written under;
    // nullopt when there is none.
    for (const TPurchaseRow& purchase : rows.Purchases) {
        for (const TCodeRow& code : purchase.Codes) {
            for (const auto& [internalAccountId, value] : code.InternalAccountValues) {
                if (!TrimSIEText(value).isEmpty() && !hasDimension(internalAccountId))
                    return value;
            }
        }
    }
    return std::nullopt;
}

TTrans& AddCodeTransaction(TVer& voucher, const TCodeRow& code, const TSIE& document, TVoucherSource& source)
{
    const QString accountText = SIEAccountText(source, code.AccountKey);
    const TDimensionList& dimensions = document.Dimensions();
    // values[i] belongs to the document's dimension i; an empty string means no object for that
    // dimension.
    QStringList values;
    for (int i = 0; i < dimensions.Count(); ++i)
        // Trimmed as the file holds it, so a value of blanks is no object at all.
        values.append(TrimSIEText(code.InternalAccountValue(dimensions.Item(i).InternalAccountId)));

    // Codes with the same account, objects and text share one transaction: the amounts add up, and
    // Account and Text are set again from this code.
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
    // The account is compared exactly, and each dimension's object and the text by SameTextASCII;
    // dimensionValues.value(i) gives an empty string past the end of the list.
    const auto matches = [&](const TTrans& transaction) {
        if (transaction.Account != accountText)
            return false;
        for (int i = 0; i < dimensions.Count(); ++i) {
            if (!SameTextASCII(transaction.ObjectValue(dimensions.Item(i).DimensionNumber), dimensionValues.value(i)))
                return false;
        }
        return SameTextASCII(transaction.Text, extraText);
    };
    // Example: codes 1 and 2, both on account 4010 with project P1 and the same text; code 2 finds
    // code 1's transaction and adds to it, but had two such transactions already existed, code 2
    // would get a third.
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
