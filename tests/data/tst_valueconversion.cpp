/*
 * Tests the conversions between typed or stored text and the program's dates and amounts, along
 * with the display formats, key filters, SQL quoting and file copying. A date is a double that
 * counts days from 1899-12-30, with the time of day as its fraction. ParseDateEntry reads a typed
 * date relative to today, and each date test fixes today with a TFixedClock. Amounts and rounded
 * values are compared through their 17-digit text, so a result one unit off in the last binary
 * place fails. Every conversion is checked both on well-formed input and on the empty, malformed,
 * overflowing or impossible input it must refuse.
 */
#include "ClockUnit.h"
#include "ErrorUnit.h"
#include "TestFiles.h"
#include "ValueConversionUnit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

namespace {

// Doubles compared by all their digits: QCOMPARE on doubles forgives the last
// cent of a large amount.
QString Exact(double x)
{
    // Seventeen significant digits tell any two distinct doubles apart, so equal text means equal
    // values.
    return QString::number(x, 'g', 17);
}

} // namespace

class TestValueConversion : public QObject {
    Q_OBJECT

private slots:
    void parseDateEntry_data();
    void parseDateEntry();
    void parseDateEntryImpossibleDayRaises_data();
    void parseDateEntryImpossibleDayRaises();
    void todayFollowsClock();
    void isNoDate_data();
    void isNoDate();
    void dateTimeToText_data();
    void dateTimeToText();
    void dateTimeRoundTrip_data();
    void dateTimeRoundTrip();
    void textToDate_data();
    void textToDate();
    void textToDateInvalidRaises_data();
    void textToDateInvalidRaises();
    void textToFloat_data();
    void textToFloat();
    void isFloatText_data();
    void isFloatText();
    void digitsToInt_data();
    void digitsToInt();
    void digitsToIntOverflowRaises();
    void digitsOnly_data();
    void digitsOnly();
    void roundTo2_data();
    void roundTo2();
    void roundToDecimals_data();
    void roundToDecimals();
    void formatAmountText_data();
    void formatAmountText();
    void formatRateText_data();
    void formatRateText();
    void formatAmountReport_data();
    void formatAmountReport();
    void masksOfWholeCents();
    void formatAmountFine_data();
    void formatAmountFine();
    void floatToText_data();
    void floatToText();
    void formatEdit_data();
    void formatEdit();
    void filterDigitKey_data();
    void filterDigitKey();
    void filterAmountKey_data();
    void filterAmountKey();
    void quoteSQLText_data();
    void quoteSQLText();
    void copyFileCreatesAndReplaces();
    void copyFileFailureRaises();
};

// Today is 15 February 2012 in these rows. One or two digits give a day of this month, four digits
// give mmdd, and six give yymmdd. The year 96 or 97 lands in the 1900s, while 95, 26 and 12 land
// in the 2000s. Month names are Swedish, in any case, and may be cut short, with or without a
// point. An invalid QDate means no date is expected.
void TestValueConversion::parseDateEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected"); // invalid = no date

    QTest::newRow("one digit is a day") << "5" << QDate(2012, 2, 5);
    QTest::newRow("two digits are a day") << "13" << QDate(2012, 2, 13);
    QTest::newRow("leap day of this February") << "29" << QDate(2012, 2, 29);
    QTest::newRow("four digits are month and day") << "0309" << QDate(2012, 3, 9);
    QTest::newRow("yymmdd") << "120309" << QDate(2012, 3, 9);
    QTest::newRow("yymmdd 97 is 1997") << "970309" << QDate(1997, 3, 9);
    QTest::newRow("yymmdd 96 is 1996") << "960101" << QDate(1996, 1, 1);
    QTest::newRow("yymmdd 95 is 2095") << "950101" << QDate(2095, 1, 1);
    QTest::newRow("yyyy-mm-dd") << "2012-03-09" << QDate(2012, 3, 9);
    QTest::newRow("separators dropped") << "12.03.09" << QDate(2012, 3, 9);
    QTest::newRow("day/month") << "31/12" << QDate(2012, 12, 31);
    QTest::newRow("d/m") << " 5 / 3 " << QDate(2012, 3, 5);
    QTest::newRow("day and month name") << "31 december" << QDate(2012, 12, 31);
    QTest::newRow("month name in capitals") << "1 MARS" << QDate(2012, 3, 1);
    QTest::newRow("abbreviated month") << "5 feb." << QDate(2012, 2, 5);
    QTest::newRow("longer abbreviation") << "15 sept" << QDate(2012, 9, 15);
    QTest::newRow("month name and year") << "29 februari 2016" << QDate(2016, 2, 29);
    QTest::newRow("month name and two-digit year") << "5 maj 26" << QDate(2026, 5, 5);
    // Two letters are too few to pick a month, so no date results.
    QTest::newRow("too short for a month") << "5 ju" << QDate();
    QTest::newRow("no month name") << "12 abc" << QDate();
    QTest::newRow("letters beside the digits") << "2012-03-09x" << QDate();
    QTest::newRow("three digits") << "123" << QDate();
    QTest::newRow("five digits") << "12345" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("no digits") << "abc" << QDate();
}

