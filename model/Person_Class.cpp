/*
 * Keeps the one logged-in person of the running program in a file-level pointer, and counts wrong
 * passwords in a row per user name in a hash that lives as long as the program. Login first checks
 * the wait left for the name, then lets a fresh TPerson load and verify itself through CheckLogin,
 * updates the name's failure count, and hands the person to HoldLoginPerson. HoldLoginPerson makes
 * a person without a password choose one, then sets the change log person and takes ownership.
 * Login and LoginWithoutPassword both raise while someone is held, so Logout must come between two
 * logins.
 */
#include "Person_Class.h"

#include "ChangeLogUnit.h"
#include "ClockUnit.h"
#include "ErrorUnit.h"
#include "PasswordUnit.h"
#include "PromptUnit.h"
#include "SettingsUnit.h"

#include <QHash>

#include <memory>

namespace {

// Null while nobody is logged in; HoldLoginPerson is what sets it, Logout is what clears it.
std::unique_ptr<TPerson> LoginPerson;

// The wrong passwords in a row of a user name, within the running program.
struct TLoginFailures {
    // Wrong tries in a row; it is not reset when a wait runs out, only when a login succeeds or
    // ForgetLoginFailures runs.
    int Count = 0;
    // Moment of the latest wrong try; the wait is counted from it.
    QDateTime Last;
};
// Keyed by the user name exactly as given, so names that differ only in case are counted apart.
QHash<QString, TLoginFailures> Failures;

// A result at or below 0 is returned unchanged, and the person is destroyed with the unique_ptr,
// so a failed check holds no one.
int HoldLoginPerson(std::unique_ptr<TPerson> person, int result)
{
    if (result <= 0)
        return result;
    // Nobody is logged in without a password: a person who has none yet, as
    // the administrator of a new company, chooses one first.
    if (person->Password.isEmpty() && !ChooseFirstPassword(*person))
        return -1;
    // Whatever the program changes from now on is logged as this person's.
    SetChangeLogPerson(person->Id);
    // The move comes last, so a cancelled first password leaves LoginPerson null and the change
    // log person untouched.
    LoginPerson = std::move(person);
    return result;
}

} // namespace

TPerson::TPerson(QObject* owner) : TValdrona(QStringLiteral("Persons"), QStringLiteral("Person_ID"), owner) {}

// Answers whether any of the listed tables still refers to the person; the AddParam calls with
// pkOr add the further invoice and purchase columns next to the table's fkPersonID condition.
bool TPerson::CanDelete()
{
    const int key = Id;
    TValdrona_ADOQuery& query = Query();
    // Query() is the entity's own query, which AddFieldValues also fills, so it is cleared before
    // and after so these conditions reach no other statement.
    query.CloseAndClear();
    const QString invoices = TablePrefix + QStringLiteral("Invoices");
    const QString purchases = TablePrefix + QStringLiteral("PurchaseRegistrations");
    query.AddCondition(TablePrefix + QStringLiteral("Access"), QStringLiteral("PersonID"), key);
    query.AddCondition(TablePrefix + QStringLiteral("Cards"), QStringLiteral("fkPersonID"), key);
    query.AddCondition(invoices, QStringLiteral("fkPersonID"), key);
    query.AddParam(invoices, QStringLiteral("fkAttestPerson"), pkOr, key);
    query.AddParam(invoices, QStringLiteral("fkCreatedBy"), pkOr, key);
    query.AddCondition(purchases, QStringLiteral("fkPersonID"), key);
    query.AddParam(purchases, QStringLiteral("fkCreatedBy"), pkOr, key);
    query.AddCondition(TablePrefix + QStringLiteral("PersonSettings"), QStringLiteral("fkPersonID"), key);
    query.AddCondition(TablePrefix + QStringLiteral("PersonInternalAccountRelation"), QStringLiteral("fkPersonID"), key);
    const bool referenced = query.AnyRowExists();
    query.CloseAndClear();
    return !referenced;
}

void TPerson::LoadFromQuery(TValdrona_ADOQuery& query)
{
    TValdrona::LoadFromQuery(query);
    FirstName = query.FieldAsText(QStringLiteral("FirstName"));
    LastName = query.FieldAsText(QStringLiteral("LastName"));
    fkLanguageID = query.FieldAsText(QStringLiteral("fkLanguageID"));
    EmailAddress = query.FieldAsText(QStringLiteral("EmailAddress"));
    Username = query.FieldAsText(QStringLiteral("Username"));
    Password = query.FieldAsText(QStringLiteral("Password"));
    fkAttestPerson = query.FieldAsInteger(QStringLiteral("fkAttestPerson"));
    EmployeeNumber = query.FieldAsText(QStringLiteral("EmployeeNumber"));
    State = query.FieldAsInteger(QStringLiteral("State"));
    // Any stored value above 0 is taken as true.
    EnableEmail = query.FieldAsInteger(QStringLiteral("EnableEmail")) > 0;
    LastPasswordEmail = query.FieldAsDate(QStringLiteral("LastPasswordEmail"));
    // A new entity with key 0 runs no access lookups, and both rights stay false.
    const bool stored = Id > 0;
    IsSysAdmin = stored && HasAccess(QString::fromLatin1(AccessRight::Administrator), Id);
    CanFinish = stored && HasAccess(QString::fromLatin1(AccessRight::MayFinish), Id);
}

