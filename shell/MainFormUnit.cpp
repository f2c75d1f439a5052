/*
 * Builds the main window: the menu bar, a workspace of child windows (m_area) and a status bar,
 * and drives the database life cycle behind them. BuildMenus creates every entry with an object
 * name, so that SetMenuCommand and MenuEntry can later find an entry by that name and put a
 * command behind it; most commands run through RunGuarded. StartUp and ChangeDatabase both go
 * through OpenDatabase and then BeginWork, which opens the invoice registration window held in
 * m_invoiceForm. CloseAllChildren and closeEvent first ask that window to FinishWork, and either
 * one stops when it refuses.
 */
#include "MainFormUnit.h"

#include "AboutFormUnit.h"
#include "AdminDialogsUnit.h"
#include "ApplicationUnit.h"
#include "ChangePasswordFormUnit.h"
#include "ConfigFileUnit.h"
#include "EditCommandsUnit.h"
#include "ErrorUnit.h"
#include "FieldLookUnit.h"
#include "HelpUnit.h"
#include "InvoiceRegFormUnit.h"
#include "AttestFormUnit.h"
#include "MenuUnit.h"
#include "Person_Class.h"
#include "PrintUtils.h"
#include "PrintVerUnit.h"
#include "PromptUnit.h"
#include "ReportCommandsUnit.h"
#include "SIEExportFormUnit.h"
#include "SettingsFormUnit.h"
#include "StartupUnit.h"
#include "StatementImportFormUnit.h"
#include "UpdateCheckUnit.h"
#include "ValdronaConstantUnit.h"
#include "ValueConversionUnit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>

namespace {

// The window menu keeps these; everything else in it is rebuilt.
const QStringList FixedWindowEntries = {QStringLiteral("Radaupp1"), QStringLiteral("Stngalla1"), QStringLiteral("N7")};

// The frame keeps its size and is centred on the primary screen's free area; with no screen it
// stays at the origin. Example: 871x614 on a 1920x1040 area, whose centre is (959,519), gets its
// top-left corner at (524,213).
QRect CentredOnDesktop(const QSize& size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    QRect frame({0, 0}, size);
    if (screen)
        frame.moveCenter(screen->availableGeometry().center());
    return frame;
}

// Only printer and orientation are the user's to change here: the reports set
// their own paper and margins.
void DisablePaperAndMargins(QPageSetupDialog& dialog)
{
    // Only controls whose object name is in this list are disabled; every other control in the
    // dialog keeps working.
    static const QStringList paperAndMargins = {
        QStringLiteral("pageSizeCombo"), QStringLiteral("pageWidth"), QStringLiteral("pageHeight"),
        QStringLiteral("paperSource"), QStringLiteral("unitCombo"), QStringLiteral("preview"),
        QStringLiteral("topMargin"), QStringLiteral("leftMargin"), QStringLiteral("rightMargin"),
        QStringLiteral("bottomMargin")};
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (paperAndMargins.contains(control->objectName()))
            control->setEnabled(false);
    }
}