void TestValueConversion::parseDateEntry()
{
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    const TFixedClock february2012(QDate(2012, 2, 15));
    // Comparing the texts first gives a readable message on failure. The second check also demands
    // the same double, with no time of day left over.
    QCOMPARE(DateToText(ParseDateEntry(typed)), DateToText(DateFromQDate(expected)));
    QCOMPARE(ParseDateEntry(typed), DateFromQDate(expected));
}

// A date that does not exist is refused in every form, never moved to
// another day, another month or today. Today lies in March unless the row
// needs a short month, so that no misread month can pass for this one.
void TestValueConversion::parseDateEntryImpossibleDayRaises_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("today");
    const QDate february(2012, 2, 15);
    const QDate march(2012, 3, 15);
    // Today lies in February, so day 30 of this month does not exist and must raise rather than
    // roll into March.
    QTest::newRow("day 30 in February") << "30" << february;
    QTest::newRow("day 31 in April") << "31" << QDate(2012, 4, 15);
    QTest::newRow("day zero") << "00" << march;
    QTest::newRow("single zero") << "0" << march;
    QTest::newRow("30 February, four digits") << "0230" << march;
    QTest::newRow("month 13") << "1309" << march;
    QTest::newRow("day 32") << "0332" << march;
    QTest::newRow("30 February, yymmdd") << "120230" << march;
    QTest::newRow("31 February, yymmdd") << "260231" << march;
    QTest::newRow("month 13, day 99") << "991399" << march;
    QTest::newRow("all zeros") << "000000" << march;
    QTest::newRow("31 April, yyyymmdd") << "20120431" << march;
    QTest::newRow("month 0 of yyyymmdd") << "20120009" << march;
    QTest::newRow("year 0") << "00000101" << march;
    QTest::newRow("31 February, yyyy-mm-dd") << "2026-02-31" << march;
    QTest::newRow("29 February of a common year") << "2011-02-29" << march;
    QTest::newRow("31 February, day/month") << "31/2" << march;
    QTest::newRow("month 13, day/month") << "1/13" << march;
    QTest::newRow("day 0, day/month") << "0/5" << march;
    QTest::newRow("31 February by name") << "31 februari" << march;
    QTest::newRow("31 April abbreviated") << "31 apr" << march;
    QTest::newRow("day 0 by name") << "0 maj" << march;
    QTest::newRow("29 February of a common year by name") << "29 feb 2011" << march;
}

void TestValueConversion::parseDateEntryImpossibleDayRaises()
{
    QFETCH(QString, typed);
    QFETCH(QDate, today);
    const TFixedClock clock(today);
    QVERIFY_THROWS_EXCEPTION(EConvertError, ParseDateEntry(typed));
}

void TestValueConversion::todayFollowsClock()
{
    const TFixedClock clock(QDateTime(QDate(2012, 2, 9), QTime(15, 30)));
    // Today() drops the 15:30. The text of a midnight value ends with a blank, where a time would
    // otherwise stand.
    QCOMPARE(DateTimeToText(Today()), QStringLiteral("2012-02-09 "));
}

