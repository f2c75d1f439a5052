// The start-up sequence: version check, automatic login or the login dialog,
// the caption, change of database and closing the database.
#include "StartupUnit.h"

#include "CompanyQueries.h"
#include "ConnectionUnit.h"
#include "DatabaseFormUnit.h"
#include "Installation.h"
#include "LoginFormUnit.h"
#include "MainFormUnit.h"
#include "InvoiceRegFormUnit.h"
#include "KnownPassword.h"
#include "ModalDriver.h"
#include "PasswordUnit.h"
#include "Person_Class.h"
#include "QueryUnit.h"
#include "ReadOnlyPath.h"
#include "SQLCacheUnit.h"
#include "ScriptedPrompt.h"
#include "SettingsUnit.h"
#include "ValdronaConstantUnit.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Registers TAnswer with the meta-type system so QList<TAnswer> can be a QTest data column.
Q_DECLARE_METATYPE(TAnswer)

namespace {

// Compared character for character with the prompt's texts, \r\n line breaks included.
const QString VersionQuestion = QStringLiteral("Databasen är en annan version än vad som förväntades.\r\n"
                                               "Kontrollera din installation eller kontakta support.\r\n\r\n"
                                               "Vill du forsätta? (ej rekommenderat)");
const QString VersionWarning = QStringLiteral(
    "PROGRAMMET ANVÄNDER NU EN VERSION AV DATABASEN SOM EVENTUELLT INTE ÄR KOMPATIBEL.\r\n"
    "Detta kan innebära problem som i värsta fall kan leda till datakorruption.\r\n"
    "Kontakta support för mer information.\r\n\r\n"
    "Tryck \"Avbryt\" för att avsluta programmet.");

// Builds the SQL with arg(). A password given as an empty QString is stored as '' and not as NULL.
void AddPerson(int id, const QString& username, const QString& password, int state)
{
    Exec(QStringLiteral("INSERT INTO expense_Persons (Person_ID, FirstName, LastName, Username, Password, State) "
                        "VALUES (%1, 'Per', 'Ek', '%2', '%3', %4)").arg(id).arg(username, password).arg(state));
}

// Connects the installation's company DB/<name>.db as the dialog would.
void ConnectCompany(const TInstallation& installation, const QString& name)
{
    // The folder path ends in "DB/", and the file name is the company name plus ".db".
    Connect(installation.Path(QStringLiteral("DB/")), name + QStringLiteral(".db"), dtSQLite);
}

// Shows the main window and runs its start-up, pressing "Anslut" in the database dialog.
void StartUpConnected(TMainForm& form)
{
    form.show();
    // Registered after show() and before StartUp(), since the database dialog runs modally inside
    // StartUp(); the handler clicks Open.
    OnModal<TDatabaseForm>([](TDatabaseForm& dialog) { QTest::mouseClick(dialog.Open, Qt::LeftButton); });
    form.StartUp();
}

// Notes whether a login dialog is shown while it lives, and closes one at once,
// so that a test that expects none cannot hang on it.
class TLoginDialogWatch : public QObject {
public:
    // Installed on the application, so it sees the events of every object, including dialogs
    // created later.
    TLoginDialogWatch() { QApplication::instance()->installEventFilter(this); }
    ~TLoginDialogWatch() override { QApplication::instance()->removeEventFilter(this); }
    TLoginDialogWatch(const TLoginDialogWatch&) = delete;
    TLoginDialogWatch& operator=(const TLoginDialogWatch&) = delete;
    bool Shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a Show event of a TLoginForm counts. Other windows and other events pass untouched.
        if (auto* dialog = qobject_cast<TLoginForm*>(watched); dialog && event->type() == QEvent::Show) {
            Shown = true;
            // The reject is queued with a zero delay, so it runs from the dialog's own event loop
            // after the show has finished.
            QTimer::singleShot(0, dialog, &QDialog::reject);
        }
        // Returning false passes the event on, so the dialog still shows normally.
        return false;
    }
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Closes the database after every test so the next test starts with no connection or login.
    void cleanup() { CloseDatabase(); }
    void databaseVersion_data();
    void databaseVersion();
    void loginDialogOnlyWhenNeeded_data();
    void loginDialogOnlyWhenNeeded();
    void firstLoginOfANewCompany_data();
    void firstLoginOfANewCompany();
    void loginDialogFillsFromTheConfiguration();
    void failedLogin_data();
    void failedLogin();
    void successfulLoginRemembersTheUser_data();
    void successfulLoginRemembersTheUser();
    void startUpOpensTheDemoCompany();
    void refusedStepEndsTheProgram_data();
    void refusedStepEndsTheProgram();
    void changeOfDatabaseDropsTheTemplateCache();
    void changeOfDatabaseRefusedKeepsEverything();
    void closingTheMainWindowClosesTheDatabase();
    void failedStartReturnsToTheDatabaseDialog_data();
    void failedStartReturnsToTheDatabaseDialog();
    void loginDialogSaysWhenNobodyMayLogIn();
    void databaseFolderThatCannotBeCreatedEndsTheProgram();
};

