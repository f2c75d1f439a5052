#include "SIEClass.h"

#include "ClockUnit.h"
#include "CodePage437Unit.h"
#include "ErrorUnit.h"
#include "QueryUnit.h"
#include "SIECheckUnit.h"
#include "ValueConversionUnit.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QChar Tab = u'\t';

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

// A text as one quoted field. A quote inside is written as \", a control
// character (tab, line break, anything below a space) as a space, and a run of
// backslashes just before a quote, the text's own or the closing one, is
// doubled; so no text can end its field early or start a record of its own.
void AppendQuoted(QString& out, QStringView text)
{
    out += u'"';
    // Most texts hold nothing to rewrite, and go in whole.
    const bool plain = std::none_of(text.cbegin(), text.cend(),
                                    [](QChar c) { return c.unicode() < u' ' || c == u'"' || c == u'\\'; });
    if (plain) {
        out += text;
        out += u'"';
        return;
    }
    qsizetype backslashes = 0;
    for (const QChar c : text) {
        if (c == u'\\') {
            ++backslashes;
            out += c;
            continue;
        }
        if (c == u'"')
            out += QString(backslashes + 1, u'\\') + u'"';
        else
            out += c.unicode() < u' ' ? QChar(u' ') : c;
        backslashes = 0;
    }
    out += QString(backslashes, u'\\') + u'"';
}

QString Quoted(const QString& text)
{
    QString field;
    AppendQuoted(field, text);
    return field;
}

