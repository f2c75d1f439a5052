// What the program sets up before its first window: the title the window system
// shows after every caption, Swedish conventions, and Qt's own texts in Swedish.
#include "ProgramEntryUnit.h"

#include "ApplicationUnit.h"
#include "DatabaseFormUnit.h"
#include "HelpUnit.h"
#include "Installation.h"
#include "MainFormUnit.h"
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <memory>

namespace {

// Every text a window shows: captions of labels, buttons, group boxes and
// actions, and the entries of its lists.
QStringList VisibleTexts(const QWidget& window)
{
    // The window title is counted as a visible text along with the children's captions.
    QStringList texts{window.windowTitle()};
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // Hidden widgets are skipped together with their actions, so a text counts only when a
        // user could see it.
        if (!widget->isVisible())
            continue;
        // The else-if chain takes only the first matching type per widget; for a combo box only
        // the current entry is taken.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts.append(label->text());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts.append(button->text());
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts.append(group->title());
        else if (const auto* list = qobject_cast<const QComboBox*>(widget))
            texts.append(list->currentText());
        // Actions are collected from every visible widget, whatever its type.
        for (const QAction* action : widget->actions())
            texts.append(action->text());
    }
    // Widgets without captions add empty strings; removing them leaves only real texts.
    texts.removeAll(QString());
    return texts;
}

// Collects menu texts without separators. Everything from the first tab on is cut, so
// "&Kopiera\tCtrl+C" becomes "&Kopiera".
QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions) {
        if (!action->isSeparator())
            texts.append(action->text().section(u'\t', 0, 0));
    }
    return texts;
}

} // namespace

class TestProgramEntry : public QObject {
    Q_OBJECT
private slots:
    // Every check in this class reads what SetUpApplication leaves on the application object, so
    // it runs once before the first test.
    void initTestCase()
    {
        SetUpApplication(*qApp);
    }
    void titleForTheWindowSystem();
    void captionsAreTheBareTexts();
    void swedishConventions();
    void standardButtons_data();
    void standardButtons();
    void qtDialogs_data();
    void qtDialogs();
    void editMenus();
};

void TestProgramEntry::titleForTheWindowSystem()
{
    // The window system adds " — " and the display name after every caption.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Valdrona Kpgm Klient"));
    // The application name must match the display name exactly, not only contain it.
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Valdrona Kpgm Klient"));
}

void TestProgramEntry::captionsAreTheBareTexts()
{
    const TInstallation installation;
    TMainForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Valdrona konteringsprogram"));
    const TDatabaseForm dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Öppna databas"));
    SetHelpFile(qEnvironmentVariable("QVB_DIST_DIR") + QStringLiteral("/QVB.HLP"));
    // ShowHelpContents creates the viewer, and OpenHelpViewer returns it. It is deleted afterwards
    // so the window does not outlive the test.
    ShowHelpContents();
    QCOMPARE(OpenHelpViewer()->windowTitle(), QStringLiteral("Hjälp"));
    delete OpenHelpViewer();
}

void TestProgramEntry::swedishConventions()
{
    // The default locale, which is what formatting without an explicit locale uses.
    QCOMPARE(QLocale().name(), QStringLiteral("sv_SE"));
    QCOMPARE(QLocale().firstDayOfWeek(), Qt::Monday);
    QCOMPARE(QLocale().measurementSystem(), QLocale::MetricSystem);
}

void TestProgramEntry::standardButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("OK") << int(QDialogButtonBox::Ok) << "OK";
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << "Avbryt";
    QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << "&Ja";
    QTest::newRow("No") << int(QDialogButtonBox::No) << "&Nej";
    QTest::newRow("Close") << int(QDialogButtonBox::Close) << "Stäng";
    QTest::newRow("Save") << int(QDialogButtonBox::Save) << "Spara";
    QTest::newRow("Open") << int(QDialogButtonBox::Open) << "Öppna";
    QTest::newRow("Help") << int(QDialogButtonBox::Help) << "Hjälp";
    QTest::newRow("Apply") << int(QDialogButtonBox::Apply) << "Verkställ";
}

void TestProgramEntry::standardButtons()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    const auto standard = static_cast<QDialogButtonBox::StandardButton>(button);
    const QDialogButtonBox box{standard};
    // The expected texts include the & mnemonic where the Swedish translation has one, as in
    // "&Ja".
    QCOMPARE(box.button(standard)->text(), text);
}

