// The about box: its lines for either database type, the driver plugin, the
// hidden diagnostic and the links.
#include "AboutFormUnit.h"

#include "ConfigFileUnit.h"
#include "ConnectionUnit.h"
#include "MainFormUnit.h"
#include "ScriptedPrompt.h"
#include "TestCompany.h"
#include "UrlRecorder.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs each private slot as one test case; a slot whose name ends in _data supplies the
// rows that the slot of the same name without the suffix reads with QFETCH, once per row.
class TestAboutForm : public QObject {
    Q_OBJECT

private slots:
    void showsTheSQLiteCompany();
    void databaseLineOfAServerCompany();
    void unknownDriverIsNamed();
    void mdacSequence_data();
    void mdacSequence();
    void webLinkOpensTheHomePage();
    void openedTwiceIsOneBox();
};

void TestAboutForm::showsTheSQLiteCompany()
{
    // The company is opened before the form is constructed, and the database line is then compared
    // with the absolute path of that company's file.
    const TTestCompany company;
    TAboutForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Om Valdrona konteringsprogram"));
    QCOMPARE(form.AppnameLabel->text(), QStringLiteral("Valdrona konteringsprogram"));
    QVERIFY(form.AppnameLabel->font().bold());
    QCOMPARE(form.VersionEdit->text(), QStringLiteral("Version 4.0.6 (2012-02-09)"));
    QVERIFY(form.VersionEdit->isReadOnly());
    QCOMPARE(form.DBLabel->text(), QStringLiteral("Databas: ") + QFileInfo(company.DatabasePath()).absoluteFilePath());
    QVERIFY(form.DBLabel->isReadOnly());
    QVERIFY2(QRegularExpression(QStringLiteral("^MDAC-version: \\d+\\.\\d+\\.\\d+\\.\\d+$"))
                 .match(form.MdacLabel->text()).hasMatch(),
             qPrintable(form.MdacLabel->text()));
    QCOMPARE(form.WWWLabel->toolTip(), form.WWWLabel->text());
    QCOMPARE(form.EMAILLabel->toolTip(), form.EMAILLabel->text());
    QCOMPARE(form.WWWLabel->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(form.Button1->isDefault());
    QCOMPARE(form.Button1->text(), QStringLiteral("&Ok"));
}

void TestAboutForm::databaseLineOfAServerCompany()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString description = folder.filePath(QStringLiteral("Firma.ini"));
    WriteIniString(description, QStringLiteral("MSSQL"), QStringLiteral("DATABASE"), QStringLiteral("FirmaAB"));
    WriteIniString(description, QStringLiteral("MSSQL"), QStringLiteral("DBSERVER"), QStringLiteral("sql01\\EKONOMI"));
    // The server line joins DATABASE and DBSERVER from the MSSQL section with " på "; the type
    // code 7 gives an empty string instead.
    QCOMPARE(DatabaseLine(dtMSSQL, description), QStringLiteral("Databas: FirmaAB på sql01\\EKONOMI"));
    QCOMPARE(DatabaseLine(7, description), QString());
}

void TestAboutForm::unknownDriverIsNamed()
{
    // A driver name that no plugin answers to leaves Path empty, and the label then names the
    // searched folder ending in "sqldrivers" with the driver in parentheses.
    const TDriverPlugin plugin = FindDriverPlugin(QStringLiteral("QNOSUCH"));
    QVERIFY(plugin.Path.isEmpty());
    QVERIFY2(MdacLabelText(plugin).startsWith(QStringLiteral("MDAC-version: Unable to locate ")),
             qPrintable(MdacLabelText(plugin)));
    QVERIFY(MdacLabelText(plugin).endsWith(QStringLiteral("sqldrivers (QNOSUCH)")));
}

// Each row types keys into the focused OK button. Case does not matter; "mdmdac" shows that a
// repeated start still completes the word, "mdxac" that a wrong key in the middle spoils it, and
// "mda" that a partial word shows nothing.
void TestAboutForm::mdacSequence_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("shown");
    QTest::newRow("m d a c") << "mdac" << true;
    QTest::newRow("capitals") << "MDAC" << true;
    QTest::newRow("restarted") << "mdmdac" << true;
    QTest::newRow("broken") << "mdxac" << false;
    QTest::newRow("incomplete") << "mda" << false;
}

void TestAboutForm::mdacSequence()
{
    QFETCH(QString, typed);
    QFETCH(bool, shown);
    const TTestCompany company;
    // Created before the form so that any message the form shows is recorded and can be read back
    // through Texts().
    const TScriptedPrompt prompt;
    TAboutForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The typed keys go to the button, so it is given focus before typing.
    form.Button1->setFocus();
    QTest::keyClicks(form.Button1, typed);
    const TDriverPlugin plugin = FindDriverPlugin(QStringLiteral("QSQLITE"));
    // A complete sequence gives exactly one message, the SQLite plugin's path; any other gives
    // none.
    QCOMPARE(prompt.Texts(), shown ? QStringList{plugin.Path} : QStringList());
    if (shown)
        QVERIFY(QFileInfo(plugin.Path).isAbsolute() && QFileInfo::exists(plugin.Path));
}

void TestAboutForm::webLinkOpensTheHomePage()
{
    const TScriptedPrompt prompt;
    // The recorder collects opened URLs of the https scheme, so the click can be compared with the
    // link's own text.
    TUrlRecorder browser(QStringLiteral("https"));
    TAboutForm form;
    form.show();
    QTest::mouseClick(form.WWWLabel, Qt::LeftButton);
    QCOMPARE(browser.Opened, QList<QUrl>{QUrl(form.WWWLabel->text())});
    // Opening the link must raise no message of any kind.
    QCOMPARE(prompt.Texts(), QStringList());
}

void TestAboutForm::openedTwiceIsOneBox()
{
    const TTestCompany company;
    TMainForm main;
    main.show();
    QAction* about = main.MenuEntry(QStringLiteral("Om1"));
    // The second trigger must not add a second box: the child count stays at 1.
    about->trigger();
    about->trigger();
    QCOMPARE(main.ChildWindows().ChildCount(), 1);
    auto* form = qobject_cast<TAboutForm*>(main.ChildWindows().FindChild(QStringLiteral("AboutForm")));
    QVERIFY(form);
    // No minimise or maximise box, and a size of its own.
    const auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    QVERIFY(!(frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Equal minimum and maximum sizes leave the frame unable to be resized.
    QCOMPARE(frame->minimumSize(), frame->maximumSize());
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // QTRY_COMPARE retries for a while, since the sub-window may be removed only after the click
    // has returned.
    QTRY_COMPARE(main.ChildWindows().ChildCount(), 0);
}

QTEST_MAIN(TestAboutForm)
#include "tst_aboutform.moc"
