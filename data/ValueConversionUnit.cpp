#include "ValueConversionUnit.h"

#include "ClockUnit.h"
#include "ErrorUnit.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr qint64 MSecsPerDay = 24LL * 60 * 60 * 1000;
constexpr QDate DayZero = QDate::fromJulianDay(2415019); // 1899-12-30, fixed before any static initialiser runs

// Day and time of day of a date value. The value is rounded to whole milliseconds
// first, so that 0.9999999999 is the next midnight and not 23:59:59.999. A value
// before day zero holds its time of day as a positive fraction (-1.25 is
// 1899-12-29 06:00), as dates have always been stored.
struct TDayAndTime {
    QDate Day;
    QTime Time;
};

TDayAndTime DecodeDateTime(TDateTime value)
{
    const qint64 msecs = std::llround(static_cast<long double>(value) * MSecsPerDay);
    return {DayZero.addDays(msecs / MSecsPerDay),
            QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::abs(msecs) % MSecsPerDay))};
}

QString TwoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

EConvertError NotADate(const QString& text)
{
    return EConvertError(QStringLiteral("'%1' är inget giltigt datum.").arg(text));
}

// A date typed in an entry field. A day its month lacks is refused, never
// carried into the next month or replaced by another date.
TDateTime EntryDate(const QString& text, int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        throw NotADate(text);
    return DateFromQDate(date);
}

// The year of a date entry: four digits, two (96 to 99 the 1900s, the rest
// this century) or none for this year.
int EntryYear(const QString& digits)
{
    if (digits.isEmpty())
        return CurrentDate().year();
    const int year = digits.toInt();
    if (digits.size() == 4)
        return year;
    return year >= 96 ? 1900 + year : 2000 + year;
}

// The month a Swedish month name or its abbreviation of three letters or more
// names ("feb", "sept"); 0 for none.
int MonthOfName(const QString& word)
{
    constexpr int ShortestAbbreviation = 3;
    if (word.size() < ShortestAbbreviation)
        return 0;
    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    for (int month = 1; month <= 12; ++month) {
        if (swedish.monthName(month).startsWith(word, Qt::CaseInsensitive))
            return month;
    }
    return 0;
}

