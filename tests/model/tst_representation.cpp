// The representation split (demo company: VAT 1 = 25 %, 2 = 12 %; accounts
// 12 = 6071 deductible, 13 = 6072 non-deductible, 5 = rounding).
#include "AccountCode_Class.h"
#include "ErrorUnit.h"
#include "CompanyQueries.h"
#include "RepresentationUnit.h"
#include "TestCompany.h"

#include <QTest>

namespace {

// A VAT code of the company's own whose rate -1 means no automatic VAT.
constexpr int NoAutomaticVat = 5;

using TAmount = std::optional<double>;
// An absent optional, for a representation type with no VAT base or no flat VAT.
const TAmount Empty;

// Creates a representation type that deducts the given amount per person and books to accounts 12
// and 13, and returns its key; each call also writes VAT code 5 with rate -1, and insert or
// replace keeps that a single row.
int AddType(double deductionAmount, int vatId, TAmount vatBase = Empty, TAmount flatVat = Empty)
{
    Exec(QStringLiteral("insert or replace into expense_Vat (Vat_ID, VAT) values (%1, -1)").arg(NoAutomaticVat));
    TRepresentationType type;
    type.RepresentationTypeName = QStringLiteral("Test");
    type.DeductionAmount = deductionAmount;
    type.VatBasePerPerson = vatBase;
    type.FlatVatPerPerson = flatVat;
    type.fkVatID = vatId;
    type.fkDeductionAccountNumber = 12;
    type.fkNonDeductionAccountNumber = 13;
    return type.Save();
}

// A foreign purchase is bought at the rate 10.
int AddPurchase(double amount, bool local)
{
    // The foreign amount is the amount divided by the rate 10, so 800 gives 80; a domestic
    // purchase has an empty currency and rate 1.
    TPurchaseRegistration purchase;
    purchase.fkInvoiceID = 1;
    purchase.Amount = amount;
    purchase.ForeignAmount = local ? amount : amount / 10;
    purchase.ExchangeRate = local ? 1 : 10;
    purchase.Currency = local ? QString() : ForeignCurrency;
    return purchase.Save();
}

void AddCode(int purchase, double amount, int type)
{
    TAccountCode code;
    code.fkPurchaseRegistrationID = purchase;
    code.Amount = amount;
    code.ForeignAmount = amount;
    // Codes added by hand go to account 14, apart from the representation accounts 12 and 13.
    code.fkAccountNumber = 14;
    code.Type = type;
    code.Save();
}

// One written account-code line: its account, amount, VAT and foreign amount.
struct TLine {
    int Account;
    double Amount;
    double Vat;
    double Foreign;
};

// The purchase's representation lines, in the order written.
QList<TLine> Lines(int purchase)
{
    // Only Type 1 rows are read, ordered by key, so index 0 is the first line the split wrote; the
    // checks below rely on that being the deductible line.
    TValdrona_ADOQuery query;
    query.OpenSQL(QStringLiteral("select * from expense_AccountCodes where Type = 1 and fkPurchaseRegistrationID = %1 "
                                 "order by AccountCode_ID").arg(purchase));
    QList<TLine> lines;
    for (; !query.Eof(); query.Next()) {
        lines.append({query.FieldAsInteger(QStringLiteral("fkAccountNumber")), query.FieldAsFloat(QStringLiteral("Amount")),
                      query.FieldAsFloat(QStringLiteral("VatAmount")), query.FieldAsFloat(QStringLiteral("ForeignAmount"))});
    }
    return lines;
}

// Counts the codes of one type on a purchase, used to show that other and own codes survive a
// rerun.
int CodesOfType(int purchase, int type)
{
    return Count(QStringLiteral("select count(*) from expense_AccountCodes where fkPurchaseRegistrationID = %1 and Type = %2")
                     .arg(purchase).arg(type));
}

} // namespace

class TestRepresentation : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void split_data();
    void split();
    void partialFigures();
    void secondRunReplacesItsLines();
    void wholePurchaseCodedElsewhere();
    void unknownType();
    void missingRoundingAccount();
    void internalAccountValues();
    void roundingLine_data();
    void roundingLine();

