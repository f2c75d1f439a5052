/*
 * Proposes, from an imported chart of account numbers and names, the accounts for three company
 * settings: öre rounding, the card liability and incoming VAT. Rounding and VAT are proposed only
 * when the chart holds their fixed BAS numbers. The card liability is searched for by name among
 * 2890-2899, falling back to 2890.
 */
#include "SpecialAccountProposalUnit.h"

#include "SettingsUnit.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

constexpr int RoundingAccount = 3740;
constexpr int IncomingVatAccount = 2640;
constexpr int OtherShortTermDebts = 2890;
constexpr int LastOtherShortTermDebt = 2899;

// Words of an account name that make it the card liability. "kort" alone would
// take every "Övriga kortfristiga skulder" of the range.
const QStringList CardWords = {QStringLiteral("kreditkort"), QStringLiteral("betalkort"),
                               QStringLiteral("företagskort"), QStringLiteral("kortskuld")};

bool NamesACard(const QString& accountName)
{
    // Lowercased first, so "Företagskort" and "FÖRETAGSKORT" both match.
    const QString name = accountName.toLower();
    return std::any_of(CardWords.cbegin(), CardWords.cend(), [&name](const QString& word) { return name.contains(word); });
}

std::optional<int> CardLiabilityAccount(const QMap<int, QString>& chart)
{
    // The map is ordered by key, so the lowest matching number wins. With 2890 "Övriga
    // kortfristiga skulder" and 2893 "Skuld företagskort", 2893 is proposed.
    for (auto account = chart.lowerBound(OtherShortTermDebts);
         account != chart.cend() && account.key() <= LastOtherShortTermDebt; ++account) {
        if (NamesACard(account.value()))
            return account.key();
    }
    // BAS books a liability without an account of its own on the general one.
    if (chart.contains(OtherShortTermDebts))
        return OtherShortTermDebts;
    return std::nullopt;
}

std::optional<int> IfInChart(const QMap<int, QString>& chart, int accountNumber)
{
    return chart.contains(accountNumber) ? std::optional<int>(accountNumber) : std::nullopt;
}

} // namespace

std::vector<TSpecialAccountProposal> ProposeSpecialAccounts(const QMap<int, QString>& chart)
{
    struct TCandidate {
        QString Setting;
        QString Caption;
        std::optional<int> AccountNumber;
    };
    // The order of this array is the order of the proposals; a candidate without an account is
    // dropped rather than proposed as 0.
    const TCandidate candidates[] = {
        {CompanySetting::RoundingAccount.Key(), QStringLiteral("Öresavrundning"), IfInChart(chart, RoundingAccount)},
        {CompanySetting::CreditAccount.Key(), QStringLiteral("Kreditkonto"), CardLiabilityAccount(chart)},
        {CompanySetting::IncomingVatAccount.Key(), QStringLiteral("Ingående moms"), IfInChart(chart, IncomingVatAccount)},
    };
    std::vector<TSpecialAccountProposal> proposals;
    for (const TCandidate& candidate : candidates) {
        if (candidate.AccountNumber)
            proposals.push_back({candidate.Setting, candidate.Caption, *candidate.AccountNumber,
                                 chart.value(*candidate.AccountNumber)});
    }
    return proposals;
}
