/*
 * Holds the one purchase loaded at construction and answers the coding pages' questions about it.
 * Rest, RepresentationRemainder and StoreRefusedReason read the stored row again on each call, so
 * coding that another page has stored counts. The grid's unsaved SEK total reaches them only
 * through SetGridAmount.
 */
#include "CodingContextUnit.h"

#include "AccountCode_Class.h"
#include "CodingRulesUnit.h"
#include "InternalAccountValueUnit.h"
#include "Invoice_Class.h"
#include "PurchaseRegistration_Class.h"
#include "VoucherSessionUnit.h"

TCodingContext::TCodingContext(int purchaseId, QObject* parent)
    : QObject(parent), m_purchaseId(purchaseId), m_purchase(std::make_unique<TPurchaseRegistration>())
{
    m_purchase->LoadById(purchaseId);
}

TCodingContext::~TCodingContext() = default;

int TCodingContext::InvoiceId() const
{
    return m_purchase->fkInvoiceID;
}

bool TCodingContext::IsDomestic()
{
    return m_purchase->IsLocalCurrency();
}

double TCodingContext::SekValue(double typed)
{
    return ::SekValue(typed, IsDomestic(), m_purchase->Amount, m_purchase->ForeignAmount);
}

double TCodingContext::Rest() const
{
    // A fresh copy is read because m_purchase keeps the coded amounts from when the window opened.
    TPurchaseRegistration stored;
    stored.LoadById(m_purchaseId);
    return CodingRemainder(stored.Amount, stored.CodedAmountByType(ctRepresentation), stored.CodedAmountByType(ctOther),
                           m_gridAmount, stored.ExchangeRate);
}

double TCodingContext::RepresentationRemainder() const
{
    TPurchaseRegistration stored;
    stored.LoadById(m_purchaseId);
    return stored.Amount - stored.CodedAmountByType(ctOther) - m_gridAmount;
}

QString TCodingContext::DefaultCostCentre() const
{
    TInvoice invoice;
    invoice.LoadById(InvoiceId());
    return invoice.InternalAccountValue(InternalAccountId(1));
}

QString TCodingContext::StoreRefusedReason() const
{
    TPurchaseRegistration stored;
    // Only the key is set: a failed lock is reported as the purchase deleted, and then the voucher
    // is not checked.
    stored.SetId(m_purchaseId);
    if (!stored.LockStoredRow())
        return QStringLiteral("Notan finns inte längre, någon annan har raderat den. Konteringen sparades inte.");
    return VoucherClosedReason(InvoiceId());
}
