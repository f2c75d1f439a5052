// The three builders on small companies: what the summarised voucher, the
// detailed voucher and the SIE voucher make of the same coding.
#include "SIECompanyFixture.h"
#include "SIESelectionUnit.h"
#include "VoucherLinesUnit.h"
#include "SettingsUnit.h"

#include "Invoice_Class.h"

#include <QTest>

namespace {

// Each line is shown as account, the three internal-account values, the extra text and the amount
// formatted for SIE, joined by "|".
QStringList Describe(const TAccountCodeList& list)
{
    QStringList lines;
    for (const TAccountCodeRecord& line : list)
        lines.append(QStringList{line.AccountNumber, line.InternalAccount1, line.InternalAccount2,
                                 line.InternalAccount3, line.ExtraText, FormatSIEAmount(line.Amount)}
                         .join(u'|'));
    return lines;
}

// Each transaction is shown as account, its object text as SIE writes it, its text and its amount,
// joined by "|".
QStringList Describe(const TVer& voucher)
{
    QStringList lines;
    for (int i = 0; i < voucher.TransactionCount(); ++i) {
        const TTrans& transaction = voucher.Transaction(i);
        lines.append(QStringList{transaction.Account, transaction.ObjectsText(), transaction.Text,
                                 FormatSIEAmount(transaction.Amount)}
                         .join(u'|'));
    }
    return lines;
}

// The lines are sorted before they are described, so the expected lists follow the order of
// SortVoucherLines.
QStringList Summarised(int invoice)
{
    TVoucherSource source;
    TAccountCodeList list;
    BuildSummarisedVoucherLines(invoice, list, source);
    SortVoucherLines(list);
    return Describe(list);
}

// The invoice is loaded by its id, and its transactions are built into a voucher of a fresh
// document.
QStringList SIEVoucher(int invoiceId)
{
    TVoucherSource source;
    TSIE document;
    TVer& voucher = document.AddVoucher();
    TInvoice invoice;
    invoice.LoadById(invoiceId);
    BuildVoucherTransactions(voucher, invoice, document, source);
    return Describe(voucher);
}

QStringList DetailedInvoice(int invoice)
{
    TVoucherSource source;
    TAccountCodeList list;
    BuildDetailedInvoiceLines(invoice, list, source);
    return Describe(list);
}

QStringList DetailedPurchase(int purchase)
{
    TVoucherSource source;
    // The list starts with a row named "stale", and no expected list contains it. The builder must
    // therefore replace what the list held rather than add to it.
    TAccountCodeList list{{"stale", {}, {}, {}, {}, 1, {}}};
    BuildDetailedPurchaseLines(purchase, list, source);
    return Describe(list);
}

} // namespace

class TestVoucherLines : public QObject {
    Q_OBJECT
private slots:
    void textInOtherCaseIsTwoLinesButOneTransaction();
    void objectValuesInOtherCaseAreOneTransaction();
    void blankObjectValueIsNoObject();
    void missingAccountIsLeftEmptyInSIE();
    void periodRowsAreTheInvoicesOwn();
    void privatePurchaseIsOnlyOnTheDetailedVoucher();
    void invoiceWithTotalZero();
    void missingAccountsGetFallbackLabels_data();
    void missingAccountsGetFallbackLabels();
    void codeOnTheVatAccountMergesOnlyWhenPlain();
    void completeCodingBalances();
};

