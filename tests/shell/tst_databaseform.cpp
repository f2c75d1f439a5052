// The database dialog: which files it offers, what it preselects, how it
// creates a new company and what a failed connect does.
#include "DatabaseFormUnit.h"

#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "Installation.h"
#include "ReadOnlyPath.h"
#include "ScriptedPrompt.h"
#include "SettingsUnit.h"
#include "StartupUnit.h"
#include "TestCompany.h"
#include "ValdronaConstantUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// Each test builds its TInstallation before the form, since the form's list is checked straight
// after construction and so must come from that installation's qvb.ini and DB folder.
class TestDatabaseForm : public QObject {
    Q_OBJECT

    static QStringList Entries(const TDatabaseForm& form)
    {
        QStringList entries;
        for (int i = 0; i < form.cbDatabase->count(); ++i)
            entries.append(form.cbDatabase->itemText(i));
        return entries;
    }
    // Reads the whole file; a file that cannot be opened yields an empty array, so comparing two
    // missing files also compares equal.
    static QByteArray Content(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private slots:
    // Runs after every test function, so a connection opened by one test does not carry into the
    // next.
    void cleanup() { CloseDatabase(); }
    void offersOnlyDbAndIniFiles();
    void layoutAndTabOrder();
    void preselection_data();
    void preselection();
    void newDatabase_data();
    void newDatabase();
    void newDatabaseWithExistingNameLeavesFileUntouched();
    void newDatabaseWithoutTemplate();
    void newDatabaseCancelled();
    void newDatabaseNameStaysInTheFolder();
    void anslutConnectsAndRemembers();
    void connectFailureEndsTheProgram();
    void readOnlyConfigurationStillConnects();
    void folderSettings_data();
    void folderSettings();
    void listIsInSwedishOrder();
    void newDatabaseRefusesJunkNames_data();
    void newDatabaseRefusesJunkNames();
    void newDatabaseInReadOnlyFolder();
    void newDatabaseOnServer();
    void newDatabaseOnServerRefused_data();
    void newDatabaseOnServerRefused();
};

namespace {

// An installation that can make companies both ways: the template database, and
// the structure and content a server company is made from.
void AddTemplates(const TInstallation& installation)
{
    // Each file is copied from the same relative path under QVB_DIST_DIR; the source must be
    // passed because AddCompany would otherwise copy DB/Demo.db.
    for (const char* file : {"Template/qvb.db", "Template/PostgreSQL.sql", "Template/Template.sql"})
        installation.AddCompany(QString::fromLatin1(file), QString::fromLatin1(file));
}

// A catalogue of the test's own on the test server, dropped when the test ends.
class TServerCatalogue {
public:
    // The catalogue name gets the process id appended, so "qvb_dialog" in process 4321 becomes
    // "qvb_dialog_4321" and two test runs on the same server do not meet.
    explicit TServerCatalogue(const QString& database) : Server(TTestCompany::TestServer())
    {
        Server.Database = database + QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
    }
    ~TServerCatalogue()
    {
        // The server drops no catalogue that a connection still uses.
        CloseDatabase();
        // A failed drop is only warned about, since an exception leaving a destructor would end
        // the test program.
        try {
            DropServerCompany(Server);
        } catch (const EError& error) {
            qWarning("Catalogue %s left on the test server: %s", qPrintable(Server.Database), error.what());
        }
    }
    TServerCatalogue(const TServerCatalogue&) = delete;
    TServerCatalogue& operator=(const TServerCatalogue&) = delete;