// Day 0 is 1899-12-30, as the "before day zero" row shows: -5 is 1899-12-25. NoDate() is 367, the
// value of 1901-01-01, and every value up to and including it counts as no date. Noon on that day,
// 367.5, already counts as a date.
void TestValueConversion::isNoDate_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("noDate");
    QTest::addColumn<QString>("stored");   // the date as it is held, no date or not
    QTest::newRow("zero") << 0.0 << true << "";
    QTest::newRow("before day zero") << -5.0 << true << "1899-12-25";
    QTest::newRow("1900-06-01") << DateFromQDate(QDate(1900, 6, 1)) << true << "1900-06-01";
    QTest::newRow("1901-01-01") << DateFromQDate(QDate(1901, 1, 1)) << true << "1901-01-01";
    QTest::newRow("1901-01-01 12:00") << DateFromQDate(QDate(1901, 1, 1)) + 0.5 << false << "1901-01-01";
    QTest::newRow("1901-01-02") << DateFromQDate(QDate(1901, 1, 2)) << false << "1901-01-02";
}

void TestValueConversion::isNoDate()
{
    QFETCH(double, value);
    QFETCH(bool, noDate);
    QFETCH(QString, stored);
    QCOMPARE(NoDate(), 367.0);
    QCOMPARE(IsNoDate(value), noDate);
    // DateToText shows nothing for no date. StoredDateToText still shows the held date, except for
    // zero, which has no text at all.
    QCOMPARE(DateToText(value), noDate ? QString() : stored);
    QCOMPARE(StoredDateToText(value), stored);
}

void TestValueConversion::dateTimeToText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    const QDate day(2012, 2, 9);
    QTest::newRow("morning") << DateTimeFromQDateTime(QDateTime(day, QTime(8, 5))) << "2012-02-09 08:05";
    // The seconds are cut off, not rounded: 13:45:30 gives 13:45.
    QTest::newRow("afternoon, seconds dropped")
        << DateTimeFromQDateTime(QDateTime(day, QTime(13, 45, 30))) << "2012-02-09 13:45";
    QTest::newRow("midnight ends with the blank") << DateFromQDate(day) << "2012-02-09 ";
    QTest::newRow("no date") << 0.0 << "";
}

void TestValueConversion::dateTimeToText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(DateTimeToText(value), expected);
}

void TestValueConversion::dateTimeRoundTrip_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<double>("value");
    // Whole days come first and the fraction gives the time: 40948 is 2012-02-09, and .5 adds
    // twelve hours. Likewise 368.25 is six in the morning of 1901-01-02.
    QTest::newRow("noon") << QDateTime(QDate(2012, 2, 9), QTime(12, 0)) << 40948.5;
    QTest::newRow("six in the morning") << QDateTime(QDate(1901, 1, 2), QTime(6, 0)) << 368.25;
    QTest::newRow("midnight") << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << 36526.0;
}

void TestValueConversion::dateTimeRoundTrip()
{
    QFETCH(QDateTime, moment);
    QFETCH(double, value);
    QCOMPARE(Exact(DateTimeFromQDateTime(moment)), Exact(value));
    // The conversion must give back the exact moment, not one a millisecond away.
    QCOMPARE(QDateTimeFromDateTime(value), moment);
    QCOMPARE(QDateFromDateTime(value), moment.date());
}

// Only yyyy-mm-dd is read. 1901-01-01 is returned as that day, even though it counts as no date,
// and empty text gives the same value as an invalid QDate.
void TestValueConversion::textToDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("yyyy-mm-dd") << "2012-03-09" << QDate(2012, 3, 9);
    QTest::newRow("no date") << "1901-01-01" << QDate(1901, 1, 1);
    QTest::newRow("leap day") << "2012-02-29" << QDate(2012, 2, 29);
    QTest::newRow("empty") << "" << QDate();
}

void TestValueConversion::textToDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(TextToDate(text), DateFromQDate(expected));
}

void TestValueConversion::textToDateInvalidRaises_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("30 February") << "2012-02-30";
    QTest::newRow("month 13") << "2012-13-01";
    QTest::newRow("other separator") << "09.03.2012";
    QTest::newRow("no day") << "2012-03";
    QTest::newRow("time after the date") << "2012-03-09 10:00";
    QTest::newRow("letters") << "abc";
}

