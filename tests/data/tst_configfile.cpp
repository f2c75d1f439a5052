/*
 * Tests the INI reader and writer, the program-path setting and the folder settings built on them,
 * using Qt Test. init gives each test a fresh temporary folder, and cleanup clears the program
 * path and deletes that folder, so no test sees another test's files or path. The data-driven
 * tests pair a _data method that builds named rows with a test method that fetches the columns.
 * The test method puts the raw bytes into qvb.ini with WriteFile, calls the function under test,
 * and compares either the returned string or the file's exact bytes.
 */
#include "ConfigFileUnit.h"
#include "ErrorUnit.h"
#include "TestFiles.h"
#include "ValueConversionUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Each private slot is a Qt Test function. Qt Test runs init before every function and every data
// row, and runs cleanup after each one.
class TestConfigFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readIniString_data();
    void readIniString();
    void readMissingFile();
    void readOpensFileAnew();
    void writeIniString_data();
    void writeIniString();
    void writeCreatesFileWithLineFeeds();
    void writeToMissingFolderRaises();
    void writeToReadOnlyFolderKeepsFile();
    void writeRejectsInvalidEntry_data();
    void writeRejectsInvalidEntry();
    void programPath();
    void folderSettings_data();
    void folderSettings();
    void unsetFoldersLieBesideTheProgram_data();
    void unsetFoldersLieBesideTheProgram();
    void printKeys_data();
    void printKeys();

private:
    // When the program path is set to the temporary folder, this is the same path that
    // GetIniFileName returns, as the programPath test checks.
    QString IniFile() const { return m_dir->filePath(QStringLiteral("qvb.ini")); }

    // Held by pointer so that init can replace it for each test and cleanup can destroy it.
    // QTemporaryDir removes its folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestConfigFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestConfigFile::cleanup()
{
    // The program path stays set across calls, as programPath shows. An empty value brings back
    // the application folder, so a later test never points into a folder that has been deleted.
    SetProgramPath({});
    m_dir.reset();
}

