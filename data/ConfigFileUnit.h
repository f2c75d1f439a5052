#pragma once

#include <QString>

// The installation's configuration file (qvb.ini beside the program) and the
// server description files. Every read and write opens the file anew.

inline constexpr QChar PathSeparator = u'/';
QString WithTrailingSeparator(const QString& folder);

QString GetProgramPath();                 // the program's folder with a trailing separator
// Tests and tools run from another folder than the installation: an empty path restores the real one.
void SetProgramPath(const QString& folder);
QString GetIniFileName();

QString ReadIniString(const QString& fileName, const QString& section, const QString& key);
void WriteIniString(const QString& fileName, const QString& section, const QString& key,
                    const QString& value);   // raises EError when the file cannot be written
// Writes a choice the program offers again at the next start (the last database,
// the last user) to the configuration file. A file that cannot be written must
// not stop the work at hand: the user is told, once per file, that the choice
// was not remembered, and the work goes on.
void RememberIniString(const QString& section, const QString& key, const QString& value);

QString ReplaceProgramPath(const QString& text);
// SETTINGS/<key> of the configuration file, {ProgramPath} replaced, "\" read as the separator,
// with a trailing separator.
QString GetFolderSetting(const QString& key);
// The database and template folders; an empty setting means the folder "DB" or
// "Template" beside the program.
QString GetDatabasePath();
QString GetTemplatePath();
// The template company that new databases are copied from.
QString GetTemplateDatabaseFileName();
QString GetSQLFilePath();
