// The invoice registration window through its real fields and keys: new and
// existing vouchers, the purchase fields and their rates, the buttons and their
// questions, the read-only (finished, attested or exported) and
// the returned voucher, and bad input.
#include "RegistrationDesk.h"

#include "EntryFieldsUnit.h"
#include "FieldLookUnit.h"
#include "Invoice_Class.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

// Registers TAnswer with the meta-type system so that finishingWorkStoresOrAsks_data can declare a
// TAnswer column and QFETCH can read it back.
Q_DECLARE_METATYPE(TAnswer)

namespace {

// Returns the stored header of one voucher as tab-separated text, or an empty list while nothing
// is stored. For example, a voucher with total 500 and no comment reads
// "2701\t2026-04-30\t2026-05-04\t500\t4\t", where the last field is empty.
QStringList InvoiceRow(const QString& number)
{
    // The number is pasted into the query text, so it must be one of the tests' own literals. The
    // column order fixes the field positions used later, such as section 3 for TotalAmount.
    return Rows(QStringLiteral("select InvoiceNumber, InvoiceDate, DateOfPosting, TotalAmount, fkCreditAccount, Comment "
                               "from expense_Invoices where InvoiceNumber = '%1'").arg(number));
}

// Returns the voucher's purchases ordered by PurchaseNumber as tab-separated rows. The join on
// Invoice_ID lets tests name the voucher by its number.
QStringList PurchaseRows(const QString& invoiceNumber)
{
    // Amount is the domestic amount, followed by ForeignAmount and ExchangeRate. A domestic
    // purchase therefore reads "150\t150\t1\tSEK", and one with a typed foreign amount reads
    // "150\t15\t10\tUTL".
    return Rows(QStringLiteral("select p.PurchaseNumber, p.Amount, p.ForeignAmount, p.ExchangeRate, p.Currency, p.Comment "
                               "from expense_PurchaseRegistrations p join expense_Invoices i on i.Invoice_ID = p.fkInvoiceID "
                               "where i.InvoiceNumber = '%1' order by p.PurchaseNumber").arg(invoiceNumber));
}

// Everything the program could change, to show that nothing was.
QStringList Snapshot()
{
    // Concatenates four whole tables. Comparing a snapshot taken before an action with one taken
    // after it shows that no row was added, removed or altered.
    return Rows(QStringLiteral("select * from expense_Invoices")) + Rows(QStringLiteral("select * from expense_PurchaseRegistrations"))
        + Rows(QStringLiteral("select * from expense_AccountCodes")) + Rows(QStringLiteral("select * from expense_InvoiceInternalAccountRelation"));
}

// Looks the button up by its object name, so the name must exist as a QPushButton on the form.
bool Enabled(const TRegistrationDesk& desk, const char* button)
{
    return desk.Field<QPushButton>(QString::fromLatin1(button))->isEnabled();
}

} // namespace

// Each private slot is a test case. Each slot with the _data suffix fills the table for the slot
// of the same name, which then runs once per row. Every case builds its own TRegistrationDesk and
// drives the window only through keys, fields and the scripted prompt.
class TestInvoiceRegForm : public QObject {
    Q_OBJECT
private slots:
    void idleWindow();
    void newVoucherIsStoredOnceValid();
    void typedNumberOpensTheOwnVoucherOnly();
    void unknownCreditAccountOpensThePicker();
    void purchaseSequence();
    void typedRateDerivesTheMissingAmount();
    void plusProposesTheUnregisteredAmount();
    void restFollowsThePurchases();
    void keyFilters_data();
    void keyFilters();
    void functionKeysNeedTheirButtonAndNoAlt();
    void closeVoucherAsksWhenItCannotBeSaved();
    void deleteAsksAndNoKeepsEverything();
    void invoiceListOpensAVoucher();
    void readOnlyVoucher_data();
    void readOnlyVoucher();
    void returnedVoucherShowsItsCommentAndIsEditable();
    void finishHandsTheVoucherOnOrSaysWhyNot_data();
    void finishHandsTheVoucherOnOrSaysWhyNot();
    void pastedPurchaseNumberThatIsNoWholeNumber();
    void unreadableDatesKeepThePreviousDate_data();
    void unreadableDatesKeepThePreviousDate();
    void leftEntriesSurviveAReopen();
    void windowStaysOpenOnCloseAll();
    void previewShowsTheStoredVoucher();
    void historyShowsTheVouchersLoggedChanges();
    void voucherChangedMeanwhileIsNeverSavedBack_data();
    void voucherChangedMeanwhileIsNeverSavedBack();
    void correctedDomesticAmountStaysDomestic();
    void leavingVerNrAgainKeepsTheStartedVoucher();
    void finishingWorkStoresOrAsks_data();
    void finishingWorkStoresOrAsks();
    void endingAVoucherThatDoesNotAddUp();
};

// With no voucher on screen, the cursor waits in InvoiceNr and every header and purchase field is
// read-only. All command buttons except help are disabled.
void TestInvoiceRegForm::idleWindow()
{
    TRegistrationDesk desk;
    QCOMPARE(desk.Form->windowTitle(), QStringLiteral("Valdrona konteringsprogram"));
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("VersionLabel"))->text(), QStringLiteral("Version 4.0.6"));
    QCOMPARE(desk.FocusedName(), QStringLiteral("InvoiceNr"));
    for (const char* name : {"DateOfPosting", "InvoiceDate", "CreditAccount", "InvoiceAmount", "InternalAccount",
                             "PurchaseNumber", "PurchaseAmount", "PurchaseText", "ForeignAmount", "ExchangeRate"})
        QVERIFY2(desk.IsReadOnly(QString::fromLatin1(name)), name);
    for (const char* name : {"ClosePurchase", "CloseInvoice", "Representation", "AccountCode", "OwnAccountCode",
                             "Finish", "Preview", "DeletePurchase", "DeleteInvoice"})
        QVERIFY2(!Enabled(desk, name), name);
    QVERIFY(Enabled(desk, "HelpButton"));
}