void TestVoucherLines::textInOtherCaseIsTwoLinesButOneTransaction()
{
    TSIECompany company;
    const int cc = company.AddInternalAccount("Kostnadsställe");
    // With this setting the cost-centre value "100" shows in the first internal-account column of
    // the summarised lines.
    SetSettingInt("INTERNALACCOUNTID1", cc);
    const int travel = company.AddAccount(4010, "Resor");
    const int invoice = company.AddInvoice("1", "2024-03-31", "2024-03-31", 300, company.Credit);
    const int purchase = company.AddPurchase(invoice, 300);
    company.AddCode(purchase, travel, 100, 20, "Taxi", {{cc, "100"}});
    company.AddCode(purchase, travel, 200, 40, "taxi", {{cc, "100"}});

    // Each code's amount includes its VAT: 100 less 20 gives 80 and 200 less 40 gives 160, with 60
    // of VAT. The texts differ only in case, so the summarised voucher keeps two lines.
    QCOMPARE(Summarised(invoice), (QStringList{"2640|||||60.00", "2890|||||-300.00", "4010|100|||Taxi|80.00",
                                               "4010|100|||taxi|160.00"}));
    // The SIE voucher merges the two codes despite the case of their texts: 80 + 160 = 240 on
    // 4010, with the text "taxi".
    QCOMPARE(SIEVoucher(invoice), (QStringList{R"(4010|"1" "100"|taxi|240.00)", "2640|||60.00", "2890|||-300.00"}));
}

void TestVoucherLines::objectValuesInOtherCaseAreOneTransaction()
{
    TSIECompany company;
    const int cc = company.AddInternalAccount("Kostnadsställe");
    const int project = company.AddInternalAccount("Projekt");
    const int travel = company.AddAccount(5800, "Resekostnader");
    const int invoice = company.AddInvoice("1", "2024-03-31", "2024-03-31", 60, company.Credit);
    const int purchase = company.AddPurchase(invoice, 60);
    company.AddCode(purchase, travel, 10, 0, "", {{cc, "ab"}, {project, "p1"}});
    company.AddCode(purchase, travel, 20, 0, "", {{cc, "AB"}, {project, "P1"}});
    company.AddCode(purchase, travel, 30, 0, "", {{cc, "AB"}});   // no project: a transaction of its own

    // "ab"/"p1" and "AB"/"P1" merge into one transaction of 10 + 20 = 30, which keeps the values
    // of the first code. The code with only a cost centre stays apart, also with 30.
    QCOMPARE(SIEVoucher(invoice), (QStringList{R"(5800|"1" "ab" "6" "p1"||30.00)", R"(5800|"1" "AB"||30.00)",
                                               "2890|||-60.00"}));
}

void TestVoucherLines::blankObjectValueIsNoObject()
{
    TSIECompany company;
    const int cc = company.AddInternalAccount("Kostnadsställe");
    const int travel = company.AddAccount(5800, "Resekostnader");
    const int invoice = company.AddInvoice("1", "2024-03-31", "2024-03-31", 60, company.Credit);
    const int purchase = company.AddPurchase(invoice, 60);
    company.AddCode(purchase, travel, 10, 0, "", {{cc, "   "}});
    company.AddCode(purchase, travel, 20, 0, "", {});
    company.AddCode(purchase, travel, 30, 0, "", {{cc, " 100 "}});
    company.AddCode(purchase, travel, 0, 0, "", {{cc, "100"}});

    // The blank value "   " counts as no object and merges with the code that has none (10 + 20).
    // " 100 " is trimmed to "100", and the code with amount 0 adds nothing.
    QCOMPARE(SIEVoucher(invoice), (QStringList{"5800|||30.00", R"(5800|"1" "100"||30.00)", "2890|||-60.00"}));
}

void TestVoucherLines::missingAccountIsLeftEmptyInSIE()
{
    TSIECompany company;
    // Neither credit account 999 nor code account 998 exists, so both lines have an empty account.
    // The net amount 100 is 125 less the VAT of 25.
    const int invoice = company.AddInvoice("1", "2024-03-31", "2024-03-31", 125, 999);
    company.AddCode(company.AddPurchase(invoice, 125), 998, 125, 25);

    QCOMPARE(SIEVoucher(invoice), (QStringList{"|||100.00", "2640|||25.00", "|||-125.00"}));
}

