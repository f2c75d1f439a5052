// The SQL templates of the installation: each one, run as its callers run it on
// a copy of the generated demo company (or the empty template company), takes
// the placeholders they set and returns the columns and rows they read.

#include "ConnectionUnit.h"
#include "CompanyQueries.h"
#include "QueryUnit.h"
#include "TestCompany.h"
#include "ValdronaConstantUnit.h"
#include "ValueConversionUnit.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <optional>
#include <utility>
#include <vector>

namespace {

using TSource = TTestCompany::TSource;
using TPlaceholders = QList<std::pair<QString, QVariant>>;

// Every template the program runs, by file name. templateFolders sorts a copy and compares it with
// the *.sql files of each folder set, so a name missing here, or a file added to a folder but not
// named here, fails there. placeholdersMatchTheCallers makes one row per name and fails when no
// entry of Cases() runs that template, so a new name needs a case too. A name listed twice also
// fails, because the folders yield each file once.
const QStringList TemplateNames{
    "getAccess.sql", "getAccountCodes.sql", "getAccountCodesByAccountNumber.sql",
    "getAccountCodesByType.sql", "getAccountCodesByTypeAndAccountNumber.sql",
    "getAccountGroupChartOfAccountRelation.sql", "getBookedAccountCodes.sql",
    "getBookedInternalAccountValues.sql", "getBookedPurchases.sql", "getChartOfAccountByAccountNumber.sql",
    "getChartOfAccounts.sql", "getChartOfAccountsWithNoAccountGroupsRelation.sql",
    "getCountPersons.sql", "getFirstPerson.sql", "getInternalAccounts.sql", "getInvoice.sql",
    "getInvoiceByInvoiceNumberAndPersonID.sql", "getInvoiceCodedAmount.sql", "getInvoiceInternalAccountData.sql",
    "getInvoiceInternalAccountRelations.sql", "getInvoicesByDateOfPosting.sql",
    "getInvoicesByDateOfPostingLessThanState.sql",
    "getInvoicesByPersonID.sql", "getInvoicesByState.sql", "getInvoicesLessThanState.sql",
    "getNextPurchaseNumber.sql", "getPREL.sql", "getPersonByUsername.sql",
    "getPurchaseByPurchaseNumber.sql", "getPurchaseKonteratAmount.sql",
    "getPurchaseKonteratAmountByType.sql", "getPurchaseKonteratForeignAmount.sql",
    "getPurchaseKonteratForeignAmountByType.sql", "getPurchaseInternalAccountValues.sql",
    "getPurchaseRegistrations.sql",
    "getPurchaseRegistrationsNoPrivate.sql", "getReceiptsByContentSHA256.sql", "getReceiptsOfInvoice.sql",
    "getReceiptsOfPurchase.sql", "getRegisteredAmount.sql",
    "getRepresentationTypes.sql", "getSIEExportCodes.sql", "getSIEExportPREL.sql",
    "getSetting.sql", "getTablePK.sql", "getTotInkAmount.sql",
    "getUsers.sql", "getVatOrderbyID.sql", "logSIESelectionExported.sql", "markSIESelectionExported.sql", "upgradeAddApproval.sql", "upgradeAddChangeLog.sql",
    "upgradeAddExportBatches.sql", "upgradeAddReceiptsAndImports.sql", "upgradeRenameColumn.sql"};

// The columns of the entities, which the callers load from whole rows.
const QStringList PersonColumns{"Person_ID", "FirstName", "LastName", "fkLanguageID", "EmailAddress",
                                "Username", "Password", "fkAttestPerson", "EmployeeNumber", "State",
                                "EnableEmail", "LastPasswordEmail"};
// Each name is checked with HasField, so a result may carry more columns than listed but never
// fewer; the VAT-code case reads these from the template company.
const QStringList VatColumns{"Vat_ID", "VAT"};
// Read by the chart-of-accounts and account-by-number cases, including the ones that expect no
// rows, where only the names of the result's columns are checked.
const QStringList AccountColumns{"ChartOfAccount_ID", "AccountNumber", "AccountName", "SortOrder", "fkVatID"};
// VatBasePerPerson and FlatVatPerPerson are the two columns the upgradeAddReceiptsAndImports case
// drops before running that script; here they must be present in both the demo and the template
// company.
const QStringList RepresentationTypeColumns{"RepresentationType_ID", "RepresentationTypeName",
                                            "RepresentationTypeShortName", "fkVatID", "DeductionAmount",
                                            "fkDeductionAccountNumber", "fkNonDeductionAccountNumber",
                                            "VatBasePerPerson", "FlatVatPerPerson"};
// AttestTime and ReturnComment are the columns dropped before upgradeAddApproval runs, and
// fkExportBatchID the one dropped before upgradeAddExportBatches; the invoice cases require all
// three, so each invoice template has to return them on each engine.
const QStringList InvoiceColumns{"Invoice_ID", "InvoiceNumber", "InvoiceDate", "DateOfPosting", "fkCardID",
                                 "Comment", "TotalAmount", "fkPersonID", "State", "fkCreatedBy",
                                 "DateCreated", "fkAttestPerson", "fkImportedFileID", "fkCreditAccount",
                                 "fkExportBatchID", "AttestTime", "ReturnComment"};
// The booked-purchases case adds KonteratAmount to these, the coded sum that template returns
// beside the whole purchase row.
const QStringList PurchaseColumns{"PurchaseRegistration_ID", "fkInvoiceID", "Amount", "DateCreated",
                                  "fkPersonID", "ExchangeRate", "fkCreatedBy", "Comment", "Specification",
                                  "Location", "PurchaseDate", "Currency", "ForeignAmount", "VATAmount",
                                  "PurchaseNumber", "fkRepresentationTypeID", "NumberOfPersons",
                                  "ExtraAmount", "fkImportedFileID", "IsPrivate"};
// Used by the account-code cases, also those expecting no rows, where only the column names of the
// empty result are compared.
const QStringList AccountCodeColumns{"AccountCode_ID", "Amount", "ForeignAmount", "fkAccountNumber",
                                     "fkPurchaseRegistrationID", "Type", "VatAmount", "ExtraText",
                                     "DateCreated"};

// The columns of a receipt but its bytes, which the lists never read.
const QStringList ReceiptColumns{"Receipt_ID", "fkPurchaseRegistrationID", "FileName", "ContentType", "ByteSize",
                                 "ContentSHA256", "DateCreated", "fkCreatedBy"};
// Where a receipt belongs, besides.
const QStringList ReceiptPlaceColumns = ReceiptColumns + QStringList{"PurchaseNumber", "Invoice_ID", "InvoiceNumber",
                                                                     "fkPersonID"};
// Receipts 1 and 2 on purchase 2 of voucher 2601, 3 on its purchase 1 with the
// checksum of receipt 1, and 4 on purchase 4 of voucher 2602. Their bytes are
// left out: no list reads them.
const QString AddReceipts = QStringLiteral(
    "INSERT INTO expense_Receipts (Receipt_ID, fkPurchaseRegistrationID, FileName, ContentType, ByteSize, "
    "ContentSHA256, DateCreated, fkCreatedBy) VALUES "
    "(1, 2, 'taxi.jpg', 'image/jpeg', 3, 'aaa', '2026-05-04T10:00:00', 1), "
    "(2, 2, 'hotell.pdf', 'application/pdf', 5, 'bbb', '2026-05-04T10:01:00', 1), "
    "(3, 1, 'taxi igen.jpg', 'image/jpeg', 3, 'aaa', '2026-05-04T10:02:00', 1), "
    "(4, 4, 'lunch.png', 'image/png', 8, 'ccc', '2026-03-01T12:00:00', 1)");

// Turns a 'yyyy-mm-dd' text into the value a date placeholder takes: TextToDate parses it and
// DateParam wraps it for SetPlaceholder. The cases use it for either end of a posting-date range;
// 2026-04-20 to 2026-04-20 selects invoice 3 alone.
QVariant Date(const char* text)
{
    // fromLatin1 is enough because each date the cases pass is plain digits and hyphens.
    return DateParam(TextToDate(QString::fromLatin1(text)));
}

// The value the cases pass for an open side of a date range: with both sides open the period
// archive returns all three demo invoices, and with only the upper side set to 2026-04-05 the
// selection keeps invoice 1 alone.
const QVariant NoDateValue = DateParam(0);

// One run of a template. The demo company (DB/Demo.db) holds: person 1 "admin"
// without access rights; 18 accounts with keys 1-18, seven of them
// own-coding accounts; internal accounts 1 Kostnadsställe, 2 Projekt and 3 Kostnadsbärare;
// invoice 1 "2601" (state 10, posted 2026-04-05) with purchases 1-3, invoice 2
// "2602" (exported, posted 2026-03-05) with purchase 4, invoice 3 "2603" (state
// 10, posted 2026-04-20, private card) with purchase 5 and the private purchase 6;
// account codes 1-5, one per coded purchase.
struct TCase {
    // Name of the data row; templates_data puts the engine and the template's name without ".sql"
    // in front, e.g. "SQLite getAccess: access granted".
    const char* Row = nullptr;
    // The file LoadTemplate looks up; placeholdersMatchTheCallers groups cases by this exact text,
    // so it must equal an entry of TemplateNames.
    QString Template{};
    // Names keep their braces, as PlaceholdersIn reports them; the union of names over all cases
    // of one template must equal the placeholders in that template's installed file for each
    // engine.
    TPlaceholders Placeholders{};
    // HasField is asked for each name, so an empty list checks nothing and a result with more
    // columns still passes.
    QStringList Columns{};              // every one must be in the result
    // RecordCount is compared only when this is zero or more; a case that checks only a value may
    // leave it at -1, as "no purchase number yet" does.
    int Rows = -1;                      // -1: not fixed by the data
    // FieldByName reads this column; when it is empty, Field(0) reads the first column whatever
    // its name.
    QString ValueColumn{};              // empty: the first column
    // Compared as text through QVariant::toString, so a number is written as it reads, e.g.
    // "517.5" or "2139.5"; setting it also demands at least one row.
    std::optional<QString> Value{};     // of the first row; NULL reads as ""
    // Checked on consecutive rows with InOrder, so equal values pass and only a decrease fails.
    QString OrderedBy{};                // a column whose values must not decrease
    // Run in order with ExecText before the template loads, on the company built for this run, so
    // a case may add rows, change states or drop columns and tables for itself.
    QStringList Setup{};                // statements run on the company first
    // Demo is the generated demo company described above; Template is the empty one, which per the
    // cases holds one person, no chart of accounts, three representation types and four VAT codes.
    TSource Source = TSource::Demo;
    // Used where a placeholder stands for part of a name rather than a value, as the table name in
    // getTablePK and the table and column names in upgradeRenameColumn.
    bool Raw = false;                   // placeholders written without quotes (key generation)
    // Such a case is never opened as a query: its run ends after the statements, so Columns, Rows,
    // Value and OrderedBy are not checked for it.
    bool Script = false;                // statements ending in ";", run one by one as an upgrade runs them
};

// Gives person 1 the IS_SYSADMIN right. The demo's person 1 has no rights, so with this row
// getAccess yields 1 only for that person and that right, and 0 for CAN_FINISH or for person 2;
// without it the same query yields 0.
const QString GrantSysAdmin = QStringLiteral("INSERT INTO expense_Access (PersonID, AccessName) VALUES (1, 'IS_SYSADMIN')");

// Built once, on the first call, as a function-local static and returned by reference.
// templates_data stores a position in this vector in each row and templates reads the case back by
// that position, which works because the vector is the same on both calls.
const std::vector<TCase>& Cases()
{
    // Designated initializers must name members in the order TCase declares them, so a field goes
    // in that order (Setup before Source, Source before Raw, Raw before Script) and any omitted
    // one keeps its default. The expected values follow from the demo data: invoice 1's purchase
    // total and coded amount are both 2139.5, invoice 3 registers 890 with its private purchase
    // and 250 without it, and "o'brien" puts an apostrophe into a quoted placeholder and still
    // finds no person.
    static const std::vector<TCase> cases{
        {.Row = "access granted", .Template = "getAccess.sql",
         .Placeholders = {{"{AccessName}", "IS_SYSADMIN"}, {"{PersonID}", 1}}, .Rows = 1, .Value = "1",
         .Setup = {GrantSysAdmin}},
        {.Row = "access to another right", .Template = "getAccess.sql",
         .Placeholders = {{"{AccessName}", "CAN_FINISH"}, {"{PersonID}", 1}}, .Rows = 1, .Value = "0",
         .Setup = {GrantSysAdmin}},
        {.Row = "access of another person", .Template = "getAccess.sql",
         .Placeholders = {{"{AccessName}", "IS_SYSADMIN"}, {"{PersonID}", 2}}, .Rows = 1, .Value = "0",
         .Setup = {GrantSysAdmin}},
        {.Row = "no access rights", .Template = "getAccess.sql",
         .Placeholders = {{"{AccessName}", "IS_SYSADMIN"}, {"{PersonID}", 1}}, .Rows = 1, .Value = "0"},

        {.Row = "codes of a purchase", .Template = "getAccountCodes.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 1}}, .Columns = AccountCodeColumns, .Rows = 2,
         .ValueColumn = "AccountCode_ID", .Value = "1", .OrderedBy = "AccountCode_ID",
         .Setup = {"INSERT INTO expense_AccountCodes (AccountCode_ID, fkPurchaseRegistrationID, fkAccountNumber, Type)"
                   " VALUES (6, 1, 9, 0)"}},
        {.Row = "representation line on the deduction account", .Template = "getAccountCodesByAccountNumber.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 2}, {"{fkAccountNumber}", 12}},
         .Columns = AccountCodeColumns, .Rows = 1, .ValueColumn = "AccountCode_ID", .Value = "7",
         .Setup = {"INSERT INTO expense_AccountCodes (AccountCode_ID, fkPurchaseRegistrationID, fkAccountNumber, Type)"
                   " VALUES (6, 2, 12, 0), (7, 2, 12, 1)"}},
        {.Row = "codes of one type", .Template = "getAccountCodesByType.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 2}, {"{Type}", 0}},
         .Columns = {"fkAccountNumber", "ForeignAmount", "ExtraText", "AccountCode_ID"}, .Rows = 1,
         .ValueColumn = "ExtraText", .Value = "Taxi"},
        {.Row = "codes of another type", .Template = "getAccountCodesByType.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 2}, {"{Type}", 2}}, .Columns = AccountCodeColumns, .Rows = 0},
        {.Row = "own coding of an account", .Template = "getAccountCodesByTypeAndAccountNumber.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 1}, {"{Type}", 2}, {"{fkAccountNumber}", 10}},
         .Columns = AccountCodeColumns, .Rows = 1, .ValueColumn = "Amount", .Value = "1250"},
        {.Row = "own coding of an uncoded account", .Template = "getAccountCodesByTypeAndAccountNumber.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 1}, {"{Type}", 2}, {"{fkAccountNumber}", 9}},
         .Columns = AccountCodeColumns, .Rows = 0},

        {.Row = "account in group 1", .Template = "getAccountGroupChartOfAccountRelation.sql",
         .Placeholders = {{"{fkAccountNumber}", 4}}, .Rows = 1},
        {.Row = "own-coding account", .Template = "getAccountGroupChartOfAccountRelation.sql",
         .Placeholders = {{"{fkAccountNumber}", 9}}, .Rows = 0},
        {.Row = "account by number", .Template = "getChartOfAccountByAccountNumber.sql",
         .Placeholders = {{"{AccountNumber}", "5800"}}, .Columns = AccountColumns, .Rows = 1,
         .ValueColumn = "ChartOfAccount_ID", .Value = "9"},
        {.Row = "unknown account number", .Template = "getChartOfAccountByAccountNumber.sql",
         .Placeholders = {{"{AccountNumber}", "9999"}}, .Columns = AccountColumns, .Rows = 0},
        {.Row = "account number that is no number", .Template = "getChartOfAccountByAccountNumber.sql",
         .Placeholders = {{"{AccountNumber}", "58a0"}}, .Columns = AccountColumns, .Rows = 0},
        {.Row = "chart of accounts", .Template = "getChartOfAccounts.sql", .Columns = AccountColumns, .Rows = 18,
         .ValueColumn = "AccountNumber", .Value = "1689", .OrderedBy = "AccountNumber"},
        {.Row = "empty chart of the template", .Template = "getChartOfAccounts.sql", .Columns = AccountColumns,
         .Rows = 0, .Source = TSource::Template},
        {.Row = "own-coding accounts", .Template = "getChartOfAccountsWithNoAccountGroupsRelation.sql",
         .Columns = AccountColumns, .Rows = 7, .ValueColumn = "AccountNumber", .Value = "5611",
         .OrderedBy = "SortOrder"},

        {.Row = "persons", .Template = "getCountPersons.sql", .Rows = 1, .Value = "3",
         .Setup = {"INSERT INTO expense_Persons (Person_ID, Username, State) VALUES (2, 'bertil', 1), (3, 'cecilia', 0)"}},
        {.Row = "persons of the template", .Template = "getCountPersons.sql", .Rows = 1, .Value = "1",
         .Source = TSource::Template},
        {.Row = "the one person", .Template = "getFirstPerson.sql", .Columns = {"Username", "Password"}, .Rows = 1,
         .ValueColumn = "Password", .Value = "admin"},
        // A new company ships no password: its administrator chooses one at the first login.
        {.Row = "the template's one person, without a password", .Template = "getFirstPerson.sql",
         .Columns = {"Username", "Password"}, .Rows = 1, .ValueColumn = "Password", .Value = "",
         .Source = TSource::Template},
        {.Row = "internal accounts", .Template = "getInternalAccounts.sql",
         .Columns = {"InternalAccount_ID", "InternalAccountName"}, .Rows = 3, .ValueColumn = "InternalAccountName",
         .Value = "Kostnadsställe", .OrderedBy = "InternalAccount_ID"},

        {.Row = "invoice by key", .Template = "getInvoice.sql", .Placeholders = {{"{Invoice_ID}", 2}},
         .Columns = InvoiceColumns, .Rows = 1, .ValueColumn = "InvoiceNumber", .Value = "2602"},
        {.Row = "invoice by unknown key", .Template = "getInvoice.sql", .Placeholders = {{"{Invoice_ID}", 99}},
         .Columns = {"Invoice_ID"}, .Rows = 0},
        {.Row = "invoice by number", .Template = "getInvoiceByInvoiceNumberAndPersonID.sql",
         .Placeholders = {{"{InvoiceNumber}", "2602"}, {"{fkPersonID}", 1}}, .Rows = 1, .Value = "2"},
        {.Row = "invoice number of another person", .Template = "getInvoiceByInvoiceNumberAndPersonID.sql",
         .Placeholders = {{"{InvoiceNumber}", "2602"}, {"{fkPersonID}", 2}}, .Rows = 0},
        {.Row = "invoice cost centre exists", .Template = "getInvoiceInternalAccountData.sql",
         .Placeholders = {{"{fkInvoiceID}", 1}, {"{fkInternalAccountID}", 1}}, .Rows = 1},
        {.Row = "invoice project missing", .Template = "getInvoiceInternalAccountData.sql",
         .Placeholders = {{"{fkInvoiceID}", 1}, {"{fkInternalAccountID}", 2}}, .Rows = 0},
        {.Row = "invoice cost centre", .Template = "getInvoiceInternalAccountRelations.sql",
         .Placeholders = {{"{fkInvoiceID}", 1}, {"{fkInternalAccountID}", 1}}, .Rows = 1, .Value = "100"},

        {.Row = "period archive, exported invoices too", .Template = "getInvoicesByDateOfPosting.sql",
         .Placeholders = {{"{FromDateOfPosting}", Date("2026-03-01")}, {"{ToDateOfPosting}", Date("2026-04-05")}},
         .Columns = InvoiceColumns, .Rows = 2, .ValueColumn = "Invoice_ID", .Value = "2", .OrderedBy = "DateOfPosting"},
        {.Row = "period archive with both sides open", .Template = "getInvoicesByDateOfPosting.sql",
         .Placeholders = {{"{FromDateOfPosting}", NoDateValue}, {"{ToDateOfPosting}", NoDateValue}},
         .Columns = InvoiceColumns, .Rows = 3, .OrderedBy = "DateOfPosting"},
        {.Row = "selection with both sides open", .Template = "getInvoicesByDateOfPostingLessThanState.sql",
         .Placeholders = {{"{FromState}", 0}, {"{State}", 50}, {"{FromDateOfPosting}", NoDateValue}, {"{ToDateOfPosting}", NoDateValue}},
         .Columns = InvoiceColumns, .Rows = 2, .ValueColumn = "Invoice_ID", .Value = "1", .OrderedBy = "InvoiceDate"},
        {.Row = "selection from a date", .Template = "getInvoicesByDateOfPostingLessThanState.sql",
         .Placeholders = {{"{FromState}", 0}, {"{State}", 50}, {"{FromDateOfPosting}", Date("2026-04-06")}, {"{ToDateOfPosting}", NoDateValue}},
         .Columns = InvoiceColumns, .Rows = 1, .ValueColumn = "Invoice_ID", .Value = "3"},
        {.Row = "selection up to and with a date", .Template = "getInvoicesByDateOfPostingLessThanState.sql",
         .Placeholders = {{"{FromState}", 0}, {"{State}", 50}, {"{FromDateOfPosting}", NoDateValue}, {"{ToDateOfPosting}", Date("2026-04-05")}},
         .Columns = InvoiceColumns, .Rows = 1, .ValueColumn = "Invoice_ID", .Value = "1"},
        {.Row = "selection of one day", .Template = "getInvoicesByDateOfPostingLessThanState.sql",
         .Placeholders = {{"{FromState}", 0}, {"{State}", 50}, {"{FromDateOfPosting}", Date("2026-04-20")}, {"{ToDateOfPosting}", Date("2026-04-20")}},
         .Columns = InvoiceColumns, .Rows = 1, .ValueColumn = "Invoice_ID", .Value = "3"},
        {.Row = "selection of attested vouchers only", .Template = "getInvoicesByDateOfPostingLessThanState.sql",
         .Placeholders = {{"{FromState}", 30}, {"{State}", 50}, {"{FromDateOfPosting}", NoDateValue}, {"{ToDateOfPosting}", NoDateValue}},
         .Columns = InvoiceColumns, .Rows = 1, .ValueColumn = "Invoice_ID", .Value = "3",
         .Setup = {"UPDATE expense_Invoices SET State = 30 WHERE Invoice_ID = 3", "UPDATE expense_Invoices SET State = 20 WHERE Invoice_ID = 1"}},
        {.Row = "export codes of attested vouchers only", .Template = "getSIEExportCodes.sql",
         .Placeholders = {{"{FromState}", 30}, {"{State}", 50}, {"{FromDateOfPosting}", NoDateValue}, {"{ToDateOfPosting}", NoDateValue}},
         .Rows = 1, .ValueColumn = "PurchaseRegistration_ID", .Value = "5",
         .Setup = {"UPDATE expense_Invoices SET State = 30 WHERE Invoice_ID = 3"}},
        {.Row = "marks the selection of one day", .Template = "markSIESelectionExported.sql",
         .Placeholders = {{"{FromState}", 0}, {"{State}", 50}, {"{FromDateOfPosting}", Date("2026-04-20")}, {"{ToDateOfPosting}", Date("2026-04-20")},
                          {"{ExportBatch}", 1}},
         .Rows = 0},
        {.Row = "logs the marking of the selection of one day", .Template = "logSIESelectionExported.sql",
         .Placeholders = {{"{FromState}", 0}, {"{State}", 50}, {"{FromDateOfPosting}", Date("2026-04-20")}, {"{ToDateOfPosting}", Date("2026-04-20")},
                          {"{ExportBatch}", 1}, {"{ChangeTime}", "2026-04-21T10:00:00"}, {"{ChangedBy}", 1}},
         .Rows = 0},
        {.Row = "upgrade adds the attest time and the return comment", .Template = "upgradeAddApproval.sql",
         .Setup = {"ALTER TABLE expense_Invoices DROP COLUMN AttestTime", "ALTER TABLE expense_Invoices DROP COLUMN ReturnComment"},
         .Script = true},
        {.Row = "upgrade adds receipts, imported files and the VAT base", .Template = "upgradeAddReceiptsAndImports.sql",
         .Setup = {"DROP TABLE expense_Receipts", "DROP TABLE expense_ImportedFiles", "DROP TABLE Receipts_seq",
                   "DROP TABLE ImportedFiles_seq", "ALTER TABLE expense_RepresentationTypes DROP COLUMN VatBasePerPerson",
                   "ALTER TABLE expense_RepresentationTypes DROP COLUMN FlatVatPerPerson"},
         .Script = true},
        {.Row = "upgrade adds the change log", .Template = "upgradeAddChangeLog.sql",
         .Setup = {"DROP TABLE expense_ChangeLog"}, .Script = true},
        {.Row = "upgrade adds the export batches", .Template = "upgradeAddExportBatches.sql",
         .Setup = {"DROP INDEX IX_Invoices_fkExportBatchID", "ALTER TABLE expense_Invoices DROP COLUMN fkExportBatchID",
                   "DROP TABLE expense_ExportBatches"},
         .Script = true},
        {.Row = "upgrade renames a column", .Template = "upgradeRenameColumn.sql",
         .Placeholders = {{"{TableName}", "expense_PurchaseRegistrations"}, {"{OldName}", "Specification"},
                          {"{NewName}", "Description"}},
         .Rows = 0, .Raw = true},
        {.Row = "selection leaves exported invoices out", .Template = "getInvoicesByDateOfPostingLessThanState.sql",
         .Placeholders = {{"{FromState}", 0}, {"{State}", 50}, {"{FromDateOfPosting}", Date("2026-03-01")}, {"{ToDateOfPosting}", Date("2026-03-31")}},
         .Columns = InvoiceColumns, .Rows = 0},
        {.Row = "export codes", .Template = "getSIEExportCodes.sql",
         .Placeholders = {{"{FromState}", 0}, {"{State}", 50}, {"{FromDateOfPosting}", NoDateValue}, {"{ToDateOfPosting}", NoDateValue}},
         .Columns = {"fkInvoiceID", "PurchaseRegistration_ID", "PurchaseAmount", "AccountCode_ID", "fkAccountNumber",
                     "Amount", "VatAmount", "ExtraText"},
         .Rows = 4, .ValueColumn = "PurchaseRegistration_ID", .Value = "1", .OrderedBy = "fkInvoiceID"},
        {.Row = "export codes from a date", .Template = "getSIEExportCodes.sql",
         .Placeholders = {{"{FromState}", 0}, {"{State}", 50}, {"{FromDateOfPosting}", Date("2026-04-06")}, {"{ToDateOfPosting}", NoDateValue}},
         .Rows = 1, .ValueColumn = "PurchaseRegistration_ID", .Value = "5"},
        {.Row = "export codes keep an uncoded purchase", .Template = "getSIEExportCodes.sql",
         .Placeholders = {{"{FromState}", 0}, {"{State}", 50}, {"{FromDateOfPosting}", Date("2026-04-06")}, {"{ToDateOfPosting}", NoDateValue}},
         .Rows = 1, .ValueColumn = "AccountCode_ID", .Value = "",
         .Setup = {"DELETE FROM expense_AccountCodes WHERE fkPurchaseRegistrationID = 5"}},
        {.Row = "export internal-account values", .Template = "getSIEExportPREL.sql",
         .Placeholders = {{"{FromState}", 0}, {"{State}", 50}, {"{FromDateOfPosting}", NoDateValue}, {"{ToDateOfPosting}", Date("2026-04-05")}},
         .Columns = {"Data", "fkAccountCode_ID", "fkInternalAccount_ID"}, .Rows = 5},
        {.Row = "invoices of a person", .Template = "getInvoicesByPersonID.sql", .Placeholders = {{"{fkPersonID}", 1}},
         .Columns = InvoiceColumns, .Rows = 3, .ValueColumn = "Invoice_ID", .Value = "2", .OrderedBy = "InvoiceDate"},
        {.Row = "exported invoices", .Template = "getInvoicesByState.sql", .Placeholders = {{"{State}", 50}},
         .Columns = InvoiceColumns, .Rows = 1, .ValueColumn = "Invoice_ID", .Value = "2"},
        {.Row = "registered invoices of a person", .Template = "getInvoicesLessThanState.sql",
         .Placeholders = {{"{State}", 50}, {"{fkPersonID}", 1}}, .Columns = {"Invoice_ID", "InvoiceNumber", "InvoiceDate"},
         .Rows = 2, .ValueColumn = "InvoiceNumber", .Value = "2601", .OrderedBy = "InvoiceDate"},
        {.Row = "registered invoices of another person", .Template = "getInvoicesLessThanState.sql",
         .Placeholders = {{"{State}", 50}, {"{fkPersonID}", 2}}, .Columns = {"Invoice_ID"}, .Rows = 0},

        {.Row = "highest purchase number", .Template = "getNextPurchaseNumber.sql",
         .Placeholders = {{"{fkInvoiceID}", 1}}, .Rows = 1, .Value = "3"},
        {.Row = "no purchase number yet", .Template = "getNextPurchaseNumber.sql",
         .Placeholders = {{"{fkInvoiceID}", 99}}, .Value = ""},
        {.Row = "booked purchases with their coded sums", .Template = "getBookedPurchases.sql",
         .Placeholders = {{"{fkInvoiceID}", 1}}, .Columns = PurchaseColumns + QStringList{"KonteratAmount"},
         .Rows = 3, .ValueColumn = "KonteratAmount", .Value = "1250", .OrderedBy = "PurchaseNumber"},
        {.Row = "booked purchases leave private ones out", .Template = "getBookedPurchases.sql",
         .Placeholders = {{"{fkInvoiceID}", 3}}, .Rows = 1, .ValueColumn = "PurchaseRegistration_ID", .Value = "5"},
        {.Row = "uncoded purchase has no coded sum", .Template = "getBookedPurchases.sql",
         .Placeholders = {{"{fkInvoiceID}", 3}}, .Rows = 1, .ValueColumn = "KonteratAmount", .Value = "",
         .Setup = {"DELETE FROM expense_AccountCodes WHERE fkPurchaseRegistrationID = 5"}},
        {.Row = "booked codes of an invoice in purchase order", .Template = "getBookedAccountCodes.sql",
         .Placeholders = {{"{fkInvoiceID}", 1}}, .Columns = AccountCodeColumns, .Rows = 3,
         .ValueColumn = "AccountCode_ID", .Value = "1", .OrderedBy = "fkPurchaseRegistrationID"},
        {.Row = "booked codes leave private purchases out", .Template = "getBookedAccountCodes.sql",
         .Placeholders = {{"{fkInvoiceID}", 3}}, .Rows = 1, .ValueColumn = "AccountCode_ID", .Value = "5",
         .Setup = {"INSERT INTO expense_AccountCodes (AccountCode_ID, fkPurchaseRegistrationID, fkAccountNumber, Type)"
                   " VALUES (6, 6, 1, 0)"}},
        {.Row = "internal-account values of an invoice's codes", .Template = "getBookedInternalAccountValues.sql",
         .Placeholders = {{"{fkInvoiceID}", 1}}, .Columns = {"fkAccountCode_ID", "fkInternalAccount_ID", "Data"},
         .Rows = 5},
        {.Row = "internal-account values of a purchase's codes", .Template = "getPurchaseInternalAccountValues.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 3}},
         .Columns = {"fkAccountCode_ID", "fkInternalAccount_ID", "Data"}, .Rows = 2},
        {.Row = "project of a code", .Template = "getPREL.sql",
         .Placeholders = {{"{fkAccountCode_ID}", 3}, {"{fkInternalAccount_ID}", 2}}, .Rows = 1, .Value = "P1"},
        {.Row = "code without a project", .Template = "getPREL.sql",
         .Placeholders = {{"{fkAccountCode_ID}", 2}, {"{fkInternalAccount_ID}", 2}}, .Rows = 0},
        {.Row = "person by user name", .Template = "getPersonByUsername.sql", .Placeholders = {{"{Username}", "admin"}},
         .Columns = PersonColumns, .Rows = 1, .ValueColumn = "Person_ID", .Value = "1"},
        {.Row = "unknown user name", .Template = "getPersonByUsername.sql", .Placeholders = {{"{Username}", "o'brien"}},
         .Columns = PersonColumns, .Rows = 0},

        {.Row = "purchase by number", .Template = "getPurchaseByPurchaseNumber.sql",
         .Placeholders = {{"{fkInvoiceID}", 1}, {"{PurchaseNumber}", 2}}, .Rows = 1, .Value = "2"},
        {.Row = "unknown purchase number", .Template = "getPurchaseByPurchaseNumber.sql",
         .Placeholders = {{"{fkInvoiceID}", 1}, {"{PurchaseNumber}", 4}}, .Rows = 0},
        {.Row = "coded amount", .Template = "getPurchaseKonteratAmount.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 3}}, .Rows = 1, .Value = "517.5"},
        {.Row = "coded amount of a type", .Template = "getPurchaseKonteratAmountByType.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 3}, {"{Type}", 2}}, .Rows = 1, .Value = "517.5"},
        {.Row = "coded amount of an unused type", .Template = "getPurchaseKonteratAmountByType.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 3}, {"{Type}", 0}}, .Value = ""},
        {.Row = "coded foreign amount", .Template = "getPurchaseKonteratForeignAmount.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 3}}, .Rows = 1, .Value = "45"},
        {.Row = "coded foreign amount of a type", .Template = "getPurchaseKonteratForeignAmountByType.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 3}, {"{Type}", 2}}, .Rows = 1, .Value = "45"},
        {.Row = "all purchases", .Template = "getPurchaseRegistrations.sql", .Placeholders = {{"{fkInvoiceID}", 3}},
         .Columns = PurchaseColumns, .Rows = 2, .ValueColumn = "PurchaseRegistration_ID", .Value = "5",
         .OrderedBy = "PurchaseNumber"},
        {.Row = "purchases that are not private", .Template = "getPurchaseRegistrationsNoPrivate.sql",
         .Placeholders = {{"{fkInvoiceID}", 3}}, .Columns = PurchaseColumns, .Rows = 1,
         .ValueColumn = "PurchaseRegistration_ID", .Value = "5"},
        {.Row = "purchases without a private mark", .Template = "getPurchaseRegistrationsNoPrivate.sql",
         .Placeholders = {{"{fkInvoiceID}", 1}}, .Columns = PurchaseColumns, .Rows = 3, .OrderedBy = "PurchaseNumber",
         .Setup = {"UPDATE expense_PurchaseRegistrations SET IsPrivate = NULL WHERE PurchaseRegistration_ID = 2"}},
        {.Row = "registered amount counts private purchases", .Template = "getRegisteredAmount.sql",
         .Placeholders = {{"{fkInvoiceID}", 3}}, .Rows = 1, .Value = "890"},
        {.Row = "purchase total leaves private purchases out", .Template = "getTotInkAmount.sql",
         .Placeholders = {{"{fkInvoiceID}", 3}}, .Rows = 1, .Value = "250"},
        {.Row = "coded amount of a voucher leaves private purchases out", .Template = "getInvoiceCodedAmount.sql",
         .Placeholders = {{"{fkInvoiceID}", 3}}, .Rows = 1, .Value = "250"},
        {.Row = "coded amount of a voucher", .Template = "getInvoiceCodedAmount.sql",
         .Placeholders = {{"{fkInvoiceID}", 1}}, .Rows = 1, .Value = "2139.5"},
        {.Row = "purchase total", .Template = "getTotInkAmount.sql", .Placeholders = {{"{fkInvoiceID}", 1}}, .Rows = 1,
         .Value = "2139.5"},

        {.Row = "representation types", .Template = "getRepresentationTypes.sql", .Columns = RepresentationTypeColumns,
         .Rows = 6, .ValueColumn = "RepresentationTypeName", .Value = "Enklare förtäring",
         .OrderedBy = "RepresentationTypeName"},
        {.Row = "representation types of the template", .Template = "getRepresentationTypes.sql",
         .Columns = RepresentationTypeColumns, .Rows = 3, .ValueColumn = "RepresentationTypeName", .Value = "Måltid",
         .Source = TSource::Template},
        {.Row = "receipts of a purchase, as attached", .Template = "getReceiptsOfPurchase.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 2}}, .Columns = ReceiptColumns, .Rows = 2,
         .ValueColumn = "FileName", .Value = "taxi.jpg", .OrderedBy = "Receipt_ID", .Setup = {AddReceipts}},
        {.Row = "purchase without receipts", .Template = "getReceiptsOfPurchase.sql",
         .Placeholders = {{"{fkPurchaseRegistrationID}", 3}}, .Rows = 0, .Setup = {AddReceipts}},
        {.Row = "receipts of a voucher, by purchase", .Template = "getReceiptsOfInvoice.sql",
         .Placeholders = {{"{fkInvoiceID}", 1}}, .Columns = ReceiptPlaceColumns, .Rows = 3,
         .ValueColumn = "FileName", .Value = "taxi igen.jpg", .OrderedBy = "PurchaseNumber", .Setup = {AddReceipts}},
        {.Row = "receipts with the same bytes, where they are", .Template = "getReceiptsByContentSHA256.sql",
         .Placeholders = {{"{ContentSHA256}", "aaa"}}, .Columns = ReceiptPlaceColumns, .Rows = 2,
         .ValueColumn = "InvoiceNumber", .Value = "2601", .OrderedBy = "PurchaseNumber", .Setup = {AddReceipts}},
        {.Row = "bytes found nowhere", .Template = "getReceiptsByContentSHA256.sql",
         .Placeholders = {{"{ContentSHA256}", "ddd"}}, .Rows = 0, .Setup = {AddReceipts}},
        {.Row = "setting", .Template = "getSetting.sql", .Placeholders = {{"{SettingName}", "COMPANYNAME"}}, .Rows = 1,
         .Value = "Fjällbäcken Konsult AB"},
        {.Row = "missing setting", .Template = "getSetting.sql", .Placeholders = {{"{SettingName}", "SIEEXPORTFROM"}},
         .Rows = 0},
        {.Row = "setting of the template", .Template = "getSetting.sql",
         .Placeholders = {{"{SettingName}", "LOCALCURRENCY"}}, .Rows = 1, .Value = "SEK", .Source = TSource::Template},
        {.Row = "structure version of the template", .Template = "getSetting.sql",
         .Placeholders = {{"{SettingName}", "DB_VERSION"}}, .Rows = 1,
         .Value = QString::number(ExpectedDatabaseVersion), .Source = TSource::Template},

        {.Row = "highest key", .Template = "getTablePK.sql", .Placeholders = {{"{TableName}", "ChartOfAccounts"}},
         .Rows = 1, .Value = "18", .Raw = true},
        {.Row = "highest key only in the sequence", .Template = "getTablePK.sql",
         .Placeholders = {{"{TableName}", "Cards"}}, .Rows = 1, .Value = "12",
         .Setup = {"INSERT INTO Cards_seq (id) VALUES (12)"}, .Raw = true},
        {.Row = "highest key only in the table", .Template = "getTablePK.sql",
         .Placeholders = {{"{TableName}", "Cards"}}, .Rows = 1, .Value = "9",
         .Setup = {"INSERT INTO expense_Cards (Card_ID, CardName) VALUES (9, 'Inlagt utanför programmet')"}, .Raw = true},
        {.Row = "a receipt's key only in the table", .Template = "getTablePK.sql",
         .Placeholders = {{"{TableName}", "Receipts"}}, .Rows = 1, .Value = "7",
         .Setup = {"INSERT INTO expense_Receipts (Receipt_ID, fkPurchaseRegistrationID) VALUES (7, 1)"}, .Raw = true},
        {.Row = "no key handed out", .Template = "getTablePK.sql", .Placeholders = {{"{TableName}", "Invoices"}},
         .Value = "", .Source = TSource::Template, .Raw = true},

        {.Row = "users who may log in", .Template = "getUsers.sql", .Columns = {"Username"}, .Rows = 2,
         .Value = "admin", .OrderedBy = "Username",
         .Setup = {"INSERT INTO expense_Persons (Person_ID, Username, State) VALUES (2, 'bertil', 1), (3, 'cecilia', 0)"}},
        {.Row = "VAT codes", .Template = "getVatOrderbyID.sql", .Columns = VatColumns, .Rows = 4,
         .ValueColumn = "VAT", .Value = "25", .OrderedBy = "Vat_ID", .Source = TSource::Template},
    };
    // The vector outlives every call, so the references templates and placeholdersMatchTheCallers
    // take to its cases stay valid.
    return cases;
}

// Collects the distinct placeholder names in a template's text, braces included, so they compare
// directly with the names the cases set. A name starts with a letter or underscore, so "{1}" and
// "{ X }" are not names; "a = {X} or b = {X}" yields the single name "{X}".
QSet<QString> PlaceholdersIn(const QString& text)
{
    // Static, so the pattern is compiled once for all rows of placeholdersMatchTheCallers.
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z_][A-Za-z0-9_]*\\}"));
    QSet<QString> names;
    // globalMatch walks every non-overlapping match, and captured() with no index gives the whole
    // match with its braces.
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        names.insert(match.captured());
    return names;
}

// Reads a template as UTF-8 text; when the file cannot be opened it returns an empty string, from
// which PlaceholdersIn gets an empty set.
QString ReadFile(const QString& path)
{
    QFile file(path);
    // Text mode turns CRLF line ends into LF, so the text reads the same whichever way the file
    // was saved.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Numbers compare as numbers, everything else as text (dates are 'yyyy-mm-dd').
bool InOrder(const QVariant& before, const QVariant& after)
{
    bool first = false;
    bool second = false;
    const double a = before.toDouble(&first);
    const double b = after.toDouble(&second);
    // Both sides numeric: "9" before "10" passes here, though as text "10" sorts before "9".
    if (first && second)
        return a <= b;
    // Anything else compares as text, which keeps 'yyyy-mm-dd' dates in calendar order, e.g.
    // "2026-03-05" <= "2026-04-05"; if only one side parses as a number, both still compare as
    // text.
    return before.toString() <= after.toString();
}

} // namespace

// Lets QTest::addColumn<TSource> and QFETCH store and read the company source in the rows of
// everyKeyIsInItsSequence; it specialises a Qt template, so it stands at global scope.
Q_DECLARE_METATYPE(TTestCompany::TSource)

class TestTemplates : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs each slot ending in "_data" to build rows, then the slot of the same name
    // without it once per row.
    void templates_data();
    void templates();
    void templateFolders_data();
    void templateFolders();
    void placeholdersMatchTheCallers_data();
    void placeholdersMatchTheCallers();
    void everyKeyIsInItsSequence_data();
    void everyKeyIsInItsSequence();
    void demoAccountSettings_data();
    void demoAccountSettings();
};

// Every case runs on each engine the program can run here.
void TestTemplates::templates_data()
{
    // The position of the case in Cases(), which templates uses to find the case again.
    QTest::addColumn<int>("index");
    // Kept as int and cast back to quint8 for the availability check and TTestCompany.
    QTest::addColumn<int>("databaseType");
    // Every case gets one row per engine, so there are twice as many rows as entries in Cases().
    for (const auto& [engine, type] : {std::pair{"SQLite", dtSQLite}, std::pair{"PostgreSQL", dtPostgreSQL}}) {
        // A name reads e.g. "PostgreSQL getSIEExportCodes: export codes"; chopped(4) drops ".sql".
        for (size_t i = 0; i < Cases().size(); ++i)
            QTest::newRow(qPrintable(QLatin1String(engine) + QStringLiteral(" ") + Cases()[i].Template.chopped(4)
                                     + QStringLiteral(": ") + QLatin1String(Cases()[i].Row)))
                << int(i) << int(type);
    }
}

// One case on one engine: build the company, run Setup, load the template and fill its
// placeholders, then either run it as a script or open it and check columns, row count, first
// value and order, in that order.
void TestTemplates::templates()
{
    QFETCH(int, index);
    QFETCH(int, databaseType);
    QVB_SKIP_UNLESS_AVAILABLE(quint8(databaseType));
    const TCase& c = Cases()[size_t(index)];
    // Built before any query and kept to the end of the run; the queries below are given no
    // company of their own.
    TTestCompany company(c.Source, true, quint8(databaseType));
    TValdrona_ADOQuery query;
    // Setup goes first so the template sees its rows, states or dropped columns.
    for (const QString& statement : c.Setup)
        query.ExecText(statement);

    // Placeholders are set after loading because they fill the loaded text.
    query.LoadTemplate(c.Template);
    for (const auto& [name, value] : c.Placeholders)
        query.SetPlaceholder(name, value);
    // Each piece between semicolons runs on its own fresh query, so a script's statements must
    // hold no ';' of their own.
    if (c.Script) {
        // SkipEmptyParts drops only empty pieces; whitespace after the last ';', e.g. the "\n" of
        // "A;\n", survives and the trimmed check below skips it.
        for (const QString& statement : query.SQL().split(u';', Qt::SkipEmptyParts)) {
            if (!statement.trimmed().isEmpty())
                TValdrona_ADOQuery().ExecText(statement);
        }
        // Script cases set no expectations, so nothing after this applies to them.
        return;
    }
    // ApplyPlaceholders(true) fills the names into the text, and OpenSQL runs the result as it
    // stands, without OpenTemplate's handling.
    if (c.Raw) {
        query.ApplyPlaceholders(true);
        query.OpenSQL(query.SQL());
    } else {
        // Every other case opens through OpenTemplate, which applies the placeholders itself.
        query.OpenTemplate();
    }

    // The failure message is the name of the missing column.
    for (const QString& column : c.Columns)
        QVERIFY2(query.HasField(column), qPrintable(column));
    if (c.Rows >= 0)
        QCOMPARE(query.RecordCount(), c.Rows);
    if (c.Value) {
        // Checked before reading, so an empty result fails here instead of reading a row that is
        // not there.
        QVERIFY(query.RecordCount() > 0);
        query.First();
        // "no purchase number yet" reads the first column of invoice 99's one row and expects ""
        // there.
        const QVariant value = c.ValueColumn.isEmpty() ? query.Field(0) : query.FieldByName(c.ValueColumn);
        QCOMPARE(value.toString(), *c.Value);
    }
    // The walk starts again from the first row; a one-row result makes no comparison.
    if (!c.OrderedBy.isEmpty()) {
        query.First();
        QVariant previous = query.FieldByName(c.OrderedBy);
        // Each row is compared with the one before: posting dates 2026-03-05, 2026-04-05,
        // 2026-04-20 pass, and equal neighbours pass too.
        for (query.Next(); !query.Eof(); query.Next()) {
            const QVariant current = query.FieldByName(c.OrderedBy);
            QVERIFY2(InOrder(previous, current), qPrintable(previous.toString() + " before " + current.toString()));
            previous = current;
        }
    }
}

// An installed folder, or the source's folders that the build lays into one:
// the templates common to every engine and the engine's own; PostgreSQL's own
// take the place of SQLite's, which it takes otherwise.
void TestTemplates::templateFolders_data()
{
    // The *.sql names of these folders are gathered with repeats kept, so a file found in two of
    // them counts twice and fails the comparison.
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("replacing");   // folders whose templates take the place of the same names
    // The rows below name the source tree's sql folders Common, SQLite, Server, MSSQL and
    // PostgreSQL.
    const QString source = TTestCompany::SourceDir() + QStringLiteral("/sql/");
    // Each installed engine folder alone must hold the whole set, with nothing replacing anything.
    for (const QString& engine : {QStringLiteral("SQLite"), QStringLiteral("MSSQL"), QStringLiteral("PostgreSQL")}) {
        QTest::newRow(qPrintable(QStringLiteral("installed ") + engine))
            << QStringList{TTestCompany::DistDir() + QStringLiteral("/sql/") + engine} << QStringList();
    }
    // SQLite's set is Common plus SQLite, with no name in both.
    QTest::newRow("source SQLite") << QStringList{source + QStringLiteral("Common"), source + QStringLiteral("SQLite")}
                                   << QStringList();
    // MSSQL adds Server's templates, and all three folders must hold distinct names.
    QTest::newRow("source MSSQL") << QStringList{source + QStringLiteral("Common"), source + QStringLiteral("Server"),
                                                 source + QStringLiteral("MSSQL")}
                                  << QStringList();
    // PostgreSQL starts from SQLite's full set and swaps in Server's and PostgreSQL's files by
    // name, so each of those needs a namesake in Common or SQLite.
    QTest::newRow("source PostgreSQL") << QStringList{source + QStringLiteral("Common"), source + QStringLiteral("SQLite")}
                                       << QStringList{source + QStringLiteral("Server"), source + QStringLiteral("PostgreSQL")};
}

// Exactly the templates the program runs: none missing, none left over, none twice.
void TestTemplates::templateFolders()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, replacing);
    // TemplateNames is const, so it is copied to be sorted.
    QStringList expected = TemplateNames;
    expected.sort();
    QStringList found;
    for (const QString& folder : folders)
        found += QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& folder : replacing) {
        // For each file of a replacing folder, removeOne drops one namesake already found and
        // append puts the name back, so each name's count stays the same. If Server and PostgreSQL
        // both hold a name, the second pass replaces the first and one entry remains.
        for (const QString& own : QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files)) {
            // A file with no namesake fails here, before the full comparison.
            QVERIFY2(found.removeOne(own), qPrintable(own + " replaces no template"));
            found.append(own);
        }
    }
    // Both lists are sorted because QCOMPARE on lists compares them entry by entry.
    found.sort();
    QCOMPARE(found, expected);
}

