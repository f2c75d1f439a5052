/*
 * TChartOfAccount is the entity over ChartOfAccounts, with batch updates beside it. Membership in
 * the ordinary chart group is kept in a relation table, and an account without a relation row
 * counts as own-coding. IsOwnAccount reads this, and SetOwnAccount flags a change that Save
 * applies. Deletion is refused while account codes, representation types, invoices or an account
 * setting refer to the key; otherwise the relation rows are removed first. The VAT object is
 * loaded lazily and dropped by Clear. ChangeAccounts loads, changes and saves each listed account
 * inside one transaction.
 */
#include "ChartOfAccount_Class.h"

#include "ConnectionUnit.h"
#include "SettingsUnit.h"

#include <QStringList>
#include <algorithm>

namespace {
const QString GroupRelationTable = TablePrefix + QStringLiteral("AccountGroupChartOfAccountRelation");
// The group written for an account that is not own-coding.
constexpr int OrdinaryChartGroup = 1;

// Whether a setting holds the account's key: the vouchers book on it.
bool NamedBySetting(int accountKey)
{
    const std::span<const TSettingKey> settings = AllCompanySettings();
    return std::any_of(settings.begin(), settings.end(), [accountKey](const TSettingKey& setting) {
        // Only account-type settings hold account keys, and each is compared with the key, not the
        // account number.
        return setting.Type == TSettingType::Account && GetSettingInt(setting) == accountKey;
    });
}

template <class Change>
void ChangeAccounts(const QList<int>& accountIds, Change change)
{
    TTransaction transaction;
    for (const int id : accountIds) {
        TChartOfAccount account;
        if (account.LoadById(id) <= 0)
            continue;   // deleted meanwhile: nothing left to change
        change(account);
        account.Save();
    }
    transaction.Commit();
}
} // namespace

TChartOfAccount::TChartOfAccount(QObject* owner)
    : TValdrona(QStringLiteral("ChartOfAccounts"), QStringLiteral("ChartOfAccount_ID"), owner)
{
}

TChartOfAccount::~TChartOfAccount() = default;

void TChartOfAccount::Clear()
{
    // The next Vat() call reloads from whatever fkVatID holds then.
    m_vat.reset();
}

bool TChartOfAccount::CanDelete()
{
    TValdrona_ADOQuery& query = Query();
    query.CloseAndClear();
    const QString types = TablePrefix + QStringLiteral("RepresentationTypes");
    query.AddCondition(TablePrefix + QStringLiteral("AccountCodes"), QStringLiteral("fkAccountNumber"), Id);
    query.AddCondition(types, QStringLiteral("fkDeductionAccountNumber"), Id);
    // pkOr joins the second representation-type column to the first, so a type that names the
    // account in either column counts.
    query.AddParam(types, QStringLiteral("fkNonDeductionAccountNumber"), pkOr, Id);
    // An invoice's credit account and the special accounts are booked by every
    // export: without them a voucher would name an account that is gone.
    query.AddCondition(TablePrefix + QStringLiteral("Invoices"), QStringLiteral("fkCreditAccount"), Id);
    const bool used = query.AnyRowExists();
    query.CloseAndClear();
    // An account key held by any account-type company setting also blocks deletion.
    return !used && !NamedBySetting(Id);
}

void TChartOfAccount::LoadFromQuery(TValdrona_ADOQuery& query)
{
    TValdrona::LoadFromQuery(query);
    AccountNumber = query.FieldAsInteger(QStringLiteral("AccountNumber"));
    AccountName = query.FieldAsText(QStringLiteral("AccountName"));
    SortOrder = query.FieldAsText(QStringLiteral("SortOrder"));
    fkVatID = query.FieldAsInteger(QStringLiteral("fkVatID"));
}

int TChartOfAccount::Save()
{
    // The row is saved first, so the relation rows use the Id as it stands after saving.
    const int result = TValdrona::Save();
    if (m_ownAccountChanged) {
        TValdrona_ADOQuery& query = Query();
        query.CloseAndClear();
        query.AddCondition(GroupRelationTable, QStringLiteral("fkAccountNumber"), Id);
        // Every relation row of the account is deleted, in any group. One row in
        // OrdinaryChartGroup is then inserted when the account is not own-coding, so own-coding
        // leaves none.
        query.Execute(GroupRelationTable, skDelete);
        if (!m_ownAccount) {
            query.AddValue(GroupRelationTable, QStringLiteral("fkGroupID"), OrdinaryChartGroup);
            query.AddValue(GroupRelationTable, QStringLiteral("fkAccountNumber"), Id);
            query.Execute(GroupRelationTable, skInsert);
        }
    }
    return result;
}

int TChartOfAccount::Delete()
{
    // A refused delete returns -1 before any row is touched.
    if (!CanDelete())
        return -1;
    if (Id > 0) {
        TValdrona_ADOQuery& query = Query();
        query.CloseAndClear();
        query.AddCondition(GroupRelationTable, QStringLiteral("fkAccountNumber"), Id);
        query.Execute(GroupRelationTable, skDelete);
    }
    return TValdrona::Delete();
}

void TChartOfAccount::AddFieldValues()
{
    const QString table = PrefixedTableName();
    TValdrona_ADOQuery& query = Query();
    query.AddValue(table, QStringLiteral("AccountNumber"), AccountNumber);
    query.AddValue(table, QStringLiteral("AccountName"), AccountName);
    query.AddValue(table, QStringLiteral("SortOrder"), SortOrder);
    if (fkVatID > 0)
        query.AddValue(table, QStringLiteral("fkVatID"), fkVatID);
}

QString TChartOfAccount::GetDisplayText()
{
    return QString::number(AccountNumber);
}

int TChartOfAccount::FindByAccountNumber(const QString& accountNumber)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getChartOfAccountByAccountNumber.sql"));
    // The account number is passed as text into the template's placeholder.
    query.SetPlaceholder(QStringLiteral("{AccountNumber}"), accountNumber);
    query.OpenTemplate();
    // An empty result clears the entity: every field reads empty, the key 0.
    LoadFromQuery(query);
    return Id;
}

TVat& TChartOfAccount::Vat()
{
    // Created on the first call with the fkVatID of that moment; later changes to fkVatID are not
    // seen until Clear.
    if (!m_vat) {
        m_vat = std::make_unique<TVat>();
        m_vat->LoadById(fkVatID);
    }
    return *m_vat;
}

bool TChartOfAccount::IsOwnAccount()
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getAccountGroupChartOfAccountRelation.sql"));
    query.SetPlaceholder(QStringLiteral("{fkAccountNumber}"), Id);
    query.OpenTemplate();
    // The result is cached without setting m_ownAccountChanged, so reading alone makes Save write
    // no relation rows.
    m_ownAccount = query.IsEmpty();
    return m_ownAccount;
}

void TChartOfAccount::SetOwnAccount(bool ownAccount)
{
    m_ownAccount = ownAccount;
    m_ownAccountChanged = true;
}

void SetVatOfAccounts(const QList<int>& accountIds, int vatId)
{
    // A vatId of 0 or below is left out of the values that AddFieldValues writes.
    ChangeAccounts(accountIds, [vatId](TChartOfAccount& account) { account.fkVatID = vatId; });
}

void SetOwnCodingOfAccounts(const QList<int>& accountIds, bool ownAccount)
{
    // Each account's Save then rewrites its group relation to match.
    ChangeAccounts(accountIds, [ownAccount](TChartOfAccount& account) { account.SetOwnAccount(ownAccount); });
}
