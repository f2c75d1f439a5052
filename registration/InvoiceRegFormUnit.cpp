/*
 * Runs the registration window for vouchers: a header group for the voucher, a group for one
 * purchase at a time, and a column of function-key buttons. Leaving a field runs its exit handler,
 * which copies the typed text into the voucher session's invoice or purchase and stores it.
 * ShowEditing then recomputes which fields are writable and which buttons are enabled, and
 * UpdateRemaining refreshes the rest. The session's replace signals redraw the groups, so opening
 * or closing a voucher is shown through ShowInvoice and ShowPurchase. A coding window, found by
 * object name in the child-window area, is kept in step through its signals and is told to store
 * or discard when its purchase is left or deleted.
 */
#include "InvoiceRegFormUnit.h"

#include "AccountCodeFormUnit.h"
#include "ApplicationUnit.h"
#include "ChartOfAccount_Class.h"
#include "ChildWindowsUnit.h"
#include "CodingRulesUnit.h"
#include "CommandKeysUnit.h"
#include "DimensionValueFieldUnit.h"
#include "EntryFieldsUnit.h"
#include "HistoryFormUnit.h"
#include "ErrorUnit.h"
#include "FieldLookUnit.h"
#include "HelpUnit.h"
#include "InternalAccountValueUnit.h"
#include "Invoice_Class.h"
#include "ApprovalUnit.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "PurchaseRegistration_Class.h"
#include "ReceiptAttachUnit.h"
#include "ReceiptPaneUnit.h"
#include "Receipt_Class.h"
#include "VoucherSessionUnit.h"
#include "QueryUnit.h"
#include "SettingsUnit.h"
#include "ValdronaConstantUnit.h"
#include "ValueConversionUnit.h"
#include "ValdronaGuiUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const int InvoiceRegHelpContext = 202;
// Column of the invoice list that holds the voucher id; it is hidden from view and read back by
// ListView1Choose.
const int InvoiceKeyColumn = 2;
// The caption and unit columns of both groups, so that their fields line up.
const int CaptionWidth = 80;
const int UnitWidth = 30;
const int ButtonWidth = 130;
// Minimum width of every entry field; ShowReceipts also uses it as the least room for the receipt
// line.
const int FieldWidth = 170;

// Runs a handler; an error it raises is shown and the window goes on.
template <typename Handler>
auto Guarded(Handler handler)
{
    // The handler is copied into the lambda; the handlers here capture this, which holds because
    // each connect names the form as context, so Qt drops the connection when the form goes.
    return [handler] { RunGuarded(handler); };
}

// Creates an entry field with a key filter and exit mask, names it so it can be found by object
// name, and gives it the shared minimum width.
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
    // The frame is the window's QMdiSubWindow parent; a window without one is left as it is.
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame)
        return;
    // Only a title bar remains; setWindowFlags hides an already shown widget, which is why show
    // follows.
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    frame->setSystemMenu(nullptr);
    frame->show();
    if (centred) {
        frame->adjustSize();
        // A window larger than the area makes the program's window grow to hold
        // it, as far as the screen allows.
        QWidget* area = frame->parentWidget();
        // How far the frame exceeds the area in each direction, negatives clamped to zero; a
        // 900×600 frame in an 800×650 area lacks 100×0.
        const QSize lacking = (frame->size() - area->size()).expandedTo({0, 0});
        QWidget* program = area->window();
        if (lacking.width() > 0 || lacking.height() > 0) {
            // The program window keeps its top-left and grows by exactly the lacking size.
            QRect grown(program->geometry().topLeft(), program->size() + lacking);
            if (const QScreen* screen = program->screen()) {
                const QRect room = screen->availableGeometry();
                // The grown size is first cut to the screen's free room, then moved to lie inside
                // it; the max keeps the upper clamp bound from falling below the lower when the
                // window is as wide or high as the room.
                grown.setSize(grown.size().boundedTo(room.size()));
                grown.moveLeft(std::clamp(grown.left(), room.left(), std::max(room.left(), room.right() - grown.width())));
                grown.moveTop(std::clamp(grown.top(), room.top(), std::max(room.top(), room.bottom() - grown.height())));
            }
            // A maximized or full-screen program window is not resized.
            if (!program->isMaximized() && !program->isFullScreen())
                program->setGeometry(grown);
        }
        // Centred in the area, but never left of or above its origin, so the title bar stays
        // reachable when the frame is larger than the area.
        QRect placed = frame->geometry();
        placed.moveCenter(frame->parentWidget()->rect().center());
        frame->move(std::max(0, placed.x()), std::max(0, placed.y()));
    }
}

// Id of the person logged in; used as the session's owner and for receipts, lists and finishing.
int LoginPersonId()
{
    return GetLoginPerson().GetId();
}

// How a read-only voucher's state reads in a sentence about it.
QString StateWord(int state)
{
    // States are compared as ordered values: at or above isExported reads as exported, else at or
    // above isAttested as attested, anything lower as marked finished.
    if (state >= isExported)
        return QStringLiteral("exporterad");
    return state >= isAttested ? QStringLiteral("attesterad") : QStringLiteral("markerad som klar");
}

// The red line under the purchase: why the voucher cannot be changed, or why
// it came back to its owner; empty for a voucher being registered.
QString StateNotice(const TInvoice& invoice)
{
    // The checks run in this order, so an exported or exactly attested voucher gets the final
    // notice before the finished-and-waiting one is considered.
    if (invoice.State >= isExported || invoice.State == isAttested)
        return QStringLiteral("Verifikationen är ") + StateWord(invoice.State)
               + QStringLiteral(" och kan inte ändras. Den visas endast.");
    if (invoice.State >= isFinished)
        return QStringLiteral("Verifikationen är markerad som klar och väntar på attest. Den visas endast.");
    // A returned voucher is still editable; its line carries the comment it came back with.
    if (invoice.State == isReturned)
        return QStringLiteral("Returnerad: ") + invoice.ReturnComment;
    // Any other state, including a voucher not yet stored, yields an empty text, which hides the
    // label in ShowInvoice.
    return {};
}

} // namespace

