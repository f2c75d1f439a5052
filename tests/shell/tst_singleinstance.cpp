// The single-instance guard between real processes.
#include "SingleInstanceUnit.h"

#include "ProgramCopy.h"

#include <QTest>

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
    void blockNameDropsEverySlash();
    void secondCopyBringsTheFirstForwardAndEnds();
    void copyUnderAnotherPathRuns();
    void staleBlockOfAKilledCopyIsTakenOver();
    void countedOutCopyLetsTheNextRun();
};

void TestSingleInstance::blockNameDropsEverySlash()
{
    QCOMPARE(TSingleInstanceGuard::BlockName(QStringLiteral("/opt/Valdrona/bin/qvb")), QStringLiteral("optValdronabinqvb"));
}

void TestSingleInstance::secondCopyBringsTheFirstForwardAndEnds()
{
    const QTemporaryDir folder;
    const QString program = InstalledHelper(folder);
    TProgramCopy first(program);
    QCOMPARE(first.NextLine(), QByteArray("running"));
    TProgramCopy second(program);
    QCOMPARE(second.NextLine(), QByteArray("ended"));
    QVERIFY(second.Finished());
    QCOMPARE(second.ExitCode(), 0);
    QCOMPARE(first.NextLine(), QByteArray("activated"));
    QVERIFY(first.Running());
}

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

void TestSingleInstance::staleBlockOfAKilledCopyIsTakenOver()
{
    const QTemporaryDir folder;
    const QString program = InstalledHelper(folder);
    {
        TProgramCopy crashed(program);
        QCOMPARE(crashed.NextLine(), QByteArray("running"));
        crashed.Kill();
    }
    TProgramCopy next(program);
    QCOMPARE(next.NextLine(), QByteArray("running"));
    // The copy that took over is the one the following copy finds.
    TProgramCopy third(program);
    QCOMPARE(third.NextLine(), QByteArray("ended"));
    QCOMPARE(next.NextLine(), QByteArray("activated"));
}

void TestSingleInstance::countedOutCopyLetsTheNextRun()
{
    const QTemporaryDir folder;
    const QString program = InstalledHelper(folder);
    {
        TProgramCopy first(program);
        QCOMPARE(first.NextLine(), QByteArray("running"));
    }
    TProgramCopy next(program);
    QCOMPARE(next.NextLine(), QByteArray("running"));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
