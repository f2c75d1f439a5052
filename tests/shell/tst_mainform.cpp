// The main window: its menu tree, the child windows and the window menu.
#include "MainFormUnit.h"

#include "CompanyQueries.h"
#include "ConfigFileUnit.h"
#include "DatabaseFormUnit.h"
#include "ErrorUnit.h"
#include "GuiPromptUnit.h"
#include "HelpUnit.h"
#include "InvoiceRegFormUnit.h"
#include "ModalDriver.h"
#include "EntryFieldsUnit.h"
#include "Person_Class.h"
#include "ScriptedPrompt.h"
#include "SIEExportFormUnit.h"
#include "SettingsFormUnit.h"
#include "TestCompany.h"

#include <QClipboard>
#include <QComboBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

// Registers TAnswer with the meta-type system, which QTest::addColumn and QFETCH need before
// TAnswer, or a QList of it, can serve as a data column.
Q_DECLARE_METATYPE(TAnswer)

namespace {

// A child window that may refuse to close, as the invoice registration window does.
class TChild : public QWidget {
public:
    // The line edit gives each test window a field that can take focus, which the edit-command and
    // F1 tests look up with findChild.
    explicit TChild(const QString& caption, bool refusesClose = false) : m_refusesClose(refusesClose)
    {
        setWindowTitle(caption);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
    }

protected:
    // Ignoring the event keeps the window open against a close request. Otherwise the event is
    // left as it arrived, so the close goes ahead.
    void closeEvent(QCloseEvent* event) override
    {
        if (m_refusesClose)
            event->ignore();
    }

private:
    // Set once in the constructor. True makes every close request fail, as the refusing window in
    // closeAllChildren and closeEachLeavesWindowsThatRefuse needs.
    bool m_refusesClose;
};

// The lambda captures the caption and the flag by value, so each call of the factory builds a new
// TChild. A test can hand the factory to OpenChildWindow and let that call decide whether it runs.
TChildFactory ChildOf(const QString& caption, bool refusesClose = false)
{
    return [caption, refusesClose] { return new TChild(caption, refusesClose); };
}

// A separator has no text, so it is written as "-" so that expected lists can show where
// separators sit. The other entries keep their raw text, mnemonic ampersands included.
QStringList Captions(const QMenu& menu)
{
    QStringList captions;
    for (const QAction* entry : menu.actions())
        captions.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
    return captions;
}

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT

    std::unique_ptr<TMainForm> m_form;

    // Opens the menu with the same Alt+F keystroke a user would press, which reaches "&Fönster".
    // qFatal is used instead of QVERIFY because a QVERIFY failure returns from the function, and a
    // function that returns a reference cannot return bare.
    QMenu& OpenWindowMenu()
    {
        // Alt+F, as the user opens it.
        QTest::keyClick(m_form.get(), Qt::Key_F, Qt::AltModifier);
        QMenu* menu = m_form->WindowMenu();
        if (!menu->isVisible())
            qFatal("The window menu did not open");
        return *menu;
    }
    // QTRY_VERIFY polls the event loop until the menu reports hidden or the timeout passes. This
    // keeps a still-open popup from taking the keystrokes of the next OpenWindowMenu call.
    void CloseMenu(QMenu& menu)
    {
        menu.close();
        QTRY_VERIFY(!menu.isVisible());
    }
    // The start-up opens the company, logs its one person in and opens the
    // invoice window, which is then given the voucher number; nullptr when
    // the invoice window did not open.
    TInvoiceRegForm* StartUpOnVoucher(const QString& number)
    {
        // The handler for the database dialog is registered before StartUp so that it is in place
        // when StartUp runs that dialog. Clicking Open takes the offered company without typing
        // anything.
        OnModal<TDatabaseForm>([](TDatabaseForm& dialog) { QTest::mouseClick(dialog.Open, Qt::LeftButton); });
        m_form->StartUp();
        // Looks the invoice window up by its object name in the work area. qobject_cast yields
        // nullptr if the widget found is some other class.
        auto* invoiceForm = qobject_cast<TInvoiceRegForm*>(m_form->ChildWindows().FindChild(QStringLiteral("InvoiceRegForm")));
        if (!invoiceForm)
            return nullptr;
        auto* invoiceNumber = invoiceForm->findChild<QLineEdit*>(QStringLiteral("InvoiceNr"));
        // The main window is activated, and the wait lasts until the voucher field really has
        // focus. Keys typed before that would land elsewhere, and a timeout returns nullptr so the
        // caller's QVERIFY fails.
        QApplication::setActiveWindow(m_form.get());
        invoiceNumber->setFocus();
        if (!QTest::qWaitFor([invoiceNumber] { return invoiceNumber->hasFocus(); }))
            return nullptr;
        // The number is typed key by key and confirmed with Return, so the invoice window reacts
        // to it as it would to a user. For "2603" on the demo company, this leads to invoice id 3.
        QTest::keyClicks(invoiceNumber, number);
        QTest::keyClick(invoiceNumber, Qt::Key_Return);
        return invoiceForm;
    }

private slots:
    // Runs before every test function. The program path comes from QVB_DIST_DIR, which also fixes
    // where HelpFile points. The window is shown and made active so that shortcuts and Alt keys
    // reach it.
    void init()
    {
        SetProgramPath(qEnvironmentVariable("QVB_DIST_DIR"));
        m_form = std::make_unique<TMainForm>();
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    // Runs after every test function. The main window goes first. Then any help viewer still open
    // is deleted, which is harmless when OpenHelpViewer returns nullptr. The program path is
    // cleared last so that no test inherits it.
    void cleanup()
    {
        m_form.reset();
        delete OpenHelpViewer();
        SetProgramPath(QString());
    }

    // Qt Test runs each private slot as a test between init and cleanup. A slot with a _data twin
    // runs once for each row that twin adds.
    void windowLooksAsItShould();
    void menuEntries_data();
    void menuEntries();
    void menuOrderAndSeparators_data();
    void menuOrderAndSeparators();
    void windowMenuWithoutChildren();
    void windowMenuListsVisibleChildren();
    void settingsTwiceGivesOneWindow();
    void settingsMenuOpensTheSettingsScreen();
    void sieMenuOpensTheExportWindow();
    void closedChildIsFreed();
    void childWindowKeepsItsOwnSize();
    void closeAllChildren_data();
    void closeAllChildren();
    void closeEachLeavesWindowsThatRefuse();
    void editCommandsWorkOnTheFocusedField();
    void pageSetupDialogOpens();
    void helpOpensTheContents();
    void errorInMenuCommandIsShownAndProgramGoesOn();
    void busyCursorRestoredWhenCreationFails();
    void printMenuOpensOneCentredDialogOnTheShownVoucher();
    void f1OpensTheHelpOfTheActiveWindow_data();
    void f1OpensTheHelpOfTheActiveWindow();
    void escapeClosesTheHelp();
    void helpOpensOverTheWorkArea();
    void closingTheWindowClosesTheHelp();
    void closingTheWindowStoresTypedWork_data();
    void closingTheWindowStoresTypedWork();
    void f10MarksTheFirstMenu();
    void childWindowKeys_data();
    void childWindowKeys();
    void ctrlEOpensTheExportWindow();
    void ctrlTabTurnsTheSettingsPages();
    void f1InAMessageOpensTheTopicOfTheWindowBelow();
};

// The help file path is built from the same QVB_DIST_DIR that init passed to SetProgramPath, with
// "/QVB.HLP" appended.
void TestMainForm::windowLooksAsItShould()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Valdrona konteringsprogram"));
    QCOMPARE(m_form->size(), QSize(871, 614));
    QCOMPARE(m_form->font().pointSize(), 8);
    QVERIFY(m_form->statusBar()->isVisible());
    QCOMPARE(HelpFile(), qEnvironmentVariable("QVB_DIST_DIR") + QStringLiteral("/QVB.HLP"));
}

