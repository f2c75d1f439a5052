// The attest window through its list and keys: the vouchers waiting for the
// logged-in person's attest, attesting and returning one (the state, the
// attester and the comment stored, the list shrinking), a refusal and a look at
// the detailed voucher.
#include "RegistrationDesk.h"

#include "AttestFormUnit.h"
#include "Invoice_Class.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

// Bo's vouchers 2601 and 2603 are finished; Anna, who is logged in, attests Bo's.
void BoWaitsForAnna(TRegistrationDesk&)
{
    // Bo's fkAttestPerson is set to the logged-in person's id, so his vouchers are the ones the
    // attest list is expected to show her.
    const int anna = GetLoginPerson().GetId();
    Exec(QStringLiteral("insert into expense_Persons (Person_ID, FirstName, LastName, Username, State, fkAttestPerson) "
                        "values (2, 'Bo', 'Berg', 'bo', 1, %1)").arg(anna));
    // Both vouchers get Bo as owner and the finished state; every test below then starts from
    // exactly these two rows, 2601 before 2603.
    Exec(QStringLiteral("update expense_Invoices set fkPersonID = 2, State = %1 where InvoiceNumber in ('2601', '2603')")
             .arg(int(isFinished)));
}

// Flattens each top-level row's first four columns into "number|name|date|amount" so a whole list
// compares against BothWaiting in one QCOMPARE; an empty list gives an empty QStringList.
QStringList Shown(const QTreeWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(u'|');
    }
    return rows;
}

// Reads one column of a voucher straight from the database by invoice number, so tests check what
// was saved and not what the window shows; the value comes back as text, so callers use toInt or
// isEmpty.
QString Stored(const QString& column, const QString& number)
{
    return Scalar(QStringLiteral("select %1 from expense_Invoices where InvoiceNumber = '%2'").arg(column, number)).toString();
}

struct TAttestDesk : TRegistrationDesk {
    TAttestDesk() : TRegistrationDesk(TTestCompany::TSource::Demo, BoWaitsForAnna)
    {
        // The preview callback appends each invoice id it receives to Previewed, so a test can
        // check which vouchers were shown and in what order.
        Area.OpenChildWindow(QStringLiteral("AttestForm"), [this] {
            return new TAttestForm(GetLoginPerson().GetId(), [this](int invoiceId) { Previewed << invoiceId; });
        });
        // The list gets focus so that keys sent with Key, such as Down, move its current row.
        List()->setFocus();
    }
    QTreeWidget* List() const { return Field<QTreeWidget>(QStringLiteral("VoucherList")); }
    bool Enabled(const char* button) const { return Field<QPushButton>(QString::fromLatin1(button))->isEnabled(); }
};

// Expected rows in list order, amounts with a decimal comma and two decimals.
const QStringList BothWaiting = {"2601|Bo Berg|2026-03-31|2139,50", "2603|Bo Berg|2026-04-15|890,00"};

} // namespace

class TestAttestForm : public QObject {
    Q_OBJECT
private slots:
    void listsTheVouchersWaitingForTheLoggedInPerson();
    void f2AttestsTheSelectedVoucher();
    void f3ReturnsItWithTheTypedComment();
    void returnWithoutCommentIsRefusedAndCancelKeepsIt_data();
    void returnWithoutCommentIsRefusedAndCancelKeepsIt();
    void f8AndEnterShowTheDetailedVoucher();
};

void TestAttestForm::listsTheVouchersWaitingForTheLoggedInPerson()
{
    TAttestDesk desk;
    QCOMPARE(desk.Field<QWidget>(QStringLiteral("AttestForm"))->windowTitle(), QStringLiteral("Attestera"));
    QCOMPARE(Shown(*desk.List()), BothWaiting);
    // The first row is current on opening, which is why F2, F3 and F8 without navigation act on
    // 2601.
    QCOMPARE(desk.List()->currentItem(), desk.List()->topLevelItem(0));
    for (const char* button : {"AttestButton", "ReturnButton", "PreviewButton"})
        QVERIFY2(desk.Enabled(button), button);
}

