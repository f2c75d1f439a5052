#pragma once

#include "ValueConversionUnit.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

enum TParamKind : quint8 { pkValue = 1, pkAnd = 2, pkPlaceholder = 4, pkOr = 8 };
enum TStatementKind : int { skInsert = 1, skUpdate = 2, skDelete = 4, skSelect = 8 };

// One parameter of a statement: a column value, a condition or a template placeholder.
struct TSQLParams {
    QString Table;      // prefix included; empty for placeholders
    QString Name;       // column, or placeholder with its braces
    QVariant Value;     // invalid or null = NULL; wrap dates with DateParam
    quint8 Kind = pkValue;
};

// A column of an open result, looked up once to read it in many rows.
struct TColumn {
    int Index = -1;
};

// A date for a parameter, so that it is written as a date literal.
QVariant DateParam(TDateTime value);

// A value as it is bound to a statement: a text without its NUL characters,
// which never carry meaning here and at which PostgreSQL's driver would end the
// statement, as the literals drop them.
QVariant BindableValue(const QVariant& value);

// The one class through which SQL runs. Every result is read into memory when
// it is opened, so no statement stays open on the connection between calls.
class TValdrona_ADOQuery {
public:
    TValdrona_ADOQuery();   // raises "No DB connected!"

    // Parameters
    void AddValue(const QString& table, const QString& column, const QVariant& value);
    void AddCondition(const QString& table, const QString& column, const QVariant& value);
    void AddParam(const QString& table, const QString& column, quint8 kind, const QVariant& value);
    void SetPlaceholder(const QString& name, const QVariant& value);
    void ClearParams();
    void CloseAndClear();
    const std::vector<TSQLParams>& Params() const { return m_params; }

    // Templates
    void LoadTemplate(const QString& name);
    void ApplyPlaceholders(bool raw);
    void OpenTemplate();
    std::optional<QVariant> OpenTemplateScalar();

    // Running text
    void OpenSQL(const QString& text);
    // Opens a statement with "?" markers, prepared once per connection, with these values bound.
    void OpenPrepared(const QString& text, const QVariantList& values);
    std::optional<QVariant> OpenScalar(const QString& text);
    int ExecText(const QString& text);

    // Building
    int Execute(const QString& table, int statementKind);
    bool AnyRowExists();

    // The dataset
    const QString& SQL() const { return m_sql; }
    void SetSQL(const QString& text) { m_sql = text; }
    void Open();
    void Close();
    bool Active() const { return m_active; }
    bool Eof() const;
    bool IsEmpty() const;
    void First();
    void Next();
    int RecordCount() const;
    int FieldCount() const;
    QString FieldName(int index) const;
    bool HasField(const QString& column) const;
    QVariant Field(int index) const;
    TColumn Column(const QString& name) const;            // raises for an unknown column
    QVariant FieldByName(const QString& column) const;   // raises for an unknown column

    // Field readers: NULL reads as 0, the empty text or no date.
    int FieldAsInteger(const QString& column) const;
    int FieldAsInteger(TColumn column) const;
    double FieldAsFloat(const QString& column) const;
    double FieldAsFloat(TColumn column) const;
    double FieldAsRoundedFloat(const QString& column, int decimals) const;
    double FieldAsRoundedFloat(TColumn column, int decimals) const;
    double FieldAsAmount(const QString& column) const;   // rounded to öre
    double FieldAsAmount(TColumn column) const;
    QString FieldAsText(const QString& column) const;
    QString FieldAsText(TColumn column) const;
    TDateTime FieldAsDate(const QString& column) const;

    static QString FormatValue(const QVariant& value, bool raw);
    static QString FormatFloat(double value);
    static QString ComparisonOperator(const QVariant& value);
    static int VariantAsInteger(const QVariant& value);
    // A number as FieldAsRoundedFloat reads it from a column.
    static double RoundedFloat(const QVariant& value, int decimals);

private:
    int BuildInsert(const QString& table);
    int BuildUpdate(const QString& table);
    int BuildDelete(const QString& table);
    void BuildSelect(const QString& table);
    QString Condition(const TSQLParams& param) const;
    QStringList ConditionLines(const QString& table) const;
    void ExecuteSQL(bool fetchRows, int* rowsAffected);
    template <typename Replacement>
    QString ReplacePlaceholders(Replacement replacementFor) const;
    bool OpenBoundTemplate();
    std::optional<QVariant> FirstValue() const;
    static QVariant BoundValue(const QVariant& value);
    void ReadRows(QSqlQuery& query);
    static void ReadColumns(const QSqlRecord& record, QStringList& columns, QHash<QString, int>& index);
    void ReadValues(QSqlQuery& query);

    QSqlDatabase m_connection;
    std::vector<TSQLParams> m_params;
    QString m_sql;
    bool m_active = false;
    QStringList m_columns;
    // Exact and lower-case names, so that columns are found without regard to
    // case; a name found by its lower case is added as asked for, since the same
    // names are asked for again on every row (PostgreSQL names them all in lower case).
    mutable QHash<QString, int> m_columnIndex;
    std::vector<QVariant> m_values;   // row by row, FieldCount() to a row
    int m_rowCount = 0;
    int m_row = 0;
};
