#include "SIEClass.h"

#include "ClockUnit.h"
#include "CodePage437Unit.h"
#include "ErrorUnit.h"
#include "QueryUnit.h"
#include "SIECheckUnit.h"
#include "ValueConversionUnit.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

EError ListIndexError(int index)
{
    return EError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

template <typename T>
T& ItemAt(const std::vector<std::unique_ptr<T>>& items, int index)
{
    if (index < 0 || index >= static_cast<int>(items.size()))
        throw ListIndexError(index);
    return *items[static_cast<size_t>(index)];
}

void AppendNumber(QByteArray& out, qint64 value)
{
    char digits[24];
    const char* const end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, end - digits);
}

// A text as one quoted field. A quote inside is written as \", a control
// character (tab, line break, anything below a space) as a space, and a run of
// backslashes just before a quote, the text's own or the closing one, is
// doubled; so no text can end its field early or start a record of its own.
void AppendQuoted(QByteArray& out, QStringView text)
{
    out += '"';
    qsizetype backslashes = 0;
    qsizetype unchangedFrom = 0;   // where the run of characters that go in as they are begins
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"' || c.unicode() < u' ') {
            AppendPC8(out, text.sliced(unchangedFrom, i - unchangedFrom));
            unchangedFrom = i + 1;
            if (c == u'"') {
                out.append(backslashes + 1, '\\');
                out += '"';
            } else {
                out += ' ';
            }
        }
        backslashes = 0;
    }
    AppendPC8(out, text.sliced(unchangedFrom));
    out.append(backslashes, '\\');
    out += '"';
}

// A field written without quotes where the format allows it (organisation
// number, account): blanks and control characters off its ends; quoted when
// what is left would otherwise split into several fields.
void AppendBareField(QByteArray& out, const QString& text)
{
    const QString trimmed = TrimSIEText(text);
    const bool needsQuotes = std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) {
        return c.unicode() <= u' ' || c == u'"' || c == u'\\' || c == u'{' || c == u'}';
    });
    if (needsQuotes)
        AppendQuoted(out, trimmed);
    else
        AppendPC8(out, trimmed);
}

void AppendSIEDate(QByteArray& out, TDateTime date)
{
    const QDate day = QDateFromDateTime(date);
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    if (!day.isValid() || year < 1000 || year > 9999) {
        out += day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        return;
    }
    // Written for every voucher and most transactions, so without the general formatter.
    AppendNumber(out, year * 10000 + month * 100 + dayOfMonth);
}

// An amount within a hair of whole öre, as every amount of a voucher is, is
// written from its öre, the digits the general mask gives it; any other value
// (nearer a half öre, 10^11 kronor or more, not finite) goes through the mask
// itself, which rounds its 15-digit text half away from zero. Zero, -0 too,
// is written without a sign, as the mask writes it.
void AppendSIEAmount(QByteArray& out, double amount)
{
    if (amount == 0) {
        out += "0.00";
        return;
    }
    const std::optional<qint64> ore = NearWholeUnits(amount, AmountDecimals);
    if (!ore) {
        out += FormatAmountText(amount).replace(u',', u'.').toLatin1();
        return;
    }
    if (*ore < 0)
        out += '-';
    const quint64 magnitude = *ore < 0 ? 0 - static_cast<quint64>(*ore) : static_cast<quint64>(*ore);
    AppendNumber(out, static_cast<qint64>(magnitude / 100));
    out += '.';
    out += static_cast<char>('0' + magnitude / 10 % 10);
    out += static_cast<char>('0' + magnitude % 10);
}

// How the writer puts a text into the file: as PC8Text has it, so the file
// loses nothing silently. With a list given, each text that changes on the
// way is noted there with its place, so the user learns what the file holds.
class TTextWriter {
public:
    explicit TTextWriter(QStringList* changes = nullptr) : m_changes(changes) {}

    // placeOf() names where the text stands ("Verifikation 12"); asked only for a change.
    template <typename PlaceOf>
    QString Written(const QString& text, PlaceOf placeOf) const
    {
        // Nearly every text is in the code page, and goes on shared as it is.
        if (IsPC8Text(text))
            return text;
        QString written = PC8Text(text);
        if (m_changes && written != text)
            m_changes->append(EscapeControls(
                QStringLiteral("%1: \"%2\" skrivs som \"%3\"").arg(placeOf(), text, written)));
        return written;
    }

private:
    QStringList* m_changes;
};

