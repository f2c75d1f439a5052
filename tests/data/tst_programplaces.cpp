// Where the configuration file, the installation's own files and the companies lie:
// beside a portable program that its user may write, in the user's folders for an
// installed one.
#include "ConfigFileUnit.h"
#include "ErrorUnit.h"
#include "ProgramPlacesUnit.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Registers TProgramFolder with the meta-type system so that placesOf_data can hold it in a data
// column and placesOf can fetch it with QFETCH.
Q_DECLARE_METATYPE(TProgramFolder)

namespace {

// Sets an environment variable while it lives.
class TEnvironmentVariable {
public:
    // Reads whether the variable was set, and its old bytes, before overwriting it, so the
    // destructor can tell a variable that was unset from one that was set to an empty value.
    TEnvironmentVariable(const char* name, const QString& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_saved(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    // Puts back the exact earlier state: the saved bytes if the variable existed, otherwise it
    // removes the variable again.
    ~TEnvironmentVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    // Copying is forbidden because each copy would restore on destruction, and the second restore
    // would undo changes made after the first.
    TEnvironmentVariable(const TEnvironmentVariable&) = delete;
    TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;

private:
    // Only the pointer is kept; every construction in this file passes a string literal, which
    // outlives the object.
    const char* m_name;
    bool m_wasSet;
    QByteArray m_saved;
};

// The installed defaults. The tests expect the {ProgramPath} tokens to be expanded when read. With
// DATABASEPATH empty, the companies go to the user's own database folder.
const QByteArray InstalledIni = "[SETTINGS]\nSQLFILEPATH={ProgramPath}/sql\nDATABASEPATH=\n"
                                "TEMPLATEPATH={ProgramPath}/Template\nLASTUSEDDB=Demo\n";

} // namespace

class TestProgramPlaces : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void placesOf_data();
    void placesOf();
    void examineFindsTheInstalledDataAndTheUsersFolders_data();
    void examineFindsTheInstalledDataAndTheUsersFolders();

    void portableFolderKeepsEverythingBesideTheProgram();
    void firstStartMakesTheUsersFiles();
    void laterStartsKeepTheUsersFiles();
    void firstStartKeepsACompanyThatIsThere();
    void installedDatabaseFolderGetsNoCopies();
    void missingInstalledDefaultRaises();
    void choicesAreRememberedInTheUsersFile();

private:
    // A program installed under <temp>/usr, run by a user whose home is <temp>/home.
    QString Root(const QString& relative) const { return m_dir->filePath(relative); }
    // The installed data lies in share/qvb beside the program's bin folder under the temporary
    // usr. The trailing slash lets callers append file names directly.
    QString Installed(const QString& relative = {}) const { return Root(QStringLiteral("usr/share/qvb/") + relative); }
    QString ConfigHome() const { return Root(QStringLiteral("home/.config/")); }
    QString DataHome() const { return Root(QStringLiteral("home/.local/share/")); }
    QString UsersIni() const { return ConfigHome() + QStringLiteral("qvb/qvb.ini"); }
    QString UsersDatabaseFolder() const { return DataHome() + QStringLiteral("qvb/DB/"); }
    // Lays out a full installation (bin, the default ini, a demo company and a template) and
    // points the program path at bin last, after every file exists.
    void Install(const QByteArray& ini = InstalledIni);

    // Held by pointer so that init can make a fresh folder for each test and cleanup can remove it
    // after the environment is restored.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TEnvironmentVariable> m_configHome;
    std::unique_ptr<TEnvironmentVariable> m_dataHome;
};

void TestProgramPlaces::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Moves the XDG config and data homes into the temporary home, so the real user's folders are
    // not touched and the expected per-user paths are known.
    m_configHome = std::make_unique<TEnvironmentVariable>("XDG_CONFIG_HOME", ConfigHome());
    m_dataHome = std::make_unique<TEnvironmentVariable>("XDG_DATA_HOME", DataHome());
}

void TestProgramPlaces::cleanup()
{
    // The environment is restored and the program path cleared before the folder is deleted, so no
    // global setting still points into a removed folder.
    m_configHome.reset();
    m_dataHome.reset();
    SetProgramPath({});
    m_dir.reset();
}

void TestProgramPlaces::Install(const QByteArray& ini)
{
    QVERIFY(QDir().mkpath(Root(QStringLiteral("usr/bin"))));
    WriteFile(Installed(QStringLiteral("qvb.ini")), ini);
    WriteFile(Installed(QStringLiteral("DB/Demo.db")), "the demo company");
    WriteFile(Installed(QStringLiteral("Template/qvb.db")), "the template");
    SetProgramPath(Root(QStringLiteral("usr/bin")));
}

