/*
 * Reads and writes company settings as rows of the settings table, keyed by setting name. The
 * typed functions pass a key's name and its text default on to the by-name functions. Those all
 * read through ReadSetting, so a missing row yields the default and a stored NULL yields "".
 * SetSetting does its read, its write and its change-log entry inside one TTransaction. It updates
 * a row that exists and otherwise inserts, switching to an update when a concurrent insert got
 * there first. Access checks and the person count are answered from query templates.
 */
#include "SettingsUnit.h"

#include "ChangeLogUnit.h"
#include "ErrorUnit.h"
#include "PromptUnit.h"
#include "QueryUnit.h"
#include "Valdrona_Class.h"

#include <optional>

namespace {

// The prefixed table name, passed both as the statement's table and as each column's table in
// SetSetting.
const QString SettingsTable = TablePrefix + QStringLiteral("Settings");

// The stored value, or nothing when the setting has no row; NULL reads as "".
std::optional<QString> ReadSetting(const QString& name)
{
    // A fresh query per read, so every call goes to the database; the template receives the name
    // through its {SettingName} placeholder.
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getSetting.sql"));
    query.SetPlaceholder(QStringLiteral("{SettingName}"), name);
    query.OpenTemplate();
    // No row at all is the only case that yields nullopt; a row whose value is NULL still counts
    // as stored.
    if (query.IsEmpty())
        return std::nullopt;
    const QVariant value = query.Field(0);
    return value.isNull() ? QString() : value.toString();
}

// The order here is the order AllCompanySettings hands the keys out in.
constexpr TSettingKey Catalogue[] = {
    CompanySetting::DatabaseVersion,     CompanySetting::LocalCurrency,
    CompanySetting::CompanyName,         CompanySetting::OrganizationNumber,
    CompanySetting::CreditAccount,       CompanySetting::IncomingVatAccount,
    CompanySetting::RoundingAccount,     CompanySetting::InvoiceDifferenceAccount,
    CompanySetting::PurchaseDifferenceAccount, CompanySetting::CostCentreOn,
    CompanySetting::CostUnitOn,          CompanySetting::ProjectOn,
    CompanySetting::CostCentreDimension, CompanySetting::CostUnitDimension,
    CompanySetting::ProjectDimension,    CompanySetting::ShadedPdf,
    CompanySetting::RoundSummarisedVoucher, CompanySetting::AttestBeforeExport,
    CompanySetting::ExportFrom,          CompanySetting::ExportTo,
    CompanySetting::YearBegin,           CompanySetting::YearEnd,
    CompanySetting::PreviousYearBegin,   CompanySetting::PreviousYearEnd,
    CompanySetting::CsvStatementProfiles};

// Maps dimension slots 1, 2 and 3 to the three given keys; any other slot, such as 0 or 4, raises
// EError.
const TSettingKey& OfSlot(int slot, const TSettingKey& first, const TSettingKey& second, const TSettingKey& third)
{
    switch (slot) {
    case 1: return first;
    case 2: return second;
    case 3: return third;
    }
    throw EError(QStringLiteral("No dimension slot %1").arg(slot));
}

} // namespace

std::span<const TSettingKey> AllCompanySettings()
{
    return Catalogue;
}

const TSettingKey& DimensionSetting(int slot)
{
    return OfSlot(slot, CompanySetting::CostCentreDimension, CompanySetting::CostUnitDimension,
                  CompanySetting::ProjectDimension);
}

const TSettingKey& DimensionSwitchSetting(int slot)
{
    return OfSlot(slot, CompanySetting::CostCentreOn, CompanySetting::CostUnitOn, CompanySetting::ProjectOn);
}

QString GetSetting(const TSettingKey& key)
{
    return GetSetting(key.Key(), QString::fromLatin1(key.Default));
}

// A default that is not a number, like the empty default of a text key, parses as 0 here.
int GetSettingInt(const TSettingKey& key)
{
    // The catalogue's defaults are plain numbers; -1 stands for "never stored".
    return GetSettingInt(key.Key(), QByteArray(key.Default).toInt());
}

bool GetSettingBool(const TSettingKey& key)
{
    // A default of "0" reads as false; any default above zero would read as true.
    return GetSettingBool(key.Key(), QByteArray(key.Default).toInt() > 0);
}

std::optional<QString> StoredSetting(const TSettingKey& key)
{
    return ReadSetting(key.Key());
}

void SetSetting(const TSettingKey& key, const QString& value)
{
    SetSetting(key.Key(), value);
}

