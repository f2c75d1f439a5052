/*
 * Holds one voucher's invoice and the purchase on screen, decides what may be edited, and loads,
 * saves and deletes both. Each load records a row image through TakeLoadedInvoice or
 * TakeLoadedPurchase. Each save goes through SaveUnlessChanged against that image, so a row that
 * was changed or deleted elsewhere is reloaded with a message rather than overwritten. Purchase
 * saves and deletes first call VoucherClosedReason inside a TTransaction, which holds the
 * voucher's row until the transaction's scope ends, and messages are shown only after that scope
 * closes. The public methods emit InvoiceReplaced or PurchaseReplaced after swapping the objects,
 * so the windows redraw.
 */
#include "VoucherSessionUnit.h"

#include "ClockUnit.h"
#include "ConnectionUnit.h"
#include "InternalAccountValueUnit.h"
#include "Invoice_Class.h"
#include "PromptUnit.h"
#include "PurchaseRegistration_Class.h"
#include "QueryUnit.h"
#include "SettingsUnit.h"
#include "TemplateAmountUnit.h"
#include "ValueConversionUnit.h"

#include <cmath>

namespace {

// Appended to every refusal message, so the user knows the typed edit was discarded.
const QString NotSavedEnd = QStringLiteral(" Din ändring sparades inte.");

// Message for a row another writer stored after this session read it; nowExported adds the clause
// saying the voucher has since been exported.
QString ChangedMeanwhileText(const QString& what, bool nowExported)
{
    return what + QStringLiteral(" har ändrats av någon annan sedan den öppnades")
           + (nowExported ? QStringLiteral(" och är nu exporterad") : QString())
           + QStringLiteral(".") + NotSavedEnd + QStringLiteral(" Den visas som den nu är sparad.");
}

QString GoneText(const QString& what)
{
    return what + QStringLiteral(" finns inte längre, någon annan har raderat den.") + NotSavedEnd;
}

// Compares in whole hundredths: 0.004 becomes 0.4 and rounds to 0, so it counts as zero, while
// 0.01 becomes 1 and counts.
bool Nonzero(double amount)
{
    return std::nearbyint(amount * 100) != 0;
}

} // namespace

// Locks the stored row before reading its state, so the state checked is the one that holds until
// the caller's transaction ends. A failed lock is reported as a deleted voucher. The exported test
// comes first because the states are compared with >=, and an exported voucher also passes the
// finished test.
QString VoucherClosedReason(int invoiceId)
{
    TInvoice stored;
    stored.SetId(invoiceId);
    if (!stored.LockStoredRow())
        return GoneText(QStringLiteral("Verifikationen"));
    stored.LoadById(invoiceId);
    if (stored.State >= isExported)
        return QStringLiteral("Verifikationen har exporterats och kan inte längre ändras.") + NotSavedEnd;
    if (stored.State >= isFinished)
        return QStringLiteral("Verifikationen är markerad som klar för attest och kan inte längre ändras.") + NotSavedEnd;
    return {};
}

// Sums the purchase amounts once. Private-card vouchers skip the invoice comparison. Example:
// total 1000.00 with purchases of 600.00 and 350.00 gives a Fakturadiff line of 50.00. A purchase
// of 200.00 coded for 150.00 gives a Notadiff line of 50.00. A purchase with nothing coded is
// reported with its full amount instead.
QStringList VoucherDifferenceLines(double totalAmount, bool privateCard, const std::vector<TPurchaseCoding>& purchases)
{
    QStringList lines;
    double purchaseTotal = 0;
    for (const TPurchaseCoding& purchase : purchases)
        purchaseTotal += purchase.Amount;
    if (!privateCard) {
        // A zero total is reported on its own, and no difference line follows it.
        if (totalAmount == 0)
            lines << QStringLiteral("Totalbeloppet är 0,00.");
        else if (Nonzero(totalAmount - purchaseTotal))
            lines << QStringLiteral("Fakturadiff: ") + FormatAmountText(RoundTo2(totalAmount - purchaseTotal));
    }
    for (const TPurchaseCoding& purchase : purchases) {
        // Amounts are whole öre; what lies below one is the noise of adding them up.
        const double uncoded = purchase.Amount - purchase.CodedAmount;
        if (!Nonzero(uncoded))
            continue;
        if (purchase.CodedAmount == 0)
            lines << QStringLiteral("Nota %1 är inte konterad: ").arg(purchase.Number) + FormatAmountText(purchase.Amount);
        else
            lines << QStringLiteral("Notadiff nota %1: ").arg(purchase.Number) + FormatAmountText(RoundTo2(uncoded));
    }
    return lines;
}

