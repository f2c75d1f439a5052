#include "ServerCompanyUnit.h"

#include "ConfigFileUnit.h"
#include "DatabaseEngineUnit.h"
#include "ErrorUnit.h"
#include "SqlScriptUnit.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

namespace {

// A catalogue name as an SQL identifier: in double quotes, so that its case is kept.
QString QuotedName(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

// Runs `work` on a connection of its own to `database` on the company's server.
void OnServer(const TServerCompany& company, const QString& database, const std::function<void(QSqlDatabase&)>& work)
{
    const QString connectionName = QStringLiteral("qvb-server-company");
    // Declared before the connection, so that it removes it once the connection is let go.
    const auto remove = qScopeGuard([&connectionName] { QSqlDatabase::removeDatabase(connectionName); });
    QSqlDatabase db = QSqlDatabase::addDatabase(DatabaseEngine(dtPostgreSQL).DriverName(), connectionName);
    db.setHostName(company.Host);
    if (company.Port > 0)
        db.setPort(company.Port);
    db.setDatabaseName(database);
    db.setUserName(company.User);
    db.setPassword(company.Password);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db.open())
        throw EError(db.lastError().text());
    work(db);
}

// Every server has the maintenance catalogue "postgres"; a new catalogue is made from there.
void OnMaintenanceCatalogue(const TServerCompany& company, const QString& statement)
{
    OnServer(company, QStringLiteral("postgres"), [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw EError(query.lastError().text());
    });
}

// The server keeps at most this many bytes of a name and silently cuts the
// rest, so that the description would name a catalogue that does not exist.
constexpr qsizetype MaxCatalogueNameBytes = 63;
// The port a PostgreSQL server listens on unless it is told otherwise.
constexpr int DefaultServerPort = 5432;

} // namespace

QStringList ServerCompanyScripts()
{
    const QString folder = QFileInfo(GetTemplateDatabaseFileName()).absolutePath() + u'/';
    return {folder + QStringLiteral("PostgreSQL.sql"), folder + QStringLiteral("Template.sql")};
}

void WriteServerDescription(const QString& path, const TServerCompany& company)
{
    const QString section = QStringLiteral("PostgreSQL");
    WriteIniString(path, section, QStringLiteral("HOST"), company.Host);
    if (company.Port > 0)
        WriteIniString(path, section, QStringLiteral("PORT"), QString::number(company.Port));
    WriteIniString(path, section, QStringLiteral("DATABASE"), company.Database);
    WriteIniString(path, section, QStringLiteral("USER"), company.User);
    if (!company.Password.isEmpty())
        WriteIniString(path, section, QStringLiteral("PASSWORD"), company.Password);
}

void CreateServerCompany(const TServerCompany& company, const QStringList& scripts)
{
    if (company.Database.toUtf8().size() > MaxCatalogueNameBytes)
        throw EError(QStringLiteral("Katalogens namn är för långt för servern (högst %1 byte).").arg(MaxCatalogueNameBytes));
    OnMaintenanceCatalogue(company, QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                                        .arg(QuotedName(company.Database)));
    try {
        OnServer(company, company.Database, [&](QSqlDatabase& db) {
            // One transaction: a failing script leaves no half-made structure.
            if (!db.transaction())
                throw EError(db.lastError().text());
            for (const QString& script : scripts)
                RunSqlScript(db, script);
            if (!db.commit())
                throw EError(db.lastError().text());
        });
    } catch (...) {
        DropServerCompany(company);
        throw;
    }
}

void CreateCompanyOnServer(const TServerCompany& company, const QString& descriptionFile)
{
    CreateServerCompany(company, ServerCompanyScripts());
    TServerCompany described = company;
    described.Password.clear();
    WriteServerDescription(descriptionFile, described);
}

TServerCompany ProposedServerCompany(const QString& companyName)
{
    TServerCompany company;
    company.Host = QStringLiteral("localhost");
    company.Port = DefaultServerPort;
    company.Database = companyName;
    company.User = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    return company;
}

void DropServerCompany(const TServerCompany& company)
{
    OnMaintenanceCatalogue(company, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QuotedName(company.Database)));
}
