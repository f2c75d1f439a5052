/*
 * Imports a chart of accounts from an SIE file into the connected company. ImportChartOfAccounts
 * reads the file, and PlanChartImport compares it with the chart and the settings without writing
 * anything. The question texts are built from the resulting plan, and the offers are asked or
 * taken as TImportAnswers says. ApplyChartImport then writes everything in one transaction. The
 * plan holds the accounts to add, the company data offered only where the company's settings are
 * empty, and the special-account and representation proposals worked out against the chart as it
 * will be after the import. Settings and representation types hold account keys rather than
 * numbers, so they are resolved only after the new accounts are saved.
 */
#include "ChartImportUnit.h"

#include "ChartOfAccount_Class.h"
#include "ConnectionUnit.h"
#include "PromptUnit.h"
#include "QueryUnit.h"
#include "RepresentationType_Class.h"
#include "SettingsUnit.h"

#include <QFile>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

// Nine digits keep the number within int: 999999999 is below 2147483647.
constexpr int MaxAccountDigits = 9;
// BAS: representation, deductible and not deductible.
constexpr int RepresentationDeductibleAccount = 6071;
constexpr int RepresentationNonDeductibleAccount = 6072;
// With 40 new accounts, the question lists the first 15 and adds "... och 25 till."
constexpr int ListedAccounts = 15;

const QString CompanyNameSetting = CompanySetting::CompanyName.Key();
const QString OrganizationNumberSetting = CompanySetting::OrganizationNumber.Key();
const QString YearBeginSetting = CompanySetting::YearBegin.Key();
const QString YearEndSetting = CompanySetting::YearEnd.Key();
const QString PreviousYearBeginSetting = CompanySetting::PreviousYearBegin.Key();
const QString PreviousYearEndSetting = CompanySetting::PreviousYearEnd.Key();

// The chart's account numbers with their names.
QMap<int, QString> ChartAccounts()
{
    // Maps account number to name. PlanChartImport extends a copy of this map with the file's new
    // accounts.
    QMap<int, QString> accounts;
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getChartOfAccounts.sql"));
    for (query.OpenTemplate(); !query.Eof(); query.Next())
        accounts.insert(query.FieldAsInteger(QStringLiteral("AccountNumber")),
                        query.FieldAsText(QStringLiteral("AccountName")));
    return accounts;
}

int AccountNumberOf(const TSIEAccount& account)
{
    const QString& text = account.Number;
    // Only ASCII digits, 1 to 9 of them, pass. "01930" passes and reads as 1930, while "", "-5",
    // "19.30" and ten digits raise ESIEError with the account's line.
    const bool digits = !text.isEmpty() && text.size() <= MaxAccountDigits
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits)
        throw ESIEError(account.Line, QStringLiteral("kontonumret \"%1\" är inget heltal med högst %2 siffror.")
                                          .arg(text)
                                          .arg(MaxAccountDigits));
    return text.toInt();
}

bool IsEmptySetting(const QString& name)
{
    // A setting holding only spaces counts as empty.
    return GetSetting(name, QString()).trimmed().isEmpty();
}

// Offers a year of the file when the company has neither of its two dates.
void OfferYear(const TSIEFileContent& file, int index, const QString& beginSetting, const QString& endSetting,
               QString& begin, QString& end)
{
    const TSIEFiscalYear* year = file.FiscalYear(index);
    // Both settings must be empty. A company with only a begin date is offered nothing, so a year
    // is never half replaced.
    if (!year || !IsEmptySetting(beginSetting) || !IsEmptySetting(endSetting))
        return;
    begin = year->Begin.toString(Qt::ISODate);
    end = year->End.toString(Qt::ISODate);
}

// An account setting whose key names no account of the chart is as good as none:
// every reader falls back as for an empty one.
bool NamesAnAccountKey(int key)
{
    TChartOfAccount account;
    // A key of 0 or below never counts; a positive key counts only when it loads a chart account.
    return key > 0 && account.LoadById(key) > 0;
}

bool NamesAnAccount(const QString& setting)
{
    return NamesAnAccountKey(GetSettingInt(setting, 0));
}

// The account key of a representation type's part; the type's own, to be set.
int& PartAccount(TRepresentationType& type, bool deductible)
{
    // Returns a reference into the type, so callers can read or set the key in place.
    return deductible ? type.fkDeductionAccountNumber : type.fkNonDeductionAccountNumber;
}

