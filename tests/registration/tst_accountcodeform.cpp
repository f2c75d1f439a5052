// The account coding window through its real controls: the own-coding grid
// (VAT per line, the zero-VAT rule, foreign purchases, the rounding line, Esc,
// the columns, Enter wrapping), the other-coding entry row, the representation
// page and the ways out.
#include "RegistrationDesk.h"

#include "AccountCode_Class.h"
#include "CodingRulesUnit.h"
#include "EntryFieldsUnit.h"
#include "OwnCodingGridUnit.h"
#include "PurchaseRegistration_Class.h"
#include "ReceiptPaneUnit.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

// Registers TAnswer as a Qt metatype so that escAsksForAHalfEnteredLine_data can declare a column
// of it and escAsksForAHalfEnteredLine can QFETCH it.
Q_DECLARE_METATYPE(TAnswer)

namespace {

// Rows of the own-coding accounts of the demo company, in the grid's order.
enum TDemoRow { rowFuel = 0, rowIt = 1, rowOffice = 2, rowLodging = 3, rowLodgingAbroad = 4, rowPhone = 5, rowTravel = 6 };

// The coding lines of the voucher's purchase 1 as account, Type, Amount, ForeignAmount, VatAmount, ExtraText.
QStringList Codes(int type = -1)
{
    // The %1 slot is either empty or an extra "and c.Type = n" filter. The tests treat Type 2 as
    // own coding, 1 as the representation split, and 0 as other coding and the rounding line.
    // Ordering by AccountCode_ID gives the lines in the order they were written. Amounts come back
    // in database form, such as "10.71" or "125", not as the screen shows them.
    return Rows(QStringLiteral("select a.AccountNumber, c.Type, c.Amount, c.ForeignAmount, c.VatAmount, c.ExtraText "
                               "from expense_AccountCodes c join expense_ChartOfAccounts a on a.ChartOfAccount_ID = c.fkAccountNumber "
                               "join expense_PurchaseRegistrations p on p.PurchaseRegistration_ID = c.fkPurchaseRegistrationID "
                               "join expense_Invoices i on i.Invoice_ID = p.fkInvoiceID "
                               "where i.InvoiceNumber = '2701' and p.PurchaseNumber = 1 %1 order by c.AccountCode_ID")
                    .arg(type < 0 ? QString() : QStringLiteral("and c.Type = %1").arg(type)));
}

// The key of voucher 2701's purchase 1. deletePurchaseFromTheCodingWindow expects 0 once that
// purchase is deleted.
int PurchaseKey()
{
    // Used to scope the counts and PREL joins to the one purchase each test creates, so the demo
    // company's own rows do not enter the comparisons.
    return Scalar(QStringLiteral("select p.PurchaseRegistration_ID from expense_PurchaseRegistrations p join expense_Invoices i "
                                 "on i.Invoice_ID = p.fkInvoiceID where i.InvoiceNumber = '2701' and p.PurchaseNumber = 1")).toInt();
}

} // namespace

// Each slot builds its own TRegistrationDesk. Every test therefore starts on its own company with
// the invoice window open, and ends with the desk's check for rows left without their owner.
class TestAccountCodeForm : public QObject {
    Q_OBJECT
private slots:
    void framePagesAndStatus();
    void vatLineAndEscStoresTheCellBeingEdited();
    void storedZeroVatStaysUntilReformatted();
    void foreignPurchaseRowInItsCurrency();
    // Slots with a _data twin run once per row added there, each time with a new desk.
    void roundingLineOfAForeignPurchase_data();
    void roundingLineOfAForeignPurchase();
    void emptiedStoredRowIsDeleted();
    void plusGivesTheRestIncludingTheRow();
    void enterWrapsFromTheLastCell();
    void columnsFollowTheInternalAccounts_data();
    void columnsFollowTheInternalAccounts();
    void vatTextOfOnlyMinusOrCommaIsZero_data();
    void vatTextOfOnlyMinusOrCommaIsZero();
    void otherCodingLine_data();
    void otherCodingLine();
    void otherCodingIncompleteRowBeeps();
    void otherCodingUnknownAccountOpensThePicker();
    void deletingALineRaisesTheRest();
    void representationReopens();
    void numberOfPersonsDecidesTheSplit_data();
    void numberOfPersonsDecidesTheSplit();
    void representationPageShowsTheSplit();
    void typeWithoutAccountsKeepsTheWindowOpen();
    void noRepresentationTypeKeepsTheWindowOpen();
    void missingRoundingAccountKeepsTheWindowOpen();
    void altF4KeepsThePage();
    void closeVoucherStoresTheCodingFirst();
    void closePurchaseMovesToTheNext();
    void deletePurchaseFromTheCodingWindow();
    void codingWindowFollowsThePurchaseOnScreen();
    void codingWindowCommandsActOnItsOwnPurchase();
    void deletingWhileCodingLeavesNothingBehind_data();
    void deletingWhileCodingLeavesNothingBehind();
    void escAsksForAHalfEnteredLine_data();
    void escAsksForAHalfEnteredLine();
    void largeAmountsShowWithoutExponent();
    void dimensionFieldsTakeOnlyWritableValues_data();
    void dimensionFieldsTakeOnlyWritableValues();
    void typedQuoteIsNotStored();
};

namespace {

// A voucher 2701 with purchase 1 stored and the coding window open on a page.
// A foreign amount makes it a purchase abroad.
TAccountCodeForm* OpenCoding(TRegistrationDesk& desk, const QString& amount, int key = Qt::Key_F6,
                             const QString& foreignAmount = {})
{
    // The voucher total equals the purchase amount, so the coding window opens with the whole
    // amount as its rest.
    desk.StartVoucher(QStringLiteral("2701"), amount);
    desk.RegisterPurchase(amount, QStringLiteral("Nota"));
    // RegisterPurchase leaves the cursor in "Utl. belopp", which already holds a value.
    // closeVoucherStoresTheCodingFirst finds the domestic amount stored there. Clearing it first
    // keeps the typed digits from being appended.
    if (!foreignAmount.isEmpty()) {
        desk.Field(QStringLiteral("ForeignAmount"))->clear();
        desk.Enter(foreignAmount);
    }
    // F4, F5 or F6 picks the representation, other-coding or own-coding page. The result is
    // nullptr if no coding window opened.
    desk.Key(key);
    return desk.CodingForm();
}

TOwnCodingGrid* Grid(const TRegistrationDesk& desk)
{
    // Field stops the run with qFatal when no grid exists, so this is only called while the coding
    // window is open.
    return desk.Field<TOwnCodingGrid>(QStringLiteral("StringGrid1"));
}

// Types an amount into the grid's amount cell of a row and leaves it with Enter.
void TypeAmount(TRegistrationDesk& desk, int row, const QString& amount, bool leave = true)
{
    // Making the amount cell current opens its line editor and gives it focus. The next line
    // checks for that editor.
    Grid(desk)->setCurrentCell(row, ocAmount);
    QLineEdit* editor = qobject_cast<QLineEdit*>(desk.Focused());
    QVERIFY(editor);
    // Selecting all lets the typed text replace what the cell held, instead of being inserted into
    // it.
    editor->selectAll();
    // Typing an empty string sends no key. Backspace is what removes the selected text and empties
    // the cell.
    if (amount.isEmpty())
        desk.Key(Qt::Key_Backspace);
    desk.Type(amount);
    // With leave false the editor stays open. Tests use this to check that Esc, F1 or F2 still
    // store the cell being edited.
    if (leave)
        desk.Key(Qt::Key_Return);
}

QString Cell(const TRegistrationDesk& desk, int row, int column)
{
    return Grid(desk)->CellText(row, column);
}

void Escape(TRegistrationDesk& desk)
{
    desk.Key(Qt::Key_Escape);
    // Esc releases the window through a deferred delete. Settle runs it, so CodingForm() returns
    // nullptr afterwards.
    desk.Settle();
}

} // namespace

