/*
 * Runs SQL through one Qt database connection and keeps the whole result in memory. A query
 * collects parameters (values, conditions, placeholders) and then builds INSERT, UPDATE, DELETE or
 * SELECT text from them, fills a named template's placeholders, or runs a given text; each path
 * ends in ExecuteSQL or OpenPrepared, which read every row into one flat vector of values. First,
 * Next, Eof and the Field readers only move a row index over that vector. Literals are formed by
 * FormatValue, bound values by BoundValue, which mirrors it.
 */
#include "QueryUnit.h"

#include "ConnectionUnit.h"
#include "DatabaseEngineUnit.h"
#include "ErrorUnit.h"
#include "SQLCacheUnit.h"
#include "ValueConversionUnit.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Every line is followed by CR LF, the last as well: {"a", "b"} gives "a\r\nb\r\n".
QString JoinLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + CRLF;
    return text;
}

// Bool is not listed; callers that accept booleans test QMetaType::Bool themselves.
bool IsIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

bool IsFloatType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

// Both an empty QVariant and a typed null count as NULL.
bool IsNullValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// "yyyy-mm-dd" as the query object writes dates, read without the general parser;
// no date for any other text.
std::optional<QDate> IsoDate(const QString& text)
{
    // Any text other than ten characters with dashes at places 4 and 7 is no ISO date.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    int fields[3] = {0, 0, 0};
    int field = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) {
            ++field;
            continue;
        }
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        fields[field] = fields[field] * 10 + (c - u'0');
    }
    // The fields are summed digit by digit; QDate refuses a month of 13 or a day past the month's
    // end, and then no date is returned.
    const QDate date(fields[0], fields[1], fields[2]);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// The order of tests: the date wrapper, QDate, QDateTime, any number taken as the TDateTime value
// itself, and text last.
TDateTime VariantAsDate(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<TDateValue>())
        return value.value<TDateValue>().Value;
    if (value.userType() == QMetaType::QDate)
        return DateFromQDate(value.toDate());
    if (value.userType() == QMetaType::QDateTime)
        return DateTimeFromQDateTime(value.toDateTime());
    if (IsIntegerType(value.userType()) || IsFloatType(value.userType()))
        return value.toDouble();
    // Text columns hold what the query object wrote: "yyyy-mm-dd", maybe with a time.
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return 0;
    if (const std::optional<QDate> date = IsoDate(text))
        return DateFromQDate(*date);
    // Accepts a "T" or a space between date and time; left(19) cuts fractional seconds and a zone,
    // and the seconds are required.
    const QDateTime moment = QDateTime::fromString(text.left(19).replace(u'T', u' '), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (moment.isValid())
        return DateTimeFromQDateTime(moment);
    // Last resort: the first ten characters go to the general parser.
    return TextToDate(text.left(10));
}

} // namespace

QVariant DateParam(TDateTime value)
{
    // The wrapper makes FormatValue and BoundValue treat the number as a date rather than as a
    // float.
    return QVariant::fromValue(TDateValue{value});
}

// The connection is taken once, when the query is built, and used for every statement it runs.
TValdrona_ADOQuery::TValdrona_ADOQuery() : m_connection(GetConnection()) {}

// ---- Parameters ----

void TValdrona_ADOQuery::AddValue(const QString& table, const QString& column, const QVariant& value)
{
    AddParam(table, column, pkValue, value);
}

void TValdrona_ADOQuery::AddCondition(const QString& table, const QString& column, const QVariant& value)
{
    AddParam(table, column, pkAnd, value);
}

void TValdrona_ADOQuery::AddParam(const QString& table, const QString& column, quint8 kind, const QVariant& value)
{
    // Parameters keep the order they were added in; the builders and the placeholder pass both
    // rely on it.
    m_params.push_back({table, column, value, kind});
}

void TValdrona_ADOQuery::SetPlaceholder(const QString& name, const QVariant& value)
{
    // The empty table keeps a placeholder out of any builder run for a named table.
    AddParam(QString(), name, pkPlaceholder, value);
}

void TValdrona_ADOQuery::ClearParams()
{
    m_params.clear();
}

void TValdrona_ADOQuery::CloseAndClear()
{
    Close();
    ClearParams();
}