private:
    // A fresh demo company for each test function and each data row.
    std::unique_ptr<TTestCompany> m_company;
};

void TestRepresentation::init()
{
    m_company = std::make_unique<TTestCompany>(TTestCompany::TSource::Demo);
}

void TestRepresentation::cleanup()
{
    m_company.reset();
}

void TestRepresentation::split_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("local");
    QTest::addColumn<double>("perPerson");
    QTest::addColumn<TAmount>("vatBase");
    QTest::addColumn<TAmount>("flatVat");
    QTest::addColumn<int>("persons");
    QTest::addColumn<int>("vatId");
    QTest::addColumn<double>("extra");
    QTest::addColumn<double>("deductible");
    QTest::addColumn<double>("vat");
    QTest::addColumn<double>("deductibleForeign");
    QTest::addColumn<double>("nonDeductible");   // 0: no line
    QTest::addColumn<double>("nonDeductibleForeign");
    // The rule before 2017: no VAT base, so VAT on the deductible amount.
    QTest::newRow("800, 2 persons, 25 %") << 800.0 << true << 90.0 << Empty << Empty << 2 << 1 << 0.0 << 225.0 << 45.0 << 225.0 << 575.0 << 575.0;
    // The cap of 225 exceeds the bill, so all 200 is deductible and the VAT is what the bill
    // holds: 200 − 200 / 1.25 = 40.
    QTest::newRow("200, all deductible") << 200.0 << true << 90.0 << Empty << Empty << 2 << 1 << 0.0 << 200.0 << 40.0 << 200.0 << 0.0 << 0.0;
    // The bill's VAT is taken from the 400 left after the extra, 42.86, which is above 12 % of 3 ×
    // 90 = 32.40, so 270 + 32.40 = 302.40 is deductible and 197.60 is not.
    QTest::newRow("500, 3 persons, 12 %, extra 100") << 500.0 << true << 90.0 << Empty << Empty << 3 << 2 << 100.0 << 302.40 << 32.40 << 302.40 << 197.60 << 197.60;
    // Abroad no VAT is claimed, so 180 is deductible (18 foreign at rate 10) and 620 is not (62
    // foreign).
    QTest::newRow("800 abroad at 10") << 800.0 << false << 90.0 << Empty << Empty << 2 << 1 << 0.0 << 180.0 << 0.0 << 18.0 << 620.0 << 62.0;
    // With no persons nothing is deductible, yet a deductible line of 0 is still written before
    // the line of 800.
    QTest::newRow("0 persons") << 800.0 << true << 90.0 << Empty << Empty << 0 << 1 << 0.0 << 0.0 << 0.0 << 0.0 << 800.0 << 800.0;
    // The extra 300 leaves −100, whose 25 % VAT is −20; that is below 45, so the deductible line
    // is 180 − 20 = 160 and 40 remains.
    QTest::newRow("extra larger than the remainder") << 200.0 << true << 90.0 << Empty << Empty << 2 << 1 << 300.0 << 160.0 << -20.0 << 160.0 << 40.0 << 40.0;
    // D = 90,10 + 22,525 lies on a half öre: the lines must still add up to the
    // purchase, and the net of the deductible line is 90,10 to the öre.
    QTest::newRow("deductible on a half öre") << 463.45 << true << 90.10 << Empty << Empty << 1 << 1 << 0.0 << 112.62 << 22.52 << 112.62 << 350.83 << 350.83;
    // Rate -1 claims no VAT, so only the 180 net is deductible.
    QTest::newRow("no automatic VAT") << 800.0 << true << 90.0 << Empty << Empty << 2 << NoAutomaticVat << 0.0 << 180.0 << 0.0 << 180.0 << 620.0 << 620.0;
    // Today's rules: a meal deducts nothing and reclaims VAT on at most 300 per
    // person, or a flat 46 per person on a bill of mixed rates; other
    // entertainment deducts 180 per person and reclaims the VAT on it.
    QTest::newRow("meal, VAT on 300 each") << 1500.0 << true << 0.0 << TAmount(300) << Empty << 3 << 1 << 0.0 << 225.0 << 225.0 << 225.0 << 1275.0 << 1275.0;
    // 4 × 300 of base would give 300 VAT, but the bill holds only 1000 − 800 = 200.
    QTest::newRow("meal, VAT of the bill below the base") << 1000.0 << true << 0.0 << TAmount(300) << Empty << 4 << 1 << 0.0 << 200.0 << 200.0 << 200.0 << 800.0 << 800.0;
    // The flat VAT is 4 × 46 = 184.
    QTest::newRow("meal of mixed rates, flat VAT") << 2000.0 << true << 0.0 << Empty << TAmount(46) << 4 << 1 << 0.0 << 184.0 << 184.0 << 184.0 << 1816.0 << 1816.0;
    // 2 × 180 = 360 plus 25 % VAT of 90 gives 450.
    QTest::newRow("other entertainment, 180 each") << 900.0 << true << 180.0 << TAmount(180) << Empty << 2 << 1 << 0.0 << 450.0 << 90.0 << 450.0 << 450.0 << 450.0;
    // The flat VAT takes the place of the VAT on the base, but never more than the bill holds.
    QTest::newRow("flat VAT before the base") << 2000.0 << true << 0.0 << TAmount(300) << TAmount(46) << 4 << 1 << 0.0 << 184.0 << 184.0 << 184.0 << 1816.0 << 1816.0;
    // 4 × 46 = 184 exceeds the bill's VAT at 12 %, 300 − 300 / 1.12 = 32.14, so that is what is
    // deducted.
    QTest::newRow("flat VAT above the bill's") << 300.0 << true << 0.0 << Empty << TAmount(46) << 4 << 2 << 0.0 << 32.14 << 32.14 << 32.14 << 267.86 << 267.86;
    // With VAT rate -1 even the flat VAT is dropped, so the whole 2000 is non-deductible.
    QTest::newRow("flat VAT, no automatic VAT") << 2000.0 << true << 0.0 << Empty << TAmount(46) << 4 << NoAutomaticVat << 0.0 << 0.0 << 0.0 << 0.0 << 2000.0 << 2000.0;
    // Abroad the meal claims no VAT and deducts nothing, so all 1500 (150 foreign) is
    // non-deductible.
    QTest::newRow("meal abroad") << 1500.0 << false << 0.0 << TAmount(300) << Empty << 3 << 1 << 0.0 << 0.0 << 0.0 << 0.0 << 1500.0 << 150.0;
    // V = 300,10 × 25 % = 75,025 and D = 90,10 + 75,025 lie on a half öre: the
    // net of the deductible line is still 90,10 to the öre.
    QTest::newRow("VAT base on a half öre") << 1000.0 << true << 90.10 << TAmount(300.10) << Empty << 1 << 1 << 0.0 << 165.12 << 75.02 << 165.12 << 834.88 << 834.88;
}