void SetSettingInt(const TSettingKey& key, int value)
{
    SetSettingInt(key.Key(), value);
}

void SetSettingBool(const TSettingKey& key, bool value)
{
    SetSettingBool(key.Key(), value);
}

QString GetSetting(const QString& name, const QString& defaultValue)
{
    return ReadSetting(name).value_or(defaultValue);
}

int GetSettingInt(const QString& name, int defaultValue)
{
    const std::optional<QString> value = ReadSetting(name);
    // A stored NULL reads as "" and goes to DigitsToInt rather than falling back to the default.
    return value ? DigitsToInt(*value) : defaultValue;
}

bool GetSettingBool(const QString& name, bool defaultValue)
{
    // A missing row reads the default as "1" or "0". A stored value must parse as an integer: "2"
    // gives true, "-1" gives false, and "" (a stored NULL) raises EConvertError.
    const QString value = GetSetting(name, defaultValue ? QStringLiteral("1") : QStringLiteral("0"));
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'") + value + QStringLiteral("' is not a valid integer value"));
    return number > 0;
}

void SetSetting(const QString& name, const QString& value)
{
    // Each call builds a new statement with SettingType always 1; the SettingName condition picks
    // the row that an update changes.
    const auto store = [&](TStatementKind kind) {
        TValdrona_ADOQuery query;
        query.AddValue(SettingsTable, QStringLiteral("SettingValue"), value);
        query.AddValue(SettingsTable, QStringLiteral("SettingType"), 1);
        query.AddCondition(SettingsTable, QStringLiteral("SettingName"), name);
        query.Execute(SettingsTable, kind);
    };
    // An update logs the old value next to the new one; an insert logs no earlier columns.
    const auto logged = [&](const std::optional<QString>& before) {
        const QString column = QStringLiteral("SettingValue");
        LogRowChange(QStringLiteral("Settings"), name, before ? TChangeKind::Update : TChangeKind::Insert,
                     before ? TColumnValues{{column, *before}} : TColumnValues(), {{column, value}});
    };
    // Each path that completes calls Commit only after logging, so the write and its log entry are
    // committed together.
    TTransaction transaction;
    if (const std::optional<QString> before = ReadSetting(name)) {
        store(skUpdate);
        logged(before);
        transaction.Commit();
        return;
    }
    // Another program may store the same new setting between the read and the
    // insert; its row then stands, and this value replaces it.
    try {
        store(skInsert);
    } catch (const EDatabaseError& error) {
        // Only a unique violation is retried as an update; any other error leaves the function
        // before Commit.
        if (!error.IsUniqueViolation())
            throw;
        store(skUpdate);
    }
    logged(std::nullopt);
    transaction.Commit();
}

void SetSettingInt(const QString& name, int value)
{
    SetSetting(name, QString::number(value));
}

void SetSettingBool(const QString& name, bool value)
{
    SetSetting(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

std::optional<QString> StoredLocalCurrency()
{
    // "ERROR" is what the setting's readers have always taken for "not set".
    const std::optional<QString> currency = StoredSetting(CompanySetting::LocalCurrency);
    // A missing row stays nullopt here because it never equals "ERROR"; a stored "" is returned as
    // "", not as nullopt.
    if (currency == QStringLiteral("ERROR"))
        return std::nullopt;
    return currency;
}

QString GetLocalCurrency()
{
    const std::optional<QString> currency = StoredLocalCurrency();
    if (!currency) {
        // The user is told, and the empty text tells the caller that no currency is set.
        Prompt().Message(TMessageKind::Information, QStringLiteral("Error: No local currency specified in settings."),
                         TButtons::OK);
        return QString();
    }
    return *currency;
}

bool HasAccess(const QString& accessName, int personId)
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getAccess.sql"));
    query.SetPlaceholder(QStringLiteral("{AccessName}"), accessName);
    query.SetPlaceholder(QStringLiteral("{PersonID}"), personId);
    query.OpenTemplate();
    if (query.IsEmpty())
        return false;
    const QVariant value = query.Field(0);
    bool ok = false;
    // True only for a non-NULL value that parses as exactly 1: "1" grants access, while "2", NULL
    // or "abc" do not.
    return !value.isNull() && value.toInt(&ok) == 1 && ok;
}

int CountPersons()
{
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getCountPersons.sql"));
    const std::optional<QVariant> count = query.OpenTemplateScalar();
    // A query that returns no value counts as no persons.
    return count ? TValdrona_ADOQuery::VariantAsInteger(*count) : 0;
}