// A field written without quotes where the format allows it (organisation
// number, account): blanks and control characters off its ends; quoted when
// what is left would otherwise split into several fields.
QString BareField(const QString& text)
{
    const QString trimmed = TrimSIEText(text);
    const bool needsQuotes = std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) {
        return c.unicode() <= u' ' || c == u'"' || c == u'\\' || c == u'{' || c == u'}';
    });
    return needsQuotes ? Quoted(trimmed) : trimmed;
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
void AppendObjects(QString& out, const TTrans& transaction, const TTextWriter& writer, PlaceOf placeOf)
{
    bool first = true;
    for (const TObjectList& object : transaction.Objects) {
        if (!first)
            out += u' ';
        first = false;
        AppendQuoted(out, QString::number(object.DimensionNumber));
        out += u' ';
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
    AppendObjects(out, *this, TTextWriter(), [] { return QString(); });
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

// The complete file, its texts put in by the writer.
QByteArray Write(const TSIE& document, const TTextWriter& writer)
{
    QString text;
    const auto line = [&text](const QStringList& fields) { text += fields.join(Tab) + CRLF; };

    line({QStringLiteral("#FLAGGA"), QStringLiteral("0")});
    const auto program = [] { return QStringLiteral("Programmet"); };
    line({QStringLiteral("#PROGRAM"), Quoted(writer.Written(document.ProgramName, program)),
          Quoted(writer.Written(document.ProgramVersion, program))});
    line({QStringLiteral("#FORMAT"), QStringLiteral("PC8")});
    line({QStringLiteral("#GEN"), FormatSIEDate(Today())});
    line({QStringLiteral("#SIETYP"), QStringLiteral("4")});
    // A new company has set neither its organisation number nor its fiscal
    // years; the format lets these records be missing, while an empty value
    // makes importers refuse the whole file.
    const QString organizationNumber =
        BareField(writer.Written(document.OrganizationNumber, [] { return QStringLiteral("Organisationsnumret"); }));
    if (!organizationNumber.isEmpty())
        line({QStringLiteral("#ORGNR"), organizationNumber});
    const QString companyName = writer.Written(document.CompanyName, [] { return QStringLiteral("Företagsnamnet"); });
    line({QStringLiteral("#FNAMN"), Quoted(companyName)});
    const auto fiscalYear = [&line](const QString& index, TDateTime begin, TDateTime end) {
        if (!IsUnsetDate(begin) && !IsUnsetDate(end))
            line({QStringLiteral("#RAR"), index, FormatSIEDate(begin), FormatSIEDate(end)});
    };
    fiscalYear(QStringLiteral("0"), document.FiscalYearBegin, document.FiscalYearEnd);
    fiscalYear(QStringLiteral("-1"), document.PreviousFiscalYearBegin, document.PreviousFiscalYearEnd);

    const TDimensionList& dimensions = document.Dimensions();
    for (int i = 0; i < dimensions.Count(); ++i) {
        const TDimensionRecord& dimension = dimensions.Item(i);
        const QString name = Quoted(writer.Written(
            dimension.Name, [&dimension] { return QStringLiteral("Dimension %1").arg(dimension.DimensionNumber); }));
        if (dimension.ParentDimensionNumber == 0)
            line({QStringLiteral("#DIM"), QString::number(dimension.DimensionNumber), name});
        else
            line({QStringLiteral("#UNDERDIM"), QString::number(dimension.DimensionNumber),
                  name + u' ' + QString::number(dimension.ParentDimensionNumber)});
    }

    // Appended piece by piece, and converted a voucher at a time: a large
    // export builds megabytes here.
    QByteArray bytes = ToPC8(text);
    for (int v = 0; v < document.VoucherCount(); ++v) {
        const TVer& voucher = document.Voucher(v);
        const auto voucherPlace = [&voucher] { return VoucherPlace(voucher); };
        text.clear();
        text += QStringLiteral("#VER\t");
        AppendQuoted(text, writer.Written(TrimSIEText(QString(voucher.Series)), voucherPlace));
        text += Tab;
        AppendQuoted(text, writer.Written(voucher.Number, voucherPlace));
        text += Tab;
        text += FormatSIEDate(voucher.Date);
        text += Tab;
        const bool hasRegistrationDate = !IsUnsetDate(voucher.RegistrationDate);
        if (!voucher.Text.isEmpty() || hasRegistrationDate) {
            AppendQuoted(text, writer.Written(voucher.Text, voucherPlace));
            text += Tab;
        }
        if (hasRegistrationDate) {
            text += FormatSIEDate(voucher.RegistrationDate);
            text += Tab;
        }
        text += CRLF;

        text += u'{';
        text += CRLF;
        for (int i = 0; i < voucher.TransactionCount(); ++i) {
            const TTrans& transaction = voucher.Transaction(i);
            const auto transactionPlace = [&voucher, &transaction] { return TransactionPlace(voucher, transaction); };
            text += QStringLiteral("\t#TRANS\t");
            text += BareField(writer.Written(transaction.Account, voucherPlace));
            text += QStringLiteral("\t{");
            AppendObjects(text, transaction, writer, transactionPlace);
            text += QStringLiteral("}\t");
            text += FormatSIEAmount(transaction.Amount);
            text += Tab;
            if (!transaction.Text.isEmpty() || transaction.Quantity != 0) {
                const TDateTime date =
                    IsUnsetDate(transaction.TransactionDate) ? voucher.Date : transaction.TransactionDate;
                text += FormatSIEDate(date);
                text += Tab;
                AppendQuoted(text, writer.Written(transaction.Text, transactionPlace));
                text += Tab;
            }
            if (transaction.Quantity != 0)
                text += QString::number(transaction.Quantity);
            text += CRLF;
        }
        text += u'}';
        text += CRLF;
        bytes += ToPC8(text);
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
    return FormatAmountText(amount).replace(u',', u'.');
}

QString FormatSIEDate(TDateTime date)
{
    const QDate day = QDateFromDateTime(date);
    if (!day.isValid() || day.year() < 1000 || day.year() > 9999)
        return day.toString(QStringLiteral("yyyyMMdd"));
    // Written for every voucher and most transactions, so without the general formatter.
    const int digits = day.year() * 10000 + day.month() * 100 + day.day();
    return QString::number(digits);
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
