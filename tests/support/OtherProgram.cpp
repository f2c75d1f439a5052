/*
 * Gives a test a second connection to the test company, opened with the same engine description
 * the program uses, plus helpers that install triggers which refuse row changes. TOtherProgram
 * registers a connection named after its own address, takes the write lock on request, and on
 * destruction rolls back and removes the connection. The trigger helpers run through the connected
 * company's Exec and choose SQLite or PostgreSQL syntax by its database type.
 */
#include "OtherProgram.h"

#include "CompanyQueries.h"
#include "ConnectionUnit.h"
#include "DatabaseEngineUnit.h"

#include <QSqlError>
#include <QSqlQuery>

TOtherProgram::TOtherProgram(const TTestCompany& company)
    : m_name(QStringLiteral("other program %1").arg(quintptr(this))), m_databaseType(company.DatabaseType())
{
    const TDatabaseEngine& engine = DatabaseEngine(m_databaseType);
    QSqlDatabase db = QSqlDatabase::addDatabase(engine.DriverName(), m_name);
    engine.Describe(db, company.DatabasePath());
    if (!db.open())
        qFatal("The other program cannot open the company: %s", qPrintable(db.lastError().text()));
}

TOtherProgram::~TOtherProgram()
{
    {
        QSqlDatabase db = Database();
        // Rolls back first, so a write lock still held is released before the connection closes.
        db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool TOtherProgram::TakeWriteLock(std::chrono::milliseconds wait)
{
    QSqlQuery query(Database());
    if (m_databaseType != dtPostgreSQL) {
        // SQLite: busy_timeout lets BEGIN IMMEDIATE wait up to `wait` for the write lock; with 0
        // it fails at once while another writer holds it.
        query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(wait.count()));
        return query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    // lock_timeout 0 would wait without end; NOWAIT is the no-wait.
    if (!Database().transaction())
        return false;
    // The lock mode conflicts with itself and with inserts, updates and deletes, so it shuts out
    // other writers to the invoices.
    const bool locked =
        wait.count() > 0
            ? query.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(wait.count()))
                  && query.exec(QStringLiteral("LOCK TABLE expense_Invoices IN SHARE ROW EXCLUSIVE MODE"))
            : query.exec(QStringLiteral("LOCK TABLE expense_Invoices IN SHARE ROW EXCLUSIVE MODE NOWAIT"));
    // A failed statement leaves the transaction aborted, so it is rolled back before false is
    // returned.
    if (!locked)
        Database().rollback();
    return locked;
}

bool TOtherProgram::Rollback()
{
    // The SQLite transaction was begun by a plain statement, not by QSqlDatabase::transaction, so
    // it is ended the same way.
    if (m_databaseType != dtPostgreSQL)
        return QSqlQuery(Database()).exec(QStringLiteral("ROLLBACK"));
    return Database().rollback();
}

void CreateRefusingTrigger(const QString& name, const QString& timing, const QString& table,
                           const QString& condition, const QString& message)
{
    if (GetDatabaseType() != dtPostgreSQL) {
        // SQLite: the condition becomes the trigger's WHEN clause, and raise(abort) fails the
        // whole statement with the message.
        Exec(QStringLiteral("create trigger %1 %2 on %3 when %4 begin select raise(abort, '%5'); end")
                 .arg(name, timing, table, condition, message));
        return;
    }
    // PostgreSQL needs a trigger function of the same name; returning new lets rows that are not
    // refused go through.
    Exec(QStringLiteral("create function %1() returns trigger language plpgsql as $$ begin "
                        "if %2 then raise exception '%3'; end if; return new; end $$")
             .arg(name, condition, message));
    Exec(QStringLiteral("create trigger %1 %2 on %3 for each row execute function %1()").arg(name, timing, table));
}

void DropRefusingTrigger(const QString& name, const QString& table)
{
    if (GetDatabaseType() != dtPostgreSQL) {
        Exec(QStringLiteral("drop trigger if exists %1").arg(name));
        return;
    }
    // The trigger is dropped before the function it calls.
    Exec(QStringLiteral("drop trigger if exists %1 on %2").arg(name, table));
    Exec(QStringLiteral("drop function if exists %1()").arg(name));
}