void TestAccountCodeForm::framePagesAndStatus()
{
    TRegistrationDesk desk;
    TAccountCodeForm* coding = OpenCoding(desk, QStringLiteral("250"));
    QVERIFY(coding);
    QCOMPARE(coding->windowTitle(), QStringLiteral("Kontera nota"));
    // The pages as wide as ever, the receipts of the purchase beside them.
    QCOMPARE(coding->size(), QSize(1085, 440));
    QCOMPARE(coding->Receipts()->width(), 355);
    auto* pages = desk.Field<QTabWidget>(QStringLiteral("PageControl1"));
    QCOMPARE(pages->tabText(0), QStringLiteral("Representation (F4)"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Övrig kontering (F5)"));
    QCOMPARE(pages->tabText(2), QStringLiteral("Egen kontering (F6)"));
    // OpenCoding pressed F6, so the own-coding page is current.
    QCOMPARE(pages->currentIndex(), 2);
    // Nothing is coded yet, so the rest is the whole 250.
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("Rest"))->text(), QStringLiteral("250,00"));
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("Vernr"))->text(), QStringLiteral("2701"));
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("Nota"))->text(), QStringLiteral("1"));
    // One row per demo account in TDemoRow, fuel through travel.
    QCOMPARE(Grid(desk)->rowCount(), 7);
    QCOMPARE(Cell(desk, rowTravel, ocAccount), QStringLiteral("Resekostnader"));
    // Account names are labels only: their cells cannot be edited.
    QVERIFY(!(Grid(desk)->item(rowTravel, ocAccount)->flags() & Qt::ItemIsEditable));
    desk.Key(Qt::Key_F5);
    QCOMPARE(pages->currentIndex(), 1);
    // F5 puts focus in the entry row's Account field, and F4 puts it in the type list.
    QCOMPARE(desk.FocusedName(), QStringLiteral("Account"));
    desk.Key(Qt::Key_F4);
    QCOMPARE(desk.FocusedName(), QStringLiteral("RepresentationType"));
    // The window cannot be closed other than by its commands.
    QVERIFY(!coding->close());
    QVERIFY(desk.CodingForm());
}

void TestAccountCodeForm::vatLineAndEscStoresTheCellBeingEdited()
{
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("125"));
    // leave is false, so 125 is still in the editor when Esc is pressed.
    TypeAmount(desk, rowFuel, QStringLiteral("125"), false);   // still in the cell
    Escape(desk);
    QVERIFY(!desk.CodingForm());
    // The VAT is a fifth of the amount, 125 → 25, which is the VAT inside a price with 25 %
    // included. ForeignAmount equals Amount on a domestic purchase.
    QCOMPARE(Codes(), QStringList{"5611\t2\t125\t125\t25\t"});
    // The row's cost centre is stored as its own PREL value.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_PREL where Data = '100'")), 4);   // the demo's 3 + this row's cost centre

    // Reopened: the stored row shows its amounts in the shortest form.
    desk.Form->OpenCodingPage(TAccountCodeForm::pgOwnCoding);
    // Stored amounts come back in the shortest form, "125" and "25". After the amount is retyped,
    // the cell shows two decimals, "125,00" and "25,00".
    QCOMPARE(Cell(desk, rowFuel, ocAmount), QStringLiteral("125"));
    QCOMPARE(Cell(desk, rowFuel, ocVat), QStringLiteral("25"));
    QCOMPARE(Cell(desk, rowFuel, ocFirstInternal), QStringLiteral("100"));
    TypeAmount(desk, rowFuel, QStringLiteral("125"));
    QCOMPARE(Cell(desk, rowFuel, ocAmount), QStringLiteral("125,00"));
    QCOMPARE(Cell(desk, rowFuel, ocVat), QStringLiteral("25,00"));
}

void TestAccountCodeForm::storedZeroVatStaysUntilReformatted()
{
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("200"));
    TypeAmount(desk, rowFuel, QStringLiteral("100"));
    Escape(desk);
    TValdrona_ADOQuery query;
    // Sets the VAT to zero behind the window's back, straight in the database.
    query.ExecText(QStringLiteral("update expense_AccountCodes set VatAmount = 0 where fkPurchaseRegistrationID = %1").arg(PurchaseKey()));

    desk.Form->OpenCodingPage(TAccountCodeForm::pgOwnCoding);
    QCOMPARE(Cell(desk, rowFuel, ocVat), QStringLiteral("0"));
    // A new amount of 150 keeps the stored zero and only gives it two decimals. The 200 typed
    // after that makes the window compute 40 again.
    TypeAmount(desk, rowFuel, QStringLiteral("150"));
    QCOMPARE(Cell(desk, rowFuel, ocVat), QStringLiteral("0,00"));   // kept at 0, now reformatted
    TypeAmount(desk, rowFuel, QStringLiteral("200"));
    QCOMPARE(Cell(desk, rowFuel, ocVat), QStringLiteral("40,00"));  // computed again
}

void TestAccountCodeForm::foreignPurchaseRowInItsCurrency()
{
    TRegistrationDesk desk;
    // 330 kronor for 30 in the foreign currency, which is 11 kronor per unit.
    OpenCoding(desk, QStringLiteral("330"), Qt::Key_F6, QStringLiteral("30"));
    QCOMPARE(desk.Form->Session().Purchase().Currency, QStringLiteral("UTL"));
    // 10 foreign units are stored as 110 kronor with 10 as ForeignAmount and no VAT. The rest
    // drops to 20, counted in the foreign currency.
    TypeAmount(desk, rowLodgingAbroad, QStringLiteral("10"));
    QCOMPARE(Cell(desk, rowLodgingAbroad, ocAmount), QStringLiteral("10,00"));
    QCOMPARE(Cell(desk, rowLodgingAbroad, ocVat), QStringLiteral("0,00"));
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("Rest"))->text(), QStringLiteral("20,00"));
    // The other-coding VAT field is out of use abroad.
    QVERIFY(!desk.Field(QStringLiteral("Vat"))->isEnabled());
    Escape(desk);
    QCOMPARE(Codes(), QStringList{"5842\t2\t110\t10\t0\t"});
}