// One row per template name, so each template passes or fails on its own.
void TestTemplates::placeholdersMatchTheCallers_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : TemplateNames)
        QTest::newRow(qPrintable(name)) << name;
}

// The SQL Server templates cannot run here; their placeholders must at least be
// those the callers set, as in the SQLite templates that the cases above run.
void TestTemplates::placeholdersMatchTheCallers()
{
    QFETCH(QString, name);
    // The union of the names that the cases of this template set.
    QSet<QString> set;
    int runs = 0;
    for (const TCase& c : Cases()) {
        if (c.Template != name)
            continue;
        ++runs;
        for (const auto& placeholder : c.Placeholders)
            set.insert(placeholder.first);
    }
    // A template that no case runs fails here, so each entry of TemplateNames needs at least one
    // case.
    QVERIFY2(runs > 0, "no case runs this template");
    // The installed file of each engine, MSSQL included, must hold exactly this set: a placeholder
    // in the file that no case sets, or one set but absent from the file, fails. A template whose
    // cases set none, such as upgradeAddApproval.sql, must contain no {Name} at all.
    for (const char* engine : {"SQLite", "MSSQL", "PostgreSQL"})
        QCOMPARE(PlaceholdersIn(ReadFile(TTestCompany::DistDir() + QStringLiteral("/sql/") + QLatin1String(engine)
                                         + u'/' + name)), set);
}