void TestStartup::databaseVersion_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<TAnswer>>("answers");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("storedAfter");
    const QString current = QString::number(ExpectedDatabaseVersion);
    // A missing version row is written with the current version, and start-up goes on without
    // asking.
    QTest::newRow("missing is stamped") << QString() << QList<TAnswer>{} << true << QStringList{} << current;
    QTest::newRow("current") << current << QList<TAnswer>{} << true << QStringList{} << current;
    // Version 18 is updated to the current version silently.
    QTest::newRow("18 is brought up to date") << "18" << QList<TAnswer>{} << true << QStringList{} << current;
    // A No is followed by what became of the company and what to do.
    const QString notOpened = QStringLiteral("Databasen {db} öppnades inte, eftersom den har strukturversion 17 och "
                                             "programmet använder version %1.\r\nDen är för gammal för att den här "
                                             "versionen av programmet ska kunna uppdatera den. Kontakta support för "
                                             "att få den uppdaterad.")
                                  .arg(ExpectedDatabaseVersion);
    QTest::newRow("17, No") << "17" << QList<TAnswer>{TAnswer::No} << false << QStringList{VersionQuestion, notOpened}
                            << "17";
    QTest::newRow("17, Yes then Cancel") << "17" << QList<TAnswer>{TAnswer::Yes, TAnswer::Cancel} << false
                                         << QStringList{VersionQuestion, VersionWarning} << "17";
    QTest::newRow("17, Yes then OK") << "17" << QList<TAnswer>{TAnswer::Yes, TAnswer::OK} << true
                                     << QStringList{VersionQuestion, VersionWarning} << "17";
}

void TestStartup::databaseVersion()
{
    QFETCH(QString, stored);
    QFETCH(QList<TAnswer>, answers);
    QFETCH(bool, goesOn);
    QFETCH(QStringList, asked);
    QFETCH(QString, storedAfter);
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Bolag.db"));
    ConnectCompany(installation, QStringLiteral("Bolag"));
    // An empty data value means the version row is deleted, not set to an empty string.
    if (stored.isEmpty())
        Exec(QStringLiteral("DELETE FROM expense_Settings WHERE SettingName = 'DB_VERSION'"));
    else
        SetSetting(QStringLiteral("DB_VERSION"), stored);
    TScriptedPrompt prompt;
    for (TAnswer answer : answers)
        prompt.Answer(answer);
    QCOMPARE(CheckDatabaseVersion(), goesOn);
    // {db} in the expected texts becomes the native path of the company file.
    asked.replaceInStrings(QStringLiteral("{db}"), QDir::toNativeSeparators(installation.Path(QStringLiteral("DB/Bolag.db"))));
    QCOMPARE(prompt.Texts(), asked);
    // Enter must not pick the answer that the question itself advises against.
    if (!asked.isEmpty())
        QCOMPARE(prompt.Asked().at(0).Default, std::optional<TAnswer>(TAnswer::No));
    // Only the Yes rows check kinds and buttons: an error with Yes and No, then a warning with OK
    // and Cancel.
    if (asked.size() == 2 && asked.at(1) == VersionWarning) {
        QCOMPARE(prompt.Asked().at(0).Kind, TMessageKind::Error);
        QCOMPARE(prompt.Asked().at(0).Buttons, TButtons::YesNo);
        QCOMPARE(prompt.Asked().at(1).Kind, TMessageKind::Warning);
        QCOMPARE(prompt.Asked().at(1).Buttons, TButtons::OKCancel);
    }
    // A version the program will not update stays at 17, even when the user chooses to go on.
    QCOMPARE(GetSetting(QStringLiteral("DB_VERSION"), QString()), storedAfter);
}