// Each row names a QAction by its object name, then gives its expected text, with & marking the
// mnemonic. An empty QKeySequence stands for "no shortcut". Only Kontoplan1 and Sk1 are expected
// to be disabled.
void TestMainForm::menuEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("enabled");
    const QKeySequence none;
    QTest::newRow("Exportera") << "Exportera1" << "&Exportera" << none << true;
    QTest::newRow("SIE1") << "SIE1" << "SIE..." << QKeySequence(Qt::CTRL | Qt::Key_E) << true;
    QTest::newRow("Importera") << "Importera1" << "&Importera" << QKeySequence(Qt::CTRL | Qt::Key_I) << true;
    QTest::newRow("Efaktura1") << "Efaktura1" << "E-faktura..." << none << true;
    QTest::newRow("Kortutdrag1") << "Kortutdrag1" << "Kortutdrag (CSV)..." << none << true;
    QTest::newRow("Kontoplan1") << "Kontoplan1" << "Kontoplan..." << none << false;
    QTest::newRow("Attestera1") << "Attestera1" << "A&ttestera..." << QKeySequence(Qt::CTRL | Qt::Key_T) << true;
    QTest::newRow("Instllningar2") << "Instllningar2" << "I&nställningar..." << QKeySequence(Qt::CTRL | Qt::Key_N) << true;
    QTest::newRow("Bytlsenord1") << "Bytlsenord1" << "Byt &lösenord..." << none << true;
    QTest::newRow("Bytdatabas1") << "Bytdatabas1" << "&Byt databas..." << none << true;
    QTest::newRow("Avsluta1") << "Avsluta1" << "&Avsluta" << none << true;
    QTest::newRow("Klipp ut") << "Klipput1" << "K&lipp ut" << QKeySequence(Qt::CTRL | Qt::Key_X) << true;
    QTest::newRow("Kopiera") << "Kopiera1" << "&Kopiera" << QKeySequence(Qt::CTRL | Qt::Key_C) << true;
    QTest::newRow("Klistra in") << "Klistrain1" << "Kl&istra in" << QKeySequence(Qt::CTRL | Qt::Key_V) << true;
    QTest::newRow("Radera") << "Radera1" << "&Radera" << QKeySequence(Qt::Key_Delete) << true;
    QTest::newRow("Sök") << "Sk1" << "&Sök..." << none << false;
    QTest::newRow("Verifikation1") << "Verifikation1" << "&Verifikation..." << none << true;
    QTest::newRow("Exporteradever1") << "Exporteradever1" << "&Exporterade ver" << none << true;
    QTest::newRow("Instllningar1") << "Instllningar1" << "&Inställningar..." << none << true;
    QTest::newRow("Radaupp1") << "Radaupp1" << "&Rada upp" << none << true;
    QTest::newRow("Stngalla1") << "Stngalla1" << "Stäng alla" << none << true;
    QTest::newRow("Hjlp3") << "Hjlp3" << "&Hjälp" << none << true;
    QTest::newRow("Kontrollerauppdatering1") << "Kontrollerauppdatering1" << "&Sök efter uppdatering..." << none << true;
    QTest::newRow("Om1") << "Om1" << "&Om..." << none << true;
}

// MenuEntry is checked for null before it is used, so a missing object name fails the row instead
// of crashing the run.
void TestMainForm::menuEntries()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, enabled);
    const QAction* entry = m_form->MenuEntry(name);
    QVERIFY(entry);
    QCOMPARE(entry->text(), caption);
    QCOMPARE(entry->shortcut(), shortcut);
    QCOMPARE(entry->isEnabled(), enabled);
}