// Both objects exist from construction on, so the accessors and state tests can dereference them
// before any voucher is opened.
TVoucherSession::TVoucherSession(int personId, QObject* parent)
    : QObject(parent), m_personId(personId), m_invoice(std::make_unique<TInvoice>()),
      m_purchase(std::make_unique<TPurchaseRegistration>())
{
}

TVoucherSession::~TVoucherSession() = default;

bool TVoucherSession::IsExported() const
{
    return m_invoice->State >= isExported;
}

// Relies on the states being ordered: finished and every later state count as read-only.
bool TVoucherSession::IsReadOnly() const
{
    return m_invoice->State >= isFinished;
}

bool TVoucherSession::CanEditPurchaseNumber() const
{
    // Purchases hang on a stored invoice, so a number may be given only once the voucher has an
    // id.
    return m_invoice->GetId() > 0;
}

bool TVoucherSession::CanEditPurchase() const
{
    return m_purchase->PurchaseNumber > 0 && !IsReadOnly();
}

bool TVoucherSession::CanCode() const
{
    return m_purchase->GetId() > 0 && !IsReadOnly() && m_purchase->IsValid();
}

// Example: total 1000.00, purchases 1000.00 of which 800.00 are coded, gives 200.00.
double TVoucherSession::Rest() const
{
    // What is left to register; once the purchases add up to the total, what of
    // them is left to code. So "Rest" reads 0,00 only when both are done, and a
    // purchase registered beyond the total cannot hide an uncoded one.
    const double unregistered = RoundTo2(m_invoice->TotalAmount - m_invoice->PurchaseTotal());
    // An unstored voucher has no coding to query, so only the unregistered part is returned.
    if (m_invoice->GetId() <= 0 || Nonzero(unregistered))
        return unregistered;
    TValdrona_ADOQuery coded;
    coded.LoadTemplate(QStringLiteral("getInvoiceCodedAmount.sql"));
    coded.SetPlaceholder(QStringLiteral("{fkInvoiceID}"), m_invoice->GetId());
    return RoundTo2(m_invoice->TotalAmount - OpenTemplateAmount(coded));
}

int TVoucherSession::NextPurchaseNumber() const
{
    return m_invoice->NextPurchaseNumber();
}

void TVoucherSession::NewInvoice()
{
    // The row image goes with the object, so a later save is not compared against the previous
    // voucher's row.
    m_invoice = std::make_unique<TInvoice>();
    m_invoiceImage.clear();
}

void TVoucherSession::NewPurchase()
{
    m_purchase = std::make_unique<TPurchaseRegistration>();
    m_purchaseImage.clear();
}

void TVoucherSession::TakeLoadedInvoice()
{
    // The image is taken before the date is defaulted, so the defaulted date differs from it and
    // is stored with the next save.
    m_invoiceImage = m_invoice->RowImage();
    // A voucher without a date of posting gets today's, stored with its next save.
    if (IsNoDate(m_invoice->DateOfPosting))
        m_invoice->DateOfPosting = Today();
    m_headerOpen = true;
}

void TVoucherSession::TakeLoadedPurchase()
{
    m_purchaseImage = m_purchase->RowImage();
}

// An empty number closes the voucher. When the typed number matches the unsaved voucher just
// started, nothing is touched. Otherwise the purchase is emptied and the voucher is either loaded,
// or started with today's date and this person as creator and owner.
TVoucherSession::TOpened TVoucherSession::OpenVoucher(const QString& number)
{
    if (number.isEmpty()) {
        CloseVoucher();
        return TOpened::None;
    }
    // Leaving "Ver.nr." again on the voucher just started keeps what was typed.
    if (m_headerOpen && m_invoice->GetId() == 0 && number == m_invoice->InvoiceNumber)
        return TOpened::Kept;
    // Looks up into a separate object, so the current invoice stays intact until the result is
    // known.
    auto found = std::make_unique<TInvoice>();
    const bool exists = found->FindByNumber(number, m_personId) > 0;
    NewPurchase();
    if (exists) {
        m_invoice = std::move(found);
        TakeLoadedInvoice();
    } else {
        NewInvoice();
        m_invoice->DateOfPosting = Today();
        m_invoice->fkCreatedBy = m_personId;
        m_invoice->fkPersonID = m_personId;
        m_headerOpen = true;
    }
    // Set in both cases; for a new voucher this is the only place the typed number is kept.
    m_invoice->InvoiceNumber = number;
    emit InvoiceReplaced();
    emit PurchaseReplaced();
    return exists ? TOpened::Found : TOpened::Started;
}