void TestStartup::loginDialogOnlyWhenNeeded_data()
{
    QTest::addColumn<int>("firstState");
    QTest::addColumn<bool>("secondPerson");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("one person, state 1") << 1 << false << false;
    QTest::newRow("one person, state 0") << 0 << false << true;
    QTest::newRow("two persons, the second without a password") << 1 << true << true;
}

void TestStartup::loginDialogOnlyWhenNeeded()
{
    QFETCH(int, firstState);
    QFETCH(bool, secondPerson);
    QFETCH(bool, dialog);
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Bolag.db"));
    ConnectCompany(installation, QStringLiteral("Bolag"));
    // No WHERE clause, so every person gets the state; at first the company has one person.
    Exec(QStringLiteral("UPDATE expense_Persons SET State = %1").arg(firstState));
    // A second person added with an empty password makes automatic login impossible.
    if (secondPerson)
        AddPerson(2, QStringLiteral("per"), QString(), 1);
    bool shown = false;
    if (dialog)
        OnModal<TLoginForm>([&shown](TLoginForm& form) {
            shown = true;
            QTest::mouseClick(form.ExitButton, Qt::LeftButton);
        });
    // LoginPerson succeeds only in the automatic case, where no dialog is needed.
    QCOMPARE(LoginPerson(nullptr), !dialog);
    QCOMPARE(shown, dialog);
    QCOMPARE(IsLoggedIn(), !dialog);
}

void TestStartup::firstLoginOfANewCompany_data()
{
    QTest::addColumn<QStringList>("inputs");   // answers to the questions for a first password
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("asked");   // the questions and messages of the prompt
    // The password and its repeat. Both rows expect two prompt entries in all.
    QTest::newRow("password chosen") << QStringList{"Första 1", "Första 1"} << true << 2;
    QTest::newRow("cancelled") << QStringList() << false << 2;
}

// The new company's administrator chooses a password at the automatic login,
// once: a cancelled question is not asked again by the login dialog, and the
// program does not go on into the company.
void TestStartup::firstLoginOfANewCompany()
{
    QFETCH(QStringList, inputs);
    QFETCH(bool, opened);
    QFETCH(int, asked);
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Nytt.db"), QStringLiteral("Template/qvb.db"));
    // LASTUSEDDB makes the database dialog preselect the new company, and StartUpConnected then
    // opens it.
    installation.Write(QStringLiteral("LASTUSEDDB"), QStringLiteral("Nytt"));
    TScriptedPrompt prompt;
    for (const QString& input : inputs)
        prompt.AnswerInput(input);
    // Any login dialog is noted and closed at once, so the test checks it stayed unshown instead
    // of hanging.
    const TLoginDialogWatch loginDialog;
    TMainForm form;
    StartUpConnected(form);
    QVERIFY(!loginDialog.Shown);
    QCOMPARE(prompt.Asked().size(), asked);
    QCOMPARE(prompt.Asked().first().Text,
             QStringLiteral("Välj ett lösenord för Ekonomi Admin. Ett nytt företag, eller en ny person, har inget "
                            "lösenord ännu."));
    QCOMPARE(form.isVisible(), opened);
    QCOMPARE(IsLoggedIn(), opened);
    if (!opened)
        return;
    QCOMPARE(form.windowTitle(), QStringLiteral("Valdrona konteringsprogram [Ekonomi Admin]"));
    // The company has a single person, so the unfiltered SELECT reads that person's new hash.
    QVERIFY(VerifyPassword(Scalar(QStringLiteral("SELECT Password FROM expense_Persons")).toString(),
                           QStringLiteral("Första 1")));
}