void TestValueConversion::textToDateInvalidRaises()
{
    QFETCH(QString, text);
    // The text reaches a bookkeeper, who must see in Swedish which date is wrong.
    try {
        TextToDate(text);
        QFAIL("no error raised");
    } catch (const EConvertError& error) {
        // The message quotes the text exactly as it was given.
        QCOMPARE(error.Message(), u'\'' + text + QStringLiteral("' är inget giltigt datum."));
    }
}

// A comma or a point is the decimal mark. Text that holds both, with the point first, is the
// thousands-point form and is not read at all. Unreadable text gives 0 instead of raising.
void TestValueConversion::textToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("point") << "12.5" << 12.5;
    QTest::newRow("comma") << "12,5" << 12.5;
    QTest::newRow("thousands separator") << "1.234,50" << 0.0;
    QTest::newRow("negative with blanks") << " -3,25 " << -3.25;
    QTest::newRow("whole") << "7" << 7.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("infinity") << "inf" << 0.0;
    // What is left of an amount being typed counts as 0.
    QTest::newRow("a lone minus") << "-" << 0.0;
    QTest::newRow("a lone comma") << "," << 0.0;
    // A point in a text without a comma is the decimal point, never a thousands
    // separator that would scale the amount; blanks group the thousands.
    QTest::newRow("point and two decimals") << "1250.50" << 1250.5;
    QTest::newRow("one öre with a point") << "0.01" << 0.01;
    QTest::newRow("minus one öre with a point") << "-0.01" << -0.01;
    QTest::newRow("blank groups thousands") << "1 250,50" << 1250.5;
    QTest::newRow("no-break space groups thousands") << QStringLiteral("1\u00A0250,50") << 1250.5;
    QTest::newRow("narrow no-break spaces group") << QStringLiteral("1\u202F000\u202F000,01") << 1000000.01;
    QTest::newRow("blank and point") << "1 250.50" << 1250.5;
    QTest::newRow("two commas") << "12,3,4" << 0.0;
    QTest::newRow("two points") << "1.250.000" << 0.0;
    // The exponent form must be read too, with its point as the decimal mark.
    QTest::newRow("exponent as the database writes it") << "1.5E-6" << 0.0000015;
}

void TestValueConversion::textToFloat()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(Exact(TextToFloat(text)), Exact(expected));
}

// IsFloatText accepts the forms TextToFloat reads and refuses those it turns into 0, such as the
// thousands-point form, two commas or a lone minus.
void TestValueConversion::isFloatText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("comma") << "12,5" << true;
    QTest::newRow("point") << "12.5" << true;
    QTest::newRow("negative") << "-0,5" << true;
    QTest::newRow("whole") << "12" << true;
    QTest::newRow("thousands separator") << "1.234,50" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letters") << "12a" << false;
    QTest::newRow("blank groups thousands") << "1 250,50" << true;
    QTest::newRow("two commas") << "12,3,4" << false;
    QTest::newRow("a lone minus") << "-" << false;
}

void TestValueConversion::isFloatText()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsFloatText(text), expected);
}

// Every character but a digit is dropped, the minus included, so "  -12a3  " gives 123.
void TestValueConversion::digitsToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("minus and letter dropped") << "  -12a3  " << 123;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("no digits") << "yes" << 0;
    QTest::newRow("letter before digit") << "x1" << 1;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("largest") << "2147483647" << 2147483647;
}

void TestValueConversion::digitsToInt()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(DigitsToInt(text), expected);
}

void TestValueConversion::digitsToIntOverflowRaises()
{
    // 2147483648 is one above the largest int. In the second call the minus and blanks are
    // dropped, leaving 99999999999, which is also too large.
    QVERIFY_THROWS_EXCEPTION(EConvertError, DigitsToInt(QStringLiteral("2147483648")));
    QVERIFY_THROWS_EXCEPTION(EConvertError, DigitsToInt(QStringLiteral("-99 999 999 999")));
}