// The cast assumes the child window under this name is a TInvoiceRegForm.
TInvoiceRegForm* OpenInvoiceRegForm(TChildWindowArea& area, TVoucherPreview preview)
{
    // The factory captures preview by reference and moves it into the new form, so it can only run
    // during this call.
    auto* form = static_cast<TInvoiceRegForm*>(area.OpenChildWindow(
        QStringLiteral("InvoiceRegForm"), [&area, &preview] { return new TInvoiceRegForm(&area, std::move(preview)); }));
    // No close box and no system menu: the window lives as long as the database is open.
    FixRegistrationFrame(form, false);
    // The cursor starts in the voucher number, the field whose exit opens or starts a voucher.
    form->FocusInvoiceNr();
    return form;
}

// The session is made for the logged-in person and parented to the form; the window is built
// before anything is connected, and both groups are drawn once at the end so the fields start in
// step with the session.
TInvoiceRegForm::TInvoiceRegForm(TChildWindowArea* area, TVoucherPreview preview, QWidget* parent)
    : QWidget(parent), m_area(area), m_showVoucher(std::move(preview)), m_session(new TVoucherSession(LoginPersonId(), this))
{
    setWindowTitle(QString::fromUtf8(ProductName));
    setWindowIcon(ProgramIcon());
    BuildWindow();
    ConnectFields();
    ConnectButtons();
    ConnectSession();
    ShowInvoice();
    ShowPurchase();
}

TInvoiceRegForm::~TInvoiceRegForm() = default;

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

    // The red state line under the purchase group, hidden until ShowInvoice gives it a notice.
    m_exportedLabel = new QLabel(this);
    m_exportedLabel->setObjectName(QStringLiteral("ExportedLabel"));
    m_exportedLabel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    m_exportedLabel->setWordWrap(true);
    m_exportedLabel->hide();

    // The invoice list lies over the header group while it is shown.
    auto* headerStack = new QGridLayout;
    headerStack->addWidget(BuildHeaderGroup(), 0, 0);
    // List of the person's vouchers not yet exported, filled anew each time SpeedButton1Click
    // shows it.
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
    // Same grid cell as the header group, so when shown it covers the group.
    headerStack->addWidget(m_listView1, 0, 0);

    auto* left = new QVBoxLayout;
    left->addLayout(headerStack);
    left->addWidget(BuildPurchaseGroup());
    left->addWidget(m_exportedLabel);
    left->addStretch();

    auto* body = new QHBoxLayout;
    // The field column takes the spare width; the button panel keeps its own.
    body->addLayout(left, 1);
    body->addWidget(BuildButtons());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addLayout(body);

    // Tab order of the fields, then the buttons, the list and "Hjälp".
    const QList<QWidget*> order = {m_invoiceNr, m_dateOfPosting, m_invoiceDate, m_creditAccount, m_invoiceAmount,
                                   m_internalAccount, m_purchaseNumber, m_purchaseAmount, m_purchaseText,
                                   m_foreignAmount, m_exchangeRate, m_closePurchase, m_closeInvoice,
                                   m_attachReceipt, m_representation, m_accountCode, m_ownAccountCode, m_finish, m_preview,
                                   m_deletePurchase, m_deleteInvoice, m_history, m_listView1, m_helpButton};
    // Each neighbouring pair is linked, which makes Tab walk the list from front to back.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The list button takes no focus, so Tab passes it by.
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
    TakeOnlyWritableDimensionValues(m_internalAccount);
    m_lblRest = new QLabel(m_headerGroup);
    m_lblRest->setObjectName(QStringLiteral("lblRest"));

    auto* grid = new QGridLayout(m_headerGroup);
    // Caption in column 0, field in column 1 and an optional unit or button in column 2, all
    // parented to the group.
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
    // Only the field column stretches.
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
    m_purchaseText = new TTextEntryField(group);
    m_purchaseText->setObjectName(QStringLiteral("PurchaseText"));
    m_purchaseText->setMinimumWidth(FieldWidth);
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
    m_receiptsLabel = new QLabel(group);
    m_receiptsLabel->setObjectName(QStringLiteral("ReceiptsLabel"));
    // Plain text, so file names are never read as markup.
    m_receiptsLabel->setTextFormat(Qt::PlainText);
    // The ignored horizontal policy keeps a long receipt line from widening the window;
    // ShowReceipts elides the text instead.
    m_receiptsLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row(5, QStringLiteral("Kvitton"), m_receiptsLabel);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(0, CaptionWidth);
    grid->setColumnMinimumWidth(2, UnitWidth);
    return group;
}

// Builds the button column; each F-key legend is matched to its button in ConnectButtons, and
// Hjälp has no legend.
QWidget* TInvoiceRegForm::BuildButtons()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ButtonPanel"));
    TButtonColumn buttons(panel, ButtonWidth);
    m_closePurchase = buttons.Add(QStringLiteral("F1:"), "ClosePurchase", QStringLiteral("Avsluta nota"));
    m_closeInvoice = buttons.Add(QStringLiteral("F2:"), "CloseInvoice", QStringLiteral("Avsluta ver"));
    m_attachReceipt = buttons.Add(QStringLiteral("F3:"), "AttachReceipt", QStringLiteral("Bifoga kvitto..."));
    m_attachReceipt->setToolTip(QStringLiteral("Bifogar en bild (JPEG, PNG) eller PDF-fil till notan. Ctrl+V klistrar "
                                               "in en bild; filer kan också dras till fönstret."));
    m_representation = buttons.Add(QStringLiteral("F4:"), "Representation", QStringLiteral("Representation"));
    m_accountCode = buttons.Add(QStringLiteral("F5:"), "AccountCode", QStringLiteral("Övrig Kontering"));
    m_ownAccountCode = buttons.Add(QStringLiteral("F6:"), "OwnAccountCode", QStringLiteral("Egen Kontering"));
    m_finish = buttons.Add(QStringLiteral("F7:"), "Finish", QStringLiteral("Klar"));
    m_preview = buttons.Add(QStringLiteral("F8:"), "Preview", QStringLiteral("Förhandsgranska"));
    m_deletePurchase = buttons.Add(QStringLiteral("F9:"), "DeletePurchase", QStringLiteral("Makulera nota"));
    m_deleteInvoice = buttons.Add(QStringLiteral("F10:"), "DeleteInvoice", QStringLiteral("Makulera ver"));
    m_history = buttons.Add(QStringLiteral("F11:"), "History", QStringLiteral("Historik"));
    buttons.AddGap(12);
    m_helpButton = buttons.Add(QString(), "HelpButton", QStringLiteral("Hjälp"));
    buttons.AddStretch();
    return panel;
}

