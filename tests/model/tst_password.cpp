// Passwords: the hashes, the upgrade of a plain password at its first login, the
// first password of a new company, the wait after wrong passwords, the
// administrator right and the automatic login.
#include "ClockUnit.h"
#include "CompanyQueries.h"
#include "DatabaseOpenUnit.h"
#include "KnownPassword.h"
#include "PasswordUnit.h"
#include "Person_Class.h"
#include "ScriptedPrompt.h"
#include "TestCompany.h"

#include <QTest>

namespace {

QString StoredPassword(int personId = 1)
{
    return Scalar(QStringLiteral("select Password from expense_Persons where Person_ID = %1").arg(personId)).toString();
}

// Person 1's password: "hash:" + text stores the text's hash, "null" stores NULL,
// anything else is stored plain as an earlier version did.
void StorePassword(const QString& stored)
{
    if (stored == QLatin1String("null"))
        Exec(QStringLiteral("update expense_Persons set Password = NULL"));
    else if (stored.startsWith(QLatin1String("hash:")))
        SetPersonPassword(1, stored.mid(5));
    else
        Exec(QStringLiteral("update expense_Persons set Password = '%1'").arg(stored));
}

// The program's clock stands still at a moment the test moves.
class TMovableClock {
public:
    TMovableClock() { SetClock([this] { return Now; }); }
    ~TMovableClock() { SetClock({}); }
    TMovableClock(const TMovableClock&) = delete;
    TMovableClock& operator=(const TMovableClock&) = delete;
    QDateTime Now{QDate(2026, 4, 1), QTime(8, 0)};
};

} // namespace

class TestPassword : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void hashesAreSaltedAndVerify();
    void checkLogin_data();
    void checkLogin();
    void setPasswordKeepsTheLoggedInCopy();
    void templateHasNoPassword();
    void firstLogin_data();
    void firstLogin();
    void waitAfterWrongPasswords_data();
    void waitAfterWrongPasswords();
    void waitIsPerUserAndEndsWithSuccess();
    void administrator_data();
    void administrator();
    void autoLogin_data();
    void autoLogin();
};

void TestPassword::cleanup()
{
    Logout();
    ForgetLoginFailures();
}

void TestPassword::hashesAreSaltedAndVerify()
{
    const QString first = HashPassword(QStringLiteral("Sommar åäö"));
    const QString second = HashPassword(QStringLiteral("Sommar åäö"));
    QVERIFY(first.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(IsPasswordHash(first));
    QVERIFY(first != second);
    QVERIFY(VerifyPassword(first, QStringLiteral("Sommar åäö")));
    QVERIFY(VerifyPassword(second, QStringLiteral("Sommar åäö")));
    QVERIFY(!VerifyPassword(first, QStringLiteral("Sommar aao")));
    QVERIFY(!IsPasswordHash(QStringLiteral("admin")));
    QVERIFY(!IsPasswordHash(QString()));
}

void TestPassword::checkLogin_data()
{
    QTest::addColumn<QString>("stored");   // as StorePassword takes it
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("after");   // after UpgradeLoginPassword: "same", or "hash" of the typed text
    QTest::newRow("hash, correct") << "hash:Vår hemlis 7" << "Vår hemlis 7" << 1 << "same";
    QTest::newRow("hash, wrong case") << "hash:Vår hemlis 7" << "vår hemlis 7" << -1 << "same";
    QTest::newRow("hash, empty typed") << "hash:Vår hemlis 7" << "" << -1 << "same";
    QTest::newRow("plain, correct: stored as hash") << "admin" << "admin" << 1 << "hash";
    QTest::newRow("plain, wrong") << "admin" << "admin " << -1 << "same";
    QTest::newRow("plain that looks like a hash prefix") << "$argon2" << "$argon2" << 1 << "hash";
    // Without a password stored the check passes the empty text only; the login
    // then asks for a first password (firstLogin).
    QTest::newRow("empty, text typed") << "" << "admin" << -1 << "same";
    QTest::newRow("null, text typed") << "null" << "admin" << -1 << "same";
}

void TestPassword::checkLogin()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(QString, after);
    TTestCompany company(TTestCompany::TSource::Template);
    StorePassword(stored);
    const QString before = StoredPassword();

    TPerson person;
    QCOMPARE(person.CheckLogin(QStringLiteral("admin"), typed), result);
    // The check alone writes nothing.
    QCOMPARE(StoredPassword(), before);
    if (result < 0)
        return;
    QCOMPARE(Login(QStringLiteral("admin"), typed), 1);
    UpgradeLoginPassword(typed);
    if (after == QLatin1String("same")) {
        QCOMPARE(StoredPassword(), before);
        return;
    }
    QVERIFY(IsPasswordHash(StoredPassword()));
    QVERIFY(VerifyPassword(StoredPassword(), typed));
    QCOMPARE(GetLoginPerson().Password, StoredPassword());
    // The next login verifies the hash.
    TPerson again;
    QCOMPARE(again.CheckLogin(QStringLiteral("admin"), typed), 1);
}