void TestAccountCodeForm::roundingLineOfAForeignPurchase_data()
{
    QTest::addColumn<QString>("foreignAmount");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("roundingLines");
    // 100 kronor for 30 units makes each 10 units worth 33,33. Three rows give 99,99, and the
    // missing 0,01 is written as one Type 0 line on 3740.
    QTest::newRow("10 + 10 + 10 of 30 at 100 SEK") << "30" << QStringList{"10", "10", "10"} << QStringList{"3740\t0\t0.01\t0\t0\t"};
    // Two rows leave 33,34 uncoded, and a rounding line is only written when the whole foreign
    // amount is coded.
    QTest::newRow("10 + 10 leave 33,34 uncoded") << "30" << QStringList{"10", "10"} << QStringList{};
    // 3 × 33,33 leaves 0,01 of a domestic purchase uncoded, with no rounding line added for it.
    QTest::newRow("domestic: never a rounding line") << "" << QStringList{"33,33", "33,33", "33,33"} << QStringList{};
}

void TestAccountCodeForm::roundingLineOfAForeignPurchase()
{
    QFETCH(QString, foreignAmount);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, roundingLines);
    TRegistrationDesk desk;
    // An empty foreign amount makes OpenCoding skip "Utl. belopp", which makes the purchase
    // domestic.
    OpenCoding(desk, QStringLiteral("100"), Qt::Key_F6, foreignAmount);
    // The typed amounts go to rows 0, 1 and 2 in turn: fuel, IT and office.
    for (int row = 0; row < typed.size(); ++row)
        TypeAmount(desk, row, typed[row]);
    Escape(desk);
    // The rounding line is Type 0, so the Type 2 count is exactly the number of typed rows.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_AccountCodes where Type = 2 and fkPurchaseRegistrationID = %1")
                       .arg(PurchaseKey())),
             int(typed.size()));
    QCOMPARE(Codes(0), roundingLines);
    // A second closing adds no second line.
    desk.Form->OpenCodingPage(TAccountCodeForm::pgOwnCoding);
    Escape(desk);
    QCOMPARE(Codes(0), roundingLines);
}

void TestAccountCodeForm::emptiedStoredRowIsDeleted()
{
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("300"));
    TypeAmount(desk, rowFuel, QStringLiteral("100"));
    TypeAmount(desk, rowIt, QStringLiteral("200"));
    Escape(desk);
    QCOMPARE(Codes().size(), 2);
    // Counted after the first store, when each of the two rows holds one cost-centre value.
    const int prelBefore = Count(QStringLiteral("select count(*) from expense_PREL"));

    desk.Form->OpenCodingPage(TAccountCodeForm::pgOwnCoding);
    // Both an emptied cell and a typed "0" must delete the stored row.
    TypeAmount(desk, rowFuel, QString());
    TypeAmount(desk, rowIt, QStringLiteral("0"));
    Escape(desk);
    QVERIFY(Codes().isEmpty());
    // Deleting the two rows also removes their two PREL values.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_PREL")), prelBefore - 2);
}

void TestAccountCodeForm::plusGivesTheRestIncludingTheRow()
{
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("100"));
    // With 30 coded on office, the rest is 70.
    TypeAmount(desk, rowOffice, QStringLiteral("30"));
    Grid(desk)->setCurrentCell(rowOffice, ocAmount);
    // "+" on the row already holding 30 proposes 100 − 30 = 70. The rest is reckoned with that
    // row's own amount counted.
    desk.Key(Qt::Key_Plus);
    QCOMPARE(qobject_cast<QLineEdit*>(desk.Focused())->text(), QStringLiteral("70"));
    // Moving on accepts the 70; "+" on another row proposes what is left.
    Grid(desk)->setCurrentCell(rowPhone, ocAmount);
    desk.Key(Qt::Key_Plus);
    QCOMPARE(qobject_cast<QLineEdit*>(desk.Focused())->text(), QStringLiteral("30"));
}

void TestAccountCodeForm::enterWrapsFromTheLastCell()
{
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("100"));
    TOwnCodingGrid* grid = Grid(desk);
    // Enter from the last column goes to the next row's amount. From the last row it goes to row
    // 0's amount.
    grid->setCurrentCell(rowPhone, grid->columnCount() - 1);
    desk.Key(Qt::Key_Return);
    QCOMPARE(grid->currentRow(), int(rowTravel));
    QCOMPARE(grid->currentColumn(), int(ocAmount));
    grid->setCurrentCell(rowTravel, grid->columnCount() - 1);
    desk.Key(Qt::Key_Return);
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->currentColumn(), int(ocAmount));
    // Moving right in the grid opens the VAT cell's editor at once, named StringGrid1Editor.
    desk.Key(Qt::Key_Right);
    QCOMPARE(grid->currentColumn(), int(ocVat));
    QCOMPARE(desk.FocusedName(), QStringLiteral("StringGrid1Editor"));
}

void TestAccountCodeForm::columnsFollowTheInternalAccounts_data()
{
    QTest::addColumn<bool>("costCentre");
    QTest::addColumn<bool>("costUnit");
    QTest::addColumn<bool>("project");
    QTest::addColumn<QStringList>("headers");
    // The four columns every company has. Each internal account the settings keep adds one column
    // after them, in this order.
    const QStringList fixed = {"Konto", "Belopp", "Moms", "Text"};
    QTest::newRow("all three") << true << true << true << fixed + QStringList{"Kostn.st", "Kostn.bärare", "Projektnr."};
    QTest::newRow("project only") << false << false << true << fixed + QStringList{"Projektnr."};
    QTest::newRow("none") << false << false << false << fixed;
}

void TestAccountCodeForm::columnsFollowTheInternalAccounts()
{
    QFETCH(bool, costCentre);
    QFETCH(bool, costUnit);
    QFETCH(bool, project);
    QFETCH(QStringList, headers);
    TRegistrationDesk desk;
    // The settings are changed after the desk exists but before the coding window opens, which
    // builds its columns from them.
    SetSettingBool(QStringLiteral("INTERNAL_COSTCENTRE"), costCentre);
    SetSettingBool(QStringLiteral("INTERNAL_COSTUNIT"), costUnit);
    SetSettingBool(QStringLiteral("INTERNAL_PROJECT"), project);
    SetSettingInt(QStringLiteral("INTERNALACCOUNTID2"), 2);
    OpenCoding(desk, QStringLiteral("100"));
    TOwnCodingGrid* grid = Grid(desk);
    QStringList shown;
    for (int column = 0; column < grid->columnCount(); ++column)
        shown << grid->horizontalHeaderItem(column)->text();
    QCOMPARE(shown, headers);
    // The account column keeps its width whatever columns follow.
    QCOMPARE(grid->columnWidth(0), 160);

    // The last column's value is stored for its own internal account.
    grid->setCurrentCell(rowFuel, grid->columnCount() - 1);
    // Types into the last column before the amount, so that "X9" is stored together with the row.
    desk.Type(QStringLiteral("X9"));
    TypeAmount(desk, rowFuel, QStringLiteral("100"));
    Escape(desk);
    // The number of internal-account columns shown.
    const int expectedPrel = headers.size() - 4;
    // Expected PREL rows: none without internal-account columns. Otherwise one for "X9", plus one
    // when a cost centre is kept, since its proposed "100" is stored too.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_PREL r join expense_AccountCodes c on c.AccountCode_ID = r.fkAccountCode_ID "
                                  "where c.fkPurchaseRegistrationID = %1").arg(PurchaseKey())),
             expectedPrel == 0 ? 0 : (costCentre ? 2 : 1));
    if (expectedPrel > 0) {
        // The internal-account id under which the last column's value is expected.
        const int lastId = project ? 2 : 1;
        QCOMPARE(Scalar(QStringLiteral("select r.Data from expense_PREL r join expense_AccountCodes c on c.AccountCode_ID = r.fkAccountCode_ID "
                                       "where c.fkPurchaseRegistrationID = %1 and r.fkInternalAccount_ID = %2")
                            .arg(PurchaseKey()).arg(lastId)).toString(),
                 QStringLiteral("X9"));
    }
}