// A new number proposes a posting date and the credit account 2890. The voucher row is written
// only when the last required header field, the total, is left.
void TestInvoiceRegForm::newVoucherIsStoredOnceValid()
{
    TRegistrationDesk desk;
    desk.OpenVoucher(QStringLiteral("2701"));
    QCOMPARE(desk.Field(QStringLiteral("DateOfPosting"))->text(), QStringLiteral("2026-05-04"));
    QCOMPARE(desk.Field(QStringLiteral("CreditAccount"))->text(), QStringLiteral("2890"));
    QVERIFY(Enabled(desk, "CloseInvoice"));
    // Enter with no text accepts the proposed posting date and moves on to the invoice date.
    desk.Enter();
    // The four digits are read as month and day, so 0430 becomes 2026-04-30.
    desk.Enter(QStringLiteral("0430"));
    QCOMPARE(desk.Field(QStringLiteral("InvoiceDate"))->text(), QStringLiteral("2026-04-30"));
    QVERIFY(InvoiceRow(QStringLiteral("2701")).isEmpty());
    desk.Enter();   // the credit account is taken once its field is left
    QVERIFY(InvoiceRow(QStringLiteral("2701")).isEmpty());
    QVERIFY(desk.Field(QStringLiteral("PurchaseNumber"))->isReadOnly());
    // Leaving the total of 500 completes the header and stores it. The stored credit account is 4,
    // not the 2890 shown in the field.
    desk.Enter(QStringLiteral("500"));
    QCOMPARE(InvoiceRow(QStringLiteral("2701")), QStringList{"2701\t2026-04-30\t2026-05-04\t500\t4\t"});
    // Purchases can be numbered only once a stored voucher exists to hang them on.
    QVERIFY(!desk.Field(QStringLiteral("PurchaseNumber"))->isReadOnly());
    // With no purchases registered, the rest equals the whole total of 500,00.
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("lblRest"))->text(), QStringLiteral("500,00"));
}

// Opening a stored voucher fills every header field. Opening a number that belongs only to another
// person is treated as a new voucher.
void TestInvoiceRegForm::typedNumberOpensTheOwnVoucherOnly()
{
    TRegistrationDesk desk;
    desk.OpenVoucher(QStringLiteral("2601"));
    QCOMPARE(desk.Field(QStringLiteral("InvoiceDate"))->text(), QStringLiteral("2026-03-31"));
    QCOMPARE(desk.Field(QStringLiteral("DateOfPosting"))->text(), QStringLiteral("2026-04-05"));
    QCOMPARE(desk.Field(QStringLiteral("InvoiceAmount"))->text(), QStringLiteral("2139,50"));
    QCOMPARE(desk.Field(QStringLiteral("InternalAccount"))->text(), QStringLiteral("100"));
    // A rest of 0,00 means purchases of 2601 reach the total of 2139,50 and are fully coded, by
    // the rule checked in restFollowsThePurchases.
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("lblRest"))->text(), QStringLiteral("0,00"));

    // A number that only another person has starts a voucher of one's own.
    TValdrona_ADOQuery query;
    // Person 2 and voucher 3001 (Invoice_ID 9) are added directly, so 3001 exists only under
    // another person.
    query.ExecText(QStringLiteral("insert into expense_Persons (Person_ID, FirstName, LastName, Username, Password, State) "
                                  "values (2, 'Per', 'Ek', 'per', '', 1)"));
    query.ExecText(QStringLiteral("insert into expense_Invoices (Invoice_ID, InvoiceNumber, InvoiceDate, DateOfPosting, TotalAmount, "
                                  "fkPersonID, State, fkCreditAccount) values (9, '3001', '2026-01-31', '2026-02-01', 77, 2, 10, 4)"));
    desk.OpenVoucher(QStringLiteral("3001"));
    // None of 3001's stored values (invoice date 2026-01-31, total 77) is shown. Only the posting
    // date proposed for a new voucher appears.
    QCOMPARE(desk.Field(QStringLiteral("InvoiceDate"))->text(), QString());
    QCOMPARE(desk.Field(QStringLiteral("InvoiceAmount"))->text(), QString());
    QCOMPARE(desk.Field(QStringLiteral("DateOfPosting"))->text(), QStringLiteral("2026-05-04"));
    // The window keeps no link to Invoice_ID 9, so nothing typed here can overwrite the other
    // person's row.
    QCOMPARE(desk.Form->CurrentInvoiceId(), 0);
}

// A credit account that is unknown, or left empty, opens the account picker. Without an account
// the voucher is never stored.
void TestInvoiceRegForm::unknownCreditAccountOpensThePicker()
{
    TRegistrationDesk desk;
    desk.OpenVoucher(QStringLiteral("2701"));
    desk.Enter();
    desk.Enter(QStringLiteral("0430"));
    // 9999 is set directly rather than typed, then the field is left with Enter.
    desk.Field(QStringLiteral("CreditAccount"))->setText(QStringLiteral("9999"));
    desk.Enter();                                            // the picker is closed without a choice
    // The picker was asked once and returned no choice, so the field is emptied.
    QCOMPARE(desk.Prompt.AccountPicks(), 1);
    QCOMPARE(desk.Field(QStringLiteral("CreditAccount"))->text(), QString());
    // The total is typed, but the empty credit account keeps the header incomplete.
    desk.Enter(QStringLiteral("500"));
    QVERIFY(InvoiceRow(QStringLiteral("2701")).isEmpty());   // no credit account: not stored

    desk.Prompt.AnswerAccount(2);                            // 1930
    // The cursor goes back to the empty account field, and this time the scripted choice is the
    // second entry.
    desk.Field(QStringLiteral("CreditAccount"))->setFocus();
    desk.Enter();                                            // empty also asks
    QCOMPARE(desk.Prompt.AccountPicks(), 2);
    QCOMPARE(desk.Field(QStringLiteral("CreditAccount"))->text(), QStringLiteral("1930"));
    // The total was already typed, so choosing 1930 completes the header and stores it at once
    // with fkCreditAccount 2.
    QCOMPARE(InvoiceRow(QStringLiteral("2701")), QStringList{"2701\t2026-04-30\t2026-05-04\t500\t2\t"});
}

// A purchase starts in domestic currency with rate 1. Typing a foreign amount derives the rate
// from the two amounts, and a rate of 0 is refused for storage.
void TestInvoiceRegForm::purchaseSequence()
{
    TRegistrationDesk desk;
    desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("165"));
    // The amount 150,00 is copied to the foreign amount with rate 1 and stored as currency SEK.
    desk.Enter(QStringLiteral("150,00"));
    QCOMPARE(desk.Field(QStringLiteral("ForeignAmount"))->text(), QStringLiteral("150,00"));
    QCOMPARE(desk.Field(QStringLiteral("ExchangeRate"))->text(), QStringLiteral("1"));
    QCOMPARE(PurchaseRows(QStringLiteral("2701")), QStringList{"1\t150\t150\t1\tSEK\t"});
    // Coding buttons become usable only once the purchase is stored.
    for (const char* name : {"Representation", "AccountCode", "OwnAccountCode"})
        QVERIFY2(Enabled(desk, name), name);

    desk.Enter();   // Text
    desk.Field(QStringLiteral("ForeignAmount"))->clear();
    // A foreign amount of 15,00 against 150 domestic gives the rate 150 / 15 = 10,00, and the
    // purchase is stored as UTL.
    desk.Enter(QStringLiteral("15,00"));
    QCOMPARE(desk.Field(QStringLiteral("ExchangeRate"))->text(), QStringLiteral("10,00"));
    QCOMPARE(PurchaseRows(QStringLiteral("2701")), QStringList{"1\t150\t15\t10\tUTL\t"});

    // A rate of 0 makes the purchase invalid: it is not stored and cannot be coded.
    desk.Field(QStringLiteral("ExchangeRate"))->clear();
    desk.Enter(QStringLiteral("0"));
    // With rate 0, the foreign amount is recomputed to 0,00 while the stored row keeps 15 and 10.
    QCOMPARE(desk.Field(QStringLiteral("ForeignAmount"))->text(), QStringLiteral("0,00"));
    QVERIFY(!Enabled(desk, "OwnAccountCode"));
    QCOMPARE(PurchaseRows(QStringLiteral("2701")), QStringList{"1\t150\t15\t10\tUTL\t"});
}

