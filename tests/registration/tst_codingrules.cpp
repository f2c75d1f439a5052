// The registration rules that need no window: VAT from a gross amount, the SEK
// value of a foreign amount, the remainder, the rounding line, the grid's
// columns and what typed texts mean.
#include "CodingRulesUnit.h"
#include "ErrorUnit.h"
#include "ValueConversionUnit.h"

#include <QTest>

class TestCodingRules : public QObject {
    Q_OBJECT
private slots:
    void vatFromGross_data();
    void vatFromGross();
    void sekValue_data();
    void sekValue();
    void codingRemainder_data();
    void codingRemainder();
    void roundingDifference_data();
    void roundingDifference();
    void ownCodingColumns_data();
    void ownCodingColumns();
    void numberOfPersons_data();
    void numberOfPersons();
    void representationRuleText_data();
    void representationRuleText();
    void purchaseNumber_data();
    void purchaseNumber();
    void recalcExchangeRate_data();
    void recalcExchangeRate();
    void applyExchangeRate_data();
    void applyExchangeRate();
    void gridAmountKeys_data();
    void gridAmountKeys();
};

// Expected VAT is the VAT part of a gross amount, gross × rate ÷ (100 + rate), written with a
// decimal comma and without trailing zeros: 125 at 25 % gives 125 × 25 ÷ 125 = 25, and 100 at 12 %
// gives 1200 ÷ 112 = 10,714…, shown as "10,71".
void TestCodingRules::vatFromGross_data()
{
    QTest::addColumn<QString>("vatText");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("gross");
    QTest::addColumn<QString>("expected");
    QTest::newRow("125 at 25 %") << "" << 25.0 << 125.0 << "25";
    QTest::newRow("100 at 12 %") << "" << 12.0 << 100.0 << "10,71";
    QTest::newRow("50 at 6 %") << "" << 6.0 << 50.0 << "2,83";
    // An earlier VAT text is overwritten when a rate applies: 250 at 25 % gives 50, whatever was
    // typed before.
    QTest::newRow("earlier VAT recomputed") << "25,00" << 25.0 << 250.0 << "50";
    QTest::newRow("a reformatted zero is recomputed") << "0,00" << 25.0 << 125.0 << "25";
    // The text "0" is treated as a zero kept on purpose and stays, while "0,00" in the row above
    // is recomputed like any other text.
    QTest::newRow("a stored zero VAT stays") << "0" << 25.0 << 125.0 << "0";
    // A rate of -1 means no automatic VAT: the text is returned unchanged, even when empty.
    QTest::newRow("no automatic VAT keeps the text") << "3,10" << -1.0 << 125.0 << "3,10";
    QTest::newRow("no automatic VAT keeps an empty text") << "" << -1.0 << 125.0 << "";
    QTest::newRow("rate 0 gives 0") << "" << 0.0 << 125.0 << "0";
    // The sign follows the gross amount, so a credit of -125 at 25 % gives -25.
    QTest::newRow("negative amount, negative VAT") << "" << 25.0 << -125.0 << "-25";
    QTest::newRow("half öre rounds to even") << "" << 25.0 << 0.1 << "0,02";
}

void TestCodingRules::vatFromGross()
{
    QFETCH(QString, vatText);
    QFETCH(double, rate);
    QFETCH(double, gross);
    QFETCH(QString, expected);
    QCOMPARE(VatTextFromGross(vatText, rate, gross), expected);
}

void TestCodingRules::sekValue_data()
{
    QTest::addColumn<double>("typed");
    QTest::addColumn<bool>("domestic");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("foreignAmount");
    QTest::addColumn<double>("expected");
    QTest::newRow("domestic is the typed amount") << 125.0 << true << 125.0 << 125.0 << 125.0;
    // A foreign share is converted in proportion to the booked SEK amount: 10 of 30 in the foreign
    // currency booked at 330 SEK gives 10 ÷ 30 × 330 = 110.
    QTest::newRow("10 of 30 booked at 330") << 10.0 << false << 330.0 << 30.0 << 110.0;
    // Here 10 ÷ 30 × 100 = 33,333…; the exact QCOMPARE against 33.33 expects the value rounded to
    // öre.
    QTest::newRow("10 of 30 booked at 100") << 10.0 << false << 100.0 << 30.0 << 33.33;
    // A foreign amount of 0 gives 0 instead of a division by zero.
    QTest::newRow("no foreign amount gives 0") << 10.0 << false << 100.0 << 0.0 << 0.0;
}

