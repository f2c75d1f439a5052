#include "InvoiceRegFormUnit.h"

#include "AccountCodeFormUnit.h"
#include "ApplicationUnit.h"
#include "ChartOfAccount_Class.h"
#include "ChildWindowsUnit.h"
#include "CodingRulesUnit.h"
#include "CommandKeysUnit.h"
#include "EntryFieldsUnit.h"
#include "ErrorUnit.h"
#include "FieldLookUnit.h"
#include "HelpUnit.h"
#include "InternalAccountValueUnit.h"
#include "Invoice_Class.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "PurchaseRegistration_Class.h"
#include "QueryUnit.h"
#include "SettingsUnit.h"
#include "ValdronaConstantUnit.h"
#include "ValueConversionUnit.h"
#include "ValdronaGuiUtils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

TInvoiceRegForm* TheInvoiceRegForm = nullptr;

const int InvoiceRegHelpContext = 202;
const int InvoiceKeyColumn = 2;
// The caption and unit columns of both groups, so that their fields line up.
const int CaptionWidth = 80;
const int UnitWidth = 30;
const int ButtonWidth = 130;
const int FieldWidth = 170;

// Runs a handler; an error it raises is shown and the window goes on.
template <typename Handler>
auto Guarded(Handler handler)
{
    return [handler] { RunGuarded(handler); };
}

TEntryField* NewField(QWidget* parent, const char* name, TKeyFilter filter = TKeyFilter::AnyKey,
                      TExitMask mask = TExitMask::None)
{
    auto* field = new TEntryField(parent, filter, mask);
    field->setObjectName(QString::fromLatin1(name));
    field->setMinimumWidth(FieldWidth);
    return field;
}

// A child window of the registration has a title bar without buttons and no
// system menu, unlike the toolkit's fixed frames; the coding window also sits
// at its own size in the middle.
void FixRegistrationFrame(QWidget* window, bool centred)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame)
        return;
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    frame->setSystemMenu(nullptr);
    frame->show();
    if (centred) {
        frame->adjustSize();
        QRect placed = frame->geometry();
        placed.moveCenter(frame->parentWidget()->rect().center());
        frame->move(std::max(0, placed.x()), std::max(0, placed.y()));
    }
}

int LoginPersonId()
{
    return GetLoginPerson().GetId();
}

} // namespace

TInvoiceRegForm* InvoiceRegForm()
{
    return TheInvoiceRegForm;
}

TInvoiceRegForm* OpenInvoiceRegForm(TChildWindowArea& area)
{
    auto* form = static_cast<TInvoiceRegForm*>(area.OpenChildWindow(
        QStringLiteral("InvoiceRegForm"), [&area] { return new TInvoiceRegForm(&area); }));
    // No close box and no system menu: the window lives as long as the database is open.
    FixRegistrationFrame(form, false);
    form->FocusInvoiceNr();
    return form;
}

TInvoiceRegForm::TInvoiceRegForm(TChildWindowArea* area, QWidget* parent)
    : QWidget(parent), m_area(area), m_invoice(std::make_unique<TInvoice>()),
      m_purchase(std::make_unique<TPurchaseRegistration>())
{
    setWindowTitle(QString::fromUtf8(ProductName));
    setWindowIcon(ProgramIcon());
    BuildWindow();
    ConnectFields();
    ConnectButtons();
    ClearHeader();
    ClearPurchase();
    SetHeaderReadOnly(true);
    UpdatePurchaseEditing();
    TheInvoiceRegForm = this;
}

TInvoiceRegForm::~TInvoiceRegForm()
{
    if (TheInvoiceRegForm == this)
        TheInvoiceRegForm = nullptr;
}

// ---------------------------------------------------------------- layout

