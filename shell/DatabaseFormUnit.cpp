/*
 * Builds the dialog that opens a company database, and checks and creates new ones. BuildList
 * fills cbDatabase and m_databases together from the database folder, so a list index is also an
 * index into m_databases, which OpenClick relies on. The last used name is picked when the dialog
 * opens and is written again only after a successful connect. Creating a database checks the typed
 * name, the template and any name clash, lets the user choose file or server, creates the
 * database, rebuilds the list and selects the new entry.
 */
#include "DatabaseFormUnit.h"

#include "ApplicationUnit.h"
#include "ConfigFileUnit.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "HelpUnit.h"
#include "PromptUnit.h"
#include "RememberedEntryUnit.h"
#include "ValueConversionUnit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString SettingsSection = QStringLiteral("SETTINGS");
const QString LastUsedKey = QStringLiteral("LASTUSEDDB");

// The longest file name of the usual file systems, in bytes, and what a save
// file adds to the name while it is written (a dot and six characters).
constexpr qsizetype MaxFileNameBytes = 255;
constexpr qsizetype SaveFileSuffixLength = 7;
constexpr int DatabaseHelpContext = 207;

} // namespace

QString NewDatabaseFileName(const QString& typedName)
{
    // Worked through: " Firma.pg " becomes "Firma.db"; "Bolag 2.0" becomes "Bolag 2.db", because
    // the last dot always starts the extension; ".x" becomes ".db".
    const QString name = typedName.trimmed();
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot < 0 ? name : name.left(dot)).trimmed() + QStringLiteral(".db");
}

