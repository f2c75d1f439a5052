// The program as separate processes: how it ends, and what a second copy brings
// forward. Each copy runs from an installation folder of its own.
#include "ProgramCopy.h"
#include "TestFiles.h"

#include <QDir>
#include <QTest>

namespace {

// An installation with the program, its help file and the demo company.
QString Install(const QTemporaryDir& folder)
{
    const QString dist = qEnvironmentVariable("QVB_DIST_DIR");
    WriteFile(folder.filePath(QStringLiteral("qvb.ini")),
              "[SETTINGS]\nSQLFILEPATH=" + dist.toUtf8() + "/sql\nDATABASEPATH={ProgramPath}/DB\n"
              "TEMPLATEPATH={ProgramPath}/Template\nLASTUSEDDB=Demo\n");
    QDir().mkpath(folder.filePath(QStringLiteral("DB")));
    QFile::copy(dist + QStringLiteral("/DB/Demo.db"), folder.filePath(QStringLiteral("DB/Demo.db")));
    QFile::setPermissions(folder.filePath(QStringLiteral("DB/Demo.db")), QFile::ReadOwner | QFile::WriteOwner);
    QFile::copy(dist + QStringLiteral("/QVB.HLP"), folder.filePath(QStringLiteral("QVB.HLP")));
    return InstalledCopy(folder, QStringLiteral("tst_program_helper"));
}

// Asks for the copy's state until it holds every part given ("modal=DatabaseForm").
QByteArray WaitForState(TProgramCopy& copy, const QByteArrayList& parts)
{
    QByteArray state;
    for (int i = 0; i < 200; ++i) {
        state = copy.Ask("state");
        const QByteArrayList fields = state.split(' ');
        if (std::all_of(parts.cbegin(), parts.cend(), [&](const QByteArray& part) { return fields.contains(part); }))
            return state;
        QTest::qWait(50);
    }
    qWarning("State never reached: %s", state.constData());
    return {};
}

// Starts a copy and connects to the demo company, whose only person logs in by himself.
void StartLoggedIn(TProgramCopy& copy)
{
    QVERIFY(!WaitForState(copy, {"modal=DatabaseForm", "active=DatabaseForm"}).isEmpty());
    QCOMPARE(copy.Ask("click Open"), QByteArray("ok"));
    QVERIFY(!WaitForState(copy, {"modal=-", "main=shown"}).isEmpty());
    QVERIFY(copy.Ask("state").endsWith("title=Valdrona konteringsprogram [Anna Svensson]"));
}

} // namespace

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void closingWithTheHelpOpenEndsTheProgram_data();
    void closingWithTheHelpOpenEndsTheProgram();
    void secondCopyRaisesTheWaitingDialog();
};

void TestProgram::closingWithTheHelpOpenEndsTheProgram_data()
{
    QTest::addColumn<QByteArrayList>("commands");
    QTest::newRow("Avsluta") << QByteArrayList{"trigger Avsluta1"};
    QTest::newRow("Byt databas, then Esc") << QByteArrayList{"trigger Bytdatabas1", "key Escape"};
}

void TestProgram::closingWithTheHelpOpenEndsTheProgram()
{
    QFETCH(QByteArrayList, commands);
    const QTemporaryDir folder;
    const QString program = Install(folder);
    {
        TProgramCopy copy(program);
        StartLoggedIn(copy);
        QCOMPARE(copy.Ask("trigger Hjlp3"), QByteArray("ok"));
        QVERIFY(!WaitForState(copy, {"help=open"}).isEmpty());
        for (const QByteArray& command : commands) {
            if (command.startsWith("key"))
                QVERIFY(!WaitForState(copy, {"modal=DatabaseForm"}).isEmpty());
            QCOMPARE(copy.Ask(command), QByteArray("ok"));
        }
        QVERIFY2(copy.Finished(10000), "the program kept running");
        QCOMPARE(copy.ExitCode(), 0);
    }
    // The next start is a new program, not the old one brought back.
    TProgramCopy next(program);
    QVERIFY(!WaitForState(next, {"modal=DatabaseForm", "title=Valdrona"}).isEmpty());
}

void TestProgram::secondCopyRaisesTheWaitingDialog()
{
    const QTemporaryDir folder;
    const QString program = Install(folder);
    TProgramCopy first(program);
    QVERIFY(!WaitForState(first, {"modal=DatabaseForm", "active=DatabaseForm", "focus=DatabaseForm"}).isEmpty());
    {
        TProgramCopy second(program);
        QVERIFY(second.Finished());
        QCOMPARE(second.ExitCode(), 0);
    }
    // The dialog stays the window in front, with the keyboard; the main window
    // behind it cannot be used until the dialog is answered.
    for (int i = 0; i < 10; ++i) {
        const QByteArray state = first.Ask("state");
        QVERIFY2(state.startsWith("active=DatabaseForm modal=DatabaseForm focus=DatabaseForm main=shown"), state.constData());
        QTest::qWait(50);
    }
    // And it still answers.
    QCOMPARE(first.Ask("click Open"), QByteArray("ok"));
    QVERIFY(!WaitForState(first, {"modal=-", "main=shown"}).isEmpty());
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