// When a rate is typed, the foreign amount is derived from it: 1000 / 10 = 100,00. The stored row
// then carries UTL.
void TestInvoiceRegForm::typedRateDerivesTheMissingAmount()
{
    TRegistrationDesk desk;
    desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("1000"));
    desk.Enter(QStringLiteral("1000"));
    desk.Enter();
    desk.Enter();   // Utl. belopp as proposed
    desk.Field(QStringLiteral("ExchangeRate"))->clear();
    desk.Enter(QStringLiteral("10"));
    // The typed rate 10 is shown with two decimals.
    QCOMPARE(desk.Field(QStringLiteral("ExchangeRate"))->text(), QStringLiteral("10,00"));
    QCOMPARE(desk.Field(QStringLiteral("ForeignAmount"))->text(), QStringLiteral("100,00"));
    QCOMPARE(PurchaseRows(QStringLiteral("2701")), QStringList{"1\t1000\t100\t10\tUTL\t"});
}

// Plus in an empty amount field proposes what remains of the total. Here that is 1000,05 − 300 =
// 700,05.
void TestInvoiceRegForm::plusProposesTheUnregisteredAmount()
{
    TRegistrationDesk desk;
    desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("1000,05"));
    desk.RegisterPurchase(QStringLiteral("300"), QStringLiteral("Lunch"));
    // F1 ends purchase 1 and puts the cursor in the amount of the next purchase.
    desk.Key(Qt::Key_F1);
    QCOMPARE(desk.FocusedName(), QStringLiteral("PurchaseAmount"));
    desk.Key(Qt::Key_Plus);
    QCOMPARE(desk.Field(QStringLiteral("PurchaseAmount"))->text(), QStringLiteral("700,05"));
    // Enter accepts the proposal unchanged and stores it as the second purchase.
    desk.Enter();
    QCOMPARE(desk.Field(QStringLiteral("PurchaseAmount"))->text(), QStringLiteral("700,05"));
    QCOMPARE(PurchaseRows(QStringLiteral("2701")).size(), 2);
}

// The rest is the total minus the registered purchases until they reach the total. From then on it
// is the registered amount not yet coded, and any excess is shown as a negative rest.
void TestInvoiceRegForm::restFollowsThePurchases()
{
    TRegistrationDesk desk;
    desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("500"));
    desk.RegisterPurchase(QStringLiteral("120,50"), QStringLiteral("Taxi"));
    // 500 − 120,50 = 379,50.
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("lblRest"))->text(), QStringLiteral("379,50"));
    // Codes 100,50 of purchase 1 directly in the database, so the coded sum is known without the
    // coding window.
    Exec(QStringLiteral("insert into expense_AccountCodes (AccountCode_ID, fkPurchaseRegistrationID, fkAccountNumber, "
                        "Amount, ForeignAmount, VatAmount, Type) select 900, PurchaseRegistration_ID, 4, 100.5, 100.5, "
                        "0, 0 from expense_PurchaseRegistrations where PurchaseNumber = 1 and fkInvoiceID = "
                        "(select Invoice_ID from expense_Invoices where InvoiceNumber = '2701')"));
    desk.Enter();   // leaves "Utl. belopp"
    // The purchases still fall short of the total, so the coding is ignored and the rest stays
    // 379,50.
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("lblRest"))->text(), QStringLiteral("379,50"));
    // Once the purchases add up to the total, "Rest" is what of them is not yet coded.
    desk.Key(Qt::Key_F1);
    desk.RegisterPurchase(QStringLiteral("379,50"), QStringLiteral("Hotell"));
    // The purchases now sum to 120,50 + 379,50 = 500, so the rest is the uncoded part: 500 −
    // 100,50 = 399,50.
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("lblRest"))->text(), QStringLiteral("399,50"));
    // A purchase registered beyond the total shows as such, never as 0,00.
    desk.Key(Qt::Key_F1);
    desk.RegisterPurchase(QStringLiteral("399,50"), QStringLiteral("Middag"));
    // The registered amount becomes 899,50 against a total of 500. The excess of 399,50 is shown
    // with a minus sign.
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("lblRest"))->text(), QStringLiteral("-399,50"));

    // A negative total with positive purchases shows what is missing.
    desk.Field(QStringLiteral("InvoiceAmount"))->setFocus();
    desk.Field(QStringLiteral("InvoiceAmount"))->clear();
    desk.Enter(QStringLiteral("-100"));
    // −100 − 899,50 = −999,50. The negative total is shown as is, not mirrored to a positive rest.
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("lblRest"))->text(), QStringLiteral("-999,50"));
    // Section 3 of the stored header is TotalAmount, which confirms the negative total was saved.
    QCOMPARE(InvoiceRow(QStringLiteral("2701")).value(0).section(u'\t', 3, 3), QStringLiteral("-100"));
}

// Each row types keys into one field and names what must remain. Amount fields allow one comma and
// a leading minus where a sign is allowed. Account and purchase number fields keep only digits,
// and the text keeps everything.
void TestInvoiceRegForm::keyFilters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("total: minus at the start, once") << "InvoiceAmount" << "--12" << "-12";
    QTest::newRow("total: minus after digits dropped") << "InvoiceAmount" << "12-" << "12";
    // The second comma, the full stop and the letter are dropped, so 1,5,0.7a leaves 1,507.
    QTest::newRow("total: second comma, full stop, letter") << "InvoiceAmount" << "1,5,0.7a" << "1,507";
    QTest::newRow("amount: minus at the start") << "PurchaseAmount" << "-5,25" << "-5,25";
    QTest::newRow("amount: second comma dropped") << "PurchaseAmount" << "5,2,5" << "5,25";
    QTest::newRow("foreign amount: no minus") << "ForeignAmount" << "-3,5" << "3,5";
    QTest::newRow("rate: no minus, one comma") << "ExchangeRate" << "-1,2,5" << "1,25";
    // The letter and the comma are dropped, so 29a,0 leaves 290.
    QTest::newRow("credit account: digits") << "CreditAccount" << "29a,0" << "290";
    QTest::newRow("purchase number: digits") << "PurchaseNumber" << "1x2" << "12";
    QTest::newRow("text: anything") << "PurchaseText" << "K-1,5.x" << "K-1,5.x";
}

