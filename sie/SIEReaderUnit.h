#pragma once

#include "ErrorUnit.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QFile;
class QIODevice;

// Reads SIE files of the types 1 to 4 in the PC8 character set: every record as
// it stands, and the records this program knows (identity, fiscal years, chart,
// dimensions, objects, vouchers) as values. Used to start a company from its
// bookkeeping program's chart, and to read back and check an exported file.
// A file is read line by line from its device, so that its size is no matter.

// A file that is not SIE, or a record that breaks its rules; the message names
// the line and says what is wrong, in Swedish for the user.
class ESIEError : public EError {
public:
    ESIEError(int line, const QString& reason);
    int Line() const { return m_line; }   // 0: the file as a whole
    const QString& Reason() const { return m_reason; }   // the message without its line

private:
    int m_line;
    QString m_reason;
};

// One field of a record: a word, a quoted text (quotes removed, \" read as ") or
// an object list between braces, whose items are unquoted likewise.
struct TSIEField {
    QString Text;
    bool Quoted = false;
    bool IsList = false;
    QStringList Items;
};

// One line of the file: its label ("#KONTO", "{", "}") and its fields.
struct TSIERecord {
    int Line = 0;
    QString Label;
    std::vector<TSIEField> Fields;

    // The text of the field; empty when the record has fewer fields.
    QString Text(int field) const;
};

// Splits a line into its label and fields; raises ESIEError for an unclosed
// quote or object list.
TSIERecord ParseSIELine(QStringView line, int lineNumber);

// The character sets SIE files are met in: PC8 as the format has it, and the two
// that a program writing straight from a Unix or Windows text slips into.
enum class TSIECodePage { PC8, Utf8, Windows1252 };

// "PC8", "UTF-8", "Windows-1252".
QString SIECodePageName(TSIECodePage codePage);
// The text of one line's bytes in the code page.
QString DecodeSIEText(QByteArrayView bytes, TSIECodePage codePage);
// The same into `text`, in the room it has from the line before where it can.
void DecodeSIEText(QByteArrayView bytes, TSIECodePage codePage, QString& text);

// The code page a file's bytes are written in, and the first line that shows it.
struct TSIECodePageFinding {
    TSIECodePage CodePage = TSIECodePage::PC8;
    int Line = 0;   // 0 for PC8: it is what a file is taken for unless its bytes say otherwise
};

// Tells the code page from the bytes of a file, fed to it line by line. Only
// bytes outside ASCII count, and a file is PC8 unless they point elsewhere: most
// of them forming valid UTF-8 sequences (which PC8 text next to never does), or
// more of them being Windows-1252's Swedish letters and typographic marks
// (– € ... standing apart from letters) than PC8's Swedish letters. A "#FORMAT PC8" line weighs nothing:
// the programs that slip write it from a template all the same.
class TSIECodePageDetector {
public:
    void Add(QByteArrayView line, int lineNumber);
    TSIECodePageFinding Finding() const;
    // The first line that Add saw pointing at the code page; 0 when none did.
    int FirstLine(TSIECodePage codePage) const;

private:
    void AddSingleByte(QByteArrayView line, qsizetype at, int lineNumber);

    qint64 m_utf8Bytes = 0;         // non-ASCII bytes in valid UTF-8 sequences
    qint64 m_otherBytes = 0;        // non-ASCII bytes outside them
    qint64 m_pc8Letters = 0;
    qint64 m_windowsMarks = 0;      // Windows-1252 letters and marks
    int m_firstUtf8Line = 0;
    int m_firstWindowsLine = 0;
};

// The device's next line, its end included, into `line`; the empty line at the
// end of the device.
void ReadSIELine(QIODevice& device, QByteArray& line);

// The code page of the file on the device (a file or a buffer), which it reads
// to its end and then sets back to where it was.
TSIECodePageFinding DetectSIECodePage(QIODevice& device);

struct TSIEFiscalYear {
    int Index = 0;          // 0 the current year, -1 the one before, ...
    QDate Begin;
    QDate End;
};

struct TSIEAccount {
    int Line = 0;
    QString Number;
    QString Name;
};

struct TSIEDimension {
    int Number = 0;
    QString Name;
    int Parent = 0;         // 0 = none; #UNDERDIM otherwise
};

struct TSIEObject {
    int Dimension = 0;
    QString Number;
    QString Name;
};

struct TSIEObjectValue {
    int Dimension = 0;
    QString Value;
};

struct TSIETransaction {
    int Line = 0;
    QString Account;
    std::vector<TSIEObjectValue> Objects;
    double Amount = 0;
    QString AmountText;     // as written, "-1750.00"
    QDate Date;             // invalid when the record has none
    QString Text;
    QString Quantity;       // as written; empty when none
};

struct TSIEVoucher {
    int Line = 0;
    QString Series;
    QString Number;
    QDate Date;
    QString Text;
    QDate RegistrationDate; // invalid when the record has none
    std::vector<TSIETransaction> Transactions;
};

// The content of one SIE file.
struct TSIEFileContent {
    TSIECodePage CodePage = TSIECodePage::PC8;   // the one its texts were read in
    QString Flag;                // #FLAGGA
    QString Format;              // #FORMAT; empty when the file has none
    int FileType = 0;            // #SIETYP; 0 when the file has none
    QString ProgramName;         // #PROGRAM
    QString ProgramVersion;
    QDate Generated;             // #GEN
    QString CompanyName;         // #FNAMN
    QString OrganizationNumber;  // #ORGNR
    std::vector<TSIEFiscalYear> FiscalYears;
    std::vector<TSIEAccount> Accounts;
    std::vector<TSIEDimension> Dimensions;
    std::vector<TSIEObject> Objects;
    std::vector<TSIEVoucher> Vouchers;   // empty when read from a device
    // Every record in file order, the ones not read into values above included;
    // empty when read from a device, or when a visitor took them.
    std::vector<TSIERecord> Records;

    // The fiscal year of the index (#RAR), or nullptr.
    const TSIEFiscalYear* FiscalYear(int index) const;
};

using TSIERecordVisitor = std::function<void(const TSIERecord&)>;

// Where the parts of a file read from a device go, in file order; the content
// keeps none of them, so that a file is held one line and one voucher at a time.
struct TSIEReadVisitors {
    // Each line's bytes as they stand, line end included; before it is read.
    std::function<void(int lineNumber, const QByteArray& bytes)> Line;
    TSIERecordVisitor Record;
    // Each voucher once its closing "}" is read.
    std::function<void(const TSIEVoucher&)> Voucher;
};

// Reads the file from the device's position to its end, its texts in the code
// page; raises ESIEError, also when the device fails.
TSIEFileContent ReadSIE(QIODevice& device, TSIECodePage codePage, const TSIEReadVisitors& visitors);
// Reads a whole PC8 file held in memory, its vouchers and records kept; raises
// ESIEError. With a visitor every record goes to it instead of into Records.
TSIEFileContent ReadSIE(const QByteArray& bytes, const TSIERecordVisitor& visit = {});
// Reads the PC8 file, its vouchers and records kept; raises ESIEError, also when
// it cannot be read.
TSIEFileContent ReadSIEFile(const QString& fileName);
// Opens the file for reading; raises ESIEError naming it when it cannot be.
void OpenSIEFile(QFile& file);