// An empty expected string means the entry must not be found. Section and key names match without
// regard to case, but values keep their case.
void TestConfigFile::readIniString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("CR LF") << QByteArray("[SETTINGS]\r\nA=1\r\nLASTUSEDDB=Demo\r\n") << "SETTINGS" << "LASTUSEDDB" << "Demo";
    QTest::newRow("LF") << QByteArray("[SETTINGS]\nA=1\nLASTUSEDDB=Demo\n") << "SETTINGS" << "LASTUSEDDB" << "Demo";
    // A lone CR must end a line just as LF and CR LF do.
    QTest::newRow("lone CR") << QByteArray("[SETTINGS]\rA=1\rLASTUSEDDB=Demo\r") << "SETTINGS" << "LASTUSEDDB" << "Demo";
    QTest::newRow("mixed line ends") << QByteArray("[LOGIN]\r\nLASTUSER=a\n[SETTINGS]\rLASTUSEDDB=Demo\r\n")
                                     << "SETTINGS" << "LASTUSEDDB" << "Demo";
    QTest::newRow("no final line end") << QByteArray("[SETTINGS]\nLASTUSEDDB=Demo") << "SETTINGS" << "LASTUSEDDB" << "Demo";
    // Blanks and tabs around the key and around the value are trimmed, but the blank inside "Demo
    // Firma" stays.
    QTest::newRow("blanks around =") << QByteArray("[SETTINGS]\n  LASTUSEDDB \t=   Demo Firma \t\n")
                                     << "SETTINGS" << "LASTUSEDDB" << "Demo Firma";
    QTest::newRow("blanks around the header") << QByteArray("  [ SETTINGS ]  \nLASTUSEDDB=Demo\n")
                                              << "SETTINGS" << "LASTUSEDDB" << "Demo";
    QTest::newRow("other case") << QByteArray("[settings]\nLastUsedDb=Demo\n") << "SETTINGS" << "LASTUSEDDB" << "Demo";
    QTest::newRow("value keeps its case") << QByteArray("[PRINT]\nFONTNAME=Arial\n") << "print" << "fontname" << "Arial";
    QTest::newRow("= inside the value") << QByteArray("[MSSQL]\nPASSWORD=a=b\n") << "MSSQL" << "PASSWORD" << "a=b";
    QTest::newRow("empty value") << QByteArray("[LOGIN]\nPASSWORD=\n") << "LOGIN" << "PASSWORD" << "";
    QTest::newRow("comments skipped") << QByteArray("[SETTINGS]\n;LASTUSEDDB=old\n  # LASTUSEDDB=older\nLASTUSEDDB=new\n")
                                      << "SETTINGS" << "LASTUSEDDB" << "new";
    // A line that starts with ; is a comment, so the key written after the ; is not an entry.
    QTest::newRow("commented out only") << QByteArray("[SETTINGS]\n; LASTUSEDDB=old\n") << "SETTINGS" << "LASTUSEDDB" << "";
    // A key is looked up only inside its own section. Here LASTUSEDDB exists, but only under
    // LOGIN.
    QTest::newRow("key of another section") << QByteArray("[LOGIN]\nLASTUSEDDB=x\n[SETTINGS]\nOTHER=1\n")
                                            << "SETTINGS" << "LASTUSEDDB" << "";
    QTest::newRow("missing section") << QByteArray("[LOGIN]\nLASTUSER=anna\n") << "SETTINGS" << "LASTUSER" << "";
    QTest::newRow("missing key") << QByteArray("[SETTINGS]\nLASTUSEDDB=Demo\n") << "SETTINGS" << "PREVIEW" << "";
    // The three leading bytes are a UTF-8 byte order mark. They must be skipped so that the first
    // line still reads as the SETTINGS header.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[SETTINGS]\nLASTUSEDDB=Demo\n")
                                     << "SETTINGS" << "LASTUSEDDB" << "Demo";
    QTest::newRow("UTF-8 value") << QByteArray("[LOGIN]\nLASTUSER=G\xC3\xB6ran\n") << "LOGIN" << "LASTUSER"
                                 << QStringLiteral("G\u00F6ran");
    // This is the same name as in the row above, written in a single-byte encoding. Both rows must
    // read back as the same QString.
    QTest::newRow("ANSI value") << QByteArray("[LOGIN]\nLASTUSER=G\xF6ran\n") << "LOGIN" << "LASTUSER"
                                << QStringLiteral("G\u00F6ran");
}

void TestConfigFile::readIniString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    WriteFile(IniFile(), content);
    QCOMPARE(ReadIniString(IniFile(), section, key), expected);
}

void TestConfigFile::readMissingFile()
{
    QCOMPARE(ReadIniString(m_dir->filePath(QStringLiteral("none.ini")), QStringLiteral("SETTINGS"),
                           QStringLiteral("LASTUSEDDB")),
             QString());
    // Passing a folder instead of a file also yields a null string and does not raise.
    QCOMPARE(ReadIniString(m_dir->path(), QStringLiteral("SETTINGS"), QStringLiteral("LASTUSEDDB")), QString());
}

// The second read must see the new content, so a read must not reuse what an earlier read found.
void TestConfigFile::readOpensFileAnew()
{
    WriteFile(IniFile(), "[SETTINGS]\nLASTUSEDDB=One\n");
    QCOMPARE(ReadIniString(IniFile(), QStringLiteral("SETTINGS"), QStringLiteral("LASTUSEDDB")), QStringLiteral("One"));
    WriteFile(IniFile(), "[SETTINGS]\nLASTUSEDDB=Two\n");
    QCOMPARE(ReadIniString(IniFile(), QStringLiteral("SETTINGS"), QStringLiteral("LASTUSEDDB")), QStringLiteral("Two"));
}