void TInvoiceRegForm::ConnectFields()
{
    // Every field hands its text on through Exited; each handler runs guarded.
    connect(m_invoiceNr, &TEntryField::Exited, this, Guarded([this] { InvoiceNrExit(); }));
    // Enter in the voucher number also closes the invoice list if it is open.
    connect(m_invoiceNr, &TEntryField::EnterPressed, m_listView1, &QWidget::hide);
    connect(m_dateOfPosting, &TEntryField::Exited, this, Guarded([this] { DateOfPostingExit(); }));
    connect(m_invoiceDate, &TEntryField::Exited, this, Guarded([this] { InvoiceDateExit(); }));
    connect(m_creditAccount, &TEntryField::Exited, this, Guarded([this] { CreditAccountExit(); }));
    connect(m_invoiceAmount, &TEntryField::Exited, this, Guarded([this] { InvoiceAmountExit(); }));
    connect(m_internalAccount, &TEntryField::Exited, this, Guarded([this] { InternalAccountExit(); }));
    connect(m_purchaseNumber, &TEntryField::Exited, this, Guarded([this] { PurchaseNumberExit(); }));
    connect(m_purchaseAmount, &TEntryField::Exited, this, Guarded([this] { PurchaseAmountExit(); }));
    connect(m_purchaseText, &TTextEntryField::Exited, this, Guarded([this] { PurchaseTextExit(); }));
    connect(m_foreignAmount, &TEntryField::Exited, this, Guarded([this] { ForeignAmountExit(); }));
    connect(m_exchangeRate, &TEntryField::Exited, this, Guarded([this] { ExchangeRateExit(); }));
    // Entering the purchase number is noticed from the application-wide focus change, whatever
    // moved the focus there, and proposes the next number.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == m_purchaseNumber)
            RunGuarded([this] { PurchaseNumberEnter(); });
    });
    // The filter catches '+' typed into the purchase amount; see eventFilter.
    m_purchaseAmount->installEventFilter(this);
    // Activating a row of the list opens that voucher.
    connect(m_listView1, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { RunGuarded([this, item] { ListView1Choose(item); }); });
}

void TInvoiceRegForm::ConnectButtons()
{
    connect(m_closePurchase, &QPushButton::clicked, this, Guarded([this] { ClosePurchaseClick(); }));
    connect(m_closeInvoice, &QPushButton::clicked, this, Guarded([this] { CloseInvoiceClick(); }));
    // The three coding buttons open one coding window at pages 0, 1 and 2.
    connect(m_representation, &QPushButton::clicked, this, Guarded([this] { OpenCodingPage(0); }));
    connect(m_accountCode, &QPushButton::clicked, this, Guarded([this] { OpenCodingPage(1); }));
    connect(m_ownAccountCode, &QPushButton::clicked, this, Guarded([this] { OpenCodingPage(2); }));
    connect(m_finish, &QPushButton::clicked, this, Guarded([this] { FinishClick(); }));
    connect(m_preview, &QPushButton::clicked, this, Guarded([this] { PreviewClick(); }));
    connect(m_deletePurchase, &QPushButton::clicked, this, Guarded([this] { DeletePurchaseClick(); }));
    connect(m_deleteInvoice, &QPushButton::clicked, this, Guarded([this] { DeleteInvoiceClick(); }));
    connect(m_history, &QPushButton::clicked, this, Guarded([this] { HistoryClick(); }));
    connect(m_attachReceipt, &QPushButton::clicked, this, Guarded([this] { AttachReceiptClick(); }));
    connect(m_helpButton, &QPushButton::clicked, this, Guarded([] { ShowHelp(InvoiceRegHelpContext); }));
    connect(m_speedButton1, &QToolButton::clicked, this, Guarded([this] { SpeedButton1Click(); }));

    // Each function key presses its button.
    m_keys = new TCommandKeys(this);
    m_keys->AddButton(Qt::Key_F1, m_closePurchase);
    m_keys->AddButton(Qt::Key_F2, m_closeInvoice);
    m_keys->AddButton(Qt::Key_F3, m_attachReceipt);
    m_keys->AddButton(Qt::Key_F4, m_representation);
    m_keys->AddButton(Qt::Key_F5, m_accountCode);
    m_keys->AddButton(Qt::Key_F6, m_ownAccountCode);
    m_keys->AddButton(Qt::Key_F7, m_finish);
    m_keys->AddButton(Qt::Key_F8, m_preview);
    m_keys->AddButton(Qt::Key_F9, m_deletePurchase);
    m_keys->AddButton(Qt::Key_F10, m_deleteInvoice);
    m_keys->AddButton(Qt::Key_F11, m_history);
    // A picture on the clipboard is pasted as a receipt; a text goes into the field as ever.
    m_keys->AddCombination(
        Qt::CTRL | Qt::Key_V, Guarded([this] { PasteReceipt(); }),
        [this] { return m_attachReceipt->isEnabled() && ClipboardHoldsPicture(); });
    // Dropped files go to the purchase PurchaseForReceipt yields, which may store it first; drops
    // count only while attaching is enabled.
    new TReceiptDrops(this, [this] { return m_attachReceipt->isEnabled(); }, [this] { return PurchaseForReceipt(); },
                      LoginPersonId());
}