void TestRepresentation::split()
{
    QFETCH(double, amount);
    QFETCH(bool, local);
    QFETCH(double, perPerson);
    QFETCH(TAmount, vatBase);
    QFETCH(TAmount, flatVat);
    QFETCH(int, persons);
    QFETCH(int, vatId);
    QFETCH(double, extra);
    QFETCH(double, deductible);
    QFETCH(double, vat);
    QFETCH(double, deductibleForeign);
    QFETCH(double, nonDeductible);
    QFETCH(double, nonDeductibleForeign);
    const int type = AddType(perPerson, vatId, vatBase, flatVat);
    const int purchase = AddPurchase(amount, local);
    TRepresentation representation(nullptr, type, purchase, extra, persons);
    representation.Split();

    const QList<TLine> lines = Lines(purchase);
    // Two lines when something is non-deductible, otherwise only the deductible line, which always
    // comes first on account 12.
    QCOMPARE(lines.size(), nonDeductible != 0 ? 2 : 1);
    QCOMPARE(lines[0].Account, 12);
    QCOMPARE(lines[0].Amount, deductible);
    QCOMPARE(lines[0].Vat, vat);
    QCOMPARE(lines[0].Foreign, deductibleForeign);
    if (nonDeductible != 0) {
        QCOMPARE(lines[1].Account, 13);
        QCOMPARE(lines[1].Amount, nonDeductible);
        QCOMPARE(lines[1].Vat, 0.0);
        QCOMPARE(lines[1].Foreign, nonDeductibleForeign);
    }
    TPurchaseRegistration stored;
    stored.LoadById(purchase);
    QCOMPARE(stored.fkRepresentationTypeID, type);
    QCOMPARE(stored.NumberOfPersons, persons);
    QCOMPARE(stored.ExtraAmount, extra);
    // The split stores type, persons and extra on the purchase but keeps the number 4 it got from
    // AddPurchase.
    QCOMPARE(stored.PurchaseNumber, 4);
}