void TestValueConversion::digitsOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mixed") << "a1b2-3 " << "123";
    // Only the ASCII digits 0 to 9 count. The Arabic-Indic one and the fullwidth two are dropped
    // like letters.
    QTest::newRow("digits of other scripts dropped") << QStringLiteral("4\u0661\uFF125") << "45";
    QTest::newRow("none") << "abc" << "";
}

void TestValueConversion::digitsOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(DigitsOnly(text), expected);
}

// RoundTo2 decides on the double as it is held, and an exact half goes to the even cent. 0.125 is
// exact and becomes 0.12, while 2.675 is held just below the half and becomes 2.67. 21474836.48 is
// 2^31 cents, so the rows past it show that no 32-bit cent count is used.
void TestValueConversion::roundTo2_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("2.675 is held below the half") << 2.675 << 2.67;
    QTest::newRow("0.125 half to even") << 0.125 << 0.12;
    QTest::newRow("0.375 half to even") << 0.375 << 0.38;
    QTest::newRow("0.135 is held above the half") << 0.135 << 0.14;
    QTest::newRow("negative half to even") << -0.125 << -0.12;
    QTest::newRow("negative below the half") << -2.675 << -2.67;
    QTest::newRow("already rounded") << 1234.56 << 1234.56;
    QTest::newRow("32-bit limit") << 21474836.48 << 21474836.48;
    QTest::newRow("just above 32-bit limit") << 21474836.485 << 21474836.48;
    QTest::newRow("negative above 32-bit limit") << -21474836.49 << -21474836.49;
    QTest::newRow("hundreds of millions, half to even") << 123456789.125 << 123456789.12;
    QTest::newRow("hundreds of millions, odd half") << 123456789.375 << 123456789.38;
    QTest::newRow("a thousand billion") << 1000000000000.005 << 1000000000000.01;
}

void TestValueConversion::roundTo2()
{
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(Exact(RoundTo2(x)), Exact(expected));
}

// Negative decimals round to tens. Halves go to even there as well, so 125 gives 120 and -135
// gives -140.
void TestValueConversion::roundToDecimals_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("12.5 to even") << 0 << 12.5 << 12.0;
    QTest::newRow("13.5 to even") << 0 << 13.5 << 14.0;
    QTest::newRow("-12.5 to even") << 0 << -12.5 << -12.0;
    QTest::newRow("beyond 32 bits") << 0 << 3000000001.5 << 3000000002.0;
    QTest::newRow("three decimals") << 3 << 1.2345 << 1.234;
    QTest::newRow("four decimals") << 4 << 10.123456 << 10.1235;
    QTest::newRow("tens") << -1 << 125.0 << 120.0;
    QTest::newRow("tens, negative") << -1 << -135.0 << -140.0;
    // Products that even an 80-bit extended product rounds onto the half; the
    // exact product decides.
    QTest::newRow("five decimals, just above the half") << 5 << 0.029845 << 0.02985;
    QTest::newRow("five decimals, just below the half") << 5 << 0.114995 << 0.11499;
    QTest::newRow("six decimals, just below the half") << 6 << 0.0080935 << 0.008093;
}

void TestValueConversion::roundToDecimals()
{
    QFETCH(int, decimals);
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(Exact(RoundToDecimals(decimals, x)), Exact(expected));
}

void TestValueConversion::formatAmountText_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    QTest::newRow("2.675 shown rounded up") << 2.675 << "2,68";
    QTest::newRow("0.125 away from zero") << 0.125 << "0,13";
    QTest::newRow("-0.125 away from zero") << -0.125 << "-0,13";
    QTest::newRow("0.005 rounds into the cents") << 0.005 << "0,01";
    QTest::newRow("carry into the integer part") << 9.995 << "10,00";
    QTest::newRow("negative carry") << -9.995 << "-10,00";
    QTest::newRow("negative zero has no sign") << -0.001 << "0,00";
    QTest::newRow("zero") << 0.0 << "0,00";
    QTest::newRow("one decimal padded") << 12.5 << "12,50";
    QTest::newRow("no thousands separator") << 1234567.891 << "1234567,89";
    QTest::newRow("above 32-bit limit") << 21474836.485 << "21474836,49";
    // 0.1 + 0.2 is held as 0.30000000000000004, which shows as "0,30".
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0,30";
}

