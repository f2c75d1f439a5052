#pragma once

#include <QByteArray>
#include <QString>

// Golden files: expected output kept in the source tree under tests/.
//
// A mismatch fails the test with a line-by-line diff in which CR, tab and bytes
// outside printable ASCII are shown escaped, so a wrong line end or a wrong PC8
// byte is visible. To accept new output as the expected one, run the tests with
// QVB_UPDATE_GOLDEN=1 (see README); the golden files are then rewritten.

// The readable diff of two texts; empty when they are equal.
QString GoldenDiff(const QByteArray& expected, const QByteArray& actual);

// Compares actual with the golden file at sourceRelativePath (from the source
// root); rewrites that file instead when QVB_UPDATE_GOLDEN is set. Returns the
// failure text, or an empty text when the test may go on.
QString CheckGolden(const QByteArray& actual, const QString& sourceRelativePath);

#define QVB_COMPARE_GOLDEN(actual, sourceRelativePath)                                   \
    do {                                                                                 \
        const QString goldenFailure = CheckGolden((actual), (sourceRelativePath));       \
        if (!goldenFailure.isEmpty())                                                    \
            QFAIL(qPrintable(goldenFailure));                                            \
    } while (false)
