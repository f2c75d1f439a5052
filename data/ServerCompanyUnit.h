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

// The scripts a company on a server is made from: the structure and the
// template's content, which the installation keeps beside the template database.
QStringList ServerCompanyScripts();
// Writes the description file that the database dialog lists and Connect opens.
void WriteServerDescription(const QString& path, const TServerCompany& company);
// Creates the company's catalogue on the server and runs the scripts (the
// structure, then the content) into it; raises EError on the first failure
// and then leaves no catalogue behind. A catalogue that exists already, or a
// name the server would shorten, is refused before anything is made.
void CreateServerCompany(const TServerCompany& company, const QStringList& scripts);
// Makes a new company on the server from the installation's scripts and writes
// its description file. The password is used to make it but not written down.
void CreateCompanyOnServer(const TServerCompany& company, const QString& descriptionFile);
// What the question of a new company's server proposes: this computer, the
// server's usual port, a catalogue named as the company, and the user's login.
TServerCompany ProposedServerCompany(const QString& companyName);
// Removes the catalogue; nothing happens when it does not exist.
void DropServerCompany(const TServerCompany& company);