void TVoucherSession::OpenVoucherById(int invoiceId)
{
    NewInvoice();
    NewPurchase();
    // When the id is not found, the session shows no voucher and both objects stay empty.
    if (m_invoice->LoadById(invoiceId) > 0)
        TakeLoadedInvoice();
    else
        m_headerOpen = false;
    emit InvoiceReplaced();
    emit PurchaseReplaced();
}

void TVoucherSession::CloseVoucher()
{
    NewInvoice();
    NewPurchase();
    m_headerOpen = false;
    emit InvoiceReplaced();
    emit PurchaseReplaced();
}

// Shows the reason first, then loads the stored row under the same id. If the row is gone, the
// header closes and the purchase is emptied. A stored purchase is reloaded too, since it may have
// changed along with the voucher.
void TVoucherSession::ReloadInvoice(const QString& reason)
{
    ShowError(reason);
    // Taken before NewInvoice discards the object that holds it.
    const int key = m_invoice->GetId();
    NewInvoice();
    if (m_invoice->LoadById(key) > 0) {
        TakeLoadedInvoice();
    } else {
        m_headerOpen = false;
        NewPurchase();
    }
    emit InvoiceReplaced();
    // The purchase on screen may have changed with the voucher.
    if (m_purchase->GetId() > 0)
        ReloadPurchase(QString());
    else
        emit PurchaseReplaced();
}

void TVoucherSession::ReloadPurchase(const QString& reason)
{
    // An empty reason means a silent reload, as after the coding window stored something.
    if (!reason.isEmpty())
        ShowError(reason);
    const int key = m_purchase->GetId();
    NewPurchase();
    // When the purchase no longer loads, it stays empty.
    if (m_purchase->LoadById(key) > 0)
        TakeLoadedPurchase();
    emit PurchaseReplaced();
}

bool TVoucherSession::SaveInvoice(bool totalGiven, const QString& costCentre)
{
    // A closed header, a read-only voucher, an invalid invoice or a missing total stores nothing.
    if (!m_headerOpen || IsReadOnly() || !m_invoice->IsValid() || !totalGiven)
        return false;
    switch (SaveUnlessChanged(*m_invoice, m_invoiceImage)) {
    case TSaveOutcome::Saved:
        // The cost centre is written only after the row itself was saved.
        m_invoice->SetInternalAccountValue(InternalAccountId(1), costCentre);
        return true;
    case TSaveOutcome::ChangedMeanwhile: {
        TInvoice now;
        // Reads the current row only to tell whether the voucher is now exported.
        now.LoadById(m_invoice->GetId());
        ReloadInvoice(ChangedMeanwhileText(QStringLiteral("Verifikationen"), now.State >= isExported));
        return false;
    }
    case TSaveOutcome::Gone:
        ReloadInvoice(GoneText(QStringLiteral("Verifikationen")));
        return false;
    }
    return false;
}

bool TVoucherSession::OpenPurchase(int number)
{
    // Same unsaved number again: the typed fields are kept. Requiring number > 0 keeps an empty
    // purchase from matching number 0.
    if (m_purchase->GetId() == 0 && m_purchase->PurchaseNumber == number && number > 0)
        return false;
    auto found = std::make_unique<TPurchaseRegistration>();
    if (found->FindByNumber(number, m_invoice->GetId()) > 0) {
        m_purchase = std::move(found);
        TakeLoadedPurchase();
        emit PurchaseReplaced();
        return true;
    }
    NewPurchase();
    // On a read-only voucher the new purchase gets no number, so CanEditPurchase stays false.
    if (!IsReadOnly()) {
        m_purchase->PurchaseNumber = number;
        m_purchase->fkInvoiceID = m_invoice->GetId();
        m_purchase->fkCreatedBy = m_personId;
        m_purchase->fkPersonID = m_personId;
        m_purchase->ExchangeRate = 1;
    }
    emit PurchaseReplaced();
    return false;
}

void TVoucherSession::ClosePurchase()
{
    // The save's outcome is not checked; the purchase is emptied either way.
    if (m_purchase->IsValid())
        SavePurchase();
    ClearPurchase();
}

void TVoucherSession::ClearPurchase()
{
    NewPurchase();
    emit PurchaseReplaced();
}

bool TVoucherSession::HasUnstorablePurchase() const
{
    const TPurchaseRegistration& typed = *m_purchase;
    // Something was typed if the purchase is stored or has an amount, a foreign amount or a
    // comment.
    return !IsReadOnly() && !m_purchase->IsValid()
           && (typed.GetId() > 0 || typed.Amount != 0 || typed.ForeignAmount != 0 || !typed.Comment.isEmpty());
}

