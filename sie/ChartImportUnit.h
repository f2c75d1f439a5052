#pragma once

#include "SIEReaderUnit.h"

#include <QString>
#include <optional>
#include <vector>

// Starting a company from the SIE file of its bookkeeping program: the accounts
// the chart lacks are added, and an empty company name, organisation number and
// fiscal years may be taken from the file. Nothing that exists is changed.

// What an import would do to the connected company.
struct TChartImportPlan {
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

    bool OffersCompany() const { return !CompanyName.isEmpty() || !OrganizationNumber.isEmpty(); }
    bool OffersYears() const { return !YearBegin.isEmpty() || !PreviousYearBegin.isEmpty(); }
};

// Compares the file with the company. Raises ESIEError when the file holds no
// account, or an account number that is not a whole number of at most 9 digits.
TChartImportPlan PlanChartImport(const TSIEFileContent& file);

// The question shown before anything is added: how many accounts, which ones
// (the first of them when there are many), and how many are there already.
QString ChartImportQuestion(const TChartImportPlan& plan);
QString CompanyOfferQuestion(const TChartImportPlan& plan);
QString YearsOfferQuestion(const TChartImportPlan& plan);

// Adds the new accounts to the ordinary chart, and the offered settings that the
// user took, all in one transaction. Returns the number of accounts added.
int ApplyChartImport(const TChartImportPlan& plan, bool takeCompany, bool takeYears);

// The whole import through the prompt seam. Asking: the plan is shown for a Yes
// and each offer asked for; without asking (qvb-cli) everything is taken. A file
// that is not SIE or is broken is told and changes nothing. The number of
// accounts added, or nothing when the file was refused or the user said no.
std::optional<int> ImportChartOfAccounts(const QString& fileName, bool ask);
