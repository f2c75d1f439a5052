-- Upgrade to structure version 21: the change log.
CREATE TABLE expense_ChangeLog (
  ChangeLog_ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  ChangeTime datetime2(0) NULL,
  fkPersonID int NULL,
  TableName nvarchar(64) NULL,
  RowKey nvarchar(64) NULL,
  ChangeKind nchar(1) NULL,
  ColumnName nvarchar(64) NULL,
  OldValue nvarchar(max) NULL,
  NewValue nvarchar(max) NULL
);
CREATE INDEX IX_ChangeLog_Row ON expense_ChangeLog (TableName, RowKey);