bool TVoucherSession::SavePurchase()
{
    if (IsReadOnly() || m_invoice->GetId() <= 0 || !m_purchase->IsValid())
        return false;
    // A purchase abroad keeps the ISO code an imported statement gave it; one
    // typed abroad is "UTL".
    const QString local = GetLocalCurrency();
    // Example: Amount 500.00 with ForeignAmount 45.00 and no currency becomes ForeignCurrency.
    // Equal amounts take the local currency whatever was set.
    const bool abroad = m_purchase->Amount != m_purchase->ForeignAmount;
    if (!abroad)
        m_purchase->Currency = local;
    else if (m_purchase->Currency.isEmpty() || m_purchase->Currency == local)
        m_purchase->Currency = ForeignCurrency;
    QString invoiceClosed;
    TSaveOutcome outcome = TSaveOutcome::Gone;
    {
        // The scope ends the transaction, releasing the voucher's row lock, before any message or
        // reload below.
        TTransaction transaction;
        invoiceClosed = VoucherClosedReason(m_purchase->fkInvoiceID);
        if (invoiceClosed.isEmpty()) {
            outcome = SaveUnlessChanged(*m_purchase, m_purchaseImage);
            // Committed only after a successful save; a refused or failed save leaves the scope
            // without Commit.
            if (outcome == TSaveOutcome::Saved)
                transaction.Commit();
        }
    }
    // The user is told only once the lock is let go.
    if (!invoiceClosed.isEmpty()) {
        ReloadInvoice(invoiceClosed);
        return false;
    }
    switch (outcome) {
    case TSaveOutcome::Saved: return true;
    case TSaveOutcome::ChangedMeanwhile:
        ReloadPurchase(ChangedMeanwhileText(QStringLiteral("Notan"), false));
        return false;
    // The purchase row is gone but the voucher is not, so only the purchase is emptied.
    case TSaveOutcome::Gone:
        ShowError(GoneText(QStringLiteral("Notan")));
        NewPurchase();
        emit PurchaseReplaced();
        return false;
    }
    return false;
}

void TVoucherSession::PurchaseCodingStored(int purchaseId)
{
    // A coding stored for another purchase leaves the one on screen alone.
    if (purchaseId > 0 && m_purchase->GetId() == purchaseId)
        ReloadPurchase(QString());
}

// Reads the stored purchases from the database rather than the one on screen, so unsaved typing
// does not count. A single TPurchaseRegistration is reused for each row.
QStringList TVoucherSession::Differences() const
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getPurchaseRegistrationsNoPrivate.sql"));
    query.SetPlaceholder(QStringLiteral("{fkInvoiceID}"), m_invoice->GetId());
    query.OpenTemplate();
    std::vector<TPurchaseCoding> purchases;
    TPurchaseRegistration purchase;
    for (; !query.Eof(); query.Next()) {
        purchase.LoadFromQuery(query);
        purchases.push_back({purchase.PurchaseNumber, purchase.Amount, purchase.CodedAmount()});
    }
    return VoucherDifferenceLines(m_invoice->TotalAmount, m_invoice->IsPrivateCard(), purchases);
}

bool TVoucherSession::DeletePurchase(int purchaseId)
{
    // A key of zero or less means the purchase on screen.
    const int key = purchaseId > 0 ? purchaseId : m_purchase->GetId();
    if (key > 0) {
        TPurchaseRegistration target;
        QString refused;
        {
            TTransaction transaction;
            // A purchase that no longer loads is not refused, so the transaction commits nothing
            // and PurchaseDeleted is still emitted for the key.
            if (target.LoadById(key) > 0) {
                refused = VoucherClosedReason(target.fkInvoiceID);
                if (refused.isEmpty())
                    target.Delete();
            }
            if (refused.isEmpty())
                transaction.Commit();
        }
        if (!refused.isEmpty()) {
            ShowError(refused);
            return false;
        }
        emit PurchaseDeleted(key);
    }
    // With nothing stored on screen, the typed purchase is simply emptied. A purchase deleted from
    // a list is emptied only when it is the one shown.
    if (key <= 0 || m_purchase->GetId() == key) {
        NewPurchase();
        emit PurchaseReplaced();
    }
    return true;
}

bool TVoucherSession::DeleteInvoice()
{
    const int key = m_invoice->GetId();
    // An unstored voucher is just closed; nothing reaches the database.
    if (key > 0) {
        QString refused;
        {
            TTransaction transaction;
            refused = VoucherClosedReason(key);
            if (refused.isEmpty()) {
                m_invoice->Delete();
                transaction.Commit();
            }
        }
        if (!refused.isEmpty()) {
            // Reloading shows the voucher as it is now stored, whether exported or gone.
            ReloadInvoice(refused);
            return false;
        }
        emit InvoiceDeleted(key);
    }
    CloseVoucher();
    return true;
}
