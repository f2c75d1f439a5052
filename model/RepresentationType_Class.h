#pragma once

#include "ChartOfAccount_Class.h"
#include "Valdrona_Class.h"
#include "Vat_Class.h"

#include <memory>
#include <optional>

// The deduction rule of a representation type, as the split applies it.
struct TRepresentationRule {
    double DeductionPerPerson = 0;                   // P, excluding VAT
    std::optional<double> VatBasePerPerson;          // B, excluding VAT; none: P
    std::optional<double> FlatVatPerPerson;          // S; none: the VAT on B
    double VatRate = 0;                              // r in percent; -1: no automatic VAT

    // The base per person on which VAT is reclaimed when no flat VAT is set.
    double VatBase() const { return VatBasePerPerson.value_or(DeductionPerPerson); }
    // The rule of the years before 2017: VAT on just the deductible amount.
    bool IsOldRule() const { return !VatBasePerPerson && !FlatVatPerPerson; }
};

// A kind of entertainment expense with its deduction rule.
class TRepresentationType : public TValdrona {
    Q_OBJECT
public:
    explicit TRepresentationType(QObject* owner = nullptr);
    ~TRepresentationType() override;

    QString RepresentationTypeName;
    QString RepresentationTypeShortName;
    int fkVatID = 0;
    double DeductionAmount = 0;             // per person, excluding VAT; read back rounded to 2 decimals
    int fkDeductionAccountNumber = 0;       // ChartOfAccount_ID
    int fkNonDeductionAccountNumber = 0;    // ChartOfAccount_ID
    // The amount per person, excluding VAT, on which VAT is reclaimed; none (NULL):
    // the deductible amount, as before the rules of 2017 parted the two.
    std::optional<double> VatBasePerPerson;
    // A flat VAT per person reclaimed instead of the VAT on the base (a bill of
    // mixed VAT rates); none (NULL): the VAT on the base.
    std::optional<double> FlatVatPerPerson;

    void Clear() override;
    bool CanDelete() override;
    void LoadFromQuery(TValdrona_ADOQuery& query) override;
    void AddFieldValues() override;
    QString GetDisplayText() override;   // the name

    // The amounts per person and the rate of the VAT code.
    TRepresentationRule Rule();

    // Related entities, loaded on first use and kept until Clear.
    TVat& Vat();
    TChartOfAccount& DeductionAccount();
    TChartOfAccount& NonDeductionAccount();

    // Set the accounts from a typed account number; an unknown number gives key 0.
    void SetDeductionAccountNumber(const QString& accountNumber);
    void SetNonDeductionAccountNumber(const QString& accountNumber);

private:
    std::unique_ptr<TVat> m_vat;
    std::unique_ptr<TChartOfAccount> m_deductionAccount;
    std::unique_ptr<TChartOfAccount> m_nonDeductionAccount;
};
