-- Upgrade to structure version 23: receipts of purchases, imported statement
-- files, and the VAT base and flat VAT per person of a representation type.
ALTER TABLE expense_RepresentationTypes ADD COLUMN VatBasePerPerson REAL;
ALTER TABLE expense_RepresentationTypes ADD COLUMN FlatVatPerPerson REAL;
CREATE TABLE expense_Receipts (
  Receipt_ID INTEGER PRIMARY KEY,
  fkPurchaseRegistrationID INTEGER,
  FileName TEXT,
  ContentType TEXT,
  ByteSize INTEGER,
  ContentSHA256 TEXT,
  Content BLOB,
  DateCreated TEXT,
  fkCreatedBy INTEGER
);
CREATE INDEX IX_Receipts_fkPurchaseRegistrationID ON expense_Receipts (fkPurchaseRegistrationID);
CREATE INDEX IX_Receipts_ContentSHA256 ON expense_Receipts (ContentSHA256);
CREATE TABLE expense_ImportedFiles (
  ImportedFile_ID INTEGER PRIMARY KEY,
  FileName TEXT,
  FileKind TEXT,
  FileSHA256 TEXT UNIQUE,
  ImportTime TEXT,
  fkPersonID INTEGER
);
CREATE TABLE Receipts_seq (id INTEGER NOT NULL UNIQUE);
CREATE TABLE ImportedFiles_seq (id INTEGER NOT NULL UNIQUE);
