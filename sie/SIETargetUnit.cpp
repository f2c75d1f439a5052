/*
 * Decides whether an SIE export may write over a named file. A missing file is allowed, and a
 * folder is refused with a suggested file name inside it. An existing file is refused when its
 * canonical path equals that of a protected file of the program, or when its first non-blank
 * character is not "#".
 */
#include "SIETargetUnit.h"

#include "ConfigFileUnit.h"
#include "ConnectionUnit.h"
#include "DatabaseOpenUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace {

struct TProtectedFile {
    QString FileName;
    QString What;   // completes "Filen … är"
};

QList<TProtectedFile> ProtectedFiles()
{
    QList<TProtectedFile> files;
    // The open company's database is protected only while a connection exists.
    if (IsConnected())
        files.append({GetDatabaseName(), QStringLiteral("det öppna företagets databas")});
    files.append({GetTemplateDatabaseFileName(), QStringLiteral("mallen som nya databaser skapas av")});
    files.append({GetIniFileName(), QStringLiteral("programmets inställningsfil")});
    for (const TDatabaseRecord& database : ListDatabases(GetDatabasePath()))
        files.append({database.Folder + database.FileName, QStringLiteral("en av företagsdatabaserna i databasmappen")});
    return files;
}

// An SIE file starts, after any blank lines, with a line that begins with "#".
// An empty file holds nothing to lose. A file that cannot be read is not known
// to be an SIE file.
bool MayBeReplaced(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char c = 0;
    // Leading carriage returns, line feeds, spaces and tabs are skipped; the first other character
    // decides.
    while (file.getChar(&c)) {
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            return c == '#';
    }
    // Reached when getChar fails. At the end, the file held only blanks and may be replaced;
    // before the end, a read failed and the file is kept.
    return file.atEnd();
}

} // namespace

QString SIETargetRefusal(const QString& fileName)
{
    const QFileInfo target(fileName);
    if (!target.exists())
        return {};
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(target.absoluteFilePath()));
    if (target.isDir())
        return QStringLiteral("%1 är en mapp. Ange namnet på den SIE-fil som ska skrivas, till exempel %2.")
            .arg(shown, QDir::toNativeSeparators(QDir(target.absoluteFilePath()).filePath(QStringLiteral("export.si"))));
    // Canonical paths resolve links and relative parts, so two paths to one file compare equal. A
    // protected file that does not exist has an empty canonical path and never matches the
    // existing target.
    const QString canonical = target.canonicalFilePath();
    for (const TProtectedFile& file : ProtectedFiles()) {
        if (QFileInfo(file.FileName).canonicalFilePath() == canonical)
            return QStringLiteral("Filen %1 är %2 och kan inte skrivas över med en SIE-fil. Välj ett annat filnamn.")
                .arg(shown, file.What);
    }
    if (!MayBeReplaced(fileName))
        return QStringLiteral("Filen %1 finns redan och är ingen SIE-fil, så den skrivs inte över. Välj ett annat "
                              "filnamn, eller ta bort filen först om den inte behövs.")
            .arg(shown);
    return {};
}