// The digits of the date with their separators dropped: d, dd, mmdd, yymmdd
// or yyyymmdd. 0 for another number of digits.
TDateTime DateOfDigits(const QString& text, const QString& digits)
{
    if (digits.size() == 1 || digits.size() == 2)
        return EntryDate(text, EntryYear({}), CurrentDate().month(), digits.toInt());
    if (digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
        return 0;
    const QString monthAndDay = digits.right(4);
    return EntryDate(text, EntryYear(digits.chopped(4)), monthAndDay.left(2).toInt(), monthAndDay.right(2).toInt());
}

// Reads a number as it is typed, pasted or stored. The decimal separator is the
// comma, or a point in a text without a comma, as other programs and the database
// write it; blanks grouping the thousands are skipped. A text holding both is no
// number: its point may group thousands or be a slip, and a guess could scale the
// amount by a thousand.
std::optional<double> ReadFloat(const QString& text)
{
    const QChar decimalSeparator = FormatSettings().DecimalSeparator;
    QString number = text;
    number.removeIf([](QChar c) { return c.isSpace(); });
    if (number.contains(u'.') && number.contains(decimalSeparator))
        return std::nullopt;
    number.replace(decimalSeparator, u'.');
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The display masks work on the decimal text of the value, not on its binary
// value: 2.675 is held as 2.67499999..., but is shown as 2,68 because its decimal
// text is 2.675. Fifteen significant digits are what a double holds reliably.
struct TFixedDigits {
    QString Integer;
    QString Fraction;
};

TFixedDigits FixedDigits(double magnitude)
{
    const QString scientific = QString::number(magnitude, 'e', 14); // "d.dddddddddddddde±XX"
    const qsizetype e = scientific.indexOf(u'e');
    const QString digits = scientific.left(1) + scientific.mid(2, e - 2);
    const int integerLength = scientific.mid(e + 1).toInt() + 1;
    if (integerLength <= 0)
        return {QStringLiteral("0"), QString(-integerLength, u'0') + digits};
    return {digits.left(integerLength).leftJustified(integerLength, u'0'), digits.mid(integerLength)};
}

// The digits are those of the magnitude, so rounding them up is rounding away from zero.
void RoundHalfUp(TFixedDigits& fixed, int decimals)
{
    if (fixed.Fraction.size() <= decimals)
        return;
    const bool roundUp = fixed.Fraction[decimals] >= u'5';
    fixed.Fraction.truncate(decimals);
    if (!roundUp)
        return;
    QString digits = fixed.Integer + fixed.Fraction;
    qsizetype i = digits.size() - 1;
    while (i >= 0 && digits[i] == u'9')
        digits[i--] = u'0';
    if (i >= 0)
        digits[i] = QChar(digits[i].unicode() + 1);
    else
        digits.prepend(u'1');
    fixed = {digits.left(digits.size() - decimals), digits.right(decimals)};
}

struct TMaskFormat {
    int MinDecimals;
    int MaxDecimals;
    bool GroupThousands;
};

// The digits of the magnitude rounded to the mask's decimals; taken from the
// whole units where the value lies within a hair of them.
TFixedDigits RoundedDigits(double x, int decimals)
{
    if (const std::optional<qint64> units = NearWholeUnits(x, decimals)) {
        const QString digits = QString::number(std::abs(*units)).rightJustified(decimals + 1, u'0');
        return {digits.left(digits.size() - decimals), digits.right(decimals)};
    }
    TFixedDigits fixed = FixedDigits(std::fabs(x));
    RoundHalfUp(fixed, decimals);
    return fixed;
}

QString FormatWithMask(double x, const TMaskFormat& mask)
{
    if (!std::isfinite(x))
        return QString::number(x);
    const TFormatSettings& formats = FormatSettings();
    const TFixedDigits fixed = RoundedDigits(x, mask.MaxDecimals);

    // A value that rounds to zero is shown without sign.
    const auto isZero = [](const QString& digits) { return digits.count(u'0') == digits.size(); };
    const bool negative = x < 0 && !(isZero(fixed.Integer) && isZero(fixed.Fraction));

    QString integerPart = fixed.Integer;
    if (mask.GroupThousands) {
        for (qsizetype i = integerPart.size() - 3; i > 0; i -= 3)
            integerPart.insert(i, formats.ThousandSeparator);
    }
    QString fraction = fixed.Fraction;
    while (fraction.size() > mask.MinDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    fraction = fraction.leftJustified(mask.MinDecimals, u'0');

    QString result = negative ? QStringLiteral("-") + integerPart : integerPart;
    if (!fraction.isEmpty())
        result += formats.DecimalSeparator + fraction;
    return result;
}

constexpr TMaskFormat AmountTextMask{2, 2, false};   // "#################0.00"
constexpr TMaskFormat RateTextMask{2, 10, false};    // "#################0.00########"
constexpr TMaskFormat AmountReportMask{2, 6, true};  // "###,###,###,###,###,##0.00####"
constexpr TMaskFormat AmountFineMask{2, 6, false};   // "#################0.00####"

// Rounds the exact value whole + error to an integer, halves to even. The error
// is far below one unit in the last place of whole, so it only decides where
// whole itself lies exactly on a half or an integer.
double RoundExactHalfEven(double whole, double error)
{
    const double below = std::floor(whole);
    const double fromHalf = whole - below - 0.5;
    const double direction = fromHalf != 0 ? fromHalf : error;
    if (direction > 0)
        return below + 1;
    if (direction < 0)
        return below;
    return std::fmod(below, 2) == 0 ? below : below + 1;
}

} // namespace

const TFormatSettings& FormatSettings()
{
    static const TFormatSettings formats;
    return formats;
}

TDateTime EncodeDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to date encode: %1-%2-%3")
                                .arg(year).arg(month).arg(day));
    return DateFromQDate(date);
}

TDateTime DateTimeFromQDateTime(const QDateTime& moment)
{
    if (!moment.isValid())
        return 0;
    const double days = DateFromQDate(moment.date());
    const double fraction = static_cast<double>(moment.time().msecsSinceStartOfDay()) / MSecsPerDay;
    return days >= 0 ? days + fraction : days - fraction;
}

