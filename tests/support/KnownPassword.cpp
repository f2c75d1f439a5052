/*
 * Sets the administrator's (person 1) password to the known one, either through the program's own
 * query in the connected company or through a separate, briefly opened SQLite connection to a
 * file.
 */
#include "KnownPassword.h"

#include "QueryUnit.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString SetPassword = QStringLiteral("update expense_Persons set Password = '%1' where Person_ID = 1")
                                .arg(KnownAdministratorPassword);

} // namespace

void GiveAdministratorKnownPassword()
{
    TValdrona_ADOQuery query;
    query.ExecText(SetPassword);
}

void GiveAdministratorKnownPassword(const QString& databaseFile)
{
    const QString connection = QStringLiteral("KnownPassword");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(databaseFile);
        QSqlQuery query(database);
        // Exactly one row must change; a file that will not open or has no person 1 ends the run
        // with both error texts.
        if (!database.open() || !query.exec(SetPassword) || query.numRowsAffected() != 1)
            qFatal("Cannot give the administrator of %s a password: %s", qPrintable(databaseFile),
                   qPrintable(query.lastError().text() + database.lastError().text()));
    }
    // Called after the inner block, so the database and query objects that use the connection are
    // already gone.
    QSqlDatabase::removeDatabase(connection);
}
