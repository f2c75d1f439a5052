// Persons: what is stored, when a person is in use, the password check and the
// one logged-in person.
#include "ErrorUnit.h"
#include "CompanyQueries.h"
#include "KnownPassword.h"
#include "Person_Class.h"
#include "TestCompany.h"

#include <QTest>

class TestPerson : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void saveAndLoad();
    void checkLogin_data();
    void checkLogin();
    void loginHoldsOnlyPassedPerson();
    void canDelete_data();
    void canDelete();
};

// Runs after every test function and data row, so a login left behind by an earlier test cannot
// make Login refuse the next one with the already-assigned error.
void TestPerson::cleanup()
{
    Logout();
}

void TestPerson::saveAndLoad()
{
    TTestCompany company(TTestCompany::TSource::Template);
    TPerson person;
    person.FirstName = QStringLiteral("Åsa");
    person.LastName = QStringLiteral("O'Brien");
    person.Username = QStringLiteral("asa");
    person.Password = QStringLiteral("Hemligt ");
    person.State = 1;
    person.EnableEmail = true;
    person.LastPasswordEmail = EncodeDate(2012, 2, 9);
    // A new person gets key 2, the next after the template's single person, and an attest person
    // left unset is stored as NULL rather than 0.
    QCOMPARE(person.Save(), 2);
    QVERIFY(Scalar(QStringLiteral("select fkAttestPerson from expense_Persons where Person_ID = 2")).isNull());

    TPerson loaded;
    QCOMPARE(loaded.LoadById(2), 2);
    QCOMPARE(loaded.GetDisplayText(), QStringLiteral("Åsa O'Brien"));
    // The trailing blank of the password survives the save and load unchanged.
    QCOMPARE(loaded.Password, QStringLiteral("Hemligt "));
    QCOMPARE(loaded.EnableEmail, true);
    QCOMPARE(DateToText(loaded.LastPasswordEmail), QStringLiteral("2012-02-09"));
    QCOMPARE(loaded.IsSysAdmin, false);

    // System-administrator status comes from a row named IS_SYSADMIN in expense_Access, read at
    // load; CanFinish stays false because no row grants it.
    Exec(QStringLiteral("insert into expense_Access (PersonID, AccessName) values (1, 'IS_SYSADMIN')"));
    TPerson admin;
    admin.LoadById(1);
    QCOMPARE(admin.IsSysAdmin, true);
    QCOMPARE(admin.CanFinish, false);
}

void TestPerson::checkLogin_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("result");
    // A second active person with the same username but another password, to show which row the
    // login check compares.
    const QString twin = QStringLiteral(
        "insert into expense_Persons (Person_ID, Username, Password, State) values (2, 'admin', 'other', 1)");
    // Password checks are exact, so a change of case or an added blank fails, and failure is the
    // return value -1 rather than an exception.
    QTest::newRow("right") << QString() << "admin" << "admin" << 1;
    QTest::newRow("case differs") << QString() << "admin" << "Admin" << -1;
    QTest::newRow("blank not trimmed") << QString() << "admin" << "admin " << -1;
    QTest::newRow("unknown user") << QString() << "nobody" << "admin" << -1;
    // Sets State to 0 for every person, so the otherwise correct username and password are
    // refused.
    QTest::newRow("state 0") << QStringLiteral("update expense_Persons set State = 0") << "admin" << "admin" << -1;
    QTest::newRow("twin: first row") << twin << "admin" << "admin" << 1;
    // With two rows named admin only the first is compared, so the twin's own password is refused.
    QTest::newRow("twin: second not compared") << twin << "admin" << "other" << -1;
}

void TestPerson::checkLogin()
{
    QFETCH(QString, setup);
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(int, result);
    TTestCompany company(TTestCompany::TSource::Template);
    // The rows expect admin to log in with the password admin; the row's setup SQL runs after
    // this, so it can change that state or add to it.
    GiveAdministratorKnownPassword();
    if (!setup.isEmpty())
        Exec(setup);
    TPerson person;
    QCOMPARE(person.CheckLogin(username, password), result);
}

void TestPerson::loginHoldsOnlyPassedPerson()
{
    TTestCompany company(TTestCompany::TSource::Demo);
    // A failed Login returns -1 and leaves nobody logged in, so GetLoginPerson throws instead of
    // returning a person.
    QCOMPARE(Login(QStringLiteral("admin"), QStringLiteral("wrong")), -1);
    QCOMPARE(IsLoggedIn(), false);
    try {
        GetLoginPerson();
        QFAIL("nobody is logged in");
    } catch (const EError& error) {
        QCOMPARE(error.Message(), QStringLiteral("No loginperson assigned!"));
    }
    QCOMPARE(Login(QStringLiteral("admin"), QStringLiteral("admin")), 1);
    QCOMPARE(GetLoginPerson().GetDisplayText(), QStringLiteral("Anna Svensson"));
    // While a person is logged in, a second Login throws rather than replacing the person or
    // returning an error code.
    try {
        Login(QStringLiteral("admin"), QStringLiteral("admin"));
        QFAIL("a second login must be refused");
    } catch (const EError& error) {
        QCOMPARE(error.Message(), QStringLiteral("Already a loginperson assigned!"));
    }
    Logout();
    QCOMPARE(IsLoggedIn(), false);
}

void TestPerson::canDelete_data()
{
    QTest::addColumn<QString>("reference");   // a row that points at person 2
    QTest::newRow("none") << QString();
    QTest::newRow("access") << "insert into expense_Access (PersonID, AccessName) values (2, 'CAN_FINISH')";
    QTest::newRow("card") << "insert into expense_Cards (Card_ID, fkPersonID) values (9, 2)";
    QTest::newRow("invoice attester") << "insert into expense_Invoices (Invoice_ID, fkPersonID, fkAttestPerson) values (9, 1, 2)";
    QTest::newRow("invoice creator") << "insert into expense_Invoices (Invoice_ID, fkPersonID, fkCreatedBy) values (9, 1, 2)";
    QTest::newRow("purchase creator") << "insert into expense_PurchaseRegistrations (PurchaseRegistration_ID, fkPersonID, fkCreatedBy) values (9, 1, 2)";
    QTest::newRow("person setting") << "insert into expense_PersonSettings (fkPersonID) values (2)";
    QTest::newRow("internal account") << "insert into expense_PersonInternalAccountRelation (fkPersonID) values (2)";
}

void TestPerson::canDelete()
{
    QFETCH(QString, reference);
    TTestCompany company(TTestCompany::TSource::Template);
    TPerson person;
    // Only a username is set, and Save still inserts the person under key 2.
    person.Username = QStringLiteral("bertil");
    QCOMPARE(person.Save(), 2);
    if (!reference.isEmpty())
        Exec(reference);
    // Any one referencing row blocks deletion: Delete then returns -1 and the row stays, while
    // with no reference it returns 1 and the row is gone.
    const bool free = reference.isEmpty();
    QCOMPARE(person.CanDelete(), free);
    QCOMPARE(person.Delete(), free ? 1 : -1);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_Persons where Person_ID = 2")), free ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestPerson)
#include "tst_person.moc"
