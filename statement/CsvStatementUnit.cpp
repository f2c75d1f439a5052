/*
 * Reads a card statement in CSV form in two stages. ReadCsvTable decodes the bytes and guesses the
 * delimiter, the decimal separator and whether a header row exists, giving a table of text fields
 * with the file line of each row. A profile maps statement fields to column names; profiles are
 * kept as one JSON object in a company setting, and one can be found by name, by fit to the table,
 * or proposed from usual header names. ReadCsvStatement then resolves the profile's columns and
 * turns each row into a statement line, stopping at the first bad row with its file line.
 */
#include "CsvStatementUnit.h"

#include "Card_Class.h"
#include "SettingsUnit.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

// The order matters: when two delimiters score alike in DetectDelimiter, the earlier one is kept,
// so ';' wins over tab and ','.
constexpr std::array<QChar, 3> Delimiters = {u';', u'\t', u','};
// Rows looked at to find the delimiter.
constexpr int SampleRows = 20;

// One record of the file with the line it starts on.
struct TRecord {
    QStringList Fields;
    // The physical line the record starts on, counting line breaks inside quoted fields, so
    // messages point at the right place in the file.
    int Line = 0;
};

bool IsBlank(const QStringList& fields)
{
    // A record of only whitespace fields, such as a line ";;", counts as blank and is dropped.
    return std::all_of(fields.cbegin(), fields.cend(), [](const QString& field) { return field.trimmed().isEmpty(); });
}

// Splits the text into records: fields in double quotes may hold the
// delimiter, line breaks and doubled quotes. At most `limit` records (0: all).
std::vector<TRecord> SplitRecords(const QString& text, QChar delimiter, int limit)
{
    std::vector<TRecord> records;
    TRecord record;
    record.Line = 1;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    // Adds the pending field as the record's last one, so "a;b" gives two fields, and keeps the
    // record only when some field has text; the reset clears Line, which the caller sets again.
    const auto endRecord = [&] {
        record.Fields.append(field);
        if (!IsBlank(record.Fields))
            records.push_back(std::move(record));
        record = TRecord();
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // A doubled quote inside quotes stands for one quote: "a""b" gives a"b.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    // After the closing quote, further characters before the delimiter are
                    // appended to the field: "ab"c gives abc.
                    quoted = false;
                }
            } else {
                // Line breaks inside quotes stay in the field but still count, so later records
                // keep their true line numbers.
                if (c == u'\n')
                    ++line;
                field.append(c);
            }
            continue;
        }
        // A quote opens quoting only at the start of a field, leading spaces dropped; in 12"x the
        // quote is plain text.
        if (c == u'"' && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
            fieldStarted = true;
        } else if (c == delimiter) {
            record.Fields.append(field);
            field.clear();
        } else if (c == u'\n' || c == u'\r') {
            // CR LF is one break and a lone CR also ends a record.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRecord();
            ++line;
            record.Line = line;
            // Checked only after a record ends; blank lines are not kept, so they do not count
            // towards the limit.
            if (limit > 0 && int(records.size()) >= limit)
                return records;
        } else {
            field.append(c);
            fieldStarted = true;
        }
    }
    // Keeps a last record that has no line break after it; after a final line break nothing is
    // pending, so no empty record is added.
    if (fieldStarted || !field.isEmpty() || !record.Fields.isEmpty())
        endRecord();
    return records;
}

// The delimiter that splits every sampled row into the same number of columns,
// the most of them; failing that, the one that splits the first row most.
std::optional<QChar> DetectDelimiter(const QString& text)
{
    std::optional<QChar> best;
    // Starting at one column means a delimiter that never occurs, which gives one column, can
    // never win.
    qsizetype bestColumns = 1;
    bool bestEven = false;
    for (const QChar delimiter : Delimiters) {
        const std::vector<TRecord> sample = SplitRecords(text, delimiter, SampleRows);
        if (sample.empty())
            continue;
        // Columns are counted on the first sampled record; the others only decide whether the
        // split is even.
        const qsizetype columns = sample.front().Fields.size();
        const bool even = std::all_of(sample.cbegin(), sample.cend(),
                                      [columns](const TRecord& record) { return record.Fields.size() == columns; });
        if (columns < 2)
            continue;
        // An even split beats an uneven one whatever the counts; between equals, more columns win.
        // Example: "a;b,c" over "1;2,3" gives two even columns for ';' and for ',', and ';' stays
        // because ',' is not greater.
        if ((even && !bestEven) || (even == bestEven && columns > bestColumns)) {
            best = delimiter;
            bestColumns = columns;
            bestEven = even;
        }
    }
    return best;
}