void TestAccountCodeForm::vatTextOfOnlyMinusOrCommaIsZero_data()
{
    QTest::addColumn<QString>("vatText");
    QTest::newRow("minus") << "-";
    QTest::newRow("comma") << ",";
    QTest::newRow("empty") << "";
}

void TestAccountCodeForm::vatTextOfOnlyMinusOrCommaIsZero()
{
    QFETCH(QString, vatText);
    TRegistrationDesk desk;
    // VAT code 5 without automatic VAT, on "Mobiltelefon".
    TValdrona_ADOQuery query;
    // VAT code 5 with -1, the code's own comment for "without automatic VAT", and account 6212 is
    // the phone row.
    query.ExecText(QStringLiteral("insert into expense_Vat (Vat_ID, VAT) values (5, -1)"));
    query.ExecText(QStringLiteral("update expense_ChartOfAccounts set fkVatID = 5 where AccountNumber = 6212"));
    OpenCoding(desk, QStringLiteral("80"));
    Grid(desk)->setCurrentCell(rowPhone, ocVat);
    // The VAT text is typed before the amount. Each of "-", "," and nothing must count as 0
    // without a question.
    desk.Type(vatText);
    TypeAmount(desk, rowPhone, QStringLiteral("80"));
    QCOMPARE(Cell(desk, rowPhone, ocVat), QStringLiteral("0,00"));
    QCOMPARE(desk.Prompt.Asked().size(), 0);
    Escape(desk);
    QCOMPARE(Codes(), QStringList{"6212\t2\t80\t80\t0\t"});
}

void TestAccountCodeForm::otherCodingLine_data()
{
    QTest::addColumn<bool>("costCentre");
    QTest::newRow("no internal accounts: Text adds the line") << false;
    QTest::newRow("cost centre: its field adds the line") << true;
}

void TestAccountCodeForm::otherCodingLine()
{
    QFETCH(bool, costCentre);
    TRegistrationDesk desk;
    SetSettingBool(QStringLiteral("INTERNAL_COSTCENTRE"), costCentre);
    SetSettingBool(QStringLiteral("INTERNAL_PROJECT"), false);
    OpenCoding(desk, QStringLiteral("100"), Qt::Key_F5);
    // At 12 % included, 100 holds 100 × 12 / 112 = 10,71 of VAT.
    desk.Enter(QStringLiteral("5831"));   // 12 %
    // A cost centre is proposed, "100", only when the company keeps one.
    QCOMPARE(desk.Field(QStringLiteral("InternalAccount1"))->text(), costCentre ? QStringLiteral("100") : QString());
    desk.Enter(QStringLiteral("100"));
    QCOMPARE(desk.Field(QStringLiteral("Amount"))->text(), QStringLiteral("100,00"));
    QCOMPARE(desk.Field(QStringLiteral("Vat"))->text(), QStringLiteral("10,71"));
    // Enter on the VAT field keeps the computed 10,71.
    desk.Enter();
    QCOMPARE(desk.Field(QStringLiteral("Vat"))->text(), QStringLiteral("10,71"));
    desk.Enter(QStringLiteral("Lunch"));
    // With a cost centre kept, Enter in Text moves on without storing. The line is added from the
    // cost-centre field.
    if (costCentre) {
        QVERIFY(Codes().isEmpty());
        QCOMPARE(desk.FocusedName(), QStringLiteral("InternalAccount1"));
        desk.Enter();
    }
    // Other coding is stored as soon as the line is added, as Type 0, with VAT in database form
    // 10.71.
    QCOMPARE(Codes(), QStringList{"5831\t0\t100\t100\t10.71\tLunch"});
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_PREL r join expense_AccountCodes c on c.AccountCode_ID = r.fkAccountCode_ID "
                                  "where c.fkPurchaseRegistrationID = %1").arg(PurchaseKey())),
             costCentre ? 1 : 0);
    // After adding, the entry row is emptied and focus returns to Account for the next line.
    QCOMPARE(desk.FocusedName(), QStringLiteral("Account"));
    QCOMPARE(desk.Field(QStringLiteral("Amount"))->text(), QString());
    auto* list = desk.CodingForm()->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    QCOMPARE(list->topLevelItemCount(), 1);
    // The list's first three columns are account, amount and text.
    QCOMPARE(list->topLevelItem(0)->text(0) + u' ' + list->topLevelItem(0)->text(1) + u' ' + list->topLevelItem(0)->text(2),
             QStringLiteral("5831 100 Lunch"));
    // The other-coding total shows 100,00, and the rest is 0.
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("OvrigKonterinRest"))->text(), QStringLiteral("100,00"));
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("Rest"))->text(), QStringLiteral("0,00"));
}

void TestAccountCodeForm::otherCodingIncompleteRowBeeps()
{
    TRegistrationDesk desk;
    SetSettingBool(QStringLiteral("INTERNAL_COSTCENTRE"), false);
    SetSettingBool(QStringLiteral("INTERNAL_PROJECT"), false);
    OpenCoding(desk, QStringLiteral("100"), Qt::Key_F5);
    desk.Enter(QStringLiteral("5831"));
    // Leaves Amount empty. The VAT field then gets an empty Enter too.
    desk.Enter();   // no amount
    desk.Enter();
    desk.Enter(QStringLiteral("Lunch"));
    // Enter in Text on an incomplete line beeps once, asks nothing, and sends focus back to the
    // missing amount. The text is kept and nothing is stored.
    QCOMPARE(desk.Prompt.Beeps(), 1);
    QCOMPARE(desk.Prompt.Asked().size(), 0);
    QCOMPARE(desk.FocusedName(), QStringLiteral("Amount"));
    QCOMPARE(desk.Field(QStringLiteral("Text"))->text(), QStringLiteral("Lunch"));
    QVERIFY(Codes().isEmpty());
}

