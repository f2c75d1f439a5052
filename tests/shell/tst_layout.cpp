// The dialogs and the main window as a person sees them: no caption is cut
// off and no two controls overlap. With QVB_SCREENSHOT_DIR set, each window is
// also saved as a picture there, for a look with one's own eyes. The program's
// set-up applies, so Qt's own dialogs speak Swedish as in the program.
#include "ConnectionUnit.h"
#include "DatabaseFormUnit.h"
#include "GuiPromptUnit.h"
#include "HelpUnit.h"
#include "Installation.h"
#include "LoginFormUnit.h"
#include "MainFormUnit.h"
#include "ModalDriver.h"
#include "Person_Class.h"
#include "ProgramEntryUnit.h"
#include "QueryUnit.h"
#include "ReadOnlyPath.h"
#include "StartupUnit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace {

// Writes a PNG named after name into the folder given by QVB_SCREENSHOT_DIR. With the variable
// unset or empty, nothing is grabbed and the test only checks the layout. A failed save fails the
// running test, but QVERIFY returns only from this helper, so the caller goes on.
void Save(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("QVB_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QVERIFY(widget.grab().save(folder + u'/' + name + QStringLiteral(".png")));
}

// The controls of a dialog: each shows its whole text, and none covers another.
void CheckControls(QWidget& dialog)
{
    // Only visible direct children are kept. geometry() is relative to the parent, so comparing a
    // nested control with the dialog's rect would mix coordinate systems.
    QList<QWidget*> controls;
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (!control->isVisible() || control->parentWidget() != &dialog)
            continue;
        if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)
            || qobject_cast<QComboBox*>(control) || qobject_cast<QLineEdit*>(control))
            controls.append(control);
    }
    // At least four controls must be found. A dialog whose controls all sit in a nested container,
    // which the filter above skips, then fails instead of passing with nothing checked.
    QVERIFY(controls.size() >= 4);
    for (QWidget* control : controls) {
        // Empty labels are skipped, since they have no text to cut. Buttons are measured whatever
        // their text.
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        // Because only direct children are kept, each geometry is in the dialog's coordinates and
        // can be compared with rect(), which starts at 0,0.
        QVERIFY2(dialog.rect().contains(control->geometry()), qPrintable(control->objectName()));
        // Each pair is tested from both sides. Controls that only touch at an edge pass, because
        // QRect::intersects needs a shared area.
        for (QWidget* other : controls) {
            if (other != control)
                QVERIFY2(!control->geometry().intersects(other->geometry()),
                         qPrintable(control->objectName() + QStringLiteral(" / ") + other->objectName()));
        }
    }
}

// The part of the screen in the rectangle, windows that pop up over it included.
void SaveScreen(const QRect& area, const QString& name)
{
    // Returning here also skips the 100 ms wait when no pictures are wanted.
    const QString folder = qEnvironmentVariable("QVB_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // Let the window system draw the popup before the picture is taken.
    QTest::qWait(100);
    // Window id 0 grabs the screen itself, in screen coordinates. A popup lying over the area is
    // therefore in the picture, unlike QWidget::grab, which paints only the widget.
    QVERIFY(QGuiApplication::primaryScreen()
                ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                .save(folder + u'/' + name + QStringLiteral(".png")));
}

void SaveScreen(const QWidget& window, const QString& name)
{
    // frameGeometry includes the title bar and border that the window system adds around the
    // window.
    SaveScreen(window.frameGeometry(), name);
}

// A message box shows its whole text on the screen.
void CheckMessageBox(QMessageBox& box)
{
    // qt_msgbox_label is the object name Qt gives the text label of a QMessageBox.
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QVERIFY(box.rect().contains(label->geometry()));
    // heightForWidth is the height the wrapped text needs at the label's present width. A smaller
    // height means lines are cut off at the bottom.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    // availableGeometry leaves out the parts of the screen that the window system reserves.
    QVERIFY(box.screen()->availableGeometry().width() >= box.frameGeometry().width());
}

// Answers the next message box with its default button, after a look at it.
void CheckNextMessageBox(const QString& name, QString& text)
{
    // The text is copied out while the box is still open. The referenced string must stay alive
    // until the action that brings up the box has returned.
    OnModal<QMessageBox>([name, &text](QMessageBox& box) {
        text = box.text();
        CheckMessageBox(box);
        Save(box, name);
        // Return presses the default button, which closes the box and ends its modal loop.
        QTest::keyClick(&box, Qt::Key_Return);
    });
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        SetUpApplication(*qApp);
    }
    // Tests that connect a database are disconnected after each one, so the next test starts with
    // no open connection.
    void cleanup() { CloseDatabase(); }
    void databaseDialog();
    void loginDialog_data();
    void loginDialog();
    void mainWindowWithItsMenus();
    void databaseListShowsEveryName();
    void refusedDatabaseName();
    void readOnlyDatabaseFolder();
    void pageSetupInSwedish();
    void helpOverTheWorkArea();
    void settingsInTheMainWindow();
};

