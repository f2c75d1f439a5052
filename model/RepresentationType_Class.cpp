/*
 * Maps a representation type row to its fields and back. The two per-person amounts are read and
 * written as optionals, so NULL stays apart from zero. The VAT code and the two accounts are
 * entities loaded by their keys on first use and cached. Rule combines the amounts with the VAT
 * code's rate for the split. The account setters change the cached account and the key together,
 * and Clear drops all three caches so that the next access reloads by the current keys.
 */
#include "RepresentationType_Class.h"

namespace {

// The cached account, loaded by key on first use.
TChartOfAccount& CachedAccount(std::unique_ptr<TChartOfAccount>& account, int key)
{
    // The account is loaded only while the cache is empty. If the key changes, the cache must also
    // be reset (Clear or SetAccountNumber), or the old account is returned.
    if (!account) {
        account = std::make_unique<TChartOfAccount>();
        account->LoadById(key);
    }
    return *account;
}

// Replaces the cached account by the one with the typed number, unless it has it already.
void SetAccountNumber(std::unique_ptr<TChartOfAccount>& account, int& key, const QString& accountNumber)
{
    // The typed number is compared with the cached account's display text. When they match, both
    // the key and the cache are left alone and no lookup is done.
    if (accountNumber == CachedAccount(account, key).GetDisplayText())
        return;
    // A fresh object becomes the cache and FindByAccountNumber's result becomes the key, so the
    // key and the cached account stay in step.
    account = std::make_unique<TChartOfAccount>();
    key = account->FindByAccountNumber(accountNumber);
}

// An amount that may be left empty: NULL reads as none, apart from 0.
std::optional<double> OptionalAmount(const TValdrona_ADOQuery& query, const QString& column)
{
    // NULL is checked first so that an empty column gives none rather than whatever FieldAsAmount
    // reads for it.
    if (query.FieldByName(column).isNull())
        return std::nullopt;
    return query.FieldAsAmount(column);
}

QVariant OptionalValue(const std::optional<double>& amount)
{
    // None is written as a null QVariant, so the column holds NULL and OptionalAmount reads it
    // back as none.
    return amount ? QVariant(*amount) : QVariant();
}

} // namespace

TRepresentationType::TRepresentationType(QObject* owner)
    : TValdrona(QStringLiteral("RepresentationTypes"), QStringLiteral("RepresentationType_ID"), owner)
{
}

TRepresentationType::~TRepresentationType() = default;

void TRepresentationType::Clear()
{
    // After the reset, Vat, DeductionAccount and NonDeductionAccount reload by the keys then
    // current.
    m_vat.reset();
    m_deductionAccount.reset();
    m_nonDeductionAccount.reset();
}

bool TRepresentationType::CanDelete()
{
    TValdrona_ADOQuery& query = Query();
    query.CloseAndClear();
    // The type counts as in use when any purchase registration names it, and a type in use cannot
    // be deleted.
    query.AddCondition(TablePrefix + QStringLiteral("PurchaseRegistrations"), QStringLiteral("fkRepresentationTypeID"), Id);
    const bool used = query.AnyRowExists();
    // Cleared again so that the shared query is left empty for the next caller.
    query.CloseAndClear();
    return !used;
}

void TRepresentationType::LoadFromQuery(TValdrona_ADOQuery& query)
{
    // The base fields are loaded first, then this table's columns.
    TValdrona::LoadFromQuery(query);
    RepresentationTypeName = query.FieldAsText(QStringLiteral("RepresentationTypeName"));
    RepresentationTypeShortName = query.FieldAsText(QStringLiteral("RepresentationTypeShortName"));
    fkVatID = query.FieldAsInteger(QStringLiteral("fkVatID"));
    DeductionAmount = query.FieldAsAmount(QStringLiteral("DeductionAmount"));
    fkDeductionAccountNumber = query.FieldAsInteger(QStringLiteral("fkDeductionAccountNumber"));
    fkNonDeductionAccountNumber = query.FieldAsInteger(QStringLiteral("fkNonDeductionAccountNumber"));
    VatBasePerPerson = OptionalAmount(query, QStringLiteral("VatBasePerPerson"));
    FlatVatPerPerson = OptionalAmount(query, QStringLiteral("FlatVatPerPerson"));
}

void TRepresentationType::AddFieldValues()
{
    const QString table = PrefixedTableName();
    TValdrona_ADOQuery& query = Query();
    query.AddValue(table, QStringLiteral("RepresentationTypeName"), RepresentationTypeName);
    query.AddValue(table, QStringLiteral("RepresentationTypeShortName"), RepresentationTypeShortName);
    query.AddValue(table, QStringLiteral("fkVatID"), fkVatID);
    query.AddValue(table, QStringLiteral("DeductionAmount"), DeductionAmount);
    query.AddValue(table, QStringLiteral("fkDeductionAccountNumber"), fkDeductionAccountNumber);
    query.AddValue(table, QStringLiteral("fkNonDeductionAccountNumber"), fkNonDeductionAccountNumber);
    query.AddValue(table, QStringLiteral("VatBasePerPerson"), OptionalValue(VatBasePerPerson));
    query.AddValue(table, QStringLiteral("FlatVatPerPerson"), OptionalValue(FlatVatPerPerson));
}

QString TRepresentationType::GetDisplayText()
{
    return RepresentationTypeName;
}

TRepresentationRule TRepresentationType::Rule()
{
    // Vat() loads the VAT code on the first call. Its rate is passed on unchanged, including -1,
    // which the split treats as no automatic VAT.
    return {DeductionAmount, VatBasePerPerson, FlatVatPerPerson, Vat().VAT};
}

TVat& TRepresentationType::Vat()
{
    if (!m_vat) {
        m_vat = std::make_unique<TVat>();
        m_vat->LoadById(fkVatID);
    }
    return *m_vat;
}

TChartOfAccount& TRepresentationType::DeductionAccount()
{
    return CachedAccount(m_deductionAccount, fkDeductionAccountNumber);
}

TChartOfAccount& TRepresentationType::NonDeductionAccount()
{
    return CachedAccount(m_nonDeductionAccount, fkNonDeductionAccountNumber);
}

void TRepresentationType::SetDeductionAccountNumber(const QString& accountNumber)
{
    // The account cache and fkDeductionAccountNumber are updated as a pair.
    SetAccountNumber(m_deductionAccount, fkDeductionAccountNumber, accountNumber);
}

void TRepresentationType::SetNonDeductionAccountNumber(const QString& accountNumber)
{
    // This does the same as the deduction setter, for the non-deductible account and its key.
    SetAccountNumber(m_nonDeductionAccount, fkNonDeductionAccountNumber, accountNumber);
}