void TestPassword::setPasswordKeepsTheLoggedInCopy()
{
    TTestCompany company(TTestCompany::TSource::Template);
    GiveAdministratorKnownPassword();
    QCOMPARE(Login(QStringLiteral("admin"), QStringLiteral("admin")), 1);
    SetPersonPassword(1, QStringLiteral("nytt"));
    QVERIFY(VerifyPassword(StoredPassword(), QStringLiteral("nytt")));
    QCOMPARE(GetLoginPerson().Password, StoredPassword());
    // Saving the logged-in person (as the settings do) keeps the new password.
    QCOMPARE(GetLoginPerson().Save(), 1);
    QVERIFY(VerifyPassword(StoredPassword(), QStringLiteral("nytt")));
    SetPersonPassword(1, QString());
    QVERIFY(Scalar(QStringLiteral("select Password from expense_Persons where Person_ID = 1")).isNull());
    QCOMPARE(GetLoginPerson().Password, QString());
}

// A copy of the template must not let anyone in with a password known from
// the program: its administrator has none, and neither a guess nor the empty
// text logs in without choosing one.
void TestPassword::templateHasNoPassword()
{
    TTestCompany company(TTestCompany::TSource::Template);
    TScriptedPrompt prompt;
    QVERIFY(Scalar(QStringLiteral("select Password from expense_Persons where Person_ID = 1")).isNull());
    QCOMPARE(Login(QStringLiteral("admin"), QStringLiteral("admin")), -1);
    QCOMPARE(Login(QStringLiteral("admin"), QString()), -1);
    QCOMPARE(AutoLogin(), TAutoLogin::Cancelled);
    QVERIFY(!IsLoggedIn());
    QVERIFY(Scalar(QStringLiteral("select Password from expense_Persons where Person_ID = 1")).isNull());
}

void TestPassword::firstLogin_data()
{
    QTest::addColumn<bool>("automatic");   // AutoLogin, or Login with the empty text as the login dialog does
    QTest::addColumn<QString>("stored");   // as StorePassword takes it
    QTest::addColumn<QStringList>("inputs");   // answers to the questions for a first password
    QTest::addColumn<QString>("password");   // the password chosen; empty: none, and nobody logged in
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("messages");
    const QString declined = QStringLiteral(
        "Inget lösenord valdes för Ekonomi Admin, så Ekonomi Admin loggades inte in. Lösenordet väljs vid nästa "
        "inloggning i programmet.");
    const QString unlike = QStringLiteral("Lösenorden är inte lika. Ange samma lösenord två gånger.");
    for (const bool automatic : {true, false}) {
        const char* way = automatic ? "automatic" : "typed";
        QTest::addRow("%s: alike answers", way)
            << automatic << "null" << QStringList{"Nytt 1", "Nytt 1"} << "Nytt 1" << 2 << QStringList();
        QTest::addRow("%s: unlike, then alike", way)
            << automatic << "null" << QStringList{"Nytt 1", "Nytt 2", "Nytt 1", "Nytt 1"} << "Nytt 1" << 4
            << QStringList{unlike};
        QTest::addRow("%s: empty refused, then alike", way)
            << automatic << "null" << QStringList{"", "", "Nytt 1", "Nytt 1"} << "Nytt 1" << 4
            << QStringList{"Lösenordet får inte vara tomt."};
        QTest::addRow("%s: cancelled", way) << automatic << "" << QStringList() << "" << 1 << QStringList{declined};
        QTest::addRow("%s: unlike, then cancelled", way)
            << automatic << "null" << QStringList{"Nytt 1", "Nytt 2"} << "" << 3 << QStringList{unlike, declined};
    }
}