// ---- Templates ----

void TValdrona_ADOQuery::LoadTemplate(const QString& name)
{
    // Parameters survive, so placeholders may be set before or after the template is loaded.
    Close();
    m_sql = JoinLines(GetSQL(name));
}

namespace {

bool IsWordOrQuote(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'\'' || c == u'"' || c == u'[' || c == u']';
}

} // namespace

// Every placeholder of the template text is replaced in one pass, so a value
// that happens to hold a placeholder's name (an invoice number "{State}")
// is never filled in again and cannot break its own quoting. Where several
// names match at one place, the one set first wins, as if they were replaced
// one after the other in list order.
template <typename Replacement>
QString TValdrona_ADOQuery::ReplacePlaceholders(Replacement replacementFor) const
{
    // A placeholder with an empty name is left out; it would match at every position.
    std::vector<const TSQLParams*> placeholders;
    for (const TSQLParams& param : m_params) {
        if (param.Kind == pkPlaceholder && !param.Name.isEmpty())
            placeholders.push_back(&param);
    }
    if (placeholders.empty())
        return m_sql;
    // Characters that begin no name are copied at once, without comparing names.
    QString firstLetters;
    for (const TSQLParams* param : placeholders)
        firstLetters += param->Name.front();
    QString filled;
    filled.reserve(m_sql.size());
    qsizetype position = 0;
    while (position < m_sql.size()) {
        if (!firstLetters.contains(m_sql[position])) {
            filled += m_sql[position++];
            continue;
        }
        // find_if takes the first in list order: with "Acc" set before "AccName", the text AccName
        // becomes Acc's value followed by "Name".
        const auto match = std::find_if(placeholders.cbegin(), placeholders.cend(), [&](const TSQLParams* param) {
            return QStringView(m_sql).mid(position).startsWith(param->Name);
        });
        if (match == placeholders.cend()) {
            filled += m_sql[position++];
            continue;
        }
        // The position is in the template text, not in the filled text.
        filled += replacementFor(**match, position);
        // Skips past the name, so the inserted value is never scanned again.
        position += (*match)->Name.size();
    }
    return filled;
}

void TValdrona_ADOQuery::ApplyPlaceholders(bool raw)
{
    // m_sql itself is overwritten, so a second fill needs the template loaded again.
    m_sql = ReplacePlaceholders([raw](const TSQLParams& param, qsizetype) { return FormatValue(param.Value, raw); });
}

// Parsing a statement costs more than running it, so where the engine allows it
// the placeholders become bound values of a statement prepared once per text.
// A placeholder inside a word or a quoted text cannot be bound; such a template
// is filled with literals.
bool TValdrona_ADOQuery::OpenBoundTemplate()
{
    if (!GetDatabaseEngine().BindsTemplateValues())
        return false;
    bool bindable = true;
    QVariantList values;
    const QString text = ReplacePlaceholders([&](const TSQLParams& param, qsizetype position) {
        const qsizetype end = position + param.Name.size();
        // A letter, digit, underscore, quote or bracket right before or after the name (x{Name},
        // {Name}_1) sends the whole template to the literal path.
        if ((position > 0 && IsWordOrQuote(m_sql[position - 1])) || (end < m_sql.size() && IsWordOrQuote(m_sql[end])))
            bindable = false;
        values.append(BoundValue(param.Value));
        return QStringLiteral("?");
    });
    // A template where no placeholder was found also goes the literal way.
    if (!bindable || values.isEmpty())
        return false;
    // Runs only after ReplacePlaceholders has read the parameters it clears.
    CloseAndClear();   // as an opened text leaves no parameters behind
    OpenPrepared(text, values);
    return true;
}

