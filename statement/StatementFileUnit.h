#pragma once

#include "ErrorUnit.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// A card statement as read from its file, before anything of the company is
// looked at: an e-invoice (or credit note) of the card issuer, or a CSV
// statement read through a column profile.

// An amount in öre, so that the sum of thousands of lines stays exact.
using TOre = qint64;

// A file that cannot be imported: the Swedish message the user reads, naming
// the line of the file where the fault stands.
class EStatementError : public EError {
public:
    using EError::EError;
};

enum class TStatementFormat { Invoice, CreditNote, Csv };

// One purchase of the statement.
struct TStatementLine {
    int FileLine = 0;          // the line of the file it stands on (1 for the first)
    QString Reference;         // the e-invoice's line ID; empty in a CSV file
    QDate PurchaseDate;
    QString Text;
    TOre Amount = 0;           // in the statement's currency; a credit is negative
    TOre ForeignAmount = 0;    // the original amount of a purchase abroad; 0 when there is none
    QString Currency;          // its currency as the file gives it (an ISO code, or empty)
    QString CardDigits;        // the card's last four digits as the file gives them; empty when it gives none
    QString Holder;            // the card holder's name as the file gives it; empty when it gives none
};

struct TStatement {
    TStatementFormat Format = TStatementFormat::Invoice;
    QString Number;                  // the e-invoice's ID; empty in a CSV file
    QDate IssueDate;                 // invalid in a CSV file
    QString Currency;                // the e-invoice's currency; empty in a CSV file
    std::optional<TOre> StatedTotal; // what the e-invoice says is to be paid
    QString Encoding;                // how a CSV file's text was read ("UTF-8", "Windows-1252")
    std::vector<TStatementLine> Lines;
};

// The largest file read: a year of a large company's card statements is a
// fraction of it, and a file beyond it is no statement.
constexpr qint64 MaxStatementBytes = 20 * 1024 * 1024;

// The whole file. Raises EStatementError when it cannot be read, is empty or
// larger than MaxStatementBytes (checked before it is read).
QByteArray ReadStatementBytes(const QString& path);
// The file is XML: its first character after a byte order mark and blanks is "<".
bool LooksLikeXml(const QByteArray& bytes);
// 64 lower-case hex digits.
QString StatementSHA256(const QByteArray& bytes);

// The text of a file that is UTF-8 (with or without its byte order mark) or,
// failing that, Windows-1252; `encoding` names the one used.
QString DecodeStatementText(const QByteArray& bytes, QString* encoding);

// A plain amount: an optional sign, digits and at most two decimals after the
// given decimal separator. None for anything else; `tooManyDecimals` tells a
// number with more decimals apart from text that is no number.
std::optional<TOre> ParseOre(const QString& text, QChar decimalSeparator, bool* tooManyDecimals = nullptr);
// "1250,00", "-45,50": the amount as the program shows it, exactly.
QString OreText(TOre amount);
double OreToDouble(TOre amount);
TOre DoubleToOre(double amount);