void TestAccountCodeForm::otherCodingUnknownAccountOpensThePicker()
{
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("100"), Qt::Key_F5);
    // An account the chart lacks opens the picker and leaves the field empty while no answer is
    // scripted.
    desk.Enter(QStringLiteral("4711"));
    QCOMPARE(desk.Prompt.AccountPicks(), 1);
    QCOMPARE(desk.Field(QStringLiteral("Account"))->text(), QString());
    // Scripts the picker's next choice as the entry its own comment gives as 5800.
    desk.Prompt.AnswerAccount(9);   // 5800
    desk.Field(QStringLiteral("Account"))->setFocus();
    desk.Enter(QStringLiteral("4711"));
    QCOMPARE(desk.Field(QStringLiteral("Account"))->text(), QStringLiteral("5800"));
    // Once the picker fills the account, the row goes on as for a typed account, with the cost
    // centre proposed.
    QCOMPARE(desk.Field(QStringLiteral("InternalAccount1"))->text(), QStringLiteral("100"));

    // With an empty chart there is nothing to pick: the user is told so.
    TValdrona_ADOQuery query;
    // With no accounts left, the picker is still counted as opened, but the user only gets the
    // message.
    query.ExecText(QStringLiteral("delete from expense_ChartOfAccounts"));
    desk.Field(QStringLiteral("Account"))->setFocus();
    desk.Field(QStringLiteral("Account"))->clear();
    desk.Enter(QStringLiteral("4711"));
    QCOMPARE(desk.Prompt.AccountPicks(), 2);
    QCOMPARE(desk.Prompt.Texts(),
             QStringList{"Det finns inga konton registrerade. Registrera en kontoplan i inställningar."});
    QCOMPARE(desk.Field(QStringLiteral("Account"))->text(), QString());
}

void TestAccountCodeForm::deletingALineRaisesTheRest()
{
    TRegistrationDesk desk;
    SetSettingBool(QStringLiteral("INTERNAL_COSTCENTRE"), false);
    SetSettingBool(QStringLiteral("INTERNAL_PROJECT"), false);
    OpenCoding(desk, QStringLiteral("250"), Qt::Key_F5);
    desk.Enter(QStringLiteral("6110"));
    // "+" in Amount on the other-coding page proposes the whole rest, here 250.
    desk.Key(Qt::Key_Plus);
    QCOMPARE(desk.Field(QStringLiteral("Amount"))->text(), QStringLiteral("250"));
    // The two Enters accept the amount and the VAT. Enter in Text then adds the line.
    desk.Enter();
    desk.Enter();
    desk.Enter(QStringLiteral("Pärmar"));
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("Rest"))->text(), QStringLiteral("0,00"));
    auto* list = desk.CodingForm()->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    // Delete in the list removes the line from the list and from the database, and gives its 250
    // back to the rest.
    desk.Key(Qt::Key_Delete);
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("OvrigKonterinRest"))->text(), QStringLiteral("0,00"));
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("Rest"))->text(), QStringLiteral("250,00"));
    QVERIFY(Codes().isEmpty());
}

void TestAccountCodeForm::representationReopens()
{
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("1200"), Qt::Key_F4);
    auto* types = desk.Field<QComboBox>(QStringLiteral("RepresentationType"));
    // The page opens on the first of the six types, with no number of persons, no extra amount and
    // the cost centre proposed.
    QCOMPARE(types->currentIndex(), 0);
    QCOMPARE(types->count(), 6);
    QCOMPARE(desk.Field(QStringLiteral("NumberOfPersons"))->text(), QString());
    QCOMPARE(desk.Field(QStringLiteral("ExtraAmount"))->text(), QStringLiteral("0,00"));
    QCOMPARE(desk.Field(QStringLiteral("InternalAccount1Repr"))->text(), QStringLiteral("100"));
    // The combo is set directly. Its own comment gives this type the key 2.
    types->setCurrentIndex(types->findText(QStringLiteral("Intern representation")));   // key 2
    // Return moves on to the number of persons, and Enter after "4" moves on to ExtraAmount.
    desk.Key(Qt::Key_Return);
    desk.Enter(QStringLiteral("4"));
    QCOMPARE(desk.FocusedName(), QStringLiteral("ExtraAmount"));
    // The project value is set directly, without keys, and must still be stored.
    desk.Field(QStringLiteral("InternalAccount3Repr"))->setText(QStringLiteral("P2"));
    Escape(desk);
    QVERIFY(!desk.CodingForm());
    // Closing stores the type and number of persons on the purchase and writes the Type 1 split
    // lines.
    QCOMPARE(Rows(QStringLiteral("select fkRepresentationTypeID, NumberOfPersons from expense_PurchaseRegistrations "
                                 "where PurchaseRegistration_ID = %1").arg(PurchaseKey())),
             QStringList{"2\t4"});
    QVERIFY(!Codes(1).isEmpty());
    // The invoice window's session sees the new type too, not only the database.
    QCOMPARE(desk.Form->Session().Purchase().fkRepresentationTypeID, 2);

    // Reopening on the representation page shows the stored type, persons and internal accounts.
    desk.Form->OpenCodingPage(TAccountCodeForm::pgRepresentation);
    types = desk.Field<QComboBox>(QStringLiteral("RepresentationType"));
    QCOMPARE(types->currentText(), QStringLiteral("Intern representation"));
    QCOMPARE(desk.Field(QStringLiteral("NumberOfPersons"))->text(), QStringLiteral("4"));
    QCOMPARE(desk.Field(QStringLiteral("InternalAccount1Repr"))->text(), QStringLiteral("100"));
    QCOMPARE(desk.Field(QStringLiteral("InternalAccount3Repr"))->text(), QStringLiteral("P2"));
}

void TestAccountCodeForm::numberOfPersonsDecidesTheSplit_data()
{
    QTest::addColumn<QString>("persons");
    QTest::addColumn<bool>("split");
    // "0" counts as a number of persons, so the split is kept. An emptied field removes it.
    QTest::newRow("0 persons still splits") << "0" << true;
    QTest::newRow("nothing clears") << "" << false;
}

void TestAccountCodeForm::numberOfPersonsDecidesTheSplit()
{
    QFETCH(QString, persons);
    QFETCH(bool, split);
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("1200"), Qt::Key_F4);
    // The first close with 3 persons writes the split, which the reopening then changes.
    desk.Field(QStringLiteral("NumberOfPersons"))->setText(QStringLiteral("3"));
    Escape(desk);
    QVERIFY(!Codes(1).isEmpty());

    desk.Form->OpenCodingPage(TAccountCodeForm::pgRepresentation);
    desk.Field(QStringLiteral("NumberOfPersons"))->setText(persons);
    Escape(desk);
    QCOMPARE(!Codes(1).isEmpty(), split);
    // Both "0" and an empty field store 0 persons. Only the type decides whether a split remains.
    QCOMPARE(Scalar(QStringLiteral("select NumberOfPersons from expense_PurchaseRegistrations where PurchaseRegistration_ID = %1")
                        .arg(PurchaseKey())).toInt(),
             0);
    QCOMPARE(Scalar(QStringLiteral("select fkRepresentationTypeID is not null from expense_PurchaseRegistrations "
                                   "where PurchaseRegistration_ID = %1").arg(PurchaseKey())).toBool(),
             split);
}