void TestValueConversion::formatAmountText()
{
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(FormatAmountText(x), expected);
}

// At least two decimals and at most ten are shown, and zeros after the second decimal are dropped.
// A half at the eleventh decimal rounds up. Anything smaller than half of the tenth decimal shows
// "0,00" with no sign.
void TestValueConversion::formatRateText_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    QTest::newRow("at least two decimals") << 10.5 << "10,50";
    QTest::newRow("whole") << 9.0 << "9,00";
    QTest::newRow("up to ten decimals") << 1.23456789012 << "1,2345678901";
    QTest::newRow("half at the eleventh decimal") << 8.12345678905 << "8,1234567891";
    QTest::newRow("trailing zeros dropped") << 0.1234 << "0,1234";
    QTest::newRow("smallest shown") << 0.00000000005 << "0,0000000001";
    QTest::newRow("too small to show") << -0.000000000004 << "0,00";
}

void TestValueConversion::formatRateText()
{
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(FormatRateText(x), expected);
}

// A point groups each three digits of the integer part. Two to six decimals are shown, and a carry
// can reach every group: 999999.9999995 becomes "1.000.000,00".
void TestValueConversion::formatAmountReport_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    QTest::newRow("thousands") << 1234.5 << "1.234,50";
    QTest::newRow("negative thousands") << -1234.5 << "-1.234,50";
    QTest::newRow("hundreds have no separator") << 100.0 << "100,00";
    QTest::newRow("up to six decimals") << 1234567.123456789 << "1.234.567,123457";
    QTest::newRow("carry across groups") << 999999.9999995 << "1.000.000,00";
    QTest::newRow("billions") << 123456789012.5 << "123.456.789.012,50";
    QTest::newRow("decimals beyond two kept") << 2.675 << "2,675";
    QTest::newRow("negative zero has no sign") << -0.0000001 << "0,00";
}

void TestValueConversion::formatAmountReport()
{
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(FormatAmountReport(x), expected);
}

// Amounts held to the öre show their öre, small and large, whichever way the
// masks read them: a sweep beside the tables' halves and carries.
void TestValueConversion::masksOfWholeCents()
{
    // A fixed seed makes a failing amount show up again on the next run.
    QRandomGenerator random(1789);
    for (int i = 0; i < 20000; ++i) {
        // Up to 15 digits: a double's text holds them all.
        const qint64 cents = random.bounded(Q_INT64_C(2) * 100000000000000) - 100000000000000;
        double amount = static_cast<double>(cents) / 100;
        // One amount in three is moved one step toward zero and one in three one step away. The
        // expected cents stay the same, so the formats must not be swayed by neighbouring doubles.
        if (i % 3 == 1)
            amount = std::nextafter(amount, 0.0);
        else if (i % 3 == 2)
            amount = std::nextafter(amount, cents < 0 ? -1e300 : 1e300);
        // Zero cents give no sign, even when the amount was moved to the smallest positive double.
        const QString sign = cents < 0 ? QStringLiteral("-") : QString();
        const QString whole = QString::number(std::abs(cents) / 100);
        const QString fraction = QStringLiteral("%1").arg(std::abs(cents) % 100, 2, 10, QChar(u'0'));
        QString grouped = whole;
        // The points are inserted from the right: "1234567" gets one at 4 and then one at 1,
        // giving "1.234.567".
        for (qsizetype at = grouped.size() - 3; at > 0; at -= 3)
            grouped.insert(at, u'.');
        QCOMPARE(FormatAmountText(amount), sign + whole + u',' + fraction);
        QCOMPARE(FormatAmountReport(amount), sign + grouped + u',' + fraction);
    }
}

// The decimals work as in the report format, but without grouping. A half at the seventh decimal
// rounds up.
void TestValueConversion::formatAmountFine_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two decimals at least") << 25.0 << "25,00";
    QTest::newRow("no thousands separator") << 1234.5 << "1234,50";
    QTest::newRow("up to six decimals") << 10.555 << "10,555";
    QTest::newRow("seventh decimal rounds half up") << 0.1234565 << "0,123457";
    QTest::newRow("negative") << -0.01 << "-0,01";
}