void TestCodingRules::sekValue()
{
    QFETCH(double, typed);
    QFETCH(bool, domestic);
    QFETCH(double, amount);
    QFETCH(double, foreignAmount);
    QFETCH(double, expected);
    QCOMPARE(SekValue(typed, domestic, amount, foreignAmount), expected);
}

void TestCodingRules::codingRemainder_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("representation");
    QTest::addColumn<double>("other");
    QTest::addColumn<double>("grid");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("expected");
    QTest::newRow("nothing coded") << 250.0 << 0.0 << 0.0 << 0.0 << 1.0 << 250.0;
    // The remainder subtracts every page's coding from the amount: 1000 − 300 − 200 − 125,5 =
    // 374,5.
    QTest::newRow("all pages count") << 1000.0 << 300.0 << 200.0 << 125.5 << 1.0 << 374.5;
    // The SEK remainder is divided by the rate to get back to the purchase currency: (330 − 110) ÷
    // 11 = 20.
    QTest::newRow("foreign, back in its currency") << 330.0 << 0.0 << 0.0 << 110.0 << 11.0 << 20.0;
    // With rate 0 there is no division, so the remainder 330 − 110 = 220 stays in SEK.
    QTest::newRow("rate 0 stays in SEK") << 330.0 << 0.0 << 0.0 << 110.0 << 0.0 << 220.0;
    QTest::newRow("fully coded") << 100.0 << 0.0 << 0.0 << 100.0 << 1.0 << 0.0;
}

void TestCodingRules::codingRemainder()
{
    QFETCH(double, amount);
    QFETCH(double, representation);
    QFETCH(double, other);
    QFETCH(double, grid);
    QFETCH(double, rate);
    QFETCH(double, expected);
    QCOMPARE(CodingRemainder(amount, representation, other, grid, rate), expected);
}

void TestCodingRules::roundingDifference_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("coded");
    QTest::addColumn<bool>("hasLine");
    QTest::addColumn<double>("expected");
    // A rounding line is offered for a difference of under one krona either way: 100 − 99,99 gives
    // 0,01, and 100 − 100,01 gives -0,01.
    QTest::newRow("three thirds of 100") << 100.0 << 99.99 << true << 0.01;
    // A difference of 33,34 is too large for a rounding line, so none is offered.
    QTest::newRow("two thirds leave 33,34") << 100.0 << 66.66 << false << 0.0;
    QTest::newRow("over-coded by an öre") << 100.0 << 100.01 << true << -0.01;
    // Exactly one krona, up or down, is outside the range: the bound is strict.
    QTest::newRow("exactly one krona") << 100.0 << 99.0 << false << 0.0;
    QTest::newRow("exactly minus one krona") << 100.0 << 101.0 << false << 0.0;
    // A zero difference gives no line.
    QTest::newRow("balanced") << 517.5 << 517.5 << false << 0.0;
}

void TestCodingRules::roundingDifference()
{
    QFETCH(double, amount);
    QFETCH(double, coded);
    QFETCH(bool, hasLine);
    QFETCH(double, expected);
    const std::optional<double> difference = RoundingDifference(amount, coded);
    QCOMPARE(difference.has_value(), hasLine);
    // RoundTo2 is applied before comparing because the subtraction of doubles leaves digits beyond
    // the öre, such as 0,0100000…05.
    if (hasLine)
        QCOMPARE(RoundTo2(*difference), expected);
}