// A voucher with total 100 is started so that the purchase fields are writable before typing.
void TestInvoiceRegForm::keyFilters()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TRegistrationDesk desk;
    desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("100"));
    // A QWidget lookup serves every field in the table, including the purchase text, which is not
    // looked up as a QLineEdit elsewhere.
    QWidget* edit = desk.Field<QWidget>(field);
    edit->setFocus();
    // The field is emptied through its text property, so the typed keys are checked alone.
    edit->setProperty("text", QString());
    desk.Type(typed);
    QCOMPARE(desk.TextOf(field), shown);
}

// Function keys act only while their button is enabled. Alt+F4 is ignored, while Shift+Alt+F4
// opens the coding window on its representation field.
void TestInvoiceRegForm::functionKeysNeedTheirButtonAndNoAlt()
{
    TRegistrationDesk desk;
    desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("100"));
    desk.Key(Qt::Key_F6);   // nothing stored yet: the coding buttons are disabled
    QVERIFY(!desk.CodingForm());
    desk.RegisterPurchase(QStringLiteral("100"), QStringLiteral("Papper"));
    desk.Key(Qt::Key_F4, Qt::AltModifier);
    QVERIFY(!desk.CodingForm());
    desk.Key(Qt::Key_F4, Qt::ShiftModifier | Qt::AltModifier);
    QVERIFY(desk.CodingForm());
    QCOMPARE(desk.FocusedName(), QStringLiteral("RepresentationType"));

    // A second command key only switches the page of the open window.
    TAccountCodeForm* coding = desk.CodingForm();
    // Asking for another coding page with the window already open reuses that window and only
    // switches its tab. pgOwnCoding is index 2.
    desk.Form->OpenCodingPage(TAccountCodeForm::pgOwnCoding);
    QCOMPARE(desk.CodingForm(), coding);
    QCOMPARE(desk.Field<QTabWidget>(QStringLiteral("PageControl1"))->currentIndex(), 2);
}

// Closing a voucher that cannot be stored asks first. No keeps it editable. Yes clears the header
// and leaves the number in InvoiceNr, with nothing written.
void TestInvoiceRegForm::closeVoucherAsksWhenItCannotBeSaved()
{
    TRegistrationDesk desk;
    desk.OpenVoucher(QStringLiteral("2701"));   // no invoice date: not valid
    desk.Prompt.Answer(TAnswer::No);
    desk.Key(Qt::Key_F2);
    QCOMPARE(desk.Prompt.Texts(),
             QStringList{"Verifikationen går inte att spara, är du säker på att du vill avsluta verifikationen?"});
    // No leaves the voucher as it was, still editable.
    QCOMPARE(desk.Field(QStringLiteral("DateOfPosting"))->text(), QStringLiteral("2026-05-04"));
    QVERIFY(!desk.Field(QStringLiteral("DateOfPosting"))->isReadOnly());
    QVERIFY(!desk.Field(QStringLiteral("InvoiceDate"))->isReadOnly());

    desk.Prompt.Answer(TAnswer::Yes);
    desk.Key(Qt::Key_F2);
    // The posting date is cleared after Yes, and no row for 2701 was ever stored.
    QCOMPARE(desk.Field(QStringLiteral("DateOfPosting"))->text(), QString());
    QCOMPARE(desk.Field(QStringLiteral("InvoiceNr"))->text(), QStringLiteral("2701"));
    QVERIFY(InvoiceRow(QStringLiteral("2701")).isEmpty());
}

// A proposed but unstored purchase is cleared without a question. Stored purchases and vouchers
// are deleted only after a Yes to a question that defaults to No.
void TestInvoiceRegForm::deleteAsksAndNoKeepsEverything()
{
    TRegistrationDesk desk;
    desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("300"));
    desk.RegisterPurchase(QStringLiteral("100"), QStringLiteral("Papper"));
    desk.Key(Qt::Key_F1);   // purchase 2 proposed, never stored: cleared without a question
    QCOMPARE(desk.Field(QStringLiteral("PurchaseNumber"))->text(), QStringLiteral("2"));
    // F9 on the unstored purchase 2 clears it without asking.
    desk.Key(Qt::Key_F9);
    QVERIFY(desk.Prompt.Asked().isEmpty());

    // Purchase 1 is stored, so deleting it must ask.
    desk.GotoPurchase(1);
    const QStringList before = Snapshot();
    desk.Prompt.Answer(TAnswer::No);
    desk.Key(Qt::Key_F9);
    QCOMPARE(desk.Prompt.Texts().last(), QStringLiteral("Vill du verkligen radera notanummer 1?"));
    desk.Prompt.Answer(TAnswer::No);
    desk.Key(Qt::Key_F10);
    QCOMPARE(desk.Prompt.Texts().last(), QStringLiteral("Vill du verkligen radera verifikation 2701?"));
    // Both No answers left all four tables untouched.
    QCOMPARE(Snapshot(), before);
    // A hurried Enter keeps everything: both questions default to Nej.
    for (const TScriptedPrompt::TAsked& asked : desk.Prompt.Asked())
        QCOMPARE(asked.Default, std::optional<TAnswer>(TAnswer::No));

    // Opened again through Ver.nr., Yes to F10 removes the voucher row and its purchases together,
    // and the cursor returns to the number.
    desk.OpenVoucher(QStringLiteral("2701"));
    desk.Prompt.Answer(TAnswer::Yes);
    desk.Key(Qt::Key_F10);
    QVERIFY(InvoiceRow(QStringLiteral("2701")).isEmpty());
    QVERIFY(PurchaseRows(QStringLiteral("2701")).isEmpty());
    QCOMPARE(desk.FocusedName(), QStringLiteral("InvoiceNr"));
}