void TInvoiceRegForm::ConnectSession()
{
    // Receipts attached or taken off anywhere show in the count at once.
    connect(&ReceiptNotifier(), &TReceiptNotifier::ReceiptsChanged, this, [this](int purchaseId) {
        // Only a change to the purchase on screen refreshes the receipt line.
        if (purchaseId == m_session->Purchase().GetId())
            RunGuarded([this] { ShowReceipts(); });
    });
    // Opening, reloading or closing a voucher or purchase redraws its group through these.
    connect(m_session, &TVoucherSession::InvoiceReplaced, this, &TInvoiceRegForm::ShowInvoice);
    connect(m_session, &TVoucherSession::PurchaseReplaced, this, &TInvoiceRegForm::ShowPurchase);
    // A coding window whose purchase is deleted has nothing left to store.
    connect(m_session, &TVoucherSession::PurchaseDeleted, this, [this](int purchaseId) {
        if (TAccountCodeForm* coding = CodingForm(); coding && coding->PurchaseId() == purchaseId)
            coding->Discard();
    });
    // Deleting the voucher discards a coding window on it.
    connect(m_session, &TVoucherSession::InvoiceDeleted, this, [this](int invoiceId) {
        if (TAccountCodeForm* coding = CodingForm(); coding && coding->InvoiceId() == invoiceId)
            coding->Discard();
    });
}

