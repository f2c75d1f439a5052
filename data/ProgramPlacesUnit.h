#pragma once

#include <QString>

// Where an installation keeps its configuration file, its own files and its companies.
//
// A portable folder (the build's dist folder, or a copy of it) that its user may
// write keeps everything beside the programs. An installed program (/usr/bin/qvb)
// reads its own files from the installed data folder (share/qvb beside bin/) and
// keeps each user's configuration file and companies in that user's folders:
// $XDG_CONFIG_HOME/qvb/qvb.ini, made from the installed default on the first start,
// and $XDG_DATA_HOME/qvb/DB, where the companies that come with the installation
// (the demo company) are copied on the first start.

// What the rule looks at. Every folder has a trailing separator.
struct TProgramFolder {
    QString Folder;           // the folder of the running program file
    bool Writable = true;     // whether this user may write there
    QString InstalledData;    // the installed data folder beside it; empty when there is none
    QString ConfigHome;       // the user's configuration folder ($XDG_CONFIG_HOME)
    QString DataHome;         // the user's data folder ($XDG_DATA_HOME)
};

// What follows from it. Every folder has a trailing separator.
struct TProgramPlaces {
    bool PerUser = false;           // the configuration file and companies are the user's
    QString InstallationPath;       // the installation's own files; what {ProgramPath} names
    QString IniFileName;            // the configuration file
    QString DefaultIniFileName;     // the installed default the user's file is made from; empty when portable
    QString DefaultDatabasePath;    // the database folder when the configuration leaves it unset
    QString DefaultTemplatePath;    // the template folder when the configuration leaves it unset
};

// The rule. An installed data folder beside the program also makes an installation
// per user when root, who may write /usr/bin, starts the program.
TProgramPlaces PlacesOf(const TProgramFolder& folder);

// Looks at the folder, the file system and the environment.
TProgramFolder ExamineProgramFolder(const QString& programFolder);