void TestValueConversion::formatAmountFine()
{
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(FormatAmountFine(x), expected);
}

// FloatToText gives the shortest text that reads back to the same double, with a comma and never
// an exponent. 549.92999999999995 is held as the same double as 549.93, so it shows "549,93". 1e20
// is written out with all twenty zeros.
void TestValueConversion::floatToText_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 250.0 << "250";
    QTest::newRow("fraction") << 10.71 << "10,71";
    QTest::newRow("negative") << -0.5 << "-0,5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0,30000000000000004";
    // Never an exponent, however many zeros.
    QTest::newRow("hundred thousand") << 100000.0 << "100000";
    QTest::newRow("millions with one decimal") << 1234567.5 << "1234567,5";
    QTest::newRow("tenth") << 0.1 << "0,1";
    QTest::newRow("negative whole") << -25.0 << "-25";
    QTest::newRow("one öre") << 0.01 << "0,01";
    QTest::newRow("minus one öre") << -0.01 << "-0,01";
    QTest::newRow("hundred thousand and one öre") << 100000.01 << "100000,01";
    QTest::newRow("noise below the last digit") << 549.92999999999995 << "549,93";
    QTest::newRow("hundreds of billions") << 123456789012.34 << "123456789012,34";
    QTest::newRow("ten to the twentieth") << 1e20 << "100000000000000000000";
    QTest::newRow("ten-millionth") << 0.0000001 << "0,0000001";
}

void TestValueConversion::floatToText()
{
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(FloatToText(x), expected);
}

// The field text is read as TextToFloat reads it, so unreadable text counts as 0. The amount then
// shows two decimals rounded half up, while the rate keeps its decimals.
void TestValueConversion::formatEdit_data()
{
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("rate");
    QTest::newRow("whole") << "7" << "7,00" << "7,00";
    QTest::newRow("comma") << "12,5" << "12,50" << "12,50";
    QTest::newRow("point") << "12.5" << "12,50" << "12,50";
    QTest::newRow("decimal half") << "2,675" << "2,68" << "2,675";
    QTest::newRow("many decimals") << "10,123456" << "10,12" << "10,123456";
    QTest::newRow("no digits") << "abc" << "0,00" << "0,00";
    QTest::newRow("empty") << "" << "0,00" << "0,00";
    QTest::newRow("thousands separator") << "1.234,50" << "0,00" << "0,00";
    QTest::newRow("point and blank, as pasted") << "1 250.50" << "1250,50" << "1250,50";
    QTest::newRow("rate with a point") << "11.452" << "11,45" << "11,452";
    QTest::newRow("one öre with a point") << "0.01" << "0,01" << "0,01";
    QTest::newRow("no-break space") << QStringLiteral("1\u00A0250,50") << "1250,50" << "1250,50";
    QTest::newRow("two commas") << "12,3,4" << "0,00" << "0,00";
}

void TestValueConversion::formatEdit()
{
    QFETCH(QString, fieldText);
    QFETCH(QString, amount);
    QFETCH(QString, rate);
    QCOMPARE(FormatAmountEdit(fieldText), amount);
    QCOMPARE(FormatRateEdit(fieldText), rate);
}

// Only ASCII digits and BackspaceKey pass through.
void TestValueConversion::filterDigitKey_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("passes");
    QTest::newRow("digit") << QChar(u'5') << true;
    QTest::newRow("backspace") << BackspaceKey << true;
    QTest::newRow("letter") << QChar(u'a') << false;
    QTest::newRow("minus") << QChar(u'-') << false;
    QTest::newRow("comma") << QChar(u',') << false;
    QTest::newRow("digit of another script") << QChar(u'\u0661') << false;
}

void TestValueConversion::filterDigitKey()
{
    QFETCH(QChar, key);
    QFETCH(bool, passes);
    QCOMPARE(FilterDigitKey(key), passes);
}

