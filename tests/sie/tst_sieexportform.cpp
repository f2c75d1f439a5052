// The export window through its widgets: the dates and their settings, the
// export with its progress, the control print and the closing rules.
#include "SIEExportFormUnit.h"

#include "ClockUnit.h"
#include "EntryFieldsUnit.h"
#include "SIECompanyFixture.h"
#include "ScriptedPrompt.h"
#include "SettingsUnit.h"
#include "TestFiles.h"

#include <QGroupBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Drives the SIE export window through its real widgets and checks what it shows, what it stores
// as settings and what it writes to disk. init gives each test a fresh company fixture with one
// travel-cost account and an empty temporary folder. ShowForm then builds and exposes a new
// window. TScriptedPrompt records every message and proposed file name and supplies scripted
// file-name answers. TFixedClock pins today's date wherever the window derives a date or a name
// from it. cleanup drops the window before the company it reads from.
const QStringList DateSettings = {"SIEEXPORTFROM", "SIEEXPORTTO", "YEARRARBEGIN", "YEARRAREND",
                                  "PREVIOUSYEARRARBEGIN", "PREVIOUSYEARRAREND"};

// Leaves the field as the user does: with Tab.
void TypeAndLeave(TEntryField* edit, const QString& text)
{
    edit->setFocus();
    // Selecting all first makes the typed text replace what the field holds instead of being
    // appended to it; the Tab that follows is what makes the field rewrite its date.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

} // namespace

// QtTest runs each private slot as a test, with init before it and cleanup after it, so no window
// or invoice carries over between tests.
class TestSIEExportForm : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void componentsAndTabOrder();
    void datesComeFromTheirSettings();
    void leavingRewritesTheDate_data();
    void leavingRewritesTheDate();
    void saveStoresTheDates();
    void exportsThreeInvoicesOnce();
    void cancelledSaveDialogChangesNothing();
    void progressShowsWhileTheWindowRuns();
    void controlPrint();
    void controlPrintSavedAsPdf();

private:
    // Replaces any earlier window, so each test works on one fresh form.
    TSIEExportForm& ShowForm();
    std::unique_ptr<TSIECompany> m_company;
    std::unique_ptr<TSIEExportForm> m_form;
    // Replaced in each init; the old QTemporaryDir deletes its folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_output;
    // Id that AddAccount returns for account 5800; every coded invoice in these tests is booked on
    // it.
    int m_travel = 0;
};

void TestSIEExportForm::init()
{
    m_company = std::make_unique<TSIECompany>();
    m_output = std::make_unique<QTemporaryDir>();
    m_travel = m_company->AddAccount(5800, "Resekostnader");
}

void TestSIEExportForm::cleanup()
{
    m_form.reset();
    m_company.reset();
}

TSIEExportForm& TestSIEExportForm::ShowForm()
{
    m_form = std::make_unique<TSIEExportForm>();
    m_form->show();
    // qFatal stops the whole run rather than one test, since focus and clicks are meaningless on a
    // window that never appeared.
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        qFatal("The export window was not shown");
    return *m_form;
}

void TestSIEExportForm::componentsAndTabOrder()
{
    TSIEExportForm& form = ShowForm();
    QCOMPARE(form.windowTitle(), QStringLiteral("Exportera till SIE"));
    QCOMPARE(form.GroupBox2->title(), QStringLiteral(" Exportera "));
    QCOMPARE(form.GroupBox1->title(), QStringLiteral(" Räkenskapsår "));
    QStringList captions;
    for (const QPushButton* button :
         {form.ExportButton, form.PrintSIEExportButton, form.SavePdfButton, form.CancelButton, form.SaveButton})
        captions.append(button->text());
    QCOMPARE(captions, (QStringList{"&Exportera", "&Kontrollutskr.", "Spara som &PDF...", "&Avbryt", "&Spara"}));
    QVERIFY(form.ExportButton->isDefault());
    QVERIFY(!form.SaveButton->isEnabled());
    // The button stays disabled until SetControlPrint hands in a callback, as controlPrint shows.
    QVERIFY2(!form.PrintSIEExportButton->isEnabled(), "no control print was handed in");
    // The setting names double as the fields' object names; 10 characters is exactly yyyy-mm-dd.
    for (const QString& name : DateSettings)
        QCOMPARE(form.findChild<TEntryField*>(name)->maxLength(), 10);

    QStringList order;
    // The first date field must own the focus once the window is shown.
    QWidget* control = form.SIEEXPORTFROM;
    QCOMPARE(QApplication::focusWidget(), control);
    // Eleven steps cover the six date fields and the five buttons; widgets with NoFocus, such as
    // the group boxes, are skipped because Tab never stops on them.
    for (int i = 0; i < 11; ++i) {
        order.append(control->objectName());
        control = control->nextInFocusChain();
        while (control->focusPolicy() == Qt::NoFocus)
            control = control->nextInFocusChain();
    }
    QCOMPARE(order, (DateSettings + QStringList{"ExportButton", "PrintSIEExportButton", "SavePdfButton", "CancelButton",
                                                "SaveButton"}));
}

