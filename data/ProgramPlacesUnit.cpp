/*
 * Turns the folder of the running program into the places an installation uses:
 * ExamineProgramFolder reads the file system and the user's standard folders into a
 * TProgramFolder, and PlacesOf derives every path from that record alone, without touching the
 * disk, so the rule can be run on any made-up folder.
 */
#include "ProgramPlacesUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString ProductFolder = QStringLiteral("qvb/");
const QString IniName = QStringLiteral("qvb.ini");

// cleanPath drops a trailing slash except on the root, so the check keeps "/" from becoming "//";
// "/opt/qvb/" becomes "/opt/qvb" and then "/opt/qvb/" again.
QString FolderWithSeparator(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

} // namespace

TProgramPlaces PlacesOf(const TProgramFolder& folder)
{
    TProgramPlaces places;
    // An unwritable folder or an installed data folder makes it per user; /usr/bin with share/qvb
    // beside it is per user even for root.
    places.PerUser = !folder.Writable || !folder.InstalledData.isEmpty();
    places.InstallationPath = folder.InstalledData.isEmpty() ? folder.Folder : folder.InstalledData;
    places.DefaultTemplatePath = places.InstallationPath + QStringLiteral("Template/");
    if (places.PerUser) {
        places.IniFileName = folder.ConfigHome + ProductFolder + IniName;
        // Only a per-user installation has a default to copy from; a portable one leaves this
        // empty.
        places.DefaultIniFileName = places.InstallationPath + IniName;
        places.DefaultDatabasePath = folder.DataHome + ProductFolder + QStringLiteral("DB/");
    } else {
        places.IniFileName = folder.Folder + IniName;
        places.DefaultDatabasePath = folder.Folder + QStringLiteral("DB/");
    }
    return places;
}

TProgramFolder ExamineProgramFolder(const QString& programFolder)
{
    TProgramFolder folder;
    folder.Folder = FolderWithSeparator(programFolder);
    folder.Writable = QFileInfo(folder.Folder).isWritable();
    // Where the install step puts the data, relative to where it puts the programs.
    const QString installedData = folder.Folder + QStringLiteral(QVB_INSTALLED_DATA_FROM_BIN);
    // A missing path or a plain file leaves InstalledData empty, which PlacesOf reads as portable.
    if (QFileInfo(installedData).isDir())
        folder.InstalledData = FolderWithSeparator(installedData);
    folder.ConfigHome = FolderWithSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    folder.DataHome = FolderWithSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return folder;
}
