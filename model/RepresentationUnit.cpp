#include "RepresentationUnit.h"

#include "ErrorUnit.h"
#include "InternalAccountValueUnit.h"
#include "SettingsUnit.h"
#include "ValueConversionUnit.h"

// The figures are computed in extended precision and kept as doubles between
// the steps, so that a split gives the same cents on every machine.
TRepresentationFigures SplitFigures(const TRepresentationRule& rule, double remaining, double extraAmount,
                                    int numberOfPersons, bool local)
{
    using Extended = long double;
    // A code of -1 (no automatic VAT) reclaims nothing; its rate is no percentage.
    const Extended rate = rule.VatRate < 0 ? 0 : static_cast<Extended>(rule.VatRate);
    const Extended persons = numberOfPersons;
    TRepresentationFigures figures;
    figures.MaxVat = rule.FlatVatPerPerson
        ? static_cast<double>(static_cast<Extended>(*rule.FlatVatPerPerson) * persons)
        : static_cast<double>(static_cast<Extended>(rule.VatBase()) * persons * (rate / 100));
    const Extended base = static_cast<Extended>(remaining) - extraAmount;
    figures.VatInRemaining = static_cast<double>(base - base / (rate / 100 + 1));
    if (local)
        figures.DeductibleVat = figures.VatInRemaining > figures.MaxVat ? figures.MaxVat : figures.VatInRemaining;
    figures.MaxDeductible =
        static_cast<double>(static_cast<Extended>(rule.DeductionPerPerson) * persons + figures.DeductibleVat);
    figures.DeductibleAmount = figures.MaxDeductible >= remaining ? remaining : figures.MaxDeductible;
    figures.NonDeductibleAmount = static_cast<double>(static_cast<Extended>(remaining) - figures.DeductibleAmount);

    // Only the deductible line is rounded on its own; the non-deductible line is
    // what it leaves of the remainder, so the two always add up to it. Likewise
    // the VAT is what the rounded line holds above its net, so the net never
    // misses the deductible amount per person by a cent either way.
    figures.DeductibleLine = RoundTo2(figures.DeductibleAmount);
    const double net = RoundTo2(figures.DeductibleAmount - figures.DeductibleVat);
    figures.DeductibleLineVat = local ? RoundTo2(figures.DeductibleLine - net) : 0;
    figures.NonDeductibleLine = RoundTo2(remaining - figures.DeductibleLine);
    return figures;
}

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

bool TRepresentation::IsLocal()
{
    if (!m_local)
        m_local = Purchase().IsLocalCurrency();
    return *m_local;
}

TRepresentationFigures TRepresentation::Figures()
{
    return SplitFigures(RepresentationType().Rule(), m_remaining, m_extraAmount, m_numberOfPersons, IsLocal());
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

    const TRepresentationFigures figures = Figures();
    WriteLine(figures.DeductibleLine, foreignOf(figures.DeductibleLine), RepresentationType().fkDeductionAccountNumber,
              figures.DeductibleLineVat);
    if (figures.NonDeductibleLine > 0)
        WriteLine(figures.NonDeductibleLine, foreignOf(figures.NonDeductibleLine),
                  RepresentationType().fkNonDeductionAccountNumber, 0);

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
