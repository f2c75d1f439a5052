// VAT codes, the chart of accounts with its own-coding relation, representation
// types and cards (demo company: accounts 1..18, VAT 1 = 25 %, 2 = 12 %).
#include "Card_Class.h"
#include "ChartOfAccount_Class.h"
#include "CompanyQueries.h"
#include "RepresentationType_Class.h"
#include "TestCompany.h"
#include "Vat_Class.h"

#include <QTest>

namespace {
// Counts the group-1 relation rows of an account. fkAccountNumber holds the account's key, not its
// number, e.g. 8 for account 5611.
int GroupRows(int accountKey)
{
    return Count(QStringLiteral("select count(*) from expense_AccountGroupChartOfAccountRelation "
                                "where fkAccountNumber = %1 and fkGroupID = 1").arg(accountKey));
}
}

// Every test function and data row starts from a fresh demo company, so keys such as 5, 7 and 19
// handed out by Save are predictable.
class TestAccounts : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void vatDisplayText_data();
    void vatDisplayText();
    void vatReadRoundedTo8Decimals();
    void vatInUse_data();
    void vatInUse();
    void findByAccountNumber_data();
    void findByAccountNumber();
    void vatKeyWrittenOnlyAbove0();
    void accountVatIsCachedUntilReload();
    void ownCodingFlag();
    void accountDelete_data();
    void accountDelete();
    void accountBookedByExportsIsKept_data();
    void accountBookedByExportsIsKept();
    void representationTypeAccounts();
    void representationTypeStoresAllColumns();
    void representationTypeInUse();
    void cardDisplayText_data();
    void cardDisplayText();
    void cardInUse();

private:
    std::unique_ptr<TTestCompany> m_company;
};

void TestAccounts::init()
{
    m_company = std::make_unique<TTestCompany>(TTestCompany::TSource::Demo);
}

void TestAccounts::cleanup()
{
    m_company.reset();
}

// Display text uses a decimal comma and shows no trailing zeros: 25.0 gives 25 and 12.5 gives
// 12,5. The value -1 is shown as it stands.
void TestAccounts::vatDisplayText_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("text");
    QTest::newRow("25") << 25.0 << "25";
    QTest::newRow("12.5") << 12.5 << "12,5";
    QTest::newRow("15.556") << 15.556 << "15,556";
    QTest::newRow("0") << 0.0 << "0";
    QTest::newRow("no automatic VAT") << -1.0 << "-1";
}

void TestAccounts::vatDisplayText()
{
    QFETCH(double, rate);
    QFETCH(QString, text);
    TVat vat;
    vat.VAT = rate;
    // Each row starts from a fresh demo, so the new code always gets key 5.
    QCOMPARE(vat.Save(), 5);
    TVat loaded;
    loaded.LoadById(5);
    QCOMPARE(loaded.GetDisplayText(), text);
}

void TestAccounts::vatReadRoundedTo8Decimals()
{
    // The stored 12.1234567851 has 5 as its ninth decimal, so reading at eight decimals gives
    // 12.12345679.
    Exec(QStringLiteral("update expense_Vat set VAT = 12.1234567851 where Vat_ID = 2"));
    TVat vat;
    vat.LoadById(2);
    QCOMPARE(vat.VAT, 12.12345679);
}

void TestAccounts::vatInUse_data()
{
    // Each filled row makes VAT code 5 used by another table. Delete must then refuse.
    QTest::addColumn<QString>("reference");   // a row that uses VAT code 5
    QTest::newRow("unused") << QString();
    QTest::newRow("account") << "update expense_ChartOfAccounts set fkVatID = 5 where ChartOfAccount_ID = 18";
    QTest::newRow("representation type") << "update expense_RepresentationTypes set fkVatID = 5 where RepresentationType_ID = 3";
}

