-- Upgrade to structure version 20: every export is a recorded batch.
ALTER TABLE expense_Invoices ADD fkExportBatchID int NULL;
CREATE INDEX IX_Invoices_fkExportBatchID ON expense_Invoices (fkExportBatchID);
CREATE TABLE expense_ExportBatches (
  ExportBatch_ID int NOT NULL PRIMARY KEY,
  FromDate date NULL,
  ToDate date NULL,
  fkPersonID int NULL,
  ExportTime datetime2(0) NULL,
  FileName nvarchar(max) NULL,
  VoucherCount int NULL,
  DebitSum float NULL,
  FileSHA256 nvarchar(64) NULL,
  FileText nvarchar(max) NULL,
  PendingFileName nvarchar(max) NULL
);