// Table names lack the expense_ prefix; the test adds it for the table and appends _seq for its
// sequence.
void TestTemplates::everyKeyIsInItsSequence_data()
{
    QTest::addColumn<TSource>("source");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    // Each table with its key column, e.g. Cards with Card_ID, checked in expense_Cards against
    // Cards_seq.
    const std::pair<const char*, const char*> tables[] = {
        {"Persons", "Person_ID"}, {"Vat", "Vat_ID"}, {"ChartOfAccounts", "ChartOfAccount_ID"},
        {"RepresentationTypes", "RepresentationType_ID"}, {"Cards", "Card_ID"}, {"Invoices", "Invoice_ID"},
        {"PurchaseRegistrations", "PurchaseRegistration_ID"}, {"AccountCodes", "AccountCode_ID"},
        {"Receipts", "Receipt_ID"}};
    // Both the template and the demo company, so each table yields two rows such as "demo
    // Receipts".
    for (const auto& [source, label] : {std::pair{TSource::Template, "template"}, std::pair{TSource::Demo, "demo"}}) {
        for (const auto& [table, key] : tables)
            QTest::addRow("%s %s", label, table) << source << QString::fromLatin1(table) << QString::fromLatin1(key);
    }
}

// A key missing from its sequence would be handed out again by the next save
// of a program whose key template reads only the sequence.
void TestTemplates::everyKeyIsInItsSequence()
{
    QFETCH(TSource, source);
    QFETCH(QString, table);
    QFETCH(QString, key);
    TTestCompany company(source);
    // Counts the keys of expense_<table> with no matching id in <table>_seq; any such key fails. A
    // card with Card_ID 9 and no 9 in Cards_seq, as the getTablePK case "highest key only in the
    // table" inserts, would give 1.
    QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM expense_%1 WHERE %2 NOT IN (SELECT id FROM %1_seq)")
                       .arg(table, key)),
             0);
}

