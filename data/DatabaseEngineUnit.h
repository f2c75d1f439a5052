#pragma once

#include <QString>
#include <QtGlobal>

class QSqlDatabase;
class QSqlError;

// The database types a company can live in; the number is what the database
// listing and the connection carry.
enum TDatabaseType : quint8 { dtMSSQL = 0, dtSQLite = 1 };

// Everything that differs between the database types, in one place: how a
// connection is described and checked, how a text literal is written, how a
// refused duplicate key and a lock held too long are recognised, how a writing
// transaction begins, and where the SQL templates live.
class TDatabaseEngine {
public:
    virtual ~TDatabaseEngine() = default;

    virtual TDatabaseType Type() const = 0;
    // The Qt SQL driver that serves this type.
    virtual QString DriverName() const = 0;
    // Points the connection at the company that `path` (folder + file name) describes;
    // raises when the description is incomplete or the company is missing.
    virtual void Describe(QSqlDatabase& db, const QString& path) const = 0;
    // Runs once the driver has opened the connection; raises when it is no company.
    virtual void CheckOpened(QSqlDatabase& db, const QString& path) const;
    // The SQL literal of a text whose quotes are already doubled.
    virtual QString TextLiteral(const QString& quotedText) const;
    virtual bool IsUniqueViolation(const QSqlError& error) const = 0;
    // Whether the values of a template may be bound to a prepared statement
    // instead of written into its text.
    virtual bool BindsTemplateValues() const = 0;
    // The error says another connection held a lock for longer than the engine waits.
    virtual bool IsBusy(const QSqlError& error) const = 0;
    // Begins a transaction that holds the database's write lock from its start,
    // so nobody can change what it reads before it ends.
    virtual QString BeginWriteStatement() const = 0;
    // The folder below the template path that holds this type's SQL templates.
    virtual QString TemplateFolderName() const = 0;
};

// The engine of a database type; raises "Unknown DatabaseType" for any other number.
const TDatabaseEngine& DatabaseEngine(quint8 databaseType);