void TestStartup::loginDialogFillsFromTheConfiguration()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Bolag.db"));
    ConnectCompany(installation, QStringLiteral("Bolag"));
    AddPerson(2, QStringLiteral("per"), QStringLiteral("hemligt"), 1);
    // Person 3 has state 0 and stays out of the list, so the combo box holds two users, admin and
    // per.
    AddPerson(3, QStringLiteral("vilande"), QStringLiteral("x"), 0);
    // Written as "PER" but shown as "per", so the configured user name is matched without regard
    // to case.
    installation.Write(QStringLiteral("LASTUSER"), QStringLiteral("PER"), QStringLiteral("LOGIN"));
    installation.Write(QStringLiteral("PASSWORD"), QStringLiteral("hemligt"), QStringLiteral("LOGIN"));
    TLoginForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Login"));
    QCOMPARE(form.UserComboBox->count(), 2);
    QCOMPARE(form.UserComboBox->currentText(), QStringLiteral("per"));
    QCOMPARE(form.PasswordEdit->text(), QStringLiteral("hemligt"));
    QCOMPARE(form.PasswordEdit->echoMode(), QLineEdit::Password);
    QCOMPARE(QApplication::focusWidget(), form.PasswordEdit);
    // The stored password is not used until "Logga in" is pressed.
    QVERIFY(!IsLoggedIn());
    // Three Tabs from the password field, recording the focus after each. Their order is user
    // list, login button, exit button.
    QList<QWidget*> order;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget());
    }
    QCOMPARE(order, (QList<QWidget*>{form.UserComboBox, form.LoginButton, form.ExitButton}));
}

void TestStartup::failedLogin_data()
{
    QTest::addColumn<QString>("lastUser");
    QTest::addColumn<QString>("typed");
    QTest::newRow("wrong password") << "admin" << "fel";
    QTest::newRow("differs only in case") << "admin" << "Admin";
    // A trailing blank makes the password wrong, so typed text is not trimmed.
    QTest::newRow("trailing blank") << "admin" << "admin ";
    // A last user missing from the database leaves the list with no selection (index -1).
    QTest::newRow("last user no longer exists") << "borta" << "admin";
}

void TestStartup::failedLogin()
{
    QFETCH(QString, lastUser);
    QFETCH(QString, typed);
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Bolag.db"));
    ConnectCompany(installation, QStringLiteral("Bolag"));
    installation.Write(QStringLiteral("LASTUSER"), lastUser, QStringLiteral("LOGIN"));
    TScriptedPrompt prompt;
    TLoginForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (lastUser == QStringLiteral("borta"))
        QCOMPARE(form.UserComboBox->currentIndex(), -1);
    QTest::keyClicks(form.PasswordEdit, typed);
    QTest::keyClick(form.PasswordEdit, Qt::Key_Return);
    // A failed login only beeps; no message box is asked.
    QCOMPARE(prompt.Beeps(), 1);
    QCOMPARE(prompt.Asked().size(), 0);
    QCOMPARE(form.PasswordEdit->text(), QString());
    QCOMPARE(QApplication::focusWidget(), form.PasswordEdit);
    QVERIFY(form.isVisible());
    QVERIFY(!IsLoggedIn());
    // A failed login does not overwrite the remembered last user.
    QCOMPARE(installation.Read(QStringLiteral("LASTUSER"), QStringLiteral("LOGIN")), lastUser);
    // Another try is allowed.
    form.UserComboBox->setCurrentIndex(0);
    QTest::keyClicks(form.PasswordEdit, QStringLiteral("admin"));
    QTest::keyClick(form.PasswordEdit, Qt::Key_Return);
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void TestStartup::successfulLoginRemembersTheUser_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("lastUser");
    QTest::addColumn<int>("messages");
    QTest::newRow("writable configuration") << true << "per" << 0;
    // The login holds all the same (no half login that refuses the next one),
    // and the user hears once that the choice was not remembered.
    QTest::newRow("read-only configuration") << false << "" << 1;
}

