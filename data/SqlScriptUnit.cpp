/*
 * Runs a UTF-8 SQL script on the given connection, one statement at a time. Lines are gathered
 * until a statement ends. On the first failure it raises EError naming the file, the line the
 * statement began on and the statement text.
 */
#include "SqlScriptUnit.h"

#include "ErrorUnit.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

namespace {

void RunStatement(QSqlDatabase& db, const QString& statement, const QString& where)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        throw EError(where + QStringLiteral(": ") + query.lastError().text() + QStringLiteral("\n") + statement);
}

} // namespace

void RunSqlScript(QSqlDatabase& db, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EError(fileName + QStringLiteral(": ") + file.errorString());
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);

    QStringList lines;
    int lineNumber = 0;
    int firstLine = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNumber;
        const QString trimmed = line.trimmed();
        // Only whole-line "--" comments are skipped; a comment after code on the same line stays
        // in the statement.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        if (lines.isEmpty())
            firstLine = lineNumber;
        lines.append(line);
        // A statement ends only at a line whose trimmed text ends in ';', so two statements on one
        // line are run as one text.
        if (trimmed.endsWith(u';')) {
            QString statement = lines.join(u'\n').trimmed();
            // The closing semicolon is dropped before the statement is run.
            statement.chop(1);
            RunStatement(db, statement, fileName + u':' + QString::number(firstLine));
            lines.clear();
        }
    }
    // Text left after the last semicolon still runs as a final statement.
    if (!lines.isEmpty())
        RunStatement(db, lines.join(u'\n'), fileName + u':' + QString::number(firstLine));
}
