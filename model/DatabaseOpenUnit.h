#pragma once

#include <QList>
#include <QString>

// Opening a company without windows: the databases of a folder, the structure
// version check and the automatic login. The program and qvb-cli share them.

// One database of the database folder.
struct TDatabaseRecord {
    QString Folder;      // with a trailing separator
    QString FileName;    // with its extension
    quint8 DatabaseType; // dtSQLite for ".db", dtMSSQL for ".ini", dtPostgreSQL for ".pg"

    QString DisplayName() const;
};

// Connects the database; when that fails, tells the user the error and where
// to look ("Kontrollera databasinställningar i ini-filen.") and returns false.
bool ConnectDatabase(const TDatabaseRecord& database);

// The databases of a folder: ".db" files as SQLite, ".ini" files as SQL Server
// and ".pg" files as PostgreSQL descriptions; the extensions are compared
// case-sensitively. Sorted by display name in Swedish order.
QList<TDatabaseRecord> ListDatabases(const QString& folder);
// The database of the list named `displayName` apart from case; nullptr when
// none is. On the home platform file names ignore case, and "demo" beside
// "Demo", or "Demo.pg" beside "Demo.db", would look like one in the list.
const TDatabaseRecord* SameNameApartFromCase(const QString& displayName, const QList<TDatabaseRecord>& databases);
// The record found would be gone with a list made for the call.
const TDatabaseRecord* SameNameApartFromCase(const QString& displayName, QList<TDatabaseRecord>&& databases) = delete;

// Stamps a database without DB_VERSION with the expected version, and brings
// one made by an earlier version up to date; another version is used only
// when the user insists twice.
bool CheckDatabaseVersion();
// What the automatic login came to.
enum class TAutoLogin {
    NotOffered, // the company has not exactly one person, or that one may not log in: ask who logs in
    LoggedIn,
    Cancelled,  // the person, who has no password yet, chose none: the company stays unopened
};
// Logs the only person of the company in without typing the password; a person
// without one chooses it first. After Cancelled the login must not be offered
// again, or the user would be asked the same question a second time.
TAutoLogin AutoLogin();
