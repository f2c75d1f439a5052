#pragma once

#include "ValueConversionUnit.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The SIE 4 document (file type 4, vouchers only) and its byte-exact writer.

// One SIE object of a transaction: a value of one dimension.
struct TObjectList {
    int DimensionNumber = 0;
    QString ObjectValue;
};

// One #TRANS line.
class TTrans {
public:
    QString Account;
    std::vector<TObjectList> Objects;
    double Amount = 0;              // debit positive, credit negative
    TDateTime TransactionDate = 0;  // 0 = none: the voucher's date is written
    QString Text;
    qint32 Quantity = 0;

    // Appends the object unless the transaction already has one of that dimension.
    void AddObject(int dimensionNumber, const QString& value);
    // The value of the dimension's object; empty when there is none.
    QString ObjectValue(int dimensionNumber) const;
    // The text between the braces: "1" "100" "6" "P1".
    QString ObjectsText() const;
    void AppendObjectsText(QString& out) const;
};

// One #VER block; owns its transactions.
class TVer {
public:
    QChar Series = QChar(0);        // 0 = not set
    QString Number;
    TDateTime Date = 0;
    QString Text;
    TDateTime RegistrationDate = 0; // 0 = not set

    TTrans& AddTransaction();
    int TransactionCount() const { return static_cast<int>(m_transactions.size()); }
    // Both raise "List index out of bounds (%d)".
    TTrans& Transaction(int index);
    const TTrans& Transaction(int index) const;

    // Whole kronor, the fractions summed into one transaction on the rounding
    // account; then zero transactions are dropped.
    void RoundTransactions(const QString& roundingAccountNumber);
    void RemoveZeroTransactions();

private:
    std::vector<std::unique_ptr<TTrans>> m_transactions;
};

// One dimension numbered from an internal account of the company.
struct TDimensionRecord {
    QString Name;                   // as stored
    int InternalAccountId = 0;
    int DimensionNumber = 0;
    int ParentDimensionNumber = 0;  // 0 = none; otherwise written as #UNDERDIM
};

// A row of the company's internal accounts, in the order the database gives them.
struct TInternalAccountRow {
    int InternalAccountId = 0;
    QString Name;
};

// The SIE dimensions of the company's internal accounts, sorted by number.
class TDimensionList {
public:
    TDimensionList() = default;
    explicit TDimensionList(const std::vector<TInternalAccountRow>& internalAccounts);
    // Numbers the internal accounts that "getInternalAccounts.sql" returns.
    static TDimensionList FromDatabase();

    int Count() const { return static_cast<int>(m_records.size()); }
    const TDimensionRecord& Item(int index) const;   // raises "List index out of bounds (%d)"

private:
    std::vector<TDimensionRecord> m_records;
};

// The document of one export; owns its vouchers and its dimension list.
class TSIE {
public:
    // Reads the internal accounts of the connected company and numbers them.
    TSIE();
    explicit TSIE(TDimensionList dimensions);

    QString ProgramName;
    QString ProgramVersion;
    QString CompanyName;
    QString OrganizationNumber;
    TDateTime FiscalYearBegin = 0;
    TDateTime FiscalYearEnd = 0;
    TDateTime PreviousFiscalYearBegin = 0;
    TDateTime PreviousFiscalYearEnd = 0;

    const TDimensionList& Dimensions() const { return m_dimensions; }

    TVer& AddVoucher();
    int VoucherCount() const { return static_cast<int>(m_vouchers.size()); }
    // Both raise "List index out of bounds (%d)".
    TVer& Voucher(int index);
    const TVer& Voucher(int index) const;
    void RoundVouchers(const QString& roundingAccountNumber);
    // Drops the vouchers without transactions, which importers refuse; how many.
    int RemoveEmptyVouchers();

    // The complete file in PC8; #GEN carries today's date from the clock.
    // Texts go in as PC8Text has them.
    QByteArray DocumentBytes() const;
    // Each text the file holds otherwise than it stands here, as the writer puts
    // it in, with where it stands, for the user to read:
    // "Verifikation 1234: \"Middag €\" skrivs som \"Middag EUR\"". Control
    // characters show as \xNN. Empty when every text goes in as it is.
    QStringList TextChanges() const;
    // Writes DocumentBytes(); raises EError when the device takes fewer bytes.
    // With `textChanges` also gives TextChanges() of the same pass.
    void WriteDocument(QIODevice& stream, QStringList* textChanges = nullptr) const;

private:
    TDimensionList m_dimensions;
    std::vector<std::unique_ptr<TVer>> m_vouchers;
};

// "#################0.00" with a decimal point: -150.80, 1234.50.
QString FormatSIEAmount(double amount);
// YYYYMMDD; 0 is 18991230.
QString FormatSIEDate(TDateTime date);
// Blanks and control characters off both ends, as object values are written.
QString TrimSIEText(const QString& text);
// Case-insensitive on the ASCII letters only: "Ä" and "ä" stay different.
bool SameTextASCII(const QString& a, const QString& b);
