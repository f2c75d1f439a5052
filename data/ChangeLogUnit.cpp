#include "ChangeLogUnit.h"

#include "ClockUnit.h"
#include "ConnectionUnit.h"
#include "DatabaseEngineUnit.h"
#include "QueryUnit.h"
#include "ValueConversionUnit.h"

#include <QSqlRecord>

#include <vector>

namespace {

int ChangingPerson = 0;
bool Paused = false;

const QString LogInsert = QStringLiteral(
    "insert into expense_ChangeLog (ChangeTime, fkPersonID, TableName, RowKey, ChangeKind, ColumnName, OldValue, "
    "NewValue) values ");
const QString LogRowMarkers = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)");

// A value as the log keeps it: text, dates as the program writes them; no
// value and the empty text alike as NULL, since the program stores both for an
// empty field.
QVariant LoggedText(const QVariant& value)
{
    QString text;
    const int type = value.userType();
    if (value.isNull() || !value.isValid())
        return {};
    if (type == qMetaTypeId<TDateValue>()) {
        const TDateTime date = value.value<TDateValue>().Value;
        text = IsNoDate(date) ? QString() : DateToText(date);
    } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        text = value.toDate().toString(Qt::ISODate);
    } else if (type == QMetaType::Bool) {
        text = QString::number(value.toBool() ? 1 : 0);
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        text = TValdrona_ADOQuery::FormatFloat(value.toDouble());
    } else {
        text = value.toString();
    }
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A password, hashed or (in a company of an earlier version) plain, is logged
// as changed without its value: the log is read by more people than may log in.
QVariant Shown(const QString& column, const QVariant& value)
{
    static const QString Hidden = QStringLiteral("••••");
    return column.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 && !value.isNull() ? QVariant(Hidden)
                                                                                                   : value;
}

QString KindLetter(TChangeKind kind)
{
    switch (kind) {
    case TChangeKind::Insert: return QStringLiteral("I");
    case TChangeKind::Update: return QStringLiteral("U");
    case TChangeKind::Delete: return QStringLiteral("D");
    }
    return {};
}

QString ChangeTime()
{
    return CurrentDateTime().toString(Qt::ISODate);
}

// One column's change of one row.
struct TLoggedColumn {
    QString RowKey;
    QString Column;
    QVariant OldValue;
    QVariant NewValue;
};

// Each column of `written` whose logged value differs from `before`'s, appended.
void AddChangedColumns(std::vector<TLoggedColumn>& columns, const QString& rowKey, TChangeKind kind,
                       const TColumnValues& before, const TColumnValues& after)
{
    const TColumnValues& written = kind == TChangeKind::Delete ? before : after;
    for (const auto& [quoted, value] : written) {
        const QString column = PlainColumnName(quoted);
        const QVariant newValue = kind == TChangeKind::Delete ? QVariant() : LoggedText(value);
        const auto stored = before.find(column);
        const QVariant oldValue = kind == TChangeKind::Insert || stored == before.end() ? QVariant()
                                                                                          : LoggedText(stored->second);
        // Also a column without a value on either side.
        if (oldValue == newValue)
            continue;
        columns.push_back({rowKey, column, Shown(column, oldValue), Shown(column, newValue)});
    }
}

// Logged columns in as few statements as the engines take: a row of many
// columns, as a purchase has, or an export's marking of thousands of invoices
// are a round trip or a few instead of one per column or row.
void WriteLogRows(const QString& table, TChangeKind kind, const std::vector<TLoggedColumn>& columns)
{
    // 8 values a column: 800 bound values stay below the 999 of older SQLite.
    constexpr size_t ColumnsPerStatement = 100;
    const QString time = ChangeTime();
    const QString letter = KindLetter(kind);
    for (size_t first = 0; first < columns.size(); first += ColumnsPerStatement) {
        const size_t count = std::min(ColumnsPerStatement, columns.size() - first);
        QStringList markers;
        for (size_t i = 0; i < count; ++i)
            markers.append(LogRowMarkers);
        TPreparedStatement& statement = PreparedStatement(LogInsert + markers.join(QStringLiteral(", ")));
        QSqlQuery& query = statement.Query;
        int position = 0;
        for (size_t i = first; i < first + count; ++i) {
            const TLoggedColumn& logged = columns[i];
            for (const QVariant& value : {QVariant(time), QVariant(ChangingPerson), QVariant(table),
                                          QVariant(logged.RowKey), QVariant(letter), QVariant(logged.Column),
                                          logged.OldValue, logged.NewValue})
                query.bindValue(position++, BindableValue(value));
        }
        const bool written = GetDatabaseEngine().ExecPrepared(query);
        query.finish();
        if (!written)
            RaiseDatabaseError(query.lastError());
    }
}

} // namespace

void SetChangeLogPerson(int personId)
{
    ChangingPerson = personId;
}

void LogRowChange(const QString& table, const QString& rowKey, TChangeKind kind, const TColumnValues& before,
                  const TColumnValues& after)
{
    if (Paused)
        return;
    std::vector<TLoggedColumn> columns;
    AddChangedColumns(columns, rowKey, kind, before, after);
    WriteLogRows(table, kind, columns);
}

void LogRowChanges(const QString& table, TChangeKind kind, const std::vector<TRowChange>& rows)
{
    if (Paused)
        return;
    std::vector<TLoggedColumn> columns;
    for (const TRowChange& row : rows)
        AddChangedColumns(columns, row.RowKey, kind, row.Before, row.After);
    WriteLogRows(table, kind, columns);
}

std::optional<TChangeStamp> CurrentChangeStamp()
{
    if (Paused)
        return std::nullopt;
    return TChangeStamp{ChangeTime(), ChangingPerson};
}

TColumnValues StoredColumnValues(const QString& table, const QString& where, const QVariantList& values)
{
    TValdrona_ADOQuery query;
    query.OpenPrepared(QStringLiteral("select * from ") + table + QStringLiteral(" where ") + where, values);
    TColumnValues row;
    if (query.IsEmpty())
        return row;
    for (int i = 0; i < query.FieldCount(); ++i)
        row[query.FieldName(i)] = query.Field(i);
    return row;
}

TChangeLogPause::TChangeLogPause() : m_wasPaused(Paused)
{
    Paused = true;
}

TChangeLogPause::~TChangeLogPause()
{
    Paused = m_wasPaused;
}
