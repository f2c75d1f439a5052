/*
 * Compares output bytes with an expected file kept in the source tree and turns any mismatch into
 * readable text. CheckGolden builds the path from the source root and either rewrites the file or
 * reads it and hands both texts to GoldenDiff. GoldenDiff splits them with Lines and prints each
 * differing pair of lines through Escaped.
 */
#include "GoldenFile.h"

#include "TestCompany.h"
#include "TestFiles.h"

#include <QList>
#include <algorithm>

namespace {

QString Escaped(const QByteArray& line)
{
    QString text;
    for (const char byte : line) {
        const auto value = static_cast<unsigned char>(byte);
        // CR and tab get their own escapes; every other control byte and every byte from 0x7f up
        // becomes two hex digits, so byte 0xE5 reads as \xe5.
        if (value == '\r')
            text += QStringLiteral("\\r");
        else if (value == '\t')
            text += QStringLiteral("\\t");
        else if (value < 0x20 || value >= 0x7f)
            text += QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(byte);
    }
    return text;
}

// Lines keep their CR, so a CR LF file differs visibly from an LF one.
QList<QByteArray> Lines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    // Drops the empty piece after a final LF, so "a\nb\n" gives two lines, the same as "a\nb".
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString GoldenDiff(const QByteArray& expected, const QByteArray& actual)
{
    if (expected == actual)
        return {};
    const QList<QByteArray> want = Lines(expected);
    const QList<QByteArray> got = Lines(actual);
    QString diff;
    int shown = 0;
    const qsizetype count = std::max(want.size(), got.size());
    // Runs to the longer text but stops after 20 differing lines; a line that only one side has is
    // shown as (none).
    for (qsizetype i = 0; i < count && shown < 20; ++i) {
        const bool hasWant = i < want.size();
        const bool hasGot = i < got.size();
        if (hasWant && hasGot && want.at(i) == got.at(i))
            continue;
        diff += QStringLiteral("line %1:\n").arg(i + 1);
        diff += QStringLiteral("  - ") + (hasWant ? Escaped(want.at(i)) : QStringLiteral("(none)")) + u'\n';
        diff += QStringLiteral("  + ") + (hasGot ? Escaped(got.at(i)) : QStringLiteral("(none)")) + u'\n';
        ++shown;
    }
    // Reached when the bytes differ but every line matches, as "x\n" against "x", because Lines
    // drops the final empty piece.
    if (diff.isEmpty())
        diff = QStringLiteral("the texts differ only in the last line end\n");
    return diff;
}

QString CheckGolden(const QByteArray& actual, const QString& sourceRelativePath)
{
    const QString path = TTestCompany::SourceDir() + u'/' + sourceRelativePath;
    // With the variable set, the file takes the actual bytes and the check passes, whatever the
    // file held before.
    if (qEnvironmentVariableIsSet("QVB_UPDATE_GOLDEN")) {
        WriteFile(path, actual);
        return {};
    }
    const QString diff = GoldenDiff(ReadFile(path), actual);
    if (diff.isEmpty())
        return {};
    return QStringLiteral("Output differs from %1 (- expected, + actual; QVB_UPDATE_GOLDEN=1 rewrites it):\n%2")
        .arg(sourceRelativePath, diff);
}