// An empty menu name marks the row for the menu bar itself. Every other name is a QMenu's object
// name. The Fönster row holds only the fixed entries, because the menu has not been opened yet and
// so has no window list.
void TestMainForm::menuOrderAndSeparators_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("menu bar") << "" << QStringList{"&Arkiv", "&Redigera", "&Utskrifter", "&Fönster", "&Hjälp"};
    QTest::newRow("Arkiv") << "Arkiv1"
                           << QStringList{"&Exportera", "&Importera", "-", "A&ttestera...", "I&nställningar...", "Byt &lösenord...", "-", "&Byt databas...", "&Avsluta"};
    QTest::newRow("Exportera") << "Exportera1" << QStringList{"SIE..."};
    QTest::newRow("Importera") << "Importera1" << QStringList{"E-faktura...", "Kortutdrag (CSV)...", "-", "Kontoplan..."};
    QTest::newRow("Redigera") << "Redigera1" << QStringList{"K&lipp ut", "&Kopiera", "Kl&istra in", "&Radera", "-", "&Sök..."};
    QTest::newRow("Utskrifter") << "Utskrifter1" << QStringList{"&Verifikation...", "&Exporterade ver", "-", "&Inställningar..."};
    QTest::newRow("Fönster") << "Fnster1" << QStringList{"&Rada upp", "Stäng alla", "-"};
    QTest::newRow("Hjälp") << "Hjlp1" << QStringList{"&Hjälp", "-", "&Sök efter uppdatering...", "-", "&Om..."};
}

// findChild searches recursively, so submenus such as Exportera1 and Importera1 are found through
// the menu bar as well as the top-level menus.
void TestMainForm::menuOrderAndSeparators()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, captions);
    if (menu.isEmpty()) {
        QStringList bar;
        for (const QAction* entry : m_form->menuBar()->actions())
            bar.append(entry->text());
        QCOMPARE(bar, captions);
        return;
    }
    const auto* found = m_form->menuBar()->findChild<QMenu*>(menu);
    QVERIFY(found);
    QCOMPARE(Captions(*found), captions);
}

// With no child windows open, the placeholder "Inga fönster öppnade" is added as a disabled fourth
// entry after the separator.
void TestMainForm::windowMenuWithoutChildren()
{
    QMenu& menu = OpenWindowMenu();
    QCOMPARE(Captions(menu), (QStringList{"&Rada upp", "Stäng alla", "-", "Inga fönster öppnade"}));
    // The placeholder can be seen but not chosen.
    QVERIFY(!menu.actions().last()->isEnabled());
    CloseMenu(menu);
    // Rebuilt each time: the entry is not added twice.
    QMenu& again = OpenWindowMenu();
    // A second opening still has exactly 4 entries. This shows that the list part of the menu is
    // cleared before it is filled again.
    QCOMPARE(again.actions().size(), 4);
    CloseMenu(again);
}

// Three windows are opened, and the middle one's frame, its parentWidget, is hidden. Only the two
// visible ones may appear in the menu, in the order they were opened. The expected captions carry
// mnemonics that the window titles themselves lack.
void TestMainForm::windowMenuListsVisibleChildren()
{
    m_form->OpenChildWindow(QStringLiteral("SettingsForm"), ChildOf(QStringLiteral("Inställningar")));
    QWidget* hidden = m_form->OpenChildWindow(QStringLiteral("HiddenForm"), ChildOf(QStringLiteral("Dold")));
    hidden->parentWidget()->hide();
    m_form->OpenChildWindow(QStringLiteral("RegForm"), ChildOf(QStringLiteral("Registrering")));

    QMenu& menu = OpenWindowMenu();
    QCOMPARE(Captions(menu), (QStringList{"&Rada upp", "Stäng alla", "-", "&Inställningar", "R&egistrering"}));
    // Each listed entry carries its window's object name, which links the entry to that window.
    QCOMPARE(menu.actions().at(3)->objectName(), QStringLiteral("SettingsForm"));
    QCOMPARE(menu.actions().at(4)->objectName(), QStringLiteral("RegForm"));
    // Choosing an entry brings its window forward.
    menu.actions().at(3)->trigger();
    QCOMPARE(m_form->ChildWindows().activeSubWindow()->widget()->objectName(), QStringLiteral("SettingsForm"));
    CloseMenu(menu);

    // A hidden window is neither freed nor listed, and the menu is not "empty" either.
    TScriptedPrompt prompt;
    // One Yes is queued for the confirmation. With more than one window open, CloseAllChildren
    // asks once, as the closeAllChildren rows show.
    prompt.Answer(TAnswer::Yes);
    QVERIFY(m_form->CloseAllChildren());
    // The hidden window is the one left over, so the count is 1, and it does not show in the
    // rebuilt menu.
    QCOMPARE(m_form->ChildWindows().ChildCount(), 1);
    QMenu& onlyHidden = OpenWindowMenu();
    QCOMPARE(Captions(onlyHidden), (QStringList{"&Rada upp", "Stäng alla", "-"}));
    CloseMenu(onlyHidden);
}

