// Invoices: what is written when, states, the difference test, the purchase
// figures, internal-account values and the delete of everything that hangs on
// an invoice (demo company: person 1, card 1 company, card 2 private).
#include "AccountCode_Class.h"
#include "ClockUnit.h"
#include "Invoice_Class.h"
#include "CompanyQueries.h"
#include "PurchaseRegistration_Class.h"
#include "RepresentationUnit.h"
#include "TestCompany.h"

#include <QTest>

namespace {

// Save's result is used by the tests as the new invoice's key. Card 0 is the case writeRules
// expects to be stored as NULL.
int AddInvoice(double total, int card, int person = 1, const QString& number = QStringLiteral("2701"))
{
    TInvoice invoice;
    invoice.InvoiceNumber = number;
    invoice.InvoiceDate = EncodeDate(2026, 5, 1);
    invoice.DateOfPosting = EncodeDate(2026, 5, 2);
    invoice.fkCardID = card;
    invoice.TotalAmount = total;
    invoice.fkPersonID = person;
    invoice.fkCreatedBy = person;
    invoice.fkCreditAccount = 4;
    return invoice.Save();
}

// Foreign amount equals amount, and number 0 is the default, which nextPurchaseNumber replaces
// with chosen numbers.
int AddPurchase(int invoice, double amount, bool isPrivate = false, int number = 0)
{
    TPurchaseRegistration purchase;
    purchase.fkInvoiceID = invoice;
    purchase.Amount = amount;
    purchase.ForeignAmount = amount;
    purchase.PurchaseNumber = number;
    purchase.IsPrivate = isPrivate;
    purchase.fkPersonID = 1;
    return purchase.Save();
}

// Every code goes to account 14; only the purchase, amount and type vary.
int AddCode(int purchase, double amount, int type)
{
    TAccountCode code;
    code.fkPurchaseRegistrationID = purchase;
    code.Amount = amount;
    code.ForeignAmount = amount;
    code.fkAccountNumber = 14;
    code.Type = type;
    return code.Save();
}

} // namespace

// Each test starts from a fresh demo company built by init and released by cleanup.
class TestInvoice : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writeRules();
    void setState_data();
    void setState();
    void isValid_data();
    void isValid();
    void hasDifferences_data();
    void hasDifferences();
    void purchaseFigures();
    void nextPurchaseNumber_data();
    void nextPurchaseNumber();
    void findByNumber_data();
    void findByNumber();
    void internalAccountValue();
    void deleteLeavesNoRowOfIt();

private:
    std::unique_ptr<TTestCompany> m_company;
};

void TestInvoice::init()
{
    m_company = std::make_unique<TTestCompany>(TTestCompany::TSource::Demo);
}

void TestInvoice::cleanup()
{
    m_company.reset();
}

void TestInvoice::writeRules()
{
    int key = 0;
    {
        // The fixed clock lives only in this block, so only the creation sees that day and the
        // later save sees another.
        TFixedClock day(QDate(2026, 5, 3));
        key = AddInvoice(100, 0);
    }
    // Each call reads one column of the stored row, not the object in memory.
    const auto column = [key](const char* name) {
        return Scalar(QStringLiteral("select %1 from expense_Invoices where Invoice_ID = %2").arg(QLatin1String(name)).arg(key));
    };
    // A new invoice is expected at state 10, with its creator set and card 0 and the attest person
    // stored as NULL.
    QCOMPARE(column("State").toInt(), 10);
    QCOMPARE(column("DateCreated").toString(), QStringLiteral("2026-05-03"));
    QCOMPARE(column("fkCreatedBy").toInt(), 1);
    QVERIFY(column("fkCardID").isNull());
    QVERIFY(column("fkAttestPerson").isNull());

    TFixedClock later(QDate(2026, 6, 1));
    TInvoice invoice;
    invoice.LoadById(key);
    invoice.fkCreatedBy = 2;
    invoice.TotalAmount = 12.5;
    invoice.Save();
    // The later save changed fkCreatedBy in memory and ran on another day, yet creation date and
    // creator stay as first written while the total is updated.
    QCOMPARE(column("DateCreated").toString(), QStringLiteral("2026-05-03"));
    QCOMPARE(column("fkCreatedBy").toInt(), 1);
    QCOMPARE(column("TotalAmount").toDouble(), 12.5);
    // An invoice without a card does not count as on a private card.
    QCOMPARE(invoice.IsPrivateCard(), false);
}

void TestInvoice::setState_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("state");
    // The kind is an index into these states, for example kind 3 gives 30.
    const int states[] = {10, 15, 20, 30, 40, 50};
    for (int kind = 0; kind < 6; ++kind)
        QTest::addRow("kind %d", kind) << kind << states[kind];
}

void TestInvoice::setState()
{
    QFETCH(int, kind);
    QFETCH(int, state);
    TInvoice invoice;
    QCOMPARE(invoice.State, 10);
    invoice.SetState(kind);
    QCOMPARE(invoice.State, state);
}