// The list button shows the person's vouchers as date and number, leaving out the exported one.
// Return on a row opens that voucher and hides the list.
void TestInvoiceRegForm::invoiceListOpensAVoucher()
{
    TRegistrationDesk desk;
    QTest::mouseClick(desk.Field<QToolButton>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    auto* list = desk.Field<QTreeWidget>(QStringLiteral("ListView1"));
    QVERIFY(list->isVisible());
    QStringList shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        shown << list->topLevelItem(i)->text(0) + u' ' + list->topLevelItem(i)->text(1);
    QCOMPARE(shown, (QStringList{"2026-03-31 2601", "2026-04-15 2603"}));   // the exported 2602 is not listed
    // Column 2 is present in the list but hidden.
    QVERIFY(list->isColumnHidden(2));
    // The second row, 2603, is chosen, and Return loads it with its total 890,00 and the cursor on
    // the posting date.
    list->setCurrentItem(list->topLevelItem(1));
    desk.Key(Qt::Key_Return);
    QVERIFY(!list->isVisible());
    QCOMPARE(desk.Field(QStringLiteral("InvoiceNr"))->text(), QStringLiteral("2603"));
    QCOMPARE(desk.Field(QStringLiteral("InvoiceAmount"))->text(), QStringLiteral("890,00"));
    QCOMPARE(desk.FocusedName(), QStringLiteral("DateOfPosting"));
}

// One row per state that blocks editing. Each gives the notice shown on opening and the refusal
// shown on F10.
void TestInvoiceRegForm::readOnlyVoucher_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("deleteRefusal");
    // The enum value is stored as an int because the column is declared as int and the test writes
    // it into State as a number.
    QTest::newRow("exported") << int(isExported)
                              << "Verifikationen är exporterad och kan inte ändras. Den visas endast."
                              << "Verifikationen är exporterad och kan inte makuleras.";
    QTest::newRow("attested") << int(isAttested)
                              << "Verifikationen är attesterad och kan inte ändras. Den visas endast."
                              << "Verifikationen är attesterad och kan inte makuleras.";
    QTest::newRow("finished") << int(isFinished)
                              << "Verifikationen är markerad som klar och väntar på attest. Den visas endast."
                              << "Verifikationen är markerad som klar och kan inte makuleras.";
}

// A voucher in any of these states opens for reading only. Its purchases can be viewed but not
// changed, coded, added or deleted, and closing it writes nothing.
void TestInvoiceRegForm::readOnlyVoucher()
{
    QFETCH(int, state);
    QFETCH(QString, notice);
    QFETCH(QString, deleteRefusal);
    TRegistrationDesk desk;
    // The demo's 2602 is exported; the other states are that voucher a step earlier.
    Exec(QStringLiteral("update expense_Invoices set State = %1 where InvoiceNumber = '2602'").arg(state));
    const QStringList before = Snapshot();
    desk.OpenVoucher(QStringLiteral("2602"));
    QVERIFY(desk.Field<QLabel>(QStringLiteral("ExportedLabel"))->isVisible());
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("ExportedLabel"))->text(), notice);
    QCOMPARE(desk.Field(QStringLiteral("InvoiceAmount"))->text(), QStringLiteral("499,00"));
    for (const char* name : {"DateOfPosting", "InvoiceDate", "CreditAccount", "InvoiceAmount", "InternalAccount"})
        QVERIFY2(desk.IsReadOnly(QString::fromLatin1(name)), name);

    // Its purchases can be looked at, not changed, coded or deleted.
    desk.Field(QStringLiteral("PurchaseNumber"))->setFocus();
    // A read-only voucher gets no proposed new purchase number.
    QCOMPARE(desk.Field(QStringLiteral("PurchaseNumber"))->text(), QString());   // no new number proposed
    // Entering 1 still shows the stored purchase 1 with its amount and text.
    desk.Enter(QStringLiteral("1"));
    QCOMPARE(desk.Field(QStringLiteral("PurchaseAmount"))->text(), QStringLiteral("499,00"));
    QCOMPARE(desk.TextOf(QStringLiteral("PurchaseText")), QStringLiteral("Mobilabonnemang februari"));
    for (const char* name : {"PurchaseAmount", "PurchaseText", "ForeignAmount", "ExchangeRate"})
        QVERIFY2(desk.IsReadOnly(QString::fromLatin1(name)), name);
    for (const char* name : {"Representation", "AccountCode", "OwnAccountCode", "ClosePurchase", "DeletePurchase"})
        QVERIFY2(!Enabled(desk, name), name);
    desk.Field(QStringLiteral("PurchaseNumber"))->setFocus();
    desk.Field(QStringLiteral("PurchaseNumber"))->setText(QStringLiteral("2"));
    // Number 2 does not exist, and a read-only voucher may not start it.
    desk.Enter();   // no purchase 2 is started
    desk.Form->OpenCodingPage(TAccountCodeForm::pgOwnCoding);
    // No coding window opens for a read-only voucher, even when asked directly.
    QVERIFY(!desk.CodingForm());

    desk.Key(Qt::Key_F10);
    // F10 gives only the refusal matching the voucher's state, without a delete question.
    QCOMPARE(desk.Prompt.Texts(), QStringList{deleteRefusal});
    desk.Key(Qt::Key_F2);   // "Avsluta ver" closes it without storing anything
    // F2 adds no question: the prompt list still holds only the refusal.
    QCOMPARE(desk.Prompt.Texts(), QStringList{deleteRefusal});
    QCOMPARE(desk.Field(QStringLiteral("InvoiceNr"))->text(), QString());
    QVERIFY(!desk.Field<QLabel>(QStringLiteral("ExportedLabel"))->isVisible());
    // The snapshot taken after setting the state but before opening is unchanged at the end.
    QCOMPARE(Snapshot(), before);
}

// A returned voucher shows "Returnerad: " followed by its return comment, yet its header fields
// stay editable. Closing it hides the notice.
void TestInvoiceRegForm::returnedVoucherShowsItsCommentAndIsEditable()
{
    TRegistrationDesk desk;
    Exec(QStringLiteral("update expense_Invoices set State = %1, ReturnComment = 'Kvitto saknas för nota 1' "
                        "where InvoiceNumber = '2603'").arg(int(isReturned)));
    desk.OpenVoucher(QStringLiteral("2603"));
    QVERIFY(desk.Field<QLabel>(QStringLiteral("ExportedLabel"))->isVisible());
    QCOMPARE(desk.Field<QLabel>(QStringLiteral("ExportedLabel"))->text(), QStringLiteral("Returnerad: Kvitto saknas för nota 1"));
    for (const char* name : {"DateOfPosting", "InvoiceDate", "InvoiceAmount"})
        QVERIFY2(!desk.IsReadOnly(QString::fromLatin1(name)), name);
    desk.Key(Qt::Key_F2);
    QVERIFY(!desk.Field<QLabel>(QStringLiteral("ExportedLabel"))->isVisible());
}