QString NewDatabaseNameFault(const QString& typedName)
{
    // The name is a file name in the database folder, never a way out of it.
    if (typedName.contains(u'/') || typedName.contains(u'\\'))
        return QStringLiteral("Namnet får inte innehålla \"/\" eller \"\\\".");
    if (std::any_of(typedName.cbegin(), typedName.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("Namnet får inte innehålla styrtecken, som tabb eller radbrytning.");
    // The length is counted in UTF-8 bytes of the file name: 248 bytes plus the 7 of the save
    // suffix make 255 and pass, while 249 do not. A letter such as å takes two bytes, so with such
    // letters fewer than the 245 characters the message offers fit.
    const QString fileName = NewDatabaseFileName(typedName);
    // Drops the ".db" just added to get the name the user sees: "..." gives "...db" and so ".."
    // here, which the all-dots check refuses, and ".x" gives the empty name.
    const QString displayName = fileName.chopped(3);
    if (displayName.isEmpty())
        return QStringLiteral("Namnet är tomt. Skriv ett namn på den nya databasen.");
    if (std::all_of(displayName.cbegin(), displayName.cend(), [](QChar c) { return c == u'.'; }))
        return QStringLiteral("Namnet måste innehålla något annat än punkter.");
    // Written beside the target first and then renamed (CopyFile), so the name needs room for that suffix.
    if (fileName.toUtf8().size() + SaveFileSuffixLength > MaxFileNameBytes)
        return QStringLiteral("Namnet är för långt. Välj ett kortare namn (högst %1 tecken).")
            .arg(MaxFileNameBytes - SaveFileSuffixLength - 3);
    return QString();
}

TDatabaseForm::TDatabaseForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DatabaseForm"));
    setWindowTitle(QStringLiteral("Öppna databas"));
    setFont(ProgramFont());
    SetHelpContext(*this, DatabaseHelpContext);

    Label1 = new QLabel(QStringLiteral("Välj databas:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbDatabase = new QComboBox(this);
    cbDatabase->setObjectName(QStringLiteral("cbDatabase"));
    cbDatabase->setMinimumWidth(220);
    Label1->setBuddy(cbDatabase);
    NewDB = new QPushButton(QStringLiteral("Ny databas..."), this);
    NewDB->setObjectName(QStringLiteral("NewDB"));
    Open = new QPushButton(QStringLiteral("Anslut"), this);
    Open->setObjectName(QStringLiteral("Open"));
    Open->setDefault(true);
    Exit = new QPushButton(QStringLiteral("Avsluta"), this);
    Exit->setObjectName(QStringLiteral("Exit"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NewDB);
    buttons->addStretch();
    buttons->addWidget(Open);
    buttons->addWidget(Exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(cbDatabase);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The tab order puts the list, Anslut and Avsluta first and the new-database button last,
    // unlike the layout.
    setTabOrder(cbDatabase, Open);
    setTabOrder(Open, Exit);
    setTabOrder(Exit, NewDB);

    // Keeps Anslut enabled only while an entry is selected.
    connect(cbDatabase, &QComboBox::currentIndexChanged, this, &TDatabaseForm::UpdateOpenEnabled);
    connect(Open, &QPushButton::clicked, this, [this] { RunGuarded([this] { OpenClick(); }); });
    connect(NewDB, &QPushButton::clicked, this, [this] { RunGuarded([this] { NewDBClick(); }); });
    connect(Exit, &QPushButton::clicked, this, &QDialog::reject);

    // The list has to exist before the remembered entry can be picked from it; BuildList goes
    // through CreatedFolder for the database folder.
    BuildList();
    SelectLastUsed();
    cbDatabase->setFocus();
}

void TDatabaseForm::BuildList()
{
    // Both are cleared and refilled together, which keeps their indexes in step.
    m_databases.clear();
    cbDatabase->clear();
    m_databases = ListDatabases(CreatedFolder(GetDatabasePath()));
    for (const TDatabaseRecord& database : m_databases)
        cbDatabase->addItem(database.DisplayName());
}

void TDatabaseForm::SelectLastUsed()
{
    SelectRememberedEntry(*cbDatabase, SettingsSection, LastUsedKey);
    // Also called directly, because selecting may leave the index unchanged, and then no signal
    // fires.
    UpdateOpenEnabled();
}

void TDatabaseForm::UpdateOpenEnabled()
{
    Open->setEnabled(cbDatabase->currentIndex() >= 0);
}

void TDatabaseForm::OpenClick()
{
    const int selected = cbDatabase->currentIndex();
    // Also guards the empty list; Anslut is disabled then, but the handler does not depend on
    // that.
    if (selected < 0) {
        ShowWarning(QStringLiteral("Du måste välja en databas!"));
        return;
    }
    const TDatabaseRecord& database = m_databases[selected];
    if (!ConnectDatabase(database)) {
        // A failed connect ends the program: the caller sees the dialog refused.
        reject();
        return;
    }
    // The display name is what SelectRememberedEntry looks for in the list next time.
    RememberIniString(SettingsSection, LastUsedKey, database.DisplayName());
    accept();
}

void TDatabaseForm::NewDBClick()
{
    QString name;
    // Cancel or an empty answer leaves without a message.
    if (!Prompt().InputQuery(QStringLiteral("Ny databas"), QStringLiteral("Skriv i namnet på din nya databas."), name)
        || name.isEmpty())
        return;
    if (const QString fault = NewDatabaseNameFault(name); !fault.isEmpty()) {
        ShowError(fault);
        return;
    }
    // The template folder is created too, though only the template file's existence is checked
    // next.
    CreatedFolder(GetTemplatePath());
    const QString databaseFolder = CreatedFolder(GetDatabasePath());
    const QString templateFile = GetTemplateDatabaseFileName();
    if (!QFileInfo::exists(templateFile)) {
        ShowError(QStringLiteral("Databasmallen saknas, kan inte skapa databas!\r\nKontrollera TEMPLATEPATH i ini-filen."));
        return;
    }
    // Both extensions are checked, since a file company is ".db" and a server company ".pg". The
    // folder text is joined straight to the name, so it must end with a separator.
    const QString displayName = NewDatabaseFileName(name).chopped(3);
    if (QFileInfo::exists(databaseFolder + displayName + QStringLiteral(".db"))
        || QFileInfo::exists(databaseFolder + displayName + QStringLiteral(".pg"))) {
        ShowInformation(QStringLiteral("Finns redan en databas med namnet ") + name);
        return;
    }
    // A listed database that SameNameApartFromCase finds for the name is reported as it is spelled
    // in the list.
    if (const TDatabaseRecord* same = SameNameApartFromCase(displayName, m_databases)) {
        ShowInformation(QStringLiteral("Finns redan en databas med namnet ") + same->DisplayName());
        return;
    }
    // Checked before asking where the company goes, so the user is not asked for a place when
    // nothing can be written.
    if (!QFileInfo(databaseFolder).isWritable()) {
        ShowError(QStringLiteral("Databasen kan inte skapas: databasmappen är skrivskyddad.\r\n")
                  + QDir::toNativeSeparators(databaseFolder)
                  + QStringLiteral("\r\n\r\nBe din systemadministratör om skrivrätt till mappen, "
                                   "eller ange en annan mapp i DATABASEPATH i ini-filen."));
        return;
    }
    // Defaults for the question are a file company and a server company proposed from the name;
    // AskCompanyPlace may change both, and cancelling it ends here.
    TCompanyPlace place = TCompanyPlace::File;
    TServerCompany server = ProposedServerCompany(displayName);
    if (!Prompt().AskCompanyPlace(displayName, place, server))
        return;
    const bool onServer = place == TCompanyPlace::Server;
    const QString fileName = displayName + (onServer ? QStringLiteral(".pg") : QStringLiteral(".db"));
    // Only EError is caught; the message tells which way of creating failed.
    try {
        if (onServer)
            CreateCompanyOnServer(server, databaseFolder + fileName);
        else
            CopyFile(templateFile, databaseFolder + fileName);
    } catch (const EError& error) {
        ShowError((onServer ? QStringLiteral("Databasen kunde inte skapas på servern.\r\n")
                            : QStringLiteral("Databasen kunde inte skapas av mallen.\r\n"))
                  + error.Message());
        return;
    }
    BuildList();
    // The company just made is the one the user goes on with.
    cbDatabase->setCurrentIndex(cbDatabase->findText(displayName));
    // findText gives -1 when the new name is not listed, which clears the choice and disables
    // Anslut; this direct call covers an index that did not change.
    UpdateOpenEnabled();
    // Enter then opens it, as the message says, instead of asking for another.
    Open->setFocus();
    ShowInformation(QStringLiteral("Databasen ") + displayName
                    + QStringLiteral(" har skapats och är vald. Tryck Anslut för att öppna den."));
}