void TestLayout::databaseDialog()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Demo.db"));
    // This name is longer than Demo, so the combo box has to grow to fit it.
    installation.AddCompany(QStringLiteral("DB/Fjällbacken Åkeri AB.db"));
    installation.Write(QStringLiteral("LASTUSEDDB"), QStringLiteral("Demo"));
    TDatabaseForm dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CheckControls(dialog);
    // CheckControls measures labels and buttons only, so the combo box width is checked here
    // against its size hint.
    QVERIFY(dialog.cbDatabase->width() >= dialog.cbDatabase->sizeHint().width());
    Save(dialog, QStringLiteral("database-dialog"));
}

void TestLayout::loginDialog_data()
{
    QTest::addColumn<bool>("activeUser");
    QTest::newRow("login-dialog") << true;
    QTest::newRow("login-dialog-no-active-user") << false;
}

void TestLayout::loginDialog()
{
    QFETCH(bool, activeUser);
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Demo.db"));
    Connect(installation.Path(QStringLiteral("DB/")), QStringLiteral("Demo.db"), dtSQLite);
    // Every row gets State 0, so the dialog has no active user to offer.
    if (!activeUser)
        TValdrona_ADOQuery().ExecText(QStringLiteral("UPDATE expense_Persons SET State = 0"));
    TLoginForm dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.NoUserLabel->isVisible(), !activeUser);
    // With an active user the label is hidden, and the check passes at once.
    QVERIFY(activeUser || dialog.NoUserLabel->width() >= dialog.NoUserLabel->sizeHint().width());
    QVERIFY(dialog.Label1->width() >= dialog.Label1->sizeHint().width());
    QVERIFY(dialog.LoginButton->width() >= dialog.LoginButton->sizeHint().width());
    QVERIFY(!dialog.Label3->geometry().intersects(dialog.UserComboBox->geometry()));
    QVERIFY(!dialog.Label2->geometry().intersects(dialog.PasswordEdit->geometry()));
    QVERIFY(dialog.rect().contains(dialog.ExitButton->geometry()));
    // The data tag, "login-dialog" or "login-dialog-no-active-user", doubles as the picture name.
    Save(dialog, QString::fromLatin1(QTest::currentDataTag()));
}

void TestLayout::mainWindowWithItsMenus()
{
    SetProgramPath(qEnvironmentVariable("QVB_DIST_DIR"));
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The factory gives a plain 392 by 392 widget with the settings title, so the main window is
    // pictured with one child window open.
    form.OpenChildWindow(QStringLiteral("SettingsForm"), [] {
        auto* window = new QWidget;
        window->setWindowTitle(QStringLiteral("Inställningar"));
        window->resize(392, 392);
        return window;
    });
    Save(form, QStringLiteral("main-window"));
    for (const char* name : {"Arkiv1", "Redigera1", "Utskrifter1", "Fnster1", "Hjlp1"}) {
        auto* menu = form.menuBar()->findChild<QMenu*>(QString::fromLatin1(name));
        // setActiveAction opens the menu as a click on the menu bar would, and the check waits
        // until it is shown.
        form.menuBar()->setActiveAction(menu->menuAction());
        QTRY_VERIFY(menu->isVisible());
        // Each entry with a shortcut leaves room for it beside the caption.
        QVERIFY(menu->width() >= menu->sizeHint().width());
        Save(*menu, QStringLiteral("menu-") + QString::fromLatin1(name));
        SaveScreen(form, QStringLiteral("main-window-") + QString::fromLatin1(name));
        // Closing each menu before the next keeps one open menu per picture.
        menu->close();
    }
    SetProgramPath(QString());
}

void TestLayout::databaseListShowsEveryName()
{
    const TInstallation installation;
    // Seven names, mixed in case and with Swedish letters; the row count below must match them.
    for (const char* name : {"örebro", "Zeta", "demo", "Ängla", "Ågren", "Bolaget AB", "Fjällbacken Åkeri AB"})
        installation.AddCompany(QStringLiteral("DB/") + QString::fromUtf8(name) + QStringLiteral(".db"));
    installation.Write(QStringLiteral("LASTUSEDDB"), QStringLiteral("Demo"));
    TDatabaseForm dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.cbDatabase->showPopup();
    QAbstractItemView* view = dialog.cbDatabase->view();
    // A combo box shows its list in a top-level popup that holds the view, so visibility and frame
    // are read from view->window().
    QWidget* list = view->window();
    QTRY_VERIFY(list->isVisible());
    // Every company shows whole in the open list, without scrolling.
    QCOMPARE(view->model()->rowCount(), 7);
    // A maximum of 0 means the scroll bar has no range: all seven rows fit at once.
    QCOMPARE(view->verticalScrollBar()->maximum(), 0);
    // sizeHintForColumn(0) is the width the widest entry needs.
    QVERIFY(view->viewport()->width() >= view->sizeHintForColumn(0));
    // The picture covers both the dialog and the popup, which can reach outside the dialog.
    const QRect both = dialog.frameGeometry().united(list->frameGeometry());
    SaveScreen(both, QStringLiteral("database-dialog-list"));
    dialog.cbDatabase->hidePopup();
}

