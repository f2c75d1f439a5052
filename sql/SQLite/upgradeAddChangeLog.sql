-- Upgrade to structure version 21: the change log.
CREATE TABLE expense_ChangeLog (
  ChangeLog_ID INTEGER PRIMARY KEY,
  ChangeTime TEXT,
  fkPersonID INTEGER,
  TableName TEXT,
  RowKey TEXT,
  ChangeKind TEXT,
  ColumnName TEXT,
  OldValue TEXT,
  NewValue TEXT
);
CREATE INDEX IX_ChangeLog_Row ON expense_ChangeLog (TableName, RowKey);
