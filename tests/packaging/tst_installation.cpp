// The build installed with cmake --install into a folder of the test's own, as a
// package lays it out under /usr, and its qvb-cli run by a user with an empty home.
#include "ProgramRun.h"
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QByteArray Sha256(const QString& path)
{
    return QCryptographicHash::hash(ReadFile(path), QCryptographicHash::Sha256);
}

// Takes the write rights from every folder and file below the root, as files
// installed by root are to a user, and gives them back.
void SetTreeWritable(const QString& root, bool writable)
{
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteUser;
    QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList paths{root};
    while (entries.hasNext())
        paths.append(entries.next());
    for (const QString& path : paths) {
        const QFile::Permissions now = QFile::permissions(path);
        QFile::setPermissions(path, writable ? now | write : now & ~write);
    }
}

} // namespace

class TestInstallation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void layoutFollowsTheFileSystemHierarchy_data();
    void layoutFollowsTheFileSystemHierarchy();
    void iconsAreDrawnInTheirSizes();
    void installedDefaultLeavesTheDatabaseFolderToTheUser();
    void manualPageHoldsEveryCommandsHelp();
    void installedCliExportsTheDemoCompanyOfAUserWithAnEmptyHome();

private:
    QString Prefix(const QString& relative) const { return m_root->filePath(QStringLiteral("usr/") + relative); }
    QString Home(const QString& relative = {}) const { return m_root->filePath(QStringLiteral("home/") + relative); }
    TRun RunInstalledCli(const QStringList& arguments) const;

    std::unique_ptr<QTemporaryDir> m_root;
};

void TestInstallation::initTestCase()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(qEnvironmentVariable("QVB_CMAKE_COMMAND"),
                  {QStringLiteral("--install"), qEnvironmentVariable("QVB_BUILD_DIR"), QStringLiteral("--prefix"), Prefix({})});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    SetTreeWritable(Prefix({}), false);
    QVERIFY(QDir().mkpath(Home()));
}

void TestInstallation::cleanupTestCase()
{
    if (m_root)
        SetTreeWritable(Prefix({}), true);
}

void TestInstallation::layoutFollowsTheFileSystemHierarchy_data()
{
    QTest::addColumn<QString>("path");
    for (const char* path : {"bin/qvb", "bin/qvb-cli", "share/qvb/qvb.ini", "share/qvb/QVB.HLP",
                             "share/qvb/sql/SQLite/getInvoice.sql", "share/qvb/sql/MSSQL/getInvoice.sql",
                             "share/qvb/Template/qvb.db", "share/qvb/DB/Demo.db",
                             "share/applications/se.valdrona.qvb.desktop", "share/metainfo/se.valdrona.qvb.metainfo.xml",
                             "share/icons/hicolor/scalable/apps/qvb.svg", "share/man/man1/qvb-cli.1.gz"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestInstallation::layoutFollowsTheFileSystemHierarchy()
{
    QFETCH(QString, path);
    QVERIFY2(QFileInfo(Prefix(path)).isFile(), qPrintable(Prefix(path)));
}

void TestInstallation::iconsAreDrawnInTheirSizes()
{
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString icon = Prefix(QStringLiteral("share/icons/hicolor/%1x%1/apps/qvb.png").arg(side));
        QCOMPARE(QImage(icon).size(), QSize(side, side));
    }
}

// The user's qvb.ini is made from it: the SQL templates and the template company
// are the installed ones, the companies the user's own.
void TestInstallation::installedDefaultLeavesTheDatabaseFolderToTheUser()
{
    const QString ini = QString::fromUtf8(ReadFile(Prefix(QStringLiteral("share/qvb/qvb.ini"))));
    QVERIFY2(ini.contains(QStringLiteral("\nDATABASEPATH=\n")), qPrintable(ini));
    QVERIFY(ini.contains(QStringLiteral("\nSQLFILEPATH={ProgramPath}/sql\n")));
    QVERIFY(ini.contains(QStringLiteral("\nTEMPLATEPATH={ProgramPath}/Template\n")));
    QVERIFY(ini.contains(QStringLiteral("\nLASTUSEDDB=Demo\n")));
}

void TestInstallation::manualPageHoldsEveryCommandsHelp()
{
    QProcess unpack;
    unpack.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), Prefix(QStringLiteral("share/man/man1/qvb-cli.1.gz"))});
    QVERIFY(unpack.waitForFinished());
    const QString page = QString::fromUtf8(unpack.readAllStandardOutput());
    QVERIFY2(page.contains(QStringLiteral(".TH QVB\\-CLI 1 ")), qPrintable(page.left(200)));
    for (const char* command : {"export\\-sie", "list\\-exports", "print", "history", "import\\-accounts", "check\\-sie"})
        QVERIFY2(page.contains(QStringLiteral(".SS ") + QLatin1String(command) + u'\n'), command);
    QVERIFY(page.contains(QStringLiteral("\\-\\-output FIL ")));
}

// Root's override of the installed files' rights is dropped, so that it meets
// them as a user does.
TRun TestInstallation::RunInstalledCli(const QStringList& arguments) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), Home());
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    return RunAsUser(Prefix(QStringLiteral("bin/qvb-cli")), arguments, environment);
}

void TestInstallation::installedCliExportsTheDemoCompanyOfAUserWithAnEmptyHome()
{
    const QString installedDemo = Prefix(QStringLiteral("share/qvb/DB/Demo.db"));
    const QByteArray installedBefore = Sha256(installedDemo);
    const QString output = Home(QStringLiteral("april.si"));

    const TRun run = RunInstalledCli({"export-sie", "--database", "Demo", "--from", "260401", "--to", "260430", "--output", output});
    QVERIFY2(run.ExitCode == 0, qPrintable(run.Errors));
    QVERIFY(ReadFile(output).startsWith("#FLAGGA\t0\r\n"));
    // The user's files were made on this first start, and the export booked in the
    // user's copy of the demo company, not in the installed one.
    QCOMPARE(ReadFile(Home(QStringLiteral(".config/qvb/qvb.ini"))), ReadFile(Prefix(QStringLiteral("share/qvb/qvb.ini"))));
    QVERIFY(QFileInfo::exists(Home(QStringLiteral(".local/share/qvb/DB/Demo.db"))));
    QCOMPARE(Sha256(installedDemo), installedBefore);
    const TRun list = RunInstalledCli({"list-exports", "--database", "Demo"});
    QCOMPARE(list.ExitCode, 0);
    QCOMPARE(list.Output.split(u'\n', Qt::SkipEmptyParts).size(), 2);
}

QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
