#include "ServerCompanyUnit.h"

#include "ConfigFileUnit.h"
#include "DatabaseEngineUnit.h"
#include "ErrorUnit.h"
#include "SqlScriptUnit.h"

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
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(DatabaseEngine(dtPostgreSQL).DriverName(), connectionName);
        db.setHostName(company.Host);
        if (company.Port > 0)
            db.setPort(company.Port);
        db.setDatabaseName(database);
        db.setUserName(company.User);
        db.setPassword(company.Password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        try {
            if (!db.open())
                throw EError(db.lastError().text());
            work(db);
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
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

} // namespace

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

void DropServerCompany(const TServerCompany& company)
{
    OnMaintenanceCatalogue(company, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QuotedName(company.Database)));
}
