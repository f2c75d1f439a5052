// The print-voucher dialog with real widgets and keys: its remembered choices,
// copies, preview, the invoice list and its preselection, the missing printer,
// PDF without a printer; and the report commands of the main menu and screens.
#include "ReportFixture.h"

#include "ConfigFileUnit.h"
#include "DetVerFormUnit.h"
#include "HelpUnit.h"
#include "InvoiceListPrintFormUnit.h"
#include "Person_Class.h"
#include "PrintUtils.h"
#include "PrintVerUnit.h"
#include "ReportCommandsUnit.h"
#include "ReportPreviewUnit.h"
#include "ScriptedPrompt.h"
#include "SumVerPrintFormUnit.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A preview shown while it lived: its window title and the pages it showed.
struct TShownPreview {
    QString Title;
    int Pages = 0;
};

// Closes every preview window as soon as it is shown, and notes what it showed;
// beforeClosing may use the preview first.
class TPreviewCloser {
public:
    // Polls the active modal widget every 20 ms. The preview's exec runs a nested event loop, so
    // the timer fires while the preview is open and closes it, which lets the code that opened it
    // return. Build it before the action that opens a preview.
    explicit TPreviewCloser(std::function<void(QPrintPreviewDialog&)> beforeClosing = {})
        : m_beforeClosing(std::move(beforeClosing))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!preview)
                return;
            // Notes the title and page count before running the callback and rejecting the dialog.
            Shown.append({preview->windowTitle(), preview->findChild<QPrintPreviewWidget*>()->pageCount()});
            if (m_beforeClosing)
                m_beforeClosing(*preview);
            preview->reject();
        });
        m_timer.start();
    }
    // Every preview closed, in the order they were shown.
    QList<TShownPreview> Shown;

private:
    std::function<void(QPrintPreviewDialog&)> m_beforeClosing;
    QTimer m_timer;
};

// Closes and counts every modal dialog other than a preview: what the preview's
// commands would open instead of a message.
class TOtherDialogCloser {
public:
    // Uses the same 20 ms polling to reject any modal dialog that is not a print preview, counting
    // each one.
    TOtherDialogCloser()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && !qobject_cast<QPrintPreviewDialog*>(dialog)) {
                ++Closed;
                dialog->reject();
            }
        });
        m_timer.start();
    }
    // Stays 0 when the code under test reports through messages instead of opening dialogs.
    int Closed = 0;

private:
    QTimer m_timer;
};

// Triggers the preview's tool-bar commands of those texts (Qt's, untranslated);
// the number triggered.
int TriggerPreviewCommands(QPrintPreviewDialog& preview, const QList<const char*>& qtTexts)
{
    int triggered = 0;
    for (const char* qtText : qtTexts) {
        // Translates each Qt source text in the QPrintPreviewDialog context, so the match still
        // works when a translation of Qt's texts is loaded.
        const QString text = QCoreApplication::translate("QPrintPreviewDialog", qtText);
        for (QAction* action : preview.findChildren<QAction*>()) {
            // Every action with a matching text is triggered and counted, so one text can count
            // more than once.
            if (action->text() == text) {
                action->trigger();
                ++triggered;
            }
        }
    }
    return triggered;
}

// A print job as it would have reached the printer.
struct TPrintedJob {
    QString JobTitle;
    int Copies = 0;
    int Pages = 0;
};

} // namespace

class TestPrintVer : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh company with three invoices, A1 to A3, each with one purchase and one
    // code on account 5800. The printer check is forced to report a printer, and the print sink
    // records each job's title, copies and page count instead of printing.
    void init();
    void cleanup();
    void remembersTheChoices_data();
    void remembersTheChoices();
    void copies_data();
    void copies();
    void previewIgnoresCopiesAndShowsThreeInTurn();
    void preselection_data();
    void preselection();
    void noInvoicesDisablesPrinting();
    void noPrinterIsToldForEachReportInTurn();
    void savesChosenReportsAsPdfWithoutPrinter();
    void keysAndHelp();
    void savePdfFollowsPrintWithItsOwnKey();
    void previewsWithoutPrinterShowEveryPage_data();
    void previewsWithoutPrinterShowEveryPage();
    void paperFromThePreviewWithoutPrinterIsRefused();
    void exportedListCommand();

