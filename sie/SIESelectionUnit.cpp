/*
 * Picks out the invoices of a posting-date period that an SIE export takes, and reads what their
 * vouchers are built from. Every query loads a named SQL template and fills the same state and
 * date placeholders, so the selection is the invoices whose state lies from a lower bound up to,
 * but not including, isExported. That lower bound is isAttested when the company requires the
 * attest, and 0 otherwise. The row reader folds the result, which has one row per code, into
 * invoices, purchases and codes; a second query then adds the codes' internal-account values.
 * Marking the selection exported first logs each change and then moves the invoices out of the
 * selection.
 */
#include "SIESelectionUnit.h"

#include "ChangeLogUnit.h"
#include "Invoice_Class.h"
#include "QueryUnit.h"
#include "SettingsUnit.h"

#include <optional>
#include <utility>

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
    // Example: with the attest required, only states from isAttested to just below isExported are
    // taken; without it, every state below isExported is.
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
    // Without the attest requirement nothing is left out for want of it, so no query is run.
    if (!AttestRequired())
        return {};
    TValdrona_ADOQuery query;
    // The states below isAttested, over the same template and dates: the invoices the attested
    // selection leaves out.
    LoadStatesTemplate(query, InvoiceSelection, 0, static_cast<int>(isAttested), fromDate, toDate);
    query.OpenTemplate();
    QStringList numbers;
    for (; !query.Eof(); query.Next())
        numbers << query.FieldAsText(QStringLiteral("InvoiceNumber"));
    return numbers;
}

namespace {

// The purchases and codes of the selection, read from one row per code. The
// coded sum of a purchase and the total of an invoice's purchases are summed
// here as the database would sum them, then rounded as an amount is read.
struct TSelectionRowReader {
    // Each column is looked up once here, since a period's result has a row for every code of
    // every purchase.
    explicit TSelectionRowReader(TValdrona_ADOQuery& query)
        : Query(query),
          Invoice(query.Column(QStringLiteral("fkInvoiceID"))),
          Purchase(query.Column(QStringLiteral("PurchaseRegistration_ID"))),
          PurchaseAmount(query.Column(QStringLiteral("PurchaseAmount"))),
          Code(query.Column(QStringLiteral("AccountCode_ID"))),
          Account(query.Column(QStringLiteral("fkAccountNumber"))),
          Amount(query.Column(QStringLiteral("Amount"))),
          Vat(query.Column(QStringLiteral("VatAmount"))),
          ExtraText(query.Column(QStringLiteral("ExtraText")))
    {
    }

    // Relies on the rows coming grouped, with a purchase's rows together and an invoice's
    // purchases together. A purchase starts when its id differs from the last purchase's, and an
    // invoice when its id differs from the last invoice's. QHash::insert replaces an entry, so an
    // invoice met again after another keeps only its later purchases.
    QHash<int, TInvoiceRows> Read()
    {
        QHash<int, TInvoiceRows> invoices;
        int invoiceId = 0;
        TInvoiceRows invoice;   // the one being read
        // Raw double sums, rounded to AmountDecimals only when the purchase or invoice is
        // finished: two codes of 0.1 and 0.2 add up to 0.30000000000000004 and are stored as 0.3
        // when AmountDecimals is at least 1.
        double purchaseTotal = 0;
        double codedAmount = 0;
        const auto finishPurchase = [&] {
            if (!invoice.Purchases.empty())
                invoice.Purchases.back().CodedAmount = TValdrona_ADOQuery::RoundedFloat(codedAmount, AmountDecimals);
        };
        const auto finishInvoice = [&] {
            if (invoice.Purchases.empty())
                return;
            invoice.PurchaseTotal = TValdrona_ADOQuery::RoundedFloat(purchaseTotal, AmountDecimals);
            // std::exchange moves the invoice into the hash and leaves an empty one, whose
            // emptiness makes finishInvoice a no-op until a purchase is added.
            invoices.insert(invoiceId, std::exchange(invoice, {}));
        };
        for (; !Query.Eof(); Query.Next()) {
            const int purchaseId = Query.FieldAsInteger(Purchase);
            if (invoice.Purchases.empty() || invoice.Purchases.back().Id != purchaseId) {
                finishPurchase();
                // The invoice is checked only when a purchase starts, since all of a purchase's
                // rows share its invoice.
                if (const int id = Query.FieldAsInteger(Invoice); id != invoiceId) {
                    finishInvoice();
                    invoiceId = id;
                    purchaseTotal = 0;
                }
                // Added once per purchase, on its first row, though the purchase amount repeats on
                // each of its code rows.
                purchaseTotal += Query.FieldAsFloat(PurchaseAmount);
                invoice.Purchases.push_back({purchaseId, Query.FieldAsAmount(PurchaseAmount), 0, {}});
                codedAmount = 0;
            }
            // The purchase was already recorded above, so it still counts in the invoice's total,
            // with a coded amount of 0.
            if (Query.Field(Code.Index).isNull())
                continue;   // a purchase without codes
            codedAmount += Query.FieldAsFloat(Amount);
            invoice.Purchases.back().Codes.push_back({Query.FieldAsInteger(Code), Query.FieldAsInteger(Account),
                                                      Query.FieldAsAmount(Amount), Query.FieldAsAmount(Vat),
                                                      Query.FieldAsText(ExtraText), {}});
        }
        // The last purchase and invoice have no following row to finish them.
        finishPurchase();
        finishInvoice();
        return invoices;
    }