// The first login of a person without a password asks for one twice, stores
// its hash and goes on; cancelling logs nobody in and stores nothing.
void TestPassword::firstLogin()
{
    QFETCH(bool, automatic);
    QFETCH(QString, stored);
    QFETCH(QStringList, inputs);
    QFETCH(QString, password);
    QFETCH(int, questions);
    QFETCH(QStringList, messages);
    TTestCompany company(TTestCompany::TSource::Template);
    StorePassword(stored);
    const QString before = StoredPassword();
    TScriptedPrompt prompt;
    for (const QString& input : inputs)
        prompt.AnswerInput(input);

    const bool loggedIn = automatic ? AutoLogin() == TAutoLogin::LoggedIn : Login(QStringLiteral("admin"), QString()) == 1;
    QCOMPARE(loggedIn, !password.isEmpty());
    QCOMPARE(IsLoggedIn(), loggedIn);
    int asked = 0;
    QStringList told;
    for (const TScriptedPrompt::TAsked& question : prompt.Asked()) {
        if (question.Kind != TMessageKind::Confirmation) {
            told.append(question.Text);
            continue;
        }
        ++asked;
        QCOMPARE(question.Echo, TEcho::Hidden);
    }
    QCOMPARE(asked, questions);
    QCOMPARE(prompt.Asked().first().Text,
             QStringLiteral("Välj ett lösenord för Ekonomi Admin. Ett nytt företag, eller en ny person, har inget "
                            "lösenord ännu."));
    QCOMPARE(told, messages);
    if (!loggedIn) {
        QCOMPARE(StoredPassword(), before);
        QCOMPARE(LoginWaitLeft(QStringLiteral("admin")), 0);
        return;
    }
    QVERIFY(IsPasswordHash(StoredPassword()));
    QVERIFY(VerifyPassword(StoredPassword(), password));
    QCOMPARE(GetLoginPerson().Password, StoredPassword());
    Logout();
    // From now on the chosen password logs in, and nothing else does, without another question.
    prompt.Reset();
    QCOMPARE(Login(QStringLiteral("admin"), QStringLiteral("admin")), -1);
    QCOMPARE(Login(QStringLiteral("admin"), QString()), -1);
    QCOMPARE(Login(QStringLiteral("admin"), password), 1);
    QVERIFY(prompt.Asked().isEmpty());
}

void TestPassword::waitAfterWrongPasswords_data()
{
    QTest::addColumn<int>("wrong");    // wrong passwords in a row
    QTest::addColumn<int>("laterMs");  // from the last wrong one to the right one
    QTest::addColumn<QString>("message");   // empty: the right password logs in
    QTest::newRow("four wrong: no wait") << 4 << 0 << QString();
    QTest::newRow("five wrong: thirty seconds")
        << 5 << 0 << "För många felaktiga lösenord i rad för admin. Vänta 30 sekunder och försök igen.";
    QTest::newRow("five wrong, 29.5 s later")
        << 5 << 29500 << "För många felaktiga lösenord i rad för admin. Vänta 1 sekund och försök igen.";
    QTest::newRow("five wrong, 30 s later") << 5 << 30000 << QString();
}

