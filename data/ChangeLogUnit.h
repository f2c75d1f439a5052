#pragma once

#include <QString>
#include <QVariant>
#include <map>
#include <optional>
#include <vector>

// The company's change log: every insert, update and delete the program makes
// to its data is written, column by column, in the transaction of the change.
// Rows of the log are only ever added.

enum class TChangeKind { Insert, Update, Delete };

// A row's values by column.
using TColumnValues = std::map<QString, QVariant>;

// Who the changes are made by from now on (the logged-in person; 0 for none).
void SetChangeLogPerson(int personId);

// Logs one row's change: for an insert every value of `after`, for a delete
// every value of `before`, for an update each column of `after` whose value
// differs from `before`. Nothing is logged for a column without a value on
// either side, nor while a TChangeLogPause lives.
void LogRowChange(const QString& table, const QString& rowKey, TChangeKind kind, const TColumnValues& before,
                  const TColumnValues& after);

// One row's change, for logging many at once.
struct TRowChange {
    QString RowKey;
    TColumnValues Before;
    TColumnValues After;
};

// Logs each row's change as LogRowChange does, in a few statements for all.
void LogRowChanges(const QString& table, TChangeKind kind, const std::vector<TRowChange>& rows);

// Who made a change and when, as the log writes it.
struct TChangeStamp {
    QString Time;
    int Person = 0;
};
// The stamp of a change made now, for a statement that logs many rows itself
// (an insert that selects the changed rows); none while a TChangeLogPause lives.
std::optional<TChangeStamp> CurrentChangeStamp();

// The values of the stored row(s) that `where` (with "?" markers for `values`)
// matches in the table, by column; empty when there is none.
TColumnValues StoredColumnValues(const QString& table, const QString& where, const QVariantList& values);

// Changes made while it lives are not logged: an upgrade of the company's
// structure is not a change of its data, and the log may not exist yet.
class TChangeLogPause {
public:
    TChangeLogPause();
    ~TChangeLogPause();
    TChangeLogPause(const TChangeLogPause&) = delete;
    TChangeLogPause& operator=(const TChangeLogPause&) = delete;

private:
    bool m_wasPaused;
};