void TestAttestForm::f2AttestsTheSelectedVoucher()
{
    TAttestDesk desk;
    // Down makes 2603 current, so F2 attests it; an attest asks no question, hence the empty
    // prompt log.
    desk.Key(Qt::Key_Down);
    desk.Key(Qt::Key_F2);
    QVERIFY(desk.Prompt.Texts().isEmpty());
    QCOMPARE(Stored(QStringLiteral("State"), QStringLiteral("2603")).toInt(), int(isAttested));
    QCOMPARE(Stored(QStringLiteral("fkAttestPerson"), QStringLiteral("2603")).toInt(), GetLoginPerson().GetId());
    QVERIFY(!Stored(QStringLiteral("AttestTime"), QStringLiteral("2603")).isEmpty());
    // The attested voucher leaves the list; the second F2 then attests 2601, now the only and
    // current row.
    QCOMPARE(Shown(*desk.List()), QStringList{BothWaiting.front()});
    desk.Key(Qt::Key_F2);
    QVERIFY(Shown(*desk.List()).isEmpty());
    for (const char* button : {"AttestButton", "ReturnButton", "PreviewButton"})
        QVERIFY2(!desk.Enabled(button), button);
    desk.Key(Qt::Key_F2);   // nothing left: the key does nothing
    QVERIFY(desk.Prompt.Texts().isEmpty());
}

void TestAttestForm::f3ReturnsItWithTheTypedComment()
{
    TAttestDesk desk;
    // The answer is queued before F3 so the question for the return reason gets this text; F3
    // returns 2601, the current row, and the comment is stored exactly as typed.
    desk.Prompt.AnswerInput(QStringLiteral("Kvitto saknas för nota 2"));
    desk.Key(Qt::Key_F3);
    QCOMPARE(Stored(QStringLiteral("State"), QStringLiteral("2601")).toInt(), int(isReturned));
    QCOMPARE(Stored(QStringLiteral("ReturnComment"), QStringLiteral("2601")), QStringLiteral("Kvitto saknas för nota 2"));
    QCOMPARE(Shown(*desk.List()), QStringList{BothWaiting.back()});
}

void TestAttestForm::returnWithoutCommentIsRefusedAndCancelKeepsIt_data()
{
    QTest::addColumn<bool>("typed");   // false: the question is cancelled
    QTest::addColumn<QStringList>("told");
    const QString question = QStringLiteral("Varför returneras verifikationen till ägaren?");
    // A comment of blanks only counts as empty: after the question a second message asks for the
    // reason.
    QTest::newRow("empty comment") << true << QStringList{question, "Skriv varför verifikationen returneras."};
    QTest::newRow("cancelled") << false << QStringList{question};
}

void TestAttestForm::returnWithoutCommentIsRefusedAndCancelKeepsIt()
{
    QFETCH(bool, typed);
    QFETCH(QStringList, told);
    TAttestDesk desk;
    // With typed false no answer is queued, so the question is cancelled.
    if (typed)
        desk.Prompt.AnswerInput(QStringLiteral("   "));
    desk.Key(Qt::Key_F3);
    QCOMPARE(desk.Prompt.Texts(), told);
    // In both rows 2601 keeps its finished state and both vouchers stay listed.
    QCOMPARE(Stored(QStringLiteral("State"), QStringLiteral("2601")).toInt(), int(isFinished));
    QCOMPARE(Shown(*desk.List()), BothWaiting);
}

void TestAttestForm::f8AndEnterShowTheDetailedVoucher()
{
    TAttestDesk desk;
    // F8 previews the current first row; Down then Return previews 2603, so the ids arrive in key
    // order.
    desk.Key(Qt::Key_F8);
    desk.Key(Qt::Key_Down);
    desk.Key(Qt::Key_Return);
    // Previewed holds Invoice_ID values, so the expected ids are looked up from the invoice
    // numbers.
    const int first = Scalar(QStringLiteral("select Invoice_ID from expense_Invoices where InvoiceNumber = '2601'")).toInt();
    const int second = Scalar(QStringLiteral("select Invoice_ID from expense_Invoices where InvoiceNumber = '2603'")).toInt();
    QCOMPARE(desk.Previewed, (QList<int>{first, second}));
}

QTEST_MAIN(TestAttestForm)
#include "tst_attestform.moc"
