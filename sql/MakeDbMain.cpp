// qvb-makedb OUTPUT.db SCRIPT.sql...
// Builds a fresh SQLite database from SQL scripts, run in the order given. A
// statement ends with a line whose last character is ';'; lines that begin
// with "--" are comments. Any failing statement ends the run with its file,
// line and text, and leaves no database behind, so that the build never
// installs a half-made file.

#include "ErrorUnit.h"
#include "SqlScriptUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

#include <cstdio>

namespace {

// Runs every script into a new database file; raises on the first failure.
void MakeDatabase(const QString& fileName, const QStringList& scripts)
{
    const QString connectionName = QStringLiteral("qvb-makedb");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(fileName);
        if (!db.open())
            throw EError(fileName + QStringLiteral(": ") + db.lastError().text());
        // One transaction: the scripts insert row by row, and each commit of its
        // own would wait for the disk.
        db.transaction();
        for (const QString& script : scripts)
            RunSqlScript(db, script);
        if (!db.commit())
            throw EError(fileName + QStringLiteral(": ") + db.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    if (arguments.size() < 2) {
        std::fputs("usage: qvb-makedb OUTPUT.db SCRIPT.sql...\n", stderr);
        return 2;
    }
    const QString target = arguments.takeFirst();
    const QString building = target + QStringLiteral(".part");
    QFile::remove(building);
    try {
        MakeDatabase(building, arguments);
    } catch (const EError& error) {
        QFile::remove(building);
        std::fprintf(stderr, "qvb-makedb: %s\n", error.what());
        return 1;
    }
    QFile::remove(target);
    if (!QFile::rename(building, target)) {
        std::fprintf(stderr, "qvb-makedb: cannot replace %s\n", qPrintable(target));
        QFile::remove(building);
        return 1;
    }
    return 0;
}