QString VoucherPlace(const TVer& voucher)
{
    return QStringLiteral("Verifikation ") + voucher.Number;
}

QString TransactionPlace(const TVer& voucher, const TTrans& transaction)
{
    return VoucherPlace(voucher) + QStringLiteral(", konto ") + transaction.Account;
}

// The objects between the braces: "1" "100" "6" "P1".
template <typename PlaceOf>
void AppendObjects(QByteArray& out, const TTrans& transaction, const TTextWriter& writer, PlaceOf placeOf)
{
    bool first = true;
    for (const TObjectList& object : transaction.Objects) {
        if (!first)
            out += ' ';
        first = false;
        out += '"';
        AppendNumber(out, object.DimensionNumber);
        out += "\" ";
        AppendQuoted(out, writer.Written(TrimSIEText(object.ObjectValue), placeOf));
    }
}

// Only 0 and 1901-01-01 itself are unset in the file; any earlier date is written.
bool IsUnsetDate(TDateTime date)
{
    return date == 0 || date == NoDate();
}

char32_t ASCIILower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? c + (u'a' - u'A') : c;
}

} // namespace

// ---------------------------------------------------------------- TTrans

void TTrans::AddObject(int dimensionNumber, const QString& value)
{
    const bool present = std::any_of(Objects.cbegin(), Objects.cend(), [&](const TObjectList& object) {
        return object.DimensionNumber == dimensionNumber;
    });
    if (!present)
        Objects.push_back({dimensionNumber, value});
}

QString TTrans::ObjectValue(int dimensionNumber) const
{
    for (const TObjectList& object : Objects) {
        if (object.DimensionNumber == dimensionNumber)
            return object.ObjectValue;
    }
    return {};
}

QString TTrans::ObjectsText() const
{
    QString text;
    AppendObjectsText(text);
    return text;
}

void TTrans::AppendObjectsText(QString& out) const
{
    QByteArray objects;
    AppendObjects(objects, *this, TTextWriter(), [] { return QString(); });
    out += FromPC8(objects);
}

// ---------------------------------------------------------------- TVer

TTrans& TVer::AddTransaction()
{
    return *m_transactions.emplace_back(std::make_unique<TTrans>());
}

TTrans& TVer::Transaction(int index)
{
    return ItemAt(m_transactions, index);
}

const TTrans& TVer::Transaction(int index) const
{
    return ItemAt(m_transactions, index);
}

void TVer::RoundTransactions(const QString& roundingAccountNumber)
{
    double fractions = 0;
    for (const auto& transaction : m_transactions) {
        // Rounded in floating point (ties to even), so no amount is too large for it.
        const double rounded = std::nearbyint(transaction->Amount);
        fractions += transaction->Amount - rounded;
        transaction->Amount = rounded;
    }
    const double rounding = RoundTo2(fractions);
    if (rounding != 0) {
        TTrans& transaction = AddTransaction();
        transaction.Account = roundingAccountNumber;
        transaction.Amount = rounding;
    }
    RemoveZeroTransactions();
}

void TVer::RemoveZeroTransactions()
{
    std::erase_if(m_transactions, [](const auto& transaction) { return RoundTo2(transaction->Amount) == 0; });
}

// ---------------------------------------------------------------- TDimensionList