TDateTime DateFromQDate(const QDate& day)
{
    return day.isValid() ? static_cast<TDateTime>(DayZero.daysTo(day)) : 0;
}

QDateTime QDateTimeFromDateTime(TDateTime value)
{
    const TDayAndTime decoded = DecodeDateTime(value);
    return QDateTime(decoded.Day, decoded.Time);
}

QDate QDateFromDateTime(TDateTime value)
{
    return DecodeDateTime(value).Day;
}

TDateTime Today()
{
    return DateFromQDate(CurrentDate());
}

TDateTime NoDate()
{
    static const TDateTime noDate = TextToDate(QStringLiteral("1901-01-01"));
    return noDate;
}

bool IsNoDate(TDateTime value)
{
    return value == 0 || value <= NoDate();
}

QString DateToText(TDateTime value)
{
    return IsNoDate(value) ? QString() : StoredDateToText(value);
}

QString StoredDateToText(TDateTime value)
{
    if (value == 0)
        return {};
    const QDate day = QDateFromDateTime(value);
    const QChar separator = FormatSettings().DateSeparator;
    return QString::number(day.year()).rightJustified(4, u'0') + separator + TwoDigits(day.month())
           + separator + TwoDigits(day.day());
}

QString DateTimeToText(TDateTime value)
{
    if (IsNoDate(value))
        return {};
    const QTime time = DecodeDateTime(value).Time;
    const QString timeText = time == QTime(0, 0) ? QString() : TwoDigits(time.hour()) + u':' + TwoDigits(time.minute());
    return DateToText(value) + u' ' + timeText;
}

TDateTime TextToDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    const QStringList parts = trimmed.split(FormatSettings().DateSeparator);
    const auto isNumber = [](const QString& part, int maxLength) {
        return !part.isEmpty() && part.size() <= maxLength && DigitsOnly(part) == part;
    };
    if (parts.size() != 3 || !isNumber(parts[0], 4) || !isNumber(parts[1], 2) || !isNumber(parts[2], 2))
        throw NotADate(text);
    const QDate date(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    if (!date.isValid())
        throw NotADate(text);
    return DateFromQDate(date);
}

TDateTime ParseDateEntry(const QString& text)
{
    // "31 feb", "5 mars 2026": a day, a month name and maybe a year.
    static const QRegularExpression dayAndMonthName(QStringLiteral(R"(^(\d{1,2})\s*(\p{L}+)\.?(?:\s+(\d{2}|\d{4}))?$)"));
    // "31/12": day and month in the order Swedes write them by hand.
    static const QRegularExpression daySlashMonth(QStringLiteral(R"(^(\d{1,2})\s*/\s*(\d{1,2})$)"));
    const QString trimmed = text.trimmed();
    if (const QRegularExpressionMatch named = dayAndMonthName.match(trimmed); named.hasMatch()) {
        const int month = MonthOfName(named.captured(2));
        return month == 0 ? 0 : EntryDate(text, EntryYear(named.captured(3)), month, named.captured(1).toInt());
    }
    if (const QRegularExpressionMatch slashed = daySlashMonth.match(trimmed); slashed.hasMatch())
        return EntryDate(text, EntryYear({}), slashed.captured(2).toInt(), slashed.captured(1).toInt());
    // Letters in any other place make no date, as the digits around them may be anything.
    if (std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isLetter(); }))
        return 0;
    return DateOfDigits(text, DigitsOnly(trimmed));
}

double TextToFloat(const QString& text)
{
    return ReadFloat(text).value_or(0);
}

bool IsFloatText(const QString& text)
{
    return ReadFloat(text).has_value();
}

int DigitsToInt(const QString& text)
{
    QString digits = DigitsOnly(text.trimmed());
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(digits));
    return value;
}

QString DigitsOnly(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (IsDigitKey(c))
            digits += c;
    }
    return digits;
}

double RoundTo2(double x)
{
    return RoundToDecimals(AmountDecimals, x);
}