// A dinner of 1500 kronor for three under today's rule for meals: the page tells
// the rule and, before the window closes, the VAT and lines the split will write,
// counting what the other pages coded meanwhile.
void TestAccountCodeForm::representationPageShowsTheSplit()
{
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("1500"), Qt::Key_F4);
    auto* types = desk.Field<QComboBox>(QStringLiteral("RepresentationType"));
    auto* rule = desk.Field<QLabel>(QStringLiteral("RepresentationRule"));
    auto* outcome = desk.Field<QLabel>(QStringLiteral("RepresentationOutcome"));
    // Before a number of persons is given, the page shows that no split will be made.
    QCOMPARE(outcome->text(), QStringLiteral("Ingen uppdelning utan antal personer"));
    types->setCurrentIndex(types->findText(QStringLiteral("Måltid")));
    QCOMPARE(rule->text(), QStringLiteral("Avdrag 0,00 kr, moms 25 % på högst 300,00 kr per person"));
    desk.Key(Qt::Key_Return);
    // Typing the digit without leaving the field already updates the outcome.
    desk.Type(QStringLiteral("3"));
    // Three persons at 25 % on at most 300 each gives 3 × 300 × 0,25 = 225 of VAT, deductible, and
    // 1500 − 225 = 1275 not deductible.
    QCOMPARE(outcome->text(), QStringLiteral("Moms 225,00 kr, avdragsgillt 225,00, ej avdragsgillt 1.275,00"));

    desk.Key(Qt::Key_F6);
    // Coding 500 on the office row leaves 1000 for the split.
    TypeAmount(desk, rowOffice, QStringLiteral("500"));
    desk.Key(Qt::Key_F4);
    // The VAT inside 1000 is a fifth, 200, which is below the 225 cap, so the split is 200 and
    // 800.
    QCOMPARE(outcome->text(), QStringLiteral("Moms 200,00 kr, avdragsgillt 200,00, ej avdragsgillt 800,00"));
    Escape(desk);
    QCOMPARE(Codes(1), (QStringList{"6071\t1\t200\t200\t200\t", "6072\t1\t800\t800\t0\t"}));
}

// As a new company's types are until its chart is imported: the split would book on no account.
void TestAccountCodeForm::typeWithoutAccountsKeepsTheWindowOpen()
{
    TRegistrationDesk desk;
    // Sets the type's non-deduction account to 0, so the split has no account to book on.
    Exec(QStringLiteral("update expense_RepresentationTypes set fkNonDeductionAccountNumber = 0 "
                        "where RepresentationTypeName = 'Måltid'"));
    OpenCoding(desk, QStringLiteral("1500"), Qt::Key_F4);
    auto* types = desk.Field<QComboBox>(QStringLiteral("RepresentationType"));
    types->setCurrentIndex(types->findText(QStringLiteral("Måltid")));
    desk.Field(QStringLiteral("NumberOfPersons"))->setText(QStringLiteral("3"));
    Escape(desk);
    // Closing fails with one message. The window stays open, and no Type 1 line is written.
    QVERIFY(desk.CodingForm());
    QCOMPARE(desk.Prompt.Asked().size(), 1);
    QVERIFY(desk.Prompt.Texts().front().startsWith(QStringLiteral("Representationstypen saknar konto")));
    QVERIFY(Codes(1).isEmpty());
}

void TestAccountCodeForm::noRepresentationTypeKeepsTheWindowOpen()
{
    TRegistrationDesk desk;
    TValdrona_ADOQuery query;
    // With no representation types at all, the page has nothing to choose.
    query.ExecText(QStringLiteral("delete from expense_RepresentationTypes"));
    OpenCoding(desk, QStringLiteral("500"), Qt::Key_F6);
    TypeAmount(desk, rowOffice, QStringLiteral("200"));
    desk.Key(Qt::Key_F4);
    QCOMPARE(desk.Field<QComboBox>(QStringLiteral("RepresentationType"))->count(), 0);
    // Tab leaves the empty type list, and "4" goes into the next field.
    desk.Key(Qt::Key_Tab);
    desk.Type(QStringLiteral("4"));
    desk.Key(Qt::Key_Escape);
    desk.Settle();
    QVERIFY(desk.CodingForm());
    QCOMPARE(desk.Prompt.Asked().size(), 1);
    QVERIFY(desk.Prompt.Texts().front().contains(QStringLiteral("Inställningar")));
    // Nothing is half stored: the grid keeps what was typed until the window can close.
    QVERIFY(Codes().isEmpty());
    QCOMPARE(Cell(desk, rowOffice, ocAmount), QStringLiteral("200,00"));
    QCOMPARE(Scalar(QStringLiteral("select fkRepresentationTypeID is null from expense_PurchaseRegistrations "
                                   "where PurchaseRegistration_ID = %1").arg(PurchaseKey())).toBool(),
             true);
}

void TestAccountCodeForm::missingRoundingAccountKeepsTheWindowOpen()
{
    TRegistrationDesk desk;
    TValdrona_ADOQuery query;
    // Removing the rounding-account setting makes the representation split refuse to close.
    query.ExecText(QStringLiteral("delete from expense_Settings where SettingName = 'ACCOUNTCODEDIFFACCOUNT'"));
    OpenCoding(desk, QStringLiteral("500"), Qt::Key_F4);
    desk.Field(QStringLiteral("NumberOfPersons"))->setText(QStringLiteral("2"));
    Escape(desk);
    QVERIFY(desk.CodingForm());
    QCOMPARE(desk.Prompt.Texts(), QStringList{"Fel: Inget öresavrundningskonto valt i inställningar."});
    QVERIFY(Codes(1).isEmpty());
}

void TestAccountCodeForm::altF4KeepsThePage()
{
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("100"));
    // Alt+F4 neither moves to the F4 page nor closes the window.
    desk.Key(Qt::Key_F4, Qt::AltModifier);
    QCOMPARE(desk.Field<QTabWidget>(QStringLiteral("PageControl1"))->currentIndex(), 2);
    QVERIFY(desk.CodingForm());
}

