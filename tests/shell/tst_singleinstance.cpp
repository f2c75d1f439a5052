// The single-instance guard between real processes.
#include "SingleInstanceUnit.h"

#include "ProgramCopy.h"

#include <QTest>

#include <grp.h>
#include <unistd.h>

namespace {

// The helper program that holds the guard, installed in the folder.
QString InstalledHelper(const QTemporaryDir& folder)
{
    return InstalledCopy(folder, QStringLiteral("tst_singleinstance_helper"));
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void blockNameDropsEverySlashAndNamesTheUser();
    void secondCopyBringsTheFirstForwardAndEnds();
    void copyUnderAnotherPathRuns();
    void anotherUsersCopyRunsBesideIt();
    void staleBlockOfAKilledCopyIsTakenOver();
    void countedOutCopyLetsTheNextRun();
};

void TestSingleInstance::blockNameDropsEverySlashAndNamesTheUser()
{
    // The slashes are dropped, then "-" and the user id are appended. "/opt/Valdrona/bin/qvb" with
    // 1000 gives "optValdronabinqvb-1000".
    QCOMPARE(TSingleInstanceGuard::BlockName(QStringLiteral("/opt/Valdrona/bin/qvb"), 1000),
             QStringLiteral("optValdronabinqvb-1000"));
}

void TestSingleInstance::secondCopyBringsTheFirstForwardAndEnds()
{
    const QTemporaryDir folder;
    const QString program = InstalledHelper(folder);
    TProgramCopy first(program);
    // Each helper copy reports its state as lines on its output: "running", "ended" or
    // "activated".
    QCOMPARE(first.NextLine(), QByteArray("running"));
    TProgramCopy second(program);
    // The second copy under the same path and user ends at once with exit code 0. The first then
    // reports that it was activated.
    QCOMPARE(second.NextLine(), QByteArray("ended"));
    QVERIFY(second.Finished());
    QCOMPARE(second.ExitCode(), 0);
    QCOMPARE(first.NextLine(), QByteArray("activated"));
    QVERIFY(first.Running());
}

// Copies installed in two folders have different paths and so different block names; both keep
// running.
void TestSingleInstance::copyUnderAnotherPathRuns()
{
    const QTemporaryDir folder;
    const QTemporaryDir otherFolder;
    TProgramCopy first(InstalledHelper(folder));
    QCOMPARE(first.NextLine(), QByteArray("running"));
    TProgramCopy other(InstalledHelper(otherFolder));
    QCOMPARE(other.NextLine(), QByteArray("running"));
    QVERIFY(first.Running());
}

// Two people on one machine each run their own copy of the installed program;
// each one's second copy still brings that person's first forward.
void TestSingleInstance::anotherUsersCopyRunsBesideIt()
{
    // Starting a process as another user needs root, so other users skip this test.
    if (geteuid() != 0)
        QSKIP("Only root can start a copy as another user");
    const QTemporaryDir folder;
    const QString program = InstalledHelper(folder);
    const QFile::Permissions readAndRun = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther;
    // The folder and program must be readable and runnable by others, or the copy started as
    // another user could not start at all.
    QVERIFY(QFile::setPermissions(folder.path(), readAndRun | QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(program, readAndRun | QFile::WriteOwner));
    // Runs with the given copy to switch user. Groups and gid are dropped before the uid, because
    // after setuid a process without root can no longer change them; on any failure it exits with
    // 127.
    const auto asNobody = [] {
        constexpr uid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(127);
    };
    TProgramCopy first(program);
    QCOMPARE(first.NextLine(), QByteArray("running"));
    TProgramCopy others(program, asNobody);
    QCOMPARE(others.NextLine(), QByteArray("running"));
    // The other user's second copy finds that user's first, which reports activation; the root
    // copy is left alone.
    TProgramCopy othersSecond(program, asNobody);
    QCOMPARE(othersSecond.NextLine(), QByteArray("ended"));
    QCOMPARE(others.NextLine(), QByteArray("activated"));
    QVERIFY(first.Running());
}

void TestSingleInstance::staleBlockOfAKilledCopyIsTakenOver()
{
    const QTemporaryDir folder;
    const QString program = InstalledHelper(folder);
    {
        TProgramCopy crashed(program);
        QCOMPARE(crashed.NextLine(), QByteArray("running"));
        // The killed copy cannot release its block. The next copy must still find it stale and
        // run.
        crashed.Kill();
    }
    TProgramCopy next(program);
    QCOMPARE(next.NextLine(), QByteArray("running"));
    // The copy that took over is the one the following copy finds.
    TProgramCopy third(program);
    // The third copy ends and activates the copy that took over, not the killed one.
    QCOMPARE(third.NextLine(), QByteArray("ended"));
    QCOMPARE(next.NextLine(), QByteArray("activated"));
}

void TestSingleInstance::countedOutCopyLetsTheNextRun()
{
    const QTemporaryDir folder;
    const QString program = InstalledHelper(folder);
    {
        // This copy ends normally at scope end, and the next one under the same path must be able
        // to run.
        TProgramCopy first(program);
        QCOMPARE(first.NextLine(), QByteArray("running"));
    }
    TProgramCopy next(program);
    QCOMPARE(next.NextLine(), QByteArray("running"));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