// Both events are delivered at once through sendEvent, press before release, so the receiver has
// handled the whole key before this returns.
void SendKey(QWidget& receiver, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &release);
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), m_area(new TChildWindowArea(this))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromUtf8(ProductName));
    setFont(ProgramFont());
    setWindowIcon(ProgramIcon());
    // Only the start size; StartUp later resets the caption and opens the database.
    setGeometry(CentredOnDesktop({871, 614}));
    setCentralWidget(m_area);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    SetHelpFile(GetInstallationPath() + QString::fromUtf8(HelpFileName));
    SetHelpArea(m_area);
    // Must come before SetMenuCommand below, which throws when no menu entry carries the name it
    // is given.
    BuildMenus();
    m_adminDialogs = std::make_unique<TAdminDialogs>(this);
    // BuildMenus leaves this entry disabled; SetMenuCommand enables it and routes it through the
    // administrator check in OpenSettings.
    SetMenuCommand(QStringLiteral("Instllningar2"), [this] { OpenSettings(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { RunGuarded([this] { ShowHelpOf(*this); }); });
    // F10 is handled by the window itself rather than left to the platform, so the menu bar always
    // gets the keyboard with its first title marked.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this, &TMainForm::FocusMenuBar);
}

TMainForm::~TMainForm()
{
    // The child windows hold entities on the connection: they go first.
    qDeleteAll(m_area->subWindowList());
    CloseDatabase();
}

// Reached only through the settings entry that the constructor wires up with SetMenuCommand.
void TMainForm::OpenSettings()
{
    // The settings hold the whole company's accounts and rights: they are the administrator's.
    if (!IsAdministrator(GetLoginPerson().Id)) {
        ShowError(QStringLiteral("Bara en administratör får öppna inställningarna. "
                                 "Be en administratör om hjälp."));
        return;
    }
    OpenChildWindow(QStringLiteral("SettingsForm"), [this] {
        auto* settings = new TSettingsForm;
        // The caption shows the logged-in person's display text, so a rename made in the settings
        // is reflected in the caption at once.
        connect(settings, &TSettingsForm::UserRenamed, this, [this] { setWindowTitle(MainCaption()); });
        return settings;
    });
}

// The submenu's title action gets the same object name as the menu, so MenuEntry, which searches
// actions, also finds submenus by name.
QMenu* TMainForm::AddMenu(QMenu* parent, const char* name, const QString& caption)
{
    QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// An empty key sequence, the default, leaves the entry without a shortcut.
QAction* TMainForm::AddEntry(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut)
{
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(QString::fromLatin1(name));
    entry->setShortcut(shortcut);
    return entry;
}

void TMainForm::BuildMenus()
{
    const auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    const auto disabled = [](QAction* entry) { entry->setEnabled(false); };

    QMenu* file = AddMenu(nullptr, "Arkiv1", QStringLiteral("&Arkiv"));
    QMenu* exportMenu = AddMenu(file, "Exportera1", QStringLiteral("&Exportera"));
    // Ctrl+E runs the export: a shortcut on the submenu itself would only open nothing.
    connect(AddEntry(exportMenu, "SIE1", QStringLiteral("SIE..."), QKeySequence(Qt::CTRL | Qt::Key_E)),
            &QAction::triggered, this, [this] {
                RunGuarded([this] {
                    OpenChildWindow(QStringLiteral("SIEExportForm"), [] {
                        auto* form = new TSIEExportForm;
                        form->SetControlPrint(PreviewExportSelection);
                        return form;
                    });
                });
            });
    QMenu* importMenu = AddMenu(file, "Importera1", QStringLiteral("&Importera"));
    // The shortcut sits on the submenu's title action, not on either import entry.
    importMenu->menuAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(AddEntry(importMenu, "Efaktura1", QStringLiteral("E-faktura...")), &QAction::triggered, this,
            [this] { RunGuarded([this] { StartStatementImport(*m_area, false); }); });
    connect(AddEntry(importMenu, "Kortutdrag1", QStringLiteral("Kortutdrag (CSV)...")), &QAction::triggered, this,
            [this] { RunGuarded([this] { StartStatementImport(*m_area, true); }); });
    separator(importMenu, "N2");
    // Disabled entries stay inert until a later screen calls SetMenuCommand with their name, which
    // enables them.
    disabled(AddEntry(importMenu, "Kontoplan1", QStringLiteral("Kontoplan...")));
    separator(file, "N1");
    connect(AddEntry(file, "Attestera1", QStringLiteral("A&ttestera..."), QKeySequence(Qt::CTRL | Qt::Key_T)),
            &QAction::triggered, this, [this] {
                RunGuarded([this] {
                    OpenChildWindow(QStringLiteral("AttestForm"),
                                    [] { return new TAttestForm(GetLoginPerson().GetId(), PreviewDetailedVoucher); });
                });
            });
    disabled(AddEntry(file, "Instllningar2", QStringLiteral("I&nställningar..."), QKeySequence(Qt::CTRL | Qt::Key_N)));
    connect(AddEntry(file, "Bytlsenord1", QStringLiteral("Byt &lösenord...")), &QAction::triggered, this, [this] {
        RunGuarded([this] {
            // Modal and local: the dialog is destroyed when exec returns.
            TChangePasswordForm dialog(this);
            dialog.exec();
        });
    });
    separator(file, "N3");
    connect(AddEntry(file, "Bytdatabas1", QStringLiteral("&Byt databas...")), &QAction::triggered, this,
            [this] { RunGuarded([this] { ChangeDatabase(); }); });
    connect(AddEntry(file, "Avsluta1", QStringLiteral("&Avsluta")), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = AddMenu(nullptr, "Redigera1", QStringLiteral("&Redigera"));
    // Each command is captured by value, so the lambda does not depend on this helper after
    // BuildMenus returns.
    const auto editEntry = [&](const char* name, const QString& caption, const QKeySequence& shortcut,
                               TEditCommand command) {
        connect(AddEntry(edit, name, caption, shortcut), &QAction::triggered, this,
                [command] { RunEditCommand(command); });
    };
    editEntry("Klipput1", QStringLiteral("K&lipp ut"), QKeySequence(Qt::CTRL | Qt::Key_X), TEditCommand::Cut);
    editEntry("Kopiera1", QStringLiteral("&Kopiera"), QKeySequence(Qt::CTRL | Qt::Key_C), TEditCommand::Copy);
    editEntry("Klistrain1", QStringLiteral("Kl&istra in"), QKeySequence(Qt::CTRL | Qt::Key_V), TEditCommand::Paste);
    editEntry("Radera1", QStringLiteral("&Radera"), QKeySequence(Qt::Key_Delete), TEditCommand::Delete);
    separator(edit, "N4");
    disabled(AddEntry(edit, "Sk1", QStringLiteral("&Sök...")));

    QMenu* print = AddMenu(nullptr, "Utskrifter1", QStringLiteral("&Utskrifter"));
    connect(AddEntry(print, "Verifikation1", QStringLiteral("&Verifikation...")), &QAction::triggered, this,
            [this] { RunGuarded([this] { OpenPrintVerForm(); }); });
    connect(AddEntry(print, "Exporteradever1", QStringLiteral("&Exporterade ver")), &QAction::triggered, this,
            [] { RunGuarded(PreviewExportedInvoices); });
    separator(print, "N5");
    connect(AddEntry(print, "Instllningar1", QStringLiteral("&Inställningar...")), &QAction::triggered, this,
            [this] { RunGuarded([this] { ShowPageSetup(); }); });

    // Everything added to this menu below the N7 separator is replaced by RebuildWindowMenu each
    // time the menu opens.
    m_windowMenu = AddMenu(nullptr, "Fnster1", QStringLiteral("&Fönster"));
    connect(AddEntry(m_windowMenu, "Radaupp1", QStringLiteral("&Rada upp")), &QAction::triggered, m_area,
            &QMdiArea::cascadeSubWindows);
    connect(AddEntry(m_windowMenu, "Stngalla1", QStringLiteral("Stäng alla")), &QAction::triggered, m_area,
            &TChildWindowArea::CloseEachChild);
    separator(m_windowMenu, "N7");
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TMainForm::RebuildWindowMenu);

    QMenu* help = AddMenu(nullptr, "Hjlp1", QStringLiteral("&Hjälp"));
    connect(AddEntry(help, "Hjlp3", QStringLiteral("&Hjälp")), &QAction::triggered, this,
            [] { RunGuarded(ShowHelpContents); });
    separator(help, "N8");
    connect(AddEntry(help, "Kontrollerauppdatering1", QStringLiteral("&Sök efter uppdatering...")),
            &QAction::triggered, this, [this] {
                RunGuarded([this] {
                    // The check reports its progress and result only as text in the status bar.
                    CheckForUpdate(UpdateAddress(), UpdateTimeoutMs,
                                   [this](const QString& text) { statusBar()->showMessage(text); });
                });
            });
    separator(help, "N9");
    connect(AddEntry(help, "Om1", QStringLiteral("&Om...")), &QAction::triggered, this, [this] {
        RunGuarded([this] { OpenChildWindow(QStringLiteral("AboutForm"), [] { return new TAboutForm; }); });
    });
}

// findChildren searches the whole menu tree recursively; when several actions share a name, the
// first one found is returned, and nullptr when none match.
QAction* TMainForm::MenuEntry(const QString& entryName) const
{
    for (QAction* entry : menuBar()->findChildren<QAction*>(entryName))
        return entry;
    return nullptr;
}

void TMainForm::SetMenuCommand(const QString& entryName, const std::function<void()>& command)
{
    QAction* entry = MenuEntry(entryName);
    // An unknown name is a programming error and is raised instead of being ignored.
    if (!entry)
        throw EError(QStringLiteral("No menu entry ") + entryName + u'!');
    entry->setEnabled(true);
    // A new command replaces the one put there before.
    disconnect(entry, &QAction::triggered, this, nullptr);
    connect(entry, &QAction::triggered, this, [command] { RunGuarded(command); });
}

void TMainForm::RebuildWindowMenu()
{
    const QList<QAction*> entries = m_windowMenu->actions();
    // The list is a copy, so deleting actions, which also takes them out of the menu, does not
    // disturb the loop; the unnamed "no windows" entry from an earlier rebuild is removed here as
    // well.
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        if (!FixedWindowEntries.contains((*entry)->objectName()))
            delete *entry;
    }
    // The placeholder has no object name, so the next rebuild deletes it again.
    if (m_area->ChildCount() == 0) {
        QAction* none = m_windowMenu->addAction(QStringLiteral("Inga fönster öppnade"));
        none->setEnabled(false);
        return;
    }
    QSet<QChar> usedKeys;
    // The access keys already used by the fixed entries are collected and handed, together with
    // each child's title, to WithAccessKey.
    for (const QAction* fixed : m_windowMenu->actions()) {
        if (const QChar key = AccessKeyOf(fixed->text()); !key.isNull())
            usedKeys.insert(key);
    }
    for (const QMdiSubWindow* frame : m_area->VisibleChildren()) {
        const QString name = frame->widget()->objectName();
        QAction* entry = m_windowMenu->addAction(WithAccessKey(frame->widget()->windowTitle(), usedKeys));
        entry->setObjectName(name);
        // The entry refers to its window by name rather than by pointer, so a window closed while
        // the menu is built is only looked up again when the entry is chosen.
        connect(entry, &QAction::triggered, this, [this, name] { ShowChildByName(name); });
    }
}

QWidget* TMainForm::OpenChildWindow(const QString& name, const TChildFactory& factory)
{
    return m_area->OpenChildWindow(name, factory);
}

bool TMainForm::ShowChildByName(const QString& name)
{
    return m_area->ShowChildByName(name);
}

bool TMainForm::CloseAllChildren()
{
    // The invoice window gets the first say, so that what is typed there is stored or the change
    // is refused before anything else is asked.
    if (m_invoiceForm && !m_invoiceForm->FinishWork())
        return false;
    // With a single open window, which is usually the invoice window, no question is asked.
    if (m_area->ChildCount() >= 2
        && Prompt().Message(TMessageKind::Confirmation,
                            QStringLiteral("Du har formulär öppna\r\nVill du verkligen byta databas?"),
                            TButtons::YesNo) != TAnswer::Yes)
        return false;
    m_area->FreeVisibleChildren();
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // What is typed in the registration windows is stored first, or the user stays.
    if (m_invoiceForm && !m_invoiceForm->FinishWork()) {
        event->ignore();
        return;
    }
    // The help belongs to this window: left open, it would keep the program, its
    // connection and its login alive without a window to work in.
    CloseHelpViewer();
    QMainWindow::closeEvent(event);
    // RunProgram connects this signal to quit through a queued connection, so the event loop ends
    // only after this handler has returned.
    emit Closed();
}

void TMainForm::FocusMenuBar()
{
    // value(0) yields nullptr on an empty menu bar, so a bar with no menus is left alone.
    QAction* first = menuBar()->actions().value(0);
    if (!first)
        return;
    // Qt marks a menu title for the keyboard only when its menu was opened and
    // then left with Esc; the user sees the title marked and the menu closed.
    menuBar()->setActiveAction(first);
    if (QMenu* menu = first->menu(); menu && menu->isVisible())
        SendKey(*menu, Qt::Key_Escape);
}

void TMainForm::StartUp()
{
    setWindowTitle(QString::fromUtf8(ProductName));
    // A refusal anywhere in the database dialog, the version check or the login closes the window,
    // and with it the program.
    if (!OpenDatabase(this)) {
        close();
        return;
    }
    BeginWork();
}

void TMainForm::ChangeDatabase()
{
    // When the user keeps the current windows, the current database and login stay as they are.
    if (!CloseAllChildren())
        return;
    // Logging out first makes MainCaption show only the product name while the next database is
    // chosen.
    CloseDatabase();
    setWindowTitle(MainCaption());
    if (!OpenDatabase(this)) {
        close();
        return;
    }
    BeginWork();
}

void TMainForm::BeginWork()
{
    setWindowTitle(MainCaption());
    // The working screen lives from the login until the database changes or the program ends.
    // Its windows preview through the reports.
    m_invoiceForm = OpenInvoiceRegForm(*m_area, PreviewDetailedVoucher);
}

void TMainForm::OpenPrintVerForm()
{
    // The dialog proposes the voucher that is open in the invoice window.
    const int invoiceId = m_invoiceForm ? m_invoiceForm->CurrentInvoiceId() : 0;
    bool created = false;
    QWidget* form = OpenChildWindow(QStringLiteral("PrintVerForm"), [invoiceId, &created] {
        // Set only when the factory actually builds a new form; an already open form is shown
        // again without being resized or moved.
        created = true;
        return new TPrintVerForm(invoiceId);
    });
    // A small fixed dialog in the middle of the window, with only its close button.
    auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!created || !frame)
        return;
    // Changing the window flags hides the frame, which is why show() follows.
    frame->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    frame->adjustSize();
    // Centres the frame in the viewport. Example: an 800x500 viewport has centre (399,249) and a
    // 300x200 frame has centre (149,99), giving top-left (250,150).
    frame->move(QRect(QPoint(), m_area->viewport()->size()).center() - frame->rect().center());
    frame->show();
}

void TMainForm::ShowPageSetup()
{
    // The reports print on the printer chosen here.
    QPageSetupDialog dialog(&ProcessPrinter(), this);
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    DisablePaperAndMargins(dialog);
    dialog.exec();
}