// raised is added to the stored amount of purchase 1, so 0 keeps 2603 balanced and 100 makes it
// differ from its coding.
void TestInvoiceRegForm::finishHandsTheVoucherOnOrSaysWhyNot_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<double>("raised");    // purchase 1 above what it is coded to
    QTest::addColumn<QString>("refusal");   // empty: finished
    QTest::newRow("balanced") << "2603" << 0.0 << "";
    QTest::newRow("with differences") << "2603" << 100.0
                                      << "Verifikation 2603 har differenser och kan inte markeras som klar.";
}

// F7 on a balanced voucher marks it finished without a question and keeps it on screen read-only.
// On one with differences it shows the refusal, and the state stays registered.
void TestInvoiceRegForm::finishHandsTheVoucherOnOrSaysWhyNot()
{
    QFETCH(QString, number);
    QFETCH(double, raised);
    QFETCH(QString, refusal);
    TRegistrationDesk desk;
    // arg(double) writes 0.0 as 0, so the balanced row adds nothing. The first arg fills %1 and
    // the second fills %2.
    Exec(QStringLiteral("update expense_PurchaseRegistrations set Amount = Amount + %1 where PurchaseNumber = 1 and "
                        "fkInvoiceID = (select Invoice_ID from expense_Invoices where InvoiceNumber = '%2')")
             .arg(raised)
             .arg(number));
    QVERIFY(!Enabled(desk, "Finish"));   // no voucher on screen
    desk.OpenVoucher(number);
    QVERIFY(Enabled(desk, "Finish"));
    desk.Key(Qt::Key_F7);
    // Count is used here to read the voucher's State value after F7.
    const int state = Count(QStringLiteral("select State from expense_Invoices where InvoiceNumber = '%1'").arg(number));
    auto* notice = desk.Field<QLabel>(QStringLiteral("ExportedLabel"));
    if (refusal.isEmpty()) {
        QVERIFY(desk.Prompt.Texts().isEmpty());
        QCOMPARE(state, int(isFinished));
        QCOMPARE(desk.Field(QStringLiteral("InvoiceNr"))->text(), number);
        QVERIFY(notice->isVisible());
        QVERIFY(notice->text().contains(QStringLiteral("väntar på attest")));
        QVERIFY(desk.IsReadOnly(QStringLiteral("InvoiceAmount")));
        QVERIFY(!Enabled(desk, "Finish"));
    } else {
        QCOMPARE(desk.Prompt.Texts(), QStringList{refusal});
        QCOMPARE(state, int(isRegistered));
        QVERIFY(!notice->isVisible());
        QVERIFY(!desk.IsReadOnly(QStringLiteral("InvoiceAmount")));
    }
}

// setText bypasses the digit filter, as a paste would. The non-integer number is refused with a
// message, the previous purchase 1 is shown again, and nothing is written.
void TestInvoiceRegForm::pastedPurchaseNumberThatIsNoWholeNumber()
{
    TRegistrationDesk desk;
    desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("100"));
    desk.RegisterPurchase(QStringLiteral("100"), QStringLiteral("Papper"));
    const QStringList before = Snapshot();
    desk.Field(QStringLiteral("PurchaseNumber"))->setFocus();
    desk.Field(QStringLiteral("PurchaseNumber"))->setText(QStringLiteral("1,5"));   // as pasted
    desk.Enter();
    QCOMPARE(desk.Prompt.Texts(), QStringList{"Notanumret måste vara ett heltal. \"1,5\" är det inte."});
    QCOMPARE(desk.Field(QStringLiteral("PurchaseNumber"))->text(), QStringLiteral("1"));
    QCOMPARE(desk.Field(QStringLiteral("PurchaseAmount"))->text(), QStringLiteral("100,00"));
    QCOMPARE(Snapshot(), before);
}

// Six-digit dates that cannot be read as a date: impossible days, all zeros, and a month and day
// out of range.
void TestInvoiceRegForm::unreadableDatesKeepThePreviousDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("30 February") << "260230";
    QTest::newRow("31 February") << "260231";
    QTest::newRow("all zeros") << "000000";
    QTest::newRow("month 13, day 99") << "991399";
}

// A total of 100 is stored first, so an unreadable invoice date must not overwrite the stored
// header.
void TestInvoiceRegForm::unreadableDatesKeepThePreviousDate()
{
    QFETCH(QString, typed);
    TRegistrationDesk desk;
    desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("100"));
    const QStringList before = InvoiceRow(QStringLiteral("2701"));
    QLineEdit* invoiceDate = desk.Field(QStringLiteral("InvoiceDate"));
    invoiceDate->setFocus();
    invoiceDate->clear();
    desk.Enter(typed);
    // Exactly one message is shown, naming an invalid date.
    QCOMPARE(desk.Prompt.Asked().size(), 1);
    QVERIFY(desk.Prompt.Texts().front().contains(QStringLiteral("inget giltigt datum")));
    // The cursor goes back to the date as typed, to be mended; nothing is stored from it.
    QTRY_COMPARE(desk.FocusedName(), QStringLiteral("InvoiceDate"));
    // The typed digits stay in the field for correction instead of being replaced by the previous
    // date.
    QCOMPARE(invoiceDate->text(), typed);
    QCOMPARE(InvoiceRow(QStringLiteral("2701")), before);
}

// Values at the edges of what is entered survive storage and reloading: a twelve-digit total, a
// non-ASCII internal account, and a text with quotes, an apostrophe and a line break.
void TestInvoiceRegForm::leftEntriesSurviveAReopen()
{
    const QString text = QStringLiteral("Middag \"Ön\" 'Åre'\nmed kund");
    TRegistrationDesk desk;
    desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("999999999999,99"), QStringLiteral("Väst"));
    // 1250,5 is typed with one decimal and comes back as 1250,50.
    desk.Enter(QStringLiteral("1250,5"));
    // The text is set directly, because a line break cannot be typed into it with Enter.
    desk.Field<TTextEntryField>(QStringLiteral("PurchaseText"))->setText(text);
    desk.Enter();
    // Reopened through "Ver.nr.", everything left in a field is there.
    desk.OpenVoucher(QStringLiteral("2701"));
    QCOMPARE(desk.Field(QStringLiteral("InvoiceAmount"))->text(), QStringLiteral("999999999999,99"));
    QCOMPARE(desk.Field(QStringLiteral("InternalAccount"))->text(), QStringLiteral("Väst"));
    desk.GotoPurchase(1);
    QCOMPARE(desk.Field(QStringLiteral("PurchaseAmount"))->text(), QStringLiteral("1250,50"));
    QCOMPARE(desk.TextOf(QStringLiteral("PurchaseText")), text);
}