    TValdrona_ADOQuery& Query;
    const TColumn Invoice, Purchase, PurchaseAmount, Code, Account, Amount, Vat, ExtraText;
};

} // namespace

QHash<int, TInvoiceRows> ReadSIESelectionRows(TDateTime fromDate, TDateTime toDate, TSIERowsDepth depth)
{
    TValdrona_ADOQuery codes;
    OpenSelectionTemplate(codes, QStringLiteral("getSIEExportCodes.sql"), fromDate, toDate);
    QHash<int, TInvoiceRows> invoices = TSelectionRowReader(codes).Read();
    // The Purchases depth stops after one query and leaves every code's internal-account values
    // empty.
    if (depth == TSIERowsDepth::Purchases)
        return invoices;

    // Pointers into the vectors held in the hash; they stay valid because nothing is inserted into
    // the hash or into the code vectors after this point.
    QHash<int, TCodeRow*> codeRows;
    for (TInvoiceRows& invoice : invoices) {
        for (TPurchaseRow& purchase : invoice.Purchases) {
            for (TCodeRow& code : purchase.Codes)
                codeRows.insert(code.Id, &code);
        }
    }
    TValdrona_ADOQuery values;
    OpenSelectionTemplate(values, QStringLiteral("getSIEExportPREL.sql"), fromDate, toDate);
    AddInternalAccountValues(codeRows, values);
    return invoices;
}

int MarkSIESelectionExported(TDateTime fromDate, TDateTime toDate, int batchNumber)
{
    const QString batchPlaceholder = QStringLiteral("{ExportBatch}");
    // Each invoice's change is logged from its row as it stands, by the
    // database in one statement: a period of thousands of invoices would
    // otherwise be read back and logged in as many bound values.
    if (const std::optional<TChangeStamp> stamp = CurrentChangeStamp()) {
        // Without a change stamp nothing is logged, but the invoices are still marked below.
        TValdrona_ADOQuery log;
        LoadSelectionTemplate(log, QStringLiteral("logSIESelectionExported.sql"), fromDate, toDate);
        log.SetPlaceholder(batchPlaceholder, batchNumber);
        log.SetPlaceholder(QStringLiteral("{ChangeTime}"), stamp->Time);
        log.SetPlaceholder(QStringLiteral("{ChangedBy}"), stamp->Person);
        log.ApplyPlaceholders(false);
        log.ExecText(log.SQL());
    }
    // Runs after the log: both select by the states below isExported, so once updated the invoices
    // could no longer be found to log.
    TValdrona_ADOQuery update;
    LoadSelectionTemplate(update, QStringLiteral("markSIESelectionExported.sql"), fromDate, toDate);
    update.SetPlaceholder(batchPlaceholder, batchNumber);
    update.ApplyPlaceholders(false);
    // The count ExecText reports, which the header gives as the number of invoices changed.
    return update.ExecText(update.SQL());
}