    TServerCompany Server;
};

} // namespace

// Only lower-case .db and .ini files count: "C.txt", "D.DB", "E.INI" and "F.db.bak" are left out.
// A .db entry is SQLite, an .ini entry a server description whose Folder ends in a slash.
void TestDatabaseForm::offersOnlyDbAndIniFiles()
{
    const TInstallation installation;
    for (const char* name : {"DB/A.db", "DB/B.ini", "DB/C.txt", "DB/D.DB", "DB/E.INI", "DB/F.db.bak"})
        installation.AddFile(QString::fromLatin1(name));
    const TDatabaseForm form;
    QCOMPARE(Entries(form), (QStringList{"A", "B"}));
    QCOMPARE(form.Databases().at(0).DatabaseType, quint8(dtSQLite));
    QCOMPARE(form.Databases().at(0).FileName, QStringLiteral("A.db"));
    QCOMPARE(form.Databases().at(1).DatabaseType, quint8(dtMSSQL));
    QCOMPARE(form.Databases().at(1).Folder, installation.Path(QStringLiteral("DB/")));
}

void TestDatabaseForm::layoutAndTabOrder()
{
    const TInstallation installation;
    installation.AddFile(QStringLiteral("DB/A.db"));
    TDatabaseForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Öppna databas"));
    QCOMPARE(form.Label1->text(), QStringLiteral("Välj databas:"));
    QCOMPARE(form.NewDB->text(), QStringLiteral("Ny databas..."));
    QCOMPARE(form.Open->text(), QStringLiteral("Anslut"));
    QCOMPARE(form.Exit->text(), QStringLiteral("Avsluta"));
    QVERIFY(form.Open->isDefault());
    QVERIFY(!form.cbDatabase->isEditable());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The list holds the first focus; three Tab presses then visit Anslut, Avsluta and Ny databas
    // in that order.
    QCOMPARE(QApplication::focusWidget(), form.cbDatabase);
    QList<QWidget*> order;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget());
    }
    QCOMPARE(order, (QList<QWidget*>{form.Open, form.Exit, form.NewDB}));
}

// LASTUSEDDB is matched without regard to case, so "b" selects B at index 1; an empty value picks
// the first entry; a name with no file behind it selects nothing (-1) and leaves Anslut disabled.
void TestDatabaseForm::preselection_data()
{
    QTest::addColumn<QString>("lastUsed");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("openEnabled");
    QTest::newRow("none stored: the first") << "" << 0 << true;
    QTest::newRow("stored, other case") << "b" << 1 << true;
    QTest::newRow("deleted database") << "Bolag2009" << -1 << false;
}

void TestDatabaseForm::preselection()
{
    QFETCH(QString, lastUsed);
    QFETCH(int, selected);
    QFETCH(bool, openEnabled);
    const TInstallation installation;
    installation.AddFile(QStringLiteral("DB/A.db"));
    installation.AddFile(QStringLiteral("DB/B.db"));
    installation.Write(QStringLiteral("LASTUSEDDB"), lastUsed);
    TDatabaseForm form;
    QCOMPARE(form.cbDatabase->currentIndex(), selected);
    QCOMPARE(form.Open->isEnabled(), openEnabled);
    // Choosing an entry enables "Anslut".
    form.show();
    // End moves to the last entry, index 1, which enables Anslut even in the row where nothing was
    // preselected.
    QTest::keyClick(form.cbDatabase, Qt::Key_End);
    QCOMPARE(form.cbDatabase->currentIndex(), 1);
    QVERIFY(form.Open->isEnabled());
}

// The typed name loses surrounding blanks and its last extension, then gets ".db":
// "Bolag.2012.txt" becomes "Bolag.2012.db", and "Bolag .txt" becomes "Bolag.db" because the blank
// before the dot goes too. 245 characters is the longest accepted name; 246 is refused below.
void TestDatabaseForm::newDatabase_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("created");
    QTest::newRow("plain name") << "Bolag2012" << "Bolag2012.db";
    QTest::newRow("other extension replaced") << "Bolag2012.txt" << "Bolag2012.db";
    QTest::newRow("only the last extension") << "Bolag.2012.txt" << "Bolag.2012.db";
    QTest::newRow("Swedish letters") << "Fjällbacken Åkeri" << "Fjällbacken Åkeri.db";
    QTest::newRow("blanks around the name") << "  Bolag 2012  " << "Bolag 2012.db";
    QTest::newRow("blanks before the extension") << "Bolag .txt" << "Bolag.db";
    QTest::newRow("longest name that fits") << QString(245, u'x') << QString(245, u'x') + ".db";
}