// Each account setting of the demo company paired with the account number it must lead to.
void TestTemplates::demoAccountSettings_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("accountNumber");
    QTest::newRow("credit account") << "CREDITACCOUNT" << 2890;
    QTest::newRow("incoming VAT") << "INCOMINGVAT" << 2640;
    QTest::newRow("rounding") << "ACCOUNTCODEDIFFACCOUNT" << 3740;
    // 1689 is also the first account number of the chart ordered by AccountNumber, as the
    // chart-of-accounts case expects.
    QTest::newRow("invoice difference") << "INVOICEDIFFERENCE" << 1689;
    QTest::newRow("purchase difference") << "PURCHASEDIFFERENCE" << 6992;
}

// Account settings hold the account's key, which is not its number.
void TestTemplates::demoAccountSettings()
{
    QFETCH(QString, setting);
    QFETCH(int, accountNumber);
    TTestCompany company(TSource::Demo);
    // The nested select reads the setting's text as an integer key and finds the account with that
    // ChartOfAccount_ID, and Count returns the account number it yields. The demo's keys run from
    // 1 to 18, so a setting holding 2890 itself matches no account and fails.
    QCOMPARE(Count(QStringLiteral("SELECT AccountNumber FROM expense_ChartOfAccounts WHERE ChartOfAccount_ID ="
                                  " (SELECT CAST(SettingValue AS INTEGER) FROM expense_Settings WHERE SettingName = '%1')")
                       .arg(setting)),
             accountNumber);
}

// Creates a QCoreApplication, not a GUI one, and runs every private slot; the moc include supplies
// the Q_OBJECT code for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
