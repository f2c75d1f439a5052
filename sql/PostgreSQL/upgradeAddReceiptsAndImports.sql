-- Upgrade to structure version 23: receipts of purchases, imported statement
-- files, and the VAT base and flat VAT per person of a representation type.
ALTER TABLE expense_RepresentationTypes ADD COLUMN VatBasePerPerson DOUBLE PRECISION;
ALTER TABLE expense_RepresentationTypes ADD COLUMN FlatVatPerPerson DOUBLE PRECISION;
CREATE TABLE expense_Receipts (
  Receipt_ID BIGINT PRIMARY KEY,
  fkPurchaseRegistrationID BIGINT,
  FileName TEXT,
  ContentType TEXT,
  ByteSize BIGINT,
  ContentSHA256 TEXT,
  Content BYTEA,
  DateCreated TEXT,
  fkCreatedBy BIGINT
);
CREATE INDEX IX_Receipts_fkPurchaseRegistrationID ON expense_Receipts (fkPurchaseRegistrationID);
CREATE INDEX IX_Receipts_ContentSHA256 ON expense_Receipts (ContentSHA256);
CREATE TABLE expense_ImportedFiles (
  ImportedFile_ID BIGINT PRIMARY KEY,
  FileName TEXT,
  FileKind TEXT,
  FileSHA256 TEXT UNIQUE,
  ImportTime TEXT,
  fkPersonID BIGINT
);
CREATE TABLE Receipts_seq (id BIGINT NOT NULL UNIQUE);
CREATE TABLE ImportedFiles_seq (id BIGINT NOT NULL UNIQUE);
