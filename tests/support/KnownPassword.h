#pragma once

#include <QString>

// A company made from the template has an administrator (person 1, user name
// "admin") without a password, whom the first login asks to choose one. Tests
// that are about something else give the administrator a known password
// instead, as the demo company has: "admin", stored plain as the template once
// shipped it.
inline const QString KnownAdministratorPassword = QStringLiteral("admin");

// In the connected company.
void GiveAdministratorKnownPassword();
// In an SQLite company file that is not connected (a copy the test hands to
// the program).
void GiveAdministratorKnownPassword(const QString& databaseFile);