// SetMenuCommand puts a lambda in place of the entry's command. The counter counts how often the
// factory really builds a window.
void TestMainForm::settingsTwiceGivesOneWindow()
{
    int created = 0;
    m_form->SetMenuCommand(QStringLiteral("Instllningar2"), [&] {
        m_form->OpenChildWindow(QStringLiteral("SettingsForm"), [&created] {
            ++created;
            return new TChild(QStringLiteral("Inställningar"));
        });
    });
    QVERIFY(m_form->MenuEntry(QStringLiteral("Instllningar2"))->isEnabled());
    QTest::keyClick(m_form.get(), Qt::Key_N, Qt::ControlModifier);
    QWidget* first = m_form->ChildWindows().FindChild(QStringLiteral("SettingsForm"));
    QVERIFY(first);
    // Minimizing the frame checks that a second Ctrl+N brings the same window back instead of
    // building another.
    m_form->ChildWindows().activeSubWindow()->showMinimized();
    QTest::keyClick(m_form.get(), Qt::Key_N, Qt::ControlModifier);
    // After two presses the factory has run once, the same widget is still registered, and its
    // frame is no longer minimized.
    QCOMPARE(created, 1);
    QCOMPARE(m_form->ChildWindows().ChildCount(), 1);
    QCOMPARE(m_form->ChildWindows().FindChild(QStringLiteral("SettingsForm")), first);
    QVERIFY(!first->parentWidget()->isMinimized());
}