void TestInvoice::isValid_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<double>("invoiceDate");
    QTest::addColumn<double>("postingDate");
    QTest::addColumn<int>("creditAccount");
    QTest::addColumn<bool>("valid");
    const double day = EncodeDate(2026, 5, 1);
    QTest::newRow("complete") << "1" << day << day << 4 << true;
    QTest::newRow("no number") << "" << day << day << 4 << false;
    // Zero stands for a missing invoice date, and NoDate() makes the posting date count as
    // missing.
    QTest::newRow("no invoice date") << "1" << 0.0 << day << 4 << false;
    QTest::newRow("posting date 1901-01-01") << "1" << day << NoDate() << 4 << false;
    QTest::newRow("no credit account") << "1" << day << day << 0 << false;
}

void TestInvoice::isValid()
{
    QFETCH(QString, number);
    QFETCH(double, invoiceDate);
    QFETCH(double, postingDate);
    QFETCH(int, creditAccount);
    QFETCH(bool, valid);
    TInvoice invoice;
    invoice.InvoiceNumber = number;
    invoice.InvoiceDate = invoiceDate;
    invoice.DateOfPosting = postingDate;
    invoice.fkCreditAccount = creditAccount;
    QCOMPARE(invoice.IsValid(), valid);
}

void TestInvoice::hasDifferences_data()
{
    // "100:99.99" is a purchase of 100 coded with 99.99; any third part marks the purchase
    // private.
    QTest::addColumn<QString>("purchases");   // amount:coded, ":p" for a private purchase
    QTest::addColumn<double>("total");
    QTest::addColumn<int>("card");
    QTest::addColumn<bool>("differences");
    QTest::newRow("coded, total matches") << "100:100 50.5:50.5" << 150.50 << 1 << false;
    QTest::newRow("total 0.01 more") << "100:100 50.5:50.5" << 150.51 << 1 << true;
    QTest::newRow("0.01 uncoded") << "100:99.99" << 99.99 << 1 << true;
    // On the private card a total that differs is ignored, but the 0.01 left uncoded still counts.
    QTest::newRow("0.01 uncoded, private card") << "100:99.99" << 100.0 << 2 << true;
    QTest::newRow("private card, total differs") << "100:100" << 500.0 << 2 << false;
    QTest::newRow("private purchase uncoded, left out") << "100:100 640:0:p" << 100.0 << 1 << false;
    // The private 640 is left out of the sum, so 100 against a total of 740 is a difference.
    QTest::newRow("private purchase not in the sum") << "100:100 640:640:p" << 740.0 << 1 << true;
    QTest::newRow("no purchases") << "" << 10.0 << 1 << true;
    // Purchases summing to exactly the total of 0 still count as a difference, unlike the private
    // card case with no purchases.
    QTest::newRow("total exactly 0") << "100:100 -100:-100" << 0.0 << 1 << true;
    QTest::newRow("total 0, private card") << "" << 0.0 << 2 << false;
}

void TestInvoice::hasDifferences()
{
    QFETCH(QString, purchases);
    QFETCH(double, total);
    QFETCH(int, card);
    QFETCH(bool, differences);
    const int key = AddInvoice(total, card);
    for (const QString& entry : purchases.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(u':');
        // A private purchase is any entry with more than two parts.
        const int purchase = AddPurchase(key, parts[0].toDouble(), parts.size() > 2);
        // A coded amount of 0 adds no code row, which leaves the purchase wholly uncoded.
        if (parts[1].toDouble() != 0)
            AddCode(purchase, parts[1].toDouble(), ctOther);
    }
    TInvoice invoice;
    invoice.LoadById(key);
    QCOMPARE(invoice.HasDifferences(), differences);
}

void TestInvoice::purchaseFigures()
{
    TInvoice invoice;
    // PurchaseTotal leaves the private 640 out (250), while RegisteredAmount counts it (250 + 640
    // = 890).
    invoice.LoadById(3);   // 250 and a private 640, on the private card
    QCOMPARE(invoice.PurchaseTotal(), 250.0);
    QCOMPARE(invoice.RegisteredAmount(), 890.0);
    QCOMPARE(invoice.IsPrivateCard(), true);
    QCOMPARE(invoice.OwnerName(), QStringLiteral("Anna Svensson"));

    TInvoice empty;
    empty.LoadById(AddInvoice(10, 1));
    QCOMPARE(empty.PurchaseTotal(), 0.0);
    QCOMPARE(empty.RegisteredAmount(), 0.0);
}

void TestInvoice::nextPurchaseNumber_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<int>("next");
    QTest::newRow("none") << QList<int>{} << 1;
    // The next number is the highest plus one: the gap from 3 to 6 is not filled, so 1, 2 and 7
    // give 8.
    QTest::newRow("1, 2 and 7") << QList<int>{1, 2, 7} << 8;
}

void TestInvoice::nextPurchaseNumber()
{
    QFETCH(QList<int>, numbers);
    QFETCH(int, next);
    const int key = AddInvoice(10, 1);
    for (const int number : numbers)
        AddPurchase(key, 1, false, number);
    TInvoice invoice;
    invoice.LoadById(key);
    QCOMPARE(invoice.NextPurchaseNumber(), next);
}