TDimensionList::TDimensionList(const std::vector<TInternalAccountRow>& internalAccounts)
{
    // SIE reserves numbers for the well-known dimensions; every other one gets
    // the next free number from 20 in the order the rows come.
    static const std::vector<std::pair<QString, int>> fixedNumbers = {
        {QStringLiteral("projekt"), 6}, {QStringLiteral("anställd"), 7}, {QStringLiteral("kund"), 8},
        {QStringLiteral("leverantör"), 9}, {QStringLiteral("faktura"), 10}};
    int nextFree = 20;
    std::optional<TInternalAccountRow> costCentre;
    std::optional<TInternalAccountRow> resultUnit;
    std::optional<TInternalAccountRow> costUnit;
    const auto append = [this](const TInternalAccountRow& row, int number, int parent) {
        m_records.push_back({row.Name, row.InternalAccountId, number, parent});
    };

    for (const TInternalAccountRow& row : internalAccounts) {
        if (SameTextASCII(row.Name, QStringLiteral("kostnadsställe"))) {
            costCentre = row;
        } else if (SameTextASCII(row.Name, QStringLiteral("resultatenhet"))) {
            resultUnit = row;
        } else if (SameTextASCII(row.Name, QStringLiteral("kostnadsbärare"))) {
            costUnit = row;
        } else {
            const auto fixed = std::find_if(fixedNumbers.cbegin(), fixedNumbers.cend(),
                                            [&](const auto& entry) { return SameTextASCII(row.Name, entry.first); });
            append(row, fixed != fixedNumbers.cend() ? fixed->second : nextFree++, 0);
        }
    }

    if (costCentre && resultUnit) {
        append(*costCentre, 1, 0);
        append(*resultUnit, nextFree++, 0);
    } else if (costCentre || resultUnit) {
        append(costCentre ? *costCentre : *resultUnit, 1, 0);
    }
    // With both cost centre and result unit the cost unit is a sub-dimension of the cost centre.
    if (costUnit) {
        if (costCentre && resultUnit)
            append(*costUnit, 2, 1);
        else
            append(*costUnit, nextFree++, 0);
    }

    std::stable_sort(m_records.begin(), m_records.end(), [](const TDimensionRecord& a, const TDimensionRecord& b) {
        return a.DimensionNumber < b.DimensionNumber;
    });
}

TDimensionList TDimensionList::FromDatabase()
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getInternalAccounts.sql"));
    query.OpenTemplate();
    std::vector<TInternalAccountRow> rows;
    for (; !query.Eof(); query.Next())
        rows.push_back({query.FieldAsInteger(QStringLiteral("InternalAccount_ID")),
                        query.FieldAsText(QStringLiteral("InternalAccountName"))});
    return TDimensionList(rows);
}