// Uses the real settings command against a test company. The settings screen needs a logged-in
// person, and Login returns a positive value on success.
void TestMainForm::settingsMenuOpensTheSettingsScreen()
{
    const TTestCompany company;
    QVERIFY(Login(QStringLiteral("admin"), QStringLiteral("admin")) > 0);
    QTest::keyClick(m_form.get(), Qt::Key_N, Qt::ControlModifier);
    auto* settings = qobject_cast<TSettingsForm*>(m_form->ChildWindows().FindChild(QStringLiteral("SettingsForm")));
    QVERIFY(settings);
    QCOMPARE(settings->windowTitle(), QStringLiteral("Inställningar"));
    // A second Ctrl+N while the screen is open adds no window; the count stays at 1.
    QTest::keyClick(m_form.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m_form->ChildWindows().ChildCount(), 1);

    // Storing the user's name renames the main window.
    settings->UserNameEdit_Firstname->setText(QStringLiteral("Åsa"));
    settings->UserNameEdit_Lastname->setText(QStringLiteral("O'Neill"));
    // OK stores the name. The main title then appends "[Åsa O'Neill]" to the program name, and the
    // settings window closes, which QTRY_COMPARE waits for.
    QTest::mouseClick(settings->OkButton, Qt::LeftButton);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Valdrona konteringsprogram [Åsa O'Neill]"));
    QTRY_COMPARE(m_form->ChildWindows().ChildCount(), 0);
    // Logging out undoes the Login above, so later tests start without a logged-in person.
    Logout();
}

// Triggering the SIE entry twice still gives one window.
void TestMainForm::sieMenuOpensTheExportWindow()
{
    const TTestCompany company;
    m_form->MenuEntry(QStringLiteral("SIE1"))->trigger();
    m_form->MenuEntry(QStringLiteral("SIE1"))->trigger();
    QCOMPARE(m_form->ChildWindows().ChildCount(), 1);
    auto* form = qobject_cast<TSIEExportForm*>(m_form->ChildWindows().FindChild(QStringLiteral("SIEExportForm")));
    QVERIFY(form);
    // The control print of the reports is handed in.
    QVERIFY(form->PrintSIEExportButton->isEnabled());
    // Cancel closes the window, and the work area empties once the close has been processed.
    QTest::mouseClick(form->CancelButton, Qt::LeftButton);
    QTRY_COMPARE(m_form->ChildWindows().ChildCount(), 0);
}

// The QPointer nulls itself when the widget is destroyed. Closing the frame therefore has to free
// the child, not just hide it. A window with the same name can then be opened afresh.
void TestMainForm::closedChildIsFreed()
{
    QPointer<QWidget> child = m_form->OpenChildWindow(QStringLiteral("AboutForm"), ChildOf(QStringLiteral("Om")));
    child->parentWidget()->close();
    QTRY_VERIFY(child.isNull());
    QCOMPARE(m_form->ChildWindows().ChildCount(), 0);
    QVERIFY(m_form->OpenChildWindow(QStringLiteral("AboutForm"), ChildOf(QStringLiteral("Om"))));
}

// The factory sets the size, and the window still has it after being placed in the work area, so
// opening it does not resize it.
void TestMainForm::childWindowKeepsItsOwnSize()
{
    QWidget* child = m_form->OpenChildWindow(QStringLiteral("SettingsForm"), [] {
        auto* window = new QWidget;
        window->resize(392, 392);
        return window;
    });
    QCOMPARE(child->size(), QSize(392, 392));
}

// Columns: the number of windows to open, the answers queued for the prompt, the expected return
// value, the windows left afterwards, and how many questions were asked. For example, two windows
// with No return false, keep 2, and ask 1 question.
void TestMainForm::closeAllChildren_data()
{
    QTest::addColumn<int>("windows");
    QTest::addColumn<QList<TAnswer>>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("questions");
    QTest::newRow("none") << 0 << QList<TAnswer>{} << true << 0 << 0;
    QTest::newRow("one asks nothing") << 1 << QList<TAnswer>{} << true << 0 << 0;
    QTest::newRow("two, No keeps both") << 2 << QList<TAnswer>{TAnswer::No} << false << 2 << 1;
    QTest::newRow("two, Yes frees both") << 2 << QList<TAnswer>{TAnswer::Yes} << true << 0 << 1;
}

// A fresh TScriptedPrompt per row, so questions asked in one row do not count in another.
void TestMainForm::closeAllChildren()
{
    QFETCH(int, windows);
    QFETCH(QList<TAnswer>, answers);
    QFETCH(bool, result);
    QFETCH(int, remaining);
    QFETCH(int, questions);
    TScriptedPrompt prompt;
    for (TAnswer answer : answers)
        prompt.Answer(answer);
    // The first window refuses a close request; freeing it is no request.
    for (int i = 0; i < windows; ++i)
        m_form->OpenChildWindow(QStringLiteral("Form%1").arg(i), ChildOf(QStringLiteral("Fönster %1").arg(i), i == 0));
    // The return value reports whether the windows were freed. With No it is false and nothing is
    // closed, not even the window that would accept a close.
    QCOMPARE(m_form->CloseAllChildren(), result);
    QCOMPARE(m_form->ChildWindows().ChildCount(), remaining);
    QCOMPARE(prompt.Asked().size(), questions);
    if (questions > 0) {
        // The question uses CR LF between its two lines and is a Yes/No confirmation.
        QCOMPARE(prompt.Asked().first().Text, QStringLiteral("Du har formulär öppna\r\nVill du verkligen byta databas?"));
        QCOMPARE(prompt.Asked().first().Buttons, TButtons::YesNo);
        QCOMPARE(prompt.Asked().first().Kind, TMessageKind::Confirmation);
    }
}

// Unlike CloseAllChildren, "Stäng alla" sends a close request to each window. The refusing invoice
// window stays, while the two others go, leaving 1.
void TestMainForm::closeEachLeavesWindowsThatRefuse()
{
    m_form->OpenChildWindow(QStringLiteral("InvoiceRegForm"), ChildOf(QStringLiteral("Registrering"), true));
    m_form->OpenChildWindow(QStringLiteral("SettingsForm"), ChildOf(QStringLiteral("Inställningar")));
    m_form->OpenChildWindow(QStringLiteral("AboutForm"), ChildOf(QStringLiteral("Om")));
    m_form->MenuEntry(QStringLiteral("Stngalla1"))->trigger();
    QTRY_COMPARE(m_form->ChildWindows().ChildCount(), 1);
    QVERIFY(m_form->ChildWindows().FindChild(QStringLiteral("InvoiceRegForm")));
}

// Works on the real system clipboard. Traced: "Kaffe Åre" is selected and cut, which leaves the
// field empty. Pasting twice gives "Kaffe ÅreKaffe Åre". Selecting 5 characters from 0 gives
// "Kaffe", which is copied. Radera then deletes the selection and leaves " ÅreKaffe Åre".
void TestMainForm::editCommandsWorkOnTheFocusedField()
{
    QWidget* child = m_form->OpenChildWindow(QStringLiteral("SettingsForm"), ChildOf(QStringLiteral("Inställningar")));
    auto* field = child->findChild<QLineEdit*>();
    field->setFocus();
    // QTRY_COMPARE waits for the focus to arrive, because the menu entries act on the focused
    // widget.
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QTest::keyClicks(field, QStringLiteral("Kaffe Åre"));
    field->selectAll();
    m_form->MenuEntry(QStringLiteral("Klipput1"))->trigger();
    QCOMPARE(field->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Kaffe Åre"));
    m_form->MenuEntry(QStringLiteral("Klistrain1"))->trigger();
    m_form->MenuEntry(QStringLiteral("Klistrain1"))->trigger();
    QCOMPARE(field->text(), QStringLiteral("Kaffe ÅreKaffe Åre"));
    field->setSelection(0, 5);
    m_form->MenuEntry(QStringLiteral("Kopiera1"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Kaffe"));
    m_form->MenuEntry(QStringLiteral("Radera1"))->trigger();
    QCOMPARE(field->text(), QStringLiteral(" ÅreKaffe Åre"));
    // Without a selection "Radera" deletes nothing.
    field->setCursorPosition(0);
    m_form->MenuEntry(QStringLiteral("Radera1"))->trigger();
    QCOMPARE(field->text(), QStringLiteral(" ÅreKaffe Åre"));
}

// The handler records which of the named controls are present and enabled, then rejects the
// dialog. A control that cannot be found adds nothing, just as a disabled one does, so the
// expected result is an empty list.
void TestMainForm::pageSetupDialogOpens()
{
    bool shown = false;
    QStringList enabled;
    OnModal<QPageSetupDialog>([&](QPageSetupDialog& dialog) {
        shown = true;
        for (const char* name : {"pageSizeCombo", "topMargin", "leftMargin", "rightMargin", "bottomMargin"}) {
            if (const auto* control = dialog.findChild<QWidget*>(QString::fromLatin1(name)); control && control->isEnabled())
                enabled.append(control->objectName());
        }
        dialog.reject();
    });
    m_form->MenuEntry(QStringLiteral("Instllningar1"))->trigger();
    QVERIFY(shown);
    QCOMPARE(enabled, QStringList());
}

// The help entry opens the viewer on the "contents" topic.
void TestMainForm::helpOpensTheContents()
{
    m_form->MenuEntry(QStringLiteral("Hjlp3"))->trigger();
    QVERIFY(OpenHelpViewer());
    QCOMPARE(OpenHelpViewer()->CurrentTopic(), QStringLiteral("contents"));
}

// The command throws EError. The main window catches it and shows its text as an Error-kind
// prompt, which the scripted prompt records, and the window stays visible.
void TestMainForm::errorInMenuCommandIsShownAndProgramGoesOn()
{
    TScriptedPrompt prompt;
    m_form->SetMenuCommand(QStringLiteral("Sk1"), [] { throw EError(QStringLiteral("No DB connected!")); });
    m_form->MenuEntry(QStringLiteral("Sk1"))->trigger();
    QCOMPARE(prompt.Texts(), QStringList{QStringLiteral("No DB connected!")});
    QCOMPARE(prompt.Asked().first().Kind, TMessageKind::Error);
    QVERIFY(m_form->isVisible());
}

// The factory records the override cursor while it runs and then throws. OpenChildWindow passes
// the EError on to the caller, so reaching QFAIL means nothing was thrown.
void TestMainForm::busyCursorRestoredWhenCreationFails()
{
    Qt::CursorShape during = Qt::ArrowCursor;
    try {
        m_form->OpenChildWindow(QStringLiteral("SIEExportForm"), [&during]() -> QWidget* {
            during = QApplication::overrideCursor()->shape();
            throw EError(QStringLiteral("No DB connected!"));
        });
        QFAIL("no error");
    } catch (const EError&) {
    }
    // The cursor was busy during creation, no override cursor is left after the failure, and no
    // half-built window stays in the work area.
    QCOMPARE(during, Qt::BusyCursor);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(m_form->ChildWindows().ChildCount(), 0);
}

// Opens the demo company and lets StartUpOnVoucher put voucher 2603 in the invoice window. The
// scripted prompt answers and records any message that might come up.
void TestMainForm::printMenuOpensOneCentredDialogOnTheShownVoucher()
{
    const TTestCompany company(TTestCompany::TSource::Demo, false);
    TScriptedPrompt prompt;
    const TInvoiceRegForm* invoiceForm = StartUpOnVoucher(QStringLiteral("2603"));
    QVERIFY(invoiceForm);
    QCOMPARE(invoiceForm->CurrentInvoiceId(), 3);

    // Triggering twice checks that a second print dialog is not opened next to the first.
    m_form->MenuEntry(QStringLiteral("Verifikation1"))->trigger();
    m_form->MenuEntry(QStringLiteral("Verifikation1"))->trigger();

    QCOMPARE(m_form->ChildWindows().ChildCount(), 2);   // the invoice window and one dialog
    QWidget* dialog = m_form->ChildWindows().FindChild(QStringLiteral("PrintVerForm"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Skriv verifikation"));
    // The dialog starts on the voucher the invoice window shows.
    QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("VerComboBox"))->currentText(), QStringLiteral("2603"));
    const QWidget* frame = dialog->parentWidget();
    // Centring is checked against the work area's viewport, with up to 2 pixels of Manhattan
    // distance allowed for rounding.
    const QPoint centre = m_form->ChildWindows().viewport()->rect().center();
    QVERIFY2((frame->geometry().center() - centre).manhattanLength() <= 2, "the dialog is not centred");
    // The frame must offer no maximize button.
    QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
    // No message may appear along the way.
    QVERIFY(prompt.Texts().isEmpty());
    m_form.reset();   // closes the company before it goes
}

// Each row gives the help context set on the active child window and the topic F1 should open. -1
// opens no child, and 0 falls back to "contents".
void TestMainForm::f1OpensTheHelpOfTheActiveWindow_data()
{
    QTest::addColumn<int>("context"); // of the active child window; -1: no child window
    QTest::addColumn<QString>("topic");
    QTest::newRow("no child window") << -1 << "contents";
    QTest::newRow("window without a context") << 0 << "contents";
    QTest::newRow("coding window") << 203 << "203";
    QTest::newRow("settings window") << 201 << "201";
}

// Two windows are opened, so the active one, the last opened, has to be the one that decides the
// topic. F1 is pressed in its focused field, or on the main window when there is no child.
void TestMainForm::f1OpensTheHelpOfTheActiveWindow()
{
    QFETCH(int, context);
    QFETCH(QString, topic);
    QWidget* focused = m_form.get();
    if (context >= 0) {
        m_form->OpenChildWindow(QStringLiteral("OtherForm"), ChildOf(QStringLiteral("Annat")));
        QWidget* child = m_form->OpenChildWindow(QStringLiteral("ContextForm"), ChildOf(QStringLiteral("Med hjälp")));
        // A context of 0 is still set, which shows that a zero context leads to "contents" and not
        // to a topic "0".
        SetHelpContext(*child, context);
        focused = child->findChild<QLineEdit*>();
        focused->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focused);
    }
    QTest::keyClick(focused, Qt::Key_F1);
    QVERIFY(OpenHelpViewer());
    QVERIFY(OpenHelpViewer()->isVisible());
    QCOMPARE(OpenHelpViewer()->CurrentTopic(), topic);
}

// Escape is sent to the viewer's focus widget, or to the viewer if nothing has focus. QPointer
// becoming null shows the viewer was deleted, not merely hidden.
void TestMainForm::escapeClosesTheHelp()
{
    QTest::keyClick(m_form.get(), Qt::Key_F1);
    QPointer<THelpViewer> viewer = OpenHelpViewer();
    QVERIFY(viewer);
    QApplication::setActiveWindow(viewer);
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : viewer.data(), Qt::Key_Escape);
    QTRY_VERIFY(viewer.isNull());
}

// The main window is moved to a known place first, and the test waits until the move has taken
// effect.
void TestMainForm::helpOpensOverTheWorkArea()
{
    m_form->move(40, 30);
    QTRY_COMPARE(m_form->pos(), QPoint(40, 30));
    m_form->MenuEntry(QStringLiteral("Hjlp3"))->trigger();
    THelpViewer* viewer = OpenHelpViewer();
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    // The work area and the menu bar are turned into screen rectangles so they can be compared
    // with the viewer's frame, which is placed on the screen.
    const QRect workArea(m_form->ChildWindows().mapToGlobal(QPoint(0, 0)), m_form->ChildWindows().size());
    const QRect menus(m_form->menuBar()->mapToGlobal(QPoint(0, 0)), m_form->menuBar()->size());
    // Beside the menus, not over them, and not at the corner of the screen.
    QVERIFY2(workArea.contains(viewer->frameGeometry().topLeft()), qPrintable(QStringLiteral("%1,%2").arg(viewer->x()).arg(viewer->y())));
    QVERIFY(!menus.intersects(viewer->frameGeometry()));
    QVERIFY(viewer->frameGeometry().left() > workArea.left());
}

// Rows: the voucher to open, an amount typed into a new purchase (empty means none), the answer
// given to a question, whether the main window closes, and the purchase count stored for the
// voucher afterwards.
void TestMainForm::closingTheWindowStoresTypedWork_data()
{
    QTest::addColumn<QString>("voucher");
    QTest::addColumn<QString>("amount");   // typed into a new purchase's "Belopp", not left
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("purchases");   // of the voucher afterwards
    QTest::newRow("a typed purchase is stored") << "2603" << "200" << TAnswer::Yes << true << 3;
    QTest::newRow("an unstorable voucher: Nej keeps the window") << "2799" << "" << TAnswer::No << false << 0;
    QTest::newRow("an unstorable voucher: Ja closes") << "2799" << "" << TAnswer::Yes << true << 0;
}

// For 2603 the typed 200 is stored when the window closes, with no question, which gives 3
// purchases. 2799 cannot be stored, so one question is asked: No keeps the window open and Yes
// closes it, with 0 purchases either way.
void TestMainForm::closingTheWindowStoresTypedWork()
{
    QFETCH(QString, voucher);
    QFETCH(QString, amount);
    QFETCH(TAnswer, answer);
    QFETCH(bool, closes);
    QFETCH(int, purchases);
    const TTestCompany company(TTestCompany::TSource::Demo, false);
    TScriptedPrompt prompt;
    TInvoiceRegForm* invoiceForm = StartUpOnVoucher(voucher);
    QVERIFY(invoiceForm);
    if (!amount.isEmpty()) {
        invoiceForm->findChild<QLineEdit*>(QStringLiteral("PurchaseNumber"))->setFocus();   // proposes the next purchase
        QTest::keyClicks(QApplication::focusWidget(), amount);
    } else {
        prompt.Answer(answer);
    }
    m_form->close();
    QCOMPARE(m_form->isVisible(), !closes);
    // A question is expected only when no amount was typed.
    QCOMPARE(prompt.Asked().size(), amount.isEmpty() ? 1 : 0);
    // Counts the purchases joined to the invoice with the voucher number; the voucher comes from
    // the test's own rows.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_PurchaseRegistrations p join expense_Invoices i on "
                                  "i.Invoice_ID = p.fkInvoiceID where i.InvoiceNumber = '%1'").arg(voucher)),
             purchases);
    // Checks that the Amount stored as purchase 3 of invoice 3 is the typed value, here 200.
    if (!amount.isEmpty())
        QCOMPARE(Count(QStringLiteral("select Amount from expense_PurchaseRegistrations where fkInvoiceID = 3 and "
                                      "PurchaseNumber = 3")),
                 amount.toInt());
    m_form.reset();   // closes the company before it goes
}