void TestAccountCodeForm::closeVoucherStoresTheCodingFirst()
{
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("100"));
    TypeAmount(desk, rowFuel, QStringLiteral("100"), false);
    // F2 closes the voucher. The 100 still in the editor is stored first, which is why no question
    // is asked.
    desk.Key(Qt::Key_F2);
    desk.Settle();
    QVERIFY(desk.Prompt.Asked().isEmpty());   // the voucher adds up
    QVERIFY(!desk.CodingForm());
    QCOMPARE(Codes(), QStringList{"5611\t2\t100\t100\t20\t"});
    // The purchase's ForeignAmount holds the domestic 100.
    QCOMPARE(Scalar(QStringLiteral("select ForeignAmount from expense_PurchaseRegistrations where PurchaseRegistration_ID = %1")
                        .arg(PurchaseKey())).toDouble(),
             100.0);
    // The invoice window is emptied and waits for the next voucher number.
    QCOMPARE(desk.Field(QStringLiteral("InvoiceNr"))->text(), QString());
    QCOMPARE(desk.Field(QStringLiteral("PurchaseAmount"))->text(), QString());
    QCOMPARE(desk.FocusedName(), QStringLiteral("InvoiceNr"));
}

void TestAccountCodeForm::closePurchaseMovesToTheNext()
{
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("100"));
    TypeAmount(desk, rowFuel, QStringLiteral("60"), false);
    // F1 stores the 60 (VAT 12) with 40 still uncoded, without asking, and moves the invoice
    // window to purchase 2.
    desk.Key(Qt::Key_F1);
    desk.Settle();
    QVERIFY(!desk.CodingForm());
    QCOMPARE(Codes(), QStringList{"5611\t2\t60\t60\t12\t"});
    QCOMPARE(desk.Field(QStringLiteral("PurchaseNumber"))->text(), QStringLiteral("2"));
    QCOMPARE(desk.FocusedName(), QStringLiteral("PurchaseAmount"));
}

void TestAccountCodeForm::deletePurchaseFromTheCodingWindow()
{
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("100"));
    TypeAmount(desk, rowFuel, QStringLiteral("60"), false);
    // The scripted Yes answers the deletion question that F9 asks.
    desk.Prompt.Answer(TAnswer::Yes);
    desk.Key(Qt::Key_F9);
    desk.Settle();
    QVERIFY(!desk.CodingForm());
    QCOMPARE(desk.Prompt.Texts(), QStringList{"Vill du verkligen radera notanummer 1?"});
    QCOMPARE(PurchaseKey(), 0);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_AccountCodes where AccountCode_ID > 5")), 0);
}

void TestAccountCodeForm::codingWindowFollowsThePurchaseOnScreen()
{
    TRegistrationDesk desk;
    // A snapshot of voucher 1's purchases, compared at the end to show that nothing was written to
    // them.
    const QStringList before = Rows(QStringLiteral("select * from expense_PurchaseRegistrations where fkInvoiceID = 1"));
    desk.OpenVoucher(QStringLiteral("2601"));
    desk.GotoPurchase(1);
    // The coding window opens on voucher 2601.
    desk.Key(Qt::Key_F4);
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("Vernr"))->text(), QStringLiteral("2601"));

    // The invoice window moves to another voucher; its F6 codes the purchase it shows.
    desk.OpenVoucher(QStringLiteral("2603"));
    desk.GotoPurchase(1);
    desk.Key(Qt::Key_F6);
    desk.Settle();
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("Vernr"))->text(), QStringLiteral("2603"));
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("Nota"))->text(), QStringLiteral("1"));
    Escape(desk);
    // After Esc the invoice window still shows 2603's purchase amount.
    QCOMPARE(desk.Field(QStringLiteral("PurchaseAmount"))->text(), QStringLiteral("250,00"));
    auto* text = desk.Field<TTextEntryField>(QStringLiteral("PurchaseText"));
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    // Appends to the purchase text. Tab leaving the field stores it on purchase 5.
    desk.Type(QStringLiteral(" A4"));
    desk.Key(Qt::Key_Tab);
    QCOMPARE(Rows(QStringLiteral("select Comment from expense_PurchaseRegistrations where PurchaseRegistration_ID = 5")),
             QStringList{"Pärmar och block A4"});
    QCOMPARE(Rows(QStringLiteral("select * from expense_PurchaseRegistrations where fkInvoiceID = 1")), before);
}

void TestAccountCodeForm::codingWindowCommandsActOnItsOwnPurchase()
{
    TRegistrationDesk desk;
    desk.OpenVoucher(QStringLiteral("2603"));
    desk.GotoPurchase(1);
    desk.Key(Qt::Key_F6);
    // The invoice window moves to purchase 2. The coding window stays on purchase 1.
    desk.GotoPurchase(2);   // the coding window stays on purchase 1

    // "Avsluta nota" stores purchase 1's coding and leaves the invoice window on purchase 2.
    Grid(desk)->setFocus();
    desk.Key(Qt::Key_F1);
    desk.Settle();
    QVERIFY(!desk.CodingForm());
    QCOMPARE(desk.Field(QStringLiteral("PurchaseNumber"))->text(), QStringLiteral("2"));
    // The invoice window remains on purchase 2 with that purchase's text.
    QCOMPARE(desk.TextOf(QStringLiteral("PurchaseText")), QStringLiteral("Privat middag"));

    // "Makulera nota" deletes purchase 1, not the one the invoice window shows.
    desk.GotoPurchase(1);
    desk.Key(Qt::Key_F6);
    desk.GotoPurchase(2);
    Grid(desk)->setFocus();
    desk.Prompt.Answer(TAnswer::Yes);
    desk.Key(Qt::Key_F9);
    desk.Settle();
    QCOMPARE(desk.Prompt.Texts(), QStringList{"Vill du verkligen radera notanummer 1?"});
    // Only purchase 2 of invoice 3 remains. The deletion took the coding window's purchase, not
    // the one on screen.
    QCOMPARE(Rows(QStringLiteral("select PurchaseNumber from expense_PurchaseRegistrations where fkInvoiceID = 3")),
             QStringList{"2"});
    QCOMPARE(desk.Field(QStringLiteral("PurchaseNumber"))->text(), QStringLiteral("2"));
}

void TestAccountCodeForm::deletingWhileCodingLeavesNothingBehind_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("remaining");
    // Each row is a deletion key and a query that must count 0 afterwards.
    QTest::newRow("the purchase (F9)") << int(Qt::Key_F9) << "select count(*) from expense_PurchaseRegistrations where "
                                                             "PurchaseRegistration_ID = 1";
    QTest::newRow("the voucher (F10)") << int(Qt::Key_F10) << "select count(*) from expense_Invoices where Invoice_ID = 1";
}

void TestAccountCodeForm::deletingWhileCodingLeavesNothingBehind()
{
    QFETCH(int, key);
    QFETCH(QString, remaining);
    TRegistrationDesk desk;
    desk.OpenVoucher(QStringLiteral("2601"));
    desk.GotoPurchase(1);
    desk.Key(Qt::Key_F6);
    // The 100 is typed but not stored, since the coding window is still open.
    TypeAmount(desk, rowFuel, QStringLiteral("100"));   // in memory only
    // Focus in the invoice window's purchase text sends the key to that window rather than to the
    // coding window.
    desk.Field<QWidget>(QStringLiteral("PurchaseText"))->setFocus();
    desk.Prompt.Answer(TAnswer::Yes);
    desk.Key(key);
    desk.Settle();
    QVERIFY(!desk.CodingForm());
    // The purchase or voucher is gone. The coding window must not then store its pending row on
    // the deleted purchase.
    QCOMPARE(Count(remaining), 0);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_AccountCodes where fkPurchaseRegistrationID = 1")), 0);
    // The desk's own check finds no purchase, code or value left without its owner.
}