// One of Qt's own dialogs, built and shown; the printer it may need lives with it.
struct TQtDialog {
    // Declared before Dialog, so members are destroyed in reverse order. The dialog, which was
    // given the printer's address, goes first.
    QPrinter Printer;
    std::unique_ptr<QDialog> Dialog;
};

enum TQtDialogKind { qdPageSetup, qdSaveFile, qdPrintPreview };

void TestProgramEntry::qtDialogs_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("swedish");
    QTest::addColumn<QStringList>("english");   // none of these may show
    QTest::addColumn<QString>("toolTip");       // a tool button's tip that must be Swedish; empty: none
    QTest::newRow("page setup") << int(qdPageSetup)
                                << QStringList{"Utskriftsformat", "Papper", "Orientering", "Stående", "Liggande",
                                               "Marginaler", "OK", "Avbryt"}
                                << QStringList{"Page Setup", "Paper", "Orientation", "Portrait", "Landscape", "Margins",
                                               "Cancel", "Width:"}
                                << QString();
    // The save row also requires a tool button whose tip is the Swedish "Skapa ny mapp".
    QTest::newRow("save file") << int(qdSaveFile)
                               << QStringList{"Leta i:", "Fil&namn:", "Filer av typen:", "&Spara", "Avbryt"}
                               << QStringList{"Look in:", "File &name:", "Cancel", "&Save"} << "Skapa ny mapp";
    // The print preview row forbids no English texts; it only requires the Swedish ones.
    QTest::newRow("print preview") << int(qdPrintPreview)
                                   << QStringList{"Förhandsgranska", "Nästa sida", "Zooma in", "Skriv ut",
                                                  "Utskriftsformat", "Stående"}
                                   << QStringList() << QString();
}

void TestProgramEntry::qtDialogs()
{
    QFETCH(int, kind);
    QFETCH(QStringList, swedish);
    QFETCH(QStringList, english);
    QFETCH(QString, toolTip);
    TQtDialog shown;
    switch (kind) {
    case qdPageSetup:
        shown.Dialog = std::make_unique<QPageSetupDialog>(&shown.Printer);
        break;
    case qdSaveFile: {
        auto dialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Spara SIE-fil"), QDir::tempPath(),
                                                    QStringLiteral("SIE-filer (*.si)"));
        // A platform dialog has no Qt child widgets, and VisibleTexts would find nothing, so Qt's
        // own dialog is forced.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        shown.Dialog = std::move(dialog);
        break;
    }
    // Any other kind, in the data only qdPrintPreview, builds the preview dialog on the shared
    // printer.
    default:
        shown.Dialog = std::make_unique<QPrintPreviewDialog>(&shown.Printer);
        break;
    }
    shown.Dialog->show();
    // Children count as visible only once the dialog is shown and exposed, so texts are read after
    // the wait.
    QVERIFY(QTest::qWaitForWindowExposed(shown.Dialog.get()));
    const QStringList texts = VisibleTexts(*shown.Dialog);
    for (const QString& text : swedish)
        QVERIFY2(texts.contains(text), qPrintable(text));
    for (const QString& text : english)
        QVERIFY2(!texts.contains(text), qPrintable(text));
    if (!toolTip.isEmpty()) {
        QStringList tips;
        for (const QToolButton* button : shown.Dialog->findChildren<QToolButton*>())
            tips.append(button->toolTip());
        QVERIFY2(tips.contains(toolTip), qPrintable(tips.join(u'|')));
    }
}

void TestProgramEntry::editMenus()
{
    QLineEdit field(QStringLiteral("Kaffe"));
    // Ownership of the menu from createStandardContextMenu passes to the caller, and unique_ptr
    // deletes it.
    const std::unique_ptr<QMenu> fieldMenu(field.createStandardContextMenu());
    QCOMPARE(Texts(fieldMenu->actions()),
             (QStringList{"&Ångra", "&Gör om", "Klipp &ut", "&Kopiera", "Klistra &in", "Ta bort", "Markera alla"}));
    QTextBrowser browser;
    browser.setPlainText(QStringLiteral("Hjälp"));
    const std::unique_ptr<QMenu> browserMenu(browser.createStandardContextMenu());
    QCOMPARE(Texts(browserMenu->actions()), (QStringList{"&Kopiera", "Kopiera &länkadress", "Markera allt"}));
}

QTEST_MAIN(TestProgramEntry)
#include "tst_programentry.moc"
