#include "DatabaseUpgradeUnit.h"

#include "ChangeLogUnit.h"
#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "QueryUnit.h"
#include "SettingsUnit.h"
#include "ValdronaConstantUnit.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>
#include <map>

namespace {

const QString InternalAccounts = QStringLiteral("expense_InternalAccounts");

// The company's internal accounts: key → name.
std::map<int, QString> ReadInternalAccounts()
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getInternalAccounts.sql"));
    query.OpenTemplate();
    std::map<int, QString> accounts;
    for (; !query.Eof(); query.Next())
        accounts[query.FieldAsInteger(QStringLiteral("InternalAccount_ID"))] =
            query.FieldAsText(QStringLiteral("InternalAccountName"));
    return accounts;
}

int KeyNamed(const std::map<int, QString>& accounts, const QString& name)
{
    for (const auto& [key, accountName] : accounts) {
        if (accountName.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return 0;
}

int AddInternalAccount(std::map<int, QString>& accounts, const QString& name)
{
    const int key = accounts.empty() ? 1 : std::max(1, accounts.rbegin()->first + 1);
    TValdrona_ADOQuery insert;
    insert.AddValue(InternalAccounts, QStringLiteral("InternalAccount_ID"), key);
    insert.AddValue(InternalAccounts, QStringLiteral("InternalAccountName"), name);
    insert.Execute(InternalAccounts, skInsert);
    accounts[key] = name;
    return key;
}

// 18 → 19: every company has its three dimensions and the settings that name
// them, so that a switched-on cost centre reaches the books. A dimension the
// company already keeps under its name, or names in its setting, is kept.
void AddDimensions()
{
    std::map<int, QString> accounts = ReadInternalAccounts();
    for (const TDimensionSlot& slot : DimensionSlots) {
        const TSettingKey& setting = DimensionSetting(slot.Slot);
        if (accounts.count(GetSettingInt(setting)) > 0)
            continue;
        const QString name = QString::fromUtf8(slot.Name);
        const int existing = KeyNamed(accounts, name);
        SetSettingInt(setting, existing > 0 ? existing : AddInternalAccount(accounts, name));
    }
}

// Asked of a query's result rather than of the driver's catalogue: PostgreSQL's
// driver finds no table under the mixed-case name the statements use.
bool HasColumn(const QString& table, const QString& column)
{
    QSqlQuery query(GetConnection());
    if (!query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)))
        RaiseDatabaseError(query.lastError());
    return query.record().contains(column);
}

// Runs the statements of a template script, one per ";" at a line end.
void RunScript(const QString& templateName)
{
    TValdrona_ADOQuery script;
    script.LoadTemplate(templateName);
    for (const QString& statement : script.SQL().split(u';')) {
        if (!statement.trimmed().isEmpty())
            TValdrona_ADOQuery().ExecText(statement);
    }
}

void RenameColumn(const QString& table, const QString& oldName, const QString& newName)
{
    TValdrona_ADOQuery rename;
    rename.LoadTemplate(QStringLiteral("upgradeRenameColumn.sql"));
    rename.SetPlaceholder(QStringLiteral("{TableName}"), table);
    rename.SetPlaceholder(QStringLiteral("{OldName}"), oldName);
    rename.SetPlaceholder(QStringLiteral("{NewName}"), newName);
    rename.ApplyPlaceholders(true);
    rename.ExecText(rename.SQL());
}

// 19 → 20: every export is recorded as a batch, and the purchase's display
// text has its column's first name again (an earlier build renamed it, so such
// companies did not load their purchases in catalogues laid out with the name).
void AddExportBatches()
{
    const QString purchases = QStringLiteral("expense_PurchaseRegistrations");
    if (HasColumn(purchases, QStringLiteral("Description")) && !HasColumn(purchases, QStringLiteral("Specification")))
        RenameColumn(purchases, QStringLiteral("Description"), QStringLiteral("Specification"));
    if (!HasColumn(QStringLiteral("expense_Invoices"), QStringLiteral("fkExportBatchID")))
        RunScript(QStringLiteral("upgradeAddExportBatches.sql"));
}

// 20 → 21: the change log.
void AddChangeLog()
{
    if (!GetConnection().tables().contains(QStringLiteral("expense_ChangeLog"), Qt::CaseInsensitive))
        RunScript(QStringLiteral("upgradeAddChangeLog.sql"));
}

// 21 → 22: the approval flow keeps when a voucher was attested and why it was returned.
void AddApproval()
{
    if (!HasColumn(QStringLiteral("expense_Invoices"), QStringLiteral("AttestTime")))
        RunScript(QStringLiteral("upgradeAddApproval.sql"));
}

// 22 → 23: purchases keep their receipts, imported statement files are
// recorded, and a representation type gets a VAT base and a flat VAT per person.
void AddReceiptsAndImports()
{
    if (!GetConnection().tables().contains(QStringLiteral("expense_Receipts"), Qt::CaseInsensitive))
        RunScript(QStringLiteral("upgradeAddReceiptsAndImports.sql"));
}

const std::map<int, std::function<void()>>& Steps()
{
    // The step that brings a company from the key's version to the next.
    static const std::map<int, std::function<void()>> steps = {
        {18, AddDimensions}, {19, AddExportBatches}, {20, AddChangeLog}, {21, AddApproval},
        {22, AddReceiptsAndImports}};
    return steps;
}

} // namespace

void UpgradeDatabase(int fromVersion)
{
    if (fromVersion < OldestUpgradableVersion || fromVersion >= ExpectedDatabaseVersion)
        throw EError(QStringLiteral("No upgrade from database version %1").arg(fromVersion));
    TTransaction transaction;
    // Bringing the structure up to date changes no data of the company's own,
    // and the log is one of the things it may add.
    const TChangeLogPause notLogged;
    for (int version = fromVersion; version < ExpectedDatabaseVersion; ++version)
        Steps().at(version)();
    SetSettingInt(CompanySetting::DatabaseVersion, ExpectedDatabaseVersion);
    transaction.Commit();
}
