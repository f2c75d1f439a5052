// F1 in the modal dialogs: the help opens at the dialog's topic beside it, can be
// used while the dialog waits, and Esc closes the help and leaves the dialog open.
#include "ChartOfAccount_Class.h"
#include "DatabaseFormUnit.h"
#include "EditChartOfAccountFormUnit.h"
#include "EditRepresentationTypeFormUnit.h"
#include "GuiPromptUnit.h"
#include "HelpUnit.h"
#include "Installation.h"
#include "LoginFormUnit.h"
#include "ModalDriver.h"
#include "RepresentationType_Class.h"
#include "SelectAccountFormUnit.h"
#include "StartupUnit.h"
#include "TestCompany.h"

#include <QInputDialog>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// The checks, run inside the modal loop of the dialog asked about.
using TCheckDialog = std::function<void(QDialog&)>;
// Opens the dialog of a row modally, with the checks waiting for it, and returns when it is closed.
using TRunDialog = std::function<void(const TCheckDialog&)>;

// Closes the dialog when the checks end, also after a failed one, so that no test waits for it.
class TClosedAtEnd {
public:
    explicit TClosedAtEnd(QDialog& dialog) : m_dialog(&dialog) {}
    ~TClosedAtEnd()
    {
        if (m_dialog && m_dialog->isVisible())
            m_dialog->done(QDialog::Rejected);
    }
    TClosedAtEnd(const TClosedAtEnd&) = delete;
    TClosedAtEnd& operator=(const TClosedAtEnd&) = delete;

private:
    QPointer<QDialog> m_dialog;
};

QString ShippedHelpFile()
{
    return qEnvironmentVariable("QVB_DIST_DIR") + QStringLiteral("/QVB.HLP");
}

template <class T>
void CheckWhenShown(const TCheckDialog& check)
{
    OnModal<T>([check](T& dialog) {
        const TClosedAtEnd closed(dialog);
        check(dialog);
    });
}

void RunDatabaseDialog(const TCheckDialog& check)
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Demo.db"));
    TDatabaseForm dialog;
    CheckWhenShown<TDatabaseForm>(check);
    dialog.exec();
}

// The name of a new company is asked over the database dialog.
void RunNewDatabaseQuestion(const TCheckDialog& check)
{
    const TInstallation installation;
    const TGuiPrompt prompt;
    TDatabaseForm dialog;
    CheckWhenShown<QInputDialog>(check);
    OnModal<TDatabaseForm>([](TDatabaseForm& shown) {
        const TClosedAtEnd closed(shown);
        QTest::mouseClick(shown.NewDB, Qt::LeftButton);
    });
    dialog.exec();
}

void RunLoginDialog(const TCheckDialog& check)
{
    const TTestCompany company;
    TLoginForm dialog;
    CheckWhenShown<TLoginForm>(check);
    dialog.exec();
}

void RunAccountPicker(const TCheckDialog& check)
{
    const TTestCompany company;
    TSelectAccountForm dialog;
    CheckWhenShown<TSelectAccountForm>(check);
    dialog.Execute();
}

void RunAccountEditor(const TCheckDialog& check)
{
    const TTestCompany company;
    TChartOfAccount account;
    TEditChartOfAccountForm dialog;
    CheckWhenShown<TEditChartOfAccountForm>(check);
    dialog.Execute(account, false);
}

void RunRepresentationEditor(const TCheckDialog& check)
{
    const TTestCompany company;
    TRepresentationType type;
    TEditRepresentationTypeForm dialog;
    CheckWhenShown<TEditRepresentationTypeForm>(check);
    dialog.Execute(type);
}

} // namespace

Q_DECLARE_METATYPE(TRunDialog)

class TestDialogHelp : public QObject {
    Q_OBJECT
private slots:
    void init() { SetHelpFile(ShippedHelpFile()); }
    void cleanup()
    {
        delete OpenHelpViewer();
        CloseDatabase();
    }
    void f1OpensTheDialogsTopicBesideIt_data();
    void f1OpensTheDialogsTopicBesideIt();
};

void TestDialogHelp::f1OpensTheDialogsTopicBesideIt_data()
{
    QTest::addColumn<TRunDialog>("run");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("heading");
    QTest::newRow("database dialog") << TRunDialog(RunDatabaseDialog) << "207" << "Öppna databas";
    QTest::newRow("name of a new database") << TRunDialog(RunNewDatabaseQuestion) << "207" << "Öppna databas";
    QTest::newRow("login dialog") << TRunDialog(RunLoginDialog) << "208" << "Logga in";
    QTest::newRow("account picker") << TRunDialog(RunAccountPicker) << "209" << "Välj konto";
    QTest::newRow("account editor") << TRunDialog(RunAccountEditor) << "210" << "Editera konto";
    QTest::newRow("representation editor") << TRunDialog(RunRepresentationEditor) << "211"
                                           << "Editera representation";
}

void TestDialogHelp::f1OpensTheDialogsTopicBesideIt()
{
    QFETCH(TRunDialog, run);
    QFETCH(QString, topic);
    QFETCH(QString, heading);
    bool checked = false;
    // Keys and clicks go to the windows as the window system hands them in, where a
    // modal dialog holds back those of the windows it blocks.
    run([&](QDialog& dialog) {
        QApplication::setActiveWindow(&dialog);
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == &dialog);
        QTest::keyClick(dialog.windowHandle(), Qt::Key_F1);

        QPointer<THelpViewer> viewer = OpenHelpViewer();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->CurrentTopic(), topic);
        QVERIFY2(viewer->Text().startsWith(heading), qPrintable(viewer->Text()));
        const auto* contents = viewer->findChild<QPushButton*>(QStringLiteral("ContentsButton"));
        QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {}, contents->mapTo(viewer, contents->rect().center()));
        QCOMPARE(viewer->CurrentTopic(), QStringLiteral("contents"));

        QTRY_VERIFY(viewer->isActiveWindow());
        QTest::keyClick(viewer->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(viewer.isNull());
        QVERIFY(dialog.isVisible());
        QTRY_VERIFY(dialog.isActiveWindow());
        checked = true;
    });
    QVERIFY(checked);
}

QTEST_MAIN(TestDialogHelp)
#include "tst_dialoghelp.moc"
