#pragma once

#include <QString>

class QSqlDatabase;

// Runs an SQL script file on a connection: a statement ends with a line whose
// last character is ';', and lines that begin with "--" are comments. Raises
// EError naming the file, line and statement on the first failing statement.
void RunSqlScript(QSqlDatabase& db, const QString& fileName);
