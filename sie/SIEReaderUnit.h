#pragma once

#include "ErrorUnit.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Reads SIE files of the types 1 to 4 in the PC8 character set: every record as
// it stands, and the records this program knows (identity, fiscal years, chart,
// dimensions, objects, vouchers) as values. Used to start a company from its
// bookkeeping program's chart, and to read back and check an exported file.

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
    std::vector<TSIEVoucher> Vouchers;
    // Every record in file order, the ones not read into values above included;
    // empty when a visitor took them.
    std::vector<TSIERecord> Records;

    // The fiscal year of the index (#RAR), or nullptr.
    const TSIEFiscalYear* FiscalYear(int index) const;
};

// Reads a whole file held in memory; raises ESIEError. With a visitor every
// record goes to it in file order instead of into Records, so that a large file
// is never held record by record.
using TSIERecordVisitor = std::function<void(const TSIERecord&)>;
TSIEFileContent ReadSIE(const QByteArray& bytes, const TSIERecordVisitor& visit = {});
// Reads the file; raises ESIEError, also when it cannot be read.
TSIEFileContent ReadSIEFile(const QString& fileName);