// The after column holds the exact bytes expected in the file. An edit keeps comments, blank
// lines, other sections, the names as spelled in the file and the file's line-end style.
void TestConfigFile::writeIniString_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("replace keeps everything else")
        << QByteArray("; Installation\r\n[SETTINGS]\r\nDATABASEPATH={ProgramPath}/DB\r\nLASTUSEDDB=Old\r\n"
                      "; note\r\n\r\n[LOGIN]\r\nLASTUSER=anna\r\n")
        << "SETTINGS" << "LASTUSEDDB" << "New"
        << QByteArray("; Installation\r\n[SETTINGS]\r\nDATABASEPATH={ProgramPath}/DB\r\nLASTUSEDDB=New\r\n"
                      "; note\r\n\r\n[LOGIN]\r\nLASTUSER=anna\r\n");
    // The indent and the blanks around = are kept, but the trailing blanks of the old value are
    // dropped.
    QTest::newRow("replace keeps the layout around =")
        << QByteArray("[SETTINGS]\n  LASTUSEDDB = Old  \nPREVIEW=1\n") << "SETTINGS" << "LASTUSEDDB" << "New"
        << QByteArray("[SETTINGS]\n  LASTUSEDDB = New\nPREVIEW=1\n");
    QTest::newRow("replace in other case keeps the file's names")
        << QByteArray("[settings]\nLastUsedDb=Old\n") << "SETTINGS" << "LASTUSEDDB" << "New"
        << QByteArray("[settings]\nLastUsedDb=New\n");
    QTest::newRow("replace with an empty value")
        << QByteArray("[LOGIN]\nLASTUSER=anna\n") << "LOGIN" << "LASTUSER" << ""
        << QByteArray("[LOGIN]\nLASTUSER=\n");
    // A new key goes right after the last key line of its section, ahead of any comments and blank
    // lines that close the section.
    QTest::newRow("new key after the section's last key")
        << QByteArray("[SETTINGS]\nA=1\n; comment\n\n[LOGIN]\nB=2\n") << "SETTINGS" << "C" << "3"
        << QByteArray("[SETTINGS]\nA=1\nC=3\n; comment\n\n[LOGIN]\nB=2\n");
    // The section has no key lines, so the new key goes directly under the header, ahead of the
    // commented-out entry.
    QTest::newRow("new key in a section without keys")
        << QByteArray("[SETTINGS]\n;LASTUSEDDB=Old\n[LOGIN]\nB=2\n") << "SETTINGS" << "LASTUSEDDB" << "New"
        << QByteArray("[SETTINGS]\nLASTUSEDDB=New\n;LASTUSEDDB=Old\n[LOGIN]\nB=2\n");
    QTest::newRow("new key in the last section, CR LF")
        << QByteArray("[LOGIN]\r\nLASTUSER=anna\r\n[SETTINGS]\r\nA=1\r\n") << "SETTINGS" << "PREVIEW" << "1"
        << QByteArray("[LOGIN]\r\nLASTUSER=anna\r\n[SETTINGS]\r\nA=1\r\nPREVIEW=1\r\n");
    // A new section is appended at the end, and its lines end with the CR LF that the file already
    // uses.
    QTest::newRow("new section at the end, CR LF")
        << QByteArray("[SETTINGS]\r\nA=1\r\n") << "LOGIN" << "LASTUSER" << "anna"
        << QByteArray("[SETTINGS]\r\nA=1\r\n[LOGIN]\r\nLASTUSER=anna\r\n");
    QTest::newRow("lone CR")
        << QByteArray("[SETTINGS]\rA=1\r") << "SETTINGS" << "B" << "2"
        << QByteArray("[SETTINGS]\rA=1\rB=2\r");
    // A last line without a line end gets one before the new key is added. LF is used, as in the
    // file.
    QTest::newRow("last line without line end")
        << QByteArray("[SETTINGS]\nA=1") << "SETTINGS" << "B" << "2"
        << QByteArray("[SETTINGS]\nA=1\nB=2\n");
    // Here the style of the added line ends comes from the CR LF after the header.
    QTest::newRow("new section after a last line without line end")
        << QByteArray("[SETTINGS]\r\nA=1") << "PRINT" << "FONTNAME" << "Arial"
        << QByteArray("[SETTINGS]\r\nA=1\r\n[PRINT]\r\nFONTNAME=Arial\r\n");
    // A file with no line ends at all is written with LF.
    QTest::newRow("empty file") << QByteArray() << "SETTINGS" << "A" << "1" << QByteArray("[SETTINGS]\nA=1\n");
    QTest::newRow("UTF-8 value")
        << QByteArray("[LOGIN]\nLASTUSER=anna\n") << "LOGIN" << "LASTUSER" << QStringLiteral("G\u00F6ran")
        << QByteArray("[LOGIN]\nLASTUSER=G\xC3\xB6ran\n");
}

