/*
 * Stores and loads one card invoice and works out the figures that the voucher screens need.
 * LoadFromQuery and AddFieldValues move fields between the row and the object; some keys are
 * written only when set, and some only on insert. Delete clears the invoice's internal-account
 * values and purchases before the base class removes the invoice itself. The amount and purchase
 * queries run SQL templates keyed by Id, so they act on the stored invoice. HasDifferences reads
 * the purchase rows and passes their amounts to InvoiceHasDifferences, which holds the rule
 * itself.
 */
#include "Invoice_Class.h"

#include "Card_Class.h"
#include "InternalAccountValueUnit.h"
#include "Person_Class.h"
#include "PurchaseRegistration_Class.h"
#include "TemplateAmountUnit.h"

#include <array>
#include <cmath>

namespace {
// The kind is a position in this table, not a state value: SetState(3) stores isAttested, 30.
constexpr std::array<int, 6> StateOfKind{isRegistered, isReturned, isFinished, isAttested, 40, isExported};
}

TInvoice::TInvoice(QObject* owner) : TValdrona(QStringLiteral("Invoices"), QStringLiteral("Invoice_ID"), owner) {}

bool TInvoice::CanDelete()
{
    return true;
}

bool TInvoice::IsValid()
{
    // An invoice needs a number, both dates and a credit account; the card, person and amount are
    // not checked.
    return !InvoiceNumber.isEmpty() && !IsNoDate(DateOfPosting) && !IsNoDate(InvoiceDate) && fkCreditAccount > 0;
}

void TInvoice::LoadFromQuery(TValdrona_ADOQuery& query)
{
    TValdrona::LoadFromQuery(query);
    InvoiceNumber = query.FieldAsText(QStringLiteral("InvoiceNumber"));
    InvoiceDate = query.FieldAsDate(QStringLiteral("InvoiceDate"));
    DateOfPosting = query.FieldAsDate(QStringLiteral("DateOfPosting"));
    fkCardID = query.FieldAsInteger(QStringLiteral("fkCardID"));
    Comment = query.FieldAsText(QStringLiteral("Comment"));
    TotalAmount = query.FieldAsAmount(QStringLiteral("TotalAmount"));
    fkPersonID = query.FieldAsInteger(QStringLiteral("fkPersonID"));
    State = query.FieldAsInteger(QStringLiteral("State"));
    fkCreatedBy = query.FieldAsInteger(QStringLiteral("fkCreatedBy"));
    DateCreated = query.FieldAsDate(QStringLiteral("DateCreated"));
    fkAttestPerson = query.FieldAsInteger(QStringLiteral("fkAttestPerson"));
    fkImportedFileID = query.FieldAsInteger(QStringLiteral("fkImportedFileID"));
    fkCreditAccount = query.FieldAsInteger(QStringLiteral("fkCreditAccount"));
    AttestTime = query.FieldByName(QStringLiteral("AttestTime")).toDateTime();
    ReturnComment = query.FieldAsText(QStringLiteral("ReturnComment"));
}

int TInvoice::Delete()
{
    // An invoice that was never stored has no dependent rows, so only the base delete runs; its
    // return value is the method's result.
    if (Id > 0) {
        DeleteInternalAccountValues(InvoiceInternalAccounts(), Id);
        DeletePurchases();
    }
    return TValdrona::Delete();
}

void TInvoice::AddFieldValues()
{
    // This is decided before any field is written: an Id of 0 or less means the row does not exist
    // yet.
    const bool inserting = Id <= 0;
    const QString table = PrefixedTableName();
    TValdrona_ADOQuery& query = Query();
    query.AddValue(table, QStringLiteral("InvoiceNumber"), InvoiceNumber);
    query.AddValue(table, QStringLiteral("InvoiceDate"), DateParam(InvoiceDate));
    query.AddValue(table, QStringLiteral("DateOfPosting"), DateParam(DateOfPosting));
    // Unset optional keys are left out of the statement rather than written as 0.
    if (fkCardID > 0)
        query.AddValue(table, QStringLiteral("fkCardID"), fkCardID);
    query.AddValue(table, QStringLiteral("Comment"), Comment);
    query.AddValue(table, QStringLiteral("TotalAmount"), TotalAmount);
    query.AddValue(table, QStringLiteral("fkPersonID"), fkPersonID);
    query.AddValue(table, QStringLiteral("State"), State);
    if (inserting) {
        // The creation date is also set on the object, so it shows today once the insert is done;
        // updates never rewrite it or the creator.
        DateCreated = Today();
        query.AddValue(table, QStringLiteral("fkCreatedBy"), fkCreatedBy);
        query.AddValue(table, QStringLiteral("DateCreated"), DateParam(DateCreated));
    }
    if (fkAttestPerson > 0)
        query.AddValue(table, QStringLiteral("fkAttestPerson"), fkAttestPerson);
    if (fkImportedFileID > 0)
        query.AddValue(table, QStringLiteral("fkImportedFileID"), fkImportedFileID);
    query.AddValue(table, QStringLiteral("fkCreditAccount"), fkCreditAccount);
    // Whole seconds in ISO form, which both engines read as a moment.
    query.AddValue(table, QStringLiteral("AttestTime"),
                   AttestTime.isValid() ? QVariant(AttestTime.toString(Qt::ISODate)) : QVariant());
    query.AddValue(table, QStringLiteral("ReturnComment"), ReturnComment);
}

