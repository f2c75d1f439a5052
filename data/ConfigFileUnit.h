#pragma once

#include <QString>

// The installation's configuration file and the server description files. Every
// read and write opens the file anew. A portable installation keeps qvb.ini beside
// the program; an installed program keeps one per user (see ProgramPlacesUnit.h).

inline constexpr QChar PathSeparator = u'/';
QString WithTrailingSeparator(const QString& folder);

QString GetProgramPath();                 // the program's folder with a trailing separator
// Tests and tools run from another folder than the installation: an empty path restores the real one.
// The places that follow from the program's folder are settled anew.
void SetProgramPath(const QString& folder);
// The folder of the installation's own files (help, SQL templates, template and demo
// company), with a trailing separator: the program's folder when portable, the
// installed data folder otherwise. {ProgramPath} names it.
QString GetInstallationPath();
QString GetIniFileName();
// The first start of an installed program for this user: the user's configuration
// file is made from the installed default and, when that leaves the database folder
// unset, the companies that come with the installation are copied into the user's
// database folder. Does nothing for a portable installation or once the user's file
// exists. Raises EError when a file or folder cannot be made.
void PrepareFirstStart();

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
// "Template" beside the program, or for an installed program the user's "DB" and
// the installed "Template".
QString GetDatabasePath();
QString GetTemplatePath();
// The template company that new databases are copied from.
QString GetTemplateDatabaseFileName();
QString GetSQLFilePath();