void TInvoiceRegForm::BuildWindow()
{
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Logo"));
    logo->setPixmap(ProgramIcon().pixmap(48, 48));
    auto* appName = new QLabel(QString::fromUtf8(ProductName), this);
    appName->setObjectName(QStringLiteral("AppNameLabel"));
    QFont nameFont = appName->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 2);
    appName->setFont(nameFont);
    auto* version = new QLabel(QStringLiteral("Version ") + QString::fromUtf8(VersionText), this);
    version->setObjectName(QStringLiteral("VersionLabel"));

    auto* title = new QHBoxLayout;
    title->addWidget(logo);
    auto* names = new QVBoxLayout;
    names->addWidget(appName);
    names->addWidget(version);
    title->addLayout(names);
    title->addStretch();

    m_exportedLabel = new QLabel(
        QStringLiteral("Verifikationen är exporterad och kan inte ändras. Den visas endast."), this);
    m_exportedLabel->setObjectName(QStringLiteral("ExportedLabel"));
    m_exportedLabel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    m_exportedLabel->setWordWrap(true);
    m_exportedLabel->hide();

    // The invoice list lies over the header group while it is shown.
    auto* headerStack = new QGridLayout;
    headerStack->addWidget(BuildHeaderGroup(), 0, 0);
    m_listView1 = new QTreeWidget(this);
    m_listView1->setObjectName(QStringLiteral("ListView1"));
    m_listView1->setColumnCount(3);
    m_listView1->setHeaderLabels({QStringLiteral("Fakt.datum"), QStringLiteral("Ver.nr."), QString()});
    m_listView1->setColumnHidden(InvoiceKeyColumn, true);
    m_listView1->setColumnWidth(0, 100);
    m_listView1->setRootIsDecorated(false);
    m_listView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView1->hide();
    headerStack->addWidget(m_listView1, 0, 0);

    auto* left = new QVBoxLayout;
    left->addLayout(headerStack);
    left->addWidget(BuildPurchaseGroup());
    left->addWidget(m_exportedLabel);
    left->addStretch();

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(BuildButtons());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addLayout(body);

    // Tab order of the fields, then the buttons, the list and "Hjälp".
    const QList<QWidget*> order = {m_invoiceNr, m_dateOfPosting, m_invoiceDate, m_creditAccount, m_invoiceAmount,
                                   m_internalAccount, m_purchaseNumber, m_purchaseAmount, m_purchaseText,
                                   m_foreignAmount, m_exchangeRate, m_closePurchase, m_closeInvoice,
                                   m_representation, m_accountCode, m_ownAccountCode, m_preview,
                                   m_deletePurchase, m_deleteInvoice, m_listView1, m_helpButton};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_speedButton1->setFocusPolicy(Qt::NoFocus);
}

QGroupBox* TInvoiceRegForm::BuildHeaderGroup()
{
    m_headerGroup = new QGroupBox(QStringLiteral("Verifikation"), this);
    m_headerGroup->setObjectName(QStringLiteral("HeaderGroup"));
    m_invoiceNr = NewField(m_headerGroup, "InvoiceNr");
    m_speedButton1 = new QToolButton(m_headerGroup);
    m_speedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    m_speedButton1->setText(QStringLiteral("..."));
    m_speedButton1->setToolTip(QStringLiteral("Visa verifikationer"));
    m_dateOfPosting = NewField(m_headerGroup, "DateOfPosting");
    m_invoiceDate = NewField(m_headerGroup, "InvoiceDate");
    m_creditAccount = NewField(m_headerGroup, "CreditAccount", TKeyFilter::DigitKeys);
    m_invoiceAmount = NewField(m_headerGroup, "InvoiceAmount", TKeyFilter::SignedAmountKeys, TExitMask::Amount);
    m_internalAccount = NewField(m_headerGroup, "InternalAccount");
    m_lblRest = new QLabel(m_headerGroup);
    m_lblRest->setObjectName(QStringLiteral("lblRest"));

    auto* grid = new QGridLayout(m_headerGroup);
    const auto row = [grid, this](int r, const QString& caption, QWidget* field, QWidget* after = nullptr) {
        grid->addWidget(new QLabel(caption, m_headerGroup), r, 0);
        grid->addWidget(field, r, 1);
        if (after)
            grid->addWidget(after, r, 2);
    };
    row(0, QStringLiteral("Ver.nr."), m_invoiceNr, m_speedButton1);
    row(1, QStringLiteral("Bokf.datum"), m_dateOfPosting);
    row(2, QStringLiteral("Fakt.datum"), m_invoiceDate);
    row(3, QStringLiteral("Kreditkonto"), m_creditAccount);
    row(4, QStringLiteral("Totalbelopp"), m_invoiceAmount, new QLabel(QStringLiteral("SEK"), m_headerGroup));
    row(5, QStringLiteral("Kostn.st"), m_internalAccount);
    row(6, QStringLiteral("Rest"), m_lblRest);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(0, CaptionWidth);
    grid->setColumnMinimumWidth(2, UnitWidth);
    return m_headerGroup;
}

