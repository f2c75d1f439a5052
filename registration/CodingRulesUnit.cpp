/*
 * Window-free rules of the registration screens: which internal accounts are in use and the grid
 * columns that follow from them, conversion of typed amounts, the remainder and rounding line,
 * parsing of typed numbers, and the wording of representation rules. It also keeps amount, foreign
 * amount and rate consistent in a TPurchaseFields after one of them is typed.
 */
#include "CodingRulesUnit.h"

#include "InternalAccountValueUnit.h"
#include "ValueConversionUnit.h"

#include <algorithm>

TInternalAccountUse ReadInternalAccountUse()
{
    TInternalAccountUse use;
    // Slots 1 to 3 are the same numbers that OwnCodingColumns stores as InternalAccountSlot.
    use.CostCentre = InternalAccountInUse(1);
    use.CostUnit = InternalAccountInUse(2);
    use.Project = InternalAccountInUse(3);
    return use;
}

std::vector<TGridColumn> OwnCodingColumns(const TInternalAccountUse& use)
{
    // An appended column keeps its own slot even when an earlier account is off, so with only
    // projects in use column 4 carries slot 3.
    std::vector<TGridColumn> columns = {
        {QStringLiteral("Konto"), 0}, {QStringLiteral("Belopp"), 0}, {QStringLiteral("Moms"), 0}, {QStringLiteral("Text"), 0}};
    if (use.CostCentre)
        columns.push_back({QStringLiteral("Kostn.st"), 1});
    if (use.CostUnit)
        columns.push_back({QStringLiteral("Kostn.bärare"), 2});
    if (use.Project)
        columns.push_back({QStringLiteral("Projektnr."), 3});
    return columns;
}

QString VatTextFromGross(const QString& vatText, double rate, double gross)
{
    if (vatText == QLatin1String("0") || rate == -1)
        return vatText;
    // The VAT contained in a gross amount: gross 125 at rate 25 gives 125 - 125/1.25 = 25.
    return FloatToText(RoundTo2(gross - gross / (rate / 100 + 1)));
}

double SekValue(double typed, bool domestic, double purchaseAmount, double purchaseForeignAmount)
{
    if (domestic)
        return typed;
    // The purchase's own SEK-to-foreign ratio scales the typed amount: foreign 100, SEK 1050 and
    // typed 40 give 0.4 × 1050 = 420. A zero foreign amount yields 0.
    const double ratio = purchaseForeignAmount == 0 ? 0 : typed / purchaseForeignAmount;
    return RoundTo2(ratio * purchaseAmount);
}

double CodingRemainder(double purchaseAmount, double codedRepresentation, double codedOther, double gridAmount,
                       double exchangeRate)
{
    double remainder = purchaseAmount - codedRepresentation - codedOther - gridAmount;
    // At rate 0 the remainder stays in SEK; 1000 SEK left at rate 10 gives 100.
    if (exchangeRate != 0)
        remainder = RoundTo2(remainder / exchangeRate);
    return RoundTo2(remainder);
}

std::optional<double> RoundingDifference(double purchaseAmount, double codedAmount)
{
    const double difference = (purchaseAmount * 100 - codedAmount * 100) / 100;
    // Accepts 0.37 or -0.5; exactly 0, 1 or -1 gives none.
    if (difference > -1 && difference < 1 && difference != 0)
        return difference;
    return std::nullopt;
}

std::optional<int> NumberOfPersonsOf(const QString& text)
{
    const QString digits = DigitsOnly(text);
    if (digits.isEmpty())
        return std::nullopt;
    return DigitsToInt(digits);
}

QString RepresentationRuleText(const TRepresentationRule& rule)
{
    const QString deduction = FormatAmountReport(rule.DeductionPerPerson);
    if (rule.VatRate <= 0)
        return QStringLiteral("Avdrag %1 kr per person, ingen moms").arg(deduction);
    if (rule.FlatVatPerPerson)
        return QStringLiteral("Avdrag %1 kr, schablonmoms %2 kr per person")
            .arg(deduction, FormatAmountReport(*rule.FlatVatPerPerson));
    const QString rate = FloatToText(rule.VatRate);
    if (rule.IsOldRule())
        return QStringLiteral("Avdrag och moms %1 % på %2 kr per person (före 2017)").arg(rate, deduction);
    return QStringLiteral("Avdrag %1 kr, moms %2 % på högst %3 kr per person")
        .arg(deduction, rate, FormatAmountReport(rule.VatBase()));
}

QString RepresentationOutcomeText(const TRepresentationFigures& figures)
{
    return QStringLiteral("Moms %1 kr, avdragsgillt %2, ej avdragsgillt %3")
        .arg(FormatAmountReport(figures.DeductibleLineVat), FormatAmountReport(figures.DeductibleLine),
             FormatAmountReport(std::max(figures.NonDeductibleLine, 0.0)));
}

std::optional<int> PurchaseNumberOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Only digits may remain after trimming, so signs, inner spaces and decimals are refused. The
    // ok flag of toInt still refuses a number beyond int.
    if (trimmed.isEmpty() || DigitsOnly(trimmed) != trimmed)
        return std::nullopt;
    bool ok = false;
    const int number = trimmed.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

void RecalcExchangeRate(TPurchaseFields& fields, TPurchaseAmountField typed)
{
    const bool hasAmount = !fields.AmountText.isEmpty();
    // When the amount of a domestic purchase is typed, the foreign text counts as a stale copy.
    // The second branch then copies the new amount in at rate 1: 100/100 corrected to 120 gives
    // foreign 120.
    const bool hasForeign = !fields.ForeignText.isEmpty() && !(typed == TPurchaseAmountField::Amount && fields.Domestic);
    if (hasAmount && hasForeign) {
        fields.ExchangeRate = fields.ForeignAmount == 0 ? 0 : fields.Amount / fields.ForeignAmount;
        fields.RateText = FormatRateText(fields.ExchangeRate);
    } else if (hasAmount) {
        fields.ForeignAmount = fields.Amount;
        fields.ExchangeRate = 1;
        fields.ForeignText = fields.AmountText;
        fields.RateText = QStringLiteral("1");
    } else if (hasForeign) {
        fields.ExchangeRate = 1;
        fields.RateText = QStringLiteral("1");
    }
}

void ApplyExchangeRate(TPurchaseFields& fields)
{
    const double rate = TextToFloat(fields.RateText);
    fields.ExchangeRate = rate;
    if (!fields.AmountText.isEmpty()) {
        // When both amounts are present, the amount wins and the foreign amount is derived: 1050
        // at rate 10.5 gives 100.
        fields.ForeignAmount = rate == 0 ? 0 : RoundTo2(fields.Amount / rate);
        fields.ForeignText = FormatAmountText(fields.ForeignAmount);
    } else if (!fields.ForeignText.isEmpty()) {
        fields.Amount = RoundTo2(rate * fields.ForeignAmount);
        fields.AmountText = FormatAmountText(fields.Amount);
    } else {
        fields.ExchangeRate = 0;
        fields.RateText.clear();
    }
}

std::optional<QChar> FilterGridAmountKey(const QString& cellText, QChar c)
{
    if (c == u'-')
        return cellText.contains(c) ? std::nullopt : std::optional(c);
    // The minus may stand anywhere in a cell, so only the decimal separator is
    // left to the amount fields' rule.
    return FilterAmountKey(cellText, 0, c, false);
}