void TestCodingRules::ownCodingColumns_data()
{
    QTest::addColumn<bool>("costCentre");
    QTest::addColumn<bool>("costUnit");
    QTest::addColumn<bool>("project");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("dimensionSlots");
    const QStringList fixed = {"Konto", "Belopp", "Moms", "Text"};
    // The four fixed columns always come first with slot 0; each chosen dimension adds one column,
    // in the order cost centre, cost unit, project.
    QTest::newRow("none") << false << false << false << fixed << QList<int>{0, 0, 0, 0};
    QTest::newRow("all three: 7 columns") << true << true << true
                                          << fixed + QStringList{"Kostn.st", "Kostn.bärare", "Projektnr."}
                                          << QList<int>{0, 0, 0, 0, 1, 2, 3};
    // The slot stays tied to the dimension, not to the column position: project alone is column
    // index 4 but keeps slot 3.
    QTest::newRow("project only: 5 columns, project is column 4")
        << false << false << true << fixed + QStringList{"Projektnr."} << QList<int>{0, 0, 0, 0, 3};
    QTest::newRow("cost centre and project") << true << false << true
                                             << fixed + QStringList{"Kostn.st", "Projektnr."}
                                             << QList<int>{0, 0, 0, 0, 1, 3};
}

void TestCodingRules::ownCodingColumns()
{
    QFETCH(bool, costCentre);
    QFETCH(bool, costUnit);
    QFETCH(bool, project);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, dimensionSlots);
    QStringList actualCaptions;
    QList<int> actualSlots;
    for (const TGridColumn& column : OwnCodingColumns({costCentre, costUnit, project})) {
        actualCaptions << column.Caption;
        actualSlots << column.InternalAccountSlot;
    }
    QCOMPARE(actualCaptions, captions);
    QCOMPARE(actualSlots, dimensionSlots);
}

using TAmount = std::optional<double>;

void TestCodingRules::representationRuleText_data()
{
    QTest::addColumn<double>("perPerson");
    QTest::addColumn<TAmount>("vatBase");
    QTest::addColumn<TAmount>("flatVat");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("expected");
    QTest::newRow("meal") << 0.0 << TAmount(300) << TAmount() << 25.0
                          << "Avdrag 0,00 kr, moms 25 % på högst 300,00 kr per person";
    QTest::newRow("mixed rates") << 0.0 << TAmount() << TAmount(46) << 25.0
                                 << "Avdrag 0,00 kr, schablonmoms 46,00 kr per person";
    // When both a VAT base and a flat VAT are given, the flat VAT text wins, whatever the rate.
    QTest::newRow("flat VAT before the base") << 0.0 << TAmount(300) << TAmount(46) << 12.0
                                              << "Avdrag 0,00 kr, schablonmoms 46,00 kr per person";
    QTest::newRow("other entertainment") << 180.0 << TAmount(180) << TAmount() << 25.0
                                         << "Avdrag 180,00 kr, moms 25 % på högst 180,00 kr per person";
    // With neither base nor flat VAT, the text falls back to the pre-2017 wording, using the
    // per-person amount and the rate.
    QTest::newRow("before 2017") << 90.0 << TAmount() << TAmount() << 12.0
                                 << "Avdrag och moms 12 % på 90,00 kr per person (före 2017)";
    // A rate of -1 drops the VAT part even when a flat VAT is given.
    QTest::newRow("no automatic VAT") << 0.0 << TAmount() << TAmount(46) << -1.0
                                      << "Avdrag 0,00 kr per person, ingen moms";
}

void TestCodingRules::representationRuleText()
{
    QFETCH(double, perPerson);
    QFETCH(TAmount, vatBase);
    QFETCH(TAmount, flatVat);
    QFETCH(double, rate);
    QFETCH(QString, expected);
    QCOMPARE(RepresentationRuleText({perPerson, vatBase, flatVat, rate}), expected);
}

void TestCodingRules::numberOfPersons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");   // -1: no representation
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("only non-digits") << "ca. fyra" << -1;
    // Zero is still a count and is kept, unlike text without digits, which gives no value;
    // value_or(-1) turns that into -1.
    QTest::newRow("zero is a count") << "0" << 0;
    QTest::newRow("four") << "4" << 4;
    // All digits are gathered and other characters ignored, so " 1 2 " reads as 12.
    QTest::newRow("digits among other characters") << " 1 2 " << 12;
}

void TestCodingRules::numberOfPersons()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(NumberOfPersonsOf(text).value_or(-1), expected);
}

