/*
 * Builds and runs the window that codes one purchase: three pages sharing one TCodingContext, a
 * button column with function keys, a status line, and a receipt pane that also takes files
 * dropped on the window. F1, F2 and Esc all go through Button5Click. It first settles a line left
 * typed on the other-coding page, then stores the coding inside one transaction. Once the coding
 * is stored, or when storing is refused, Release hides and schedules the window for deletion (its
 * MDI frame when it has one). Until then closeEvent ignores any other close. Requests to the
 * invoice window leave as signals once the window is released.
 */
#include "AccountCodeFormUnit.h"

#include "AccountCode_Class.h"
#include "ApplicationUnit.h"
#include "CodingContextUnit.h"
#include "CodingRulesUnit.h"
#include "ConnectionUnit.h"
#include "CommandKeysUnit.h"
#include "EntryFieldsUnit.h"
#include "FieldLookUnit.h"
#include "HelpUnit.h"
#include "InternalAccountValueUnit.h"
#include "Invoice_Class.h"
#include "OtherCodingPageUnit.h"
#include "OwnCodingGridUnit.h"
#include "OwnCodingPageUnit.h"
#include "PromptUnit.h"
#include "Person_Class.h"
#include "PurchaseRegistration_Class.h"
#include "ReceiptPaneUnit.h"
#include "RepresentationPageUnit.h"
#include "RepresentationType_Class.h"
#include "RepresentationUnit.h"
#include "SettingsUnit.h"
#include "ValueConversionUnit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const int AccountCodeHelpContext = 203;
// The pages keep their width; the receipts take the rest.
const QSize WindowSize(1085, 440);
const int ReceiptPaneWidth = 355;

// A split on a type without its two accounts would book on no account; a new
// company's types have none until its chart is imported.
bool TypeHasAccounts(int representationTypeId)
{
    // An account id above zero counts as set.
    TRepresentationType type;
    type.LoadById(representationTypeId);
    // Both accounts must be set; a type with only one of them is refused as well.
    return type.DeductionAccount().GetId() > 0 && type.NonDeductionAccount().GetId() > 0;
}

} // namespace

TAccountCodeForm::TAccountCodeForm(int purchaseId, TVoucherPreview preview, QWidget* parent)
    : QWidget(parent), m_context(new TCodingContext(purchaseId, this)), m_showVoucher(std::move(preview))
{
    setWindowTitle(QStringLiteral("Kontera nota"));
    setWindowIcon(ProgramIcon());
    QFont font = ProgramFont();
    font.setBold(true);
    setFont(font);
    BuildWindow();
    // Any change of the coding redraws the status line.
    connect(m_context, &TCodingContext::CodingChanged, this, [this] { RunGuarded([this] { ShowStatus(); }); });

    // The pages are filled only once BuildWindow has made all of them and the status widgets.
    m_ownCoding->FillOwnCodingGrid();
    m_otherCoding->FillOtherCodingList();   // shows the status as well
    // A purchase that is not domestic is coded without VAT on the other-coding page.
    if (!m_context->IsDomestic())
        m_otherCoding->SetVatInUse(false);
    m_representation->FillRepresentationTab();
}

TAccountCodeForm::~TAccountCodeForm() = default;

// ---------------------------------------------------------------- layout