// The value that binds like FormatValue's literal: the same checks, the same
// 15 significant digits of a float, a date as its text.
QVariant TValdrona_ADOQuery::BoundValue(const QVariant& value)
{
    // The literal is formed first so that the same values fail as on the literal path, and a date
    // FormatValue writes as NULL binds as NULL.
    const QString literal = FormatValue(value, true);
    if (IsNullValue(value) || literal == QLatin1String("NULL"))
        return QVariant();
    const int type = value.userType();
    if (type == qMetaTypeId<TDateValue>() || type == QMetaType::QDate || type == QMetaType::QDateTime)
        return DateToText(VariantAsDate(value));
    if (type == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (IsIntegerType(type))
        return value.toLongLong();
    // Going through the literal limits the float to 15 significant digits: 0.30000000000000004
    // binds as 0.3.
    if (IsFloatType(type))
        return literal.toDouble();
    // Undoes the doubled quotes of the raw literal, since a bound value needs no escaping.
    return QString(literal).replace(QStringLiteral("''"), QStringLiteral("'"));
}

void TValdrona_ADOQuery::OpenTemplate()
{
    if (!OpenBoundTemplate()) {
        // The fallback fills the template with engine-wrapped literals (raw false).
        ApplyPlaceholders(false);
        OpenSQL(m_sql);
    }
}

std::optional<QVariant> TValdrona_ADOQuery::OpenTemplateScalar()
{
    OpenTemplate();
    // No rows or no columns give nullopt; a NULL in the first cell gives an invalid QVariant
    // inside the optional.
    return FirstValue();
}

// ---- Running text ----

void TValdrona_ADOQuery::OpenSQL(const QString& text)
{
    const QString statement = text;   // text may be our own statement, which CloseAndClear keeps
    CloseAndClear();
    m_sql = statement;
    Open();
}

std::optional<QVariant> TValdrona_ADOQuery::OpenScalar(const QString& text)
{
    OpenSQL(text);
    return FirstValue();
}

std::optional<QVariant> TValdrona_ADOQuery::FirstValue() const
{
    if (IsEmpty() || FieldCount() == 0)
        return std::nullopt;
    return m_values.front();
}

int TValdrona_ADOQuery::ExecText(const QString& text)
{
    const QString statement = text;
    CloseAndClear();
    m_sql = statement;
    int rowsAffected = 0;
    // rowsAffected is what the driver reports, which Qt gives as -1 when it cannot tell.
    ExecuteSQL(false, &rowsAffected);
    return rowsAffected;
}

// ---- Building ----

int TValdrona_ADOQuery::Execute(const QString& table, int statementKind)
{
    // Closing first drops the rows of the previous statement even when the build throws; the
    // result is rows affected for the writes, 0 for SELECT and -1 for an unknown kind.
    Close();
    switch (statementKind) {
    case skInsert: return BuildInsert(table);
    case skUpdate: return BuildUpdate(table);
    case skDelete: return BuildDelete(table);
    case skSelect: BuildSelect(table); return 0;
    default: return -1;
    }
}

QString TValdrona_ADOQuery::Condition(const TSQLParams& param) const
{
    // With a NULL value this reads "column is NULL".
    return GetDatabaseEngine().ColumnName(param.Name) + u' ' + ComparisonOperator(param.Value) + u' '
           + FormatValue(param.Value, false);
}

int TValdrona_ADOQuery::BuildInsert(const QString& table)
{
    // Example for table t with a = 1 and b = NULL: the lines "INSERT INTO t (", "a,", "b" and ")
    // VALUES (", "1,", "NULL", ")".
    QStringList columns{QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (")};
    QStringList values{QStringLiteral(") VALUES (")};
    for (const TSQLParams& param : m_params) {
        if (param.Table != table)
            continue;
        // The comma goes between this table's own columns, whatever follows in the list.
        if (columns.size() > 1) {
            columns.last() += u',';
            values.last() += u',';
        }
        columns.append(GetDatabaseEngine().ColumnName(param.Name));
        values.append(FormatValue(param.Value, false));
    }
    values.append(QStringLiteral(")"));
    return ExecText(JoinLines(columns) + u' ' + JoinLines(values));
}

int TValdrona_ADOQuery::BuildUpdate(const QString& table)
{
    // More than two lines means one assignment already follows "UPDATE t" and "SET": a = 1 and b =
    // 2 with id = 5 give "a = 1", ", b = 2", "WHERE", "id = 5".
    QStringList assignments{QStringLiteral("UPDATE ") + table, QStringLiteral("SET")};
    // WHERE is always written, so the call needs at least one condition of this table; other
    // parameter kinds are ignored.
    QStringList conditions{QStringLiteral("WHERE")};
    for (const TSQLParams& param : m_params) {
        if (param.Table != table)
            continue;
        if (param.Kind == pkValue) {
            const QString assignment =
                GetDatabaseEngine().ColumnName(param.Name) + QStringLiteral(" = ") + FormatValue(param.Value, false);
            assignments.append(assignments.size() > 2 ? QStringLiteral(", ") + assignment : assignment);
        } else if (param.Kind == pkAnd) {
            conditions.append(conditions.size() > 1 ? QStringLiteral(" AND ") + Condition(param) : Condition(param));
        }
    }
    return ExecText(JoinLines(assignments) + u' ' + JoinLines(conditions));
}

// DELETE and SELECT join their conditions the same way: OR where the parameter
// says so, AND otherwise, in list order and without parentheses.
QStringList TValdrona_ADOQuery::ConditionLines(const QString& table) const
{
    // Every parameter of the table is a condition, whatever its kind; a = 1, then b = 2 (or), then
    // c = 3 give "a = 1 OR b = 2 AND c = 3", which SQL reads as a = 1 OR (b = 2 AND c = 3).
    QStringList lines;
    for (const TSQLParams& param : m_params) {
        if (param.Table != table)
            continue;
        if (lines.isEmpty())
            lines.append(Condition(param));
        else
            lines.append((param.Kind == pkOr ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + Condition(param));
    }
    return lines;
}

int TValdrona_ADOQuery::BuildDelete(const QString& table)
{
    // Always writes WHERE, so at least one parameter of this table is needed.
    const QStringList lines = QStringList{QStringLiteral("DELETE FROM ") + table, QStringLiteral("WHERE")}
        + ConditionLines(table);
    return ExecText(JoinLines(lines));
}

void TValdrona_ADOQuery::BuildSelect(const QString& table)
{
    const QStringList lines = QStringList{QStringLiteral("SELECT * FROM ") + table, QStringLiteral("WHERE")}
        + ConditionLines(table);
    m_sql = JoinLines(lines);
    // The built text stays in m_sql and its rows stay readable.
    Open();
}

bool TValdrona_ADOQuery::AnyRowExists()
{
    // Table names are compared without case, so "Invoice" and "invoice" cause one SELECT.
    QStringList tables;
    for (const TSQLParams& param : m_params) {
        if (!tables.contains(param.Table, Qt::CaseInsensitive))
            tables.append(param.Table);
    }
    // Stops at the first table with a row and leaves that result open; otherwise the last table's
    // empty result stays.
    for (const QString& table : tables) {
        Execute(table, skSelect);
        if (!IsEmpty())
            return true;
    }
    return false;
}

// ---- The dataset ----

void TValdrona_ADOQuery::ExecuteSQL(bool fetchRows, int* rowsAffected)
{
    // A fresh QSqlQuery for each run, forward-only where the engine says so.
    QSqlQuery query(m_connection);
    query.setForwardOnly(GetDatabaseEngine().ReadsForwardOnly());
    if (!GetDatabaseEngine().Exec(query, m_sql))
        RaiseDatabaseError(query.lastError());
    if (rowsAffected)
        *rowsAffected = query.numRowsAffected();
    if (fetchRows)
        ReadRows(query);
}

void TValdrona_ADOQuery::OpenPrepared(const QString& text, const QVariantList& values)
{
    Close();
    m_sql = text;
    TPreparedStatement& statement = PreparedStatement(text);
    QSqlQuery& query = statement.Query;
    // The values bind by position, in the order the question marks were written.
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(static_cast<int>(i), BindableValue(values.at(i)));
    if (!GetDatabaseEngine().ExecPrepared(query)) {
        // The same release as after a successful read, before the error is raised.
        query.finish();
        RaiseDatabaseError(query.lastError());
    }
    // Column names are read once per kept statement and copied into the query on every run.
    if (!statement.ColumnsKnown) {
        ReadColumns(query.record(), statement.Columns, statement.ColumnIndex);
        statement.ColumnsKnown = true;
    }
    m_columns = statement.Columns;
    m_columnIndex = statement.ColumnIndex;
    ReadValues(query);
    // A kept statement that is not finished would hold its read lock on the file.
    query.finish();
}

void TValdrona_ADOQuery::ReadRows(QSqlQuery& query)
{
    ReadColumns(query.record(), m_columns, m_columnIndex);
    ReadValues(query);
}

void TValdrona_ADOQuery::ReadColumns(const QSqlRecord& record, QStringList& columns, QHash<QString, int>& index)
{
    // Of two columns of the same name the last one is found. The exact name
    // finds the same column without building a lower-case copy on every read.
    for (int i = 0; i < record.count(); ++i) {
        columns.append(record.fieldName(i));
        // Lower-case keys first; then each exact name takes the lower-case entry, so with columns
        // "ID" and "id" both names find column 1.
        index.insert(record.fieldName(i).toLower(), i);
    }
    for (const QString& name : std::as_const(columns))
        index.insert(name, index.value(name.toLower()));
}

void TValdrona_ADOQuery::ReadValues(QSqlQuery& query)
{
    const int columnCount = static_cast<int>(m_columns.size());
    // One block for all values: a period's rows would otherwise cost an allocation each.
    if (const int rows = query.size(); rows > 0)
        m_values.reserve(m_values.size() + static_cast<size_t>(rows) * static_cast<size_t>(columnCount));
    while (query.next()) {
        // A NULL is an invalid value whatever the driver: PostgreSQL's driver
        // would hand it over as the column type's zero.
        for (int i = 0; i < columnCount; ++i)
            m_values.push_back(query.isNull(i) ? QVariant() : query.value(i));
        ++m_rowCount;
    }
    // The query is active even on an empty result; row 0 is the first row.
    m_active = true;
    m_row = 0;
}

void TValdrona_ADOQuery::Open()
{
    // m_sql and the parameters are kept; only the result is dropped.
    Close();
    ExecuteSQL(true, nullptr);
}

void TValdrona_ADOQuery::Close()
{
    // Leaves m_sql and m_params alone, so a closed query can be opened again.
    m_active = false;
    m_columns.clear();
    m_columnIndex.clear();
    m_values.clear();
    m_rowCount = 0;
    m_row = 0;
}

bool TValdrona_ADOQuery::Eof() const
{
    // True at once on an empty result.
    return m_row >= m_rowCount;
}

bool TValdrona_ADOQuery::IsEmpty() const
{
    return m_rowCount == 0;
}

void TValdrona_ADOQuery::First()
{
    m_row = 0;
}

void TValdrona_ADOQuery::Next()
{
    // Stops at the row count, never past it.
    if (!Eof())
        ++m_row;
}

int TValdrona_ADOQuery::RecordCount() const
{
    return m_rowCount;
}

int TValdrona_ADOQuery::FieldCount() const
{
    return static_cast<int>(m_columns.size());
}

QString TValdrona_ADOQuery::FieldName(int index) const
{
    // QStringList::value gives an empty text for an index out of range.
    return m_columns.value(index);
}

bool TValdrona_ADOQuery::HasField(const QString& column) const
{
    // Every column has a lower-case key, so any spelling of its name is found.
    return m_columnIndex.contains(column.toLower());
}

QVariant TValdrona_ADOQuery::Field(int index) const
{
    // A bad index throws even past the last row.
    if (index < 0 || index >= FieldCount())
        throw EError(QStringLiteral("Field index out of range (%1)").arg(index));
    // Before the first row and after the last, fields read as NULL.
    return Eof() ? QVariant() : m_values[static_cast<size_t>(m_row) * m_columns.size() + static_cast<size_t>(index)];
}

TColumn TValdrona_ADOQuery::Column(const QString& name) const
{
    // The asked spelling is tried first; a hit costs one hash lookup.
    if (const auto found = m_columnIndex.constFind(name); found != m_columnIndex.constEnd())
        return {found.value()};
    const auto found = m_columnIndex.constFind(name.toLower());
    if (found == m_columnIndex.constEnd())
        throw EError(QStringLiteral("Field '") + name + QStringLiteral("' not found"));
    const int index = found.value();
    // Remembers this spelling so the next read finds it exactly; Close forgets it.
    m_columnIndex.insert(name, index);
    return {index};
}

QVariant TValdrona_ADOQuery::FieldByName(const QString& column) const
{
    return Field(Column(column).Index);
}

int TValdrona_ADOQuery::VariantAsInteger(const QVariant& value)
{
    // NULL reads as 0.
    if (IsNullValue(value))
        return 0;
    const auto refuse = [&value](const QString& reason) {
        return EConvertError(QStringLiteral("'") + value.toString() + QStringLiteral("' ") + reason);
    };
    // Keys and counts are 32-bit; a larger value must not wrap into another number.
    constexpr double Lowest = std::numeric_limits<int>::min();
    constexpr double Highest = std::numeric_limits<int>::max();
    if (IsFloatType(value.userType())) {
        // std::round goes half away from zero (2.5 gives 3, -2.5 gives -3); NaN fails both
        // comparisons and is refused.
        const double rounded = std::round(value.toDouble());
        if (!(rounded >= Lowest && rounded <= Highest))
            throw refuse(QStringLiteral("is beyond the range of a 32-bit integer"));
        return static_cast<int>(rounded);
    }
    qint64 number = 0;
    if (value.userType() == QMetaType::ULongLong || value.userType() == QMetaType::ULong) {
        const quint64 unsignedNumber = value.toULongLong();
        // An unsigned value above the int range is clamped to the largest qint64 so the range
        // check refuses it instead of a cast turning it negative.
        number = unsignedNumber > quint64(Highest) ? std::numeric_limits<qint64>::max() : qint64(unsignedNumber);
    } else if (IsIntegerType(value.userType()) || value.userType() == QMetaType::Bool) {
        // A Bool reads as 0 or 1.
        number = value.toLongLong();
    } else {
        bool ok = false;
        // Surrounding blanks are dropped (" 42 " gives 42); "4.0" is no integer and is refused.
        number = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw refuse(QStringLiteral("is not a valid integer value"));
    }
    // A 64-bit 3000000000 lands here and is refused.
    if (number < Lowest || number > Highest)
        throw refuse(QStringLiteral("is beyond the range of a 32-bit integer"));
    return static_cast<int>(number);
}

int TValdrona_ADOQuery::FieldAsInteger(const QString& column) const
{
    return FieldAsInteger(Column(column));
}

int TValdrona_ADOQuery::FieldAsInteger(TColumn column) const
{
    return VariantAsInteger(Field(column.Index));
}

double TValdrona_ADOQuery::FieldAsFloat(const QString& column) const
{
    return FieldAsFloat(Column(column));
}

double TValdrona_ADOQuery::FieldAsFloat(TColumn column) const
{
    const QVariant value = Field(column.Index);
    // NULL reads as 0; numbers are taken directly, text through TextToFloat.
    if (IsNullValue(value))
        return 0;
    if (IsFloatType(value.userType()) || IsIntegerType(value.userType()))
        return value.toDouble();
    return TextToFloat(value.toString());
}

double TValdrona_ADOQuery::FieldAsRoundedFloat(const QString& column, int decimals) const
{
    return FieldAsRoundedFloat(Column(column), decimals);
}

double TValdrona_ADOQuery::FieldAsRoundedFloat(TColumn column, int decimals) const
{
    return RoundedFloat(Field(column.Index), decimals);
}

double TValdrona_ADOQuery::RoundedFloat(const QVariant& value, int decimals)
{
    if (IsNullValue(value))
        return 0;
    if (IsFloatType(value.userType()) || IsIntegerType(value.userType())) {
        const double number = value.toDouble();
        if (number == 0)
            return 0;   // -0 as well: its text is "0"
        // Where NearWholeUnits yields a whole count of units, the result is that count divided by
        // ten to the number of decimals.
        if (const std::optional<qint64> units = NearWholeUnits(number, decimals))
            return static_cast<double>(*units) / PowerOfTen(decimals);
    }
    // Read through its text of at most 15 digits, so that a stored 0.30000000000000004 is 0.3.
    const QString text = IsFloatType(value.userType()) ? FormatFloat(value.toDouble()) : value.toString();
    return RoundToDecimals(decimals, TextToFloat(text));
}

double TValdrona_ADOQuery::FieldAsAmount(const QString& column) const
{
    return FieldAsAmount(Column(column));
}

double TValdrona_ADOQuery::FieldAsAmount(TColumn column) const
{
    // An amount is a value rounded to AmountDecimals decimals.
    return FieldAsRoundedFloat(column, AmountDecimals);
}

QString TValdrona_ADOQuery::FieldAsText(const QString& column) const
{
    return FieldAsText(Column(column));
}

QString TValdrona_ADOQuery::FieldAsText(TColumn column) const
{
    const QVariant value = Field(column.Index);
    if (IsNullValue(value))
        return QString();
    if (IsFloatType(value.userType()))
        return FormatFloat(value.toDouble()).replace(u'.', FormatSettings().DecimalSeparator);
    return value.toString();
}

TDateTime TValdrona_ADOQuery::FieldAsDate(const QString& column) const
{
    const QVariant value = FieldByName(column);
    // NULL reads as 0.
    return IsNullValue(value) ? 0 : VariantAsDate(value);
}

// ---- Literals ----

QString TValdrona_ADOQuery::FormatFloat(double value)
{
    // Zero, -0 included, gives "0"; NaN and infinities get Qt's own text.
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QStringLiteral("0") : QString::number(value);
    // 15 significant digits, as "d.dddddddddddddde±x".
    const QString scientific = QString::number(value, 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    const int exponent = scientific.mid(e + 1).toInt();
    const bool negative = value < 0;
    QString digits = scientific.left(e);
    digits.remove(u'-');
    digits.remove(u'.');
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString text;
    // Scientific for exponent 15 and up or below 0.00001: 1e20 gives "1E20", 0.000001 gives
    // "1E-6".
    if (exponent >= 15 || std::fabs(value) < 0.00001) {
        text = digits.left(1);
        if (digits.size() > 1)
            text += u'.' + digits.mid(1);
        text += u'E' + QString::number(exponent);
    } else if (exponent < 0) {
        // 0.00125 has exponent -3: "0." plus two zeros plus "125".
        text = QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    } else if (digits.size() > exponent + 1) {
        // 1234.5: digits "12345", exponent 3, so "1234" + "." + "5".
        text = digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
    } else {
        // 1200: digits "12", exponent 3, so "12" with two zeros appended.
        text = digits + QString(exponent + 1 - digits.size(), u'0');
    }
    return negative ? u'-' + text : text;
}

QVariant BindableValue(const QVariant& value)
{
    // Only a text holding a NUL character is changed, matching what FormatValue removes from a
    // literal.
    if (value.typeId() != QMetaType::QString || !value.toString().contains(QChar(0)))
        return value;
    return value.toString().remove(QChar(0));
}

QString TValdrona_ADOQuery::FormatValue(const QVariant& value, bool raw)
{
    if (IsNullValue(value))
        return QStringLiteral("NULL");
    const int type = value.userType();
    if (type == qMetaTypeId<TDateValue>() || type == QMetaType::QDate || type == QMetaType::QDateTime) {
        const TDateTime date = VariantAsDate(value);
        // A date that IsNoDate accepts is written as NULL.
        return IsNoDate(date) ? QStringLiteral("NULL") : u'\'' + DateToText(date) + u'\'';
    }
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (IsIntegerType(type))
        return QString::number(value.toLongLong());
    if (IsFloatType(type)) {
        // "nan" or "inf" would be stored as a text or refused by the engine far from its cause.
        if (!std::isfinite(value.toDouble()))
            throw EError(QStringLiteral("The number %1 cannot be written to the database").arg(value.toDouble()));
        return FormatFloat(value.toDouble());
    }
    // A NUL character ends the statement early in the engine, so every save of
    // such a text would fail; it never carries meaning in a text here.
    const QString text = QuoteSQLText(value.toString().remove(QChar(0)));
    // Raw gives the quoted text without the engine's text wrapping.
    if (raw)
        return text;
    return GetDatabaseEngine().TextLiteral(text);
}

QString TValdrona_ADOQuery::ComparisonOperator(const QVariant& value)
{
    // "is" makes a NULL condition read "column is NULL"; "= NULL" would match no row in SQL.
    return IsNullValue(value) ? QStringLiteral("is") : QStringLiteral("=");
}