void TestDatabaseForm::newDatabase()
{
    QFETCH(QString, typed);
    QFETCH(QString, created);
    const TInstallation installation;
    // A real copy of the build's template, so the byte comparison below proves the new file is
    // that template.
    installation.AddCompany(QStringLiteral("Template/qvb.db"), QStringLiteral("Template/qvb.db"));
    installation.AddFile(QStringLiteral("DB/Demo.db"));
    installation.Write(QStringLiteral("LASTUSEDDB"), QStringLiteral("Demo"));
    TScriptedPrompt prompt;
    prompt.AnswerInput(typed);
    TDatabaseForm form;
    form.show();
    QTest::mouseClick(form.NewDB, Qt::LeftButton);
    // completeBaseName drops only the last suffix, so "Bolag.2012.db" gives "Bolag.2012", the name
    // expected in the list and the message.
    const QString name = QFileInfo(created).completeBaseName();
    // Confirmed, and chosen for "Anslut".
    QCOMPARE(prompt.Texts(), (QStringList{QStringLiteral("Skriv i namnet på din nya databas."),
                                          "Databasen " + name + " har skapats och är vald. Tryck Anslut för att "
                                          "öppna den."}));
    QCOMPARE(prompt.Asked().last().Kind, TMessageKind::Information);
    const QString target = installation.Path(QStringLiteral("DB/") + created);
    QCOMPARE(Content(target), Content(installation.Path(QStringLiteral("Template/qvb.db"))));
    QCOMPARE(form.cbDatabase->currentText(), name);
    QVERIFY(form.Open->isEnabled());
}

void TestDatabaseForm::newDatabaseWithExistingNameLeavesFileUntouched()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("Template/qvb.db"), QStringLiteral("Template/qvb.db"));
    installation.AddFile(QStringLiteral("DB/Bolag2012.db"), "company data");
    TScriptedPrompt prompt;
    // The ".sqlite" extension is replaced, so the name meets the existing Bolag2012.db; the
    // message quotes the name as typed, and the existing file keeps its bytes.
    prompt.AnswerInput(QStringLiteral("Bolag2012.sqlite"));
    TDatabaseForm form;
    QTest::mouseClick(form.NewDB, Qt::LeftButton);
    QCOMPARE(prompt.Texts().last(), QStringLiteral("Finns redan en databas med namnet Bolag2012.sqlite"));
    QCOMPARE(prompt.Asked().last().Kind, TMessageKind::Information);
    QCOMPARE(Content(installation.Path(QStringLiteral("DB/Bolag2012.db"))), QByteArray("company data"));
}

void TestDatabaseForm::newDatabaseWithoutTemplate()
{
    const TInstallation installation;
    TScriptedPrompt prompt;
    prompt.AnswerInput(QStringLiteral("Bolag2012"));
    TDatabaseForm form;
    QTest::mouseClick(form.NewDB, Qt::LeftButton);
    // With no Template/qvb.db, an error is shown and no database file is made.
    QCOMPARE(prompt.Texts().last(),
             QStringLiteral("Databasmallen saknas, kan inte skapa databas!\r\nKontrollera TEMPLATEPATH i ini-filen."));
    QCOMPARE(prompt.Asked().last().Kind, TMessageKind::Error);
    QVERIFY(!QFile::exists(installation.Path(QStringLiteral("DB/Bolag2012.db"))));
    // The template folder is created for the next try.
    QVERIFY(QFileInfo(installation.Path(QStringLiteral("Template"))).isDir());
}

void TestDatabaseForm::newDatabaseCancelled()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("Template/qvb.db"), QStringLiteral("Template/qvb.db"));
    TScriptedPrompt prompt;
    TDatabaseForm form;
    // The first click has no scripted answer and the second an empty one; both end after the
    // question, so exactly two questions are asked and the DB folder stays empty.
    QTest::mouseClick(form.NewDB, Qt::LeftButton);
    prompt.AnswerInput(QString());
    QTest::mouseClick(form.NewDB, Qt::LeftButton);
    QCOMPARE(prompt.Asked().size(), 2);
    QCOMPARE(QDir(installation.Path(QStringLiteral("DB"))).entryList(QDir::Files), QStringList());
}

