// The preview of a card statement's import as the bookkeeper works it, in the
// program's window area on the demo company: the file chosen from the menu's
// command, a matching purchase ticked, a voucher number changed, an unknown card
// chosen, and the import stored. With QVB_SCREENSHOT_DIR set, the preview is
// also saved as a picture there.
#include "CsvProfileFormUnit.h"
#include "RegistrationDesk.h"
#include "StatementImportFormUnit.h"
#include "StatementImportUnit.h"
#include "TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Builds the path of a sample statement under the source tree's tests/statement/files folder; the
// name is appended as given, so it may not start with a slash.
QString SamplePath(const QString& name)
{
    return TTestCompany::SourceDir() + QStringLiteral("/tests/statement/files/") + name;
}

// A purchase of 349.00 registered by hand two days before the e-invoice's line.
void RegisterClasOhlson()
{
    // Voucher 2610 as invoice row 10, dated 2026-04-20, for 349 with state 10 and credit account
    // 4. The purchase row below points at it through fkInvoiceID 10. The preview's match text
    // "Liknar nota 1 på ver. 2610 (2026-04-20, 349,00 Clas Ohlson)" is made of this voucher
    // number, purchase number 1, date, amount and comment, so changing any of them changes that
    // expected text.
    Exec(QStringLiteral("insert into expense_Invoices (Invoice_ID, InvoiceNumber, InvoiceDate, DateOfPosting, fkCardID, "
                        "TotalAmount, fkPersonID, State, fkCreditAccount) values (10, '2610', '2026-04-20', "
                        "'2026-04-20', 1, 349, 1, 10, 4)"));
    Exec(QStringLiteral("insert into expense_PurchaseRegistrations (PurchaseRegistration_ID, fkInvoiceID, Amount, "
                        "fkPersonID, ExchangeRate, Comment, Currency, ForeignAmount, PurchaseNumber, IsPrivate) values "
                        "(10, 10, 349, 1, 1, 'Clas Ohlson', 'SEK', 349, 1, 0)"));
}

// Queues the file name as the answer to the file prompt before StartStatementImport runs, because
// the import asks for its file as it starts. Returns null when no StatementImportForm child is
// open in the area afterwards, as happens when the file is refused or no file is chosen.
TStatementImportForm* OpenPreview(TRegistrationDesk& desk, const QString& path, bool csv = false)
{
    desk.Prompt.AnswerFileName(path);
    StartStatementImport(desk.Area, csv);
    return qobject_cast<TStatementImportForm*>(desk.Area.FindChild(QStringLiteral("StatementImportForm")));
}

} // namespace

// Each test function builds its own TRegistrationDesk, so no preview, prompt answer or stored
// import carries over from one test to the next.
class TestStatementImportForm : public QObject {
    Q_OBJECT
private slots:
    void previewShowsVouchersAndMatches();
    void unknownCardIsChosenInTheList();
    void refusedFileOpensNoPreview();
    void newCsvLayoutGetsItsProfile();
};