double PowerOfTen(int exponent)
{
    double power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

std::optional<qint64> NearWholeUnits(double x, int decimals)
{
    // Below 10^13 units the text's own rounding to 15 digits moves the value by
    // less than 0.05 of a unit, so a hair from a whole unit stays far from a half.
    constexpr double MaxUnits = 1e13;
    constexpr double Hair = 1e-6;
    if (decimals < 0 || decimals > 15)
        return std::nullopt;
    const double units = x * PowerOfTen(decimals);
    const double whole = std::nearbyint(units);
    if (!(std::fabs(units) < MaxUnits) || std::fabs(units - whole) > Hair || whole == 0)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

double RoundToDecimals(int decimals, double x)
{
    // The rounding looks at the exact product x × 10^n, not at the nearest
    // double: 2.675 × 100 is 267.49999999999998..., whose nearest double is
    // exactly 267.5. fma gives the product's rounding error exactly, on every
    // platform, whatever its long double.
    constexpr int ExactPowers = 22;   // 10^22 is the largest power of ten a double holds exactly
    if (!std::isfinite(x) || std::abs(decimals) > ExactPowers)
        return x;
    const double scale = PowerOfTen(std::abs(decimals));
    if (decimals >= 0) {
        const double product = x * scale;
        if (!std::isfinite(product))
            return x;
        return RoundExactHalfEven(product, std::fma(x, scale, -product)) / scale;
    }
    const double quotient = x / scale;
    return RoundExactHalfEven(quotient, std::fma(-quotient, scale, x)) * scale;
}

QString FormatAmountText(double x)
{
    return FormatWithMask(x, AmountTextMask);
}

QString FormatRateText(double x)
{
    return FormatWithMask(x, RateTextMask);
}

QString FormatAmountEdit(const QString& fieldText)
{
    return FormatAmountText(TextToFloat(fieldText));
}

QString FormatRateEdit(const QString& fieldText)
{
    return FormatRateText(TextToFloat(fieldText));
}

QString FormatAmountReport(double x)
{
    return FormatWithMask(x, AmountReportMask);
}

QString FormatAmountFine(double x)
{
    return FormatWithMask(x, AmountFineMask);
}

QString FloatToText(double x)
{
    // Fixed notation: the general one writes 100000 as "1e+05".
    return QString::number(x, 'f', QLocale::FloatingPointShortest).replace(u'.', FormatSettings().DecimalSeparator);
}

bool IsDigitKey(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool FilterDigitKey(QChar c)
{
    return IsDigitKey(c) || c == BackspaceKey;
}

std::optional<QChar> FilterAmountKey(const QString& fieldText, int caretPosition, QChar c, bool allowMinus)
{
    // A point is the decimal separator as many keyboards and other programs write
    // it; where the text has a decimal separator already it is a slip.
    const QChar decimalSeparator = FormatSettings().DecimalSeparator;
    if (c == decimalSeparator || c == u'.') {
        if (fieldText.contains(decimalSeparator) || fieldText.contains(u'.'))
            return std::nullopt;
        return decimalSeparator;
    }
    const bool passes = allowMinus && c == u'-' ? !fieldText.contains(u'-') && caretPosition == 0 : FilterDigitKey(c);
    return passes ? std::optional(c) : std::nullopt;
}

QString QuoteSQLText(const QString& text)
{
    QString quoted = text;
    return quoted.replace(u'\'', QStringLiteral("''"));
}

QString CreatedFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw EError(folder + QStringLiteral(" could not be created!"));
    return folder;
}

void CopyFile(const QString& source, const QString& target)
{
    const auto fail = [&](const QString& reason) {
        return EError(QStringLiteral("Cannot copy file %1 to %2: %3").arg(source, target, reason));
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw fail(in.errorString());
    // The copy is written beside the target and renamed over it when complete, so a
    // failed copy never leaves half a database behind.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw fail(out.errorString());
    constexpr qint64 ChunkSize = 1 << 20;
    for (QByteArray chunk = in.read(ChunkSize); !chunk.isEmpty(); chunk = in.read(ChunkSize)) {
        if (out.write(chunk) != chunk.size())
            throw fail(out.errorString());
    }
    if (in.error() != QFileDevice::NoError)
        throw fail(in.errorString());
    if (!out.commit())
        throw fail(out.errorString());
}