void TestRepresentation::partialFigures()
{
    // The same case as the row with extra 100: type 90 at 12 %, purchase 500, 3 persons.
    TRepresentation representation(nullptr, AddType(90, 2), AddPurchase(500, true), 100, 3);
    representation.Split();
    // Remaining is the uncoded amount before the extra, 500, while the VAT in it is taken from the
    // 400 left after the extra.
    QCOMPARE(representation.Remaining(), 500.0);
    QCOMPARE(representation.MaxVat(), 32.4);
    QCOMPARE(representation.VatInRemaining(), 400 - 400 / 1.12);
    QCOMPARE(representation.DeductibleVat(), 32.4);
    QCOMPARE(representation.MaxDeductible(), 302.4);
    QCOMPARE(representation.DeductibleAmount(), 302.4);
    QCOMPARE(representation.NonDeductibleAmount(), 197.6);
}

void TestRepresentation::secondRunReplacesItsLines()
{
    const int type = AddType(90, 1);
    const int purchase = AddPurchase(800, true);
    // Codes of 100 and 50 leave 650 to split: 225 deductible and 425 not.
    AddCode(purchase, 100, ctOther);
    AddCode(purchase, 50, ctOwn);
    // A second run must replace the first run's representation lines rather than add to them, and
    // must leave the other and own codes alone.
    for (int run = 0; run < 2; ++run) {
        TRepresentation representation(nullptr, type, purchase, 0, 2);
        representation.Split();
        QCOMPARE(representation.Remaining(), 650.0);
    }
    const QList<TLine> lines = Lines(purchase);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].Amount, 225.0);
    QCOMPARE(lines[1].Amount, 425.0);
    QCOMPARE(CodesOfType(purchase, ctOther), 1);
    QCOMPARE(CodesOfType(purchase, ctOwn), 1);
}

void TestRepresentation::wholePurchaseCodedElsewhere()
{
    const int purchase = AddPurchase(800, true);
    // Fully coded elsewhere, the remaining 0 yields one deductible line of 0 and no non-deductible
    // line.
    AddCode(purchase, 800, ctOwn);
    TRepresentation representation(nullptr, AddType(90, 1), purchase, 0, 2);
    representation.Split();
    const QList<TLine> lines = Lines(purchase);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].Account, 12);
    QCOMPARE(lines[0].Amount, 0.0);
}

void TestRepresentation::unknownType()
{
    const int purchase = AddPurchase(800, true);
    // Type 99 does not exist: both lines go to account 0, all 800 is non-deductible, and no type
    // is stored on the purchase.
    TRepresentation representation(nullptr, 99, purchase, 0, 2);
    representation.Split();
    const QList<TLine> lines = Lines(purchase);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].Account, 0);
    QCOMPARE(lines[0].Amount, 0.0);
    QCOMPARE(lines[1].Account, 0);
    QCOMPARE(lines[1].Amount, 800.0);
    QVERIFY(Scalar(QStringLiteral("select fkRepresentationTypeID from expense_PurchaseRegistrations "
                                  "where PurchaseRegistration_ID = %1").arg(purchase)).isNull());
}

