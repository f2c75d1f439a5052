-- Structure of a company database (PostgreSQL). DB_VERSION 23.
-- Keys are plain BIGINT PRIMARY KEY columns: the program hands them out itself
-- (highest key + 1, recorded in the table's _seq table), so no AUTOINCREMENT.
-- Dates are stored as the text 'yyyy-mm-dd' that the program writes.
-- No foreign-key constraints: the program checks references itself and deletes
-- dependent rows in its own order, and an account may be removed while an
-- invoice still names it as its credit account.

CREATE TABLE expense_Settings (
  SettingName TEXT NOT NULL PRIMARY KEY,
  SettingValue TEXT,
  SettingType BIGINT
);

CREATE TABLE expense_Access (
  PersonID BIGINT NOT NULL,
  AccessName TEXT NOT NULL,
  PRIMARY KEY (PersonID, AccessName)
);

CREATE TABLE expense_Persons (
  Person_ID BIGINT PRIMARY KEY,
  FirstName TEXT,
  LastName TEXT,
  fkLanguageID TEXT,
  EmailAddress TEXT,
  Username TEXT,
  Password TEXT,
  fkAttestPerson BIGINT,
  EmployeeNumber TEXT,
  State BIGINT,
  EnableEmail BIGINT,
  LastPasswordEmail TEXT
);
CREATE INDEX IX_Persons_Username ON expense_Persons (Username);

CREATE TABLE expense_PersonSettings (
  fkPersonID BIGINT NOT NULL,
  SettingName TEXT,
  SettingValue TEXT
);
CREATE INDEX IX_PersonSettings_fkPersonID ON expense_PersonSettings (fkPersonID);

CREATE TABLE expense_PersonInternalAccountRelation (
  fkPersonID BIGINT NOT NULL,
  fkInternalAccountID BIGINT,
  Data TEXT
);
CREATE INDEX IX_PersonInternalAccountRelation_fkPersonID ON expense_PersonInternalAccountRelation (fkPersonID);

CREATE TABLE expense_Vat (
  Vat_ID BIGINT PRIMARY KEY,
  VAT DOUBLE PRECISION
);

CREATE TABLE expense_ChartOfAccounts (
  ChartOfAccount_ID BIGINT PRIMARY KEY,
  AccountNumber BIGINT,
  AccountName TEXT,
  SortOrder TEXT,
  fkVatID BIGINT
);
CREATE INDEX IX_ChartOfAccounts_AccountNumber ON expense_ChartOfAccounts (AccountNumber);
CREATE INDEX IX_ChartOfAccounts_fkVatID ON expense_ChartOfAccounts (fkVatID);

CREATE TABLE expense_AccountGroupChartOfAccountRelation (
  fkAccountNumber BIGINT NOT NULL,
  fkGroupID BIGINT NOT NULL,
  PRIMARY KEY (fkAccountNumber, fkGroupID)
);

CREATE TABLE expense_RepresentationTypes (
  RepresentationType_ID BIGINT PRIMARY KEY,
  RepresentationTypeName TEXT,
  RepresentationTypeShortName TEXT,
  fkVatID BIGINT,
  DeductionAmount DOUBLE PRECISION,
  fkDeductionAccountNumber BIGINT,
  fkNonDeductionAccountNumber BIGINT,
  VatBasePerPerson DOUBLE PRECISION,
  FlatVatPerPerson DOUBLE PRECISION
);
CREATE INDEX IX_RepresentationTypes_fkVatID ON expense_RepresentationTypes (fkVatID);
CREATE INDEX IX_RepresentationTypes_fkDeductionAccountNumber ON expense_RepresentationTypes (fkDeductionAccountNumber);
CREATE INDEX IX_RepresentationTypes_fkNonDeductionAccountNumber ON expense_RepresentationTypes (fkNonDeductionAccountNumber);

CREATE TABLE expense_Cards (
  Card_ID BIGINT PRIMARY KEY,
  CardName TEXT,
  CardNumber TEXT,
  fkPersonID BIGINT,
  fkCardTypeID BIGINT
);
CREATE INDEX IX_Cards_fkPersonID ON expense_Cards (fkPersonID);

CREATE TABLE expense_Invoices (
  Invoice_ID BIGINT PRIMARY KEY,
  InvoiceNumber TEXT,
  InvoiceDate TEXT,
  DateOfPosting TEXT,
  fkCardID BIGINT,
  Comment TEXT,
  TotalAmount DOUBLE PRECISION,
  fkPersonID BIGINT,
  State BIGINT,
  fkCreatedBy BIGINT,
  DateCreated TEXT,
  fkAttestPerson BIGINT,
  fkImportedFileID BIGINT,
  fkCreditAccount BIGINT,
  fkExportBatchID BIGINT,
  AttestTime TEXT,
  ReturnComment TEXT
);
CREATE INDEX IX_Invoices_fkPersonID ON expense_Invoices (fkPersonID, InvoiceNumber);
CREATE INDEX IX_Invoices_State ON expense_Invoices (State, DateOfPosting);
CREATE INDEX IX_Invoices_fkCardID ON expense_Invoices (fkCardID);
CREATE INDEX IX_Invoices_fkCreatedBy ON expense_Invoices (fkCreatedBy);
CREATE INDEX IX_Invoices_fkAttestPerson ON expense_Invoices (fkAttestPerson);
CREATE INDEX IX_Invoices_fkExportBatchID ON expense_Invoices (fkExportBatchID);

-- One row per SIE export, stored in the transaction that marks its invoices.
-- FileText is the file as written (each byte of code page 437 as its
-- character), so that a lost file can be written again. PendingFileName names
-- the written file until it has been renamed over FileName.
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

CREATE TABLE expense_PurchaseRegistrations (
  PurchaseRegistration_ID BIGINT PRIMARY KEY,
  fkInvoiceID BIGINT,
  Amount DOUBLE PRECISION,
  DateCreated TEXT,
  fkPersonID BIGINT,
  ExchangeRate DOUBLE PRECISION,
  fkCreatedBy BIGINT,
  Comment TEXT,
  Specification TEXT,
  Location TEXT,
  PurchaseDate TEXT,
  Currency TEXT,
  ForeignAmount DOUBLE PRECISION,
  VATAmount DOUBLE PRECISION,
  PurchaseNumber BIGINT,
  fkRepresentationTypeID BIGINT,
  NumberOfPersons BIGINT,
  ExtraAmount DOUBLE PRECISION,
  fkImportedFileID BIGINT,
  IsPrivate BIGINT
);
CREATE INDEX IX_PurchaseRegistrations_fkInvoiceID ON expense_PurchaseRegistrations (fkInvoiceID, PurchaseNumber);
CREATE INDEX IX_PurchaseRegistrations_fkRepresentationTypeID ON expense_PurchaseRegistrations (fkRepresentationTypeID);
CREATE INDEX IX_PurchaseRegistrations_fkPersonID ON expense_PurchaseRegistrations (fkPersonID);
CREATE INDEX IX_PurchaseRegistrations_fkCreatedBy ON expense_PurchaseRegistrations (fkCreatedBy);

CREATE TABLE expense_AccountCodes (
  AccountCode_ID BIGINT PRIMARY KEY,
  Amount DOUBLE PRECISION,
  ForeignAmount DOUBLE PRECISION,
  fkAccountNumber BIGINT,
  fkPurchaseRegistrationID BIGINT,
  Type BIGINT,
  VatAmount DOUBLE PRECISION,
  ExtraText TEXT,
  DateCreated TEXT
);
CREATE INDEX IX_AccountCodes_fkPurchaseRegistrationID ON expense_AccountCodes (fkPurchaseRegistrationID, Type);
CREATE INDEX IX_AccountCodes_fkAccountNumber ON expense_AccountCodes (fkAccountNumber);

-- At most one value per account code and internal account.
CREATE TABLE expense_PREL (
  fkAccountCode_ID BIGINT NOT NULL,
  fkInternalAccount_ID BIGINT NOT NULL,
  Data TEXT,
  fkInternalAccountData_ID BIGINT,
  PRIMARY KEY (fkAccountCode_ID, fkInternalAccount_ID)
);

-- At most one value per invoice and internal account.
CREATE TABLE expense_InvoiceInternalAccountRelation (
  fkInvoiceID BIGINT NOT NULL,
  fkInternalAccountID BIGINT NOT NULL,
  Data TEXT,
  fkInternalAccountDataID BIGINT,
  PRIMARY KEY (fkInvoiceID, fkInternalAccountID)
);

CREATE TABLE expense_AccountCodeTextAccountCodesRelation (
  fkAccountCodeID BIGINT NOT NULL,
  fkAccountCodeTextID BIGINT
);
CREATE INDEX IX_AccountCodeTextAccountCodesRelation_fkAccountCodeID ON expense_AccountCodeTextAccountCodesRelation (fkAccountCodeID);

-- Every change the program makes to the company's data, one row per column,
-- written in the transaction of the change and never changed or deleted:
-- when, by whom, which row (its table and key) and the column's old and new
-- value. A new row keeps its values as new ones, a deleted row its old ones.
CREATE TABLE expense_ChangeLog (
  ChangeLog_ID BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  ChangeTime TEXT,
  fkPersonID BIGINT,
  TableName TEXT,
  RowKey TEXT,
  ChangeKind TEXT,
  ColumnName TEXT,
  OldValue TEXT,
  NewValue TEXT
);
CREATE INDEX IX_ChangeLog_Row ON expense_ChangeLog (TableName, RowKey);

-- The receipts of a purchase, each kept as received: its bytes, original file
-- name, type and size, the SHA-256 that finds the same receipt on another
-- purchase, and when and by whom it was attached.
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

-- Every statement file imported, so that the same file is not imported twice.
CREATE TABLE expense_ImportedFiles (
  ImportedFile_ID BIGINT PRIMARY KEY,
  FileName TEXT,
  FileKind TEXT,
  FileSHA256 TEXT UNIQUE,
  ImportTime TEXT,
  fkPersonID BIGINT
);

CREATE TABLE expense_InternalAccounts (
  InternalAccount_ID BIGINT PRIMARY KEY,
  InternalAccountName TEXT
);

-- Every key handed out is recorded here before its row is inserted. The UNIQUE
-- id makes two programs that pick the same key at once fail on the second
-- insert instead of both storing rows with that key.
CREATE TABLE Persons_seq (id BIGINT NOT NULL UNIQUE);
CREATE TABLE Vat_seq (id BIGINT NOT NULL UNIQUE);
CREATE TABLE ChartOfAccounts_seq (id BIGINT NOT NULL UNIQUE);
CREATE TABLE RepresentationTypes_seq (id BIGINT NOT NULL UNIQUE);
CREATE TABLE Cards_seq (id BIGINT NOT NULL UNIQUE);
CREATE TABLE Invoices_seq (id BIGINT NOT NULL UNIQUE);
CREATE TABLE PurchaseRegistrations_seq (id BIGINT NOT NULL UNIQUE);
CREATE TABLE AccountCodes_seq (id BIGINT NOT NULL UNIQUE);
CREATE TABLE Receipts_seq (id BIGINT NOT NULL UNIQUE);
CREATE TABLE ImportedFiles_seq (id BIGINT NOT NULL UNIQUE);