void TestDatabaseForm::newDatabaseNameStaysInTheFolder()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("Template/qvb.db"), QStringLiteral("Template/qvb.db"));
    TScriptedPrompt prompt;
    // A name that climbs out of the database folder is refused with an error, and nothing appears
    // one level up.
    prompt.AnswerInput(QStringLiteral("../Utanför"));
    TDatabaseForm form;
    QTest::mouseClick(form.NewDB, Qt::LeftButton);
    QCOMPARE(prompt.Asked().last().Kind, TMessageKind::Error);
    QVERIFY(!QFile::exists(installation.Path(QStringLiteral("Utanför.db"))));
}

void TestDatabaseForm::anslutConnectsAndRemembers()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Fjällbacken.db"));
    TDatabaseForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Return in the list activates the default button Anslut, which connects, accepts the dialog
    // and stores the chosen name without extension as LASTUSEDDB.
    QTest::keyClick(form.cbDatabase, Qt::Key_Return);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(IsConnected());
    QCOMPARE(GetDatabaseName(), installation.Path(QStringLiteral("DB/Fjällbacken.db")));
    QCOMPARE(installation.Read(QStringLiteral("LASTUSEDDB")), QStringLiteral("Fjällbacken"));
}

void TestDatabaseForm::connectFailureEndsTheProgram()
{
    const TInstallation installation;
    // The description has no password entry, so connecting fails with that reason in the message;
    // the dialog is then rejected and hidden, and LASTUSEDDB keeps its earlier value.
    installation.AddFile(QStringLiteral("DB/Server.ini"), "[MSSQL]\r\nDBSERVER=sql01\r\nDATABASE=Bolag\r\n");
    installation.Write(QStringLiteral("LASTUSEDDB"), QStringLiteral("Tidigare"));
    TScriptedPrompt prompt;
    TDatabaseForm form;
    form.cbDatabase->setCurrentIndex(0);
    form.show();
    QTest::mouseClick(form.Open, Qt::LeftButton);
    QCOMPARE(prompt.Texts(), QStringList{QStringLiteral("Följande fel uppstod när databasen skulle öppnas: "
                                                        "No DB PASSWORD specified.\r\n"
                                                        "Kontrollera databasinställningar i ini-filen.")});
    QCOMPARE(prompt.Asked().first().Kind, TMessageKind::Error);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(!form.isVisible());
    QVERIFY(!IsConnected());
    QCOMPARE(installation.Read(QStringLiteral("LASTUSEDDB")), QStringLiteral("Tidigare"));
}

// The last database cannot be remembered: the company opens all the same, and
// the user hears of it once.
void TestDatabaseForm::readOnlyConfigurationStillConnects()
{
    // Not const, because LockConfiguration records whether the destructor must clear the immutable
    // flag again.
    TInstallation installation;
    installation.AddCompany(QStringLiteral("DB/Fjällbacken.db"));
    // When qvb.ini cannot be made unwritable the warning path cannot be reached, so the test skips
    // rather than fails.
    if (!installation.LockConfiguration())
        QSKIP("this file system cannot make qvb.ini unwritable");
    TScriptedPrompt prompt;
    TDatabaseForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.Open, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(IsConnected());
    // One warning and nothing more, and LASTUSEDDB stays unset since the write was refused.
    QCOMPARE(prompt.Asked().size(), 1);
    QCOMPARE(prompt.Asked().first().Kind, TMessageKind::Warning);
    QVERIFY(prompt.Texts().first().startsWith(QStringLiteral("Ditt val kunde inte sparas till nästa gång")));
    QCOMPARE(installation.Read(QStringLiteral("LASTUSEDDB")), QString());
}

// An empty setting must fall back to the folders beside the program; backslash separators, with or
// without a trailing one, must reach the same folders.
void TestDatabaseForm::folderSettings_data()
{
    QTest::addColumn<QString>("databasePath");
    QTest::addColumn<QString>("templatePath");
    QTest::newRow("empty: the folders beside the program") << "" << "";
    QTest::newRow("written with backslashes") << "{ProgramPath}\\DB" << "{ProgramPath}\\Template\\";
}

