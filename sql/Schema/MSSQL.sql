-- Structure of a company catalogue on SQL Server (T-SQL). DB_VERSION 23.
-- Run it in an empty catalogue; a catalogue created with a Swedish collation
-- (for example Finnish_Swedish_CI_AS) sorts names the way users expect.
-- Keys are plain int primary keys: the program hands them out itself (highest
-- key + 1, recorded in the table's _seq table), so no IDENTITY columns.
-- Dates are of type date, which reads the literal 'yyyy-mm-dd' the program
-- writes the same way under every language setting (datetime would read it as
-- year-day-month under a dmy language). Texts are nvarchar so that every
-- character survives.
-- No foreign-key constraints: the program checks references itself and deletes
-- dependent rows in its own order, and an account may be removed while an
-- invoice still names it as its credit account.

CREATE TABLE expense_Settings (
  SettingName nvarchar(100) NOT NULL PRIMARY KEY,
  SettingValue nvarchar(max) NULL,
  SettingType int NULL
);

CREATE TABLE expense_Access (
  PersonID int NOT NULL,
  AccessName nvarchar(100) NOT NULL,
  PRIMARY KEY (PersonID, AccessName)
);

CREATE TABLE expense_Persons (
  Person_ID int NOT NULL PRIMARY KEY,
  FirstName nvarchar(255) NULL,
  LastName nvarchar(255) NULL,
  fkLanguageID nvarchar(20) NULL,
  EmailAddress nvarchar(255) NULL,
  Username nvarchar(255) NULL,
  Password nvarchar(255) NULL,
  fkAttestPerson int NULL,
  EmployeeNumber nvarchar(255) NULL,
  State int NULL,
  EnableEmail int NULL,
  LastPasswordEmail date NULL
);
CREATE INDEX IX_Persons_Username ON expense_Persons (Username);

CREATE TABLE expense_PersonSettings (
  fkPersonID int NOT NULL,
  SettingName nvarchar(100) NULL,
  SettingValue nvarchar(max) NULL
);
CREATE INDEX IX_PersonSettings_fkPersonID ON expense_PersonSettings (fkPersonID);

CREATE TABLE expense_PersonInternalAccountRelation (
  fkPersonID int NOT NULL,
  fkInternalAccountID int NULL,
  [Data] nvarchar(255) NULL
);
CREATE INDEX IX_PersonInternalAccountRelation_fkPersonID ON expense_PersonInternalAccountRelation (fkPersonID);

CREATE TABLE expense_Vat (
  Vat_ID int NOT NULL PRIMARY KEY,
  VAT float NULL
);

CREATE TABLE expense_ChartOfAccounts (
  ChartOfAccount_ID int NOT NULL PRIMARY KEY,
  AccountNumber int NULL,
  AccountName nvarchar(255) NULL,
  SortOrder nvarchar(255) NULL,
  fkVatID int NULL
);
CREATE INDEX IX_ChartOfAccounts_AccountNumber ON expense_ChartOfAccounts (AccountNumber);
CREATE INDEX IX_ChartOfAccounts_fkVatID ON expense_ChartOfAccounts (fkVatID);

CREATE TABLE expense_AccountGroupChartOfAccountRelation (
  fkAccountNumber int NOT NULL,
  fkGroupID int NOT NULL,
  PRIMARY KEY (fkAccountNumber, fkGroupID)
);

CREATE TABLE expense_RepresentationTypes (
  RepresentationType_ID int NOT NULL PRIMARY KEY,
  RepresentationTypeName nvarchar(255) NULL,
  RepresentationTypeShortName nvarchar(255) NULL,
  fkVatID int NULL,
  DeductionAmount float NULL,
  fkDeductionAccountNumber int NULL,
  fkNonDeductionAccountNumber int NULL,
  VatBasePerPerson float NULL,
  FlatVatPerPerson float NULL
);
CREATE INDEX IX_RepresentationTypes_fkVatID ON expense_RepresentationTypes (fkVatID);
CREATE INDEX IX_RepresentationTypes_fkDeductionAccountNumber ON expense_RepresentationTypes (fkDeductionAccountNumber);
CREATE INDEX IX_RepresentationTypes_fkNonDeductionAccountNumber ON expense_RepresentationTypes (fkNonDeductionAccountNumber);

CREATE TABLE expense_Cards (
  Card_ID int NOT NULL PRIMARY KEY,
  CardName nvarchar(255) NULL,
  CardNumber nvarchar(255) NULL,
  fkPersonID int NULL,
  fkCardTypeID int NULL
);
CREATE INDEX IX_Cards_fkPersonID ON expense_Cards (fkPersonID);

CREATE TABLE expense_Invoices (
  Invoice_ID int NOT NULL PRIMARY KEY,
  InvoiceNumber nvarchar(255) NULL,
  InvoiceDate date NULL,
  DateOfPosting date NULL,
  fkCardID int NULL,
  Comment nvarchar(max) NULL,
  TotalAmount float NULL,
  fkPersonID int NULL,
  State int NULL,
  fkCreatedBy int NULL,
  DateCreated date NULL,
  fkAttestPerson int NULL,
  fkImportedFileID int NULL,
  fkCreditAccount int NULL,
  fkExportBatchID int NULL,
  AttestTime datetime2(0) NULL,
  ReturnComment nvarchar(max) NULL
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

CREATE TABLE expense_PurchaseRegistrations (
  PurchaseRegistration_ID int NOT NULL PRIMARY KEY,
  fkInvoiceID int NULL,
  Amount float NULL,
  DateCreated date NULL,
  fkPersonID int NULL,
  ExchangeRate float NULL,
  fkCreatedBy int NULL,
  Comment nvarchar(max) NULL,
  Specification nvarchar(max) NULL,
  Location nvarchar(255) NULL,
  PurchaseDate date NULL,
  [Currency] nvarchar(10) NULL,
  ForeignAmount float NULL,
  VATAmount float NULL,
  PurchaseNumber int NULL,
  fkRepresentationTypeID int NULL,
  NumberOfPersons int NULL,
  ExtraAmount float NULL,
  fkImportedFileID int NULL,
  IsPrivate int NULL
);
CREATE INDEX IX_PurchaseRegistrations_fkInvoiceID ON expense_PurchaseRegistrations (fkInvoiceID, PurchaseNumber);
CREATE INDEX IX_PurchaseRegistrations_fkRepresentationTypeID ON expense_PurchaseRegistrations (fkRepresentationTypeID);
CREATE INDEX IX_PurchaseRegistrations_fkPersonID ON expense_PurchaseRegistrations (fkPersonID);
CREATE INDEX IX_PurchaseRegistrations_fkCreatedBy ON expense_PurchaseRegistrations (fkCreatedBy);

CREATE TABLE expense_AccountCodes (
  AccountCode_ID int NOT NULL PRIMARY KEY,
  Amount float NULL,
  ForeignAmount float NULL,
  fkAccountNumber int NULL,
  fkPurchaseRegistrationID int NULL,
  [Type] int NULL,
  VatAmount float NULL,
  ExtraText nvarchar(max) NULL,
  DateCreated date NULL
);
CREATE INDEX IX_AccountCodes_fkPurchaseRegistrationID ON expense_AccountCodes (fkPurchaseRegistrationID, [Type]);
CREATE INDEX IX_AccountCodes_fkAccountNumber ON expense_AccountCodes (fkAccountNumber);

-- At most one value per account code and internal account.
CREATE TABLE expense_PREL (
  fkAccountCode_ID int NOT NULL,
  fkInternalAccount_ID int NOT NULL,
  [Data] nvarchar(255) NULL,
  fkInternalAccountData_ID int NULL,
  PRIMARY KEY (fkAccountCode_ID, fkInternalAccount_ID)
);

-- At most one value per invoice and internal account.
CREATE TABLE expense_InvoiceInternalAccountRelation (
  fkInvoiceID int NOT NULL,
  fkInternalAccountID int NOT NULL,
  [Data] nvarchar(255) NULL,
  fkInternalAccountDataID int NULL,
  PRIMARY KEY (fkInvoiceID, fkInternalAccountID)
);

CREATE TABLE expense_AccountCodeTextAccountCodesRelation (
  fkAccountCodeID int NOT NULL,
  fkAccountCodeTextID int NULL
);
CREATE INDEX IX_AccountCodeTextAccountCodesRelation_fkAccountCodeID ON expense_AccountCodeTextAccountCodesRelation (fkAccountCodeID);

-- Every change the program makes to the company's data, one row per column,
-- written in the transaction of the change and never changed or deleted:
-- when, by whom, which row (its table and key) and the column's old and new
-- value. A new row keeps its values as new ones, a deleted row its old ones.
-- The only key the database hands out itself: nothing refers to a log row.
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

-- The receipts of a purchase, each kept as received: its bytes, original file
-- name, type and size, the SHA-256 that finds the same receipt on another
-- purchase, and when and by whom it was attached.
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

-- Every statement file imported, so that the same file is not imported twice.
CREATE TABLE expense_ImportedFiles (
  ImportedFile_ID int NOT NULL PRIMARY KEY,
  FileName nvarchar(255) NULL,
  FileKind nvarchar(16) NULL,
  FileSHA256 nvarchar(64) NULL UNIQUE,
  ImportTime datetime2(0) NULL,
  fkPersonID int NULL
);

CREATE TABLE expense_InternalAccounts (
  InternalAccount_ID int NOT NULL PRIMARY KEY,
  InternalAccountName nvarchar(255) NULL
);

-- Every key handed out is recorded here before its row is inserted. The UNIQUE
-- id makes two programs that pick the same key at once fail on the second
-- insert instead of both storing rows with that key.
CREATE TABLE Persons_seq (id int NOT NULL UNIQUE);
CREATE TABLE Vat_seq (id int NOT NULL UNIQUE);
CREATE TABLE ChartOfAccounts_seq (id int NOT NULL UNIQUE);
CREATE TABLE RepresentationTypes_seq (id int NOT NULL UNIQUE);
CREATE TABLE Cards_seq (id int NOT NULL UNIQUE);
CREATE TABLE Invoices_seq (id int NOT NULL UNIQUE);
CREATE TABLE PurchaseRegistrations_seq (id int NOT NULL UNIQUE);
CREATE TABLE AccountCodes_seq (id int NOT NULL UNIQUE);
CREATE TABLE Receipts_seq (id int NOT NULL UNIQUE);
CREATE TABLE ImportedFiles_seq (id int NOT NULL UNIQUE);