private:
    std::unique_ptr<TPrintVerForm> ShowForm(int preselected = 0);
    QCheckBox* Box(const char* name) const { return m_form->findChild<QCheckBox*>(QString::fromLatin1(name)); }
    void Check(bool sum, bool det, bool avs, bool preview);

    std::unique_ptr<TReportCompany> m_company;
    std::unique_ptr<TScriptedPrompt> m_prompt;
    std::unique_ptr<TPrintVerForm> m_form;
    QList<TPrintedJob> m_printed;
    QList<int> m_invoices;
};

void TestPrintVer::init()
{
    m_company = std::make_unique<TReportCompany>();
    m_prompt = std::make_unique<TScriptedPrompt>();
    const int account = m_company->AddAccount(5800, QStringLiteral("Resekostnader"));
    m_invoices.clear();
    for (const char* number : {"A1", "A2", "A3"}) {
        const int invoice = m_company->AddInvoice(QString::fromLatin1(number), QStringLiteral("2026-04-30"),
                                                  QStringLiteral("2026-05-02"), 100, m_company->Credit);
        m_company->AddCode(m_company->AddPurchase(invoice, 100), account, 100, 20);
        m_invoices.append(invoice);
    }
    SetPrinterInstalledCheck([] { return true; });
    m_printed.clear();
    SetPrintSink([this](QPrinter& printer, const TReportDocument& document) {
        m_printed.append({printer.docName(), printer.copyCount(), static_cast<int>(document.Pages.size())});
    });
}

// The form goes first, while the company and the hooks still exist, because closing it writes the
// remembered choices. The hooks are reset so that no later test inherits this test's sink or
// printer check.
void TestPrintVer::cleanup()
{
    m_form.reset();
    SetPrintSink({});
    SetPrinterInstalledCheck({});
    m_prompt.reset();
    m_company.reset();
}

// preselected is the invoice key the dialog opens on; 0 means none.
std::unique_ptr<TPrintVerForm> TestPrintVer::ShowForm(int preselected)
{
    auto form = std::make_unique<TPrintVerForm>(preselected);
    form->show();
    return form;
}

void TestPrintVer::Check(bool sum, bool det, bool avs, bool preview)
{
    Box("SumCheckBox")->setChecked(sum);
    Box("DetCheckBox")->setChecked(det);
    Box("AvsCheckBox")->setChecked(avs);
    Box("Preview")->setChecked(preview);
}

void TestPrintVer::remembersTheChoices_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("checked");

    // A stored value that contains a nonzero digit ticks the box; "0", text without digits or a
    // missing key leave it clear.
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("digits among other characters") << "x2" << true;
    QTest::newRow("no digits") << "ja" << false;
    QTest::newRow("missing") << QString() << false;
}

void TestPrintVer::remembersTheChoices()
{
    QFETCH(QString, stored);
    QFETCH(bool, checked);
    for (const char* key : {"SUMVERPRINT", "DETVERPRINT", "AVSVERPRINT", "PREVIEW"}) {
        // For the missing row the keys are not written at all.
        if (!stored.isNull())
            WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QString::fromLatin1(key), stored);
    }
    m_form = ShowForm();
    for (const char* name : {"SumCheckBox", "DetCheckBox", "AvsCheckBox", "Preview"})
        QCOMPARE(Box(name)->isChecked(), checked);

    // Changes the choices and closes the form; destroying it stores each choice as "1" or "0".
    Check(true, false, true, false);
    m_form.reset();
    const auto stored_ = [](const char* key) {
        return ReadIniString(GetIniFileName(), QStringLiteral("SETTINGS"), QString::fromLatin1(key));
    };
    QCOMPARE((QStringList{stored_("SUMVERPRINT"), stored_("DETVERPRINT"), stored_("AVSVERPRINT"), stored_("PREVIEW")}),
             (QStringList{"1", "0", "1", "0"}));
}

void TestPrintVer::copies_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("copies");

    // Leading zeros are ignored and zero or empty fall back to one copy. Letters are rejected as
    // typed, so "2x" leaves "2".
    QTest::newRow("03 prints three") << "03" << 3;
    QTest::newRow("0 prints one") << "0" << 1;
    QTest::newRow("empty prints one") << "" << 1;
    QTest::newRow("letters never reach the field") << "2x" << 2;
}