// Which decimal separator the numbers of the rows end in, by vote: the
// separator followed by one or two digits at the end of a number.
bool DetectDecimalComma(const std::vector<TRecord>& records)
{
    // Only a separator followed by one or two digits at the end votes, so "1.234", which may be a
    // grouped thousand, casts no vote.
    static const QRegularExpression amount(QStringLiteral("^[+-]?[\\d \\x{00A0}.,']*\\d([.,])\\d{1,2}$"));
    int commas = 0;
    int points = 0;
    for (const TRecord& record : records) {
        for (const QString& field : record.Fields) {
            const QString trimmed = field.trimmed();
            // Dates are passed over because one written 2024.05.12 would otherwise vote for the
            // point.
            if (ParseStatementDate(trimmed).isValid())
                continue;
            const QRegularExpressionMatch match = amount.match(trimmed);
            if (!match.hasMatch())
                continue;
            (match.captured(1) == QLatin1String(",") ? commas : points) += 1;
        }
    }
    // A tie, including a file with no numbers, means a decimal point.
    return commas > points;
}

// A number as statements write it, its thousands grouped or not: "1 234,50",
// "1.234,50" with a decimal comma, "1,234.50" with a point.
std::optional<TOre> ParseCsvAmount(const QString& text, bool decimalComma, bool* tooManyDecimals = nullptr)
{
    // With a decimal comma, thousands may be grouped by space, no-break space, point or
    // apostrophe; the point form groups by comma instead. Groups must hold three digits, so "1,23"
    // fails in the point form.
    static const QRegularExpression commaForm(
        QStringLiteral("^([+-]?)(\\d{1,3}(?:[ \\x{00A0}.']\\d{3})+|\\d+)(?:,(\\d+))?$"));
    static const QRegularExpression pointForm(
        QStringLiteral("^([+-]?)(\\d{1,3}(?:[ \\x{00A0},']\\d{3})+|\\d+)(?:\\.(\\d+))?$"));
    // Reset so a caller's flag never keeps a value from an earlier call.
    if (tooManyDecimals)
        *tooManyDecimals = false;
    const QRegularExpressionMatch match = (decimalComma ? commaForm : pointForm).match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // Rebuilds the number as sign, bare digits and point decimals: "1.234,50" with a comma becomes
    // "1234.50". Whether the decimals are too many is left to ParseOre, through the same flag.
    QString plain = match.captured(1);
    for (const QChar c : match.capturedView(2)) {
        if (c.isDigit())
            plain.append(c);
    }
    if (match.capturedLength(3) > 0)
        plain += u'.' + match.captured(3);
    return ParseOre(plain, u'.', tooManyDecimals);
}

bool LooksLikeValue(const QString& field, bool decimalComma)
{
    const QString trimmed = field.trimmed();
    // An empty field is never a value.
    return !trimmed.isEmpty() && (ParseStatementDate(trimmed).isValid() || ParseCsvAmount(trimmed, decimalComma));
}

// The first row names the columns when none of its fields is a date or a
// number while the next row has one.
bool DetectHeader(const std::vector<TRecord>& records, bool decimalComma)
{
    // With one record there could be no data under a header.
    if (records.size() < 2)
        return false;
    const auto valued = [decimalComma](const TRecord& record) {
        return std::any_of(record.Fields.cbegin(), record.Fields.cend(),
                           [decimalComma](const QString& field) { return LooksLikeValue(field, decimalComma); });
    };
    // Example: "Datum;Text;Belopp" then "2024-05-12;Kafé;45,00" gives a header, since the second
    // row holds a date and a number while the first has neither.
    return !valued(records[0]) && valued(records[1]);
}

// The JSON keys of a stored profile's columns; saved profiles are read back by these same keys.
QString FieldKey(TCsvField field)
{
    switch (field) {
    case TCsvField::Date: return QStringLiteral("date");
    case TCsvField::Text: return QStringLiteral("text");
    case TCsvField::Amount: return QStringLiteral("amount");
    case TCsvField::ForeignAmount: return QStringLiteral("foreignAmount");
    case TCsvField::Currency: return QStringLiteral("currency");
    case TCsvField::Card: return QStringLiteral("card");
    case TCsvField::Holder: return QStringLiteral("holder");
    }
    return {};
}

const QString NegativeKey = QStringLiteral("negativePurchases");