void TestAccounts::vatInUse()
{
    QFETCH(QString, reference);
    // Code 5 is inserted directly so that only the reference row decides whether it is in use.
    Exec(QStringLiteral("insert into expense_Vat (Vat_ID, VAT) values (5, 15.556)"));
    if (!reference.isEmpty())
        Exec(reference);
    TVat vat;
    vat.LoadById(5);
    // 1 means the code was deleted, and -1 means the delete was refused because a row still refers
    // to it.
    QCOMPARE(vat.Delete(), reference.isEmpty() ? 1 : -1);
}

void TestAccounts::findByAccountNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("1930") << "1930" << 2 << "Företagskonto/checkkonto/affärskonto";
    QTest::newRow("unknown") << "9999" << 0 << "";
}

void TestAccounts::findByAccountNumber()
{
    QFETCH(QString, number);
    QFETCH(int, key);
    QFETCH(QString, name);
    TChartOfAccount account;
    // Loading account 12 first shows that a miss clears the earlier values rather than keeping
    // them. Key, name and VAT key all end at 0 or empty.
    account.LoadById(12);
    QCOMPARE(account.FindByAccountNumber(number), key);
    QCOMPARE(account.Id, key);
    QCOMPARE(account.AccountName, name);
    // The display text is the account number, so a cleared account shows 0.
    QCOMPARE(account.GetDisplayText(), key ? number : QStringLiteral("0"));
    QCOMPARE(account.fkVatID, key ? 4 : 0);
}

void TestAccounts::vatKeyWrittenOnlyAbove0()
{
    TChartOfAccount account;
    account.LoadById(6);
    // A VAT key of 0 is not written on an existing account, so the stored key 1 survives the save.
    account.fkVatID = 0;
    account.AccountName = QStringLiteral("Ändrad");
    account.Save();
    QCOMPARE(Scalar(QStringLiteral("select fkVatID from expense_ChartOfAccounts where ChartOfAccount_ID = 6")).toInt(), 1);

    TChartOfAccount added;
    added.AccountNumber = 4010;
    // A new account gets key 19, after the demo's 18. Its key 0 is stored as NULL.
    QCOMPARE(added.Save(), 19);
    QVERIFY(Scalar(QStringLiteral("select fkVatID from expense_ChartOfAccounts where ChartOfAccount_ID = 19")).isNull());
}

void TestAccounts::accountVatIsCachedUntilReload()
{
    TChartOfAccount account;
    account.LoadById(10);
    // Vat() hands back the same object on a repeated call. LoadById drops it, so account 6 then
    // yields its own 25 % code, not the cached 12 %.
    TVat* first = &account.Vat();
    QCOMPARE(first->VAT, 12.0);
    QCOMPARE(&account.Vat(), first);
    account.LoadById(6);
    QCOMPARE(account.Vat().VAT, 25.0);
}

// Own-coding accounts have no group row; the mark made by SetOwnAccount makes
// every later save of that object rewrite the relation.
void TestAccounts::ownCodingFlag()
{
    TChartOfAccount account;
    account.LoadById(8);   // 5611, an own-coding account
    QCOMPARE(account.IsOwnAccount(), true);
    // After SetOwnAccount(false), the group row deleted by hand comes back on the next save, and a
    // further save does not add a second one.
    account.SetOwnAccount(false);
    account.Save();
    Exec(QStringLiteral("delete from expense_AccountGroupChartOfAccountRelation where fkAccountNumber = 8"));
    account.Save();
    QCOMPARE(GroupRows(8), 1);
    account.Save();
    QCOMPARE(GroupRows(8), 1);
    QCOMPARE(account.IsOwnAccount(), false);

    // Marking the account own-coding again removes its group row on save.
    account.SetOwnAccount(true);
    account.Save();
    QCOMPARE(GroupRows(8), 0);

    // Without a SetOwnAccount call, a save leaves the relation alone: it neither adds a row nor
    // restores the row deleted by hand.
    TChartOfAccount untouched;
    untouched.LoadById(2);
    untouched.AccountName = QStringLiteral("Bank");
    untouched.Save();
    QCOMPARE(GroupRows(2), 1);
    Exec(QStringLiteral("delete from expense_AccountGroupChartOfAccountRelation where fkAccountNumber = 2"));
    untouched.Save();
    QCOMPARE(GroupRows(2), 0);
}

