// The account and VAT fields of the administration screens: VAT positions,
// the VAT combo box, typed account numbers and the account settings.
#include "AccountFieldsUnit.h"

#include "CompanyQueries.h"
#include "SettingsUnit.h"
#include "TestCompany.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// Each slot that reads the database builds its own TTestCompany, so no case sees another case's
// changes; vatPositions needs no company at all.
class TestAccountFields : public QObject {
    Q_OBJECT
private slots:
    void vatPositions();
    void fillVatComboBoxShowsRatesInKeyOrder();
    void checkAccountNumber_data();
    void checkAccountNumber();
    void checkAccountEditTrimsAndNames();
    void accountSettingsRoundTrip_data();
    void accountSettingsRoundTrip();
};

void TestAccountFields::vatPositions()
{
    // Positions and VAT keys differ by one: position 0 is key 1, position 4 is key 5 and key 3
    // sits at position 2, while a negative position gives key 0.
    QCOMPARE(VatIdOfPosition(0), 1);
    QCOMPARE(VatIdOfPosition(4), 5);
    QCOMPARE(VatIdOfPosition(-1), 0);
    QCOMPARE(VatPositionOfId(3), 2);
}

void TestAccountFields::fillVatComboBoxShowsRatesInKeyOrder()
{
    const TTestCompany company;
    // Changing the rate of key 2 shows that the combo reads its texts from the table and writes
    // them with a decimal comma, so 12.5 appears as "12,5" in the second item, after key 1's "25".
    Exec(QStringLiteral("UPDATE expense_Vat SET VAT = 12.5 WHERE Vat_ID = 2"));
    QComboBox combo;
    // The second argument is used as the item to select: 2 selects the third item, and -1 falls
    // back to the first.
    FillVatComboBox(&combo, 2);
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.itemText(0), QStringLiteral("25"));
    QCOMPARE(combo.itemText(1), QStringLiteral("12,5"));
    QCOMPARE(combo.currentIndex(), 2);
    FillVatComboBox(&combo, -1);
    QCOMPARE(combo.currentIndex(), 0);
}

void TestAccountFields::checkAccountNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    // A blank text counts as valid, with key 0 and no name, so an empty field passes the check.
    QTest::newRow("empty") << "  " << true << 0 << "";
    QTest::newRow("in the chart, blanks around") << " 1930 " << true << 2
                                                 << "Företagskonto/checkkonto/affärskonto";
    // An unknown number and a text holding a quote both fail and give key 0 and no name.
    QTest::newRow("not in the chart") << "9999" << false << 0 << "";
    QTest::newRow("a quote") << "19'30" << false << 0 << "";
}

void TestAccountFields::checkAccountNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, id);
    QFETCH(QString, name);
    const TTestCompany company;
    const TAccountCheck check = CheckAccountNumber(text);
    // Number is always the trimmed text, whatever the outcome.
    QCOMPARE(check.Number, text.trimmed());
    QCOMPARE(check.Valid, valid);
    QCOMPARE(check.AccountId, id);
    QCOMPARE(check.AccountName, name);
}

void TestAccountFields::checkAccountEditTrimsAndNames()
{
    const TTestCompany company;
    QLineEdit edit(QStringLiteral(" 2640 "));
    QLabel label(QStringLiteral("old"));
    // A number of the chart passes; the trimmed number is written back into the edit and the label
    // gets the account's name.
    QVERIFY(CheckAccountEdit(&edit, &label));
    QCOMPARE(edit.text(), QStringLiteral("2640"));
    QCOMPARE(label.text(), QStringLiteral("Ingående moms"));
    edit.setText(QStringLiteral("1234"));
    // An unknown number fails and empties the label instead of leaving the old name.
    QVERIFY(!CheckAccountEdit(&edit, &label));
    QCOMPARE(label.text(), QString());
    edit.clear();
    // The label can be left out, and an empty edit passes.
    QVERIFY(CheckAccountEdit(&edit));
}

void TestAccountFields::accountSettingsRoundTrip_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shownNumber");
    QTest::addColumn<QString>("shownName");
    // Saving stores the account's key (2 for 1930), not its number; loading turns the key back
    // into the number and the name.
    QTest::newRow("number of the chart stores its key") << " 1930" << "2" << "1930"
                                                         << "Företagskonto/checkkonto/affärskonto";
    QTest::newRow("empty stores empty text") << "" << "" << "" << "";
    // An unknown number is stored as "0", which loads as empty fields, the same as an empty
    // setting.
    QTest::newRow("unknown number stores 0") << "9999" << "0" << "" << "";
}

void TestAccountFields::accountSettingsRoundTrip()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shownNumber);
    QFETCH(QString, shownName);
    const TTestCompany company;
    const QLineEdit typedEdit(typed);
    SaveAccountSetting(CompanySetting::CreditAccount, &typedEdit);
    // The default "none" tells a setting never written apart from one stored as empty text.
    QCOMPARE(GetSetting(QStringLiteral("CREDITACCOUNT"), QStringLiteral("none")), stored);
    // The "x" texts show that loading overwrites both widgets even when it has nothing to show.
    QLineEdit shown(QStringLiteral("x"));
    QLabel label(QStringLiteral("x"));
    LoadAccountSetting(CompanySetting::CreditAccount, &shown, &label);
    QCOMPARE(shown.text(), shownNumber);
    QCOMPARE(label.text(), shownName);
}

QTEST_MAIN(TestAccountFields)
#include "tst_accountfields.moc"
