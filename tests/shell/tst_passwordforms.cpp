// The password in the windows: "Byt lösenord..." with its dialog, the login
// dialog's wait after wrong passwords and the administrator's settings.
#include "ChangePasswordFormUnit.h"
#include "ClockUnit.h"
#include "CompanyQueries.h"
#include "LoginFormUnit.h"
#include "MainFormUnit.h"
#include "ModalDriver.h"
#include "PasswordUnit.h"
#include "Person_Class.h"
#include "ScriptedPrompt.h"
#include "TestCompany.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Reads the raw Password column of person 1 straight from the database. The tests can then see
// whether a plain text or a hash is stored, independently of what the logged-in person object
// holds.
QString StoredPassword()
{
    return Scalar(QStringLiteral("select Password from expense_Persons where Person_ID = 1")).toString();
}

// Types the three fields as a user does: text, Tab to the next field, Enter at the end.
void TypePasswords(TChangePasswordForm& form, const QString& current, const QString& fresh, const QString& repeated)
{
    QTest::keyClicks(form.CurrentEdit, current);
    QTest::keyClick(form.CurrentEdit, Qt::Key_Tab);
    // After the Tab, keys go to whichever widget now has focus. The helper therefore relies on the
    // dialog's tab order being current, new, repeat; with another order the texts would land in
    // the wrong fields.
    QTest::keyClicks(QApplication::focusWidget(), fresh);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), repeated);
    // Return ends the typing, so the dialog's default action runs with the three fields as typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

class TestPasswordForms : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void changePassword_data();
    void changePassword();
    void menuEntryChangesThePassword();
    void loginDialogStoresAHash_data();
    void loginDialogStoresAHash();
    void loginDialogWaitsAfterWrongPasswords();
    void settingsAreTheAdministrators_data();
    void settingsAreTheAdministrators();
};

// Runs after each test function and data row. It logs out and clears the counted wrong passwords,
// so a session or a waiting period from one row never reaches the next.
void TestPasswordForms::cleanup()
{
    Logout();
    ForgetLoginFailures();
}

void TestPasswordForms::changePassword_data()
{
    QTest::addColumn<QString>("stored");   // the plain password before; "null" for none
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("changed");
    QTest::newRow("match") << "Gammalt 1" << "Gammalt 1" << "Nytt 2" << "Nytt 2" << "Lösenordet är bytt." << true;
    QTest::newRow("mismatch") << "Gammalt 1" << "Gammalt 1" << "Nytt 2" << "Nytt 3"
                              << "Lösenorden är inte lika. Ange samma lösenord två gånger." << false;
    // Differs from the stored password only in the first letter's case, so this row requires the
    // comparison to be case-sensitive.
    QTest::newRow("wrong current") << "Gammalt 1" << "gammalt 1" << "Nytt 2" << "Nytt 2"
                                   << "Det nuvarande lösenordet är fel. Lösenordet byttes inte." << false;
    QTest::newRow("empty new") << "Gammalt 1" << "Gammalt 1" << "" << "" << "Lösenordet får inte vara tomt." << false;
    // With no stored password, an empty current field counts as correct. The data value "null" is
    // a marker here and is never typed.
    QTest::newRow("none yet, nothing typed as current")
        << "null" << "" << "Nytt 2" << "Nytt 2" << "Lösenordet är bytt." << true;
}

