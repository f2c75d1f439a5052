#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

// A date is a count of days since 1899-12-30 00:00; the fraction is the time of day.
using TDateTime = double;

// A date handed to the query object, so that it is written as a date literal
// and not as a number.
struct TDateValue {
    TDateTime Value = 0;
};
Q_DECLARE_METATYPE(TDateValue)

constexpr int AmountDecimals = 2;

// Process-wide formats (fixed once at start-up; this platform has no regional settings).
struct TFormatSettings {
    QChar DecimalSeparator = u',';
    QChar ThousandSeparator = u'.';
    QChar DateSeparator = u'-';
    QString ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    QString LongDateFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
};
// The formats are fixed for the whole process; no regional setting overrides them.
const TFormatSettings& FormatSettings();

// Lines of messages and of the files the program writes are joined with CR LF.
inline const QString CRLF = QStringLiteral("\r\n");

// Dates
TDateTime EncodeDate(int year, int month, int day);          // raises EConvertError for an impossible day
TDateTime DateTimeFromQDateTime(const QDateTime& moment);
TDateTime DateFromQDate(const QDate& day);
QDateTime QDateTimeFromDateTime(TDateTime value);
QDate QDateFromDateTime(TDateTime value);
TDateTime Today();                                           // from the replaceable clock
TDateTime NoDate();
bool IsNoDate(TDateTime value);
QString DateToText(TDateTime value);
// The date as it is held, also one that counts as no date ("1901-01-01"); empty
// only for 0, which is what nothing stored (NULL, an empty text) reads as.
QString StoredDateToText(TDateTime value);
QString DateTimeToText(TDateTime value);
TDateTime TextToDate(const QString& text);                   // raises EConvertError
// A date as typed in an entry field: "5" or "05" (a day of this month), "0305",
// "260305", "20260305" (separators such as in "2026-03-05" dropped), "5/3" (day
// and month) or "5 mars", "5 mar 2026". 0 for an empty text or one in no such
// form; raises EConvertError for a date that does not exist (30 February, month 13,
// day 0), never moving it to another day.
TDateTime ParseDateEntry(const QString& text);

// Numbers. The decimal separator is the comma, or a point in a text without a
// comma ("1250.50"); blanks grouping thousands are skipped ("1 250,50"). A text
// that is no number, such as "12,3,4" or "1.234,50", reads as 0 and is no float text.
double TextToFloat(const QString& text);
bool IsFloatText(const QString& text);
int DigitsToInt(const QString& text);
QString DigitsOnly(const QString& text);
double RoundTo2(double x);
double RoundToDecimals(int decimals, double x);
double PowerOfTen(int exponent);   // exact for 0 to 22
// The whole number of units of the last of `decimals` decimals that x lies
// within a hair of, as nearly every stored amount does. The value's 15-digit
// text then rounds to that number whatever the rounding of halves, so readers
// and masks may take it instead of the text. None for a value nearer a half,
// one of 10^13 units or more, and one that rounds to zero (whose sign the text
// decides).
std::optional<qint64> NearWholeUnits(double x, int decimals);

// Display masks
QString FormatAmountText(double x);                          // "#################0.00"
QString FormatRateText(double x);                            // "#################0.00########"
QString FormatAmountEdit(const QString& fieldText);          // the field's new text
QString FormatRateEdit(const QString& fieldText);
QString FormatAmountReport(double x);                        // "###,###,###,###,###,##0.00####"
QString FormatAmountFine(double x);                          // "#################0.00####"
// The shortest number form that reads back as x, with the decimal separator and
// never an exponent: "25", "10,71", "-0,5", "100000".
QString FloatToText(double x);

// Key filters: true when the typed character reaches the field.
constexpr QChar BackspaceKey = u'\b';
bool IsDigitKey(QChar c);
bool FilterDigitKey(QChar c);
// The character an amount field takes for the typed c, if any: digits, one
// decimal separator, for which a point counts as well, and, when allowed, one
// leading minus.
std::optional<QChar> FilterAmountKey(const QString& fieldText, int caretPosition, QChar c, bool allowMinus);

// Text
QString QuoteSQLText(const QString& text);

// Files
void CopyFile(const QString& source, const QString& target); // raises EError
// The folder, made with the folders above it where missing; raises EError when it cannot be.
QString CreatedFolder(const QString& folder);