void TestSIEExportForm::datesComeFromTheirSettings()
{
    for (int i = 0; i < DateSettings.size(); ++i)
        SetSetting(DateSettings[i], QStringLiteral("2024-0%1-01").arg(i + 1));
    TSIEExportForm& form = ShowForm();
    for (int i = 0; i < DateSettings.size(); ++i)
        QCOMPARE(form.findChild<TEntryField*>(DateSettings[i])->text(), QStringLiteral("2024-0%1-01").arg(i + 1));
}

void TestSIEExportForm::leavingRewritesTheDate_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Six digits are read as yymmdd, so 240101 becomes 2024-01-01.
    QTest::newRow("yymmdd") << "SIEEXPORTFROM" << "240101" << "2024-01-01";
    QTest::newRow("yyyymmdd") << "SIEEXPORTTO" << "20240131" << "2024-01-31";
    // A bare day number is completed with the clock's year and month: 5 on 2024-04-05 gives
    // 2024-04-05.
    QTest::newRow("day of this month") << "YEARRARBEGIN" << "5" << "2024-04-05";
    // Text that is no date is cleared rather than kept.
    QTest::newRow("no date") << "PREVIOUSYEARRAREND" << "123" << "";
}

void TestSIEExportForm::leavingRewritesTheDate()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Only the "day of this month" row depends on this date, but pinning it for all rows keeps
    // them repeatable.
    const TFixedClock clock(QDate(2024, 4, 5));
    TSIEExportForm& form = ShowForm();
    TEntryField* field = form.findChild<TEntryField*>(edit);
    TypeAndLeave(field, typed);
    QCOMPARE(field->text(), shown);
    // Every rewrite, even one to an empty field, counts as an unsaved change.
    QVERIFY(form.SaveButton->isEnabled());
}

void TestSIEExportForm::saveStoresTheDates()
{
    TScriptedPrompt prompt;
    TSIEExportForm& form = ShowForm();
    TypeAndLeave(form.SIEEXPORTFROM, "240101");
    TypeAndLeave(form.SIEEXPORTTO, "240131");
    QTest::mouseClick(form.SaveButton, Qt::LeftButton);
    QCOMPARE(prompt.Texts(), QStringList{"Datumen sparades."});
    QCOMPARE(prompt.Asked().front().Kind, TMessageKind::Information);
    QCOMPARE(GetSetting("SIEEXPORTFROM", {}), QStringLiteral("2024-01-01"));
    QCOMPARE(GetSetting("SIEEXPORTTO", {}), QStringLiteral("2024-01-31"));
    // Reading with the default "absent" and getting empty text shows that Save also writes the
    // untouched fields, storing them as empty.
    QCOMPARE(GetSetting("YEARRARBEGIN", "absent"), QString());
    // Saving clears the unsaved state again.
    QVERIFY(!form.SaveButton->isEnabled());
}