void TestPrintVer::copies()
{
    QFETCH(QString, typed);
    QFETCH(int, copies);
    m_form = ShowForm(m_invoices[1]);
    Check(true, true, true, false);
    auto* edit = m_form->findChild<QLineEdit*>(QStringLiteral("NoOfCopiesEdit"));
    edit->clear();
    QTest::keyClicks(edit, typed);
    QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("PrintButton")), Qt::LeftButton);

    const QString key = QString::number(m_invoices[1]);
    // Three reports ticked give three jobs in order. The first two carry the invoice key in their
    // title, while the reconciliation list's title has none.
    QCOMPARE(m_printed.size(), 3);
    QCOMPARE(m_printed[0].JobTitle, QStringLiteral("SUMVER") + key);
    QCOMPARE(m_printed[1].JobTitle, QStringLiteral("DETVER") + key);
    QCOMPARE(m_printed[2].JobTitle, QStringLiteral("AVSTVER"));
    for (const TPrintedJob& job : m_printed) {
        QCOMPARE(job.Copies, copies);
        QCOMPARE(job.Pages, 1);
    }
}

void TestPrintVer::previewIgnoresCopiesAndShowsThreeInTurn()
{
    m_form = ShowForm(m_invoices[0]);
    Check(true, true, true, true);
    // A copy count is set only to show that the preview does not use it.
    m_form->findChild<QLineEdit*>(QStringLiteral("NoOfCopiesEdit"))->setText(QStringLiteral("5"));
    const TPreviewCloser closer;
    QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("PrintButton")), Qt::LeftButton);

    // Previewing prints nothing; each report gets its own preview in turn, and the dialog stays
    // open afterwards.
    QCOMPARE(m_printed.size(), 0);
    QCOMPARE(closer.Shown.size(), 3);
    QCOMPARE(closer.Shown[0].Title, QStringLiteral("Summerad verifikation A1"));
    QCOMPARE(closer.Shown[1].Title, QStringLiteral("Detaljerad verifikation A1"));
    QCOMPARE(closer.Shown[2].Title, QStringLiteral("Avstämningslista A1"));
    for (const TShownPreview& preview : closer.Shown)
        QCOMPARE(preview.Pages, 1);
    QVERIFY(m_form->isVisible());
}

void TestPrintVer::preselection_data()
{
    // Row meanings: an index into m_invoices, -1 for no invoice window, or 9 for an invoice the
    // list does not contain.
    QTest::addColumn<int>("preselected");   // index into the invoices, -1 for none, 9 for one not listed
    QTest::addColumn<QString>("selected");

    QTest::newRow("the invoice window's invoice") << 2 << "A3";
    QTest::newRow("no invoice window") << -1 << "A1";
    QTest::newRow("an invoice not in the list") << 9 << "A1";
}

void TestPrintVer::preselection()
{
    QFETCH(int, preselected);
    QFETCH(QString, selected);
    // -1 gives key 0 (none); an index within the list gives that invoice's key; anything else
    // gives 9999, which is not in the list, so the list falls back to its first entry.
    const int key = preselected < 0 ? 0 : preselected < m_invoices.size() ? m_invoices[preselected] : 9999;
    m_form = ShowForm(key);
    auto* list = m_form->findChild<QComboBox*>(QStringLiteral("VerComboBox"));
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentText(), selected);
    QVERIFY(!list->isEditable());
}

void TestPrintVer::noInvoicesDisablesPrinting()
{
    // Another person's list is empty.
    Logout();
    // A new person who owns no invoices, so the dialog's list comes up empty.
    m_company->AddPerson(QStringLiteral("Ny"), QStringLiteral("Person"), QStringLiteral("ny"), QStringLiteral("ny"));
    Login(QStringLiteral("ny"), QStringLiteral("ny"));
    m_form = ShowForm();
    QCOMPARE(m_form->findChild<QComboBox*>(QStringLiteral("VerComboBox"))->count(), 0);
    // With no invoice to choose, both ways of producing output are disabled.
    QVERIFY(!m_form->findChild<QPushButton*>(QStringLiteral("PrintButton"))->isEnabled());
    QVERIFY(!m_form->findChild<QPushButton*>(QStringLiteral("SavePdfButton"))->isEnabled());
}

void TestPrintVer::noPrinterIsToldForEachReportInTurn()
{
    // Paper needs a printer; the preview does not (previewsWithoutPrinterShowEveryPage).
    SetPrinterInstalledCheck([] { return false; });
    m_form = ShowForm();
    Check(true, true, true, false);
    QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("PrintButton")), Qt::LeftButton);
    // One error message with an OK button for each of the three ticked reports, and no job reaches
    // the sink.
    QCOMPARE(m_prompt->Texts(), QStringList(3, NoPrinterMessage));
    for (const TScriptedPrompt::TAsked& asked : m_prompt->Asked()) {
        QCOMPARE(asked.Kind, TMessageKind::Error);
        QCOMPARE(asked.Buttons, TButtons::OK);
    }
    QCOMPARE(m_printed.size(), 0);
}