QString TInvoice::GetDisplayText()
{
    return InvoiceNumber;
}

void TInvoice::SetState(int kind)
{
    // A kind outside 0..5 is ignored, and the state stays as it was.
    if (kind >= 0 && kind < static_cast<int>(StateOfKind.size()))
        State = StateOfKind[kind];
}

bool TInvoice::IsPrivateCard()
{
    TCard card;
    // The card is read again on each call; nothing about it is kept on the invoice.
    card.LoadById(fkCardID);
    return card.IsPrivate();
}

int TInvoice::FindByNumber(const QString& invoiceNumber, int personId)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getInvoiceByInvoiceNumberAndPersonID.sql"));
    query.SetPlaceholder(QStringLiteral("{InvoiceNumber}"), invoiceNumber);
    query.SetPlaceholder(QStringLiteral("{fkPersonID}"), personId);
    query.OpenTemplate();
    if (query.IsEmpty())
        return 0;
    // The invoice is loaded only on a match, so when no invoice matches, the entity stays as it
    // was.
    return LoadById(TValdrona_ADOQuery::VariantAsInteger(query.Field(0)));
}

bool TInvoice::HasDifferences()
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getPurchaseRegistrationsNoPrivate.sql"));
    query.SetPlaceholder(QStringLiteral("{fkInvoiceID}"), Id);
    query.OpenTemplate();
    std::vector<TPurchaseAmounts> purchases;
    TPurchaseRegistration purchase;
    // One purchase object is reused for every row, and only its amount and coded amount are kept.
    for (; !query.Eof(); query.Next()) {
        purchase.LoadFromQuery(query);
        purchases.push_back({purchase.Amount, purchase.CodedAmount()});
    }
    // The template's purchases are the ones the rule sees; its total check and zero check run only
    // for a card that is not private.
    return InvoiceHasDifferences(TotalAmount, IsPrivateCard(), purchases);
}

double TInvoice::PurchaseTotal()
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getTotInkAmount.sql"));
    query.SetPlaceholder(QStringLiteral("{fkInvoiceID}"), Id);
    return OpenTemplateAmount(query);
}

double TInvoice::RegisteredAmount()
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getRegisteredAmount.sql"));
    query.SetPlaceholder(QStringLiteral("{fkInvoiceID}"), Id);
    return OpenTemplateAmount(query);
}

QString TInvoice::OwnerName()
{
    TPerson person;
    person.LoadById(fkPersonID);
    return person.GetDisplayText();
}

QString TInvoice::InternalAccountValue(int internalAccountId)
{
    return ReadInternalAccountValue(InvoiceInternalAccounts(), Id, internalAccountId);
}

void TInvoice::SetInternalAccountValue(int internalAccountId, const QString& value)
{
    WriteInternalAccountValue(InvoiceInternalAccounts(), Id, internalAccountId, value);
}

int TInvoice::NextPurchaseNumber()
{
    return NextPurchaseNumberOfInvoice(Id);
}

void TInvoice::DeletePurchases()
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getPurchaseRegistrations.sql"));
    query.SetPlaceholder(QStringLiteral("{fkInvoiceID}"), Id);
    query.OpenTemplate();
    // Each purchase is loaded and deleted through its own Delete, so whatever that removes with it
    // goes too, rather than a single delete on the table.
    for (; !query.Eof(); query.Next()) {
        TPurchaseRegistration purchase;
        purchase.LoadById(query.FieldAsInteger(QStringLiteral("PurchaseRegistration_ID")));
        purchase.Delete();
    }
}

bool InvoiceHasDifferences(double totalAmount, bool privateCard, const std::vector<TPurchaseAmounts>& purchases)
{
    double sum = 0;
    for (const TPurchaseAmounts& purchase : purchases) {
        sum += purchase.Amount;
        // A purchase whose coded amount is not exactly its amount is a difference at once,
        // whatever the card.
        if (purchase.Amount - purchase.CodedAmount != 0)
            return true;
    }
    if (privateCard)
        return false;
    // nearbyint rounds halves to even in the default rounding mode.
    const long double difference = std::nearbyint((static_cast<long double>(totalAmount) - sum) * 100);
    // A zero total counts as a difference even when the purchases also sum to zero.
    return difference != 0 || totalAmount == 0;
}