// The export reads the rows of a whole period at once; each invoice's share
// must be what reading that invoice alone gives, in the same order. The period
// sums the coded amounts itself: amounts held just under the öre, a sum that
// binary fractions put off the öre and half öre must sum as the database sums them.
void TestVoucherLines::periodRowsAreTheInvoicesOwn()
{
    TSIECompany company;
    const int cc = company.AddInternalAccount("Kostnadsställe");
    const int project = company.AddInternalAccount("Projekt");
    const int travel = company.AddAccount(5800, "Resekostnader");
    const int office = company.AddAccount(6110, "Kontorsmateriel");
    const int first = company.AddInvoice("1", "2024-03-01", "2024-03-01", 300, company.Credit);
    // The second invoice gets a card from AddCard(2), so cards are among what the period read must
    // match.
    const int second = company.AddInvoice("2", "2024-03-02", "2024-03-02", 90, company.Credit, company.AddCard(2));
    company.AddInvoice("3", "2024-03-03", "2024-03-03", 0, company.Credit);   // no purchases at all
    const int later = company.AddPurchase(second, 50);
    company.AddCode(later, office, 50, 10, "Papper", {{project, "P2"}});
    const int firstPurchase = company.AddPurchase(first, 200);
    company.AddCode(firstPurchase, office, 120, 24, "", {{cc, "100"}, {project, "P1"}});
    company.AddCode(firstPurchase, travel, 80, 0, "Taxi", {{cc, "200"}});
    company.AddPurchase(first, 100);                    // not coded
    company.AddPurchase(second, 40, true);              // private
    company.AddCode(company.AddPurchase(first, 0), travel, 0, 0);
    const int edges = company.AddInvoice("4", "2024-03-04", "2024-03-04", 570.04, company.Credit);
    // The purchase amount lies just under the öre, and its codes 0.1, 0.2 and 549.6299999999 add
    // up to a sum that binary fractions do not hold exactly.
    const int underTheOre = company.AddPurchase(edges, 549.9299999999);
    company.AddCode(underTheOre, travel, 0.1, 0);
    company.AddCode(underTheOre, travel, 0.2, 0);
    company.AddCode(underTheOre, office, 549.6299999999, 109.93);
    const int halves = company.AddPurchase(edges, 20.01);
    // Two codes of 10.005 each are half öre, and their VAT of 1.075 is another half-öre amount.
    company.AddCode(halves, office, 10.005, 1.075);
    company.AddCode(halves, travel, 10.005, 0);
    company.AddCode(company.AddPurchase(edges, 0.1), travel, 0.1, 0.0049999999);

    const QHash<int, TInvoiceRows> period = ReadSIESelectionRows(0, 0, TSIERowsDepth::Codes);
    // Invoice 3 has no purchases and is absent, so the period holds only invoices 1, 2 and 4.
    QCOMPARE(period.size(), 3);
    // The edge invoice's purchases, 549.9299999999 + 20.01 + 0.1, must give exactly 570.04.
    QCOMPARE(period[edges].PurchaseTotal, 570.04);
    // The codes 0.1 + 0.2 + 549.6299999999 must give a coded amount of exactly 549.93 for the
    // first purchase.
    QCOMPARE(period[edges].Purchases.front().CodedAmount, 549.93);
    TInvoice invoice;
    // For each invoice, what ReadInvoiceRows gives for that invoice alone is compared with the
    // period's share, row by row and in the same order.
    for (const int key : {first, second, edges}) {
        invoice.LoadById(key);
        const TInvoiceRows own = ReadInvoiceRows(invoice);
        const TInvoiceRows& read = period[key];
        QCOMPARE(read.PurchaseTotal, own.PurchaseTotal);
        QCOMPARE(read.Purchases.size(), own.Purchases.size());
        for (size_t p = 0; p < own.Purchases.size(); ++p) {
            const TPurchaseRow& a = read.Purchases[p];
            const TPurchaseRow& b = own.Purchases[p];
            QCOMPARE(a.Id, b.Id);
            QCOMPARE(a.Amount, b.Amount);
            QCOMPARE(a.CodedAmount, b.CodedAmount);
            QCOMPARE(a.Codes.size(), b.Codes.size());
            for (size_t c = 0; c < b.Codes.size(); ++c) {
                QCOMPARE(a.Codes[c].Id, b.Codes[c].Id);
                QCOMPARE(a.Codes[c].AccountKey, b.Codes[c].AccountKey);
                QCOMPARE(a.Codes[c].Amount, b.Codes[c].Amount);
                QCOMPARE(a.Codes[c].VatAmount, b.Codes[c].VatAmount);
                QCOMPARE(a.Codes[c].ExtraText, b.Codes[c].ExtraText);
                for (const int dimension : {cc, project})
                    QCOMPARE(a.Codes[c].InternalAccountValue(dimension), b.Codes[c].InternalAccountValue(dimension));
            }
        }
    }
}