void TestStartup::successfulLoginRemembersTheUser()
{
    QFETCH(bool, writable);
    QFETCH(QString, lastUser);
    QFETCH(int, messages);
    TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Bolag.db"));
    ConnectCompany(installation, QStringLiteral("Bolag"));
    AddPerson(2, QStringLiteral("per"), QStringLiteral("Hemligt 1"), 1);
    // Some file systems or users can still write the locked file, and then the row is skipped.
    if (!writable && !installation.LockConfiguration())
        QSKIP("this file system cannot make qvb.ini unwritable");
    TScriptedPrompt prompt;
    // Two logins in one run; the second shows that the first left nothing that blocks a new login.
    for (int login = 0; login < 2; ++login) {
        TLoginForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.UserComboBox->setCurrentIndex(form.UserComboBox->findText(QStringLiteral("per")));
        QTest::keyClicks(form.PasswordEdit, QStringLiteral("Hemligt 1"));
        QTest::mouseClick(form.LoginButton, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(GetLoginPerson().Id, 2);
        Logout();
    }
    // When the configuration cannot be written, reading LASTUSER afterwards gives an empty string.
    QCOMPARE(installation.Read(QStringLiteral("LASTUSER"), QStringLiteral("LOGIN")), lastUser);
    QCOMPARE(prompt.Asked().size(), messages);
    if (messages > 0)
        QCOMPARE(prompt.Asked().first().Kind, TMessageKind::Warning);
}

void TestStartup::startUpOpensTheDemoCompany()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Demo.db"));
    installation.AddCompany(QStringLiteral("DB/Annat.db"));
    installation.Write(QStringLiteral("LASTUSEDDB"), QStringLiteral("Demo"));
    TMainForm form;
    form.show();
    QString preselected;
    OnModal<TDatabaseForm>([&preselected](TDatabaseForm& dialog) {
        // Records the database the dialog preselected. Return then accepts it.
        preselected = dialog.cbDatabase->currentText();
        QTest::keyClick(dialog.cbDatabase, Qt::Key_Return);
    });
    form.StartUp();
    QCOMPARE(preselected, QStringLiteral("Demo"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Valdrona konteringsprogram [Anna Svensson]"));
    QVERIFY(form.isVisible());
    // The working screen is open, without a close box, with the cursor in "Ver.nr.".
    auto* invoiceForm = qobject_cast<TInvoiceRegForm*>(form.ChildWindows().FindChild(QStringLiteral("InvoiceRegForm")));
    QVERIFY(invoiceForm);
    // The close box belongs to the invoice window's parent frame, so the flags are read there.
    QVERIFY(!(invoiceForm->parentWidget()->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(invoiceForm->focusWidget()->objectName(), QStringLiteral("InvoiceNr"));
    QCOMPARE(GetDatabaseName(), installation.Path(QStringLiteral("DB/Demo.db")));
}

void TestStartup::refusedStepEndsTheProgram_data()
{
    QTest::addColumn<QString>("refused");
    QTest::newRow("database dialog") << "database";
    QTest::newRow("version") << "version";
    QTest::newRow("login") << "login";
}

void TestStartup::refusedStepEndsTheProgram()
{
    QFETCH(QString, refused);
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Demo.db"));
    if (refused == QStringLiteral("version")) {
        ConnectCompany(installation, QStringLiteral("Demo"));
        // Version 17 is refused by the single No queued for this test.
        SetSetting(QStringLiteral("DB_VERSION"), QStringLiteral("17"));
        Disconnect();
    }
    if (refused == QStringLiteral("login")) {
        ConnectCompany(installation, QStringLiteral("Demo"));
        // A second person with an empty password forces the login dialog, whose Exit the handler
        // clicks.
        AddPerson(2, QStringLiteral("per"), QString(), 1);
        Disconnect();
    }
    TScriptedPrompt prompt;
    prompt.Answer(TAnswer::No);
    TMainForm form;
    form.show();
    OnModal<TDatabaseForm>([refused](TDatabaseForm& dialog) {
        QTest::mouseClick(refused == QStringLiteral("database") ? dialog.Exit : dialog.Open, Qt::LeftButton);
    });
    // Both handlers are registered in every row, since StartUp may show either dialog depending on
    // the refused step.
    OnModal<TLoginForm>([](TLoginForm& dialog) { QTest::mouseClick(dialog.ExitButton, Qt::LeftButton); });
    form.StartUp();
    QVERIFY(!form.isVisible());
    QVERIFY(!IsLoggedIn());
    QCOMPARE(form.windowTitle(), QStringLiteral("Valdrona konteringsprogram"));
}

void TestStartup::changeOfDatabaseDropsTheTemplateCache()
{
    const TInstallation installation;
    // A template folder of the test's own, so that a template can change between the two databases.
    QDir().mkpath(installation.Path(QStringLiteral("sql/SQLite")));
    // The test uses its own copy of the templates, so an edit can be made between the two
    // databases.
    for (const QFileInfo& file : QDir(qEnvironmentVariable("QVB_DIST_DIR") + QStringLiteral("/sql/SQLite")).entryInfoList(QDir::Files))
        QFile::copy(file.filePath(), installation.Path(QStringLiteral("sql/SQLite/") + file.fileName()));
    installation.Write(QStringLiteral("SQLFILEPATH"), QStringLiteral("{ProgramPath}/sql"));
    installation.AddCompany(QStringLiteral("DB/Demo.db"));
    installation.AddCompany(QStringLiteral("DB/Nytt.db"), QStringLiteral("Template/qvb.db"));
    // The new company then needs no first-password question. The switch must ask nothing, as
    // checked after the trigger.
    GiveAdministratorKnownPassword(installation.Path(QStringLiteral("DB/Nytt.db")));
    installation.Write(QStringLiteral("LASTUSEDDB"), QStringLiteral("Demo"));

    TMainForm form;
    StartUpConnected(form);
    QCOMPARE(form.windowTitle(), QStringLiteral("Valdrona konteringsprogram [Anna Svensson]"));
    const QStringList before = GetSQL(QStringLiteral("getFirstPerson.sql"));

    QFile changed(installation.Path(QStringLiteral("sql/SQLite/getFirstPerson.sql")));
    QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Append));
    // Appends two lines. If the change of database drops the template cache, the template reads
    // two lines longer than before; a kept cache gives the old size.
    changed.write("\n-- edited\n");
    changed.close();
    // One child window: the change asks nothing.
    form.OpenChildWindow(QStringLiteral("InvoiceRegForm"), [] { return new QWidget; });
    TScriptedPrompt prompt;
    OnModal<TDatabaseForm>([](TDatabaseForm& dialog) {
        dialog.cbDatabase->setCurrentIndex(dialog.cbDatabase->findText(QStringLiteral("Nytt")));
        QTest::mouseClick(dialog.Open, Qt::LeftButton);
    });
    form.MenuEntry(QStringLiteral("Bytdatabas1"))->trigger();
    QCOMPARE(prompt.Asked().size(), 0);
    // The old invoice window is gone; a new one opened after the new login.
    QCOMPARE(form.ChildWindows().ChildCount(), 1);
    QVERIFY(qobject_cast<TInvoiceRegForm*>(form.ChildWindows().FindChild(QStringLiteral("InvoiceRegForm"))));
    QCOMPARE(GetDatabaseName(), installation.Path(QStringLiteral("DB/Nytt.db")));
    QCOMPARE(form.windowTitle(), QStringLiteral("Valdrona konteringsprogram [Ekonomi Admin]"));
    QCOMPARE(GetSQL(QStringLiteral("getFirstPerson.sql")).size(), before.size() + 2);
    QCOMPARE(installation.Read(QStringLiteral("LASTUSEDDB")), QStringLiteral("Nytt"));
}

void TestStartup::changeOfDatabaseRefusedKeepsEverything()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Demo.db"));
    TMainForm form;
    StartUpConnected(form);
    form.OpenChildWindow(QStringLiteral("InvoiceRegForm"), [] { return new QWidget; });
    form.OpenChildWindow(QStringLiteral("SettingsForm"), [] { return new QWidget; });
    TScriptedPrompt prompt;
    // With two child windows the change asks a question first. No keeps the windows, the
    // connection and the login.
    prompt.Answer(TAnswer::No);
    form.ChangeDatabase();
    QCOMPARE(prompt.Asked().size(), 1);
    QCOMPARE(form.ChildWindows().ChildCount(), 2);
    QVERIFY(IsConnected());
    QVERIFY(IsLoggedIn());
}

void TestStartup::closingTheMainWindowClosesTheDatabase()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Demo.db"));
    {
        TMainForm form;
        StartUpConnected(form);
        QVERIFY(IsLoggedIn());
        // Loads the template into the cache before the database is closed.
        GetSQL(QStringLiteral("getUsers.sql"));
        form.MenuEntry(QStringLiteral("Avsluta1"))->trigger();
        QVERIFY(!form.isVisible());
    }
    QVERIFY(!IsLoggedIn());
    QVERIFY(!IsConnected());
    const int reads = SQLFileReadCount();
    ConnectCompany(installation, QStringLiteral("Demo"));
    GetSQL(QStringLiteral("getUsers.sql"));
    // After a new connection the template is read from file again, one more read, so closing
    // dropped the cache.
    QCOMPARE(SQLFileReadCount(), reads + 1);
}