// Text that is not a JSON object gives an empty object, and so no profiles.
QJsonObject StoredProfiles()
{
    return QJsonDocument::fromJson(GetSetting(CompanySetting::CsvStatementProfiles).toUtf8()).object();
}

// Only non-empty columns are mapped; a profile without the negative key reads as false.
TCsvProfile ProfileOf(const QString& name, const QJsonObject& stored)
{
    TCsvProfile profile;
    profile.Name = name;
    for (const TCsvField field : CsvFields) {
        const QString column = stored.value(FieldKey(field)).toString();
        if (!column.isEmpty())
            profile.Columns[field] = column;
    }
    profile.NegativePurchases = stored.value(NegativeKey).toBool();
    return profile;
}

// Matches names trimmed and without regard to case; with duplicate names the first column wins; -1
// when none matches.
qsizetype ColumnIndex(const TCsvTable& table, const QString& column)
{
    for (qsizetype i = 0; i < table.Columns.size(); ++i) {
        if (table.Columns.at(i).trimmed().compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Header names that statements commonly give each field, lower case.
QStringList UsualNames(TCsvField field)
{
    switch (field) {
    case TCsvField::Date:
        return {QStringLiteral("datum"), QStringLiteral("köpdatum"), QStringLiteral("transaktionsdatum"),
                QStringLiteral("date"), QStringLiteral("transaction date")};
    case TCsvField::Text:
        return {QStringLiteral("text"), QStringLiteral("beskrivning"), QStringLiteral("specifikation"),
                QStringLiteral("butik"), QStringLiteral("description"), QStringLiteral("merchant")};
    case TCsvField::Amount:
        return {QStringLiteral("belopp"), QStringLiteral("belopp sek"), QStringLiteral("belopp i sek"),
                QStringLiteral("amount"), QStringLiteral("amount sek")};
    case TCsvField::ForeignAmount:
        return {QStringLiteral("originalbelopp"), QStringLiteral("utländskt belopp"), QStringLiteral("valutabelopp"),
                QStringLiteral("original amount")};
    case TCsvField::Currency:
        return {QStringLiteral("valuta"), QStringLiteral("originalvaluta"), QStringLiteral("currency"),
                QStringLiteral("original currency")};
    case TCsvField::Card:
        return {QStringLiteral("kort"), QStringLiteral("kortnummer"), QStringLiteral("card"), QStringLiteral("card number")};
    case TCsvField::Holder:
        return {QStringLiteral("kortinnehavare"), QStringLiteral("innehavare"), QStringLiteral("namn"),
                QStringLiteral("card holder"), QStringLiteral("cardholder")};
    }
    return {};
}

[[noreturn]] void FailRow(int line, const QString& text)
{
    throw EStatementError(QStringLiteral("Rad %1: %2").arg(line).arg(text));
}

} // namespace

TCsvTable ReadCsvTable(const QByteArray& bytes)
{
    TCsvTable table;
    // The encoding found is kept in the table and later passed on to the statement.
    const QString text = DecodeStatementText(bytes, &table.Encoding);
    if (text.trimmed().isEmpty())
        throw EStatementError(QStringLiteral("Filen är tom."));
    const std::optional<QChar> delimiter = DetectDelimiter(text);
    if (!delimiter)
        throw EStatementError(QStringLiteral("Filen är ingen CSV-fil med kolumner: varken semikolon, komma eller "
                                             "tabb delar dess rader i fält."));
    table.Delimiter = *delimiter;
    std::vector<TRecord> records = SplitRecords(text, table.Delimiter, 0);
    table.DecimalComma = DetectDecimalComma(records);
    table.HasHeader = DetectHeader(records, table.DecimalComma);
    // records has at least one record here: a delimiter is found only when a sample of this same
    // text was non-empty.
    qsizetype columns = records.front().Fields.size();
    auto first = records.begin();
    if (table.HasHeader) {
        for (const QString& name : records.front().Fields)
            table.Columns.append(name.trimmed());
        ++first;
    } else {
        // Without a header, columns are named "Kolumn 1", "Kolumn 2" and so on, as many as the
        // first record has.
        for (qsizetype i = 1; i <= columns; ++i)
            table.Columns.append(QStringLiteral("Kolumn %1").arg(i));
    }
    if (first == records.end())
        throw EStatementError(QStringLiteral("Filen har bara en rubrikrad och inga köp."));
    for (auto record = first; record != records.end(); ++record) {
        // Fields are moved out; Rows and RowLines stay parallel, index for index.
        table.Rows.push_back(std::move(record->Fields));
        table.RowLines.push_back(record->Line);
    }
    return table;
}

QString DelimiterName(QChar delimiter)
{
    // Only three delimiters can be detected, so anything else is the comma.
    if (delimiter == u';')
        return QStringLiteral("semikolon");
    if (delimiter == u'\t')
        return QStringLiteral("tabb");
    return QStringLiteral("komma");
}

bool IsRequiredCsvField(TCsvField field)
{
    return field == TCsvField::Date || field == TCsvField::Text || field == TCsvField::Amount;
}

QString CsvFieldName(TCsvField field)
{
    switch (field) {
    case TCsvField::Date: return QStringLiteral("datum");
    case TCsvField::Text: return QStringLiteral("text");
    case TCsvField::Amount: return QStringLiteral("belopp i SEK");
    case TCsvField::ForeignAmount: return QStringLiteral("utländskt belopp");
    case TCsvField::Currency: return QStringLiteral("valuta");
    case TCsvField::Card: return QStringLiteral("kortets sista fyra siffror");
    case TCsvField::Holder: return QStringLiteral("kortinnehavare");
    }
    return {};
}

// An empty string when the field is not mapped.
QString TCsvProfile::Column(TCsvField field) const
{
    const auto found = Columns.find(field);
    return found == Columns.end() ? QString() : found->second;
}

std::vector<TCsvProfile> CsvProfiles()
{
    const QJsonObject stored = StoredProfiles();
    std::vector<TCsvProfile> profiles;
    for (auto entry = stored.begin(); entry != stored.end(); ++entry)
        profiles.push_back(ProfileOf(entry.key(), entry.value().toObject()));
    return profiles;
}

// Rewrites the whole setting: a profile of the same trimmed name is replaced. Empty columns are
// dropped, and the negative flag is always written.
void SaveCsvProfile(const TCsvProfile& profile)
{
    QJsonObject stored = StoredProfiles();
    QJsonObject columns;
    for (const auto& [field, column] : profile.Columns) {
        if (!column.isEmpty())
            columns.insert(FieldKey(field), column);
    }
    columns.insert(NegativeKey, profile.NegativePurchases);
    stored.insert(profile.Name.trimmed(), columns);
    SetSetting(CompanySetting::CsvStatementProfiles, QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
}

// An empty profile never fits; each mapped column must exist in the table, but unmapped required
// fields are not checked here, and ReadCsvStatement reports them.
bool CsvProfileFits(const TCsvProfile& profile, const TCsvTable& table)
{
    return !profile.Columns.empty()
        && std::all_of(profile.Columns.cbegin(), profile.Columns.cend(),
                       [&table](const auto& mapped) { return ColumnIndex(table, mapped.second) >= 0; });
}

std::optional<TCsvProfile> FittingCsvProfile(const TCsvTable& table)
{
    for (const TCsvProfile& profile : CsvProfiles()) {
        if (CsvProfileFits(profile, table))
            return profile;
    }
    return std::nullopt;
}

std::optional<TCsvProfile> FindCsvProfile(const QString& name)
{
    for (const TCsvProfile& profile : CsvProfiles()) {
        if (profile.Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return profile;
    }
    return std::nullopt;
}

// Takes, for each field, the first column whose name is among the usual ones; the name stays
// empty, and fields with no match stay unmapped.
TCsvProfile ProposeCsvProfile(const TCsvTable& table)
{
    TCsvProfile profile;
    for (const TCsvField field : CsvFields) {
        const QStringList names = UsualNames(field);
        for (const QString& column : table.Columns) {
            if (names.contains(column.trimmed().toLower())) {
                profile.Columns[field] = column;
                break;
            }
        }
    }
    return profile;
}

QDate ParseStatementDate(const QString& text)
{
    // Three forms: year, month, day with optional dashes (2024-05-12, 20240512); year first with
    // '/' or '.'; and day, month, year with '.', '/' or '-'. A trailing time is accepted and
    // ignored.
    static const QRegularExpression dated(QStringLiteral(
        "^(?:(\\d{4})-?(\\d{2})-?(\\d{2})|(\\d{4})[/.](\\d{1,2})[/.](\\d{1,2})|(\\d{1,2})[./-](\\d{1,2})[./-](\\d{4}))"
        "(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    const QRegularExpressionMatch match = dated.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    if (match.capturedLength(1) > 0)
        return QDate(number(1), number(2), number(3));
    if (match.capturedLength(4) > 0)
        return QDate(number(4), number(5), number(6));
    // Day comes first here: "12/05/2024" is the twelfth of May.
    return QDate(number(9), number(8), number(7));
}

TStatement ReadCsvStatement(const TCsvTable& table, const TCsvProfile& profile)
{
    // The profile's name as the messages show it, with a neutral wording when it has none.
    const QString named = profile.Name.isEmpty() ? QStringLiteral("Profilen") : QStringLiteral("Profilen \"%1\"").arg(profile.Name);
    std::map<TCsvField, qsizetype> index;
    // Resolves every column before any row, so a wrong profile fails once, naming the missing
    // column and listing the file's columns.
    for (const TCsvField field : CsvFields) {
        const QString column = profile.Column(field);
        if (column.isEmpty()) {
            if (IsRequiredCsvField(field))
                throw EStatementError(QStringLiteral("%1 anger ingen kolumn för %2; välj kolumnen i profilen och "
                                                     "importera igen.")
                                          .arg(named, CsvFieldName(field)));
            continue;
        }
        const qsizetype at = ColumnIndex(table, column);
        if (at < 0)
            throw EStatementError(QStringLiteral("%1 läser %2 ur kolumnen \"%3\", som filen saknar. Filens kolumner: %4.")
                                      .arg(named, CsvFieldName(field), column, table.Columns.join(QStringLiteral(", "))));
        index[field] = at;
    }
    TStatement statement;
    statement.Format = TStatementFormat::Csv;
    statement.Encoding = table.Encoding;
    static const QRegularExpression currencyCode(QStringLiteral("^[A-Z]{3}$"));
    for (size_t row = 0; row < table.Rows.size(); ++row) {
        const QStringList& fields = table.Rows[row];
        const int line = table.RowLines[row];
        // A row with more or fewer fields than the header or first record fails instead of reading
        // a shifted column.
        if (fields.size() != table.Columns.size())
            FailRow(line, QStringLiteral("raden har %1 fält, men filen har %2 kolumner.")
                              .arg(fields.size())
                              .arg(table.Columns.size()));
        const auto value = [&](TCsvField field) {
            const auto found = index.find(field);
            // Unmapped fields read as empty, and every value is trimmed.
            return found == index.end() ? QString() : fields.at(found->second).trimmed();
        };
        TStatementLine purchase;
        purchase.FileLine = line;
        const QString dateText = value(TCsvField::Date);
        purchase.PurchaseDate = ParseStatementDate(dateText);
        if (!purchase.PurchaseDate.isValid())
            FailRow(line, QStringLiteral("datumet \"%1\" går inte att läsa.").arg(dateText));
        purchase.Text = value(TCsvField::Text);
        const QString amountText = value(TCsvField::Amount);
        bool tooManyDecimals = false;
        const std::optional<TOre> amount = ParseCsvAmount(amountText, table.DecimalComma, &tooManyDecimals);
        if (!amount)
            FailRow(line, tooManyDecimals ? QStringLiteral("beloppet \"%1\" har fler än två decimaler.").arg(amountText)
                                          : QStringLiteral("beloppet \"%1\" är inget tal.").arg(amountText));
        // For statements that write purchases as negative numbers: with the flag, "-45,00" becomes
        // 45,00.
        const int sign = profile.NegativePurchases ? -1 : 1;
        purchase.Amount = sign * *amount;
        if (const QString foreignText = value(TCsvField::ForeignAmount); !foreignText.isEmpty()) {
            const std::optional<TOre> foreign = ParseCsvAmount(foreignText, table.DecimalComma);
            if (!foreign)
                FailRow(line, QStringLiteral("det utländska beloppet \"%1\" är inget tal med högst två decimaler.")
                                  .arg(foreignText));
            // Statements write the original amount with or without the sign of the line.
            const TOre magnitude = *foreign < 0 ? -*foreign : *foreign;
            // The foreign amount takes the sign of the SEK amount: SEK -12,00 with "5,00" gives
            // -5,00.
            purchase.ForeignAmount = purchase.Amount < 0 ? -magnitude : magnitude;
        }
        // Upper-cased before the check, so "eur" is accepted as EUR; the message shows the text as
        // written.
        purchase.Currency = value(TCsvField::Currency).toUpper();
        if (!purchase.Currency.isEmpty() && !currencyCode.match(purchase.Currency).hasMatch())
            FailRow(line, QStringLiteral("valutan \"%1\" är ingen valutakod med tre bokstäver (som EUR).")
                              .arg(value(TCsvField::Currency)));
        purchase.CardDigits = LastFourDigits(value(TCsvField::Card));
        purchase.Holder = value(TCsvField::Holder);
        statement.Lines.push_back(purchase);
    }
    return statement;
}