// Exit must emit Closed once, hide the main window, and take the help viewer down with it.
void TestMainForm::closingTheWindowClosesTheHelp()
{
    QSignalSpy closed(m_form.get(), &TMainForm::Closed);
    m_form->MenuEntry(QStringLiteral("Hjlp3"))->trigger();
    QPointer<THelpViewer> viewer = OpenHelpViewer();
    QVERIFY(viewer && viewer->isVisible());
    m_form->MenuEntry(QStringLiteral("Avsluta1"))->trigger();
    QVERIFY(!m_form->isVisible());
    QCOMPARE(closed.count(), 1);
    QTRY_VERIFY(viewer.isNull());
    // No window is left that keeps the program running.
    for (const QWidget* window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible() || !window->testAttribute(Qt::WA_QuitOnClose), qPrintable(window->objectName()));
}

// F10 marks "Arkiv" as the active action and gives the menu bar focus without opening the menu.
void TestMainForm::f10MarksTheFirstMenu()
{
    QTest::keyClick(m_form.get(), Qt::Key_F10);
    auto* file = m_form->menuBar()->findChild<QMenu*>(QStringLiteral("Arkiv1"));
    QCOMPARE(m_form->menuBar()->activeAction(), file->menuAction());
    QVERIFY(!file->isVisible());
    QCOMPARE(QApplication::focusWidget(), m_form->menuBar());
    // The arrow keys go on from there: right to the next menu, down opens it.
    QTest::keyClick(m_form->menuBar(), Qt::Key_Right);
    auto* edit = m_form->menuBar()->findChild<QMenu*>(QStringLiteral("Redigera1"));
    QCOMPARE(m_form->menuBar()->activeAction(), edit->menuAction());
    QTest::keyClick(m_form->menuBar(), Qt::Key_Down);
    QTRY_VERIFY(edit->isVisible());
    edit->close();
}