void TestPrintVer::savesChosenReportsAsPdfWithoutPrinter()
{
    SetPrinterInstalledCheck([] { return false; });
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("A2.pdf"));
    // The prompt answers the save dialog with this file name.
    m_prompt->AnswerFileName(fileName);
    m_form = ShowForm(m_invoices[1]);
    Check(true, false, true, false);
    QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("SavePdfButton")), Qt::LeftButton);

    QCOMPARE(m_prompt->LastProposedName, QStringLiteral("Verifikation A2.pdf"));
    QCOMPARE(m_prompt->Texts(), QStringList{});
    const QByteArray pdf = ReadFile(fileName);
    QVERIFY(pdf.startsWith("%PDF-"));
    // Two reports ticked give one PDF of two pages, written without any printer and without any
    // message.
    QCOMPARE(pdf.count("/Type /Page\n"), 2);
    QVERIFY(pdf.contains("Testbolaget AB"));
}

void TestPrintVer::keysAndHelp()
{
    SetHelpFile(TTestCompany::DistDir() + QStringLiteral("/QVB.HLP"));
    m_form = ShowForm();
    Check(true, false, false, false);
    auto* edit = m_form->findChild<QLineEdit*>(QStringLiteral("NoOfCopiesEdit"));
    // Enter anywhere prints (the default button).
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_printed.size(), 1);
    // Escape with Alt alone held is no close.
    QTest::keyClick(edit, Qt::Key_Escape, Qt::AltModifier);
    QVERIFY(m_form->isVisible());

    QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("HelpButton")), Qt::LeftButton);
    QVERIFY(OpenHelpViewer());
    // The help button opens the viewer at topic 204, the dialog's help context.
    QCOMPARE(OpenHelpViewer()->CurrentTopic(), QStringLiteral("204"));
    OpenHelpViewer()->close();
    QCOMPARE(HelpContextOf(*m_form), 204);

    // Plain Escape closes the dialog.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
}

void TestPrintVer::savePdfFollowsPrintWithItsOwnKey()
{
    m_form = ShowForm(m_invoices[2]);
    Check(true, false, false, false);
    // The window must be active for the Alt mnemonic below to reach its button.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCOMPARE(m_form->findChild<QPushButton*>(QStringLiteral("SavePdfButton"))->text(),
             QStringLiteral("Spara som &PDF..."));

    QStringList order;
    QWidget* control = Box("SumCheckBox");
    // Walks the focus chain from the first check box, skipping controls that take no focus or are
    // hidden, and records thirteen stops.
    for (int i = 0; i < 13; ++i) {
        order.append(control->objectName());
        control = control->nextInFocusChain();
        while (control->focusPolicy() == Qt::NoFocus || !control->isVisible())
            control = control->nextInFocusChain();
    }
    QCOMPARE(order, (QStringList{"SumCheckBox", "DetCheckBox", "AvsCheckBox", "HistoryCheckBox", "NoOfCopiesEdit", "Preview",
                                 "PrintButton", "SavePdfButton", "CancelButton", "VerComboBox", "UpDown1Up",
                                 "UpDown1Down", "HelpButton"}));

    // Alt+P asks where to save; cancelled, it writes nothing and prints nothing.
    QTest::keyClick(m_form.get(), Qt::Key_P, Qt::AltModifier);
    // A mnemonic clicks its button as a key press does: on the release that follows.
    QTRY_COMPARE(m_prompt->LastProposedName, QStringLiteral("Verifikation A3.pdf"));
    QCOMPARE(m_prompt->Texts(), QStringList{});
    QCOMPARE(m_printed.size(), 0);
}

void TestPrintVer::previewsWithoutPrinterShowEveryPage_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("leastPages");

    QTest::newRow("detailed voucher of the registration windows") << "detver" << "Detaljerad verifikation A1" << 1;
    QTest::newRow("preview of the print dialog") << "dialog" << "Summerad verifikation A1" << 1;
    // The two lists get 60 extra invoices each in the test, so they must run to at least two
    // pages.
    QTest::newRow("exported invoices") << "exported" << "Exporterade verifikationer" << 2;
    QTest::newRow("control print of the SIE export") << "control" << "Kontrollutskrift för SIE-export" << 2;
}