void TestRepresentation::missingRoundingAccount()
{
    const int type = AddType(90, 1);
    const int purchase = AddPurchase(800, true);
    // An existing representation line of 800, to show that the failed split leaves it in place.
    AddCode(purchase, 800, ctRepresentation);
    Exec(QStringLiteral("delete from expense_Settings where SettingName = 'ACCOUNTCODEDIFFACCOUNT'"));
    TRepresentation representation(nullptr, type, purchase, 0, 2);
    try {
        // The failure leaves the earlier line as the only one and stores no type on the purchase.
        representation.Split();
        QFAIL("the split must not run without a rounding account");
    } catch (const EError& error) {
        QCOMPARE(error.Message(), QStringLiteral("Fel: Inget öresavrundningskonto valt i inställningar."));
    }
    const QList<TLine> lines = Lines(purchase);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].Amount, 800.0);
    TPurchaseRegistration stored;
    stored.LoadById(purchase);
    QCOMPARE(stored.fkRepresentationTypeID, 0);
}

// The demo names internal account 1 the cost centre and 2 the project; no cost unit is given.
void TestRepresentation::internalAccountValues()
{
    const int purchase = AddPurchase(800, true);
    TRepresentation representation(nullptr, AddType(90, 1), purchase, 0, 2);
    // Both the deductible and non-deductible lines get these as internal-account values 1 and 2.
    representation.CostCentre = QStringLiteral("100");
    representation.Project = QStringLiteral("P9");
    representation.Split();
    // group_concat over rows ordered by internal account joins the values as id=value pairs
    // separated by blanks.
    const QString values = QStringLiteral(
        "select group_concat(fkInternalAccount_ID || '=' || Data, ' ') from (select * from expense_PREL "
        "join expense_AccountCodes on AccountCode_ID = fkAccountCode_ID where fkPurchaseRegistrationID = %1 "
        "and fkAccountNumber = %2 order by fkInternalAccount_ID)").arg(purchase);
    QCOMPARE(Scalar(values.arg(12)).toString(), QStringLiteral("1=100 2=P9"));
    QCOMPARE(Scalar(values.arg(13)).toString(), QStringLiteral("1=100 2=P9"));
}

void TestRepresentation::roundingLine_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("lines");
    // Abroad a third line carries the rounding leftover; at home only the two split lines are
    // written.
    QTest::newRow("abroad") << false << 3;
    QTest::newRow("domestic") << true << 2;
}

// The lines are rounded to cents; a foreign purchase gets what they leave of
// its amount on the rounding account, as it is, without a foreign amount.
void TestRepresentation::roundingLine()
{
    QFETCH(bool, local);
    QFETCH(int, lines);
    const int purchase = AddPurchase(800, local);
    TRepresentation representation(nullptr, AddType(90, 1), purchase, 0, 2);
    representation.CostCentre = QStringLiteral("100");
    // Set on the purchase the split holds, so the split works from 800.004 and has a fraction of a
    // cent left over.
    representation.Purchase().Amount = 800.004;
    representation.Split();
    const QList<TLine> written = Lines(purchase);
    QCOMPARE(written.size(), lines);
    if (local)
        return;
    // The non-deductible line is still 620 to the cent.
    QCOMPARE(written[1].Amount, 620.0);
    QCOMPARE(written[2].Account, 5);
    // The leftover is expected as (800.004 × 100 − 800 × 100) / 100, on the rounding account, with
    // no foreign amount and no VAT.
    QCOMPARE(written[2].Amount, (800.004 * 100 - 800.0 * 100) / 100);
    QCOMPARE(written[2].Foreign, 0.0);
    QCOMPARE(written[2].Vat, 0.0);
    // The rounding line, the last one written, gets no internal-account values although a cost
    // centre is set.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_PREL where fkAccountCode_ID = "
                                  "(select max(AccountCode_ID) from expense_AccountCodes)")), 0);
}

QTEST_GUILESS_MAIN(TestRepresentation)
#include "tst_representation.moc"
