#pragma once

#include "RepresentationUnit.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The rules of the registration screens that need no window: what a typed value
// means, the amounts derived from it, and the shape of the own-coding grid.

// The three internal accounts a coding line may carry, in their fixed order.
struct TInternalAccountUse {
    bool CostCentre = false;   // INTERNAL_COSTCENTRE, values for INTERNALACCOUNTID1
    bool CostUnit = false;     // INTERNAL_COSTUNIT, values for INTERNALACCOUNTID2
    bool Project = false;      // INTERNAL_PROJECT, values for INTERNALACCOUNTID3
};
// The company's switches, read from its settings.
TInternalAccountUse ReadInternalAccountUse();

// Columns of the own-coding grid: the four fixed ones, then one per internal
// account in use, so the first internal-account column is always column 4.
enum TOwnCodingColumn : int { ocAccount = 0, ocAmount = 1, ocVat = 2, ocText = 3, ocFirstInternal = 4 };
struct TGridColumn {
    QString Caption;
    int InternalAccountSlot = 0;   // 1..3 for an internal-account column, else 0
};
std::vector<TGridColumn> OwnCodingColumns(const TInternalAccountUse& use);


// The VAT text after the gross amount A was accepted, for a domestic purchase on
// an account with that rate (-1: no automatic VAT). A VAT text of exactly "0" is
// a zero VAT the user or the stored line asked for, and stays.
QString VatTextFromGross(const QString& vatText, double rate, double gross);

// The SEK value of an amount typed in the purchase's currency.
double SekValue(double typed, bool domestic, double purchaseAmount, double purchaseForeignAmount);

// The part of the purchase not yet coded, in the purchase's currency: the SEK
// amount less the stored representation and other lines and the grid's SEK
// amounts, converted back by the exchange rate.
double CodingRemainder(double purchaseAmount, double codedRepresentation, double codedOther, double gridAmount,
                       double exchangeRate);

// The rounding line a foreign purchase gets once coded: the SEK difference when
// it lies strictly between -1 and 1 and is not 0.
std::optional<double> RoundingDifference(double purchaseAmount, double codedAmount);

// The number of persons typed on the representation page: its digits; none
// when there are no digits (no representation). Raises EConvertError beyond int.
std::optional<int> NumberOfPersonsOf(const QString& text);

// What the representation page tells of a type's rule: the deductible amount
// and the VAT reclaimed per person, and whether it is the rule before 2017.
QString RepresentationRuleText(const TRepresentationRule& rule);
// What the split of the page's figures will write: the VAT reclaimed and the two lines.
QString RepresentationOutcomeText(const TRepresentationFigures& figures);

// A purchase number typed or pasted: none when the text is not a whole number.
std::optional<int> PurchaseNumberOf(const QString& text);


// The purchase fields of the invoice window, as text and as values.
struct TPurchaseFields {
    QString AmountText;
    QString ForeignText;
    QString RateText;
    double Amount = 0;
    double ForeignAmount = 0;
    double ExchangeRate = 0;
    // Before this entry the foreign amount was only a copy of the amount at
    // rate 1: the purchase is in the local currency.
    bool Domestic = false;
};
enum class TPurchaseAmountField { Amount, ForeignAmount };
// After "Belopp" or "Utl. belopp" was typed: a domestic purchase is its SEK
// amount alone (rate 1), also when its amount is corrected; with both amounts
// of a purchase abroad the rate follows from them.
void RecalcExchangeRate(TPurchaseFields& fields, TPurchaseAmountField typed);
// After "Kurs" was typed (its text already masked): the missing amount follows
// from the other one and the rate; with no amount the rate is dropped.
void ApplyExchangeRate(TPurchaseFields& fields);

// A character typed into an amount cell of the own-coding grid: digits and
// backspace, one "," and one "-" anywhere; a "." is the decimal comma. What
// goes into the cell, or none when the key is dropped.
std::optional<QChar> FilterGridAmountKey(const QString& cellText, QChar c);