// Closing every child of the area leaves this window open and still findable by its object name.
void TestInvoiceRegForm::windowStaysOpenOnCloseAll()
{
    TRegistrationDesk desk;
    desk.Area.CloseEachChild();
    QCOMPARE(desk.Area.FindChild(QStringLiteral("InvoiceRegForm")), desk.Form);
    QVERIFY(desk.Form->isVisible());
}

// Preview works only for a stored voucher, from the main window or with the coding window open.
// Previewed records one entry per preview shown.
void TestInvoiceRegForm::previewShowsTheStoredVoucher()
{
    TRegistrationDesk desk;
    desk.OpenVoucher(QStringLiteral("2701"));
    QVERIFY(!Enabled(desk, "Preview"));   // nothing stored yet
    // F8 on the unstored 2701 is ignored because Preview is disabled.
    desk.Key(Qt::Key_F8);
    desk.OpenVoucher(QStringLiteral("2601"));
    QVERIFY(Enabled(desk, "Preview"));
    desk.Key(Qt::Key_F8);
    desk.GotoPurchase(1);
    // F6 opens the coding window for purchase 1, and F8 pressed there still previews the voucher.
    desk.Key(Qt::Key_F6);
    QVERIFY(desk.Field<QPushButton>(QStringLiteral("Button3"))->isEnabled());
    desk.Key(Qt::Key_F8);
    desk.Key(Qt::Key_Escape);
    // Two entries remain: one from the main window and one from the coding window, none from 2701.
    QCOMPARE(desk.Previewed, (QList<int>{1, 1}));
}

// F11 shows the logged changes of the voucher on screen, the newest chosen;
// Esc closes the history and leaves the voucher as it was.
void TestInvoiceRegForm::historyShowsTheVouchersLoggedChanges()
{
    TRegistrationDesk desk;
    // History is disabled while no voucher is on screen.
    QVERIFY(!Enabled(desk, "History"));
    desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("500"));
    desk.RegisterPurchase(QStringLiteral("120"), QStringLiteral("Taxi"));
    desk.Key(Qt::Key_F1);   // "Avsluta nota"
    QVERIFY(Enabled(desk, "History"));
    desk.Key(Qt::Key_F11);

    // The history dialog is looked up as a child of the form, and later its absence shows that Esc
    // closed it.
    auto* history = desk.Form->findChild<QDialog*>(QStringLiteral("HistoryForm"));
    QVERIFY(history);
    QTRY_VERIFY(history->isVisible());
    QCOMPARE(history->windowTitle(), QStringLiteral("Historik för verifikation 2701"));
    const auto* list = history->findChild<QTreeWidget*>(QStringLiteral("HistoryList"));
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // Joins the columns compared below: user, the first word of column 2, the action, the
        // field and column 6.
        rows << QStringList{item->text(1), item->text(2).section(u' ', 0, 0), item->text(3), item->text(4),
                            item->text(6)}.join(u'|');
    }
    // The failure message lists every row, so a mismatch shows what was logged.
    QVERIFY2(rows.contains(QStringLiteral("Anna Svensson|Verifikation|ny|TotalAmount|500")), qPrintable(rows.join(u'\n')));
    QVERIFY2(rows.contains(QStringLiteral("Anna Svensson|Inköp|ny|Amount|120")), qPrintable(rows.join(u'\n')));
    // The newest change is the last row, and it is the one selected.
    QCOMPARE(list->currentItem(), list->topLevelItem(list->topLevelItemCount() - 1));
    // The test platform activates no window of its own accord, as a window manager does.
    QApplication::setActiveWindow(history);
    QVERIFY(QTest::qWaitForWindowActive(history));
    // Keyboard focus starts in the list, so Esc goes to the dialog directly.
    QCOMPARE(QApplication::focusWidget(), list);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!desk.Form->findChild<QDialog*>(QStringLiteral("HistoryForm")));
    QVERIFY(desk.Prompt.Texts().isEmpty());
}

// The voucher is exported after it was opened, either by running the command-line tool or by
// setting its State in the database. The window then tries to end it with F2 or by leaving a
// header field.
void TestInvoiceRegForm::voucherChangedMeanwhileIsNeverSavedBack_data()
{
    QTest::addColumn<bool>("otherProgram");
    QTest::addColumn<bool>("endWithF2");
    QTest::newRow("qvb-cli exports, F2") << true << true;
    QTest::newRow("qvb-cli exports, a header field is left") << true << false;
    QTest::newRow("another window exports, F2") << false << true;
    QTest::newRow("another window exports, a header field is left") << false << false;
}