void TestPasswordForms::changePassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, current);
    QFETCH(QString, fresh);
    QFETCH(QString, repeated);
    QFETCH(QString, message);
    QFETCH(bool, changed);
    const TTestCompany company;
    const bool none = stored == QLatin1String("null");
    // The update has no WHERE clause, so every person gets the plain text. Login then has to
    // accept a plain stored password.
    if (!none)
        Exec(QStringLiteral("update expense_Persons set Password = '%1'").arg(stored));
    // Login is expected to return 1, the Person_ID that StoredPassword reads. Rows with no stored
    // password first log in with the company's own "admin" password.
    QCOMPARE(Login(QStringLiteral("admin"), none ? QStringLiteral("admin") : stored), 1);
    // Nobody logs in without a password; one taken away afterwards is none.
    if (none)
        SetPersonPassword(1, QString());
    // Snapshot of the stored value. Every path that must not change the password is compared with
    // it, both after the refusal and after Esc.
    const QString before = StoredPassword();
    // Collects message texts instead of showing boxes; Texts() returns them in order. It must
    // exist before the dialog runs.
    TScriptedPrompt prompt;
    TChangePasswordForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Byt lösenord"));
    // Typing starts in CurrentEdit, and TypePasswords depends on that field having focus when the
    // dialog opens.
    QCOMPARE(QApplication::focusWidget(), form.CurrentEdit);
    for (const QLineEdit* edit : {form.CurrentEdit, form.NewEdit, form.RepeatEdit})
        QCOMPARE(edit->echoMode(), QLineEdit::Password);

    TypePasswords(form, current, fresh, repeated);
    // Exactly one message per attempt, whether the change succeeded or was refused.
    QCOMPARE(prompt.Texts(), QStringList{message});
    // The dialog closes only on success. On a refusal it stays open for another try.
    QCOMPARE(form.isVisible(), !changed);
    if (changed) {
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // After success the column holds a hash that verifies against the new password. The
        // session's person object carries the same hash, so later checks in the session use the
        // new one.
        QVERIFY(IsPasswordHash(StoredPassword()));
        QVERIFY(VerifyPassword(StoredPassword(), fresh));
        QCOMPARE(GetLoginPerson().Password, StoredPassword());
        return;
    }
    QCOMPARE(StoredPassword(), before);
    // Only the "wrong current" row has a current text that differs from the stored one. The
    // "mismatch" and "empty new" rows typed the right current password.
    const bool wrongCurrent = current != stored;
    // Trace of the two refusals. "wrong current" empties CurrentEdit, keeps "Nytt 2" in NewEdit
    // and puts focus in CurrentEdit. "mismatch" keeps "Gammalt 1", empties NewEdit and puts focus
    // there.
    QCOMPARE(QApplication::focusWidget(), wrongCurrent ? form.CurrentEdit : form.NewEdit);
    QCOMPARE(form.CurrentEdit->text(), wrongCurrent ? QString() : current);
    QCOMPARE(form.NewEdit->text(), wrongCurrent ? fresh : QString());
    // Esc leaves the password as it was.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(StoredPassword(), before);
}

void TestPasswordForms::menuEntryChangesThePassword()
{
    const TTestCompany company;
    QCOMPARE(Login(QStringLiteral("admin"), QStringLiteral("admin")), 1);
    TScriptedPrompt prompt;
    // The main form is held by pointer so that reset() destroys it at a chosen point, inside the
    // test body.
    auto form = std::make_unique<TMainForm>();
    // The entry is looked up by its object name, so renaming the action breaks the lookup here
    // even if its text stays.
    const QAction* entry = form->MenuEntry(QStringLiteral("Bytlsenord1"));
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("Byt &lösenord..."));
    QCOMPARE(entry->parent()->objectName(), QStringLiteral("Arkiv1"));
    // The handler is registered before trigger(), because the dialog runs modally inside trigger()
    // and would otherwise wait for input forever.
    OnModal<TChangePasswordForm>([](TChangePasswordForm& dialog) {
        TypePasswords(dialog, QStringLiteral("admin"), QStringLiteral("Vår 2026"), QStringLiteral("Vår 2026"));
    });
    form->MenuEntry(QStringLiteral("Bytlsenord1"))->trigger();
    QCOMPARE(prompt.Texts(), QStringList{QStringLiteral("Lösenordet är bytt.")});
    QVERIFY(VerifyPassword(StoredPassword(), QStringLiteral("Vår 2026")));
    form.reset();
}

void TestPasswordForms::loginDialogStoresAHash_data()
{
    QTest::addColumn<QString>("stored");   // the plain password before; "null" for none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("inputs");   // answers to the questions for a new password
    QTest::addColumn<QString>("hashed");   // the password whose hash is stored afterwards
    // A plain stored value that matches what is typed is replaced by its hash on this first login,
    // without any question.
    QTest::newRow("plain password of an earlier version") << "admin" << "admin" << QStringList() << "admin";
    // With no stored password, Return on an empty field leads to two input questions, the new
    // password and its repeat. They are answered from the queued inputs.
    QTest::newRow("none: a new one asked twice") << "null" << "" << QStringList{"Ny 1", "Ny 1"} << "Ny 1";
}

