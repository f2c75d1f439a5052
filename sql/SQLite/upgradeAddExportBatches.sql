-- Upgrade to structure version 20: every export is a recorded batch.
ALTER TABLE expense_Invoices ADD COLUMN fkExportBatchID INTEGER;
CREATE INDEX IX_Invoices_fkExportBatchID ON expense_Invoices (fkExportBatchID);
CREATE TABLE expense_ExportBatches (
  ExportBatch_ID INTEGER PRIMARY KEY,
  FromDate TEXT,
  ToDate TEXT,
  fkPersonID INTEGER,
  ExportTime TEXT,
  FileName TEXT,
  VoucherCount INTEGER,
  DebitSum REAL,
  FileSHA256 TEXT,
  FileText TEXT,
  PendingFileName TEXT
);