void TestCodingRules::purchaseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");   // -1: not a whole number
    QTest::newRow("whole") << "12" << 12;
    QTest::newRow("surrounding blanks") << " 3 " << 3;
    // Only a whole, non-negative number after trimming is accepted; a decimal comma, letters or a
    // sign give no value.
    QTest::newRow("decimal") << "1,5" << -1;
    QTest::newRow("letters") << "12a" << -1;
    QTest::newRow("negative") << "-2" << -1;
    // A number beyond the int range gives no value.
    QTest::newRow("beyond an integer") << "99999999999" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestCodingRules::purchaseNumber()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(PurchaseNumberOf(text).value_or(-1), expected);
}

void TestCodingRules::recalcExchangeRate_data()
{
    QTest::addColumn<QString>("amountText");
    QTest::addColumn<QString>("foreignText");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("foreignAmount");
    QTest::addColumn<bool>("amountTyped");
    QTest::addColumn<bool>("domestic");
    QTest::addColumn<QString>("expectedForeignText");
    QTest::addColumn<QString>("expectedRateText");
    QTest::addColumn<double>("expectedForeign");
    QTest::addColumn<double>("expectedRate");
    // Typing only the amount makes the purchase domestic: the foreign amount copies the amount and
    // the rate becomes 1. When both are typed, the rate is amount ÷ foreign amount, 150 ÷ 15 = 10,
    // shown as "10,00".
    QTest::newRow("amount alone is domestic")
        << "150,00" << "" << 150.0 << 0.0 << true << false << "150,00" << "1" << 150.0 << 1.0;
    QTest::newRow("both give the rate")
        << "150,00" << "15,00" << 150.0 << 15.0 << false << false << "15,00" << "10,00" << 15.0 << 10.0;
    // A foreign amount of 0 gives rate 0 instead of a division by zero.
    QTest::newRow("foreign 0 gives rate 0")
        << "150,00" << "0,00" << 150.0 << 0.0 << false << false << "0,00" << "0,00" << 0.0 << 0.0;
    QTest::newRow("foreign alone: rate 1") << "" << "12,50" << 0.0 << 12.5 << false << false << "12,50" << "1" << 12.5 << 1.0;
    // With neither amount filled in, the rate of 7 that the fields start with stays.
    QTest::newRow("neither: nothing") << "" << "" << 0.0 << 0.0 << true << false << "" << "7" << 0.0 << 7.0;
    // A domestic amount corrected from 150 to 200 stays domestic, its foreign amount the same.
    QTest::newRow("domestic amount corrected")
        << "200,00" << "150,00" << 200.0 << 150.0 << true << true << "200,00" << "1" << 200.0 << 1.0;
    // Correcting the SEK amount abroad keeps the foreign amount and recomputes the rate: 200 ÷ 15
    // = 13,333…, written with ten decimals.
    QTest::newRow("amount abroad corrected: new rate")
        << "200,00" << "15,00" << 200.0 << 15.0 << true << false << "15,00" << "13,3333333333" << 15.0 << 200.0 / 15;
    // Typing a foreign amount on a domestic purchase makes it foreign again, and the rate follows
    // from the two amounts.
    QTest::newRow("domestic foreign amount typed: abroad")
        << "150,00" << "15,00" << 150.0 << 15.0 << false << true << "15,00" << "10,00" << 15.0 << 10.0;
}

void TestCodingRules::recalcExchangeRate()
{
    QFETCH(QString, amountText);
    QFETCH(QString, foreignText);
    QFETCH(double, amount);
    QFETCH(double, foreignAmount);
    QFETCH(bool, amountTyped);
    QFETCH(bool, domestic);
    QFETCH(QString, expectedForeignText);
    QFETCH(QString, expectedRateText);
    QFETCH(double, expectedForeign);
    QFETCH(double, expectedRate);
    // The fields are listed in the order amount text, foreign text, rate text, amount, foreign
    // amount, rate and domestic; every row starts from rate 7, so unchanged rates show up as "7".
    TPurchaseFields fields{amountText, foreignText, QStringLiteral("7"), amount, foreignAmount, 7, domestic};
    // amountTyped tells which field was edited last, and that field decides how the rate is
    // recalculated.
    RecalcExchangeRate(fields, amountTyped ? TPurchaseAmountField::Amount : TPurchaseAmountField::ForeignAmount);
    QCOMPARE(fields.ForeignText, expectedForeignText);
    QCOMPARE(fields.RateText, expectedRateText);
    QCOMPARE(fields.ForeignAmount, expectedForeign);
    QCOMPARE(fields.ExchangeRate, expectedRate);
}