void TestAccountCodeForm::escAsksForAHalfEnteredLine_data()
{
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("open");
    // Each row is the answer to the question, the Type 0 lines then stored, and whether the window
    // stays open.
    QTest::newRow("Ja adds the line") << TAnswer::Yes << QStringList{"5800\t0\t500\t500\t28.3\t"} << false;
    QTest::newRow("Nej drops it") << TAnswer::No << QStringList{} << false;
    QTest::newRow("Avbryt keeps the window") << TAnswer::Cancel << QStringList{} << true;
}

void TestAccountCodeForm::escAsksForAHalfEnteredLine()
{
    QFETCH(TAnswer, answer);
    QFETCH(QStringList, lines);
    QFETCH(bool, open);
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("500"), Qt::Key_F5);
    desk.Enter(QStringLiteral("5800"));
    // Account and amount are entered, but the line is never added with Text.
    desk.Enter(QStringLiteral("500"));
    desk.Prompt.Answer(answer);
    Escape(desk);
    QCOMPARE(desk.Prompt.Texts(),
             QStringList{"Raden under Övrig kontering är inte tillagd.\r\nVill du lägga till den innan fönstret stängs?"});
    QCOMPARE(Codes(ctOther), lines);
    QCOMPARE(bool(desk.CodingForm()), open);
    if (open)
        QCOMPARE(desk.Field(QStringLiteral("Amount"))->text(), QStringLiteral("500,00"));
}

void TestAccountCodeForm::largeAmountsShowWithoutExponent()
{
    TRegistrationDesk desk;
    OpenCoding(desk, QStringLiteral("100000"));
    // Empties the office cell and keeps its editor open, so "+" proposes the whole rest.
    TypeAmount(desk, rowOffice, QString(), false);
    desk.Key(Qt::Key_Plus);
    // 100000 is shown in plain digits, both in the editor and later in the grid.
    QCOMPARE(qobject_cast<QLineEdit*>(desk.Focused())->text(), QStringLiteral("100000"));
    desk.Key(Qt::Key_Return);
    Escape(desk);
    // After Esc, focus is back in the invoice window, whose F6 reopens the coding window.
    desk.Key(Qt::Key_F6);
    QCOMPARE(Cell(desk, rowOffice, ocAmount), QStringLiteral("100000"));
    // The VAT is a fifth of 100000.
    QCOMPARE(Cell(desk, rowOffice, ocVat), QStringLiteral("20000"));
    Escape(desk);
}

namespace {

// The session's clipboard as it was before the test pasted.
struct TClipboardGuard {
    // Read when the guard is created, before anything is pasted.
    const QString Saved = QApplication::clipboard()->text();
    // Puts the saved text back, so the test leaves the session's clipboard as it found it.
    ~TClipboardGuard() { QApplication::clipboard()->setText(Saved); }
};

} // namespace

void TestAccountCodeForm::dimensionFieldsTakeOnlyWritableValues_data()
{
    // The page's key, or 0 for the invoice window's cost-centre field.
    QTest::addColumn<int>("page");         // the coding page's key; 0: the invoice window
    QTest::addColumn<QString>("field");    // empty: the own-coding grid's project column
    QTest::newRow("invoice cost centre") << 0 << "InternalAccount";
    QTest::newRow("other coding project") << int(Qt::Key_F5) << "InternalAccount3";
    QTest::newRow("representation project") << int(Qt::Key_F4) << "InternalAccount3Repr";
    // The own-coding grid's project column is its last column.
    QTest::newRow("own coding project cell") << int(Qt::Key_F6) << "";
}

// A quote, or a character the SIE file cannot hold, never reaches a dimension
// value: typed it is dropped, pasted with it the text is refused.
void TestAccountCodeForm::dimensionFieldsTakeOnlyWritableValues()
{
    QFETCH(int, page);
    QFETCH(QString, field);
    // Declared before the desk, so the clipboard is restored only after the desk's windows are
    // gone.
    const TClipboardGuard clipboard;
    TRegistrationDesk desk;
    // A voucher started through StartVoucher leaves its cost-centre field available on the invoice
    // window.
    if (page == 0)
        desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("100"));
    else
        OpenCoding(desk, QStringLiteral("100"), page);
    if (field.isEmpty())
        Grid(desk)->setCurrentCell(rowFuel, Grid(desk)->columnCount() - 1);
    else
        desk.Field(field)->setFocus();
    auto* editor = qobject_cast<QLineEdit*>(desk.Focused());
    QVERIFY(editor);
    // Ctrl+A selects the field's content, so the typed text replaces any proposal.
    desk.Key(Qt::Key_A, Qt::ControlModifier);
    // The quote and the euro sign are dropped while typing, so "P1" is left.
    desk.Type(QStringLiteral("P\"1€"));
    QCOMPARE(editor->text(), QStringLiteral("P1"));
    // Each paste holds a quote, a tab or a character that is refused, and the whole paste is
    // rejected with the text unchanged.
    for (const QString& pasted : {QStringLiteral("X\"Y"), QStringLiteral("A\tB"), QStringLiteral("Ł")}) {
        QApplication::clipboard()->setText(pasted);
        desk.Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editor->text(), QStringLiteral("P1"));
    }
    // A paste of only accepted characters is inserted at the cursor, after "P1".
    QApplication::clipboard()->setText(QStringLiteral("-Åre"));
    desk.Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->text(), QStringLiteral("P1-Åre"));
}

void TestAccountCodeForm::typedQuoteIsNotStored()
{
    TRegistrationDesk desk;
    // With the project switched off, the cost-centre field is the one that adds the line.
    SetSettingBool(QStringLiteral("INTERNAL_PROJECT"), false);
    OpenCoding(desk, QStringLiteral("100"), Qt::Key_F5);
    desk.Enter(QStringLiteral("5831"));
    desk.Enter(QStringLiteral("100"));
    desk.Enter();
    desk.Enter(QStringLiteral("Lunch"));
    QCOMPARE(desk.FocusedName(), QStringLiteral("InternalAccount1"));
    // Replaces the proposed cost centre.
    desk.Key(Qt::Key_A, Qt::ControlModifier);
    // The quote is dropped while typing, and Enter stores the line with "200" as its cost centre.
    desk.Enter(QStringLiteral("2\"00"));
    QCOMPARE(Rows(QStringLiteral("select r.Data from expense_PREL r join expense_AccountCodes c on c.AccountCode_ID = "
                                 "r.fkAccountCode_ID where c.fkPurchaseRegistrationID = %1").arg(PurchaseKey())),
             QStringList{"200"});
}

// Creates the QApplication the desk's windows need and runs every slot of TestAccountCodeForm.
QTEST_MAIN(TestAccountCodeForm)
#include "tst_accountcodeform.moc"
