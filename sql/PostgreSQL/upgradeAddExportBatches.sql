-- Upgrade to structure version 20: every export is a recorded batch.
ALTER TABLE expense_Invoices ADD COLUMN fkExportBatchID BIGINT;
CREATE INDEX IX_Invoices_fkExportBatchID ON expense_Invoices (fkExportBatchID);
CREATE TABLE expense_ExportBatches (
  ExportBatch_ID BIGINT PRIMARY KEY,
  FromDate TEXT,
  ToDate TEXT,
  fkPersonID BIGINT,
  ExportTime TEXT,
  FileName TEXT,
  VoucherCount BIGINT,
  DebitSum DOUBLE PRECISION,
  FileSHA256 TEXT,
  FileText TEXT,
  PendingFileName TEXT
);