void TestStatementImportForm::previewShowsVouchersAndMatches()
{
    TRegistrationDesk desk;
    RegisterClasOhlson();
    // The hand-registered purchase must be stored before the preview opens, since its match is
    // shown as soon as the preview is built.
    TStatementImportForm* form = OpenPreview(desk, SamplePath(QStringLiteral("efaktura_april.xml")));
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Importera kortutdrag"));
    QTreeWidget* list = form->List;
    QCOMPARE(list->topLevelItemCount(), 1);
    QTreeWidgetItem* voucher = list->topLevelItem(0);
    QCOMPARE(voucher->text(0), QStringLiteral("2611"));
    QCOMPARE(voucher->text(2), QStringLiteral("Företagskort Mastercard •••• 4321 (Anna Svensson)"));
    QCOMPARE(voucher->text(3), QStringLiteral("5388,25"));
    QCOMPARE(voucher->text(7), QStringLiteral("5 av 6 köp"));
    QVERIFY(form->Heading->text().contains(QStringLiteral("bokföringsdatum 2026-05-04")));
    QCOMPARE(voucher->childCount(), 6);
    // Purchase 3 was paid abroad: 642,85 kronor for 56,50 EUR, so the rate column shows 642,85 /
    // 56,50 = 11,3779.
    QTreeWidgetItem* foreign = voucher->child(2);
    QCOMPARE((QStringList{foreign->text(0), foreign->text(1), foreign->text(2), foreign->text(3), foreign->text(4),
                          foreign->text(5), foreign->text(6)}),
             (QStringList{"3", "2026-04-14", "Restaurant Le Rabelais, Bruxelles", "642,85", "56,50", "EUR", "11,3779"}));
    // The fifth purchase resembles the hand-registered one, so it starts unticked and unnumbered.
    // That is why the voucher reads "5 av 6 köp", and why its total of 5388,25 leaves this
    // purchase out.
    QTreeWidgetItem* matched = voucher->child(4);
    QCOMPARE(matched->checkState(0), Qt::Unchecked);
    QCOMPARE(matched->text(0), QString());
    QCOMPARE(matched->text(7), QStringLiteral("Liknar nota 1 på ver. 2610 (2026-04-20, 349,00 Clas Ohlson)"));
    QVERIFY(form->ImportButton->isEnabled());
    SaveScreenshot(*form, QStringLiteral("statement-preview"));

    // Ticked, the purchase is numbered and counted; a number of the user's own is taken.
    matched->setCheckState(0, Qt::Checked);
    // Ticking numbers the purchase after the four already included, and adds its 349,00 to the
    // total: 5388,25 + 349,00 = 5737,25.
    QCOMPARE(matched->text(0), QStringLiteral("5"));
    QCOMPARE(voucher->text(3), QStringLiteral("5737,25"));
    // The tick reaches the import's data as well as the list; index 4 there is the same purchase
    // as child 4 in the list.
    QVERIFY(form->Import().Vouchers()[0].Purchases[4].Included);
    // 2601 is a voucher of the demo company, so the import is blocked until a free number such as
    // 2620 is typed.
    voucher->setText(0, QStringLiteral("2601"));
    QCOMPARE(form->Notice->text(), QStringLiteral("Verifikationsnummer 2601 finns redan i företaget; välj ett annat."));
    QVERIFY(!form->ImportButton->isEnabled());
    voucher->setText(0, QStringLiteral("2620"));
    QVERIFY(form->ImportButton->isEnabled());

    QTest::mouseClick(form->ImportButton, Qt::LeftButton);
    QCOMPARE(desk.Prompt.Texts().value(0), QStringLiteral("1 verifikation med 6 köp har importerats: 2620."));
    // Polled, because the preview window may go away only after the click has been handled.
    QTRY_VERIFY(!desk.Area.FindChild(QStringLiteral("StatementImportForm")));
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_PurchaseRegistrations p join expense_Invoices i on "
                                  "i.Invoice_ID = p.fkInvoiceID where i.InvoiceNumber = '2620' and p.fkImportedFileID = 1")),
             6);
}

void TestStatementImportForm::unknownCardIsChosenInTheList()
{
    TRegistrationDesk desk;
    QTemporaryDir dir;
    // The card number in the semicolon sample is replaced, so its second voucher names a card that
    // the company does not have. The Nordkort profile is saved beforehand, so its columns are
    // known and no profile dialog opens.
    QByteArray bytes = ReadFile(SamplePath(QStringLiteral("kortutdrag_semikolon.csv")));
    bytes.replace("**** **** **** 8765", "**** **** **** 1111");
    WriteFile(dir.filePath(QStringLiteral("maj.csv")), bytes);
    TCsvProfile profile;
    profile.Name = QStringLiteral("Nordkort");
    profile.Columns = {{TCsvField::Date, "Köpdatum"}, {TCsvField::Card, "Kort"}, {TCsvField::Text, "Beskrivning"},
                       {TCsvField::ForeignAmount, "Originalbelopp"}, {TCsvField::Currency, "Valuta"},
                       {TCsvField::Amount, "Belopp SEK"}};
    SaveCsvProfile(profile);
    TStatementImportForm* form = OpenPreview(desk, dir.filePath(QStringLiteral("maj.csv")), true);
    QVERIFY(form);
    QCOMPARE(form->List->topLevelItemCount(), 2);
    QVERIFY(!form->ImportButton->isEnabled());
    QCOMPARE(form->Notice->text(),
             QStringLiteral("Kortet •••• 1111 finns inte i företaget; välj vilket av företagets kort köpen gjordes med."));
    // CardBox1 belongs to top-level item 1, the voucher with the unknown card. Its entry 0 is the
    // prompt text, and entry 2 is the private card •••• 8765, stored as card id 2.
    auto* cards = form->List->findChild<QComboBox*>(QStringLiteral("CardBox1"));
    QVERIFY(cards);
    QCOMPARE(cards->itemText(0), QStringLiteral("Välj kort (•••• 1111)"));
    SaveScreenshot(*form, QStringLiteral("statement-preview-unknown-card"));
    cards->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to act as a user's
    // choice.
    emit cards->activated(2);
    QCOMPARE(form->List->topLevelItem(1)->text(2), QStringLiteral("Privatkort Visa •••• 8765 (Anna Svensson)"));
    QVERIFY(form->ImportButton->isEnabled());
    QTest::mouseClick(form->ImportButton, Qt::LeftButton);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Invoices where fkImportedFileID = 1 and fkCardID = 2")), 1);
}

