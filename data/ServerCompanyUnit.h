#pragma once

#include <QString>
#include <QStringList>

// Where a company on a PostgreSQL server lives: what its description file
// ("Namn.pg" in the database folder) holds.
struct TServerCompany {
    QString Host;
    int Port = 0;          // 0: the server's default port
    QString Database;
    QString User;
    QString Password;      // empty: PGPASSFILE or ~/.pgpass, or asked at connect
};

// Writes the description file that the database dialog lists and Connect opens.
void WriteServerDescription(const QString& path, const TServerCompany& company);
// Creates the company's catalogue on the server and runs the scripts (the
// structure, then the content) into it; raises EError on the first failure
// and then leaves no catalogue behind.
void CreateServerCompany(const TServerCompany& company, const QStringList& scripts);
// Removes the catalogue; nothing happens when it does not exist.
void DropServerCompany(const TServerCompany& company);