void TestConfigFile::writeIniString()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    WriteFile(IniFile(), before);
    WriteIniString(IniFile(), section, key, value);
    QCOMPARE(ReadFile(IniFile()), after);
    // Reading the entry back must give the value just written, so writer and reader agree on the
    // format.
    QCOMPARE(ReadIniString(IniFile(), section, key), value);
}

// The file does not exist yet. The first call creates it with LF line ends, and the second call
// appends a new section.
void TestConfigFile::writeCreatesFileWithLineFeeds()
{
    WriteIniString(IniFile(), QStringLiteral("SETTINGS"), QStringLiteral("LASTUSEDDB"), QStringLiteral("Demo"));
    WriteIniString(IniFile(), QStringLiteral("LOGIN"), QStringLiteral("LASTUSER"), QStringLiteral("anna"));
    QCOMPARE(ReadFile(IniFile()), QByteArray("[SETTINGS]\nLASTUSEDDB=Demo\n[LOGIN]\nLASTUSER=anna\n"));
    // Hidden files are listed too, so the check fails if the write leaves any other file behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("qvb.ini")});
}

void TestConfigFile::writeToMissingFolderRaises()
{
    const QString fileName = m_dir->filePath(QStringLiteral("missing/qvb.ini"));
    try {
        WriteIniString(fileName, QStringLiteral("SETTINGS"), QStringLiteral("LASTUSEDDB"), QStringLiteral("Demo"));
        // QFAIL returns from the test function and does not throw, so the catch below cannot
        // swallow it.
        QFAIL("writing into a missing folder succeeded");
    } catch (const EError& e) {
        // The message must name the file so that the user can see which path failed.
        QVERIFY2(e.Message().contains(fileName), qPrintable(e.Message()));
    }
}

void TestConfigFile::writeToReadOnlyFolderKeepsFile()
{
    const QByteArray content("[SETTINGS]\nLASTUSEDDB=Old\n");
    WriteFile(IniFile(), content);
    // Gives the folder back its rights however the test ends, so that it can be removed.
    struct TReadOnlyFolder {
        QString Path;
        // This initializer can read Path because members are initialized in declaration order, and
        // Path is declared first.
        QFile::Permissions Saved = QFileInfo(Path).permissions();
        ~TReadOnlyFolder() { QFile::setPermissions(Path, Saved); }
    } folder{m_dir->path()};
    // Leaves the owner only read and search rights on the folder. The file's own permissions are
    // not changed.
    QVERIFY(QFile::setPermissions(folder.Path, QFile::ReadOwner | QFile::ExeOwner));
    // For some users, such as root, folder permissions do not stop a write, so the test would
    // prove nothing.
    if (QFileInfo(folder.Path).isWritable())
        QSKIP("Folder permissions do not bind this user");
    QVERIFY_THROWS_EXCEPTION(EError, WriteIniString(IniFile(), QStringLiteral("SETTINGS"), QStringLiteral("LASTUSEDDB"),
                                                    QStringLiteral("New")));
    // A failed write must leave the old bytes in place.
    QCOMPARE(ReadFile(IniFile()), content);
}