const TDimensionRecord& TDimensionList::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw ListIndexError(index);
    return m_records[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- TSIE

TSIE::TSIE() : TSIE(TDimensionList::FromDatabase()) {}

TSIE::TSIE(TDimensionList dimensions) : m_dimensions(std::move(dimensions)) {}

TVer& TSIE::AddVoucher()
{
    return *m_vouchers.emplace_back(std::make_unique<TVer>());
}

TVer& TSIE::Voucher(int index)
{
    return ItemAt(m_vouchers, index);
}

const TVer& TSIE::Voucher(int index) const
{
    return ItemAt(m_vouchers, index);
}

void TSIE::RoundVouchers(const QString& roundingAccountNumber)
{
    for (const auto& voucher : m_vouchers)
        voucher->RoundTransactions(roundingAccountNumber);
}

int TSIE::RemoveEmptyVouchers()
{
    return static_cast<int>(
        std::erase_if(m_vouchers, [](const auto& voucher) { return voucher->TransactionCount() == 0; }));
}

namespace {

// The complete file, its texts put in by the writer, straight into PC8.
QByteArray Write(const TSIE& document, const TTextWriter& writer)
{
    QByteArray bytes;
    const auto program = [] { return QStringLiteral("Programmet"); };
    bytes += "#FLAGGA\t0\r\n#PROGRAM\t";
    AppendQuoted(bytes, writer.Written(document.ProgramName, program));
    bytes += '\t';
    AppendQuoted(bytes, writer.Written(document.ProgramVersion, program));
    bytes += "\r\n#FORMAT\tPC8\r\n#GEN\t";
    AppendSIEDate(bytes, Today());
    bytes += "\r\n#SIETYP\t4\r\n";
    // A new company has set neither its organisation number nor its fiscal
    // years; the format lets these records be missing, while an empty value
    // makes importers refuse the whole file.
    const QString organizationNumber =
        writer.Written(document.OrganizationNumber, [] { return QStringLiteral("Organisationsnumret"); });
    if (!TrimSIEText(organizationNumber).isEmpty()) {
        bytes += "#ORGNR\t";
        AppendBareField(bytes, organizationNumber);
        bytes += "\r\n";
    }
    bytes += "#FNAMN\t";
    AppendQuoted(bytes, writer.Written(document.CompanyName, [] { return QStringLiteral("Företagsnamnet"); }));
    bytes += "\r\n";
    const auto fiscalYear = [&bytes](const char* index, TDateTime begin, TDateTime end) {
        if (IsUnsetDate(begin) || IsUnsetDate(end))
            return;
        bytes += "#RAR\t";
        bytes += index;
        bytes += '\t';
        AppendSIEDate(bytes, begin);
        bytes += '\t';
        AppendSIEDate(bytes, end);
        bytes += "\r\n";
    };
    fiscalYear("0", document.FiscalYearBegin, document.FiscalYearEnd);
    fiscalYear("-1", document.PreviousFiscalYearBegin, document.PreviousFiscalYearEnd);

    const TDimensionList& dimensions = document.Dimensions();
    for (int i = 0; i < dimensions.Count(); ++i) {
        const TDimensionRecord& dimension = dimensions.Item(i);
        bytes += dimension.ParentDimensionNumber == 0 ? "#DIM\t" : "#UNDERDIM\t";
        AppendNumber(bytes, dimension.DimensionNumber);
        bytes += '\t';
        AppendQuoted(bytes, writer.Written(dimension.Name, [&dimension] {
                         return QStringLiteral("Dimension %1").arg(dimension.DimensionNumber);
                     }));
        if (dimension.ParentDimensionNumber != 0) {
            bytes += ' ';
            AppendNumber(bytes, dimension.ParentDimensionNumber);
        }
        bytes += "\r\n";
    }

    for (int v = 0; v < document.VoucherCount(); ++v) {
        const TVer& voucher = document.Voucher(v);
        const auto voucherPlace = [&voucher] { return VoucherPlace(voucher); };
        bytes += "#VER\t";
        AppendQuoted(bytes, writer.Written(TrimSIEText(QString(voucher.Series)), voucherPlace));
        bytes += '\t';
        AppendQuoted(bytes, writer.Written(voucher.Number, voucherPlace));
        bytes += '\t';
        AppendSIEDate(bytes, voucher.Date);
        bytes += '\t';
        const bool hasRegistrationDate = !IsUnsetDate(voucher.RegistrationDate);
        if (!voucher.Text.isEmpty() || hasRegistrationDate) {
            AppendQuoted(bytes, writer.Written(voucher.Text, voucherPlace));
            bytes += '\t';
        }
        if (hasRegistrationDate) {
            AppendSIEDate(bytes, voucher.RegistrationDate);
            bytes += '\t';
        }
        bytes += "\r\n{\r\n";
        for (int i = 0; i < voucher.TransactionCount(); ++i) {
            const TTrans& transaction = voucher.Transaction(i);
            const auto transactionPlace = [&voucher, &transaction] { return TransactionPlace(voucher, transaction); };
            bytes += "\t#TRANS\t";
            AppendBareField(bytes, writer.Written(transaction.Account, voucherPlace));
            bytes += "\t{";
            AppendObjects(bytes, transaction, writer, transactionPlace);
            bytes += "}\t";
            AppendSIEAmount(bytes, transaction.Amount);
            bytes += '\t';
            if (!transaction.Text.isEmpty() || transaction.Quantity != 0) {
                AppendSIEDate(bytes, IsUnsetDate(transaction.TransactionDate) ? voucher.Date : transaction.TransactionDate);
                bytes += '\t';
                AppendQuoted(bytes, writer.Written(transaction.Text, transactionPlace));
                bytes += '\t';
            }
            if (transaction.Quantity != 0)
                AppendNumber(bytes, transaction.Quantity);
            bytes += "\r\n";
        }
        bytes += "}\r\n";
    }
    return bytes;
}

} // namespace

QByteArray TSIE::DocumentBytes() const
{
    return Write(*this, TTextWriter());
}

QStringList TSIE::TextChanges() const
{
    QStringList changes;
    Write(*this, TTextWriter(&changes));
    return changes;
}

void TSIE::WriteDocument(QIODevice& stream, QStringList* textChanges) const
{
    const QByteArray bytes = Write(*this, TTextWriter(textChanges));
    if (stream.write(bytes) != bytes.size())
        throw EError(QStringLiteral("SIE-filen kunde inte skrivas: ") + stream.errorString());
}

// ---------------------------------------------------------------- helpers

QString FormatSIEAmount(double amount)
{
    QByteArray text;
    AppendSIEAmount(text, amount);
    return QString::fromLatin1(text);
}

QString FormatSIEDate(TDateTime date)
{
    QByteArray text;
    AppendSIEDate(text, date);
    return QString::fromLatin1(text);
}

QString TrimSIEText(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

bool SameTextASCII(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (ASCIILower(a[i].unicode()) != ASCIILower(b[i].unicode()))
            return false;
    }
    return true;
}