void TestStartup::failedStartReturnsToTheDatabaseDialog_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("read-only folder") << "folder"
                                      << "Databasen Demo ligger i en skrivskyddad mapp:\r\n<DB>\r\n\r\n"
                                         "Programmet måste kunna skriva i både databasfilen och mappen den ligger i. "
                                         "Be din systemadministratör om skrivrätt, eller välj en annan databas.";
    QTest::newRow("read-only file") << "file"
                                    << "Databasen Demo är skrivskyddad:\r\n<DB>/Demo.db\r\n\r\n"
                                       "Programmet måste kunna skriva i både databasfilen och mappen den ligger i. "
                                       "Be din systemadministratör om skrivrätt, eller välj en annan databas.";
    QTest::newRow("damaged database") << "no settings"
                                      << "Följande fel uppstod när databasen skulle öppnas: ";
}

void TestStartup::failedStartReturnsToTheDatabaseDialog()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Demo.db"));
    ConnectCompany(installation, QStringLiteral("Demo"));
    // In every row the file lacks its version row; the "no settings" row also drops the whole
    // settings table.
    Exec(QStringLiteral("DELETE FROM expense_Settings WHERE SettingName = 'DB_VERSION'"));
    if (fault == QStringLiteral("no settings"))
        Exec(QStringLiteral("DROP TABLE expense_Settings"));
    Disconnect();
    const QString folder = installation.Path(QStringLiteral("DB"));
    std::optional<TReadOnlyPath> readOnly;
    if (fault == QStringLiteral("folder"))
        readOnly.emplace(folder);
    if (fault == QStringLiteral("file"))
        readOnly.emplace(installation.Path(QStringLiteral("DB/Demo.db")));
    // If this user can still write despite the changed permissions, the row cannot fail as
    // intended and is skipped.
    if (readOnly && !readOnly->IsReadOnly())
        QSKIP("This file system lets this user write anyway");

    TScriptedPrompt prompt;
    TMainForm form;
    form.show();
    int dialogs = 0;
    bool connectedOnReturn = true;
    // A std::function so the handler can register itself again. The first dialog re-registers and
    // then clicks Open, because the second dialog appears modally inside that click; the second
    // dialog records whether a connection is still open and clicks Exit.
    std::function<void(TDatabaseForm&)> answer = [&](TDatabaseForm& dialog) {
        ++dialogs;
        if (dialogs == 1) {
            OnModal<TDatabaseForm>(answer);
            QTest::mouseClick(dialog.Open, Qt::LeftButton);
        } else {
            connectedOnReturn = IsConnected();
            QTest::mouseClick(dialog.Exit, Qt::LeftButton);
        }
    };
    OnModal<TDatabaseForm>(answer);
    form.StartUp();
    // Restores the permissions at once, before the checks, so a failed check does not leave a
    // locked folder or file.
    readOnly.reset();

    QCOMPARE(dialogs, 2);
    QVERIFY(!connectedOnReturn);
    QCOMPARE(prompt.Asked().size(), 1);
    QCOMPARE(prompt.Asked().first().Kind, TMessageKind::Error);
    // <DB> becomes the database folder. startsWith is used because the damaged-database text
    // continues with the error itself.
    QVERIFY2(prompt.Texts().first().startsWith(message.replace(QStringLiteral("<DB>"), folder)),
             qPrintable(prompt.Texts().first()));
    QVERIFY(!IsConnected());
    QVERIFY(!IsLoggedIn());
    QVERIFY(!form.isVisible());
}

