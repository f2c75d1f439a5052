/*
 * Maps the purchase rows of a card invoice to TPurchaseRegistration, numbers each purchase within
 * its invoice, and sums and removes the account codes coded on a purchase through SQL templates.
 * Save fixes the purchase number before the base Save writes the row, which AddFieldValues fills.
 * Delete removes the receipts and account codes before the row itself. The four coded sums share
 * CodedSum and OpenTemplateAmount, and the two code deletions share DeleteListedAccountCodes.
 */
#include "PurchaseRegistration_Class.h"

#include "AccountCode_Class.h"
#include "Receipt_Class.h"
#include "SettingsUnit.h"
#include "TemplateAmountUnit.h"

namespace {

// ExchangeRate is read back rounded to this many decimals.
constexpr int ExchangeRateDecimals = 10;

// The {Type} placeholder is only filled when a type is given, which the ByType templates need; the
// others pass nullopt.
double CodedSum(const QString& templateName, int purchaseId, std::optional<int> type)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(templateName);
    query.SetPlaceholder(QStringLiteral("{fkPurchaseRegistrationID}"), purchaseId);
    if (type)
        query.SetPlaceholder(QStringLiteral("{Type}"), *type);
    return OpenTemplateAmount(query);
}

// Loads and deletes every account code the opened template lists.
void DeleteListedAccountCodes(TValdrona_ADOQuery& query)
{
    // Each code is loaded by its key and removed through TAccountCode::Delete one at a time, not
    // by a single statement.
    query.OpenTemplate();
    for (; !query.Eof(); query.Next()) {
        TAccountCode code;
        code.LoadById(query.FieldAsInteger(QStringLiteral("AccountCode_ID")));
        code.Delete();
    }
}

} // namespace

// Example: an invoice whose highest number is 7 gives 8; when the template yields no scalar, the
// first purchase gets 1.
int NextPurchaseNumberOfInvoice(int invoiceId)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getNextPurchaseNumber.sql"));
    query.SetPlaceholder(QStringLiteral("{fkInvoiceID}"), invoiceId);
    const std::optional<QVariant> highest = query.OpenTemplateScalar();
    return highest ? TValdrona_ADOQuery::VariantAsInteger(*highest) + 1 : 1;
}

TPurchaseRegistration::TPurchaseRegistration(QObject* owner)
    : TValdrona(QStringLiteral("PurchaseRegistrations"), QStringLiteral("PurchaseRegistration_ID"), owner)
{
}

// Always true; Delete itself removes the dependent receipts and account codes.
bool TPurchaseRegistration::CanDelete()
{
    return true;
}

// Only zero fails; negative amounts pass.
bool TPurchaseRegistration::IsValid()
{
    return Amount != 0 && ForeignAmount != 0;
}

void TPurchaseRegistration::LoadFromQuery(TValdrona_ADOQuery& query)
{
    TValdrona::LoadFromQuery(query);
    fkInvoiceID = query.FieldAsInteger(QStringLiteral("fkInvoiceID"));
    Amount = query.FieldAsAmount(QStringLiteral("Amount"));
    DateCreated = query.FieldAsDate(QStringLiteral("DateCreated"));
    fkPersonID = query.FieldAsInteger(QStringLiteral("fkPersonID"));
    ExchangeRate = query.FieldAsRoundedFloat(QStringLiteral("ExchangeRate"), ExchangeRateDecimals);
    fkCreatedBy = query.FieldAsInteger(QStringLiteral("fkCreatedBy"));
    Comment = query.FieldAsText(QStringLiteral("Comment"));
    Specification = query.FieldAsText(QStringLiteral("Specification"));
    Location = query.FieldAsText(QStringLiteral("Location"));
    PurchaseDate = query.FieldAsDate(QStringLiteral("PurchaseDate"));
    Currency = query.FieldAsText(QStringLiteral("Currency"));
    ForeignAmount = query.FieldAsAmount(QStringLiteral("ForeignAmount"));
    VATAmount = query.FieldAsAmount(QStringLiteral("VATAmount"));
    PurchaseNumber = query.FieldAsInteger(QStringLiteral("PurchaseNumber"));
    fkRepresentationTypeID = query.FieldAsInteger(QStringLiteral("fkRepresentationTypeID"));
    NumberOfPersons = query.FieldAsInteger(QStringLiteral("NumberOfPersons"));
    ExtraAmount = query.FieldAsAmount(QStringLiteral("ExtraAmount"));
    fkImportedFileID = query.FieldAsInteger(QStringLiteral("fkImportedFileID"));
    IsPrivate = query.FieldAsInteger(QStringLiteral("IsPrivate")) > 0;
}

// NextPurchaseNumber keeps a number that is not 0, so only the first Save of an unnumbered
// purchase takes the invoice's highest + 1, and later saves keep it.
int TPurchaseRegistration::Save()
{
    PurchaseNumber = NextPurchaseNumber();
    return TValdrona::Save();
}

int TPurchaseRegistration::Delete()
{
    // Receipts are only looked up for a stored key; DeleteAccountCodes runs with whatever Id
    // holds.
    if (Id > 0)
        DeleteReceiptsOfPurchase(Id);
    DeleteAccountCodes();
    return TValdrona::Delete();
}

