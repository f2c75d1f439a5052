#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// The database types a company can live in; the number is what the database
// listing and the connection carry.
enum TDatabaseType : quint8 { dtMSSQL = 0, dtSQLite = 1, dtPostgreSQL = 2 };

// The engine errors a bookkeeper can do something about, told apart from the rest.
enum class TDatabaseFault { ReadOnly, Full, Busy, WrongStructure, Other };

// Everything that differs between the database types, in one place: how a
// connection is described and checked, how a text literal is written, how a
// refused duplicate key is recognised, and where the SQL templates live.
class TDatabaseEngine {
public:
    virtual ~TDatabaseEngine() = default;

    // The Qt SQL driver that serves this type.
    virtual QString DriverName() const = 0;
    // Points the connection at the company that `path` (folder + file name) describes;
    // raises when the description is incomplete or the company is missing.
    virtual void Describe(QSqlDatabase& db, const QString& path) const = 0;
    // Called when the driver could not open the connection: whether the engine
    // asked the user for a missing password, so that opening is worth one more try.
    virtual bool AskPassword(QSqlDatabase& db) const;
    // Runs once the driver has opened the connection; raises when it is no company.
    virtual void CheckOpened(QSqlDatabase& db, const QString& path) const;
    // The SQL literal of a text whose quotes are already doubled.
    virtual QString TextLiteral(const QString& quotedText) const;
    // A column as a statement names it. The program writes a column whose name
    // is a keyword of T-SQL in brackets ("[Currency]"), which SQL Server and
    // SQLite understand.
    virtual QString ColumnName(const QString& column) const;
    virtual bool IsUniqueViolation(const QSqlError& error) const = 0;
    // Whether the values of a template may be bound to a prepared statement
    // instead of written into its text.
    virtual bool BindsTemplateValues() const = 0;
    // Another program holds the lock the statement needs; trying again later may succeed.
    virtual bool IsBusy(const QSqlError& error) const = 0;
    // What kind of fault the engine reported.
    virtual TDatabaseFault Fault(const QSqlError& error) const = 0;
    // Runs a statement; while the engine reports the database busy, waits a
    // little and tries again, a bounded number of times. False when it failed.
    bool Exec(QSqlQuery& query, const QString& statement) const;
    // The same for the statement the query has prepared.
    bool ExecPrepared(QSqlQuery& query) const;
    // Opens a transaction that holds the write lock from its first statement on.
    // Returns the error, which is invalid when the transaction began.
    virtual QSqlError BeginTransaction(QSqlDatabase& db) const;
    // Returns the error, which is invalid when the transaction was committed.
    virtual QSqlError CommitTransaction(QSqlDatabase& db) const;
    // Whether a refused statement ends the transaction around it, so that a
    // statement that may be refused on purpose runs in a savepoint.
    virtual bool RefusalEndsTransaction() const { return false; }
    // Whether a result is best read forward only. Every result is read whole
    // into memory at once (TValdrona_ADOQuery), so this is only about speed.
    virtual bool ReadsForwardOnly() const { return true; }
    // The folder below the template path that holds this type's SQL templates.
    virtual QString TemplateFolderName() const = 0;

private:
    bool RetryWhileBusy(QSqlQuery& query, const std::function<bool()>& attempt) const;
};

// A column as the table names it, without the brackets a statement puts
// around a reserved word ("[Currency]").
QString PlainColumnName(const QString& column);

// The engine of a database type; raises "Unknown DatabaseType" for any other number.
const TDatabaseEngine& DatabaseEngine(quint8 databaseType);