// A voucher exported while open in the window is never written back. The window reports the
// export, and when a header field is left it reloads the voucher read-only.
void TestInvoiceRegForm::voucherChangedMeanwhileIsNeverSavedBack()
{
    QFETCH(bool, otherProgram);
    QFETCH(bool, endWithF2);
    TRegistrationDesk desk;
    desk.OpenVoucher(QStringLiteral("2601"));
    // Opening 2601 puts the cursor on the posting date, which the Enter branch then leaves.
    QCOMPARE(desk.FocusedName(), QStringLiteral("DateOfPosting"));
    if (otherProgram) {
        // The tool is copied into the company folder and run from there.
        const QString program = desk.Company.Folder() + QStringLiteral("qvb-cli");
        QVERIFY(QFile::copy(TTestCompany::DistDir() + QStringLiteral("/qvb-cli"), program));
        QProcess cli;
        // The range 260401 to 260430 includes 2601's posting date 2026-04-05, so the tool exports
        // it.
        cli.start(program, {"export-sie", "--database", "company", "--from", "260401", "--to", "260430", "--output",
                            desk.Company.Folder() + QStringLiteral("april.si")});
        // The export may take up to 60 seconds. On failure, its error output becomes the failure
        // message.
        QVERIFY(cli.waitForFinished(60000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    } else {
        // Sets the same State value the tool's export leaves, which the check below expects.
        Exec(QStringLiteral("update expense_Invoices set State = 50 where InvoiceNumber = '2601'"));
    }
    if (endWithF2)
        desk.Key(Qt::Key_F2);
    else
        desk.Enter();
    // The export stands: the voucher is never set back to Registered and exported twice.
    QCOMPARE(Count(QStringLiteral("select State from expense_Invoices where InvoiceNumber = '2601'")), 50);
    // Exactly one message, saying the voucher is now exported, and no save question.
    QCOMPARE(desk.Prompt.Asked().size(), 1);
    QVERIFY2(desk.Prompt.Texts().front().contains(QStringLiteral("är nu exporterad")), qPrintable(desk.Prompt.Texts().front()));
    if (!endWithF2) {
        // The stored voucher is shown again, for reading only.
        QVERIFY(desk.Field<QLabel>(QStringLiteral("ExportedLabel"))->isVisible());
        QVERIFY(desk.Field(QStringLiteral("InvoiceDate"))->isReadOnly());
    }
}

// Correcting the domestic amount of a purchase whose foreign amount was copied keeps it domestic.
// The foreign amount follows to 200,00, the rate stays 1 and the currency SEK.
void TestInvoiceRegForm::correctedDomesticAmountStaysDomestic()
{
    TRegistrationDesk desk;
    desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("200"));
    desk.Enter(QStringLiteral("150"));
    QLineEdit* amount = desk.Field(QStringLiteral("PurchaseAmount"));
    amount->setFocus();
    amount->selectAll();
    // With the old 150 selected, typing replaces it rather than appending to it.
    desk.Type(QStringLiteral("200"));
    desk.Key(Qt::Key_Tab);
    QCOMPARE(desk.Field(QStringLiteral("ForeignAmount"))->text(), QStringLiteral("200,00"));
    QCOMPARE(PurchaseRows(QStringLiteral("2701")), QStringList{"1\t200\t200\t1\tSEK\t"});
    // Still domestic, so its VAT can be coded.
    desk.Key(Qt::Key_F5);
    // The VAT field is enabled only for a domestic purchase, which shows the purchase kept SEK.
    QVERIFY(desk.Field(QStringLiteral("Vat"))->isEnabled());
    desk.Key(Qt::Key_Escape);
    desk.Settle();
}

// Leaving the number field again with the same number keeps the started voucher and its typed
// invoice date instead of starting over.
void TestInvoiceRegForm::leavingVerNrAgainKeepsTheStartedVoucher()
{
    TRegistrationDesk desk;
    desk.OpenVoucher(QStringLiteral("2701"));
    desk.Enter();
    // Six digits are read as year, month and day, so 260430 becomes 2026-04-30.
    desk.Enter(QStringLiteral("260430"));
    desk.Field(QStringLiteral("InvoiceNr"))->setFocus();
    desk.Enter();
    QCOMPARE(desk.Field(QStringLiteral("InvoiceDate"))->text(), QStringLiteral("2026-04-30"));
    desk.Field(QStringLiteral("CreditAccount"))->setFocus();
    desk.Enter();
    desk.Enter(QStringLiteral("500"));
    // The stored row matches the one from newVoucherIsStoredOnceValid, so nothing was lost on the
    // way.
    QCOMPARE(InvoiceRow(QStringLiteral("2701")), QStringList{"2701\t2026-04-30\t2026-05-04\t500\t4\t"});
}

// storable chooses between a purchase amount typed but not left, and a voucher with no invoice
// date. answer is the scripted reply, and finished is what FinishWork must return.
void TestInvoiceRegForm::finishingWorkStoresOrAsks_data()
{
    QTest::addColumn<bool>("storable");
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<bool>("finished");
    QTest::newRow("a typed purchase is stored") << true << TAnswer::Yes << true;
    QTest::newRow("an unstorable voucher: Ja closes") << false << TAnswer::Yes << true;
    QTest::newRow("an unstorable voucher: Nej stays") << false << TAnswer::No << false;
}

// FinishWork stores pending typing without asking when it can. Otherwise it asks with No as the
// default and returns whether the user chose to close.
void TestInvoiceRegForm::finishingWorkStoresOrAsks()
{
    QFETCH(bool, storable);
    QFETCH(TAnswer, answer);
    QFETCH(bool, finished);
    TRegistrationDesk desk;
    if (storable) {
        desk.StartVoucher(QStringLiteral("2701"), QStringLiteral("200"));
        // The amount is typed but the field is not left, so only FinishWork can store it.
        desk.Type(QStringLiteral("200"));   // in "Belopp", not left
    } else {
        desk.OpenVoucher(QStringLiteral("2701"));   // no invoice date
        desk.Prompt.Answer(answer);
    }
    // Yes returns true and No returns false, while the stored case always returns true.
    QCOMPARE(desk.Form->FinishWork(), finished);
    if (storable) {
        QVERIFY(desk.Prompt.Asked().isEmpty());
        QCOMPARE(PurchaseRows(QStringLiteral("2701")), QStringList{"1\t200\t200\t1\tSEK\t"});
    } else {
        QCOMPARE(desk.Prompt.Texts(), QStringList{"Verifikationen går inte att spara som den är ifylld. Vill du stänga ändå?"});
        QCOMPARE(desk.Prompt.Asked().front().Default, std::optional<TAnswer>(TAnswer::No));
    }
}

// Ending a voucher that does not add up lists each difference and asks with No as the default. No
// keeps it open and editable, and Yes closes it with the new purchase kept.
void TestInvoiceRegForm::endingAVoucherThatDoesNotAddUp()
{
    TRegistrationDesk desk;
    desk.OpenVoucher(QStringLiteral("2601"));
    // Purchase 4 is new, since 2601 ends with four stored purchases.
    desk.GotoPurchase(4);
    desk.RegisterPurchase(QStringLiteral("100"), QStringLiteral("Parkering"));
    desk.Prompt.Answer(TAnswer::No);
    desk.Key(Qt::Key_F2);
    // The purchases before were 2139,50, equal to the total. Adding 100 gives 2139,50 − 2239,50 =
    // −100,00, and the new purchase 4 is uncoded for its 100,00.
    QCOMPARE(desk.Prompt.Texts(), QStringList{"Verifikationen stämmer inte:\r\nFakturadiff: -100,00\r\n"
                                              "Nota 4 är inte konterad: 100,00\r\n\r\nVill du ändå avsluta verifikationen?"});
    QCOMPARE(desk.Prompt.Asked().front().Default, std::optional<TAnswer>(TAnswer::No));
    // Nej: the voucher stays open as it was.
    QCOMPARE(desk.Field(QStringLiteral("InvoiceNr"))->text(), QStringLiteral("2601"));
    QVERIFY(!desk.Field(QStringLiteral("InvoiceDate"))->isReadOnly());
    desk.Prompt.Answer(TAnswer::Yes);
    desk.Key(Qt::Key_F2);
    QCOMPARE(desk.Field(QStringLiteral("InvoiceNr"))->text(), QString());
    QCOMPARE(PurchaseRows(QStringLiteral("2601")).size(), 4);
}

// QTEST_MAIN supplies main(), and the moc include is required because the Q_OBJECT test class is
// declared in this file.
QTEST_MAIN(TestInvoiceRegForm)
#include "tst_invoiceregform.moc"
