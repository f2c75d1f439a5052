#include "DatabaseOpenUnit.h"

#include "ConnectionUnit.h"
#include "DatabaseUpgradeUnit.h"
#include "ErrorUnit.h"
#include "PasswordUnit.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "QueryUnit.h"
#include "SettingsUnit.h"
#include "ValdronaConstantUnit.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {


// What follows when the user, or a script that cannot answer, does not take the
// risk of a company of another structure version.
QString NotOpenedText(int version)
{
    const QString text = QStringLiteral("Databasen %1 öppnades inte, eftersom den har strukturversion %2 och "
                                        "programmet använder version %3.\r\n")
                             .arg(QDir::toNativeSeparators(GetDatabaseName()))
                             .arg(version)
                             .arg(ExpectedDatabaseVersion);
    if (version > ExpectedDatabaseVersion)
        return text + QStringLiteral("Den har använts med en nyare version av programmet. Uppdatera programmet "
                                     "och öppna databasen igen.");
    return text + QStringLiteral("Den är för gammal för att den här versionen av programmet ska kunna uppdatera "
                                 "den. Kontakta support för att få den uppdaterad.");
}

} // namespace

QString TDatabaseRecord::DisplayName() const
{
    return FileName.left(FileName.lastIndexOf(u'.'));
}

bool ConnectDatabase(const TDatabaseRecord& database)
{
    try {
        Connect(database.Folder, database.FileName, database.DatabaseType);
        return true;
    } catch (const EError& error) {
        ShowError(QStringLiteral("Följande fel uppstod när databasen skulle öppnas: ") + error.Message()
                  + QStringLiteral("\r\nKontrollera databasinställningar i ini-filen."));
        return false;
    }
}

QList<TDatabaseRecord> ListDatabases(const QString& folder)
{
    QList<TDatabaseRecord> databases;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.endsWith(QLatin1String(".db"), Qt::CaseSensitive))
            databases.append({folder, name, dtSQLite});
        else if (name.endsWith(QLatin1String(".ini"), Qt::CaseSensitive))
            databases.append({folder, name, dtMSSQL});
        else if (name.endsWith(QLatin1String(".pg"), Qt::CaseSensitive))
            databases.append({folder, name, dtPostgreSQL});
    }
    // People look for a company by its name as a Swedish list orders it: case does
    // not count, and Å, Ä, Ö come after Z. Names alike apart from case keep the
    // folder's order.
    QCollator swedish(QLocale(QLocale::Swedish, QLocale::Sweden));
    swedish.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(databases.begin(), databases.end(), [&swedish](const TDatabaseRecord& a, const TDatabaseRecord& b) {
        return swedish.compare(a.DisplayName(), b.DisplayName()) < 0;
    });
    return databases;
}

const TDatabaseRecord* SameNameApartFromCase(const QString& displayName, const QList<TDatabaseRecord>& databases)
{
    for (const TDatabaseRecord& database : databases) {
        if (database.DisplayName().compare(displayName, Qt::CaseInsensitive) == 0)
            return &database;
    }
    return nullptr;
}

bool CheckDatabaseVersion()
{
    const int version = GetSettingInt(CompanySetting::DatabaseVersion);
    if (version == -1) {
        SetSettingInt(CompanySetting::DatabaseVersion, ExpectedDatabaseVersion);
        return true;
    }
    if (version == ExpectedDatabaseVersion)
        return true;
    // A company made by an earlier version is brought up to date.
    if (version >= OldestUpgradableVersion && version < ExpectedDatabaseVersion) {
        try {
            UpgradeDatabase(version);
            return true;
        } catch (const EError& error) {
            ShowError(QStringLiteral("Databasen kunde inte uppdateras från version %1 till %2, så den öppnas inte. "
                                     "Kontrollera att du får skriva i den och försök igen.\r\n")
                          .arg(version)
                          .arg(ExpectedDatabaseVersion)
                      + error.Message());
            return false;
        }
    }
    if (Prompt().Message(TMessageKind::Error,
                         QStringLiteral("Databasen är en annan version än vad som förväntades.\r\n"
                                        "Kontrollera din installation eller kontakta support.\r\n\r\n"
                                        "Vill du forsätta? (ej rekommenderat)"),
                         TButtons::YesNo, TAnswer::No)
        != TAnswer::Yes) {
        ShowError(NotOpenedText(version));
        return false;
    }
    return Prompt().Message(TMessageKind::Warning,
                            QStringLiteral("PROGRAMMET ANVÄNDER NU EN VERSION AV DATABASEN SOM EVENTUELLT INTE ÄR KOMPATIBEL.\r\n"
                                           "Detta kan innebära problem som i värsta fall kan leda till datakorruption.\r\n"
                                           "Kontakta support för mer information.\r\n\r\n"
                                           "Tryck \"Avbryt\" för att avsluta programmet."),
                            TButtons::OKCancel)
        == TAnswer::OK;
}

TAutoLogin AutoLogin()
{
    if (CountPersons() != 1)
        return TAutoLogin::NotOffered;
    TValdrona_ADOQuery person;
    person.LoadTemplate(QStringLiteral("getFirstPerson.sql"));
    person.OpenTemplate();
    if (person.Eof())
        return TAutoLogin::NotOffered;
    const QString username = person.FieldAsText(QStringLiteral("Username"));
    // Whether the person may log in is settled first, so that a failed login
    // below can only be a first password not chosen.
    if (TPerson candidate; !candidate.LoadLoginPerson(username))
        return TAutoLogin::NotOffered;
    // A plain password of an earlier version is left as it is: commands of
    // qvb-cli that only read must leave the company's file untouched.
    return LoginWithoutPassword(username) > 0 ? TAutoLogin::LoggedIn : TAutoLogin::Cancelled;
}