QGroupBox* TInvoiceRegForm::BuildPurchaseGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Notauppgifter"), this);
    group->setObjectName(QStringLiteral("PurchaseGroup"));
    m_purchaseNumber = NewField(group, "PurchaseNumber", TKeyFilter::DigitKeys);
    m_purchaseAmount = NewField(group, "PurchaseAmount", TKeyFilter::SignedAmountKeys, TExitMask::Amount);
    m_purchaseText = NewField(group, "PurchaseText");
    m_purchaseText->setMinimumHeight(2 * m_purchaseText->sizeHint().height() - 4);
    m_purchaseText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_foreignAmount = NewField(group, "ForeignAmount", TKeyFilter::AmountKeys, TExitMask::Amount);
    m_exchangeRate = NewField(group, "ExchangeRate", TKeyFilter::AmountKeys, TExitMask::Rate);

    auto* grid = new QGridLayout(group);
    const auto row = [grid, group](int r, const QString& caption, QWidget* field, QWidget* after = nullptr) {
        grid->addWidget(new QLabel(caption, group), r, 0);
        grid->addWidget(field, r, 1);
        if (after)
            grid->addWidget(after, r, 2);
    };
    row(0, QStringLiteral("Notanr"), m_purchaseNumber);
    row(1, QStringLiteral("Belopp"), m_purchaseAmount, new QLabel(QStringLiteral("SEK"), group));
    row(2, QStringLiteral("Text"), m_purchaseText);
    row(3, QStringLiteral("Utl. belopp"), m_foreignAmount);
    row(4, QStringLiteral("Kurs"), m_exchangeRate);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(0, CaptionWidth);
    grid->setColumnMinimumWidth(2, UnitWidth);
    return group;
}

QWidget* TInvoiceRegForm::BuildButtons()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ButtonPanel"));
    TButtonColumn buttons(panel, ButtonWidth);
    m_closePurchase = buttons.Add(QStringLiteral("F1:"), "ClosePurchase", QStringLiteral("Avsluta nota"));
    m_closeInvoice = buttons.Add(QStringLiteral("F2:"), "CloseInvoice", QStringLiteral("Avsluta ver"));
    m_representation = buttons.Add(QStringLiteral("F4:"), "Representation", QStringLiteral("Representation"));
    m_accountCode = buttons.Add(QStringLiteral("F5:"), "AccountCode", QStringLiteral("Övrig Kontering"));
    m_ownAccountCode = buttons.Add(QStringLiteral("F6:"), "OwnAccountCode", QStringLiteral("Egen Kontering"));
    m_preview = buttons.Add(QStringLiteral("F8:"), "Preview", QStringLiteral("Förhandsgranska"));
    m_deletePurchase = buttons.Add(QStringLiteral("F9:"), "DeletePurchase", QStringLiteral("Makulera nota"));
    m_deleteInvoice = buttons.Add(QStringLiteral("F10:"), "DeleteInvoice", QStringLiteral("Makulera ver"));
    buttons.AddGap(12);
    m_helpButton = buttons.Add(QString(), "HelpButton", QStringLiteral("Hjälp"));
    buttons.AddStretch();
    EnableCodingButtons(false);
    m_preview->setEnabled(false);
    return panel;
}

void TInvoiceRegForm::ConnectFields()
{
    connect(m_invoiceNr, &TEntryField::Exited, this, Guarded([this] { InvoiceNrExit(); }));
    connect(m_invoiceNr, &TEntryField::EnterPressed, m_listView1, &QWidget::hide);
    connect(m_dateOfPosting, &TEntryField::Exited, this, Guarded([this] { DateOfPostingExit(); }));
    connect(m_invoiceDate, &TEntryField::Exited, this, Guarded([this] { InvoiceDateExit(); }));
    connect(m_creditAccount, &TEntryField::Exited, this, Guarded([this] { CreditAccountExit(); }));
    connect(m_invoiceAmount, &TEntryField::Exited, this, Guarded([this] { InvoiceAmountExit(); }));
    connect(m_internalAccount, &TEntryField::Exited, this, Guarded([this] { InternalAccountExit(); }));
    connect(m_purchaseNumber, &TEntryField::Exited, this, Guarded([this] { PurchaseNumberExit(); }));
    connect(m_purchaseAmount, &TEntryField::Exited, this, Guarded([this] { PurchaseAmountExit(); }));
    connect(m_purchaseText, &TEntryField::Exited, this, Guarded([this] { PurchaseTextExit(); }));
    connect(m_foreignAmount, &TEntryField::Exited, this, Guarded([this] { ForeignAmountExit(); }));
    connect(m_exchangeRate, &TEntryField::Exited, this, Guarded([this] { ExchangeRateExit(); }));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == m_purchaseNumber)
            RunGuarded([this] { PurchaseNumberEnter(); });
    });
    m_purchaseAmount->installEventFilter(this);
    connect(m_listView1, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { RunGuarded([this, item] { ListView1Choose(item); }); });
}