// fkLanguageID is read but not written here.
void TPerson::AddFieldValues()
{
    const QString table = PrefixedTableName();
    TValdrona_ADOQuery& query = Query();
    query.AddValue(table, QStringLiteral("FirstName"), FirstName);
    query.AddValue(table, QStringLiteral("LastName"), LastName);
    query.AddValue(table, QStringLiteral("EmailAddress"), EmailAddress);
    query.AddValue(table, QStringLiteral("Username"), Username);
    query.AddValue(table, QStringLiteral("Password"), Password);
    query.AddValue(table, QStringLiteral("EmployeeNumber"), EmployeeNumber);
    query.AddValue(table, QStringLiteral("State"), State);
    query.AddValue(table, QStringLiteral("EnableEmail"), EnableEmail ? 1 : 0);
    query.AddValue(table, QStringLiteral("LastPasswordEmail"), DateParam(LastPasswordEmail));
    // At 0 or below the column is left out of the statement altogether.
    if (fkAttestPerson > 0)
        query.AddValue(table, QStringLiteral("fkAttestPerson"), fkAttestPerson);
}

QString TPerson::GetDisplayText()
{
    return FirstName + u' ' + LastName;
}

// Only the first row of the template is loaded; a found person whose State is not 1 gives false,
// yet its fields are loaded.
bool TPerson::LoadLoginPerson(const QString& username)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getPersonByUsername.sql"));
    query.SetPlaceholder(QStringLiteral("{Username}"), username);
    query.OpenTemplate();
    if (query.IsEmpty())
        return false;
    LoadFromQuery(query);
    return Id > 0 && State == 1;
}

// A person that fails to load gives -1 without its password being verified.
int TPerson::CheckLogin(const QString& username, const QString& password)
{
    if (!LoadLoginPerson(username) || !VerifyPassword(Password, password))
        return -1;
    return Id;
}

// The wait is checked before anything is loaded, so while a name waits, even the right password is
// refused, and the refusal neither counts nor moves the wait.
int Login(const QString& username, const QString& password)
{
    if (LoginPerson)
        throw EError(QStringLiteral("Already a loginperson assigned!"));
    if (const int wait = LoginWaitLeft(username); wait > 0) {
        ShowError(QStringLiteral("För många felaktiga lösenord i rad för %1. Vänta %2 och försök igen.")
                      .arg(username, wait == 1 ? QStringLiteral("1 sekund") : QStringLiteral("%1 sekunder").arg(wait)));
        return -1;
    }
    auto person = std::make_unique<TPerson>();
    const int result = person->CheckLogin(username, password);
    if (result > 0) {
        Failures.remove(username);
    } else {
        // operator[] creates the entry, so tries with a user name that does not exist count as
        // well.
        TLoginFailures& failures = Failures[username];
        ++failures.Count;
        failures.Last = CurrentDateTime();
    }
    return HoldLoginPerson(std::move(person), result);
}

// No wait is checked and no failure is counted here.
int LoginWithoutPassword(const QString& username)
{
    if (LoginPerson)
        throw EError(QStringLiteral("Already a loginperson assigned!"));
    auto person = std::make_unique<TPerson>();
    const int result = person->LoadLoginPerson(username) ? person->Id : -1;
    return HoldLoginPerson(std::move(person), result);
}

// Example: Count 5 with the last try at 12:00:00.400 and now 12:00:10.000 gives 20400 ms left,
// (20400 + 999) / 1000 = 21 seconds. Since Count stays at 5 or more, every further wrong try
// restarts the 30 second wait.
int LoginWaitLeft(const QString& username)
{
    const auto failures = Failures.constFind(username);
    if (failures == Failures.cend() || failures->Count < LoginFreeTries)
        return 0;
    const qint64 left = CurrentDateTime().msecsTo(failures->Last.addSecs(LoginWaitSeconds));
    // A part of a second still to wait is told as a whole one.
    return left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
}

void ForgetLoginFailures()
{
    Failures.clear();
}

// The reference stays valid only until Logout destroys the person.
TPerson& GetLoginPerson()
{
    if (!LoginPerson)
        throw EError(QStringLiteral("No loginperson assigned!"));
    return *LoginPerson;
}

bool IsLoggedIn()
{
    return LoginPerson != nullptr;
}

// The counted failures are kept.
void Logout()
{
    LoginPerson.reset();
    SetChangeLogPerson(0);
}

// The first query only asks whether anyone holds the Administrator right; when no Access row has
// it, every person counts as an administrator.
bool IsAdministrator(int personId)
{
    TValdrona_ADOQuery anyAdministrator;
    anyAdministrator.AddCondition(TablePrefix + QStringLiteral("Access"), QStringLiteral("AccessName"),
                                  QString::fromLatin1(AccessRight::Administrator));
    return !anyAdministrator.AnyRowExists() || HasAccess(QString::fromLatin1(AccessRight::Administrator), personId);
}
