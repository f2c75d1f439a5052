#pragma once

#include <QObject>
#include <QString>
#include <memory>

class TPurchaseRegistration;

// What the pages of the coding window share about the one purchase they code:
// its key and amounts, the domestic test, the remainder and the default cost
// centre. The pages report each change of the coding here; the window shows it.
class TCodingContext : public QObject {
    Q_OBJECT
public:
    explicit TCodingContext(int purchaseId, QObject* parent = nullptr);
    ~TCodingContext() override;

    int PurchaseId() const { return m_purchaseId; }
    // The purchase as loaded when the window opened.
    TPurchaseRegistration& Purchase() { return *m_purchase; }
    int InvoiceId() const;
    bool IsDomestic();
    // The SEK value of an amount typed in the purchase's currency.
    double SekValue(double typed);
    // The SEK amounts the own-coding grid holds, stored or not.
    void SetGridAmount(double sek) { m_gridAmount = sek; }
    // The part of the purchase not yet coded, in its currency.
    double Rest() const;
    // The SEK amount the representation split would take if the window closed
    // now: the purchase less its other coding lines and what the grid holds.
    double RepresentationRemainder() const;
    QString DefaultCostCentre() const;
    // Why nothing may be stored for the purchase now (it or its voucher was
    // deleted, or the voucher exported); empty when it may. Run it in the
    // transaction that stores, so that nobody changes that before the commit.
    QString StoreRefusedReason() const;

    // A page stored or changed coding: the status is shown again.
    void NotifyCodingChanged() { emit CodingChanged(); }

signals:
    void CodingChanged();

private:
    const int m_purchaseId;
    std::unique_ptr<TPurchaseRegistration> m_purchase;
    double m_gridAmount = 0;
};