void TInvoiceRegForm::ConnectButtons()
{
    connect(m_closePurchase, &QPushButton::clicked, this, Guarded([this] { ClosePurchaseClick(); }));
    connect(m_closeInvoice, &QPushButton::clicked, this, Guarded([this] { CloseInvoiceClick(); }));
    connect(m_representation, &QPushButton::clicked, this, Guarded([this] { OpenCodingPage(0); }));
    connect(m_accountCode, &QPushButton::clicked, this, Guarded([this] { OpenCodingPage(1); }));
    connect(m_ownAccountCode, &QPushButton::clicked, this, Guarded([this] { OpenCodingPage(2); }));
    connect(m_preview, &QPushButton::clicked, this, Guarded([this] { PreviewClick(); }));
    connect(m_deletePurchase, &QPushButton::clicked, this, Guarded([this] { DeletePurchaseClick(); }));
    connect(m_deleteInvoice, &QPushButton::clicked, this, Guarded([this] { DeleteInvoiceClick(); }));
    connect(m_helpButton, &QPushButton::clicked, this, Guarded([] { ShowHelp(InvoiceRegHelpContext); }));
    connect(m_speedButton1, &QToolButton::clicked, this, Guarded([this] { SpeedButton1Click(); }));

    m_keys = new TCommandKeys(this);
    m_keys->AddButton(Qt::Key_F1, m_closePurchase);
    m_keys->AddButton(Qt::Key_F2, m_closeInvoice);
    m_keys->AddButton(Qt::Key_F4, m_representation);
    m_keys->AddButton(Qt::Key_F5, m_accountCode);
    m_keys->AddButton(Qt::Key_F6, m_ownAccountCode);
    m_keys->AddButton(Qt::Key_F8, m_preview);
    m_keys->AddButton(Qt::Key_F9, m_deletePurchase);
    m_keys->AddButton(Qt::Key_F10, m_deleteInvoice);
}

QLineEdit* TInvoiceRegForm::InvoiceNrField() const
{
    return m_invoiceNr;
}

QLineEdit* TInvoiceRegForm::PurchaseNumberField() const
{
    return m_purchaseNumber;
}

void TInvoiceRegForm::FocusInvoiceNr()
{
    m_invoiceNr->setFocus(Qt::OtherFocusReason);
}

void TInvoiceRegForm::closeEvent(QCloseEvent* event)
{
    // Only a change of database or the end of the program frees this window.
    event->ignore();
}