void TestDatabaseForm::folderSettings()
{
    QFETCH(QString, databasePath);
    QFETCH(QString, templatePath);
    const TInstallation installation;
    installation.Write(QStringLiteral("DATABASEPATH"), databasePath);
    installation.Write(QStringLiteral("TEMPLATEPATH"), templatePath);
    installation.AddCompany(QStringLiteral("DB/Demo.db"));
    installation.AddCompany(QStringLiteral("Template/qvb.db"), QStringLiteral("Template/qvb.db"));
    TScriptedPrompt prompt;
    prompt.AnswerInput(QStringLiteral("Nytt"));
    TDatabaseForm form;
    QCOMPARE(Entries(form), QStringList{QStringLiteral("Demo")});
    QTest::mouseClick(form.NewDB, Qt::LeftButton);
    // The name asked for and the new database confirmed: no error between.
    QCOMPARE(prompt.Asked().size(), 2);
    QCOMPARE(prompt.Asked().last().Kind, TMessageKind::Information);
    QVERIFY(QFile::exists(installation.Path(QStringLiteral("DB/Nytt.db"))));
    QCOMPARE(Entries(form), (QStringList{"Demo", "Nytt"}));
    // No folder is named after a backslash.
    const QString programFolder = QFileInfo(installation.Path(QStringLiteral("DB"))).path();
    QVERIFY(!QFileInfo::exists(programFolder + QStringLiteral("\\DB")));
    QVERIFY(!QFileInfo::exists(programFolder + QStringLiteral("\\Template\\")));
}

void TestDatabaseForm::listIsInSwedishOrder()
{
    const TInstallation installation;
    // Mixed case and both extensions, so the order below is checked across SQLite files and server
    // descriptions alike.
    for (const char* name : {"örebro.db", "Zeta.db", "Ågren.ini", "demo.db", "Ängla.db", "alfa.db", "Beta.ini", "Öst.db", "Åre.db"})
        installation.AddFile(QStringLiteral("DB/") + QString::fromUtf8(name));
    const TDatabaseForm form;
    // Case does not count, and Å, Ä, Ö come after Z, in that order.
    QCOMPARE(Entries(form), (QStringList{"alfa", "Beta", "demo", "Zeta", "Ågren", "Åre", "Ängla", "örebro", "Öst"}));
    // The entries behind the list follow it.
    QCOMPARE(form.Databases().at(4).FileName, QStringLiteral("Ågren.ini"));
    QCOMPARE(form.Databases().at(4).DatabaseType, quint8(dtMSSQL));
}

// Each row gives the typed name, the second message and its kind. The length limit counts bytes:
// 130 letters Å make 260 bytes, over 245. Duplicates are found regardless of case and extension,
// .ini descriptions included, and the message names the existing entry's own spelling.
void TestDatabaseForm::newDatabaseRefusesJunkNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kind");
    const int error = int(TMessageKind::Error);
    const QString tooLong = QStringLiteral("Namnet är för långt. Välj ett kortare namn (högst 245 tecken).");
    QTest::newRow("only dots") << ".." << "Namnet måste innehålla något annat än punkter." << error;
    QTest::newRow("dots and an extension") << "...txt" << "Namnet måste innehålla något annat än punkter." << error;
    QTest::newRow("only blanks") << "   " << "Namnet är tomt. Skriv ett namn på den nya databasen." << error;
    QTest::newRow("only an extension") << ".db" << "Namnet är tomt. Skriv ett namn på den nya databasen." << error;
    QTest::newRow("tab") << "Bolag\t2012" << "Namnet får inte innehålla styrtecken, som tabb eller radbrytning." << error;
    QTest::newRow("line break") << "Bolag\n" << "Namnet får inte innehålla styrtecken, som tabb eller radbrytning." << error;
    QTest::newRow("backslash") << "..\\Utanför" << "Namnet får inte innehålla \"/\" eller \"\\\"." << error;
    QTest::newRow("280 characters") << QString(280, u'a') << tooLong << error;
    QTest::newRow("246 characters") << QString(246, u'a') << tooLong << error;
    // Å takes two bytes of a file name.
    QTest::newRow("130 Swedish letters") << QString(130, u'Å') << tooLong << error;
    QTest::newRow("other case") << "demo" << "Finns redan en databas med namnet Demo" << int(TMessageKind::Information);
    QTest::newRow("other case and extension") << "DEMO.txt" << "Finns redan en databas med namnet Demo" << int(TMessageKind::Information);
    QTest::newRow("a server database") << "server" << "Finns redan en databas med namnet Server" << int(TMessageKind::Information);
}

