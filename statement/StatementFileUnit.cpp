/*
 * Shared steps for reading a statement file: loading its bytes within a size limit, telling XML
 * from text by its first character, hashing the bytes, decoding text as UTF-8 or else
 * Windows-1252, and converting between decimal amount text and whole hundredths (TOre).
 * ReadStatementBytes comes first; the other functions work on those bytes or on text and hold no
 * state.
 */
#include "StatementFileUnit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <iconv.h>

namespace {

constexpr qint64 BytesPerMB = 1024 * 1024;

// Windows-1252 through glibc's iconv, for a Qt built without ICU.
QString FromWindows1252ByIconv(const QByteArray& bytes)
{
    const iconv_t converter = iconv_open("UTF-16LE", "CP1252");
    // When the converter cannot be opened, the bytes are read as Latin-1.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    // Each Windows-1252 byte becomes one UTF-16 unit, so as many units as bytes suffice; the text
    // is cut at the end to what was written.
    QString text(bytes.size(), Qt::Uninitialized);
    QByteArray input = bytes;
    char* inPos = input.data();
    size_t inLeft = size_t(input.size());
    char* outPos = reinterpret_cast<char*>(text.data());
    size_t outLeft = size_t(text.size()) * sizeof(QChar);
    while (inLeft > 0) {
        // iconv stops at a byte it cannot convert and leaves inPos on it; the loop writes that
        // byte by hand and resumes after it.
        if (iconv(converter, &inPos, &inLeft, &outPos, &outLeft) != static_cast<size_t>(-1))
            break;
        // The five bytes Windows-1252 leaves unused keep their Latin-1 meaning.
        *reinterpret_cast<char16_t*>(outPos) = char16_t(uchar(*inPos));
        ++inPos;
        --inLeft;
        outPos += sizeof(char16_t);
        outLeft -= sizeof(char16_t);
    }
    iconv_close(converter);
    text.truncate(qsizetype(reinterpret_cast<QChar*>(outPos) - text.data()));
    return text;
}

} // namespace

QByteArray ReadStatementBytes(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.exists() && info.isFile() && info.size() > MaxStatementBytes)
        throw EStatementError(QStringLiteral("Filen %1 är %2 MB stor; ett kortutdrag får vara högst %3 MB. "
                                             "Kontrollera att det är rätt fil.")
                                  .arg(shown)
                                  .arg((info.size() + BytesPerMB - 1) / BytesPerMB)
                                  .arg(MaxStatementBytes / BytesPerMB));
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw EStatementError(QStringLiteral("Filen %1 kan inte läsas. Kontrollera att den finns och att du har "
                                             "rätt att läsa den.")
                                  .arg(shown));
    // Read with a limit as well: a file may grow after its size was looked at.
    QByteArray bytes = file.read(MaxStatementBytes + 1);
    if (bytes.size() > MaxStatementBytes)
        throw EStatementError(QStringLiteral("Filen %1 är större än %2 MB; ett kortutdrag får inte vara större.")
                                  .arg(shown)
                                  .arg(MaxStatementBytes / BytesPerMB));
    // A file of only whitespace counts as empty.
    if (bytes.trimmed().isEmpty())
        throw EStatementError(QStringLiteral("Filen %1 är tom.").arg(shown));
    return bytes;
}

bool LooksLikeXml(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    // A UTF-8 byte order mark and leading whitespace are skipped before looking for '<'.
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    return view.trimmed().startsWith('<');
}

QString StatementSHA256(const QByteArray& bytes)
{
    // The digest as 64 hex characters.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString DecodeStatementText(const QByteArray& bytes, QString* encoding)
{
    // The stateless decoder takes the whole file at once; any invalid sequence sends all of it to
    // Windows-1252 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (encoding)
            *encoding = QStringLiteral("UTF-8");
        // The byte order mark is removed only in the UTF-8 case.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    if (encoding)
        *encoding = QStringLiteral("Windows-1252");
    QStringDecoder windows("windows-1252");
    // Qt's Windows-1252 decoder exists only in some builds; otherwise iconv is used.
    return windows.isValid() ? windows.decode(bytes) : FromWindows1252ByIconv(bytes);
}

std::optional<TOre> ParseOre(const QString& text, QChar decimalSeparator, bool* tooManyDecimals)
{
    // At most 15 whole digits, so whole * 100 plus the fraction stays far within the range of the
    // long long that toLongLong returns.
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d{1,15})(?:[.,](\\d+))?$"));
    if (tooManyDecimals)
        *tooManyDecimals = false;
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = number.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const QString decimals = match.captured(3);
    // The pattern accepts either separator; this refuses the one not asked for, so "12,50" read
    // with '.' is no number.
    if (match.capturedLength(3) > 0 && trimmed.at(match.capturedStart(3) - 1) != decimalSeparator)
        return std::nullopt;
    if (decimals.size() > 2) {
        if (tooManyDecimals)
            *tooManyDecimals = true;
        return std::nullopt;
    }
    const TOre whole = match.captured(2).toLongLong();
    // One decimal is padded: "12.5" gives 12 * 100 + 50 = 1250, and "-0.50" ends as -50.
    const TOre fraction = decimals.isEmpty() ? 0 : decimals.leftJustified(2, u'0').toLongLong();
    const TOre ore = whole * 100 + fraction;
    return match.captured(1) == QLatin1String("-") ? -ore : ore;
}

QString OreText(TOre amount)
{
    const TOre magnitude = amount < 0 ? -amount : amount;
    // -1234 is shown as "-12,34" and 5 as "0,05", with a decimal comma.
    return QStringLiteral("%1%2,%3")
        .arg(amount < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QChar(u'0'));
}

double OreToDouble(TOre amount)
{
    return double(amount) / 100.0;
}

TOre DoubleToOre(double amount)
{
    // Rounds to the nearest hundredth, halves away from zero, as llround does.
    return TOre(std::llround(amount * 100.0));
}