void TestPassword::waitAfterWrongPasswords()
{
    QFETCH(int, wrong);
    QFETCH(int, laterMs);
    QFETCH(QString, message);
    TTestCompany company(TTestCompany::TSource::Template);
    GiveAdministratorKnownPassword();
    TScriptedPrompt prompt;
    TMovableClock clock;
    for (int attempt = 0; attempt < wrong; ++attempt) {
        clock.Now = clock.Now.addSecs(2);
        QCOMPARE(Login(QStringLiteral("admin"), QStringLiteral("fel")), -1);
    }
    QVERIFY(prompt.Texts().isEmpty());
    clock.Now = clock.Now.addMSecs(laterMs);
    QCOMPARE(Login(QStringLiteral("admin"), QStringLiteral("admin")), message.isEmpty() ? 1 : -1);
    QCOMPARE(prompt.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(LoginWaitLeft(QStringLiteral("admin")), message.isEmpty() ? 0 : (30000 - laterMs + 999) / 1000);
}

void TestPassword::waitIsPerUserAndEndsWithSuccess()
{
    TTestCompany company(TTestCompany::TSource::Template);
    GiveAdministratorKnownPassword();
    Exec(QStringLiteral("insert into expense_Persons (Person_ID, Username, Password, State) values (2, 'bertil', 'b', 1)"));
    TScriptedPrompt prompt;
    TMovableClock clock;
    for (int attempt = 0; attempt < 5; ++attempt)
        QCOMPARE(Login(QStringLiteral("admin"), QStringLiteral("fel")), -1);
    // Another user name is not held back.
    QCOMPARE(Login(QStringLiteral("bertil"), QStringLiteral("b")), 2);
    Logout();
    clock.Now = clock.Now.addSecs(30);
    QCOMPARE(Login(QStringLiteral("admin"), QStringLiteral("admin")), 1);
    Logout();
    // The success started the count anew: four wrong ones do not hold the user back.
    for (int attempt = 0; attempt < 4; ++attempt)
        QCOMPARE(Login(QStringLiteral("admin"), QStringLiteral("fel")), -1);
    QCOMPARE(LoginWaitLeft(QStringLiteral("admin")), 0);
    // A wrong one after a wait holds the user back again.
    QCOMPARE(Login(QStringLiteral("admin"), QStringLiteral("fel")), -1);
    QCOMPARE(LoginWaitLeft(QStringLiteral("admin")), 30);
    QVERIFY(prompt.Texts().isEmpty());
}

void TestPassword::administrator_data()
{
    QTest::addColumn<QString>("access");   // rows of expense_Access: person:right, comma separated
    QTest::addColumn<bool>("administrator");   // of person 1
    QTest::newRow("nobody is administrator") << "" << true;
    QTest::newRow("someone else is") << "2:IS_SYSADMIN" << false;
    QTest::newRow("self") << "1:IS_SYSADMIN" << true;
    QTest::newRow("self and someone else") << "1:IS_SYSADMIN,2:IS_SYSADMIN" << true;
    QTest::newRow("other rights do not count") << "2:CAN_FINISH" << true;
    QTest::newRow("self may finish, someone else is") << "1:CAN_FINISH,2:IS_SYSADMIN" << false;
}

void TestPassword::administrator()
{
    QFETCH(QString, access);
    QFETCH(bool, administrator);
    TTestCompany company(TTestCompany::TSource::Template);
    Exec(QStringLiteral("insert into expense_Persons (Person_ID, Username, State) values (2, 'bertil', 1)"));
    for (const QString& row : access.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = row.split(u':');
        Exec(QStringLiteral("insert into expense_Access (PersonID, AccessName) values (%1, '%2')").arg(parts[0], parts[1]));
    }
    QCOMPARE(IsAdministrator(1), administrator);
}

void TestPassword::autoLogin_data()
{
    QTest::addColumn<QString>("stored");   // as StorePassword takes it
    QTest::addColumn<QString>("password");   // the password hashed afterwards; "plain:" + text: kept plain
    QTest::newRow("hash") << "hash:Vår hemlis 7" << "Vår hemlis 7";
    // Nobody typed it: the company's file is left as it was.
    QTest::newRow("plain: kept") << "admin" << "plain:admin";
}

// The one person of a company with a password logs in without a question.
void TestPassword::autoLogin()
{
    QFETCH(QString, stored);
    QFETCH(QString, password);
    TTestCompany company(TTestCompany::TSource::Template);
    StorePassword(stored);
    TScriptedPrompt prompt;

    QCOMPARE(AutoLogin(), TAutoLogin::LoggedIn);
    QCOMPARE(GetLoginPerson().Id, 1);
    QVERIFY(prompt.Asked().isEmpty());
    if (password.startsWith(QLatin1String("plain:"))) {
        QCOMPARE(StoredPassword(), password.mid(6));
        QCOMPARE(GetLoginPerson().Password, password.mid(6));
        return;
    }
    QVERIFY(IsPasswordHash(StoredPassword()));
    QVERIFY(VerifyPassword(StoredPassword(), password));
    QCOMPARE(GetLoginPerson().Password, StoredPassword());
}

QTEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
