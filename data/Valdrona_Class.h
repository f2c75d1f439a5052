#pragma once

#include "ChangeLogUnit.h"
#include "ConnectionUnit.h"
#include "QueryUnit.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <map>
#include <memory>

inline const QString TablePrefix = QStringLiteral("expense_");

// Base of every persistent object: one object mirrors one row of one table.
class TValdrona : public QObject {
    Q_OBJECT
public:
    TValdrona(const QString& tableName, const QString& keyColumn, QObject* owner = nullptr);
    ~TValdrona() override;

    const QString TableName;
    const QString KeyColumn;

    virtual void Clear();
    virtual bool CanDelete() = 0;
    virtual bool IsValid();
    virtual void LoadFromQuery(TValdrona_ADOQuery& query);
    virtual int Save();
    virtual int Delete();
    virtual void AddFieldValues() = 0;
    virtual QString GetDisplayText() = 0;

    int LoadById(int key);
    // The row as this object would write it now: each column's SQL literal.
    std::map<QString, QString> RowImage();
    // Takes the write lock on the stored row for the rest of the transaction, so
    // that what is read next cannot change before this transaction writes;
    // false when the row no longer exists.
    bool LockStoredRow();
    int NextId();
    void AddKeyCondition(int key);
    void SetId(int key);
    int GetId() const;
    QString PrefixedTableName() const { return TablePrefix + TableName; }

    int Id = 0;
    // The entity's own query object.
    TValdrona_ADOQuery& Query() { return *m_query; }

protected:
    // The stored row's values, for the change log.
    virtual TColumnValues StoredValues(int key) const;

private:
    // The values the statement being built writes.
    TColumnValues WrittenValues();
    int HighestKey(TValdrona_ADOQuery& keyQuery) const;
    int NextCandidate(int highest) const;

    QSqlDatabase m_connection;
    std::unique_ptr<TValdrona_ADOQuery> m_query;
};

using TRowImage = std::map<QString, QString>;

// What a guarded save found.
enum class TSaveOutcome { Saved, ChangedMeanwhile, Gone };

// Stores the object unless its stored row differs from `loaded`, the image of
// the row as this object last read or wrote it: another window, program or
// user changed it meanwhile, and writing now would overwrite their change. A
// stored object whose row is gone is not inserted again. On success `loaded`
// becomes the image of the row as it is now stored.
template <typename TEntity>
TSaveOutcome SaveUnlessChanged(TEntity& entity, TRowImage& loaded)
{
    TTransaction transaction;
    if (entity.GetId() > 0) {
        if (!entity.LockStoredRow())
            return TSaveOutcome::Gone;
        TEntity stored;
        stored.LoadById(entity.GetId());
        if (stored.RowImage() != loaded)
            return TSaveOutcome::ChangedMeanwhile;
    }
    entity.Save();
    // Read back: the database may hold a value rounded from the one in memory.
    TEntity stored;
    stored.LoadById(entity.GetId());
    loaded = stored.RowImage();
    transaction.Commit();
    return TSaveOutcome::Saved;
}

// The image of the stored row with that key; empty when there is none.
template <typename TEntity>
TRowImage StoredImage(int key)
{
    TEntity stored;
    return stored.LoadById(key) > 0 ? stored.RowImage() : TRowImage();
}
