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
// descriptions; the extensions are compared case-sensitively. Sorted by display
// name in Swedish order.
QList<TDatabaseRecord> ListDatabases(const QString& folder);

// Stamps a database without DB_VERSION with the expected version, and brings
// one made by an earlier version up to date; another version is used only
// when the user insists twice.
bool CheckDatabaseVersion();
// Logs the only person of the company in without a password; false when the
// company has not exactly one person or that person may not log in. A person
// without a password is asked for a new one (and may decline).
bool AutoLogin();
