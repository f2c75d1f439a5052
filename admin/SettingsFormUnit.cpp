/*
 * Builds the settings window as a tab widget of six pages beside a column of buttons, and wires
 * the pages together. "&Spara" and "Verkställ" both go through StoreFields, which checks the VAT
 * rates of "Allmänna" before storing that page and "Övrigt"; only "&Spara" then closes the window.
 * A chart import on the accounts page refills empty fields on two other pages, a rename on
 * "Övrigt" is passed on, and bringing up a list page refreshes it. The frame is fixed the first
 * time the window is shown inside an MDI subwindow.
 */
#include "SettingsFormUnit.h"

#include "AccountsPageUnit.h"
#include "ApplicationUnit.h"
#include "CardsPageUnit.h"
#include "ChildWindowsUnit.h"
#include "EntryFieldsUnit.h"
#include "GeneralPageUnit.h"
#include "HelpUnit.h"
#include "NamedWidgetUnit.h"
#include "OtherPageUnit.h"
#include "PersonsPageUnit.h"
#include "RepresentationTypesPageUnit.h"
#include "ValdronaGuiUtils.h"

#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int SettingsHelpContext = 201;
} // namespace

TSettingsForm::TSettingsForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Inställningar"));
    setWindowIcon(ProgramIcon());
    setFont(ProgramFont());

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    // Every page's tab stays in sight: the window is as wide as their captions.
    PageControl1->setUsesScrollButtons(false);
    m_general = new TGeneralPage;
    auto* accounts = new TAccountsPage;
    m_other = new TOtherPage;
    PageControl1->addTab(m_general, QStringLiteral("Allmänna"));
    PageControl1->addTab(new TRepresentationTypesPage, QStringLiteral("Representation"));
    PageControl1->addTab(accounts, QStringLiteral("Egen kontering"));
    PageControl1->addTab(new TPersonsPage, QStringLiteral("Personer"));
    PageControl1->addTab(new TCardsPage, QStringLiteral("Kort"));
    PageControl1->addTab(m_other, QStringLiteral("Övrigt"));
    // Found by the object names TOtherPage gives its name fields, so those names must stay in
    // step.
    UserNameEdit_Firstname = m_other->findChild<TEntryField*>(QStringLiteral("UserNameEdit_Firstname"));
    UserNameEdit_Lastname = m_other->findChild<TEntryField*>(QStringLiteral("UserNameEdit_Lastname"));

    OkButton = Named(new QPushButton(QStringLiteral("&Spara"), this), "OkButton");
    auto* cancelButton = Named(new QPushButton(QStringLiteral("&Avbryt"), this), "CancelButton");
    m_applyButton = Named(new QPushButton(QStringLiteral("Verkställ"), this), "ApplyButton");
    auto* helpButton = Named(new QPushButton(QStringLiteral("Hjälp"), this), "HelpButton");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {OkButton, cancelButton, m_applyButton, helpButton})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    connect(OkButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkButtonClick(); }); });
    connect(m_applyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { ApplyButtonClick(); }); });
    // Cancel closes without storing the fields; changes already made on the list pages stay
    // stored.
    connect(cancelButton, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    connect(helpButton, &QPushButton::clicked, this, [] { RunGuarded([] { ShowHelp(SettingsHelpContext); }); });
    connect(m_other, &TOtherPage::UserRenamed, this, &TSettingsForm::UserRenamed);
    // An imported chart can fill settings; only empty fields are reloaded, so what the user has
    // typed is kept.
    connect(accounts, &TAccountsPage::ChartImported, this, [this] {
        m_general->LoadEmptyAccounts();
        m_other->LoadEmptyCompanyFields();
    });
    // A list page shows what is stored now each time it is brought up.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        // qobject_cast gives nullptr for a page that is not a TListPage, and such a page is left
        // alone.
        if (auto* list = qobject_cast<TListPage*>(PageControl1->widget(page)))
            RunGuarded([list] { list->Shown(); });
    });

    SetHelpContext(*this, SettingsHelpContext);
    // Ctrl+Tab turns the pages: the work area would take it for its windows first.
    const auto pageKey = [this](const QKeySequence& key, int step) {
        auto* shortcut = new QShortcut(key, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            const int pages = PageControl1->count();
            // Adding the count before the modulo keeps the index non-negative: with 6 pages, on
            // page 0 with step -1, (0 - 1 + 6) % 6 = 5, the last page.
            PageControl1->setCurrentIndex((PageControl1->currentIndex() + step + pages) % pages);
        });
    };
    pageKey(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    // With Shift held, Qt reports the Tab key as Backtab, so the backward key is matched on
    // Key_Backtab.
    pageKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    PageControl1->setCurrentWidget(m_general);
    // At least 392 by 392 pixels, larger where the layout needs it, then fixed.
    setFixedSize(QSize(392, 392).expandedTo(sizeHint()));
}

TSettingsForm::~TSettingsForm() = default;

bool TSettingsForm::StoreFields()
{
    // A bad rate stores nothing at all, rather than half of the screen.
    if (const TVatRateProblem problem = m_general->RateProblem(); problem.Field >= 0) {
        // The page is brought up first so the problem is shown where the user can see it.
        PageControl1->setCurrentWidget(m_general);
        m_general->ShowProblem(problem);
        return false;
    }
    // The busy cursor stays while both pages store.
    const TBusyCursor busy;
    m_general->Store();
    m_other->Store();
    return true;
}

void TSettingsForm::OkButtonClick()
{
    // Moving the focus off the field being edited lets its focus-out handling run before the texts
    // are read.
    OkButton->setFocus();
    if (StoreFields())
        CloseChildWindow(this);
}

void TSettingsForm::ApplyButtonClick()
{
    m_applyButton->setFocus();
    StoreFields();
}

void TSettingsForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_framed makes the frame change happen once; a window not inside an MDI subwindow is left as
    // it is.
    if (m_framed || !qobject_cast<QMdiSubWindow*>(parentWidget()))
        return;
    m_framed = true;
    // A fixed-size window with the close box only, centred in the main window.
    FixChildFrame(this, Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}
