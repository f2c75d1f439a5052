#pragma once

#include "PrintListUnit.h"
#include "SIEClass.h"
#include "Invoice_Class.h"
#include "VoucherSourceUnit.h"

#include <QHash>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class TValdrona_ADOQuery;

// How coded invoices become voucher lines: the summarised and the detailed
// printed voucher, and the transactions of an SIE voucher. Nothing here writes
// to the database.

// The labels of lines whose configured account does not exist.
inline const QString IncomingVatFallback = QStringLiteral("Ingående moms");
inline const QString PurchaseDifferenceFallback = QStringLiteral("Notadiff");
inline const QString InvoiceDifferenceFallback = QStringLiteral("Fakturadiff");
inline const QString CreditFallback = QStringLiteral("Kreditkonto");
inline const QString RoundingFallback = QStringLiteral("Öresavrundning");

// Appends the merged lines of the invoice's non-private purchases, its
// differences, credit and incoming VAT. Rounding and sorting are the caller's
// (RoundVoucherLines with the RoundingKey account, RemoveZeroVoucherLines, SortVoucherLines).
void BuildSummarisedVoucherLines(int invoiceId, TAccountCodeList& list, TVoucherSource& source);

// Appends the invoice group of the detailed voucher: the credit line, always,
// and the invoice difference.
void BuildDetailedInvoiceLines(int invoiceId, TAccountCodeList& list, TVoucherSource& source);
// Replaces the list by the purchase's unmerged coding lines, its VAT and its difference.
void BuildDetailedPurchaseLines(int purchaseId, TAccountCodeList& list, TVoucherSource& source);

// One account code as the SIE voucher books it.
struct TCodeRow {
    int Id = 0;                     // AccountCode_ID
    int AccountKey = 0;             // ChartOfAccount_ID
    double Amount = 0;              // as the account code reads them: rounded to 2 decimals
    double VatAmount = 0;
    QString ExtraText;
    // (InternalAccount_ID, value), at most one per internal account; few, so a list.
    std::vector<std::pair<int, QString>> InternalAccountValues;

    // The value for the internal account; empty when the code has none.
    QString InternalAccountValue(int internalAccountId) const;
    // Keeps the first value given for an internal account.
    void AddInternalAccountValue(int internalAccountId, const QString& value);
};

// One non-private purchase of an invoice with its account codes in code order.
struct TPurchaseRow {
    int Id = 0;
    double Amount = 0;
    double CodedAmount = 0;         // TPurchaseRegistration::CodedAmount
    std::vector<TCodeRow> Codes;
};

// What an invoice's SIE voucher and its difference check are made of, read beforehand.
struct TInvoiceRows {
    double PurchaseTotal = 0;       // TInvoice::PurchaseTotal
    std::vector<TPurchaseRow> Purchases;   // in purchase order
};

// The first value of a code that no dimension of the list takes (it would be
// left out of the file); none when every value has its dimension.
std::optional<QString> ValueWithoutDimension(const TInvoiceRows& rows, const TDimensionList& dimensions);

// The rows of one invoice in four statements: its purchase total, its booked
// purchases with their coded sums, their codes and the codes' internal-account values.
TInvoiceRows ReadInvoiceRows(TInvoice& invoice);
// The purchase rows of an invoice by PurchaseRegistration_ID.
QHash<int, TPurchaseRow*> PurchasesById(TInvoiceRows& rows);
// Adds the opened account-code rows (columns of AccountCodes, in any order) to
// their purchases in code order, and the opened internal-account values
// (fkAccountCode_ID, fkInternalAccount_ID, Data) to their codes; rows of other
// purchases are passed over.
void AddCodeRows(const QHash<int, TPurchaseRow*>& purchases, TValdrona_ADOQuery& codes, TValdrona_ADOQuery& values);
// Adds the opened internal-account values (fkAccountCode_ID, fkInternalAccount_ID,
// Data) to their codes, by AccountCode_ID; values of other codes are passed over.
void AddInternalAccountValues(const QHash<int, TCodeRow*>& codeRows, TValdrona_ADOQuery& values);
// The amounts the difference rule needs.
std::vector<TPurchaseAmounts> PurchaseAmounts(const TInvoiceRows& rows);

// Appends the transactions of the invoice's non-private purchases, the incoming
// VAT and the credit to the voucher; no difference transactions. A transaction
// whose account does not exist in the chart has an empty account.
void BuildVoucherTransactions(TVer& voucher, TInvoice& invoice, const TInvoiceRows& rows, const TSIE& document,
                              TVoucherSource& source);
// The same, reading the invoice's rows first.
void BuildVoucherTransactions(TVer& voucher, TInvoice& invoice, const TSIE& document, TVoucherSource& source);
// Posts one code to the transaction of the same account, dimension values and
// text (compared without regard to ASCII case), or to a new one.
TTrans& AddCodeTransaction(TVer& voucher, const TCodeRow& code, const TSIE& document, TVoucherSource& source);
// The one transaction of the account whose value of every dimension of the
// document (index as in its dimension list) and whose text equal the given
// ones; a new transaction when none or several do.
TTrans& FindOrAddTransaction(TVer& voucher, const QStringList& dimensionValues, const QString& extraText,
                             const TSIE& document, const QString& accountText);
