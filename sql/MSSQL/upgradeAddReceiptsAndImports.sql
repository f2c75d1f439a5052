-- Upgrade to structure version 23: receipts of purchases, imported statement
-- files, and the VAT base and flat VAT per person of a representation type.
ALTER TABLE expense_RepresentationTypes ADD VatBasePerPerson float NULL;
ALTER TABLE expense_RepresentationTypes ADD FlatVatPerPerson float NULL;
CREATE TABLE expense_Receipts (
  Receipt_ID int NOT NULL PRIMARY KEY,
  fkPurchaseRegistrationID int NULL,
  FileName nvarchar(255) NULL,
  ContentType nvarchar(100) NULL,
  ByteSize int NULL,
  ContentSHA256 nvarchar(64) NULL,
  Content varbinary(max) NULL,
  DateCreated datetime2(0) NULL,
  fkCreatedBy int NULL
);
CREATE INDEX IX_Receipts_fkPurchaseRegistrationID ON expense_Receipts (fkPurchaseRegistrationID);
CREATE INDEX IX_Receipts_ContentSHA256 ON expense_Receipts (ContentSHA256);
CREATE TABLE expense_ImportedFiles (
  ImportedFile_ID int NOT NULL PRIMARY KEY,
  FileName nvarchar(255) NULL,
  FileKind nvarchar(16) NULL,
  FileSHA256 nvarchar(64) NULL UNIQUE,
  ImportTime datetime2(0) NULL,
  fkPersonID int NULL
);
CREATE TABLE Receipts_seq (id int NOT NULL UNIQUE);
CREATE TABLE ImportedFiles_seq (id int NOT NULL UNIQUE);