void TestStatementImportForm::refusedFileOpensNoPreview()
{
    TRegistrationDesk desk;
    const QString path = SamplePath(QStringLiteral("kreditnota_april.xml"));
    // Imports the file once straight through the form's import, then closes the window and lets it
    // settle. Reset clears the prompts, so the refusal below is the first text asked.
    OpenPreview(desk, path)->Import().Import(1);
    CloseChildWindow(desk.Area.FindChild(QStringLiteral("StatementImportForm")));
    TRegistrationDesk::Settle();
    desk.Prompt.Reset();
    QVERIFY(!OpenPreview(desk, path));
    QCOMPARE(desk.Prompt.Asked().value(0).Kind, TMessageKind::Error);
    QVERIFY2(desk.Prompt.Texts().value(0).startsWith(QStringLiteral("Kortutdraget kan inte importeras.\r\nFilen är "
                                                                   "redan importerad: kreditnota_april.xml")),
             qPrintable(desk.Prompt.Texts().value(0)));
    // Nothing chosen: nothing happens.
    desk.Prompt.Reset();
    desk.Prompt.AnswerFileName(QString());
    // An empty file name answers the prompt as if it were cancelled; the import then stops without
    // any message.
    StartStatementImport(desk.Area, false);
    QVERIFY(desk.Prompt.Asked().isEmpty());
}

// No profile names the comma sample's columns: they are asked for once, with
// the usual header names proposed, and kept under the name given.
void TestStatementImportForm::newCsvLayoutGetsItsProfile()
{
    TRegistrationDesk desk;
    QStringList proposed;
    // The zero-time shot runs inside the modal event loop of the profile dialog, which OpenPreview
    // is blocked in. Any other modal window is closed, so the test cannot hang on it. The proposed
    // header names are read in the order of CsvFields.
    QTimer::singleShot(0, [&proposed] {
        auto* form = qobject_cast<TCsvProfileForm*>(QApplication::activeModalWidget());
        if (!form) {
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        for (const TCsvField field : CsvFields)
            proposed.append(form->ColumnBoxes.at(field)->currentText());
        SaveScreenshot(*form, QStringLiteral("statement-csv-profile"));
        // Neither a name nor a required column may be left out.
        form->accept();
        form->NameEdit->setText(QStringLiteral("Bank B"));
        form->NegativeBox->setChecked(true);
        form->accept();
    });
    TStatementImportForm* preview = OpenPreview(desk, SamplePath(QStringLiteral("kortutdrag_komma.csv")), true);
    QCOMPARE(proposed, (QStringList{"Transaction date", "Merchant", "Amount SEK", "Original amount", "Currency",
                                    "(ingen)", "Card holder"}));
    QCOMPARE(desk.Prompt.Texts(), QStringList{QStringLiteral("Ge profilen ett namn.")});
    QVERIFY(preview);
    // The profile is used at once, so the preview is built from the comma sample with the columns
    // just chosen.
    QCOMPARE(preview->List->topLevelItem(0)->text(3), QStringLiteral("1251,06"));
    const std::optional<TCsvProfile> stored = FindCsvProfile(QStringLiteral("Bank B"));
    QVERIFY(stored);
    QVERIFY(stored->NegativePurchases);
    QCOMPARE(stored->Column(TCsvField::Holder), QStringLiteral("Card holder"));
}

QTEST_MAIN(TestStatementImportForm)
#include "tst_statementimportform.moc"