void TestDatabaseForm::newDatabaseRefusesJunkNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, kind);
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("Template/qvb.db"), QStringLiteral("Template/qvb.db"));
    installation.AddFile(QStringLiteral("DB/Demo.db"), "company data");
    installation.AddFile(QStringLiteral("DB/Server.ini"), "[MSSQL]\r\n");
    TScriptedPrompt prompt;
    prompt.AnswerInput(typed);
    TDatabaseForm form;
    QTest::mouseClick(form.NewDB, Qt::LeftButton);
    // Two texts, the question and the refusal; the listings, hidden entries included, show that
    // nothing was left behind in DB or the installation root.
    QCOMPARE(prompt.Texts().size(), 2);
    QCOMPARE(prompt.Texts().last(), message);
    QCOMPARE(int(prompt.Asked().last().Kind), kind);
    QCOMPARE(QDir(installation.Path(QStringLiteral("DB"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{"Demo.db", "Server.ini"}));
    QCOMPARE(QDir(installation.Path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{"DB", "Template", "qvb.ini"}));
    QCOMPARE(Entries(form), (QStringList{"Demo", "Server"}));
}

void TestDatabaseForm::newDatabaseInReadOnlyFolder()
{
    const TInstallation installation;
    installation.AddCompany(QStringLiteral("Template/qvb.db"), QStringLiteral("Template/qvb.db"));
    installation.AddFile(QStringLiteral("DB/Demo.db"));
    const QString folder = installation.Path(QStringLiteral("DB"));
    // TReadOnlyPath removes write bits and tries the immutable flag; when this user can still
    // write the folder, the refusal cannot happen and the test skips.
    const TReadOnlyPath readOnly(folder);
    if (!readOnly.IsReadOnly())
        QSKIP("This file system lets this user write anyway");
    TScriptedPrompt prompt;
    prompt.AnswerInput(QStringLiteral("Bolag2012"));
    TDatabaseForm form;
    QTest::mouseClick(form.NewDB, Qt::LeftButton);
    // The folder is quoted with a trailing slash before the advice.
    QCOMPARE(prompt.Texts().last(),
             QStringLiteral("Databasen kan inte skapas: databasmappen är skrivskyddad.\r\n") + folder
                 + QStringLiteral("/\r\n\r\nBe din systemadministratör om skrivrätt till mappen, "
                                  "eller ange en annan mapp i DATABASEPATH i ini-filen."));
    QCOMPARE(prompt.Asked().last().Kind, TMessageKind::Error);
    QCOMPARE(Entries(form), QStringList{QStringLiteral("Demo")});
}

// QTEST_MAIN only defines main, so the test functions that follow still belong to the class.
QTEST_MAIN(TestDatabaseForm)
void TestDatabaseForm::newDatabaseOnServer()
{
    QVB_SKIP_UNLESS_AVAILABLE(dtPostgreSQL);
    const TInstallation installation;
    AddTemplates(installation);
    // Its destructor closes the connection and drops whatever the test made on the server.
    const TServerCatalogue catalogue(QStringLiteral("qvb_dialog"));
    TScriptedPrompt prompt;
    prompt.AnswerInput(QStringLiteral("Serverbolag"));
    // The place answer sends the company to the test catalogue; what the form proposed first is
    // kept in ProposedServer and holds the typed name and port 5432.
    prompt.AnswerCompanyPlace(TCompanyPlace::Server, catalogue.Server);
    TDatabaseForm form;
    QTest::mouseClick(form.NewDB, Qt::LeftButton);

    QCOMPARE(prompt.ProposedServer.Database, QStringLiteral("Serverbolag"));
    QCOMPARE(prompt.ProposedServer.Port, 5432);
    QCOMPARE(prompt.Asked().size(), 2);
    QCOMPARE(prompt.Asked().last().Kind, TMessageKind::Information);
    QCOMPARE(form.cbDatabase->currentText(), QStringLiteral("Serverbolag"));
    const TDatabaseRecord& made = form.Databases().at(form.cbDatabase->currentIndex());
    QCOMPARE(made.DatabaseType, quint8(dtPostgreSQL));
    // A server company gets a .pg description in the DB folder instead of a database file.
    QVERIFY(!QFile::exists(installation.Path(QStringLiteral("DB/Serverbolag.db"))));
    const QString description = installation.Path(QStringLiteral("DB/Serverbolag.pg"));
    QCOMPARE(ReadIniString(description, QStringLiteral("PostgreSQL"), QStringLiteral("DATABASE")), catalogue.Server.Database);
    QCOMPARE(ReadIniString(description, QStringLiteral("PostgreSQL"), QStringLiteral("USER")), catalogue.Server.User);
    // The description is readable by whoever sees the folder: no password in it.
    QVERIFY(!Content(description).contains("PASSWORD"));

    // What was made is a company of today's structure, holding the template's content.
    QVERIFY(ConnectDatabase(made));
    // Connecting through the new list entry must find the database version the program expects.
    QCOMPARE(GetSettingInt(CompanySetting::DatabaseVersion), ExpectedDatabaseVersion);
}

// Rows: cancelling the place question; port 1, where no server is expected to answer; the existing
// catalogue "postgres"; and 64 characters, one more than PostgreSQL keeps in a name.
void TestDatabaseForm::newDatabaseOnServerRefused_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("database"); // empty: one of the test's own
    QTest::addColumn<int>("port");        // 0: the test server's
    QTest::addColumn<QString>("message"); // empty: nothing is said
    QTest::newRow("cancelled at the question") << true << "" << 0 << "";
    QTest::newRow("no server answers") << false << "" << 1 << "Databasen kunde inte skapas på servern.";
    // An existing catalogue is refused by the server, and is not dropped for it.
    QTest::newRow("catalogue exists") << false << "postgres" << 0 << "Databasen kunde inte skapas på servern.";
    QTest::newRow("name longer than the server keeps") << false << QString(64, u'x') << 0
                                                      << "Katalogens namn är för långt för servern";
}