void TAccountCodeForm::BuildWindow()
{
    m_pageControl1 = new QTabWidget(this);
    m_pageControl1->setObjectName(QStringLiteral("PageControl1"));
    // All three pages share one context, so a change on one is seen by the others and by the
    // status line.
    m_representation = new TRepresentationPage(*m_context, m_pageControl1);
    m_otherCoding = new TOtherCodingPage(*m_context, m_pageControl1);
    m_ownCoding = new TOwnCodingPage(*m_context, m_pageControl1);
    // The tabs are added in the order of TPage (representation 0, other coding 1, own coding 2),
    // which ShowPage and SettlePendingLine rely on.
    m_pageControl1->addTab(m_representation, QStringLiteral("Representation (F4)"));
    m_pageControl1->addTab(m_otherCoding, QStringLiteral("Övrig kontering (F5)"));
    m_pageControl1->addTab(m_ownCoding, QStringLiteral("Egen kontering (F6)"));

    auto* body = new QHBoxLayout;
    body->addWidget(m_pageControl1, 1);
    body->addWidget(BuildButtons());
    auto* coding = new QVBoxLayout;
    coding->setSpacing(4);
    coding->addLayout(body, 1);
    coding->addWidget(BuildStatusLine());

    // The receipt pane and the drop handler both attach receipts as the logged-in person.
    const int personId = GetLoginPerson().GetId();
    m_receipts = new TReceiptPane(PurchaseId(), personId, this);
    m_receipts->setFixedWidth(ReceiptPaneWidth);
    QFont normal = font();
    normal.setBold(false);
    m_receipts->setFont(normal);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addLayout(coding, 1);
    layout->addWidget(m_receipts);
    // The drop handler is a child of the window; it always accepts drops, and it reads the
    // purchase id when a drop arrives.
    new TReceiptDrops(this, [] { return true; }, [this] { return PurchaseId(); }, personId);

    setTabOrder(m_pageControl1, m_button1);
    setTabOrder(m_button1, m_button2);
    setTabOrder(m_button2, m_button3);
    setTabOrder(m_button3, m_button4);
    setTabOrder(m_button4, m_button5);
    setTabOrder(m_button5, m_helpButton);
    // The tab chain ends at the pane's button that carries the object name AttachReceipt.
    setTabOrder(m_helpButton, findChild<QPushButton*>(QStringLiteral("AttachReceipt")));
    setFixedSize(WindowSize);

    // Each button's click runs inside RunGuarded, like the status update.
    connect(m_button1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button1Click(); }); });
    connect(m_button2, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button2Click(); }); });
    connect(m_button3, &QPushButton::clicked, this, [this] { RunGuarded([this] { PreviewClick(); }); });
    connect(m_button4, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button4Click(); }); });
    connect(m_button5, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button5Click(); }); });
    connect(m_helpButton, &QPushButton::clicked, this, [] { RunGuarded([] { ShowHelp(AccountCodeHelpContext); }); });

    m_keys = new TCommandKeys(this);
    m_keys->AddButton(Qt::Key_F1, m_button1);
    m_keys->AddButton(Qt::Key_F2, m_button2);
    m_keys->AddAction(Qt::Key_F4, [this] { ShowPage(pgRepresentation); });
    m_keys->AddAction(Qt::Key_F5, [this] { ShowPage(pgOtherCoding); });
    m_keys->AddAction(Qt::Key_F6, [this] { ShowPage(pgOwnCoding); });
    m_keys->AddButton(Qt::Key_F8, m_button3);
    m_keys->AddButton(Qt::Key_F9, m_button4);
    m_keys->AddButton(Qt::Key_Escape, m_button5);
    // The receipt pane adds its own keys to the same key table.
    m_receipts->AddKeys(*m_keys);
}

QWidget* TAccountCodeForm::BuildButtons()
{
    auto* panel = new QWidget(this);
    // The buttons use the normal weight; their key legends stay bold.
    QFont normal = font();
    normal.setBold(false);
    panel->setFont(normal);
    TButtonColumn buttons(panel, 0);
    buttons.Grid()->setContentsMargins(0, 22, 0, 0);
    m_button1 = buttons.Add(QStringLiteral("F1:"), "Button1", QStringLiteral("Avsluta nota"));
    m_button2 = buttons.Add(QStringLiteral("F2:"), "Button2", QStringLiteral("Avsluta ver"));
    m_button3 = buttons.Add(QStringLiteral("F8:"), "Button3", QStringLiteral("Förhandsgranska"));
    m_button4 = buttons.Add(QStringLiteral("F9:"), "Button4", QStringLiteral("Makulera nota"));
    m_helpButton = buttons.Add(QString(), "HelpButton", QStringLiteral("Hjälp"));
    buttons.AddStretch();
    // The stretch before it puts the Esc button at the foot of the column.
    m_button5 = buttons.Add(QStringLiteral("ESC"), "Button5", QStringLiteral("Återgå"));
    // Without a preview function the preview button stays disabled; PreviewClick checks again for
    // F8.
    m_button3->setEnabled(bool(m_showVoucher));
    return panel;
}