void TestCodingRules::applyExchangeRate_data()
{
    QTest::addColumn<QString>("amountText");
    QTest::addColumn<QString>("foreignText");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("foreignAmount");
    QTest::addColumn<QString>("rateText");
    QTest::addColumn<QString>("expectedAmountText");
    QTest::addColumn<QString>("expectedForeignText");
    QTest::addColumn<QString>("expectedRateText");
    QTest::addColumn<double>("expectedRate");
    // With only the SEK amount, the foreign amount is amount ÷ rate: 1000 ÷ 10 = 100.
    QTest::newRow("rate 10 on 1000 SEK") << "1000,00" << "" << 1000.0 << 0.0 << "10,00"
                                         << "1000,00" << "100,00" << "10,00" << 10.0;
    // With only the foreign amount, the SEK amount is foreign amount × rate: 12,5 × 10 = 125.
    QTest::newRow("rate 10 on 12,50 abroad") << "" << "12,50" << 0.0 << 12.5 << "10,00"
                                             << "125,00" << "12,50" << "10,00" << 10.0;
    // Without any amount the rate is cleared, both as text and as value.
    QTest::newRow("no amount: the rate goes") << "" << "" << 0.0 << 0.0 << "10,00" << "" << "" << "" << 0.0;
    // Rate 0 gives a foreign amount of 0 instead of a division by zero.
    QTest::newRow("rate 0 gives foreign 0") << "1000,00" << "" << 1000.0 << 0.0 << "0,00"
                                            << "1000,00" << "0,00" << "0,00" << 0.0;
}

void TestCodingRules::applyExchangeRate()
{
    QFETCH(QString, amountText);
    QFETCH(QString, foreignText);
    QFETCH(double, amount);
    QFETCH(double, foreignAmount);
    QFETCH(QString, rateText);
    QFETCH(QString, expectedAmountText);
    QFETCH(QString, expectedForeignText);
    QFETCH(QString, expectedRateText);
    QFETCH(double, expectedRate);
    // Only six members are given here, so the domestic flag keeps its default value.
    TPurchaseFields fields{amountText, foreignText, rateText, amount, foreignAmount, 0};
    ApplyExchangeRate(fields);
    QCOMPARE(fields.AmountText, expectedAmountText);
    QCOMPARE(fields.ForeignText, expectedForeignText);
    QCOMPARE(fields.RateText, expectedRateText);
    QCOMPARE(fields.ExchangeRate, expectedRate);
}

void TestCodingRules::gridAmountKeys_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");   // empty: the key is dropped
    QTest::newRow("digit") << "12" << "3" << "3";
    QTest::newRow("first comma") << "12" << "," << ",";
    QTest::newRow("second comma") << "12,5" << "," << "";
    // One minus sign is taken wherever it is typed; a second one is dropped, like a second comma.
    QTest::newRow("first minus anywhere") << "12" << "-" << "-";
    QTest::newRow("second minus") << "-12" << "-" << "";
    // A full stop is taken as the decimal comma, so it is dropped once the cell already has a
    // comma.
    QTest::newRow("full stop is the decimal comma") << "12" << "." << ",";
    QTest::newRow("full stop after a comma") << "12,5" << "." << "";
    QTest::newRow("letter") << "12" << "a" << "";
}

void TestCodingRules::gridAmountKeys()
{
    QFETCH(QString, cell);
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    const std::optional<QChar> result = FilterGridAmountKey(cell, typed.front());
    // A dropped key comes back as an empty optional, which is compared here as an empty string.
    QCOMPARE(result ? QString(*result) : QString(), taken);
}

QTEST_GUILESS_MAIN(TestCodingRules)
#include "tst_codingrules.moc"