void TestVoucherLines::privatePurchaseIsOnlyOnTheDetailedVoucher()
{
    TSIECompany company;
    const int office = company.AddAccount(6110, "Kontorsmateriel");
    const int food = company.AddAccount(5831, "Kost och logi");
    const int invoice = company.AddInvoice("1", "2024-03-31", "2024-03-31", 250, company.Credit);
    const int business = company.AddPurchase(invoice, 250);
    company.AddCode(business, office, 250, 50);
    const int privatePurchase = company.AddPurchase(invoice, 640, true);
    company.AddCode(privatePurchase, food, 600, 60);   // 40 not coded

    QCOMPARE(Summarised(invoice), (QStringList{"2640|||||50.00", "2890|||||-250.00", "6110|||||200.00"}));
    QCOMPARE(SIEVoucher(invoice), (QStringList{"6110|||200.00", "2640|||50.00", "2890|||-250.00"}));
    // The private purchase of 640 is coded with 600, including VAT of 60. This gives 540 on 5831
    // and 60 on VAT, and the uncoded 40 goes to the line labelled Notadiff.
    QCOMPARE(DetailedPurchase(privatePurchase),
             (QStringList{"5831|||||540.00", "2640|||||60.00", "Notadiff|||||40.00"}));
}

void TestVoucherLines::invoiceWithTotalZero()
{
    TSIECompany company;
    const int invoice = company.AddInvoice("1", "2024-03-31", "2024-03-31", 0, company.Credit);

    QCOMPARE(Summarised(invoice), QStringList());
    // The summarised and SIE vouchers are empty for a total of zero, while the detailed invoice
    // still has its credit line of 0.00.
    QCOMPARE(DetailedInvoice(invoice), QStringList{"2890|||||0.00"});
    QCOMPARE(SIEVoucher(invoice), QStringList());
}

void TestVoucherLines::missingAccountsGetFallbackLabels_data()
{
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QStringList>("summarised");
    QTest::addColumn<QStringList>("invoiceLines");
    QTest::addColumn<QStringList>("purchaseLines");

    // The invoice of 100.50 goes to credit as -100.50. The purchase of 100 coded with 99.50,
    // including VAT of 20, gives 79.50 and 20. The 0.50 left of the purchase goes to 6992 and the
    // 0.50 of the invoice to 1689, so the lines sum to zero.
    QTest::newRow("accounts configured")
        << true << QStringList{"1689|||||0.50", "2640|||||20.00", "2890|||||-100.50", "5800|||||79.50", "6992|||||0.50"}
        << QStringList{"2890|||||-100.50", "1689|||||0.50"}
        << QStringList{"5800|||||79.50", "2640|||||20.00", "6992|||||0.50"};
    // Without accounts, the lines carry labels in place of numbers, and the summarised order puts
    // these labels after 5800.
    QTest::newRow("accounts missing")
        << false
        << QStringList{"5800|||||79.50", "Fakturadiff|||||0.50", "Ingående moms|||||20.00", "Kreditkonto|||||-100.50",
                       "Notadiff|||||0.50"}
        << QStringList{"Kreditkonto|||||-100.50", "Fakturadiff|||||0.50"}
        << QStringList{"5800|||||79.50", "Ingående moms|||||20.00", "Notadiff|||||0.50"};
}