void TestAccounts::accountDelete_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("used by an account code") << 10 << -1;
    QTest::newRow("deduction account of a type") << 12 << -1;
    // Being only the non-deduction account of a representation type still counts as use.
    QTest::newRow("only a non-deduction account") << 13 << -1;
    QTest::newRow("named by a setting") << 18 << -1;
    // Account 16 has no use of any kind and is the only row that is deleted.
    QTest::newRow("unused own-coding account") << 16 << 1;
}

void TestAccounts::accountDelete()
{
    QFETCH(int, key);
    QFETCH(int, result);
    TChartOfAccount account;
    account.LoadById(key);
    // The group rows are counted before the delete, so a refused delete can be shown to keep them
    // unchanged.
    const int groupRows = GroupRows(key);
    QCOMPARE(account.Delete(), result);
    const bool gone = result == 1;
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ChartOfAccounts where ChartOfAccount_ID = %1").arg(key)),
             gone ? 0 : 1);
    QCOMPARE(GroupRows(key), gone ? 0 : groupRows);
}

void TestAccounts::accountBookedByExportsIsKept_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<int>("result");
    QTest::newRow("unused") << "" << 1;
    QTest::newRow("credit account of an invoice") << "update expense_Invoices set fkCreditAccount = 17" << -1;
    // Each row sets one of the five settings to key 17. addRow names the row after that setting.
    for (const char* setting : {"CREDITACCOUNT", "INCOMINGVAT", "ACCOUNTCODEDIFFACCOUNT", "INVOICEDIFFERENCE",
                                "PURCHASEDIFFERENCE"})
        QTest::addRow("%s", setting) << QStringLiteral("update expense_Settings set SettingValue = '17' "
                                                       "where SettingName = '%1'").arg(setting)
                                     << -1;
}

void TestAccounts::accountBookedByExportsIsKept()
{
    QFETCH(QString, use);
    QFETCH(int, result);
    if (!use.isEmpty())
        Exec(use);
    TChartOfAccount account;
    account.LoadById(17);
    // CanDelete must agree with Delete, so a caller that asks first gets the same answer.
    QCOMPARE(account.CanDelete(), result == 1);
    QCOMPARE(account.Delete(), result);
}

void TestAccounts::representationTypeAccounts()
{
    TRepresentationType type;
    type.LoadById(1);
    QCOMPARE(type.GetDisplayText(), QStringLiteral("Extern representation"));
    // Type 1 uses VAT at 12 %, with 6071 as deduction account and 6072 as non-deduction account.
    QCOMPARE(type.Vat().VAT, 12.0);
    TChartOfAccount* deduction = &type.DeductionAccount();
    QCOMPARE(deduction->AccountNumber, 6071);
    QCOMPARE(type.NonDeductionAccount().AccountNumber, 6072);

    // Setting the number the cached account already has keeps the same object and key 12.
    type.SetDeductionAccountNumber(QStringLiteral("6071"));
    QCOMPARE(&type.DeductionAccount(), deduction);
    QCOMPARE(type.fkDeductionAccountNumber, 12);

    // A new number is looked up to key 9, and the cached account follows it.
    type.SetDeductionAccountNumber(QStringLiteral("5800"));
    QCOMPARE(type.fkDeductionAccountNumber, 9);
    QCOMPARE(type.DeductionAccount().AccountNumber, 5800);

    // An unknown number sets key 0 and an empty account. After the save, the stored column reads
    // as 0.
    type.SetNonDeductionAccountNumber(QStringLiteral("9999"));
    QCOMPARE(type.fkNonDeductionAccountNumber, 0);
    QCOMPARE(type.NonDeductionAccount().AccountName, QString());
    type.Save();
    QCOMPARE(Scalar(QStringLiteral("select fkNonDeductionAccountNumber from expense_RepresentationTypes "
                                   "where RepresentationType_ID = 1")).toInt(), 0);

    // The cached account still showed 5800, so reading 6071 for type 2 shows that LoadById drops
    // it.
    type.LoadById(2);
    QCOMPARE(type.DeductionAccount().AccountNumber, 6071);
}

