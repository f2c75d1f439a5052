#pragma once

#include <QString>

#include <optional>
#include <span>

// What a company setting holds; dates are stored as text (YYYY-MM-DD) and
// accounts as the key of their chart-of-accounts row.
enum class TSettingType { Text, Integer, Boolean, Date, Account };

// One company setting: its name in expense_Settings, what it holds, and the
// value a company without the row reads.
struct TSettingKey {
    const char* Name;
    TSettingType Type;
    const char* Default;

    QString Key() const { return QString::fromLatin1(Name); }
};

// Every company setting the program reads or writes, each named once here.
namespace CompanySetting {
inline constexpr TSettingKey DatabaseVersion{"DB_VERSION", TSettingType::Integer, "-1"};
inline constexpr TSettingKey LocalCurrency{"LOCALCURRENCY", TSettingType::Text, ""};
inline constexpr TSettingKey CompanyName{"COMPANYNAME", TSettingType::Text, ""};
inline constexpr TSettingKey OrganizationNumber{"ORGANIZATIONNUMBER", TSettingType::Text, ""};
inline constexpr TSettingKey CreditAccount{"CREDITACCOUNT", TSettingType::Account, "0"};
inline constexpr TSettingKey IncomingVatAccount{"INCOMINGVAT", TSettingType::Account, "0"};
inline constexpr TSettingKey RoundingAccount{"ACCOUNTCODEDIFFACCOUNT", TSettingType::Account, "0"};
inline constexpr TSettingKey InvoiceDifferenceAccount{"INVOICEDIFFERENCE", TSettingType::Account, "0"};
inline constexpr TSettingKey PurchaseDifferenceAccount{"PURCHASEDIFFERENCE", TSettingType::Account, "0"};
inline constexpr TSettingKey CostCentreOn{"INTERNAL_COSTCENTRE", TSettingType::Boolean, "0"};
inline constexpr TSettingKey CostUnitOn{"INTERNAL_COSTUNIT", TSettingType::Boolean, "0"};
inline constexpr TSettingKey ProjectOn{"INTERNAL_PROJECT", TSettingType::Boolean, "0"};
inline constexpr TSettingKey CostCentreDimension{"INTERNALACCOUNTID1", TSettingType::Integer, "0"};
inline constexpr TSettingKey CostUnitDimension{"INTERNALACCOUNTID2", TSettingType::Integer, "0"};
inline constexpr TSettingKey ProjectDimension{"INTERNALACCOUNTID3", TSettingType::Integer, "0"};
inline constexpr TSettingKey ShadedPdf{"SHADED_PDF", TSettingType::Boolean, "0"};
inline constexpr TSettingKey RoundSummarisedVoucher{"ROUNDAMOUNT_SUMVER", TSettingType::Boolean, "0"};
inline constexpr TSettingKey AttestBeforeExport{"ATTESTBEFOREEXPORT", TSettingType::Boolean, "0"};
inline constexpr TSettingKey ExportFrom{"SIEEXPORTFROM", TSettingType::Date, ""};
inline constexpr TSettingKey ExportTo{"SIEEXPORTTO", TSettingType::Date, ""};
inline constexpr TSettingKey YearBegin{"YEARRARBEGIN", TSettingType::Date, ""};
inline constexpr TSettingKey YearEnd{"YEARRAREND", TSettingType::Date, ""};
inline constexpr TSettingKey PreviousYearBegin{"PREVIOUSYEARRARBEGIN", TSettingType::Date, ""};
inline constexpr TSettingKey PreviousYearEnd{"PREVIOUSYEARRAREND", TSettingType::Date, ""};
// The column profiles of CSV card statements, by name, as one JSON object.
inline constexpr TSettingKey CsvStatementProfiles{"CSVSTATEMENTPROFILES", TSettingType::Text, ""};
} // namespace CompanySetting

// The catalogue above as a list, for checks over every setting.
std::span<const TSettingKey> AllCompanySettings();
// The setting naming the internal account of dimension slot 1–3, and the one
// that switches the dimension on.
const TSettingKey& DimensionSetting(int slot);
const TSettingKey& DimensionSwitchSetting(int slot);

// The access rights of a person (expense_Access).
namespace AccessRight {
inline constexpr const char* Administrator = "IS_SYSADMIN";
inline constexpr const char* MayFinish = "CAN_FINISH";
} // namespace AccessRight

// Company settings read and written through the catalogue; a missing row
// reads as the key's default.
QString GetSetting(const TSettingKey& key);
int GetSettingInt(const TSettingKey& key);
bool GetSettingBool(const TSettingKey& key);
// The stored value, or nothing when the company has no row for the setting.
std::optional<QString> StoredSetting(const TSettingKey& key);
void SetSetting(const TSettingKey& key, const QString& value);
void SetSettingInt(const TSettingKey& key, int value);
void SetSettingBool(const TSettingKey& key, bool value);

// The same by name, for the store's own callers and for tests that look at
// the stored rows. Every read goes to the database.
QString GetSetting(const QString& name, const QString& defaultValue);
int GetSettingInt(const QString& name, int defaultValue);
bool GetSettingBool(const QString& name, bool defaultValue);
void SetSetting(const QString& name, const QString& value);
void SetSettingInt(const QString& name, int value);
void SetSettingBool(const QString& name, bool value);
// The local currency, or nothing when the company has none set.
std::optional<QString> StoredLocalCurrency();
// The local currency; tells the user and returns "" when it is missing.
QString GetLocalCurrency();

bool HasAccess(const QString& accessName, int personId);
int CountPersons();
