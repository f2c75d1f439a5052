#pragma once

#include "TestFiles.h"
#include "TestCompany.h"

#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

// Compares a page table with its golden file under tests/reports/golden. On a
// difference the test fails with the differing lines side by side. Run the
// test with QVB_UPDATE_GOLDEN=1 to write the tables afresh (then read the diff
// in git before committing them).
inline QString GoldenPath(const QString& name)
{
    return TTestCompany::SourceDir() + QStringLiteral("/tests/reports/golden/") + name;
}

inline QString GoldenDifference(const QString& expected, const QString& actual)
{
    const QStringList want = expected.split(u'\n');
    const QStringList got = actual.split(u'\n');
    QStringList report;
    for (qsizetype i = 0; i < std::max(want.size(), got.size()) && report.size() < 40; ++i) {
        const QString a = i < want.size() ? want[i] : QStringLiteral("<none>");
        const QString b = i < got.size() ? got[i] : QStringLiteral("<none>");
        if (a != b)
            report << QStringLiteral("line %1\n  golden: %2\n  actual: %3").arg(i + 1).arg(a, b);
    }
    return report.join(u'\n');
}

#define QVB_COMPARE_GOLDEN(actual, name)                                                                         \
    do {                                                                                                         \
        const QString goldenPath_ = GoldenPath(name);                                                            \
        const QString actual_ = (actual);                                                                        \
        if (QProcessEnvironment::systemEnvironment().value(QStringLiteral("QVB_UPDATE_GOLDEN")) == u"1")        \
            WriteFile(goldenPath_, actual_.toUtf8());                                                            \
        const QString golden_ = QString::fromUtf8(ReadFile(goldenPath_));                                        \
        if (golden_ != actual_)                                                                                  \
            QFAIL(qPrintable(QStringLiteral("%1 differs (QVB_UPDATE_GOLDEN=1 rewrites it):\n").arg(goldenPath_)  \
                             + GoldenDifference(golden_, actual_)));                                             \
    } while (false)
