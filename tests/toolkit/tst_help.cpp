// The help file shipped with the program and its viewer.
#include "HelpUnit.h"

#include "ErrorUnit.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

// Each test starts from the help file in the folder named by QVB_DIST_DIR and ends by deleting
// whatever viewer is open, so no topic or viewer carries over from one test to the next.
class TestHelp : public QObject {
    Q_OBJECT

    static QString ShippedHelpFile() { return qEnvironmentVariable("QVB_DIST_DIR") + QStringLiteral("/QVB.HLP"); }

private slots:
    // The help file is set again before every test because missingFileRaisesItsPath points it at a
    // path that does not exist.
    void init() { SetHelpFile(ShippedHelpFile()); }
    // Deleting a null pointer does nothing, so a test that opened no viewer also ends cleanly
    // here.
    void cleanup() { delete OpenHelpViewer(); }
    void shippedFileHasEveryContext_data();
    void shippedFileHasEveryContext();
    void topicsNameWhatTheScreensShow_data();
    void topicsNameWhatTheScreensShow();
    void contentsLinksOpenTheContexts();
    void viewerIsReusedForTheNextContext();
    void unknownContextRaises();
    void missingFileRaisesItsPath();
};

// Each row pairs a context number with the heading its topic text must begin with; context 212 has
// no row.
void TestHelp::shippedFileHasEveryContext_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("title");
    QTest::newRow("201") << 201 << "Inställningar";
    QTest::newRow("202") << 202 << "Registrering av verifikationer";
    QTest::newRow("203") << 203 << "Kontering";
    QTest::newRow("204") << 204 << "Skriv verifikation";
    QTest::newRow("205") << 205 << "Exportera till SIE";
    QTest::newRow("206") << 206 << "Om programmet och uppdateringar";
    QTest::newRow("207") << 207 << "Öppna databas";
    QTest::newRow("208") << 208 << "Logga in";
    QTest::newRow("209") << 209 << "Välj konto";
    QTest::newRow("210") << 210 << "Editera konto";
    QTest::newRow("211") << 211 << "Editera representation";
    QTest::newRow("213") << 213 << "Importera kortutdrag";
}

// Each row pairs a context with a phrase its topic must contain; the loops add one row for each
// page, button or field, with the name built by addRow's format.
void TestHelp::topicsNameWhatTheScreensShow_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("invoice window F1") << 202 << "F1 Avsluta nota";
    QTest::newRow("invoice window F2") << 202 << "F2 Avsluta ver";
    QTest::newRow("invoice window F10") << 202 << "F10 Makulera ver";
    QTest::newRow("coding window Esc") << 203 << "Esc (Återgå)";
    QTest::newRow("invoice window F3") << 202 << "F3 Bifoga kvitto";
    QTest::newRow("receipt pane keys") << 203 << "Ctrl+PgDn och Ctrl+PgUp bläddrar";
    QTest::newRow("receipt pane removal") << 203 << "Ctrl+Del tar bort kvittot";
    for (const char* page : {"Allmänna:", "Representation:", "Egen kontering:", "Övrigt:"})
        QTest::addRow("settings page %s", page) << 201 << QString::fromUtf8(page);
    QTest::newRow("export keys") << 205 << "Avbryt (Alt+A eller Esc)";
    QTest::newRow("about box keys") << 206 << "Ok, Enter, Esc eller mellanslag";
    for (const char* button : {"Ny databas...", "Anslut", "Avsluta"})
        QTest::addRow("database dialog %s", button) << 207 << QString::fromUtf8(button);
    for (const char* field : {"Användare:", "Lösenord:", "Logga in (Enter)"})
        QTest::addRow("login dialog %s", field) << 208 << QString::fromUtf8(field);
    QTest::newRow("account picker keys") << 209 << "Stäng (Esc)";
    QTest::newRow("account editor keys") << 210 << "Avbryt (Alt+A eller Esc)";
    QTest::newRow("representation editor field") << 211 << "Konto för ej avdragsgillt";
    QTest::newRow("statement import buttons") << 213 << "Avbryt (Alt+A eller Esc)";
}

// The help tells of the keys and pages by the names the windows show.
void TestHelp::topicsNameWhatTheScreensShow()
{
    QFETCH(int, context);
    QFETCH(QString, phrase);
    ShowHelp(context);
    // simplified() turns every run of blanks and line breaks into one space, so a phrase wrapped
    // across lines still matches; on failure the whole topic text is printed.
    QVERIFY2(OpenHelpViewer()->Text().simplified().contains(phrase), qPrintable(OpenHelpViewer()->Text()));
}

void TestHelp::shippedFileHasEveryContext()
{
    QFETCH(int, context);
    QFETCH(QString, title);
    ShowHelp(context);
    THelpViewer* viewer = OpenHelpViewer();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    // The topic is named by the context as a decimal string, so 203 is expected as "203".
    QCOMPARE(viewer->CurrentTopic(), QString::number(context));
    QVERIFY(viewer->Text().startsWith(title));
    // Real help text, not a heading alone; and nothing of another topic.
    QVERIFY(viewer->Text().size() > 300);
    QVERIFY(!viewer->Text().contains(QStringLiteral("Innehåll")));
}

void TestHelp::contentsLinksOpenTheContexts()
{
    ShowHelpContents();
    THelpViewer* viewer = OpenHelpViewer();
    QCOMPARE(viewer->CurrentTopic(), QStringLiteral("contents"));
    auto* browser = viewer->findChild<QTextBrowser*>();
    // Emitting anchorClicked stands in for a click on the link without knowing where it lies; the
    // fragment "#203" must open topic 203.
    emit browser->anchorClicked(QUrl(QStringLiteral("#203")));
    QCOMPARE(viewer->CurrentTopic(), QStringLiteral("203"));
    // The button is found by its object name.
    QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("ContentsButton")), Qt::LeftButton);
    QCOMPARE(viewer->CurrentTopic(), QStringLiteral("contents"));
    // Only contexts 201 to 211 must be linked from the contents page; 213 is not checked here.
    for (const char* link : {"#201", "#202", "#203", "#204", "#205", "#206", "#207", "#208", "#209", "#210", "#211"})
        QVERIFY(browser->toHtml().contains(QString::fromLatin1(link)));
}

void TestHelp::viewerIsReusedForTheNextContext()
{
    ShowHelp(201);
    THelpViewer* first = OpenHelpViewer();
    ShowHelp(204);
    // The viewer pointers are compared, so a second call must reuse the same object and not build
    // a new one.
    QCOMPARE(OpenHelpViewer(), first);
    QCOMPARE(first->CurrentTopic(), QStringLiteral("204"));
}

void TestHelp::unknownContextRaises()
{
    try {
        // No topic exists for 299; only the start of the message is fixed, and more text may
        // follow.
        ShowHelp(299);
        QFAIL("no error");
    } catch (const EError& error) {
        QVERIFY(error.Message().startsWith(QStringLiteral("Help topic 299 not found")));
    }
}

void TestHelp::missingFileRaisesItsPath()
{
    // The temporary folder is new and empty, so the path inside it surely names no file; the
    // folder is removed when the test ends.
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("QVB.HLP"));
    SetHelpFile(missing);
    try {
        // The error comes from showing help and not from SetHelpFile, so the file is only read
        // when help is asked for.
        ShowHelpContents();
        QFAIL("no error");
    } catch (const EError& error) {
        QCOMPARE(error.Message(), QStringLiteral("File: ") + missing + QStringLiteral(" does not exist!"));
    }
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
