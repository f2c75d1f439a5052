// The diff a failed golden comparison prints: it must show what differs,
// including line ends and bytes outside ASCII.
#include "GoldenFile.h"

#include <QTest>

class TestGoldenFile : public QObject {
    Q_OBJECT
private slots:
    void diff_data();
    void diff();
};

// Each row gives GoldenDiff's exact text. Differing lines are numbered from 1 and shown as -
// expected and + actual, with carriage returns, tabs, quotes and bytes outside ASCII escaped. A
// line present only in expected shows + (none), and equal inputs give an empty string.
void TestGoldenFile::diff_data()
{
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<QString>("diff");
    QTest::newRow("equal") << QByteArray("#FLAGGA\t0\r\n") << QByteArray("#FLAGGA\t0\r\n") << QString();
    QTest::newRow("line end") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\n")
                              << QStringLiteral("line 2:\n  - b\\r\n  + b\n");
    QTest::newRow("PC8 byte") << QByteArray("#FNAMN\t\"\x8e\"\r\n") << QByteArray("#FNAMN\t\"\xc3\x84\"\r\n")
                              << QStringLiteral("line 1:\n  - #FNAMN\\t\"\\x8e\"\\r\n  + #FNAMN\\t\"\\xc3\\x84\"\\r\n");
    QTest::newRow("missing line") << QByteArray("a\nb\n") << QByteArray("a\n")
                                  << QStringLiteral("line 2:\n  - b\n  + (none)\n");
    // A difference in the final newline alone gets its own sentence instead of a line diff.
    QTest::newRow("last line end") << QByteArray("a\n") << QByteArray("a")
                                   << QStringLiteral("the texts differ only in the last line end\n");
}

void TestGoldenFile::diff()
{
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, actual);
    QFETCH(QString, diff);
    QCOMPARE(GoldenDiff(expected, actual), diff);
}

QTEST_GUILESS_MAIN(TestGoldenFile)
#include "tst_goldenfile.moc"