void TestSIEExportForm::exportsThreeInvoicesOnce()
{
    const TFixedClock clock(QDate(2024, 4, 5));
    // Three invoices fall in February and one in March, so the period filter has something to
    // leave out.
    m_company->AddCodedInvoice(m_travel, "1", "2024-02-01", 100);
    m_company->AddCodedInvoice(m_travel, "2", "2024-02-02", 200);
    m_company->AddCodedInvoice(m_travel, "3", "2024-02-03", 300);
    m_company->AddCodedInvoice(m_travel, "4", "2024-03-01", 400);
    TScriptedPrompt prompt;
    TSIEExportForm& form = ShowForm();
    TypeAndLeave(form.SIEEXPORTFROM, "240201");
    // 2024 is a leap year, so 240229 is a valid end date.
    TypeAndLeave(form.SIEEXPORTTO, "240229");
    const QString target = m_output->filePath("februari.si");
    prompt.AnswerFileName(target);
    // Return inside a date field triggers ExportButton, the default button checked in
    // componentsAndTabOrder.
    QTest::keyClick(form.SIEEXPORTTO, Qt::Key_Return);   // the default button

    // The proposed name is built from the clock's date: 2024-04-05 gives export240405.si.
    QCOMPARE(prompt.LastProposedName, QStringLiteral("export240405.si"));
    QCOMPARE(prompt.Texts(), QStringList{"Exporterat till:\r\n" + target + "\r\nExportnummer: 1"});
    QCOMPARE(QString::fromLatin1(ReadFile(target)).count("#VER"), 3);
    // The three February invoices move from 10 to 50 and the March one keeps 10.
    QCOMPARE(m_company->InvoiceStates(), (QList<int>{50, 50, 50, 10}));
    // The export stored the period, as "&Spara" does.
    QCOMPARE(GetSetting("SIEEXPORTFROM", {}), QStringLiteral("2024-02-01"));
    QVERIFY(!form.SaveButton->isEnabled());

    // Exporting the same period again finds nothing, so an invoice is exported only once.
    prompt.Reset();
    QTest::mouseClick(form.ExportButton, Qt::LeftButton);
    QCOMPARE(prompt.Texts(), QStringList{"Finns inget att exportera på vald period!"});
}

void TestSIEExportForm::cancelledSaveDialogChangesNothing()
{
    m_company->AddCodedInvoice(m_travel, "1", "2024-02-01", 100);
    TScriptedPrompt prompt;
    TSIEExportForm& form = ShowForm();
    TypeAndLeave(form.SIEEXPORTFROM, "240201");
    // An empty file name answers the save dialog as a cancel.
    prompt.AnswerFileName({});
    QTest::mouseClick(form.ExportButton, Qt::LeftButton);
    QCOMPARE(prompt.Texts(), QStringList());
    QCOMPARE(m_company->InvoiceStates(), QList<int>{10});
    // A cancelled export does not store the period, so the typed date remains an unsaved edit.
    QCOMPARE(GetSetting("SIEEXPORTFROM", "absent"), QStringLiteral("absent"));
    QVERIFY(form.SaveButton->isEnabled());
    QCOMPARE(QDir(m_output->path()).entryList(QDir::Files), QStringList());
}

void TestSIEExportForm::progressShowsWhileTheWindowRuns()
{
    for (int i = 1; i <= 5; ++i)
        m_company->AddCodedInvoice(m_travel, QString::number(i), "2024-02-0" + QString::number(i), 100 * i);
    TScriptedPrompt prompt;
    TSIEExportForm& form = ShowForm();
    prompt.AnswerFileName(m_output->filePath("export.si"));
    // Runs from the events the export lets through: what the user sees meanwhile.
    QStringList seen;
    // Turns false as soon as one close attempt during the export is accepted.
    bool closedWhileExporting = true;
    QTimer watcher;
    // A zero-interval timer fires only when the event loop runs; during the export, that happens
    // only through the events the export itself lets through.
    connect(&watcher, &QTimer::timeout, this, [&] {
        const auto* progress = form.findChild<QProgressDialog*>("SIEExportProgress");
        if (!form.Exporting() || !progress || !progress->isVisible())
            return;
        // Records value, maximum and label, e.g. "1/5 Faktura 1 av 5" for the first of five
        // invoices.
        seen.append(QStringLiteral("%1/%2 %3").arg(progress->value()).arg(progress->maximum()).arg(progress->labelText()));
        closedWhileExporting = closedWhileExporting && !form.close();
    });
    watcher.start(0);
    QTest::mouseClick(form.ExportButton, Qt::LeftButton);
    watcher.stop();

    QVERIFY(!seen.isEmpty());
    QVERIFY2(seen.contains("1/5 Faktura 1 av 5"), qPrintable(seen.join(", ")));
    QVERIFY(closedWhileExporting);
    QVERIFY(form.isVisible());
    QCOMPARE(m_company->InvoiceStates(), (QList<int>{50, 50, 50, 50, 50}));
    // The progress dialog is destroyed after the export, not merely hidden.
    QVERIFY(!form.findChild<QProgressDialog*>("SIEExportProgress"));
    // Once the export is over, closing is allowed again.
    QVERIFY(form.close());
}