void TestInvoice::findByNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("found");
    QTest::newRow("own invoice") << "2603" << 3;
    QTest::newRow("another person's number") << "2701" << 0;
    QTest::newRow("unknown") << "9999" << 0;
}

void TestInvoice::findByNumber()
{
    QFETCH(QString, number);
    QFETCH(int, found);
    // Person 2 owns the second invoice numbered 2701, so a search for person 1 must miss it.
    Exec(QStringLiteral("insert into expense_Persons (Person_ID, FirstName, Username, State) values (2, 'Bo', 'bo', 1)"));
    AddInvoice(10, 0, 2, QStringLiteral("2701"));
    TInvoice invoice;
    invoice.LoadById(1);
    // The search is limited to person 1's invoices and returns the key found, or 0.
    QCOMPARE(invoice.FindByNumber(number, 1), found);
    // On a miss the invoice keeps what LoadById gave it: key 1 and number "2601".
    QCOMPARE(invoice.Id, found ? found : 1);
    QCOMPARE(invoice.InvoiceNumber, found ? number : QStringLiteral("2601"));
}

// Invoice 1 holds cost centre 100. Emptying the field must remove the value,
// or it would come back when the invoice is opened again.
void TestInvoice::internalAccountValue()
{
    TInvoice invoice;
    invoice.LoadById(1);
    const QString rows = QStringLiteral("select count(*) from expense_InvoiceInternalAccountRelation where fkInvoiceID = 1");
    QCOMPARE(invoice.InternalAccountValue(1), QStringLiteral("100"));
    // Overwriting the value keeps a single relation row.
    invoice.SetInternalAccountValue(1, QStringLiteral("300"));
    QCOMPARE(invoice.InternalAccountValue(1), QStringLiteral("300"));
    QCOMPARE(Count(rows), 1);
    invoice.SetInternalAccountValue(2, QStringLiteral("P7"));
    QCOMPARE(Count(rows), 2);
    // Emptying account 1 removes only its row; the value of account 2 and its row stay.
    invoice.SetInternalAccountValue(1, QString());
    QCOMPARE(invoice.InternalAccountValue(1), QString());
    QCOMPARE(invoice.InternalAccountValue(2), QStringLiteral("P7"));
    QCOMPARE(Count(rows), 1);
}

void TestInvoice::deleteLeavesNoRowOfIt()
{
    // The demo company already holds codes and values, so these counts are the baseline the delete
    // must return to.
    const int codesBefore = Count(QStringLiteral("select count(*) from expense_AccountCodes"));
    const int valuesBefore = Count(QStringLiteral("select count(*) from expense_PREL"));

    const int key = AddInvoice(1300, 1);
    TInvoice invoice;
    invoice.LoadById(key);
    invoice.SetInternalAccountValue(1, QStringLiteral("100"));

    const int local = AddPurchase(key, 500);
    TAccountCode other;
    other.LoadById(AddCode(local, 100, ctOther));
    other.SetInternalAccountValue(1, QStringLiteral("100"));
    other.SetInternalAccountValue(2, QStringLiteral("P1"));
    Exec(QStringLiteral("insert into expense_AccountCodeTextAccountCodesRelation (fkAccountCodeID, fkAccountCodeTextID) "
                        "values (%1, 1)").arg(other.Id));
    TAccountCode own;
    own.LoadById(AddCode(local, 150, ctOwn));
    own.SetInternalAccountValue(1, QStringLiteral("200"));
    // Split adds further code rows to the purchase; the count below expects three distinct types
    // on it, beside ctOther and ctOwn.
    TRepresentation split(nullptr, 1, local, 0, 2);
    split.CostCentre = QStringLiteral("300");
    split.Split();
    const int secondPurchase = AddPurchase(key, 800);
    AddCode(secondPurchase, 800, ctOwn);
    QCOMPARE(Count(QStringLiteral("select count(distinct Type) from expense_AccountCodes where fkPurchaseRegistrationID = %1")
                       .arg(local)), 3);

    // Delete is expected to return 1 for the invoice and everything hanging on it.
    QCOMPARE(invoice.Delete(), 1);
    const QString ofInvoice = QStringLiteral("(select PurchaseRegistration_ID from expense_PurchaseRegistrations "
                                             "where fkInvoiceID = %1)").arg(key);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Invoices where Invoice_ID = %1").arg(key)), 0);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_InvoiceInternalAccountRelation where fkInvoiceID = %1").arg(key)), 0);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_PurchaseRegistrations where fkInvoiceID = %1").arg(key)), 0);
    // Both counts are back at the baseline, so every code and value added for this invoice,
    // including the split's, is gone.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_AccountCodes")), codesBefore);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_PREL")), valuesBefore);
    // No text relation is left at all, including the one added for the ctOther code.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_AccountCodeTextAccountCodesRelation")), 0);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_AccountCodes where fkPurchaseRegistrationID in ") + ofInvoice), 0);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestInvoice)
#include "tst_invoice.moc"
