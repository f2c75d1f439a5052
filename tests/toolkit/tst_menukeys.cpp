// Access keys given to the window menu's entries.
#include "MenuUnit.h"

#include <QTest>

class TestMenuKeys : public QObject {
    Q_OBJECT
private slots:
    void withAccessKey_data();
    void withAccessKey();
};

// Rows give the keys taken before, the caption, the caption with its marked key, and the keys
// taken after. With R taken, "Registrering" skips R and marks E, giving "R&egistrering" and RE.
// Keys are stored upper case.
void TestMenuKeys::withAccessKey_data()
{
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("usedAfter");
    QTest::newRow("first letter") << "" << "Inställningar" << "&Inställningar" << "I";
    QTest::newRow("first letter taken") << "R" << "Registrering" << "R&egistrering" << "RE";
    QTest::newRow("taken regardless of case") << "I" << "inställningar" << "i&nställningar" << "IN";
    QTest::newRow("Swedish letter") << "S" << "Ärenden" << "&Ärenden" << "SÄ";
    QTest::newRow("blanks skipped") << "OM" << "Om Valdrona" << "Om &Valdrona" << "OMV";
    QTest::newRow("ampersand doubled") << "" << "A & B" << "&A && B" << "A";
    QTest::newRow("all taken") << "AB" << "ab" << "ab" << "AB";
}

void TestMenuKeys::withAccessKey()
{
    QFETCH(QString, used);
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    QFETCH(QString, usedAfter);
    QSet<QChar> keys(used.cbegin(), used.cend());
    QCOMPARE(WithAccessKey(caption, keys), expected);
    const QSet<QChar> after(usedAfter.cbegin(), usedAfter.cend());
    QCOMPARE(keys, after);
    // AccessKeyOf must give the upper-cased character after the first ampersand, or a null
    // character when no key was marked; for "&A && B" the first ampersand is at 0, which gives
    // 'A'.
    QCOMPARE(AccessKeyOf(expected), expected == caption ? QChar() : expected[expected.indexOf(u'&') + 1].toUpper());
}

QTEST_MAIN(TestMenuKeys)
#include "tst_menukeys.moc"
