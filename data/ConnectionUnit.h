#pragma once

#include "DatabaseEngineUnit.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QString>

// The one process-wide database connection.

// Opens the connection to folder + fileName: an SQLite file, or the SQL Server
// catalogue that the server description file names. Raises on every failure
// and then leaves no connection behind.
void Connect(const QString& folder, const QString& fileName, quint8 databaseType);
// The open connection; raises "No DB connected!" when there is none.
QSqlDatabase GetConnection();
bool IsConnected();
void Disconnect();
quint8 GetDatabaseType();
// A statement prepared once per connection and kept until the connection
// closes; the caller binds its values, runs it and finishes it. The columns of
// its result are the same on every run, so a reader may keep them here.
struct TPreparedStatement {
    QSqlQuery Query;
    QStringList Columns;
    QHash<QString, int> ColumnIndex;   // as the query object keeps it
    bool ColumnsKnown = false;
};
TPreparedStatement& PreparedStatement(const QString& sql);
// The engine of the connected database type.
const TDatabaseEngine& GetDatabaseEngine();
QString GetDatabaseName();

// The message for an error the engine reported on the open company. A fault the
// bookkeeper can mend (a read-only file, a full disk, another program holding
// the lock, a table the company lacks) is told in a sentence that names the
// database and says what to do, with the engine's own text on a line below it
// for support; any other error keeps the engine's text.
QString DatabaseErrorText(const QSqlError& error);
// Raises that message: EDatabaseBusy when another program held the lock past
// every retry, else EDatabaseError.
[[noreturn]] void RaiseDatabaseError(const QSqlError& error);

// A transaction on the connection that rolls back unless committed. One opened
// while another is open joins it: the outermost commits or rolls back the whole.
// On SQLite it holds the database's write lock from its start, so that a read
// inside it never has to become a write while another program writes; it
// raises EDatabaseBusy when another program keeps that lock for too long.
class TTransaction {
public:
    TTransaction();
    ~TTransaction();
    void Commit();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

private:
    bool m_open = false;
};