// The representation types, each loaded whole so that it can be saved again.
std::vector<std::unique_ptr<TRepresentationType>> RepresentationTypes()
{
    std::vector<std::unique_ptr<TRepresentationType>> types;
    TValdrona_ADOQuery query;
    query.LoadTemplate(QStringLiteral("getRepresentationTypes.sql"));
    for (query.OpenTemplate(); !query.Eof(); query.Next()) {
        types.push_back(std::make_unique<TRepresentationType>());
        types.back()->LoadFromQuery(query);
    }
    return types;
}

std::vector<TRepresentationAccountProposal> ProposeRepresentationAccounts(const QMap<int, QString>& chart)
{
    const auto types = RepresentationTypes();
    const std::pair<bool, int> parts[] = {{true, RepresentationDeductibleAccount},
                                          {false, RepresentationNonDeductibleAccount}};
    std::vector<TRepresentationAccountProposal> proposals;
    for (const auto& [deductible, number] : parts) {
        // A part is proposed only when some type lacks a valid account for it and the chart, new
        // accounts included, has the part's account. With no types at all, nothing is proposed.
        const bool lacking = std::any_of(types.cbegin(), types.cend(), [deductible](const auto& type) {
            return !NamesAnAccountKey(PartAccount(*type, deductible));
        });
        if (lacking && chart.contains(number))
            proposals.push_back({deductible,
                                 deductible ? QStringLiteral("Representationstyper, avdragsgillt")
                                            : QStringLiteral("Representationstyper, ej avdragsgillt"),
                                 number, chart.value(number)});
    }
    return proposals;
}

// Every type whose account of a proposed part names no account gets the proposed one.
void LinkRepresentationTypes(const std::vector<TRepresentationAccountProposal>& proposals)
{
    // Types are loaded again here, inside the import's transaction and after the new accounts are
    // saved, so the key lookups find those accounts.
    for (const auto& type : RepresentationTypes()) {
        bool linked = false;
        for (const TRepresentationAccountProposal& proposal : proposals) {
            int& key = PartAccount(*type, proposal.Deductible);
            if (NamesAnAccountKey(key))
                continue;
            TChartOfAccount account;
            // Only a key that names no account is overwritten, and a type is saved only when at
            // least one of its keys changed.
            key = account.FindByAccountNumber(QString::number(proposal.AccountNumber));
            linked = true;
        }
        if (linked)
            type->Save();
    }
}

QString ProposalLine(const QString& caption, int accountNumber, const QString& accountName)
{
    // Each line reads as "caption: number  name", with two spaces before the name.
    return QStringLiteral("%1: %2  %3").arg(caption).arg(accountNumber).arg(accountName);
}

QStringList SpecialAccountLines(const TChartImportPlan& plan)
{
    QStringList lines;
    // Special-account lines come first, then the representation ones.
    for (const TSpecialAccountProposal& proposal : plan.SpecialAccounts)
        lines.append(ProposalLine(proposal.Caption, proposal.AccountNumber, proposal.AccountName));
    for (const TRepresentationAccountProposal& proposal : plan.RepresentationAccounts)
        lines.append(ProposalLine(proposal.Caption, proposal.AccountNumber, proposal.AccountName));
    return lines;
}

void SetIfGiven(const QString& name, const QString& value)
{
    // An empty value means nothing was offered, so taking the years leaves alone a year that the
    // file did not offer.
    if (!value.isEmpty())
        SetSetting(name, value);
}

} // namespace

TSIEFileContent ReadChartFile(const QString& fileName)
{
    QFile file(fileName);
    // The file is opened first, then its code page is detected from the bytes, and its content is
    // read in that code page.
    OpenSIEFile(file);
    return ReadSIE(file, DetectSIECodePage(file).CodePage, {});
}

