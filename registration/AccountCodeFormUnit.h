#pragma once

#include "FieldLookUnit.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;
class TCodingContext;
class TCommandKeys;
class TOtherCodingPage;
class TOwnCodingPage;
class TReceiptPane;
class TRepresentationPage;
struct TRepresentationEntry;

// "Kontera nota": codes one stored purchase on three pages (representation,
// other coding lines, own-coding grid), beside a pane with the purchase's
// receipts (F3 attaches one, Ctrl+V pastes a picture, files dropped anywhere
// on the window are attached). It works on the purchase it was opened
// for until it is closed; closing stores the grid, runs or clears the
// representation split and, abroad, adds the rounding line. What it asks of the
// invoice window (close the purchase, end or delete) it asks by its signals.
class TAccountCodeForm : public QWidget {
    Q_OBJECT
public:
    enum TPage { pgRepresentation = 0, pgOtherCoding = 1, pgOwnCoding = 2 };

    // `preview` shows the detailed voucher of an invoice; none disables "Förhandsgranska".
    TAccountCodeForm(int purchaseId, TVoucherPreview preview, QWidget* parent = nullptr);
    ~TAccountCodeForm() override;

    // Switches to the page and puts the focus on its first control.
    void ShowPage(int page);
    int PurchaseId() const;
    // The purchase's receipts beside the pages.
    TReceiptPane* Receipts() const { return m_receipts; }
    int InvoiceId() const;

    // "Återgå": true once the window is released, its coding stored (or, when
    // nothing may be stored any more, after telling why); false when it stays
    // open (the user was told why).
    bool Button5Click();
    // Releases the window without storing anything: its purchase is gone.
    void Discard();

signals:
    // The coding of the purchase was stored and the window released.
    void CodingStored(int purchaseId);
    void ClosePurchaseRequested(int purchaseId);
    void EndVoucherRequested(int purchaseId);
    void DeletePurchaseRequested(int purchaseId);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildButtons();
    QWidget* BuildStatusLine();
    void ShowStatus();
    // The line typed on "Övrig kontering" but not added: added, dropped, or
    // the window stays (false).
    bool SettlePendingLine();
    bool StoreCoding();
    void ApplyRepresentation(const TRepresentationEntry& entry);
    void AddRoundingDifference();
    void Release();
    void Button1Click();
    void Button2Click();
    void Button4Click();
    void PreviewClick();

    TCodingContext* m_context;
    TVoucherPreview m_showVoucher;
    bool m_released = false;

    QTabWidget* m_pageControl1 = nullptr;
    TRepresentationPage* m_representation = nullptr;
    TOtherCodingPage* m_otherCoding = nullptr;
    TOwnCodingPage* m_ownCoding = nullptr;
    TReceiptPane* m_receipts = nullptr;
    QPushButton* m_button1 = nullptr;
    QPushButton* m_button2 = nullptr;
    QPushButton* m_button3 = nullptr;
    QPushButton* m_button4 = nullptr;
    QPushButton* m_button5 = nullptr;
    QPushButton* m_helpButton = nullptr;
    QLabel* m_rest = nullptr;
    QLabel* m_vernr = nullptr;
    QLabel* m_nota = nullptr;
    TCommandKeys* m_keys = nullptr;
};