// Each row gives a folder description (path, writability, installed data folder, config home, data
// home) and the places PlacesOf is expected to derive from it.
void TestProgramPlaces::placesOf_data()
{
    QTest::addColumn<TProgramFolder>("folder");
    QTest::addColumn<bool>("perUser");
    QTest::addColumn<QString>("installationPath");
    QTest::addColumn<QString>("iniFileName");
    QTest::addColumn<QString>("defaultIniFileName");
    QTest::addColumn<QString>("databasePath");
    QTest::addColumn<QString>("templatePath");

    const QString config = QStringLiteral("/home/anna/.config/");
    const QString data = QStringLiteral("/home/anna/.local/share/");
    // Writable and without installed data means portable: nothing is per user, there is no
    // separate default ini, and DB and Template lie beside the program.
    QTest::newRow("writable program folder: everything beside it")
        << TProgramFolder{"/opt/qvb/", true, {}, config, data} << false << "/opt/qvb/" << "/opt/qvb/qvb.ini" << ""
        << "/opt/qvb/DB/" << "/opt/qvb/Template/";
    QTest::newRow("installed, folder not writable: the user's files, the installed data")
        << TProgramFolder{"/usr/bin/", false, "/usr/share/qvb/", config, data} << true << "/usr/share/qvb/"
        << "/home/anna/.config/qvb/qvb.ini" << "/usr/share/qvb/qvb.ini" << "/home/anna/.local/share/qvb/DB/"
        << "/usr/share/qvb/Template/";
    // Installed data decides, not writability: even when bin may be written, the ini and companies
    // are per user.
    QTest::newRow("installed, started by root who may write bin/")
        << TProgramFolder{"/usr/bin/", true, "/usr/share/qvb/", "/root/.config/", "/root/.local/share/"} << true
        << "/usr/share/qvb/" << "/root/.config/qvb/qvb.ini" << "/usr/share/qvb/qvb.ini" << "/root/.local/share/qvb/DB/"
        << "/usr/share/qvb/Template/";
    // Without installed data but read-only, the folder's own ini becomes the default and its
    // templates stay in use, while settings and companies move to the user's folders with a qvb
    // subfolder.
    QTest::newRow("portable folder that may not be written: its files, the user's settings")
        << TProgramFolder{"/mnt/qvb/", false, {}, config, data} << true << "/mnt/qvb/" << "/home/anna/.config/qvb/qvb.ini"
        << "/mnt/qvb/qvb.ini" << "/home/anna/.local/share/qvb/DB/" << "/mnt/qvb/Template/";
}

void TestProgramPlaces::placesOf()
{
    QFETCH(TProgramFolder, folder);
    const TProgramPlaces places = PlacesOf(folder);
    QTEST(places.PerUser, "perUser");
    QTEST(places.InstallationPath, "installationPath");
    QTEST(places.IniFileName, "iniFileName");
    QTEST(places.DefaultIniFileName, "defaultIniFileName");
    QTEST(places.DefaultDatabasePath, "databasePath");
    QTEST(places.DefaultTemplatePath, "templatePath");
}

void TestProgramPlaces::examineFindsTheInstalledDataAndTheUsersFolders_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("share/qvb beside bin/") << true;
    QTest::newRow("no data folder beside it") << false;
}

void TestProgramPlaces::examineFindsTheInstalledDataAndTheUsersFolders()
{
    QFETCH(bool, installed);
    QVERIFY(QDir().mkpath(Root(QStringLiteral("usr/bin"))));
    if (installed)
        QVERIFY(QDir().mkpath(Installed()));
    // Passed without a trailing slash; Folder is expected to come back with one.
    const TProgramFolder folder = ExamineProgramFolder(Root(QStringLiteral("usr/bin")));
    QCOMPARE(folder.Folder, Root(QStringLiteral("usr/bin/")));
    // The test user owns the temporary folder, so bin is writable in both rows and only
    // InstalledData differs.
    QVERIFY(folder.Writable);
    QCOMPARE(folder.InstalledData, installed ? Installed() : QString());
    QCOMPARE(folder.ConfigHome, ConfigHome());
    QCOMPARE(folder.DataHome, DataHome());
}

// dist has no share/qvb beside it and can be written, so it is treated as portable.
void TestProgramPlaces::portableFolderKeepsEverythingBesideTheProgram()
{
    const QString program = Root(QStringLiteral("dist/"));
    WriteFile(program + QStringLiteral("qvb.ini"), "[SETTINGS]\nSQLFILEPATH={ProgramPath}/sql\n");
    SetProgramPath(program);
    PrepareFirstStart();
    QCOMPARE(GetIniFileName(), program + QStringLiteral("qvb.ini"));
    QCOMPARE(GetInstallationPath(), program);
    // The SQL path comes from the ini's {ProgramPath}/sql, expanded with a trailing slash. DB and
    // Template are not named in this ini and fall back to folders beside the program.
    QCOMPARE(GetSQLFilePath(), program + QStringLiteral("sql/"));
    QCOMPARE(GetDatabasePath(), program + QStringLiteral("DB/"));
    QCOMPARE(GetTemplatePath(), program + QStringLiteral("Template/"));
    // No home folder appears at all, so a portable start creates no per-user files.
    QVERIFY(!QFileInfo::exists(Root(QStringLiteral("home"))));
}