int TInvoiceRegForm::CurrentInvoiceId() const
{
    return m_session->Invoice().GetId();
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

// Only a '+' key press in the purchase amount is swallowed and answered with the remaining amount;
// every other event goes on as usual.
bool TInvoiceRegForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_purchaseAmount && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->text() == QStringLiteral("+")) {
        RunGuarded([this] { PurchaseAmountPlus(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns whether work may end. An open coding window must first store its coding or the answer is
// no. Then the focused field is cleared so it stores its text. An unstorable voucher or purchase
// needs a Yes.
bool TInvoiceRegForm::FinishWork()
{
    if (TAccountCodeForm* coding = CodingForm(); coding && !coding->Button5Click())
        return false;
    // The field being typed in stores what it holds, as leaving it would.
    if (QWidget* focused = focusWidget(); focused && focused->hasFocus())
        focused->clearFocus();
    QString question;
    // A voucher whose header is still editable but has no id could not be stored.
    if (m_session->CanEditHeader() && m_session->Invoice().GetId() == 0)
        question = QStringLiteral("Verifikationen går inte att spara som den är ifylld.");
    else if (m_session->HasUnstorablePurchase())
        question = QStringLiteral("Notan går inte att spara som den är ifylld.");
    if (question.isEmpty())
        return true;
    // No is the default answer, so Enter keeps the window.
    return Prompt().Message(TMessageKind::Confirmation, question + QStringLiteral(" Vill du stänga ändå?"),
                            TButtons::YesNo, TAnswer::No)
           == TAnswer::Yes;
}

// ---------------------------------------------------------------- screen procedures

void TInvoiceRegForm::SetFieldReadOnly(QWidget* field, bool readOnly)
{
    // Set through the property system, so it works on any field class with a readOnly property
    // without a cast.
    field->setProperty("readOnly", readOnly);
    PaintFieldInactive(field, readOnly);
}

// Number of the account with this id, or empty when LoadById finds none.
QString TInvoiceRegForm::CreditAccountText(int accountId)
{
    TChartOfAccount account;
    return account.LoadById(accountId) > 0 ? QString::number(account.AccountNumber) : QString();
}

void TInvoiceRegForm::ShowInvoice()
{
    TInvoice& invoice = m_session->Invoice();
    // shown: a voucher is open, stored or not, so its number, credit account and dates show;
    // stored (id > 0) is needed as well for the internal account and total.
    const bool shown = m_session->HasVoucher();
    const bool stored = invoice.GetId() > 0;
    if (shown)
        m_invoiceNr->setText(invoice.InvoiceNumber);
    const QString notice = StateNotice(invoice);
    m_exportedLabel->setText(notice);
    m_exportedLabel->setVisible(!notice.isEmpty());
    m_creditAccount->setText(shown ? CreditAccountText(invoice.fkCreditAccount) : QString());
    // The value of internal account 1, the one behind the Kostn.st field.
    m_internalAccount->setText(stored ? invoice.InternalAccountValue(InternalAccountId(1)) : QString());
    m_invoiceAmount->setText(stored ? FormatAmountText(invoice.TotalAmount) : QString());
    m_dateOfPosting->setText(shown ? DateToText(invoice.DateOfPosting) : QString());
    m_invoiceDate->setText(shown ? DateToText(invoice.InvoiceDate) : QString());
    // Writability and the rest follow the values just shown.
    ShowEditing();
    UpdateRemaining();
}

void TInvoiceRegForm::ShowPurchase()
{
    const TPurchaseRegistration& purchase = m_session->Purchase();
    // numbered: the purchase has a number; stored: it has an id; a number without an id is a
    // purchase being registered.
    const bool numbered = purchase.PurchaseNumber > 0;
    const bool stored = purchase.GetId() > 0;
    m_purchaseNumber->setText(numbered ? QString::number(purchase.PurchaseNumber) : QString());
    m_purchaseAmount->setText(stored ? FormatAmountText(purchase.Amount) : QString());
    m_purchaseText->setText(purchase.Comment);
    m_purchaseText->setCursorPosition(0);   // a long text shows its beginning
    m_foreignAmount->setText(stored ? FormatAmountText(purchase.ForeignAmount) : QString());
    // Stored rate, else 1 for a numbered but unstored purchase, else empty; a new purchase
    // numbered 3 thus shows rate 1 and no amounts.
    m_exchangeRate->setText(stored ? FormatRateText(purchase.ExchangeRate) : numbered ? QStringLiteral("1") : QString());
    ShowReceipts();
    ShowEditing();
    UpdateRemaining();
}

void TInvoiceRegForm::ShowEditing()
{
    const bool header = m_session->CanEditHeader();
    // The header fields follow CanEditHeader as one.
    for (QLineEdit* field : {m_dateOfPosting, m_invoiceDate, m_creditAccount, m_invoiceAmount, m_internalAccount})
        SetFieldReadOnly(field, !header);
    // An internal account 1 not in use keeps its field read-only, whatever the header rule says.
    if (!InternalAccountInUse(1))
        SetFieldReadOnly(m_internalAccount, true);
    SetFieldReadOnly(m_purchaseNumber, !m_session->CanEditPurchaseNumber());
    for (QWidget* field : std::initializer_list<QWidget*>{m_purchaseAmount, m_purchaseText, m_foreignAmount, m_exchangeRate})
        SetFieldReadOnly(field, !m_session->CanEditPurchase());

    // The voucher buttons go by the number field's text, not the session, so a number typed into a
    // new voucher counts.
    const bool numbered = !m_invoiceNr->text().isEmpty();
    m_deleteInvoice->setEnabled(numbered);
    m_closeInvoice->setEnabled(numbered);
    // Preview needs a stored voucher and a preview action handed in.
    m_preview->setEnabled(numbered && m_showVoucher && CurrentInvoiceId() > 0);
    // Finish needs a stored voucher that is still writable.
    m_finish->setEnabled(numbered && CurrentInvoiceId() > 0 && !m_session->IsReadOnly());
    m_history->setEnabled(CurrentInvoiceId() > 0);
    // A purchase counts as shown when its number field holds text and the voucher is writable.
    const bool purchaseShown = !m_purchaseNumber->text().isEmpty() && !m_session->IsReadOnly();
    m_deletePurchase->setEnabled(purchaseShown);
    m_closePurchase->setEnabled(purchaseShown);
    const bool coding = m_session->CanCode();
    for (QPushButton* button : {m_representation, m_accountCode, m_ownAccountCode})
        button->setEnabled(coding);
    // A stored purchase takes a receipt whatever its voucher's state; one being
    // registered is stored first.
    m_attachReceipt->setEnabled(m_session->Purchase().GetId() > 0 || purchaseShown);
}

void TInvoiceRegForm::ShowReceipts()
{
    const int purchaseId = m_session->Purchase().GetId();
    // An unstored purchase gets an empty line, which SavePurchase later takes as the sign that it
    // has just been stored.
    if (purchaseId <= 0) {
        m_receiptsLabel->setText(QString());
        return;
    }
    const std::vector<TReceiptInfo> receipts = ReceiptsOfPurchase(purchaseId);
    QStringList names;
    for (const TReceiptInfo& receipt : receipts)
        names << receipt.FileName;
    // Two receipts a.pdf and b.png read "2: a.pdf, b.png"; none reads "Inga".
    const QString text = receipts.empty() ? QStringLiteral("Inga") : QStringLiteral("%1: %2").arg(receipts.size()).arg(names.join(QStringLiteral(", ")));
    // The tip lists one name per line and is empty when there are none.
    m_receiptsLabel->setToolTip(names.join(u'\n'));
    // Many or long names end in an ellipsis within the field's width; the tip holds them all.
    const int room = std::max(FieldWidth, m_receiptsLabel->width());
    m_receiptsLabel->setText(m_receiptsLabel->fontMetrics().elidedText(text, Qt::ElideRight, room));
}

// Returns the id of the purchase on screen, storing an unstored but valid one first; when there is
// still none it shows an error and returns 0 or less.
int TInvoiceRegForm::PurchaseForReceipt()
{
    if (m_session->Purchase().GetId() <= 0 && m_session->Purchase().IsValid())
        SavePurchase();
    const int purchaseId = m_session->Purchase().GetId();
    if (purchaseId <= 0)
        ShowError(QStringLiteral("Registrera notans belopp innan du bifogar ett kvitto till den."));
    return purchaseId;
}

void TInvoiceRegForm::AttachReceiptClick()
{
    const int purchaseId = PurchaseForReceipt();
    if (purchaseId <= 0)
        return;
    // A cancelled dialog gives an empty path, and nothing is attached.
    const QString path = Prompt().OpenFileName(QStringLiteral("Bifoga kvitto"), QString(), ReceiptFileFilter());
    if (!path.isEmpty())
        AttachReceiptFiles(purchaseId, {path}, LoginPersonId());
}

void TInvoiceRegForm::PasteReceipt()
{
    if (const int purchaseId = PurchaseForReceipt(); purchaseId > 0)
        AttachReceiptData(purchaseId, QGuiApplication::clipboard()->mimeData(), LoginPersonId());
}

void TInvoiceRegForm::UpdateRemaining()
{
    // The rest is empty when no voucher is open.
    m_lblRest->setText(m_session->HasVoucher() ? FormatAmountFine(m_session->Rest()) : QString());
}

void TInvoiceRegForm::SaveInvoice()
{
    // Passes whether the total field holds text and the internal account text as typed; the result
    // is not checked here, unlike in CloseInvoiceClick.
    m_session->SaveInvoice(!m_invoiceAmount->text().isEmpty(), m_internalAccount->text());
    ShowEditing();
    UpdateRemaining();
}

void TInvoiceRegForm::SavePurchase()
{
    m_session->SavePurchase();
    // A purchase stored just now shows that it has no receipts yet.
    if (m_receiptsLabel->text().isEmpty())
        ShowReceipts();
    ShowEditing();
    UpdateRemaining();
}

TPurchaseFields TInvoiceRegForm::PurchaseFields() const
{
    // Packs the three field texts with the purchase's numbers for RecalcExchangeRate and
    // ApplyExchangeRate.
    const TPurchaseRegistration& purchase = m_session->Purchase();
    TPurchaseFields fields;
    fields.AmountText = m_purchaseAmount->text();
    fields.ForeignText = m_foreignAmount->text();
    fields.RateText = m_exchangeRate->text();
    fields.Amount = purchase.Amount;
    fields.ForeignAmount = purchase.ForeignAmount;
    fields.ExchangeRate = purchase.ExchangeRate;
    // Domestic when the foreign amount equals the amount at rate 1, e.g. 250 and 250 at 1.
    fields.Domestic = purchase.ForeignAmount == purchase.Amount && purchase.ExchangeRate == 1;
    return fields;
}

// Writes the recalculated texts to the fields and the numbers into the session's purchase; nothing
// is stored until SavePurchase.
void TInvoiceRegForm::SetPurchaseFields(const TPurchaseFields& fields)
{
    TPurchaseRegistration& purchase = m_session->Purchase();
    m_purchaseAmount->setText(fields.AmountText);
    m_foreignAmount->setText(fields.ForeignText);
    m_exchangeRate->setText(fields.RateText);
    purchase.Amount = fields.Amount;
    purchase.ForeignAmount = fields.ForeignAmount;
    purchase.ExchangeRate = fields.ExchangeRate;
}

void TInvoiceRegForm::FillInvoiceList()
{
    m_listView1->clear();
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getInvoicesLessThanState.sql"));
    // The state limit and the person's id are filled into the template's placeholders before it
    // runs.
    query.SetPlaceholder(QStringLiteral("{State}"), int(isExported));
    query.SetPlaceholder(QStringLiteral("{fkPersonID}"), LoginPersonId());
    query.OpenTemplate();
    // One row per record: invoice date, voucher number and the hidden id.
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
    // The number typed decides what OpenVoucher does; only a started or found voucher needs more
    // here.
    switch (m_session->OpenVoucher(m_invoiceNr->text())) {
    case TVoucherSession::TOpened::Started: {
        // The credit account of the settings is proposed; the voucher takes it when the field is left.
        const QString credit = CreditAccountText(GetSettingInt(CompanySetting::CreditAccount));
        // Without a credit account in the settings "0" is proposed, which CreditAccountExit then
        // looks up like any typed number.
        m_creditAccount->setText(credit.isEmpty() ? QStringLiteral("0") : credit);
        break;
    }
    case TVoucherSession::TOpened::Found:
        // A voucher stored without a date of posting takes today's.
        SaveInvoice();
        break;
    case TVoucherSession::TOpened::None:
    case TVoucherSession::TOpened::Kept:
        break;
    }
    // The buttons follow the number now in the field, whatever the outcome.
    ShowEditing();
}

// Returns false and takes nothing for text that fails to parse or parses to no date; empty text is
// accepted and stores whatever ParseDateEntry gives for it.
bool TInvoiceRegForm::TakeDateEntry(TEntryField* field, double& date)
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
    if (!readable) {
        // Nothing is taken from an impossible date: the cursor goes back to it,
        // once the focus change that left the field is over.
        ShowWarning(QStringLiteral("\"") + typed
                    + QStringLiteral("\" är inget giltigt datum. Skriv till exempel 2026-03-31 eller 260331."));
        QMetaObject::invokeMethod(
            field,
            [field] {
                field->setFocus(Qt::OtherFocusReason);
                field->selectAll();
            },
            Qt::QueuedConnection);
        return false;
    }
    // date refers into the session's invoice, so this writes the voucher's own field before it is
    // stored.
    date = parsed;
    // The field is rewritten in the form DateToText gives, whichever form was typed.
    field->setText(DateToText(date));
    SaveInvoice();
    return true;
}

void TInvoiceRegForm::DateOfPostingExit()
{
    // A read-only field only loses focus; nothing is taken or stored.
    if (!m_dateOfPosting->isReadOnly())
        TakeDateEntry(m_dateOfPosting, m_session->Invoice().DateOfPosting);
}

void TInvoiceRegForm::InvoiceDateExit()
{
    if (!m_invoiceDate->isReadOnly())
        TakeDateEntry(m_invoiceDate, m_session->Invoice().InvoiceDate);
}

void TInvoiceRegForm::CreditAccountExit()
{
    if (m_creditAccount->isReadOnly())
        return;
    TInvoice& invoice = m_session->Invoice();
    TChartOfAccount account;
    // Returns the account id for the trimmed number, 0 or less when none matches.
    const int found = account.FindByAccountNumber(m_creditAccount->text().trimmed());
    if (found > 0) {
        invoice.fkCreditAccount = found;
    } else {
        // An unknown number opens the account picker; its choice, whatever it is, becomes the
        // credit account and its number is shown.
        const int picked = SelectAccount(true);
        invoice.fkCreditAccount = picked;
        m_creditAccount->setText(CreditAccountText(picked));
    }
    SaveInvoice();
}

void TInvoiceRegForm::InvoiceAmountExit()
{
    if (m_invoiceAmount->isReadOnly())
        return;
    // An emptied total keeps the previous TotalAmount; SaveInvoice is told the field is empty.
    if (!m_invoiceAmount->text().isEmpty())
        m_session->Invoice().TotalAmount = TextToFloat(m_invoiceAmount->text());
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
    // Only an empty, writable number field of a writable voucher gets a proposal; the cursor then
    // moves on to the amount.
    if (!m_purchaseNumber->text().isEmpty() || m_purchaseNumber->isReadOnly() || m_session->IsReadOnly())
        return;
    m_purchaseNumber->setText(QString::number(m_session->NextPurchaseNumber()));
    m_purchaseAmount->setFocus(Qt::TabFocusReason);
}

void TInvoiceRegForm::PurchaseNumberExit()
{
    if (m_purchaseNumber->isReadOnly())
        return;
    const QString typed = m_purchaseNumber->text();
    // Empty text clears the purchase; text PurchaseNumberOf cannot read warns and shows the
    // purchase as it was; a number is handed to OpenPurchase.
    const std::optional<int> number = PurchaseNumberOf(typed);
    if (typed.isEmpty()) {
        m_session->ClearPurchase();
    } else if (!number) {
        ShowWarning(QStringLiteral("Notanumret måste vara ett heltal. \"") + typed + QStringLiteral("\" är det inte."));
        ShowPurchase();
    } else {
        m_session->OpenPurchase(*number);
    }
    ShowEditing();
}

// Writes the typed figure into the domestic or foreign amount, lets RecalcExchangeRate settle the
// other values, writes them back and stores; an emptied field changes nothing but still stores.
void TInvoiceRegForm::TakeAmountEntry(TEntryField* field, TPurchaseAmountField which)
{
    if (field->isReadOnly())
        return;
    if (!field->text().isEmpty()) {
        TPurchaseFields fields = PurchaseFields();
        (which == TPurchaseAmountField::Amount ? fields.Amount : fields.ForeignAmount) = TextToFloat(field->text());
        RecalcExchangeRate(fields, which);
        SetPurchaseFields(fields);
    }
    SavePurchase();
}

void TInvoiceRegForm::PurchaseAmountExit()
{
    TakeAmountEntry(m_purchaseAmount, TPurchaseAmountField::Amount);
}

void TInvoiceRegForm::PurchaseTextExit()
{
    if (m_purchaseText->isReadOnly())
        return;
    m_session->Purchase().Comment = m_purchaseText->text();
    SavePurchase();
}

void TInvoiceRegForm::ForeignAmountExit()
{
    TakeAmountEntry(m_foreignAmount, TPurchaseAmountField::ForeignAmount);
}

void TInvoiceRegForm::ExchangeRateExit()
{
    if (m_exchangeRate->isReadOnly())
        return;
    if (!m_exchangeRate->text().isEmpty()) {
        TPurchaseFields fields = PurchaseFields();
        // ApplyExchangeRate works from the rate text packed into fields.
        ApplyExchangeRate(fields);
        SetPurchaseFields(fields);
    }
    SavePurchase();
}

// '+' fills in what is left of the voucher total, e.g. total 1000 with 650 registered gives 350;
// only the text changes, and leaving the field stores it.
void TInvoiceRegForm::PurchaseAmountPlus()
{
    if (m_purchaseAmount->isReadOnly())
        return;
    TInvoice& invoice = m_session->Invoice();
    m_purchaseAmount->setText(FloatToText(RoundTo2(invoice.TotalAmount - invoice.RegisteredAmount())));
}

// ---------------------------------------------------------------- buttons

void TInvoiceRegForm::ClosePurchaseClick()
{
    // Nothing happens without a writable purchase number in a writable voucher.
    if (m_purchaseNumber->isReadOnly() || !m_purchaseNumber->isEnabled() || m_session->IsReadOnly())
        return;
    m_session->ClosePurchase();
    // The next number is proposed at once.
    m_purchaseNumber->setText(QString::number(m_session->NextPurchaseNumber()));
    // Focus passes through the number field to the amount, so leaving the number runs
    // PurchaseNumberExit with the new number.
    m_purchaseNumber->setFocus(Qt::OtherFocusReason);
    m_purchaseNumber->selectAll();
    m_purchaseAmount->setFocus(Qt::TabFocusReason);
}

bool TInvoiceRegForm::ConfirmEndWithDifferences()
{
    const QStringList differences = m_session->Differences();
    // No differences ends without asking; otherwise they are listed one per line and No is the
    // default.
    return differences.isEmpty()
           || Prompt().Message(TMessageKind::Confirmation,
                               QStringLiteral("Verifikationen stämmer inte:\r\n") + differences.join(QStringLiteral("\r\n"))
                                   + QStringLiteral("\r\n\r\nVill du ändå avsluta verifikationen?"),
                               TButtons::YesNo, TAnswer::No)
                  == TAnswer::Yes;
}

void TInvoiceRegForm::CloseInvoiceClick()
{
    const auto confirmed = [](const QString& question) {
        return Prompt().Message(TMessageKind::Confirmation, question, TButtons::YesNo) == TAnswer::Yes;
    };
    // A read-only voucher is simply closed.
    if (m_session->IsReadOnly()) {
        m_invoiceNr->clear();
        m_session->CloseVoucher();
    } else if (m_session->Invoice().IsValid()) {
        // Stored as it stands; a save refused because another stored the voucher
        // meanwhile leaves it open, showing what is stored now.
        if (!m_session->SaveInvoice(true, m_internalAccount->text()))
            return;
        // A valid purchase must store; an unstorable one needs a Yes; with neither, nothing is
        // asked.
        if (m_session->Purchase().IsValid()) {
            if (!m_session->SavePurchase())
                return;
        } else if (m_session->HasUnstorablePurchase()
                   && !confirmed(QStringLiteral("Notan går inte att spara, är du säker på att du vill avsluta verifikationen?"))) {
            return;
        }
        if (!ConfirmEndWithDifferences())
            return;
        m_invoiceNr->clear();
        m_session->CloseVoucher();
    } else if (confirmed(QStringLiteral("Verifikationen går inte att spara, är du säker på att du vill avsluta verifikationen?"))) {
        m_session->CloseVoucher();
    } else {
        // A No leaves the voucher open and the focus where it was.
        return;
    }
    FocusInvoiceNr();
    ShowEditing();
}

void TInvoiceRegForm::FinishClick()
{
    // Also guards calls that do not come through the enabled button.
    if (!m_finish->isEnabled())
        return;
    // What is typed, in the coding window too, is stored before the voucher is handed on.
    if (TAccountCodeForm* coding = CodingForm(); coding && !coding->Button5Click())
        return;
    // Clearing focus makes the field being typed in store its text, as in FinishWork.
    if (QWidget* focused = focusWidget(); focused && focused->hasFocus())
        focused->clearFocus();
    const int invoiceId = CurrentInvoiceId();
    // FinishRefusal gives the reason the voucher may not be finished, empty when it may.
    if (const QString refusal = FinishRefusal(invoiceId, LoginPersonId()); !refusal.isEmpty()) {
        ShowError(refusal);
        return;
    }
    MarkFinished(invoiceId, LoginPersonId());
    // Shown again as stored now: read-only, waiting for its attest.
    m_session->OpenVoucherById(invoiceId);
    FocusInvoiceNr();
}

void TInvoiceRegForm::AskDeletePurchase(int purchaseId)
{
    TPurchaseRegistration purchase;
    // An id that is not stored or no longer loads just clears the purchase on screen.
    if (purchaseId <= 0 || purchase.LoadById(purchaseId) <= 0) {
        m_session->ClearPurchase();
        return;
    }
    // The question names the purchase number and defaults to No.
    if (Prompt().Message(TMessageKind::Confirmation,
                         QStringLiteral("Vill du verkligen radera notanummer ") + QString::number(purchase.PurchaseNumber) + u'?',
                         TButtons::YesNo, TAnswer::No)
        == TAnswer::Yes)
        m_session->DeletePurchase(purchaseId);
    UpdateRemaining();
}

void TInvoiceRegForm::DeletePurchaseClick()
{
    // A read-only voucher keeps its purchases.
    if (m_session->IsReadOnly())
        return;
    AskDeletePurchase(m_session->Purchase().GetId());
    ShowEditing();
    m_purchaseNumber->setFocus(Qt::OtherFocusReason);
}

void TInvoiceRegForm::DeleteInvoiceClick()
{
    if (m_session->IsReadOnly()) {
        // A read-only voucher is refused with its state in the sentence, using StateWord's
        // ordering.
        ShowError(QStringLiteral("Verifikationen är ") + StateWord(m_session->Invoice().State)
                  + QStringLiteral(" och kan inte makuleras."));
        return;
    }
    // A voucher never stored is closed without asking.
    if (CurrentInvoiceId() == 0) {
        m_invoiceNr->clear();
        m_session->CloseVoucher();
    } else if (Prompt().Message(TMessageKind::Confirmation,
                                QStringLiteral("Vill du verkligen radera verifikation ") + m_session->Invoice().InvoiceNumber
                                    + u'?',
                                TButtons::YesNo, TAnswer::No)
                   == TAnswer::Yes
               && m_session->DeleteInvoice()) {
        m_invoiceNr->clear();
        ShowEditing();
    }
    FocusInvoiceNr();
}

TAccountCodeForm* TInvoiceRegForm::CodingForm() const
{
    // Null when no coding window is open; the cast assumes the child of that name is a coding
    // form.
    return static_cast<TAccountCodeForm*>(m_area->FindChild(QStringLiteral("AccountCodeForm")));
}

void TInvoiceRegForm::ConnectCodingForm(TAccountCodeForm* form)
{
    // The invoice id is fixed when connecting, so an end request from a coding window of an
    // earlier voucher is ignored.
    const int invoiceId = form->InvoiceId();
    // Stored coding is reported to the session and the rest is redrawn.
    connect(form, &TAccountCodeForm::CodingStored, this, [this](int purchaseId) {
        m_session->PurchaseCodingStored(purchaseId);
        UpdateRemaining();
    });
    connect(form, &TAccountCodeForm::ClosePurchaseRequested, this, [this](int purchaseId) {
        // Requests about a purchase act only while that purchase is on screen.
        if (m_session->Purchase().GetId() == purchaseId)
            RunGuarded([this] { ClosePurchaseClick(); });
    });
    connect(form, &TAccountCodeForm::EndVoucherRequested, this, [this, invoiceId] {
        if (CurrentInvoiceId() == invoiceId)
            RunGuarded([this] { CloseInvoiceClick(); });
    });
    connect(form, &TAccountCodeForm::DeletePurchaseRequested, this,
            [this](int purchaseId) { RunGuarded([this, purchaseId] { AskDeletePurchase(purchaseId); }); });
}

void TInvoiceRegForm::OpenCodingPage(int page)
{
    if (!m_session->CanCode())
        return;
    // The busy cursor lasts until this method returns.
    const TBusyCursor busy;
    const int purchaseId = m_session->Purchase().GetId();
    // The coding window codes the purchase on screen: one left open on another
    // purchase stores its coding and closes first, or stays when it cannot.
    if (TAccountCodeForm* open = CodingForm(); open && open->PurchaseId() != purchaseId && !open->Button5Click()) {
        open->ShowPage(page);
        return;
    }
    // Checked before OpenChildWindow so that only a newly created window gets its frame fixed and
    // centred.
    const bool opening = !CodingForm();
    auto* form = static_cast<TAccountCodeForm*>(
        m_area->OpenChildWindow(QStringLiteral("AccountCodeForm"), [this, purchaseId] {
            // The new form codes the purchase on screen and shares the preview action.
            auto* created = new TAccountCodeForm(purchaseId, m_showVoucher);
            ConnectCodingForm(created);
            return created;
        }));
    if (opening)
        FixRegistrationFrame(form, true);
    form->ShowPage(page);
}

void TInvoiceRegForm::PreviewClick()
{
    // Runs the handed-in action on the stored voucher shown.
    if (m_showVoucher && CurrentInvoiceId() > 0)
        m_showVoucher(CurrentInvoiceId());
}

void TInvoiceRegForm::HistoryClick()
{
    if (CurrentInvoiceId() <= 0)
        return;
    // Parented to the form and freed when closed; its title takes the number in the field.
    auto* history = new THistoryForm(CurrentInvoiceId(), m_invoiceNr->text(), this);
    history->setAttribute(Qt::WA_DeleteOnClose);
    history->show();
}

void TInvoiceRegForm::SpeedButton1Click()
{
    // The button toggles the list.
    if (m_listView1->isVisible()) {
        m_listView1->hide();
        return;
    }
    FillInvoiceList();
    m_listView1->show();
    m_listView1->raise();
    m_listView1->setFocus(Qt::OtherFocusReason);
    // With the list just filled, the first row becomes current so arrows and Enter work at once.
    if (m_listView1->topLevelItemCount() > 0 && !m_listView1->currentItem())
        m_listView1->setCurrentItem(m_listView1->topLevelItem(0));
}

void TInvoiceRegForm::ListView1Choose(QTreeWidgetItem* item)
{
    if (item) {
        // The id is read back from the hidden column.
        m_session->OpenVoucherById(item->text(InvoiceKeyColumn).toInt());
        // Stored at once, as a found voucher is in InvoiceNrExit.
        SaveInvoice();
        m_dateOfPosting->setFocus(Qt::OtherFocusReason);
    }
    // Hidden only now, so that the focus leaving the list does not pass through "Ver.nr.".
    m_listView1->hide();
}