void TestVoucherLines::missingAccountsGetFallbackLabels()
{
    QFETCH(bool, configured);
    QFETCH(QStringList, summarised);
    QFETCH(QStringList, invoiceLines);
    QFETCH(QStringList, purchaseLines);

    TSIECompany company;
    const int travel = company.AddAccount(5800, "Resekostnader");
    const int invoiceDifference = company.AddAccount(1689, "Övriga fordringar");
    const int purchaseDifference = company.AddAccount(6992, "Ej avdragsgilla");
    const int missing = 999;
    // 999 is a key that no account has, so both difference settings point at nothing.
    SetSettingInt("INVOICEDIFFERENCE", configured ? invoiceDifference : missing);
    SetSettingInt("PURCHASEDIFFERENCE", configured ? purchaseDifference : missing);
    // Clearing INCOMINGVAT makes the VAT line fall back to the label "Ingående moms".
    if (!configured)
        SetSetting("INCOMINGVAT", QString());
    // A purchase of 100.00 coded with 99.50, on an invoice of 100.50.
    const int invoice = company.AddInvoice("1", "2024-03-31", "2024-03-31", 100.5,
                                           configured ? company.Credit : missing);
    const int purchase = company.AddPurchase(invoice, 100);
    company.AddCode(purchase, travel, 99.5, 20);

    QCOMPARE(Summarised(invoice), summarised);
    QCOMPARE(DetailedInvoice(invoice), invoiceLines);
    QCOMPARE(DetailedPurchase(purchase), purchaseLines);
}

void TestVoucherLines::codeOnTheVatAccountMergesOnlyWhenPlain()
{
    TSIECompany company;
    const int cc = company.AddInternalAccount("Kostnadsställe");
    SetSettingInt("INTERNALACCOUNTID1", cc);
    const int invoice = company.AddInvoice("1", "2024-03-31", "2024-03-31", 35, company.Credit);
    const int purchase = company.AddPurchase(invoice, 35);
    company.AddCode(purchase, company.IncomingVat, 10, 0);
    company.AddCode(purchase, company.IncomingVat, 5, 0, "Moms");
    company.AddCode(purchase, company.IncomingVat, 20, 4, "", {{cc, "100"}});

    // The plain code of 10 merges with the VAT of the third code: 10 + 4 gives 14. The code with
    // the text "Moms" and the one with cost centre "100" (20 less 4 = 16) stay apart.
    QCOMPARE(Summarised(invoice), (QStringList{"2640|||||14.00", "2640||||Moms|5.00", "2640|100||||16.00",
                                               "2890|||||-35.00"}));
}

void TestVoucherLines::completeCodingBalances()
{
    TSIECompany company;
    const int travel = company.AddAccount(5800, "Resekostnader");
    // A five-digit account sorts before 2640 in the expected list, so the sorted order is not
    // numeric.
    const int big = company.AddAccount(10000, "Femsiffrigt");
    const int invoice = company.AddInvoice("1", "2024-03-31", "2024-03-31", 1234.56, company.Credit);
    const int first = company.AddPurchase(invoice, 1000.01);
    company.AddCode(first, travel, 600.01, 120);
    company.AddCode(first, big, 400, 80);
    const int second = company.AddPurchase(invoice, 234.55);
    company.AddCode(second, travel, 234.55, 46.91);

    TVoucherSource source;
    TAccountCodeList list;
    BuildSummarisedVoucherLines(invoice, list, source);
    SortVoucherLines(list);
    // 5800 gets 600.01 - 120 + 234.55 - 46.91 = 667.65 and 10000 gets 400 - 80 = 320. VAT is 120 +
    // 80 + 46.91 = 246.91, so the debits add up to the credit of 1234.56.
    QCOMPARE(Describe(list), (QStringList{"10000|||||320.00", "2640|||||246.91", "2890|||||-1234.56",
                                          "5800|||||667.65"}));
    // Debit and credit are summed apart through AddDebitCredit, and their total, rounded to the
    // öre, must be zero.
    double debit = 0;
    double credit = 0;
    for (const TAccountCodeRecord& line : list)
        AddDebitCredit(debit, credit, line.Amount);
    QCOMPARE(RoundTo2(debit + credit), 0.0);
}

QTEST_GUILESS_MAIN(TestVoucherLines)
#include "tst_voucherlines.moc"