QWidget* TAccountCodeForm::BuildStatusLine()
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("StatusFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(6, 2, 6, 2);
    // Adds a caption and a value label named for lookup, with a minimum width, and returns the
    // value label for the status fields.
    const auto pair = [&](const QString& caption, const char* name) {
        line->addWidget(new QLabel(caption, frame));
        auto* value = new QLabel(frame);
        value->setObjectName(QString::fromLatin1(name));
        value->setMinimumWidth(90);
        line->addWidget(value);
        return value;
    };
    m_rest = pair(QStringLiteral("Rest:"), "Rest");
    m_vernr = pair(QStringLiteral("Vernr:"), "Vernr");
    m_nota = pair(QStringLiteral("Nota:"), "Nota");
    line->addStretch();
    return frame;
}

void TAccountCodeForm::ShowPage(int page)
{
    m_pageControl1->setCurrentIndex(page);
    switch (page) {
    // Any page number other than the first two puts the focus on the own-coding grid.
    case pgRepresentation: m_representation->TypeBox()->setFocus(Qt::OtherFocusReason); break;
    case pgOtherCoding: m_otherCoding->AccountField()->setFocus(Qt::OtherFocusReason); break;
    default: m_ownCoding->Grid()->setFocus(Qt::OtherFocusReason); break;
    }
}

void TAccountCodeForm::closeEvent(QCloseEvent* event)
{
    // The only ways out are the window's own commands.
    if (!m_released)
        event->ignore();
}

int TAccountCodeForm::PurchaseId() const
{
    return m_context->PurchaseId();
}

int TAccountCodeForm::InvoiceId() const
{
    return m_context->InvoiceId();
}

void TAccountCodeForm::ShowStatus()
{
    // The purchase and its invoice are loaded afresh, so the line shows their stored numbers; the
    // rest comes from the context.
    TPurchaseRegistration purchase;
    purchase.LoadById(PurchaseId());
    TInvoice invoice;
    invoice.LoadById(purchase.fkInvoiceID);
    m_rest->setText(FormatAmountReport(m_context->Rest()));
    m_vernr->setText(invoice.InvoiceNumber);
    m_nota->setText(QString::number(purchase.PurchaseNumber));
}

// ---------------------------------------------------------------- closing

bool TAccountCodeForm::Button5Click()
{
    // Once released, nothing is stored again and the caller treats the window as closed.
    if (m_released)
        return true;
    if (!SettlePendingLine())
        return false;
    bool stored = false;
    // stored starts false, so a StoreCoding cut short by an error counts as not stored and the
    // window stays.
    RunGuarded([this, &stored] { stored = StoreCoding(); });
    return stored;
}