void TestDatabaseForm::newDatabaseOnServerRefused()
{
    QFETCH(bool, cancelled);
    QFETCH(QString, database);
    QFETCH(int, port);
    QFETCH(QString, message);
    QVB_SKIP_UNLESS_AVAILABLE(dtPostgreSQL);
    const TInstallation installation;
    AddTemplates(installation);
    // Dropped in case a refusal made it after all.
    const TServerCatalogue catalogue(QStringLiteral("qvb_refused"));
    // Starts from the test's own catalogue, and a row replaces only the fields it gives.
    TServerCompany answered = catalogue.Server;
    if (!database.isEmpty())
        answered.Database = database;
    if (port != 0)
        answered.Port = port;
    TScriptedPrompt prompt;
    prompt.AnswerInput(QStringLiteral("Serverbolag"));
    if (cancelled)
        prompt.CancelCompanyPlace();
    else
        prompt.AnswerCompanyPlace(TCompanyPlace::Server, answered);
    TDatabaseForm form;
    QTest::mouseClick(form.NewDB, Qt::LeftButton);

    // In every refusal no description or file is made and the list stays empty.
    QVERIFY(!QFile::exists(installation.Path(QStringLiteral("DB/Serverbolag.pg"))));
    QVERIFY(!QFile::exists(installation.Path(QStringLiteral("DB/Serverbolag.db"))));
    QVERIFY(form.Databases().isEmpty());
    if (message.isEmpty()) {
        // Cancelling leaves only the name question: no error follows.
        QCOMPARE(prompt.Asked().size(), 1);
        return;
    }
    QCOMPARE(prompt.Asked().size(), 2);
    QCOMPARE(prompt.Asked().last().Kind, TMessageKind::Error);
    QVERIFY2(prompt.Asked().last().Text.contains(message), qPrintable(prompt.Asked().last().Text));
    // Creating and dropping a further catalogue, named with the process id like
    // TServerCatalogue's, shows the refusal left the server usable.
    if (database == QLatin1String("postgres")) {
        // The refused catalogue is still there: making another goes through it.
        TServerCompany probe = TTestCompany::TestServer();
        probe.Database = QStringLiteral("qvb_probe_%1").arg(QCoreApplication::applicationPid());
        CreateServerCompany(probe, {});
        DropServerCompany(probe);
    }
}

#include "tst_databaseform.moc"