void TestAccounts::representationTypeStoresAllColumns()
{
    TRepresentationType type;
    type.RepresentationTypeName = QStringLiteral("Ny");
    // The new type gets key 7, one past the demo's rows.
    QCOMPARE(type.Save(), 7);
    // An empty VAT base and flat VAT are stored as NULL, not as 0.
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_RepresentationTypes where RepresentationType_ID = 7 "
                                  "and fkVatID = 0 and DeductionAmount = 0 and fkDeductionAccountNumber = 0 "
                                  "and fkNonDeductionAccountNumber = 0 and RepresentationTypeShortName = '' "
                                  "and VatBasePerPerson is null and FlatVatPerPerson is null")), 1);
    type.LoadById(7);
    QCOMPARE(type.VatBasePerPerson, std::nullopt);
    QCOMPARE(type.FlatVatPerPerson, std::nullopt);

    // 0 is an amount like any other, and stays apart from empty.
    type.VatBasePerPerson = 0;
    type.FlatVatPerPerson = 46;
    type.Save();
    type.LoadById(7);
    QCOMPARE(type.VatBasePerPerson, std::optional<double>(0));
    QCOMPARE(type.FlatVatPerPerson, std::optional<double>(46));

    // Amounts are read back at two decimals: 90.125 reads as 90.12 and 300.125 as 300.12.
    Exec(QStringLiteral("update expense_RepresentationTypes set DeductionAmount = 90.125, VatBasePerPerson = 300.125 "
                        "where RepresentationType_ID = 7"));
    type.LoadById(7);
    QCOMPARE(type.DeductionAmount, 90.12);
    QCOMPARE(type.VatBasePerPerson, std::optional<double>(300.12));
}

void TestAccounts::representationTypeInUse()
{
    TRepresentationType type;
    type.LoadById(3);
    // Delete checks for use at call time, so the purchase added after CanDelete still makes it
    // refuse.
    QCOMPARE(type.CanDelete(), true);
    // Purchase 4 belongs to the exported invoice.
    Exec(QStringLiteral("update expense_PurchaseRegistrations set fkRepresentationTypeID = 3 where PurchaseRegistration_ID = 4"));
    QCOMPARE(type.Delete(), -1);
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_RepresentationTypes where RepresentationType_ID = 3")), 1);
}

void TestAccounts::cardDisplayText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    // Type 2 appends the [PRIVAT] mark after name and number. Type 1 shows name and number alone.
    QTest::newRow("private") << 2 << "Visa 1234 [PRIVAT]";
    QTest::newRow("company") << 1 << "Visa 1234";
}

void TestAccounts::cardDisplayText()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    TCard card;
    card.CardName = QStringLiteral("Visa");
    card.CardNumber = QStringLiteral("1234");
    card.fkCardTypeID = type;
    const int key = card.Save();
    TCard loaded;
    loaded.LoadById(key);
    QCOMPARE(loaded.GetDisplayText(), text);
}

void TestAccounts::cardInUse()
{
    TCard used;
    used.LoadById(1);
    // Card 1 is in use in the demo, so Delete refuses. A new card with no uses deletes with 1.
    QCOMPARE(used.Delete(), -1);
    TCard fresh;
    fresh.CardName = QStringLiteral("Nytt");
    fresh.Save();
    QCOMPARE(fresh.Delete(), 1);
}

QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