TChartImportPlan PlanChartImport(const TSIEFileContent& file)
{
    if (file.Accounts.empty())
        throw ESIEError(0, QStringLiteral("Filen innehåller ingen kontoplan (inga #KONTO-poster)."));
    TChartImportPlan plan;
    plan.CodePage = file.CodePage;
    QMap<int, QString> chart = ChartAccounts();
    QSet<int> inFile;
    for (const TSIEAccount& account : file.Accounts) {
        // The first bad number raises, and then no plan is built at all.
        const int number = AccountNumberOf(account);
        // A number that the file repeats counts once, with its first name.
        if (inFile.contains(number))
            continue;
        inFile.insert(number);
        if (chart.contains(number)) {
            ++plan.KnownAccounts;
            continue;
        }
        // The number is written back normalised, so "01930" and "1930" are the same account and
        // are stored as "1930".
        plan.NewAccounts.push_back({account.Line, QString::number(number), account.Name.trimmed()});
        // Adding the account to the local copy lets the proposals below see the chart as it will
        // be after the import.
        chart.insert(number, plan.NewAccounts.back().Name);
    }
    for (const TSpecialAccountProposal& proposal : ProposeSpecialAccounts(chart)) {
        // Proposals for settings that already name a valid account are dropped.
        if (!NamesAnAccount(proposal.Setting))
            plan.SpecialAccounts.push_back(proposal);
    }
    plan.RepresentationAccounts = ProposeRepresentationAccounts(chart);
    // Only an empty setting gets an offer, and an empty value in the file leaves the plan field
    // empty, so nothing is offered.
    if (IsEmptySetting(CompanyNameSetting))
        plan.CompanyName = file.CompanyName.trimmed();
    if (IsEmptySetting(OrganizationNumberSetting))
        plan.OrganizationNumber = file.OrganizationNumber.trimmed();
    // Index 0 fills the current year's offer and -1 the previous year's.
    OfferYear(file, 0, YearBeginSetting, YearEndSetting, plan.YearBegin, plan.YearEnd);
    OfferYear(file, -1, PreviousYearBeginSetting, PreviousYearEndSetting, plan.PreviousYearBegin, plan.PreviousYearEnd);
    return plan;
}

QString ChartImportQuestion(const TChartImportPlan& plan)
{
    QStringList lines;
    lines.append(QStringLiteral("%1 konton läggs till i kontoplanen:").arg(plan.NewAccounts.size()));
    const int listed = std::min<int>(ListedAccounts, int(plan.NewAccounts.size()));
    for (int i = 0; i < listed; ++i)
        lines.append(plan.NewAccounts[i].Number + QStringLiteral("  ") + plan.NewAccounts[i].Name);
    if (int(plan.NewAccounts.size()) > listed)
        lines.append(QStringLiteral("... och %1 till.").arg(int(plan.NewAccounts.size()) - listed));
    if (plan.KnownAccounts > 0)
        lines.append(QStringLiteral("%1 konton i filen finns redan och lämnas som de är.").arg(plan.KnownAccounts));
    lines.append(QStringLiteral("Vill du lägga till kontona?"));
    return lines.join(CRLF);
}

QString CompanyOfferQuestion(const TChartImportPlan& plan)
{
    QStringList lines = {QStringLiteral("Företaget saknar uppgifter som finns i filen:")};
    if (!plan.CompanyName.isEmpty())
        lines.append(QStringLiteral("Bolagsnamn: ") + plan.CompanyName);
    if (!plan.OrganizationNumber.isEmpty())
        lines.append(QStringLiteral("Organisationsnr.: ") + plan.OrganizationNumber);
    lines.append(QStringLiteral("Vill du hämta dem från filen?"));
    return lines.join(CRLF);
}

QString YearsOfferQuestion(const TChartImportPlan& plan)
{
    QStringList lines = {QStringLiteral("Företaget saknar räkenskapsår som finns i filen:")};
    if (!plan.YearBegin.isEmpty())
        lines.append(QStringLiteral("Innevarande år: %1 – %2").arg(plan.YearBegin, plan.YearEnd));
    if (!plan.PreviousYearBegin.isEmpty())
        lines.append(QStringLiteral("Föregående år: %1 – %2").arg(plan.PreviousYearBegin, plan.PreviousYearEnd));
    lines.append(QStringLiteral("Vill du hämta dem från filen?"));
    return lines.join(CRLF);
}

QString SpecialAccountsOfferQuestion(const TChartImportPlan& plan)
{
    const QStringList lines = QStringList{QStringLiteral("Inställningarna saknar konton som kontoplanen har:")}
        + SpecialAccountLines(plan) + QStringList{QStringLiteral("Vill du använda dem?")};
    return lines.join(CRLF);
}

QString SpecialAccountsNotSetMessage(const TChartImportPlan& plan)
{
    const QStringList lines = QStringList{QStringLiteral("Inställningarna saknar konton som kontoplanen har; de sattes inte:")}
        + SpecialAccountLines(plan);
    return lines.join(CRLF);
}