void TestSIEExportForm::controlPrint()
{
    m_company->AddCodedInvoice(m_travel, "1", "2024-02-01", 100);
    TScriptedPrompt prompt;
    TSIEExportForm& form = ShowForm();
    QList<QPair<TDateTime, TDateTime>> printed;
    // The callback only records the period it is given, so the test can see exactly which dates
    // the print receives.
    form.SetControlPrint([&](TDateTime from, TDateTime to) { printed.append({from, to}); });
    QVERIFY(form.PrintSIEExportButton->isEnabled());

    TypeAndLeave(form.SIEEXPORTFROM, "240301");
    QTest::mouseClick(form.PrintSIEExportButton, Qt::LeftButton);
    // With no invoice from 2024-03-01 on, the window reports an empty period and never calls the
    // callback.
    QCOMPARE(prompt.Texts(), QStringList{"Finns inget att skriva ut på vald period!"});
    QVERIFY(printed.isEmpty());

    prompt.Reset();
    TypeAndLeave(form.SIEEXPORTFROM, "240201");
    TypeAndLeave(form.SIEEXPORTTO, "240229");
    QTest::mouseClick(form.PrintSIEExportButton, Qt::LeftButton);
    QCOMPARE(prompt.Texts(), QStringList());
    // The callback receives both typed dates, converted by EncodeDate.
    QCOMPARE(printed, (QList<QPair<TDateTime, TDateTime>>{{EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29)}}));
}

void TestSIEExportForm::controlPrintSavedAsPdf()
{
    SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral("Testbolaget AB"));
    m_company->AddCodedInvoice(m_travel, "1", "2024-02-01", 100);
    // Invoice 2 carries a purchase but no coding, unlike invoices 1 and 3.
    const int uncoded = m_company->AddInvoice("2", "2024-02-02", "2024-02-02", 200, m_company->Credit);
    m_company->AddPurchase(uncoded, 200);
    // Invoice 3 takes an extra argument of 50 and reports state 50; no line for it appears in the
    // print below.
    m_company->AddCodedInvoice(m_travel, "3", "2024-02-03", 300, 50);
    TScriptedPrompt prompt;
    TSIEExportForm& form = ShowForm();

    // An empty period is told before any file is asked for.
    TypeAndLeave(form.SIEEXPORTFROM, "240301");
    TypeAndLeave(form.SIEEXPORTTO, "240331");
    QTest::mouseClick(form.SavePdfButton, Qt::LeftButton);
    QCOMPARE(prompt.Texts(), QStringList{"Finns inget att skriva ut på vald period!"});
    // No proposed name means the save dialog was never opened.
    QCOMPARE(prompt.LastProposedName, QString());

    prompt.Reset();
    const QString fileName = m_output->filePath(QStringLiteral("kontroll.pdf"));
    prompt.AnswerFileName(fileName);
    TypeAndLeave(form.SIEEXPORTFROM, "240201");
    TypeAndLeave(form.SIEEXPORTTO, "240229");
    QTest::mouseClick(form.SavePdfButton, Qt::LeftButton);
    QCOMPARE(prompt.Texts(), QStringList());
    // The proposed name spells out the period, joined by an en dash.
    QCOMPARE(prompt.LastProposedName, QStringLiteral("Kontrollutskrift för SIE-export 2024-02-01 – 2024-02-29.pdf"));
    QVERIFY(ReadFile(fileName).startsWith("%PDF-"));
    // Saving the control print as PDF leaves every invoice state as it was.
    QCOMPARE(m_company->InvoiceStates(), (QList<int>{10, 10, 50}));

    const QString text = PdfText(fileName);
    // The text check is skipped when no extractor is available; the file checks above have already
    // run by then.
    if (text.isNull())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QCOMPARE(LinesWith(text, QStringLiteral("2024-02-0")),
             (QStringList{"1 2024-02-01 2024-02-01 100,00", "2 2024-02-02 2024-02-02 200,00 Diff"}));
    QVERIFY(text.contains(QStringLiteral("Kontrollutskrift för SIE-export")));
    QVERIFY(text.contains(QStringLiteral("Testbolaget AB")));
}

QTEST_MAIN(TestSIEExportForm)
#include "tst_sieexportform.moc"
