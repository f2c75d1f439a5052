#include "StartupUnit.h"

#include "ApplicationUnit.h"
#include "ConfigFileUnit.h"
#include "ConnectionUnit.h"
#include "DatabaseFormUnit.h"
#include "ErrorUnit.h"
#include "LoginFormUnit.h"
#include "Person_Class.h"
#include "PromptUnit.h"
#include "QueryUnit.h"
#include "SIEExportProcedureUnit.h"
#include "SQLCacheUnit.h"
#include "SettingsUnit.h"
#include "ValdronaConstantUnit.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

bool Accepted(QDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

// Raised when the connected database cannot be worked in; the text is for the user.
class EUnusableDatabase : public EError {
public:
    using EError::EError;
};

// Every registration and the version stamp write to the database, and SQLite
// writes its journal beside the file: a file or folder that cannot be written
// makes the database useless, so it is refused before anything is tried.
void RefuseReadOnlyDatabase()
{
    if (GetDatabaseType() != dtSQLite)
        return;
    const QFileInfo file(GetDatabaseName());
    const QFileInfo folder(file.absolutePath());
    if (file.isWritable() && folder.isWritable())
        return;
    throw EUnusableDatabase(QStringLiteral("Databasen ") + file.completeBaseName()
                            + (file.isWritable() ? QStringLiteral(" ligger i en skrivskyddad mapp:\r\n")
                                                 : QStringLiteral(" är skrivskyddad:\r\n"))
                            + QDir::toNativeSeparators(file.isWritable() ? folder.filePath() : file.filePath())
                            + QStringLiteral("\r\n\r\nProgrammet måste kunna skriva i både databasfilen och mappen den "
                                             "ligger i. Be din systemadministratör om skrivrätt, eller välj en annan "
                                             "databas."));
}

QString OpenFailureText(const std::exception& error)
{
    if (const auto* unusable = dynamic_cast<const EUnusableDatabase*>(&error))
        return unusable->Message();
    const auto* known = dynamic_cast<const EError*>(&error);
    return QStringLiteral("Följande fel uppstod när databasen skulle öppnas: ")
           + (known ? known->Message() : QString::fromLocal8Bit(error.what()))
           + QStringLiteral("\r\nDatabasen har stängts. Välj en databas igen, eller kontakta support.");
}

} // namespace

bool SelectDatabase(QWidget* parent)
{
    std::unique_ptr<TDatabaseForm> dialog;
    try {
        dialog = std::make_unique<TDatabaseForm>(parent);
    } catch (const EError&) {
        // Without its folder the dialog has nothing to offer, and the program nothing to open.
        ShowError(QStringLiteral("Databasmappen finns inte och kan inte skapas:\r\n")
                  + QDir::toNativeSeparators(GetDatabasePath())
                  + QStringLiteral("\r\n\r\nKontrollera DATABASEPATH i ini-filen och att du har skrivrätt där."));
        return false;
    }
    return Accepted(*dialog);
}

bool LoginPerson(QWidget* parent)
{
    if (const TAutoLogin automatic = AutoLogin(); automatic != TAutoLogin::NotOffered)
        return automatic == TAutoLogin::LoggedIn;
    TLoginForm dialog(parent);
    return Accepted(dialog);
}

bool OpenDatabase(QWidget* parent)
{
    // A database that fails on the way to a login is closed again and the user
    // chooses anew: the program is never left connected with nobody logged in.
    while (SelectDatabase(parent)) {
        try {
            RefuseReadOnlyDatabase();
            if (!CheckDatabaseVersion() || !LoginPerson(parent))
                return false;
            FinishEarlierExports();
            return true;
        } catch (const std::exception& error) {
            CloseDatabase();
            ShowError(OpenFailureText(error));
        }
    }
    return false;
}

void CloseDatabase()
{
    Logout();
    Disconnect();
    FreeSQLCache();
}

QString MainCaption()
{
    QString caption = QString::fromUtf8(ProductName);
    if (IsLoggedIn())
        caption += QStringLiteral(" [") + GetLoginPerson().GetDisplayText() + u']';
    return caption;
}
