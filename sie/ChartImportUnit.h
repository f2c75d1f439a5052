#pragma once

#include "SIEReaderUnit.h"
#include "SpecialAccountProposalUnit.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

// Starting a company from the SIE file of its bookkeeping program: the accounts
// the chart lacks are added, and an empty company name, organisation number and
// fiscal years may be taken from the file, and the special accounts the chart
// names by its BAS numbers proposed where the company has none. Nothing that
// exists is changed.

// The file as an import needs it: its texts read in the code page its bytes
// show, and its vouchers read past and dropped, so that a whole bookkeeping of
// any size is read in little memory. Raises ESIEError.
TSIEFileContent ReadChartFile(const QString& fileName);

// The account BAS gives one part of a representation, proposed for the
// representation types whose account of that part names no account of the chart.
struct TRepresentationAccountProposal {
    bool Deductible = true;   // the deductible part (6071), else the non-deductible part (6072)
    QString Caption;          // as the offer lists it
    int AccountNumber = 0;
    QString AccountName;
};

// What an import would do to the connected company.
struct TChartImportPlan {
    TSIECodePage CodePage = TSIECodePage::PC8;   // the file's, which its names were read in
    std::vector<TSIEAccount> NewAccounts;   // in file order, each number once
    int KnownAccounts = 0;                  // accounts of the file that the chart has already
    // Offered from the file because the company's setting is empty; empty when not offered.
    QString CompanyName;
    QString OrganizationNumber;
    // Offered as "yyyy-mm-dd" when both settings of the year are empty and the file has the year.
    QString YearBegin;
    QString YearEnd;
    QString PreviousYearBegin;
    QString PreviousYearEnd;
    // Proposed for the special-account settings that name no account of the chart,
    // from the chart as it is after the import.
    std::vector<TSpecialAccountProposal> SpecialAccounts;
    // Offered and taken with the special accounts: a new company's representation
    // types name no accounts until its chart is there.
    std::vector<TRepresentationAccountProposal> RepresentationAccounts;

    bool OffersCompany() const { return !CompanyName.isEmpty() || !OrganizationNumber.isEmpty(); }
    bool OffersYears() const { return !YearBegin.isEmpty() || !PreviousYearBegin.isEmpty(); }
    bool OffersSpecialAccounts() const { return !SpecialAccounts.empty() || !RepresentationAccounts.empty(); }
};

// What of the plan's offers is taken; the new accounts always are.
struct TChartImportChoices {
    bool Company = false;
    bool Years = false;
    bool SpecialAccounts = false;
};

// Who answers the questions of an import.
enum class TImportAnswers {
    Ask,            // the user, through the prompt seam
    TakeAll,        // nobody: every offer is taken, the special accounts too
    TakeFileData,   // nobody: the file's name and years are taken; the special accounts are only told
};

// Compares the file with the company. Raises ESIEError when the file holds no
// account, or an account number that is not a whole number of at most 9 digits.
TChartImportPlan PlanChartImport(const TSIEFileContent& file);

// The question shown before anything is added: how many accounts, which ones
// (the first of them when there are many), and how many are there already.
QString ChartImportQuestion(const TChartImportPlan& plan);
QString CompanyOfferQuestion(const TChartImportPlan& plan);
QString YearsOfferQuestion(const TChartImportPlan& plan);
QString SpecialAccountsOfferQuestion(const TChartImportPlan& plan);
// Told instead of the question when the special accounts are not to be set.
QString SpecialAccountsNotSetMessage(const TChartImportPlan& plan);
// Told first when the file is not in PC8: its names were read in its own code page.
QString CodePageMessage(const TChartImportPlan& plan);

// Adds the new accounts to the ordinary chart, and the offered settings that were
// taken, all in one transaction. Returns the number of accounts added.
int ApplyChartImport(const TChartImportPlan& plan, const TChartImportChoices& choices);

// The whole import through the prompt seam. Asking: the plan is shown for a Yes
// and each offer asked for; otherwise the offers are taken as the answers say. A
// file that is not SIE or is broken is told and changes nothing; a fault of the
// database is raised after the import's transaction has been rolled back. The numbers of
// the accounts added, in file order, or nothing when the file was refused or the
// user said no.
std::optional<QList<int>> ImportChartOfAccounts(const QString& fileName, TImportAnswers answers);