namespace {

// The settings screen belongs to a logged-in person.
struct TLoggedIn {
    // Login and Logout are paired in the constructor and destructor, so the person is logged out
    // when the test returns, even early from a failed QVERIFY. Copying is deleted so that Logout
    // runs once per Login.
    TLoggedIn() { Login(QStringLiteral("admin"), QStringLiteral("admin")); }
    ~TLoggedIn() { Logout(); }
    TLoggedIn(const TLoggedIn&) = delete;
    TLoggedIn& operator=(const TLoggedIn&) = delete;
};

} // namespace

// The table is turned into rows so that each key is written once together with its window. Alt
// keys use QKeyCombination, whose key and modifiers are split apart again in the test.
void TestMainForm::childWindowKeys_data()
{
    QTest::addColumn<QString>("entry");   // the menu entry that opens the window
    QTest::addColumn<QString>("window");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("topic");   // the help topic the key opens; empty: the key closes the window
    const struct {
        const char* Name;
        const char* Entry;
        const char* Window;
        QKeyCombination Key;
        const char* Topic;
    } rows[] = {
        {"about box, Enter", "Om1", "AboutForm", QKeyCombination(Qt::Key_Return), ""},
        {"about box, Esc", "Om1", "AboutForm", QKeyCombination(Qt::Key_Escape), ""},
        {"about box, Space", "Om1", "AboutForm", QKeyCombination(Qt::Key_Space), ""},
        {"about box, F1", "Om1", "AboutForm", QKeyCombination(Qt::Key_F1), "206"},
        {"export, Esc", "SIE1", "SIEExportForm", QKeyCombination(Qt::Key_Escape), ""},
        {"export, Alt+A", "SIE1", "SIEExportForm", Qt::ALT | Qt::Key_A, ""},
        {"export, F1", "SIE1", "SIEExportForm", QKeyCombination(Qt::Key_F1), "205"},
        {"settings, Alt+A", "Instllningar2", "SettingsForm", Qt::ALT | Qt::Key_A, ""},
        {"settings, F1", "Instllningar2", "SettingsForm", QKeyCombination(Qt::Key_F1), "201"},
        {"print voucher, F1", "Verifikation1", "PrintVerForm", QKeyCombination(Qt::Key_F1), "204"},
    };
    // Each row name is also the QTest row tag.
    for (const auto& row : rows)
        QTest::newRow(row.Name) << row.Entry << row.Window << row.Key << row.Topic;
}