// The login dialog is where a password is typed: a plain one leaves the
// database at its first login, and a person without one is asked for one.
void TestPasswordForms::loginDialogStoresAHash()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QStringList, inputs);
    QFETCH(QString, hashed);
    const TTestCompany company;
    Exec(stored == QLatin1String("null") ? QStringLiteral("update expense_Persons set Password = NULL")
                                         : QStringLiteral("update expense_Persons set Password = '%1'").arg(stored));
    TScriptedPrompt prompt;
    // Answers are queued before the dialog runs, since the questions come up inside the Return key
    // press.
    for (const QString& input : inputs)
        prompt.AnswerInput(input);
    TLoginForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The dialog may fill the field from the configuration, so it is emptied before typing.
    form.PasswordEdit->clear();
    QTest::keyClicks(form.PasswordEdit, typed);
    QTest::keyClick(form.PasswordEdit, Qt::Key_Return);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // Each queued input must have been consumed by a question. The plain-password row expects
    // zero.
    QCOMPARE(prompt.Asked().size(), inputs.size());
    QVERIFY(IsPasswordHash(StoredPassword()));
    QVERIFY(VerifyPassword(StoredPassword(), hashed));
    QCOMPARE(GetLoginPerson().Password, StoredPassword());
}

void TestPasswordForms::loginDialogWaitsAfterWrongPasswords()
{
    const TTestCompany company;
    TScriptedPrompt prompt;
    // The program's clock is replaced by a lambda that reads now by reference. Changing now moves
    // the program's time without any real waiting.
    QDateTime now(QDate(2026, 4, 1), QTime(8, 0));
    SetClock([&now] { return now; });
    // The guard puts the real clock back even when a failed check returns from the test early.
    const auto restore = qScopeGuard([] { SetClock({}); });
    TLoginForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const auto tryPassword = [&form](const QString& password) {
        form.PasswordEdit->clear();
        QTest::keyClicks(form.PasswordEdit, password);
        QTest::keyClick(form.PasswordEdit, Qt::Key_Return);
    };
    // LoginFreeTries wrong passwords in a row. Each only beeps, and no message appears yet.
    for (int attempt = 0; attempt < LoginFreeTries; ++attempt)
        tryPassword(QStringLiteral("fel"));
    QCOMPARE(prompt.Beeps(), LoginFreeTries);
    QVERIFY(prompt.Texts().isEmpty());
    // Ten seconds after the last wrong try, even the right password is refused. The message names
    // 20 seconds; moving 20 more (30 in all) lets the same password through.
    now = now.addSecs(10);
    tryPassword(QStringLiteral("admin"));
    QCOMPARE(prompt.Texts(), QStringList{QStringLiteral("För många felaktiga lösenord i rad för admin. "
                                                        "Vänta 20 sekunder och försök igen.")});
    QVERIFY(form.isVisible());
    QVERIFY(!IsLoggedIn());
    now = now.addSecs(20);
    tryPassword(QStringLiteral("admin"));
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(GetLoginPerson().Id, 1);
}

void TestPasswordForms::settingsAreTheAdministrators_data()
{
    QTest::addColumn<int>("administrator");   // the person with IS_SYSADMIN; 0: nobody
    QTest::addColumn<bool>("opens");
    // With no IS_SYSADMIN holder at all, the settings open for the logged-in person.
    QTest::newRow("nobody is administrator") << 0 << true;
    // Person 2 holds the right, so person 1 is refused and gets the message instead of the window.
    QTest::newRow("someone else is") << 2 << false;
    QTest::newRow("the person is") << 1 << true;
}

void TestPasswordForms::settingsAreTheAdministrators()
{
    QFETCH(int, administrator);
    QFETCH(bool, opens);
    const TTestCompany company;
    // A second person exists so the right can belong to someone other than the one logged in.
    Exec(QStringLiteral("insert into expense_Persons (Person_ID, Username, State) values (2, 'bertil', 1)"));
    if (administrator > 0)
        Exec(QStringLiteral("insert into expense_Access (PersonID, AccessName) values (%1, 'IS_SYSADMIN')")
                 .arg(administrator));
    QCOMPARE(Login(QStringLiteral("admin"), QStringLiteral("admin")), 1);
    TScriptedPrompt prompt;
    auto form = std::make_unique<TMainForm>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->MenuEntry(QStringLiteral("Instllningar2"))->trigger();
    // An opened settings window is found among the main form's child windows by its object name.
    QCOMPARE(form->ChildWindows().FindChild(QStringLiteral("SettingsForm")) != nullptr, opens);
    QCOMPARE(prompt.Texts(), opens ? QStringList()
                                   : QStringList{QStringLiteral("Bara en administratör får öppna inställningarna. "
                                                                "Be en administratör om hjälp.")});
    form.reset();
}

QTEST_MAIN(TestPasswordForms)
#include "tst_passwordforms.moc"