QString CodePageMessage(const TChartImportPlan& plan)
{
    // The same code page name fills both places.
    return QStringLiteral("Filen är skriven i %1, inte i PC8; namnen lästes som %1.").arg(SIECodePageName(plan.CodePage));
}

int ApplyChartImport(const TChartImportPlan& plan, const TChartImportChoices& choices)
{
    // One transaction: a failure leaves the chart as it was, and a whole chart
    // of a thousand accounts is written in one go instead of a thousand.
    TTransaction transaction;
    // Each new account gets its number and name, and the name also serves as its sort order.
    for (const TSIEAccount& imported : plan.NewAccounts) {
        TChartOfAccount account;
        account.AccountNumber = imported.Number.toInt();
        account.AccountName = imported.Name;
        account.SortOrder = imported.Name;
        // The ordinary chart: the own-coding page offers only the accounts chosen for it.
        account.SetOwnAccount(false);
        account.Save();
    }
    // Only offered values are written, because SetIfGiven skips empty ones.
    if (choices.Company) {
        SetIfGiven(CompanyNameSetting, plan.CompanyName);
        SetIfGiven(OrganizationNumberSetting, plan.OrganizationNumber);
    }
    if (choices.Years) {
        SetIfGiven(YearBeginSetting, plan.YearBegin);
        SetIfGiven(YearEndSetting, plan.YearEnd);
        SetIfGiven(PreviousYearBeginSetting, plan.PreviousYearBegin);
        SetIfGiven(PreviousYearEndSetting, plan.PreviousYearEnd);
    }
    if (choices.SpecialAccounts) {
        // Settings hold the account's key, which a new account has only now.
        for (const TSpecialAccountProposal& proposal : plan.SpecialAccounts) {
            TChartOfAccount account;
            // The lookup runs after the loop above has saved the new accounts, so an account added
            // by this import is found.
            SetSettingInt(proposal.Setting, account.FindByAccountNumber(QString::number(proposal.AccountNumber)));
        }
        // Representation types follow the special-accounts choice; they have no question of their
        // own.
        LinkRepresentationTypes(plan.RepresentationAccounts);
    }
    transaction.Commit();
    // Only the new accounts are counted, even when settings changed as well.
    return int(plan.NewAccounts.size());
}

std::optional<QList<int>> ImportChartOfAccounts(const QString& fileName, TImportAnswers answers)
{
    TChartImportPlan plan;
    try {
        plan = PlanChartImport(ReadChartFile(fileName));
    } catch (const ESIEError& error) {
        ShowError(QStringLiteral("Kontoplanen kan inte importeras.") + CRLF + error.Message());
        return std::nullopt;
    }
    // The code page warning comes before any question.
    if (plan.CodePage != TSIECodePage::PC8)
        ShowWarning(CodePageMessage(plan));
    const bool ask = answers == TImportAnswers::Ask;
    const auto yes = [ask](const QString& question) {
        // When the user is not asked, every question counts as Yes.
        return !ask || Prompt().Message(TMessageKind::Confirmation, question, TButtons::YesNo) == TAnswer::Yes;
    };
    // With no new accounts, the chart question is skipped and only the offers are asked.
    if (!plan.NewAccounts.empty() && !yes(ChartImportQuestion(plan)))
        return std::nullopt;
    TChartImportChoices choices;
    // The && stops early, so a question is shown only for an offer that the plan holds.
    choices.Company = plan.OffersCompany() && yes(CompanyOfferQuestion(plan));
    choices.Years = plan.OffersYears() && yes(YearsOfferQuestion(plan));
    // TakeFileData never sets the special accounts; a message after the import lists them instead.
    choices.SpecialAccounts = plan.OffersSpecialAccounts() && answers != TImportAnswers::TakeFileData
        && yes(SpecialAccountsOfferQuestion(plan));
    const int added = ApplyChartImport(plan, choices);
    ShowInformation(added == 0 ? QStringLiteral("Kontoplanen har redan alla konton i filen; inget konto lades till.")
                               : QStringLiteral("%1 konton har lagts till i kontoplanen.").arg(added));
    if (plan.OffersSpecialAccounts() && answers == TImportAnswers::TakeFileData)
        ShowInformation(SpecialAccountsNotSetMessage(plan));
    QList<int> numbers;
    for (const TSIEAccount& account : plan.NewAccounts)
        numbers.append(account.Number.toInt());
    return numbers;
}
