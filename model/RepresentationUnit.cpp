#include "RepresentationUnit.h"

#include "ErrorUnit.h"
#include "InternalAccountValueUnit.h"
#include "SettingsUnit.h"
#include "ValueConversionUnit.h"

TRepresentation::TRepresentation(QObject* owner, int representationTypeId, int purchaseId, double extraAmount,
                                 int numberOfPersons)
    : QObject(owner), m_representationTypeId(representationTypeId), m_purchaseId(purchaseId),
      m_extraAmount(extraAmount), m_numberOfPersons(numberOfPersons)
{
}

TRepresentation::~TRepresentation() = default;

TPurchaseRegistration& TRepresentation::Purchase()
{
    if (!m_purchase) {
        m_purchase = std::make_unique<TPurchaseRegistration>();
        m_purchase->LoadById(m_purchaseId);
    }
    return *m_purchase;
}

TRepresentationType& TRepresentation::RepresentationType()
{
    if (!m_representationType) {
        m_representationType = std::make_unique<TRepresentationType>();
        m_representationType->LoadById(m_representationTypeId);
    }
    return *m_representationType;
}

// A code of -1 (no automatic VAT) reclaims nothing; its rate is no percentage.
double TRepresentation::VatRate()
{
    const double rate = RepresentationType().Vat().VAT;
    return rate < 0 ? 0 : rate;
}

bool TRepresentation::IsLocal()
{
    if (!m_local)
        m_local = Purchase().IsLocalCurrency();
    return *m_local;
}

// The figures are computed in extended precision and kept as doubles between
// the steps, so that a split gives the same cents on every machine.

double TRepresentation::MaxVat()
{
    const long double deductible = static_cast<long double>(RepresentationType().DeductionAmount) * m_numberOfPersons;
    return static_cast<double>(deductible * (static_cast<long double>(VatRate()) / 100));
}

double TRepresentation::VatInRemaining()
{
    const long double base = static_cast<long double>(m_remaining) - m_extraAmount;
    return static_cast<double>(base - base / (static_cast<long double>(VatRate()) / 100 + 1));
}

double TRepresentation::DeductibleVat()
{
    if (!IsLocal())
        return 0;
    const double maxVat = MaxVat();
    const double vatInRemaining = VatInRemaining();
    return vatInRemaining > maxVat ? maxVat : vatInRemaining;
}

double TRepresentation::MaxDeductible()
{
    const long double deductible = static_cast<long double>(RepresentationType().DeductionAmount) * m_numberOfPersons;
    return static_cast<double>(deductible + DeductibleVat());
}

double TRepresentation::DeductibleAmount()
{
    const double maxDeductible = MaxDeductible();
    return maxDeductible >= m_remaining ? m_remaining : maxDeductible;
}

double TRepresentation::NonDeductibleAmount()
{
    return static_cast<double>(static_cast<long double>(m_remaining) - DeductibleAmount());
}

void TRepresentation::Split()
{
    const std::optional<QString> roundingSetting = StoredSetting(CompanySetting::RoundingAccount);
    if (!roundingSetting)
        throw EError(QStringLiteral("Fel: Inget öresavrundningskonto valt i inställningar."));
    const int roundingAccount = DigitsToInt(*roundingSetting);

    TPurchaseRegistration& purchase = Purchase();
    purchase.DeleteAccountCodesByType(ctRepresentation);
    m_remaining = static_cast<double>(static_cast<long double>(purchase.Amount) - purchase.CodedAmount());

    const double exchangeRate = purchase.ExchangeRate;
    const auto foreignOf = [exchangeRate](double amount) {
        return exchangeRate != 0 ? RoundTo2(static_cast<double>(static_cast<long double>(amount) / exchangeRate))
                                 : RoundTo2(amount);
    };

    // Only the deductible line is rounded on its own; the non-deductible line is
    // what it leaves of the remainder, so the two always add up to it. Likewise
    // the VAT is what the rounded line holds above its net, so the net never
    // misses the deductible amount per person by a cent either way.
    const double deductible = RoundTo2(DeductibleAmount());
    const double net = RoundTo2(DeductibleAmount() - DeductibleVat());
    WriteLine(deductible, foreignOf(deductible), RepresentationType().fkDeductionAccountNumber,
              IsLocal() ? RoundTo2(deductible - net) : 0);
    const double nonDeductible = RoundTo2(m_remaining - deductible);
    if (nonDeductible > 0)
        WriteLine(nonDeductible, foreignOf(nonDeductible), RepresentationType().fkNonDeductionAccountNumber, 0);

    // A foreign purchase whose lines do not add up to its amount gets the
    // missing part on the rounding account, unrounded and without a foreign amount.
    const double amountCents = purchase.Amount * 100;
    const double codedCents = purchase.CodedAmount() * 100;
    const double difference = (amountCents - codedCents) / 100;
    if (!IsLocal() && difference > 0 && difference < 1) {
        TAccountCode rounding;
        rounding.Amount = difference;
        rounding.ForeignAmount = 0;
        rounding.fkAccountNumber = roundingAccount;
        rounding.fkPurchaseRegistrationID = m_purchaseId;
        rounding.Type = ctRepresentation;
        rounding.Save();
    }

    purchase.fkRepresentationTypeID = RepresentationType().GetId();
    purchase.NumberOfPersons = m_numberOfPersons;
    purchase.ExtraAmount = RoundTo2(m_extraAmount);
    purchase.Save();
}

void TRepresentation::WriteLine(double amount, double foreignAmount, int account, double vatAmount)
{
    TAccountCode code;
    code.Amount = amount;
    code.ForeignAmount = foreignAmount;
    code.fkAccountNumber = account;
    code.fkPurchaseRegistrationID = m_purchaseId;
    code.Type = ctRepresentation;
    code.VatAmount = vatAmount;
    code.Save();
    WriteInternalAccountValues(code);
}

void TRepresentation::WriteInternalAccountValues(TAccountCode& code)
{
    const std::pair<int, QString> values[] = {{1, CostCentre}, {2, CostUnit}, {3, Project}};
    for (const auto& [slot, text] : values) {
        if (!text.isEmpty())
            code.SetInternalAccountValue(InternalAccountId(slot), text);
    }
}
