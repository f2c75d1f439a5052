#pragma once

#include "Valdrona_Class.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TInvoice;
class TPurchaseRegistration;

// A purchase as ending a voucher checks it.
struct TPurchaseCoding {
    int Number = 0;
    double Amount = 0;
    double CodedAmount = 0;
};

// What does not add up in a voucher about to be ended, one line each: the
// invoice difference ("Fakturadiff"), a purchase coded to another amount
// ("Notadiff") and a purchase not coded at all. Empty when it balances.
QStringList VoucherDifferenceLines(double totalAmount, bool privateCard, const std::vector<TPurchaseCoding>& purchases);

// Under the caller's transaction: why nothing may be stored for the voucher
// with that key now (deleted, or finished, attested or exported), holding its row until the
// transaction ends; empty when it may.
QString VoucherClosedReason(int invoiceId);

// The voucher being registered: the invoice and the purchase on screen, what of
// them may be edited, and every load, save and delete of them. The invoice
// window and the coding window are views of it. A save never overwrites what
// another window, program or user stored after this session read it: it is
// refused with a message and the stored state is loaded instead.
class TVoucherSession : public QObject {
    Q_OBJECT
public:
    // Vouchers are looked up among this person's, and new ones are theirs.
    explicit TVoucherSession(int personId, QObject* parent = nullptr);
    ~TVoucherSession() override;

    TInvoice& Invoice() { return *m_invoice; }
    TPurchaseRegistration& Purchase() { return *m_purchase; }
    const TInvoice& Invoice() const { return *m_invoice; }
    const TPurchaseRegistration& Purchase() const { return *m_purchase; }

    bool IsExported() const;
    // A voucher finished for its attest, attested or exported is only shown, to
    // everybody; a returned one is registered again.
    bool IsReadOnly() const;
    // A voucher number was given: a voucher is on screen.
    bool HasVoucher() const { return m_headerOpen; }
    bool CanEditHeader() const { return m_headerOpen && !IsReadOnly(); }
    bool CanEditPurchaseNumber() const;
    bool CanEditPurchase() const;
    // The purchase on screen is stored and may be coded.
    bool CanCode() const;
    // The total less the non-private purchases; once they add up to it, the
    // total less what they have coded.
    double Rest() const;
    // The number a new purchase of the voucher gets.
    int NextPurchaseNumber() const;

    // How a voucher number left in "Ver.nr." was taken.
    enum class TOpened { None, Found, Started, Kept };
    // Opens the person's voucher with that number, or starts a new one; the
    // number of the voucher already started is kept with what was typed.
    TOpened OpenVoucher(const QString& number);
    void OpenVoucherById(int invoiceId);
    // Empties both: no voucher on screen.
    void CloseVoucher();

    // Stores the invoice when it is valid and its total given, with its cost
    // centre; false when nothing was stored.
    bool SaveInvoice(bool totalGiven, const QString& costCentre);

    // Opens purchase `number` of the voucher, or starts it; true when found.
    // The number of the purchase just started keeps what was typed.
    bool OpenPurchase(int number);
    // Stores the purchase when it is valid, then empties it.
    void ClosePurchase();
    // Empties the purchase; what its fields held was stored when they were left.
    void ClearPurchase();
    // Typed into the purchase but not storable as it stands.
    bool HasUnstorablePurchase() const;
    // Stores the purchase when it is valid; false when nothing was stored.
    bool SavePurchase();

    // Loads what is stored again: the coding window changed the purchase.
    void PurchaseCodingStored(int purchaseId);

    // What does not add up in the stored voucher (see VoucherDifferenceLines).
    QStringList Differences() const;

    // Deletes a stored purchase of the voucher with its coding (the one on
    // screen when none is named); false when refused.
    bool DeletePurchase(int purchaseId);
    // Deletes the voucher with its purchases; false when refused.
    bool DeleteInvoice();

signals:
    // The invoice was replaced (opened, reloaded, emptied): show it again.
    void InvoiceReplaced();
    // The purchase was replaced: show it again.
    void PurchaseReplaced();
    void PurchaseDeleted(int purchaseId);
    void InvoiceDeleted(int invoiceId);

private:
    void NewInvoice();
    void NewPurchase();
    void TakeLoadedInvoice();
    void TakeLoadedPurchase();
    void ReloadInvoice(const QString& reason);
    void ReloadPurchase(const QString& reason);
    // Under the transaction's lock: the voucher is still stored and not exported.
    bool InvoiceStillOpen(QString& reason) const;

    const int m_personId;
    std::unique_ptr<TInvoice> m_invoice;
    std::unique_ptr<TPurchaseRegistration> m_purchase;
    TRowImage m_invoiceImage;
    TRowImage m_purchaseImage;
    bool m_headerOpen = false;
};