bool TInvoiceRegForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_purchaseAmount && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->text() == QStringLiteral("+")) {
        RunGuarded([this] { PurchaseAmountPlus(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- screen procedures

void TInvoiceRegForm::SetFieldReadOnly(QLineEdit* field, bool readOnly)
{
    field->setReadOnly(readOnly);
    PaintFieldInactive(field, readOnly);
}

void TInvoiceRegForm::EnableCodingButtons(bool enabled)
{
    for (QPushButton* button : {m_representation, m_accountCode, m_ownAccountCode})
        button->setEnabled(enabled && !m_exported);
}

void TInvoiceRegForm::ClearHeader()
{
    for (QLineEdit* field : {m_dateOfPosting, m_invoiceDate, m_creditAccount, m_invoiceAmount, m_internalAccount})
        field->clear();
    m_lblRest->clear();
    UpdateInvoiceButtons();
}

void TInvoiceRegForm::ClearPurchase()
{
    for (QLineEdit* field : {m_purchaseNumber, m_purchaseAmount, m_purchaseText, m_foreignAmount, m_exchangeRate})
        field->clear();
    UpdatePurchaseButtons();
}

void TInvoiceRegForm::NewInvoice()
{
    m_invoice = std::make_unique<TInvoice>();
    m_exported = false;
    ShowExportedState();
    ClearHeader();
}

void TInvoiceRegForm::NewPurchase()
{
    m_purchase = std::make_unique<TPurchaseRegistration>();
    ClearPurchase();
}

int TInvoiceRegForm::CurrentInvoiceId() const
{
    return m_invoice->GetId();
}

void TInvoiceRegForm::ReloadPurchase(int purchaseId)
{
    m_purchase = std::make_unique<TPurchaseRegistration>();
    m_purchase->LoadById(purchaseId);
}

void TInvoiceRegForm::SetHeaderReadOnly(bool readOnly)
{
    readOnly = readOnly || m_exported;
    for (QLineEdit* field : {m_dateOfPosting, m_invoiceDate, m_creditAccount, m_invoiceAmount, m_internalAccount})
        SetFieldReadOnly(field, readOnly);
    if (!GetSettingBool(QStringLiteral("INTERNAL_COSTCENTRE"), false))
        SetFieldReadOnly(m_internalAccount, true);
    UpdateInvoiceButtons();
}

void TInvoiceRegForm::UpdatePurchaseEditing()
{
    SetFieldReadOnly(m_purchaseNumber, m_invoice->GetId() == 0);
    const bool detailsReadOnly = m_purchase->PurchaseNumber <= 0 || m_exported;
    for (QLineEdit* field : {m_purchaseAmount, m_purchaseText, m_foreignAmount, m_exchangeRate})
        SetFieldReadOnly(field, detailsReadOnly);
    UpdatePurchaseButtons();
}

void TInvoiceRegForm::UpdatePurchaseButtons()
{
    const bool enabled = !m_purchaseNumber->text().isEmpty() && !m_exported;
    m_deletePurchase->setEnabled(enabled);
    m_closePurchase->setEnabled(enabled);
}

void TInvoiceRegForm::UpdateInvoiceButtons()
{
    const bool enabled = !m_invoiceNr->text().isEmpty();
    m_deleteInvoice->setEnabled(enabled);
    m_closeInvoice->setEnabled(enabled);
    m_preview->setEnabled(enabled && VoucherPreview() && m_invoice->GetId() > 0);
}

void TInvoiceRegForm::ShowExportedState()
{
    m_exportedLabel->setVisible(m_exported);
}

QString TInvoiceRegForm::CreditAccountText(int accountId)
{
    TChartOfAccount account;
    return account.LoadById(accountId) > 0 ? QString::number(account.AccountNumber) : QString();
}

void TInvoiceRegForm::ShowInvoice()
{
    ClearHeader();
    NewPurchase();
    m_exported = m_invoice->State >= isExported;
    ShowExportedState();
    SetHeaderReadOnly(false);
    UpdatePurchaseEditing();
    EnableCodingButtons(false);
    m_preview->setEnabled(false);
    m_creditAccount->setText(CreditAccountText(m_invoice->fkCreditAccount));
    m_internalAccount->setText(m_invoice->InternalAccountValue(InternalAccountId(1)));
    m_invoiceAmount->setText(FormatAmountText(m_invoice->TotalAmount));
    if (IsNoDate(m_invoice->DateOfPosting)) {
        m_dateOfPosting->setText(DateToText(Today()));
        m_invoice->DateOfPosting = ParseDateEntry(m_dateOfPosting->text());
    } else {
        m_dateOfPosting->setText(DateToText(m_invoice->DateOfPosting));
    }
    m_invoiceDate->setText(DateToText(m_invoice->InvoiceDate));
    UpdateInvoiceButtons();
}

void TInvoiceRegForm::ShowPurchase()
{
    UpdatePurchaseEditing();
    m_purchaseAmount->setText(FormatAmountText(m_purchase->Amount));
    m_purchaseText->setText(m_purchase->Comment);
    m_purchaseText->setCursorPosition(0);   // a long text shows its beginning
    m_foreignAmount->setText(FormatAmountText(m_purchase->ForeignAmount));
    m_exchangeRate->setText(FormatRateText(m_purchase->ExchangeRate));
    UpdatePurchaseButtons();
}

void TInvoiceRegForm::SaveInvoice()
{
    if (!m_exported && m_invoice->IsValid() && !m_invoiceAmount->text().isEmpty()) {
        m_invoice->Save();
        m_invoice->SetInternalAccountValue(InternalAccountId(1), m_internalAccount->text());
    }
    UpdatePurchaseEditing();
    UpdateRemaining();
    UpdateInvoiceButtons();
}

void TInvoiceRegForm::SavePurchase()
{
    if (!m_exported && m_purchase->IsValid()) {
        m_purchase->Currency = m_purchase->Amount != m_purchase->ForeignAmount ? ForeignCurrency : GetLocalCurrency();
        m_purchase->Save();
        EnableCodingButtons(true);
    } else {
        EnableCodingButtons(false);
    }
    UpdateRemaining();
}

void TInvoiceRegForm::UpdateRemaining()
{
    m_lblRest->setText(FormatAmountFine(RoundTo2(m_invoice->TotalAmount - m_invoice->PurchaseTotal())));
}

TPurchaseFields TInvoiceRegForm::PurchaseFields() const
{
    TPurchaseFields fields;
    fields.AmountText = m_purchaseAmount->text();
    fields.ForeignText = m_foreignAmount->text();
    fields.RateText = m_exchangeRate->text();
    fields.Amount = m_purchase->Amount;
    fields.ForeignAmount = m_purchase->ForeignAmount;
    fields.ExchangeRate = m_purchase->ExchangeRate;
    return fields;
}

void TInvoiceRegForm::SetPurchaseFields(const TPurchaseFields& fields)
{
    m_purchaseAmount->setText(fields.AmountText);
    m_foreignAmount->setText(fields.ForeignText);
    m_exchangeRate->setText(fields.RateText);
    m_purchase->Amount = fields.Amount;
    m_purchase->ForeignAmount = fields.ForeignAmount;
    m_purchase->ExchangeRate = fields.ExchangeRate;
}

void TInvoiceRegForm::RecalcExchangeRate()
{
    TPurchaseFields fields = PurchaseFields();
    ::RecalcExchangeRate(fields);
    SetPurchaseFields(fields);
}

void TInvoiceRegForm::FillInvoiceList()
{
    m_listView1->clear();
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getInvoicesLessThanState.sql"));
    query.SetPlaceholder(QStringLiteral("{State}"), int(isExported));
    query.SetPlaceholder(QStringLiteral("{fkPersonID}"), LoginPersonId());
    query.OpenTemplate();
    for (query.First(); !query.Eof(); query.Next()) {
        auto* item = new QTreeWidgetItem(m_listView1);
        item->setText(0, DateToText(query.FieldAsDate(QStringLiteral("InvoiceDate"))));
        item->setText(1, query.FieldAsText(QStringLiteral("InvoiceNumber")));
        item->setText(InvoiceKeyColumn, QString::number(query.FieldAsInteger(QStringLiteral("Invoice_ID"))));
    }
}

// ---------------------------------------------------------------- header fields

void TInvoiceRegForm::InvoiceNrExit()
{
    const QString number = m_invoiceNr->text();
    if (number.isEmpty()) {
        NewInvoice();
        NewPurchase();
        SetHeaderReadOnly(true);
    } else if (m_invoice->FindByNumber(number, LoginPersonId()) > 0) {
        ShowInvoice();
        m_invoice->InvoiceNumber = number;
        SetHeaderReadOnly(false);
        SaveInvoice();
    } else {
        StartNewVoucher();
    }
    UpdatePurchaseEditing();
    UpdateInvoiceButtons();
}

void TInvoiceRegForm::StartNewVoucher()
{
    NewInvoice();
    NewPurchase();
    ClearHeader();
    m_dateOfPosting->setText(DateToText(Today()));
    m_invoice->DateOfPosting = ParseDateEntry(m_dateOfPosting->text());
    m_invoice->fkCreatedBy = LoginPersonId();
    m_invoice->fkPersonID = LoginPersonId();
    const QString credit = CreditAccountText(GetSettingInt(QStringLiteral("CREDITACCOUNT"), 0));
    m_creditAccount->setText(credit.isEmpty() ? QStringLiteral("0") : credit);
    m_invoice->InvoiceNumber = m_invoiceNr->text();
    SetHeaderReadOnly(false);
    SaveInvoice();
}

void TInvoiceRegForm::TakeDateEntry(TEntryField* field, double& date)
{
    const QString typed = field->text().trimmed();
    TDateTime parsed = 0;
    bool readable = true;
    try {
        parsed = ParseDateEntry(typed);
        readable = typed.isEmpty() || !IsNoDate(parsed);
    } catch (const EConvertError&) {
        readable = false;
    }
    // An unreadable date keeps the one before, so nothing stored is lost to a typing slip.
    if (readable)
        date = parsed;
    else
        ShowWarning(QStringLiteral("\"") + typed + QStringLiteral("\" är inget giltigt datum. Skriv till exempel 2026-03-31 eller 260331."));
    field->setText(DateToText(date));
    SaveInvoice();
}

void TInvoiceRegForm::DateOfPostingExit()
{
    if (!m_dateOfPosting->isReadOnly())
        TakeDateEntry(m_dateOfPosting, m_invoice->DateOfPosting);
}

void TInvoiceRegForm::InvoiceDateExit()
{
    if (!m_invoiceDate->isReadOnly())
        TakeDateEntry(m_invoiceDate, m_invoice->InvoiceDate);
}

void TInvoiceRegForm::CreditAccountExit()
{
    if (m_creditAccount->isReadOnly())
        return;
    TChartOfAccount account;
    const int found = account.FindByAccountNumber(m_creditAccount->text().trimmed());
    if (found > 0) {
        m_invoice->fkCreditAccount = found;
    } else {
        const int picked = SelectAccount(true);
        m_invoice->fkCreditAccount = picked;
        m_creditAccount->setText(CreditAccountText(picked));
    }
    SaveInvoice();
}

void TInvoiceRegForm::InvoiceAmountExit()
{
    if (m_invoiceAmount->isReadOnly())
        return;
    if (!m_invoiceAmount->text().isEmpty())
        m_invoice->TotalAmount = TextToFloat(m_invoiceAmount->text());
    SaveInvoice();
}

void TInvoiceRegForm::InternalAccountExit()
{
    if (!m_internalAccount->isReadOnly())
        SaveInvoice();
}

// ---------------------------------------------------------------- purchase fields

void TInvoiceRegForm::PurchaseNumberEnter()
{
    if (!m_purchaseNumber->text().isEmpty() || m_purchaseNumber->isReadOnly() || m_exported)
        return;
    m_purchaseNumber->setText(QString::number(m_invoice->NextPurchaseNumber()));
    m_purchaseAmount->setFocus(Qt::TabFocusReason);
}

void TInvoiceRegForm::PurchaseNumberExit()
{
    if (!m_purchaseNumber->isReadOnly()) {
        const QString typed = m_purchaseNumber->text();
        const std::optional<int> number = PurchaseNumberOf(typed);
        if (typed.isEmpty()) {
            NewPurchase();
            SetFieldReadOnly(m_purchaseNumber, false);
            EnableCodingButtons(false);
        } else if (!number) {
            ShowWarning(QStringLiteral("Notanumret måste vara ett heltal. \"") + typed + QStringLiteral("\" är det inte."));
            m_purchaseNumber->setText(m_purchase->PurchaseNumber > 0 ? QString::number(m_purchase->PurchaseNumber)
                                                                      : QString());
        } else {
            if (m_purchase->FindByNumber(*number, m_invoice->GetId()) > 0) {
                ShowPurchase();
            } else if (m_exported) {
                NewPurchase();
            } else {
                m_purchase = std::make_unique<TPurchaseRegistration>();
                m_purchase->PurchaseNumber = *number;
                m_purchase->fkInvoiceID = m_invoice->GetId();
                m_purchase->fkCreatedBy = LoginPersonId();
                m_purchase->fkPersonID = LoginPersonId();
                ClearPurchase();
                m_purchase->ExchangeRate = 1;
                m_exchangeRate->setText(QStringLiteral("1"));
            }
            if (m_purchase->PurchaseNumber > 0)
                m_purchaseNumber->setText(QString::number(m_purchase->PurchaseNumber));
            SavePurchase();
        }
    }
    UpdatePurchaseButtons();
    UpdatePurchaseEditing();
}

void TInvoiceRegForm::TakeAmountEntry(TEntryField* field, double& amount)
{
    if (field->isReadOnly())
        return;
    if (!field->text().isEmpty()) {
        amount = TextToFloat(field->text());
        RecalcExchangeRate();
    }
    SavePurchase();
}

void TInvoiceRegForm::PurchaseAmountExit()
{
    TakeAmountEntry(m_purchaseAmount, m_purchase->Amount);
}

void TInvoiceRegForm::PurchaseTextExit()
{
    if (m_purchaseText->isReadOnly())
        return;
    m_purchase->Comment = m_purchaseText->text();
    SavePurchase();
}

void TInvoiceRegForm::ForeignAmountExit()
{
    TakeAmountEntry(m_foreignAmount, m_purchase->ForeignAmount);
}

void TInvoiceRegForm::ExchangeRateExit()
{
    if (m_exchangeRate->isReadOnly())
        return;
    if (!m_exchangeRate->text().isEmpty()) {
        TPurchaseFields fields = PurchaseFields();
        ApplyExchangeRate(fields);
        SetPurchaseFields(fields);
    }
    SavePurchase();
}

void TInvoiceRegForm::PurchaseAmountPlus()
{
    if (m_purchaseAmount->isReadOnly())
        return;
    m_purchaseAmount->setText(FloatToText(RoundTo2(m_invoice->TotalAmount - m_invoice->RegisteredAmount())));
}

// ---------------------------------------------------------------- buttons

void TInvoiceRegForm::ClosePurchaseClick()
{
    if (m_purchaseNumber->isReadOnly() || !m_purchaseNumber->isEnabled() || m_exported)
        return;
    if (m_purchase->IsValid())
        m_purchase->Save();
    NewPurchase();
    EnableCodingButtons(false);
    m_purchaseNumber->setText(QString::number(m_invoice->NextPurchaseNumber()));
    m_purchaseNumber->setFocus(Qt::OtherFocusReason);
    m_purchaseNumber->selectAll();
    m_purchaseAmount->setFocus(Qt::TabFocusReason);
}

void TInvoiceRegForm::CloseInvoiceClick()
{
    bool clear = true;
    if (m_exported) {
        m_invoiceNr->clear();
    } else if (m_invoice->IsValid()) {
        m_invoice->Save();
        if (m_purchase->IsValid())
            m_purchase->Save();
        m_invoiceNr->clear();
    } else {
        clear = Prompt().Message(TMessageKind::Confirmation, CannotSaveVoucherQuestion, TButtons::YesNo) == TAnswer::Yes;
    }
    if (clear) {
        NewInvoice();
        NewPurchase();
    }
    EnableCodingButtons(false);
    m_preview->setEnabled(false);
    FocusInvoiceNr();
    SetHeaderReadOnly(true);
    UpdatePurchaseEditing();
}

void TInvoiceRegForm::DeletePurchaseClick()
{
    if (m_exported)
        return;
    if (m_purchase->GetId() == 0) {
        NewPurchase();
    } else if (Prompt().Message(TMessageKind::Confirmation,
                                QStringLiteral("Vill du verkligen radera notanummer ")
                                    + QString::number(m_purchase->PurchaseNumber) + u'?',
                                TButtons::YesNo)
               == TAnswer::Yes) {
        m_purchase->Delete();
        NewPurchase();
        UpdateRemaining();
    }
    EnableCodingButtons(false);
    m_purchaseNumber->setFocus(Qt::OtherFocusReason);
}

void TInvoiceRegForm::DeleteInvoiceClick()
{
    if (m_exported) {
        ShowError(QStringLiteral("Verifikationen är exporterad och kan inte makuleras."));
        return;
    }
    if (m_invoice->GetId() == 0) {
        m_invoiceNr->clear();
        NewInvoice();
        NewPurchase();
    } else if (Prompt().Message(TMessageKind::Confirmation,
                                QStringLiteral("Vill du verkligen radera verifikation ") + m_invoice->InvoiceNumber + u'?',
                                TButtons::YesNo)
               == TAnswer::Yes) {
        m_invoice->Delete();
        m_invoiceNr->clear();
        NewInvoice();
        NewPurchase();
    }
    SetHeaderReadOnly(true);
    EnableCodingButtons(false);
    FocusInvoiceNr();
    UpdatePurchaseEditing();
}

void TInvoiceRegForm::OpenCodingPage(int page)
{
    if (m_purchase->GetId() == 0 || m_exported)
        return;
    const TBusyCursor busy;
    const int purchaseId = m_purchase->GetId();
    const bool opening = !m_area->FindChild(QStringLiteral("AccountCodeForm"));
    auto* form = static_cast<TAccountCodeForm*>(m_area->OpenChildWindow(
        QStringLiteral("AccountCodeForm"), [purchaseId] { return new TAccountCodeForm(purchaseId); }));
    if (opening)
        FixRegistrationFrame(form, true);
    form->ShowPage(page);
}

void TInvoiceRegForm::PreviewClick()
{
    if (VoucherPreview() && m_invoice->GetId() > 0)
        VoucherPreview()(m_invoice->GetId());
}

void TInvoiceRegForm::SpeedButton1Click()
{
    if (m_listView1->isVisible()) {
        m_listView1->hide();
        return;
    }
    FillInvoiceList();
    m_listView1->show();
    m_listView1->raise();
    m_listView1->setFocus(Qt::OtherFocusReason);
    if (m_listView1->topLevelItemCount() > 0 && !m_listView1->currentItem())
        m_listView1->setCurrentItem(m_listView1->topLevelItem(0));
}

void TInvoiceRegForm::ListView1Choose(QTreeWidgetItem* item)
{
    if (item) {
        NewInvoice();
        m_invoice->LoadById(item->text(InvoiceKeyColumn).toInt());
        ShowInvoice();
        m_invoiceNr->setText(m_invoice->InvoiceNumber);
        SetHeaderReadOnly(false);
        SaveInvoice();
        m_dateOfPosting->setFocus(Qt::OtherFocusReason);
    }
    // Hidden only now, so that the focus leaving the list does not pass through "Ver.nr.".
    m_listView1->hide();
}
