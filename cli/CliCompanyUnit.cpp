/*
 * TCliCompany opens the company named by --database for one command. It finds the database file in
 * the database folder, connects, checks the database version and logs in. m_connected and
 * m_loggedIn record how far it got, so the destructor undoes only those steps. Failures are shown
 * with ShowError rather than thrown, apart from the user and password check.
 */
#include "CliCompanyUnit.h"

#include "CliCommandUnit.h"

#include "ConfigFileUnit.h"
#include "ConnectionUnit.h"
#include "DatabaseOpenUnit.h"
#include "ErrorUnit.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "SQLCacheUnit.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

// The database whose display name (file name without its extension) is the
// name; an exact match first, then one without regard to case.
std::optional<TDatabaseRecord> FindDatabase(const QList<TDatabaseRecord>& databases, const QString& displayName)
{
    // An exact match returns at once. The first case-insensitive match is only kept as a fallback:
    // with "Demo" listed before "demo", the name "demo" still opens "demo".
    std::optional<TDatabaseRecord> caseInsensitive;
    for (const TDatabaseRecord& database : databases) {
        if (database.DisplayName() == displayName)
            return database;
        if (!caseInsensitive && database.DisplayName().compare(displayName, Qt::CaseInsensitive) == 0)
            caseInsensitive = database;
    }
    return caseInsensitive;
}

// A script's author must learn where qvb-cli looked, what it found there and how
// to point it elsewhere.
QString NoSuchDatabaseText(const QString& name, const QList<TDatabaseRecord>& databases)
{
    const QString folder = QDir::toNativeSeparators(GetDatabasePath());
    QString text = QStringLiteral("Det finns ingen databas med namnet %1 i databasmappen %2.\r\n").arg(name, folder);
    // Three cases are told apart: the folder is missing, it is empty, or it holds other databases,
    // which are then listed.
    if (!QFileInfo(folder).isDir()) {
        text += QStringLiteral("Mappen finns inte.");
    } else if (databases.isEmpty()) {
        text += QStringLiteral("Mappen innehåller inga databaser.");
    } else {
        QStringList names;
        for (const TDatabaseRecord& database : databases)
            names.append(database.DisplayName());
        text += QStringLiteral("Databaser i mappen: ") + names.join(QStringLiteral(", "))
            + QStringLiteral(". Ange en av dem med --database.");
    }
    return text + QStringLiteral("\r\nEn annan databasmapp väljs med DATABASEPATH i ")
        + QDir::toNativeSeparators(GetIniFileName()) + u'.';
}

// As at start-up: the one person of a company logs in by itself; otherwise the
// given user name and password are checked.
bool LogIn(const QCommandLineParser& parser)
{
    // When automatic login is offered its result is final, and --user and --password are not
    // consulted.
    if (const TAutoLogin automatic = AutoLogin(); automatic != TAutoLogin::NotOffered)
        return automatic == TAutoLogin::LoggedIn;
    if (!parser.isSet(QStringLiteral("user"))) {
        ShowError(QStringLiteral("Databasen har flera användare: ange --user och --password."));
        return false;
    }
    const QString user = parser.value(QStringLiteral("user"));
    if (Login(user, parser.value(QStringLiteral("password"))) > 0)
        return true;
    ShowError(QStringLiteral("Inloggningen misslyckades för användaren ") + user + u'.');
    return false;
}

} // namespace

TCliCompany::TCliCompany(const QCommandLineParser& parser)
{
    // Checked before any lookup, so this EUsage is thrown while nothing is connected yet.
    if (parser.isSet(QStringLiteral("user")) != parser.isSet(QStringLiteral("password")))
        RefuseUsage(QStringLiteral("--user och --password anges tillsammans"));
    const QString name = parser.value(QStringLiteral("database"));
    const QList<TDatabaseRecord> databases = ListDatabases(GetDatabasePath());
    const std::optional<TDatabaseRecord> database = FindDatabase(databases, name);
    if (!database) {
        ShowError(NoSuchDatabaseText(name, databases));
        return;
    }
    if (!ConnectDatabase(*database))
        return;
    m_connected = true;
    // The version check must pass before login is tried. Catching here keeps the constructor from
    // throwing after connecting: a constructor that throws never runs its destructor, and the
    // connection would stay open.
    try {
        m_loggedIn = CheckDatabaseVersion() && LogIn(parser);
    } catch (const EError& error) {
        ShowError(error.Message());
    }
}

TCliCompany::~TCliCompany()
{
    // Steps are undone in reverse order, logout before disconnect. The SQL cache is freed even
    // when nothing was connected.
    if (m_loggedIn)
        Logout();
    if (m_connected)
        Disconnect();
    FreeSQLCache();
}