void TestPrintVer::previewsWithoutPrinterShowEveryPage()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(int, leastPages);
    SetPrinterInstalledCheck([] { return false; });
    // More invoices than one page of a list holds, exported and not.
    for (int i = 1; i <= 60; ++i) {
        m_company->AddInvoice(QStringLiteral("E%1").arg(i), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02"),
                              i, m_company->Credit, 0, 50);
        m_company->AddInvoice(QStringLiteral("R%1").arg(i), QStringLiteral("2026-04-01"), QStringLiteral("2026-04-02"),
                              i, m_company->Credit);
    }
    const TDateTime from = EncodeDate(2026, 4, 1);
    const TDateTime to = EncodeDate(2026, 4, 30);

    // The page count from running the report directly; the preview must show exactly that many
    // pages.
    int laidOut = 0;
    const TPreviewCloser closer;
    // Each branch first lays the report out on its own to count the pages, then opens the same
    // report through its command or the dialog while the closer watches.
    if (command == QLatin1String("detver")) {
        laidOut = static_cast<int>(TDetVerForm(m_invoices[0]).Run().Pages.size());
        PreviewDetailedVoucher(m_invoices[0]);
    } else if (command == QLatin1String("dialog")) {
        laidOut = static_cast<int>(TSumVerPrintForm(m_invoices[0]).Run().Pages.size());
        m_form = ShowForm(m_invoices[0]);
        Check(true, false, false, true);
        QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("PrintButton")), Qt::LeftButton);
    } else if (command == QLatin1String("exported")) {
        laidOut = static_cast<int>(TExportedVerPrintForm().Run().Pages.size());
        PreviewExportedInvoices();
    } else {
        laidOut = static_cast<int>(TExportSelectionPrintForm(from, to).Run().Pages.size());
        PreviewExportSelection(from, to);
    }

    // With no printer installed the preview still opens and no message is shown.
    QCOMPARE(m_prompt->Texts(), QStringList{});
    QCOMPARE(closer.Shown.size(), 1);
    QCOMPARE(closer.Shown[0].Title, title);
    QVERIFY2(laidOut >= leastPages, qPrintable(QString::number(laidOut)));
    QCOMPARE(closer.Shown[0].Pages, laidOut);
}

void TestPrintVer::paperFromThePreviewWithoutPrinterIsRefused()
{
    SetPrinterInstalledCheck([] { return false; });
    int triggered = 0;
    const TOtherDialogCloser otherDialogs;
    const TPreviewCloser closer([&triggered](QPrintPreviewDialog& preview) {
        // Runs while the preview is open: triggers its Print and Page setup commands before the
        // closer rejects it.
        triggered = TriggerPreviewCommands(preview, {"Print", "Page setup"});
    });
    PreviewDetailedVoucher(m_invoices[0]);
    QCOMPARE(triggered, 2);
    // Neither command opened a dialog; each one reported the missing printer instead, as an error
    // message.
    QCOMPARE(otherDialogs.Closed, 0);
    QCOMPARE(m_prompt->Texts(), QStringList(2, NoPrinterMessage));
    for (const TScriptedPrompt::TAsked& asked : m_prompt->Asked())
        QCOMPARE(asked.Kind, TMessageKind::Error);
    QCOMPARE(m_printed.size(), 0);
}

void TestPrintVer::exportedListCommand()
{
    // No exported invoice exists yet, so the command shows an information message and opens no
    // preview.
    PreviewExportedInvoices();
    QCOMPARE(m_prompt->Texts(), QStringList{QStringLiteral("Finns inget att skriva ut!")});
    QCOMPARE(m_prompt->Asked().first().Kind, TMessageKind::Information);

    // One invoice marked exported, created the same way as the E invoices, is enough for the
    // list's preview to open.
    m_company->AddInvoice(QStringLiteral("E1"), QStringLiteral("2026-04-01"), {}, 5, m_company->Credit, 0, 50);
    const TPreviewCloser closer;
    PreviewExportedInvoices();
    QCOMPARE(closer.Shown.size(), 1);
    QCOMPARE(closer.Shown[0].Title, QStringLiteral("Exporterade verifikationer"));
}

QTEST_MAIN(TestPrintVer)
#include "tst_printver.moc"