void TestProgramPlaces::firstStartMakesTheUsersFiles()
{
    Install();
    PrepareFirstStart();
    QCOMPARE(GetIniFileName(), UsersIni());
    // The user's ini is a byte-for-byte copy of the installed one; the tokens stay unexpanded in
    // the file.
    QCOMPARE(ReadFile(UsersIni()), InstalledIni);
    QCOMPARE(ReadFile(UsersDatabaseFolder() + QStringLiteral("Demo.db")), QByteArray("the demo company"));
    // {ProgramPath} names the installed data; the companies are the user's.
    QCOMPARE(GetInstallationPath(), Installed());
    QCOMPARE(GetSQLFilePath(), Installed(QStringLiteral("sql/")));
    QCOMPARE(GetTemplatePath(), Installed(QStringLiteral("Template/")));
    QCOMPARE(GetDatabasePath(), UsersDatabaseFolder());
    // The user's own files, whatever rights the installed ones have.
    QVERIFY(QFileInfo(UsersIni()).permissions().testFlag(QFile::WriteOwner));
    QVERIFY(QFileInfo(UsersDatabaseFolder() + QStringLiteral("Demo.db")).permissions().testFlag(QFile::WriteOwner));
    // Only Demo.db is copied; no other files appear in the user's database folder.
    QCOMPARE(QDir(UsersDatabaseFolder()).entryList(QDir::Files), QStringList{QStringLiteral("Demo.db")});
}

void TestProgramPlaces::laterStartsKeepTheUsersFiles()
{
    Install();
    PrepareFirstStart();
    WriteIniString(UsersIni(), QStringLiteral("SETTINGS"), QStringLiteral("LASTUSEDDB"), QStringLiteral("Eget"));
    QVERIFY(QFile::remove(UsersDatabaseFolder() + QStringLiteral("Demo.db")));
    // The second start finds the user's ini and leaves both the changed setting and the deleted
    // company alone.
    PrepareFirstStart();
    QCOMPARE(ReadIniString(UsersIni(), QStringLiteral("SETTINGS"), QStringLiteral("LASTUSEDDB")), QStringLiteral("Eget"));
    QVERIFY(!QFileInfo::exists(UsersDatabaseFolder() + QStringLiteral("Demo.db")));
}

void TestProgramPlaces::firstStartKeepsACompanyThatIsThere()
{
    Install();
    // A company already in the user's folder before the first start is not overwritten by the
    // installed demo, while the ini is still copied.
    WriteFile(UsersDatabaseFolder() + QStringLiteral("Demo.db"), "the user's own");
    PrepareFirstStart();
    QCOMPARE(ReadFile(UsersDatabaseFolder() + QStringLiteral("Demo.db")), QByteArray("the user's own"));
    QCOMPARE(ReadFile(UsersIni()), InstalledIni);
}

// An installation whose default names a database folder shares that folder:
// nothing is copied, and the user's settings point there.
void TestProgramPlaces::installedDatabaseFolderGetsNoCopies()
{
    const QByteArray ini = "[SETTINGS]\nDATABASEPATH={ProgramPath}/DB\n";
    Install(ini);
    PrepareFirstStart();
    QCOMPARE(ReadFile(UsersIni()), ini);
    // Because the default names a database path, the per-user DB folder is not even created.
    QVERIFY(!QFileInfo::exists(UsersDatabaseFolder()));
    QCOMPARE(GetDatabasePath(), Installed(QStringLiteral("DB/")));
}

void TestProgramPlaces::missingInstalledDefaultRaises()
{
    Install();
    QVERIFY(QFile::remove(Installed(QStringLiteral("qvb.ini"))));
    try {
        PrepareFirstStart();
        QFAIL("a first start without the installed qvb.ini succeeded");
    } catch (const EError& error) {
        QCOMPARE(error.Message(), QStringLiteral("File: ") + Installed(QStringLiteral("qvb.ini")) + QStringLiteral(" does not exist!"));
    }
    // A failed first start leaves no partial user ini behind.
    QVERIFY(!QFileInfo::exists(UsersIni()));
}

void TestProgramPlaces::choicesAreRememberedInTheUsersFile()
{
    Install();
    PrepareFirstStart();
    RememberIniString(QStringLiteral("LOGIN"), QStringLiteral("LASTUSER"), QStringLiteral("anna"));
    QCOMPARE(ReadIniString(UsersIni(), QStringLiteral("LOGIN"), QStringLiteral("LASTUSER")), QStringLiteral("anna"));
    // Remembered choices go only to the user's ini; the installed one stays byte-identical.
    QCOMPARE(ReadFile(Installed(QStringLiteral("qvb.ini"))), InstalledIni);
}

QTEST_GUILESS_MAIN(TestProgramPlaces)
#include "tst_programplaces.moc"
