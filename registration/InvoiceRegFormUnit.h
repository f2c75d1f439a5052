#pragma once

#include "CodingRulesUnit.h"
#include "FieldLookUnit.h"

#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAccountCodeForm;
class TChildWindowArea;
class TCommandKeys;
class TEntryField;
class TTextEntryField;
class TVoucherSession;

// The working screen: a voucher number opens or starts a card invoice, the
// header is filled, and the purchases are registered one by one. Every field
// stores what it holds when it is left; F1..F10 work the buttons; "Klar" (F7)
// marks the voucher finished for its attest. The window
// shows the voucher session, which holds the invoice and the purchase; the
// coding window it opens codes one purchase and asks this window, by its
// signals, to close, end or delete.
class TInvoiceRegForm : public QWidget {
    Q_OBJECT
public:
    // The coding window opens as a child window of the area; `preview` shows
    // the detailed voucher of an invoice (none: the preview buttons stay off).
    TInvoiceRegForm(TChildWindowArea* area, TVoucherPreview preview, QWidget* parent = nullptr);
    ~TInvoiceRegForm() override;

    TVoucherSession& Session() { return *m_session; }
    // The key of the voucher on screen; 0 while none is stored.
    int CurrentInvoiceId() const;

    // Page 0 "Representation", 1 "Övrig kontering", 2 "Egen kontering".
    void OpenCodingPage(int page);
    // Stores what is typed, in the coding window too, before the program or the
    // database closes; asks when it cannot be stored. False: the user stays.
    bool FinishWork();
    // Puts the cursor in "Ver.nr.", ready for the next voucher.
    void FocusInvoiceNr();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QGroupBox* BuildHeaderGroup();
    QGroupBox* BuildPurchaseGroup();
    QWidget* BuildButtons();
    void ConnectFields();
    void ConnectButtons();
    void ConnectSession();
    void SetFieldReadOnly(QWidget* field, bool readOnly);

    // Screen procedures: the fields and buttons follow the session.
    void ShowInvoice();
    void ShowPurchase();
    void ShowEditing();
    void UpdateRemaining();
    void SaveInvoice();
    void SavePurchase();
    void FillInvoiceList();
    QString CreditAccountText(int accountId);
    // A date field left: false when its text is no date (the cursor stays).
    bool TakeDateEntry(TEntryField* field, double& date);
    void TakeAmountEntry(TEntryField* field, TPurchaseAmountField which);
    void SetPurchaseFields(const TPurchaseFields& fields);
    TPurchaseFields PurchaseFields() const;

    // Leave and enter handlers.
    void InvoiceNrExit();
    void DateOfPostingExit();
    void InvoiceDateExit();
    void CreditAccountExit();
    void InvoiceAmountExit();
    void InternalAccountExit();
    void PurchaseNumberEnter();
    void PurchaseNumberExit();
    void PurchaseAmountExit();
    void PurchaseTextExit();
    void ForeignAmountExit();
    void ExchangeRateExit();
    void PurchaseAmountPlus();
    void ListView1Choose(QTreeWidgetItem* item);

    // Button actions.
    void ClosePurchaseClick();
    void CloseInvoiceClick();
    void DeletePurchaseClick();
    void DeleteInvoiceClick();
    void PreviewClick();
    void HistoryClick();
    // "Klar": hands the voucher on for its attest, or says why it cannot go.
    void FinishClick();
    void SpeedButton1Click();
    // "Bifoga kvitto" (F3), Ctrl+V with a picture, and files dropped on the window.
    void AttachReceiptClick();
    void PasteReceipt();
    // The purchase on screen, stored first when it is typed and storable; 0 after telling why there is none.
    int PurchaseForReceipt();
    void ShowReceipts();
    // Asks before the purchase with that key is deleted, then deletes it.
    void AskDeletePurchase(int purchaseId);
    bool ConfirmEndWithDifferences();

    // The coding window open now, or nullptr.
    TAccountCodeForm* CodingForm() const;
    void ConnectCodingForm(TAccountCodeForm* form);

    TChildWindowArea* m_area;
    TVoucherPreview m_showVoucher;
    TVoucherSession* m_session;

    TEntryField* m_invoiceNr = nullptr;
    QToolButton* m_speedButton1 = nullptr;
    TEntryField* m_dateOfPosting = nullptr;
    TEntryField* m_invoiceDate = nullptr;
    TEntryField* m_creditAccount = nullptr;
    TEntryField* m_invoiceAmount = nullptr;
    TEntryField* m_internalAccount = nullptr;
    QLabel* m_lblRest = nullptr;
    QGroupBox* m_headerGroup = nullptr;
    QTreeWidget* m_listView1 = nullptr;
    TEntryField* m_purchaseNumber = nullptr;
    TEntryField* m_purchaseAmount = nullptr;
    TTextEntryField* m_purchaseText = nullptr;
    TEntryField* m_foreignAmount = nullptr;
    TEntryField* m_exchangeRate = nullptr;
    QLabel* m_exportedLabel = nullptr;
    QLabel* m_receiptsLabel = nullptr;

    QPushButton* m_closePurchase = nullptr;
    QPushButton* m_closeInvoice = nullptr;
    QPushButton* m_attachReceipt = nullptr;
    QPushButton* m_representation = nullptr;
    QPushButton* m_accountCode = nullptr;
    QPushButton* m_ownAccountCode = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_deletePurchase = nullptr;
    QPushButton* m_deleteInvoice = nullptr;
    QPushButton* m_history = nullptr;
    QPushButton* m_helpButton = nullptr;
    TCommandKeys* m_keys = nullptr;
};

// Creates the invoice registration window as a child window of the area, without
// a close box, with the cursor in "Ver.nr.".
TInvoiceRegForm* OpenInvoiceRegForm(TChildWindowArea& area, TVoucherPreview preview);