// FilterAmountKey returns the character that reaches the field, or nothing. A point arrives as a
// comma, and no second decimal mark is let in, whether the first was typed or pasted as a point. A
// minus passes only when allowed, at caret 0, and when the field holds no minus yet.
void TestValueConversion::filterAmountKey_data()
{
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("allowMinus");
    QTest::addColumn<QString>("reaches"); // empty: the key is dropped
    QTest::newRow("digit") << "12" << 2 << QChar(u'3') << false << "3";
    QTest::newRow("backspace") << "12" << 2 << BackspaceKey << false << QString(BackspaceKey);
    QTest::newRow("first comma") << "12" << 2 << QChar(u',') << false << ",";
    QTest::newRow("second comma") << "12,5" << 4 << QChar(u',') << false << "";
    QTest::newRow("point becomes the comma") << "12" << 2 << QChar(u'.') << true << ",";
    QTest::newRow("point in an empty field") << "" << 0 << QChar(u'.') << false << ",";
    QTest::newRow("point after a comma") << "12,5" << 4 << QChar(u'.') << false << "";
    QTest::newRow("point after a pasted point") << "12.5" << 4 << QChar(u'.') << false << "";
    QTest::newRow("comma after a pasted point") << "12.5" << 4 << QChar(u',') << false << "";
    QTest::newRow("letter") << "12" << 2 << QChar(u'a') << true << "";
    QTest::newRow("minus at start") << "12" << 0 << QChar(u'-') << true << "-";
    QTest::newRow("minus in empty field") << "" << 0 << QChar(u'-') << true << "-";
    QTest::newRow("second minus") << "-12" << 0 << QChar(u'-') << true << "";
    QTest::newRow("minus after a digit") << "12" << 2 << QChar(u'-') << true << "";
    QTest::newRow("minus not allowed") << "" << 0 << QChar(u'-') << false << "";
}

void TestValueConversion::filterAmountKey()
{
    QFETCH(QString, fieldText);
    QFETCH(int, caret);
    QFETCH(QChar, key);
    QFETCH(bool, allowMinus);
    QFETCH(QString, reaches);
    const std::optional<QChar> reached = FilterAmountKey(fieldText, caret, key, allowMinus);
    // An empty optional is turned into an empty string, so it compares with the rows' empty
    // "reaches".
    QCOMPARE(reached ? QString(*reached) : QString(), reaches);
}

// Each apostrophe is doubled, and no outer quotes are added.
void TestValueConversion::quoteSQLText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("apostrophe") << "O'Brien" << "O''Brien";
    QTest::newRow("only apostrophes") << "''" << "''''";
    // With its apostrophe doubled, the text stays inside one SQL literal.
    QTest::newRow("injection stays text") << "x'; DROP TABLE t; --" << "x''; DROP TABLE t; --";
    QTest::newRow("plain") << "Kaffe" << "Kaffe";
}

void TestValueConversion::quoteSQLText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(QuoteSQLText(text), expected);
}

void TestValueConversion::copyFileCreatesAndReplaces()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("qvb.db"));
    const QString target = dir.filePath(QStringLiteral("Firma.db"));
    // The length is given, so the array keeps its NUL and every byte after it. The copy must be
    // byte for byte, with CR LF, 0x1a and 0xff unchanged.
    const QByteArray content("SQLite\0\r\n\x1a\xff", 12);
    WriteFile(source, content);

    CopyFile(source, target);
    QCOMPARE(ReadFile(target), content);

    // A longer file in the way must not leave its tail behind.
    WriteFile(target, QByteArray(1000, 'x'));
    CopyFile(source, target);
    QCOMPARE(ReadFile(target), content);
}

void TestValueConversion::copyFileFailureRaises()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    try {
        CopyFile(missing, dir.filePath(QStringLiteral("copy.db")));
        QFAIL("copying a missing file succeeded");
    } catch (const EError& e) {
        // The message must name the missing source.
        QVERIFY2(e.Message().contains(missing), qPrintable(e.Message()));
    }
    // A failed copy leaves no target file behind.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("copy.db"))));

    const QString source = dir.filePath(QStringLiteral("qvb.db"));
    WriteFile(source, "data");
    // The target's folder does not exist, so the copy must raise.
    QVERIFY_THROWS_EXCEPTION(EError, CopyFile(source, dir.filePath(QStringLiteral("no/such/folder.db"))));
}

QTEST_GUILESS_MAIN(TestValueConversion)
#include "tst_valueconversion.moc"
