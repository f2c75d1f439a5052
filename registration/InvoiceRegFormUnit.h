#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TChildWindowArea;
class TCommandKeys;
class TEntryField;
class TInvoice;
class TPurchaseRegistration;

// Asked when a voucher is ended that cannot be stored, from either window.
inline const QString CannotSaveVoucherQuestion =
    QStringLiteral("Verifikationen går inte att spara, är du säker på att du vill avsluta verifikationen?");

// The working screen: a voucher number opens or starts a card invoice, the
// header is filled, and the purchases are registered one by one. Every field
// stores what it holds when it is left; F1..F10 work the buttons. The window
// owns the current invoice and the current purchase; the coding window reaches
// them through InvoiceRegForm().
class TInvoiceRegForm : public QWidget {
    Q_OBJECT
public:
    // The coding window opens as a child window of the area.
    explicit TInvoiceRegForm(TChildWindowArea* area, QWidget* parent = nullptr);
    ~TInvoiceRegForm() override;

    TInvoice& CurrentInvoice() { return *m_invoice; }
    TPurchaseRegistration& CurrentPurchase() { return *m_purchase; }
    // The key of the voucher on screen; 0 while none is stored.
    int CurrentInvoiceId() const;
    // Replaces the current purchase by the stored one with that key.
    void ReloadPurchase(int purchaseId);

    // Screen procedures.
    void ClearHeader();
    void ClearPurchase();
    void NewInvoice();
    void NewPurchase();
    void SetHeaderReadOnly(bool readOnly);
    void UpdatePurchaseEditing();
    void UpdatePurchaseButtons();
    void UpdateInvoiceButtons();
    void ShowInvoice();
    void ShowPurchase();
    void SaveInvoice();
    void SavePurchase();
    void UpdateRemaining();
    void RecalcExchangeRate();
    void FillInvoiceList();

    // Button actions.
    void ClosePurchaseClick();
    void CloseInvoiceClick();
    void DeletePurchaseClick();
    void DeleteInvoiceClick();
    // Page 0 "Representation", 1 "Övrig kontering", 2 "Egen kontering".
    void OpenCodingPage(int page);
    void SpeedButton1Click();

    QLineEdit* InvoiceNrField() const;
    QLineEdit* PurchaseNumberField() const;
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
    void SetFieldReadOnly(QLineEdit* field, bool readOnly);
    void EnableCodingButtons(bool enabled);
    void ShowExportedState();
    QString CreditAccountText(int accountId);
    void TakeDateEntry(TEntryField* field, double& date);
    // "Belopp" or "Utl. belopp" left: the typed amount, the rate, the store.
    void TakeAmountEntry(TEntryField* field, double& amount);
    void SetPurchaseFields(const struct TPurchaseFields& fields);
    struct TPurchaseFields PurchaseFields() const;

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
    void PreviewClick();
    void StartNewVoucher();

    TChildWindowArea* m_area;
    std::unique_ptr<TInvoice> m_invoice;
    std::unique_ptr<TPurchaseRegistration> m_purchase;
    bool m_exported = false;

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
    TEntryField* m_purchaseText = nullptr;
    TEntryField* m_foreignAmount = nullptr;
    TEntryField* m_exchangeRate = nullptr;
    QLabel* m_exportedLabel = nullptr;

    QPushButton* m_closePurchase = nullptr;
    QPushButton* m_closeInvoice = nullptr;
    QPushButton* m_representation = nullptr;
    QPushButton* m_accountCode = nullptr;
    QPushButton* m_ownAccountCode = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_deletePurchase = nullptr;
    QPushButton* m_deleteInvoice = nullptr;
    QPushButton* m_helpButton = nullptr;
    TCommandKeys* m_keys = nullptr;
};

// The one invoice registration window of the running program, or nullptr.
TInvoiceRegForm* InvoiceRegForm();

// Creates the invoice registration window as a child window of the area, without
// a close box, with the cursor in "Ver.nr.".
TInvoiceRegForm* OpenInvoiceRegForm(TChildWindowArea& area);