// Each row would break the file's structure if it were written. A CR or LF in a value would start
// a new line, such as a forged section header or key. An = in a key would split the key. A ] would
// end the section header early, and an empty key would give a line starting with =.
void TestConfigFile::writeRejectsInvalidEntry_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("line feed in value") << "LOGIN" << "LASTUSER" << "anna\n[SETTINGS]";
    QTest::newRow("carriage return in value") << "LOGIN" << "LASTUSER" << "anna\rPASSWORD=x";
    QTest::newRow("= in key") << "LOGIN" << "LAST=USER" << "anna";
    QTest::newRow("] in section") << "LO]GIN" << "LASTUSER" << "anna";
    QTest::newRow("empty key") << "LOGIN" << "" << "anna";
}

void TestConfigFile::writeRejectsInvalidEntry()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QByteArray content("[LOGIN]\nLASTUSER=old\n");
    WriteFile(IniFile(), content);
    QVERIFY_THROWS_EXCEPTION(EError, WriteIniString(IniFile(), section, key, value));
    // The error is raised before anything is written, so the file is unchanged.
    QCOMPARE(ReadFile(IniFile()), content);
}

void TestConfigFile::programPath()
{
    // By default the program path is the application's folder with one trailing separator.
    QCOMPARE(GetProgramPath(), QCoreApplication::applicationDirPath() + u'/');
    SetProgramPath(m_dir->path());
    QCOMPARE(GetProgramPath(), m_dir->path() + u'/');
    QCOMPARE(GetIniFileName(), IniFile());
    // A path given with its separator is not doubled: the result is the same as in the call above.
    SetProgramPath(m_dir->path() + u'/');
    QCOMPARE(GetProgramPath(), m_dir->path() + u'/');
    SetProgramPath({});
    QCOMPARE(GetProgramPath(), QCoreApplication::applicationDirPath() + u'/');
}

// {ProgramPath} is replaced only in this exact case, and every occurrence is replaced. Backslashes
// become forward slashes, and the result ends in exactly one separator. For example,
// "{ProgramPath}\Mallar\2012\" with the program at /tmp/x/App gives "/tmp/x/App/Mallar/2012/".
void TestConfigFile::folderSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // empty = key missing
    QTest::addColumn<QString>("expected"); // <app> = the program folder without separator

    QTest::newRow("database folder beside the program") << "DATABASEPATH" << "{ProgramPath}/DB" << "<app>/DB/";
    QTest::newRow("template folder beside the program") << "TEMPLATEPATH" << "{ProgramPath}/Template/" << "<app>/Template/";
    QTest::newRow("SQL folder is the program folder") << "SQLFILEPATH" << "{ProgramPath}" << "<app>/";
    QTest::newRow("lower-case placeholder stays") << "DATABASEPATH" << "{programpath}/DB" << "{programpath}/DB/";
    QTest::newRow("every placeholder replaced") << "TEMPLATEPATH" << "{ProgramPath}/a{ProgramPath}" << "<app>/a<app>/";
    // A value without the placeholder comes back unchanged apart from its separators.
    QTest::newRow("absolute folder") << "SQLFILEPATH" << "/srv/qvb/sql/" << "/srv/qvb/sql/";
    QTest::newRow("backslash is a separator") << "DATABASEPATH" << "{ProgramPath}\\DB" << "<app>/DB/";
    QTest::newRow("backslash at the end") << "TEMPLATEPATH" << "{ProgramPath}\\Mallar\\2012\\" << "<app>/Mallar/2012/";
    QTest::newRow("forward and backslash mixed") << "SQLFILEPATH" << "{ProgramPath}/sql\\" << "<app>/sql/";
}

