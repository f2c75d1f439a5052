/*
 * Reads the company settings the voucher builders use once, at construction, and keeps look-ups by
 * key in hashes: accounts by ChartOfAccount_ID, owner names by person and private-card flags by
 * card. Each look-up checks its hash first and only on a miss asks TChartOfAccount or TInvoice,
 * then stores the answer. A key that names no account is stored too, with Id 0, so it is not
 * loaded again.
 */
#include "VoucherSourceUnit.h"

#include "ChartOfAccount_Class.h"
#include "InternalAccountValueUnit.h"
#include "Invoice_Class.h"
#include "SettingsUnit.h"

// The three internal-account settings go to array indexes 0 to 2, in the order 1, 2, 3.
TVoucherSource::TVoucherSource()
    : m_internalAccountIds{InternalAccountId(1), InternalAccountId(2), InternalAccountId(3)},
      m_incomingVat(GetSettingInt(CompanySetting::IncomingVatAccount)),
      m_purchaseDifference(GetSettingInt(CompanySetting::PurchaseDifferenceAccount)),
      m_invoiceDifference(GetSettingInt(CompanySetting::InvoiceDifferenceAccount)),
      m_rounding(GetSettingInt(CompanySetting::RoundingAccount)),
      m_roundAmounts(GetSettingBool(CompanySetting::RoundSummarisedVoucher))
{
}

TVoucherSource::TAccount TVoucherSource::Account(int key)
{
    auto cached = m_accounts.constFind(key);
    if (cached == m_accounts.cend()) {
        TChartOfAccount account;
        const int id = account.LoadById(key);
        // LoadById's result becomes Id even when it is 0, so a missing account is cached as not
        // found; insert returns the stored entry, which the return then copies.
        cached = m_accounts.insert(key, {id, QString::number(account.AccountNumber), account.AccountName});
    }
    return *cached;
}

TVoucherLineAccount TVoucherSource::LineAccount(int key, const QString& fallbackLabel)
{
    const TAccount account = Account(key);
    // The fallback label stands where the account number would be, and the name is left empty.
    if (!account.Found())
        return {fallbackLabel, {}};
    return {account.AccountNumber, account.AccountName};
}

QString TVoucherSource::OwnerName(TInvoice& invoice)
{
    // Keyed by fkPersonID, so every invoice of one person gets the name read for the first of
    // them.
    auto cached = m_ownerNames.constFind(invoice.fkPersonID);
    if (cached == m_ownerNames.cend())
        cached = m_ownerNames.insert(invoice.fkPersonID, invoice.OwnerName());
    return *cached;
}

bool TVoucherSource::IsPrivateCard(TInvoice& invoice)
{
    auto cached = m_privateCards.constFind(invoice.fkCardID);
    if (cached == m_privateCards.cend())
        cached = m_privateCards.insert(invoice.fkCardID, invoice.IsPrivateCard());
    return *cached;
}