// The keys of the child windows, pressed where the window puts its focus.
void TestMainForm::childWindowKeys()
{
    // The company and the logged-in person make the real windows openable, and both go away at the
    // end of each row.
    QFETCH(QString, entry);
    QFETCH(QString, window);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, topic);
    const TTestCompany company;
    const TLoggedIn person;
    m_form->MenuEntry(entry)->trigger();
    const QWidget* child = m_form->ChildWindows().FindChild(window);
    QVERIFY(child);
    // Waits until focus has moved inside the child, because the key must go where the window
    // itself puts its focus.
    QTRY_VERIFY(QApplication::focusWidget() && child->isAncestorOf(QApplication::focusWidget()));
    // The combination is split into a key and modifiers for QTest::keyClick.
    QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    // An empty topic means the key should close the window. Otherwise the help must open on the
    // topic while the window stays.
    if (topic.isEmpty()) {
        QTRY_VERIFY(!m_form->ChildWindows().FindChild(window));
        return;
    }
    QVERIFY(OpenHelpViewer());
    QCOMPARE(OpenHelpViewer()->CurrentTopic(), topic);
    QVERIFY(m_form->ChildWindows().FindChild(window));
}

// Ctrl+E is the shortcut of the SIE1 entry, so it opens the export window through the menu.
void TestMainForm::ctrlEOpensTheExportWindow()
{
    const TTestCompany company;
    QTest::keyClick(m_form.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(m_form->ChildWindows().FindChild(QStringLiteral("SIEExportForm")));
}

// In the work area Ctrl+Tab would change windows; in the settings it turns the pages.
void TestMainForm::ctrlTabTurnsTheSettingsPages()
{
    const TTestCompany company;
    const TLoggedIn person;
    // A second window is opened first, so a Ctrl+Tab that reached the work area would have a
    // window to switch to. The last check confirms the settings window stayed active.
    m_form->OpenChildWindow(QStringLiteral("OtherForm"), ChildOf(QStringLiteral("Annat")));
    m_form->MenuEntry(QStringLiteral("Instllningar2"))->trigger();
    auto* settings = qobject_cast<TSettingsForm*>(m_form->ChildWindows().FindChild(QStringLiteral("SettingsForm")));
    QVERIFY(settings);
    QTRY_VERIFY(QApplication::focusWidget() && settings->isAncestorOf(QApplication::focusWidget()));
    // Traced: the page starts at 0, and Ctrl+Tab turns it to 1. Ctrl+Shift+Backtab goes back to 0
    // and then wraps to the last page, count - 1.
    QCOMPARE(settings->PageControl1->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(settings->PageControl1->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    // Back past the first page to the last.
    QCOMPARE(settings->PageControl1->currentIndex(), settings->PageControl1->count() - 1);
    QCOMPARE(m_form->ChildWindows().activeSubWindow()->widget(), settings);
}

// A message over a child window blocks the main window's F1; its own F1 tells
// about the window it was asked from.
void TestMainForm::f1InAMessageOpensTheTopicOfTheWindowBelow()
{
    // TGuiPrompt shows real message boxes, which the OnModal handler catches while ShowInformation
    // waits.
    const TTestCompany company;
    const TLoggedIn person;
    m_form->MenuEntry(QStringLiteral("Instllningar2"))->trigger();
    QVERIFY(m_form->ChildWindows().FindChild(QStringLiteral("SettingsForm")));
    const TGuiPrompt prompt;
    QString topic;
    // Inside the box, F1 is sent to its window. Whatever topic the viewer then shows is recorded
    // before the box is closed with Ok.
    OnModal<QMessageBox>([&topic](QMessageBox& box) {
        QTest::keyClick(box.windowHandle(), Qt::Key_F1);
        if (OpenHelpViewer())
            topic = OpenHelpViewer()->CurrentTopic();
        box.done(QMessageBox::Ok);
    });
    ShowInformation(QStringLiteral("Inställningarna är sparade."));
    // 201 is the settings window's topic, the same one its own F1 opens in childWindowKeys.
    QCOMPARE(topic, QStringLiteral("201"));
}

// QTEST_MAIN provides main with an application object. The moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