void TestLayout::refusedDatabaseName()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Demo.db"));
    installation.AddCompany(QStringLiteral("Template/qvb.db"), QStringLiteral("Template/qvb.db"));
    const TGuiPrompt prompt;
    TDatabaseForm dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Set up before New is clicked below, since that click runs the prompt modally.
    OnModal<QInputDialog>([](QInputDialog& input) {
        auto* field = input.findChild<QLineEdit*>();
        // A name of only dots is typed, and the expected message refuses it.
        QTest::keyClicks(field, QStringLiteral(".."));
        Save(input, QStringLiteral("new-database-name"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    QString text;
    // Queued before the click as well. The message box comes after the name is entered.
    CheckNextMessageBox(QStringLiteral("refused-database-name"), text);
    QTest::mouseClick(dialog.NewDB, Qt::LeftButton);
    QCOMPARE(text, QStringLiteral("Namnet måste innehålla något annat än punkter."));
}

void TestLayout::readOnlyDatabaseFolder()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Demo.db"));
    const TReadOnlyPath readOnly(installation.Path(QStringLiteral("DB")));
    if (!readOnly.IsReadOnly())
        QSKIP("This file system lets this user write anyway");
    const TGuiPrompt prompt;
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QString text;
    // The message box and a second database dialog are set up inside the first dialog's loop, just
    // before Open is clicked. Exit on the second dialog lets StartUp return.
    OnModal<TDatabaseForm>([&text](TDatabaseForm& dialog) {
        CheckNextMessageBox(QStringLiteral("read-only-database-folder"), text);
        OnModal<TDatabaseForm>([](TDatabaseForm& again) { QTest::mouseClick(again.Exit, Qt::LeftButton); });
        QTest::mouseClick(dialog.Open, Qt::LeftButton);
    });
    form.StartUp();
    // Only the start is compared, because the text goes on after the colon.
    QVERIFY2(text.startsWith(QStringLiteral("Databasen Demo ligger i en skrivskyddad mapp:")), qPrintable(text));
}

void TestLayout::pageSetupInSwedish()
{
    SetProgramPath(qEnvironmentVariable("QVB_DIST_DIR"));
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QString title;
    OnModal<QPageSetupDialog>([&title](QPageSetupDialog& dialog) {
        title = dialog.windowTitle();
        // The Swedish texts are longer than the English ones the dialog was laid out for.
        for (const QWidget* control : dialog.findChildren<QWidget*>()) {
            // Only visible labels and buttons are measured, against minimumSizeHint, the least
            // width at which each still shows its text.
            if (control->isVisible() && (qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control)))
                QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(control->objectName()));
        }
        Save(dialog, QStringLiteral("page-setup"));
        // Rejecting ends the modal loop, so trigger() returns and the title can be compared.
        dialog.reject();
    });
    form.MenuEntry(QStringLiteral("Instllningar1"))->trigger();
    QCOMPARE(title, QStringLiteral("Utskriftsformat"));
    SetProgramPath(QString());
}

void TestLayout::helpOverTheWorkArea()
{
    SetProgramPath(qEnvironmentVariable("QVB_DIST_DIR"));
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.MenuEntry(QStringLiteral("Hjlp3"))->trigger();
    THelpViewer* viewer = OpenHelpViewer();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    // The viewer's frame, title bar included, must lie within the main window's frame.
    QVERIFY(form.frameGeometry().contains(viewer->frameGeometry()));
    SaveScreen(form, QStringLiteral("help-over-the-work-area"));
    // The viewer is deleted here, so no help window is left for the next test.
    delete viewer;
    SetProgramPath(QString());
}

void TestLayout::settingsInTheMainWindow()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Demo.db"));
    Connect(installation.Path(QStringLiteral("DB/")), QStringLiteral("Demo.db"), dtSQLite);
    // A positive result from Login is required before the main window is opened.
    QVERIFY(Login(QStringLiteral("admin"), QStringLiteral("admin")) > 0);
    TMainForm form;
    // A fixed 900 by 640 window makes the workspace larger than the settings window, so centring
    // can be checked.
    form.resize(900, 640);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.MenuEntry(QStringLiteral("Instllningar2"))->trigger();
    auto* frame = form.ChildWindows().activeSubWindow();
    QVERIFY(frame);
    QCOMPARE(frame->widget()->objectName(), QStringLiteral("SettingsForm"));
    // A fixed-size window with the close box only, in the middle of the workspace.
    QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(frame->windowFlags() & Qt::WindowMinimizeButtonHint));
    // Equal minimum and maximum sizes leave the window no room to be resized.
    QCOMPARE(frame->widget()->minimumSize(), frame->widget()->maximumSize());
    // One pixel is allowed each way because QRect::center rounds. For example, a 0-based rect 800
    // wide has its centre at x 399, that is (0 + 799) / 2.
    const QPoint offset = frame->geometry().center() - form.ChildWindows().viewport()->rect().center();
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    // Centred alone is not enough: the whole frame must also lie inside the viewport.
    QVERIFY(form.ChildWindows().viewport()->rect().contains(frame->geometry()));
    Save(form, QStringLiteral("main-window-settings"));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