bool TAccountCodeForm::SettlePendingLine()
{
    if (!m_otherCoding->HasPendingLine())
        return true;
    const TAnswer answer = Prompt().Message(
        TMessageKind::Confirmation,
        QStringLiteral("Raden under Övrig kontering är inte tillagd.\r\nVill du lägga till den innan fönstret stängs?"),
        TButtons::YesNoCancel);
    // No drops the typed line and lets the closing go on.
    if (answer == TAnswer::No) {
        m_otherCoding->DropPendingLine();
        return true;
    }
    // Yes and Cancel both show the other-coding page: Yes goes on only if the line can be added,
    // and Cancel keeps the window open with the focus on the account field.
    m_pageControl1->setCurrentIndex(pgOtherCoding);
    if (answer == TAnswer::Yes)
        return m_otherCoding->AddPendingLine();
    m_otherCoding->AccountField()->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TAccountCodeForm::StoreCoding()
{
    // The entry is read once and used both for the checks and by ApplyRepresentation; a set number
    // of persons asks for a split.
    const TRepresentationEntry entry = m_representation->Entry();
    if (entry.NumberOfPersons && entry.RepresentationTypeId <= 0) {
        ShowError(QStringLiteral("Det finns ingen representationstyp registrerad, så notan kan inte delas upp som "
                                 "representation.\r\nLägg upp representationstyper under Arkiv, Inställningar, "
                                 "eller töm Antal Personer."));
        return false;
    }
    if (entry.NumberOfPersons && !TypeHasAccounts(entry.RepresentationTypeId)) {
        ShowError(QStringLiteral("Representationstypen saknar konto för avdragsgillt eller ej avdragsgillt, så notan "
                                 "kan inte delas upp.\r\nAnge kontona under Arkiv, Inställningar, eller töm Antal Personer."));
        return false;
    }
    QString refused;
    {
        // All of the coding or none: a split refused for want of a rounding
        // account leaves the window open with nothing half stored.
        TTransaction transaction;
        // The refusal is asked inside the transaction. When there is one, every write is skipped
        // and the transaction ends without Commit.
        refused = m_context->StoreRefusedReason();
        if (refused.isEmpty()) {
            // The rounding line comes last, so the difference is reckoned from the lines the grid
            // and the split have just written.
            m_ownCoding->SaveOwnCoding();
            ApplyRepresentation(entry);
            AddRoundingDifference();
            transaction.Commit();
        }
    }
    // A refusal still releases the window and reports it closed, but emits no CodingStored.
    if (!refused.isEmpty()) {
        ShowError(refused);
        Release();
        return true;
    }
    Release();
    // Release only schedules the deletion, so the form and its context still answer PurchaseId
    // here.
    emit CodingStored(PurchaseId());
    return true;
}

void TAccountCodeForm::ApplyRepresentation(const TRepresentationEntry& entry)
{
    // Without a number of persons the representation lines are removed and the type cleared, while
    // the extra amount, rounded to two decimals, is still stored.
    if (!entry.NumberOfPersons) {
        // Stored as it is now: the invoice window may have changed the purchase meanwhile.
        TPurchaseRegistration stored;
        stored.LoadById(PurchaseId());
        stored.DeleteAccountCodesByType(ctRepresentation);
        stored.fkRepresentationTypeID = 0;
        stored.NumberOfPersons = 0;
        stored.ExtraAmount = RoundTo2(entry.ExtraAmount);
        stored.Save();
        return;
    }
    // The cost centre, cost unit and project of the entry go onto the split before it runs.
    TRepresentation split(nullptr, entry.RepresentationTypeId, PurchaseId(), entry.ExtraAmount, *entry.NumberOfPersons);
    split.CostCentre = entry.CostCentre;
    split.CostUnit = entry.CostUnit;
    split.Project = entry.Project;
    // A refusal (no rounding account) is raised before any change.
    split.Split();
}

void TAccountCodeForm::AddRoundingDifference()
{
    // Only a purchase abroad gets a rounding line.
    if (m_context->IsDomestic())
        return;
    TPurchaseRegistration stored;
    stored.LoadById(PurchaseId());
    const std::optional<double> difference = RoundingDifference(stored.Amount, stored.CodedAmount());
    // No line is added when RoundingDifference gives none.
    if (!difference)
        return;
    TAccountCode line;
    line.Amount = *difference;
    // The line carries only the home amount, with no foreign amount and no VAT, on the company's
    // rounding account as an other-coding line.
    line.ForeignAmount = 0;
    line.VatAmount = 0;
    line.fkAccountNumber = GetSettingInt(CompanySetting::RoundingAccount);
    line.fkPurchaseRegistrationID = PurchaseId();
    line.Type = ctOther;
    line.Save();
}

void TAccountCodeForm::Release()
{
    // Set first, so closeEvent lets the window go and Button5Click and Discard do nothing more.
    m_released = true;
    // No longer found by name, so a new coding window can open at once.
    setObjectName(QString());
    // Inside an MDI area the sub-window frame is hidden and deleted, taking the form with it;
    // otherwise the form itself is.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    frame->hide();
    frame->deleteLater();
}

void TAccountCodeForm::Discard()
{
    if (!m_released)
        Release();
}

void TAccountCodeForm::Button1Click()
{
    // The purchase is only asked to be closed once the window was released.
    if (Button5Click())
        emit ClosePurchaseRequested(PurchaseId());
}

void TAccountCodeForm::Button2Click()
{
    // The coding is stored before the voucher is ended, so that the invoice
    // window ends it with what this window coded.
    if (Button5Click())
        emit EndVoucherRequested(PurchaseId());
}

void TAccountCodeForm::Button4Click()
{
    // Nothing of this window is stored, whatever the answer.
    const int purchaseId = PurchaseId();
    Discard();
    // The request is sent whatever happened to the coding, which was never stored.
    emit DeletePurchaseRequested(purchaseId);
}

void TAccountCodeForm::PreviewClick()
{
    // F8 reaches here through its key even though the button is disabled, hence the check.
    if (m_showVoucher)
        m_showVoucher(InvoiceId());
}
