#pragma once

#include "TestCompany.h"

#include <QSqlDatabase>
#include <QString>

#include <chrono>

// Another program at work on the test company: a connection of its own,
// described as the program describes it, that can hold the company's write
// lock (SQLite's file lock, PostgreSQL's lock on the invoices' table).
class TOtherProgram {
public:
    explicit TOtherProgram(const TTestCompany& company);
    ~TOtherProgram();
    TOtherProgram(const TOtherProgram&) = delete;
    TOtherProgram& operator=(const TOtherProgram&) = delete;

    QSqlDatabase Database() const { return QSqlDatabase::database(m_name, false); }
    // Begins a transaction that holds the write lock; false when another still
    // holds it after `wait`.
    bool TakeWriteLock(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    bool Rollback();

private:
    QString m_name;
    quint8 m_databaseType;
};

// Makes the database refuse a row change with `message` where `condition`
// (on old and new) holds: `timing` is "before update", "after insert" and the
// like. The way to make a statement fail halfway through a save.
void CreateRefusingTrigger(const QString& name, const QString& timing, const QString& table,
                           const QString& condition, const QString& message);
void DropRefusingTrigger(const QString& name, const QString& table);