// Currency is changed on the entity itself: an empty one becomes GetLocalCurrency's value, and
// "eur" becomes "EUR".
void TPurchaseRegistration::AddFieldValues()
{
    if (Currency.isEmpty())
        Currency = GetLocalCurrency();
    Currency = Currency.toUpper();
    const bool inserting = Id <= 0;
    const bool representation = fkRepresentationTypeID >= 1;
    const QString table = PrefixedTableName();
    TValdrona_ADOQuery& query = Query();
    query.AddValue(table, QStringLiteral("fkInvoiceID"), fkInvoiceID);
    query.AddValue(table, QStringLiteral("Amount"), Amount);
    // DateCreated and fkCreatedBy go only into an insert, so an update keeps their stored values.
    if (inserting) {
        DateCreated = Today();
        query.AddValue(table, QStringLiteral("DateCreated"), DateParam(DateCreated));
    }
    query.AddValue(table, QStringLiteral("fkPersonID"), fkPersonID);
    query.AddValue(table, QStringLiteral("ExchangeRate"), ExchangeRate);
    if (inserting)
        query.AddValue(table, QStringLiteral("fkCreatedBy"), fkCreatedBy);
    query.AddValue(table, QStringLiteral("Comment"), Comment);
    query.AddValue(table, QStringLiteral("Specification"), Specification);
    query.AddValue(table, QStringLiteral("Location"), Location);
    if (!IsNoDate(PurchaseDate))
        query.AddValue(table, QStringLiteral("PurchaseDate"), DateParam(PurchaseDate));
    query.AddValue(table, QStringLiteral("[Currency]"), Currency);
    query.AddValue(table, QStringLiteral("ForeignAmount"), ForeignAmount);
    query.AddValue(table, QStringLiteral("VATAmount"), VATAmount);
    query.AddValue(table, QStringLiteral("PurchaseNumber"), PurchaseNumber);
    // With fkRepresentationTypeID below 1, all three representation columns are written as NULL,
    // so NumberOfPersons and ExtraAmount on the entity are dropped as well.
    query.AddValue(table, QStringLiteral("fkRepresentationTypeID"), representation ? QVariant(fkRepresentationTypeID) : QVariant());
    query.AddValue(table, QStringLiteral("NumberOfPersons"), representation ? QVariant(NumberOfPersons) : QVariant());
    query.AddValue(table, QStringLiteral("ExtraAmount"), representation ? QVariant(ExtraAmount) : QVariant());
    if (fkImportedFileID > 0)
        query.AddValue(table, QStringLiteral("fkImportedFileID"), fkImportedFileID);
    query.AddValue(table, QStringLiteral("IsPrivate"), IsPrivate ? 1 : 0);
}

QString TPurchaseRegistration::GetDisplayText()
{
    return Specification;
}

int TPurchaseRegistration::NextPurchaseNumber()
{
    return PurchaseNumber != 0 ? PurchaseNumber : NextPurchaseNumberOfInvoice(fkInvoiceID);
}

// The template's first column of its first row is the key, and LoadById's result is returned; no
// row returns 0 before anything is loaded.
int TPurchaseRegistration::FindByNumber(int purchaseNumber, int invoiceId)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getPurchaseByPurchaseNumber.sql"));
    query.SetPlaceholder(QStringLiteral("{fkInvoiceID}"), invoiceId);
    query.SetPlaceholder(QStringLiteral("{PurchaseNumber}"), purchaseNumber);
    query.OpenTemplate();
    if (query.IsEmpty())
        return 0;
    return LoadById(TValdrona_ADOQuery::VariantAsInteger(query.Field(0)));
}

bool TPurchaseRegistration::IsLocalCurrency()
{
    // The value GetLocalCurrency yields, without telling the user again on every check.
    return Currency == StoredLocalCurrency().value_or(QString());
}

// The four sums differ only in their template and whether a type is passed.
double TPurchaseRegistration::CodedAmount()
{
    return CodedSum(QStringLiteral("getPurchaseKonteratAmount.sql"), Id, std::nullopt);
}

double TPurchaseRegistration::CodedAmountByType(int type)
{
    return CodedSum(QStringLiteral("getPurchaseKonteratAmountByType.sql"), Id, type);
}

double TPurchaseRegistration::CodedForeignAmount()
{
    return CodedSum(QStringLiteral("getPurchaseKonteratForeignAmount.sql"), Id, std::nullopt);
}

double TPurchaseRegistration::CodedForeignAmountByType(int type)
{
    return CodedSum(QStringLiteral("getPurchaseKonteratForeignAmountByType.sql"), Id, type);
}

// The comparison is exact, so Amount 250.00 with 249.50 coded gives true, and 260.00 coded
// (over-coded) gives true as well.
bool TPurchaseRegistration::IsNotFullyCoded()
{
    return Amount - CodedAmount() != 0;
}

// Removes every code of the purchase, whatever its type.
void TPurchaseRegistration::DeleteAccountCodes()
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getAccountCodes.sql"));
    query.SetPlaceholder(QStringLiteral("{fkPurchaseRegistrationID}"), Id);
    DeleteListedAccountCodes(query);
}

// Removes only the codes of the given type.
void TPurchaseRegistration::DeleteAccountCodesByType(int type)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getAccountCodesByType.sql"));
    query.SetPlaceholder(QStringLiteral("{fkPurchaseRegistrationID}"), Id);
    query.SetPlaceholder(QStringLiteral("{Type}"), type);
    DeleteListedAccountCodes(query);
}