void TestConfigFile::folderSettings()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // The program folder is a subfolder of the temporary folder, so GetIniFileName resolves inside
    // it.
    const QString program = m_dir->filePath(QStringLiteral("App"));
    SetProgramPath(program);
    QVERIFY(QDir().mkpath(program));
    // SETTINGS is created first so that the key lands in an existing section. Rows with an empty
    // value leave the key out.
    WriteFile(GetIniFileName(), "[SETTINGS]\nLASTUSEDDB=Demo\n");
    if (!value.isEmpty())
        WriteIniString(GetIniFileName(), QStringLiteral("SETTINGS"), key, value);

    // The expected text is built at run time, because the temporary path differs on every run.
    expected.replace(QStringLiteral("<app>"), program);
    QCOMPARE(GetFolderSetting(key), expected);
    // Each named getter must agree with GetFolderSetting for its own key. The last branch covers
    // SQLFILEPATH.
    const QString viaGetter = key == u"DATABASEPATH"   ? GetDatabasePath()
                              : key == u"TEMPLATEPATH" ? GetTemplatePath()
                                                       : GetSQLFilePath();
    QCOMPARE(viaGetter, expected);
}

// The program and qvb-cli must look for companies in one place, also when the
// installation leaves the folders unset.
void TestConfigFile::unsetFoldersLieBesideTheProgram_data()
{
    // QByteArray() is null, while an empty literal is not. isNull below tells the no-file row
    // apart from the others.
    QTest::addColumn<QByteArray>("content");   // of qvb.ini; null for no file
    QTest::newRow("keys missing") << QByteArray("[SETTINGS]\nLASTUSEDDB=Demo\n");
    QTest::newRow("keys empty") << QByteArray("[SETTINGS]\nDATABASEPATH=\nTEMPLATEPATH=\n");
    // A value made only of blanks counts as unset, because the reader trims it to empty.
    QTest::newRow("keys blank") << QByteArray("[SETTINGS]\nDATABASEPATH=  \nTEMPLATEPATH=\t\n");
    QTest::newRow("no configuration file") << QByteArray();
}

void TestConfigFile::unsetFoldersLieBesideTheProgram()
{
    QFETCH(QByteArray, content);
    const QString program = m_dir->filePath(QStringLiteral("App"));
    SetProgramPath(program);
    QVERIFY(QDir().mkpath(program));
    if (!content.isNull())
        WriteFile(GetIniFileName(), content);
    // Unset folders fall back to DB/ and Template/ under the program folder. The template database
    // is qvb.db inside the template folder.
    QCOMPARE(GetDatabasePath(), program + QStringLiteral("/DB/"));
    QCOMPARE(GetTemplatePath(), program + QStringLiteral("/Template/"));
    QCOMPARE(GetTemplateDatabaseFileName(), program + QStringLiteral("/Template/qvb.db"));
}

// An option counts as chosen when DigitsToInt of its value is above zero. "x1" gives 1 and counts
// as chosen. "yes" and a missing key, which reads as an empty string, do not.
void TestConfigFile::printKeys_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("one") << QByteArray("SUMVERPRINT=1") << true;
    QTest::newRow("zero") << QByteArray("SUMVERPRINT=0") << false;
    QTest::newRow("yes has no digit") << QByteArray("SUMVERPRINT=yes") << false;
    QTest::newRow("x1 has a digit") << QByteArray("SUMVERPRINT=x1") << true;
    QTest::newRow("missing") << QByteArray("PREVIEW=1") << false;
}

void TestConfigFile::printKeys()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, chosen);
    // CR LF line ends are used here, as in files written on Windows.
    WriteFile(IniFile(), "[SETTINGS]\r\n" + line + "\r\n");
    QCOMPARE(DigitsToInt(ReadIniString(IniFile(), QStringLiteral("SETTINGS"), QStringLiteral("SUMVERPRINT"))) > 0,
             chosen);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which applicationDirPath needs in programPath.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