void TestStartup::loginDialogSaysWhenNobodyMayLogIn()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Bolag.db"));
    ConnectCompany(installation, QStringLiteral("Bolag"));
    Exec(QStringLiteral("UPDATE expense_Persons SET State = 0"));
    TLoginForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // With no active person the list is empty. A label says so, and only Exit can be pressed.
    QCOMPARE(form.UserComboBox->count(), 0);
    QVERIFY(form.NoUserLabel->isVisible());
    QCOMPARE(form.NoUserLabel->text(),
             QStringLiteral("Det finns ingen aktiv användare i databasen.\nBe administratören aktivera en användare."));
    QVERIFY(!form.LoginButton->isEnabled());
    QVERIFY(form.ExitButton->isEnabled());

    // With a person who may log in, the dialog says nothing of the kind.
    Exec(QStringLiteral("UPDATE expense_Persons SET State = 1"));
    TLoginForm other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // A new dialog is needed, since the list and label are set when the dialog is built and shown.
    QVERIFY(!other.NoUserLabel->isVisible());
    QVERIFY(other.LoginButton->isEnabled());
}

void TestStartup::databaseFolderThatCannotBeCreatedEndsTheProgram()
{
    const TInstallation installation;
    // A folder beneath a file cannot be made, whoever asks.
    installation.Write(QStringLiteral("DATABASEPATH"), QStringLiteral("{ProgramPath}/qvb.ini/DB"));
    TScriptedPrompt prompt;
    TMainForm form;
    form.show();
    form.StartUp();
    // The folder path in the message ends in a slash. The program ends with one error, without a
    // connection or a visible main window.
    QCOMPARE(prompt.Texts(), QStringList{QStringLiteral("Databasmappen finns inte och kan inte skapas:\r\n")
                                         + installation.Path(QStringLiteral("qvb.ini/DB/"))
                                         + QStringLiteral("\r\n\r\nKontrollera DATABASEPATH i ini-filen och att "
                                                          "du har skrivrätt där.")});
    QCOMPARE(prompt.Asked().first().Kind, TMessageKind::Error);
    QVERIFY(!form.isVisible());
    QVERIFY(!IsConnected());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
