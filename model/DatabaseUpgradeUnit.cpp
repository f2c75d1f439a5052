#include "DatabaseUpgradeUnit.h"

#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "QueryUnit.h"
#include "SettingsUnit.h"
#include "ValdronaConstantUnit.h"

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
        const QString setting = QStringLiteral("INTERNALACCOUNTID") + QString::number(slot.Slot);
        if (accounts.count(GetSettingInt(setting, 0)) > 0)
            continue;
        const QString name = QString::fromUtf8(slot.Name);
        const int existing = KeyNamed(accounts, name);
        SetSettingInt(setting, existing > 0 ? existing : AddInternalAccount(accounts, name));
    }
}

const std::map<int, std::function<void()>>& Steps()
{
    // The step that brings a company from the key's version to the next.
    static const std::map<int, std::function<void()>> steps = {{18, AddDimensions}};
    return steps;
}

} // namespace

void UpgradeDatabase(int fromVersion)
{
    if (fromVersion < OldestUpgradableVersion || fromVersion >= ExpectedDatabaseVersion)
        throw EError(QStringLiteral("No upgrade from database version %1").arg(fromVersion));
    TTransaction transaction;
    for (int version = fromVersion; version < ExpectedDatabaseVersion; ++version)
        Steps().at(version)();
    SetSettingInt(QStringLiteral("DB_VERSION"), ExpectedDatabaseVersion);
    transaction.Commit();
}
