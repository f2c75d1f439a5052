// The screen helpers: combo positions, account lists, typed account numbers,
// account settings and the account picker through the prompt seam.
#include "ValdronaGuiUtils.h"

#include "ChartOfAccount_Class.h"
#include "CompanyQueries.h"
#include "QueryUnit.h"
#include "ScriptedPrompt.h"
#include "SettingsUnit.h"
#include "TestCompany.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// Each fill reads the query from its current row on, so every use below reloads and reopens the
// template first.
void OpenTemplate(TValdrona_ADOQuery& query, const QString& name)
{
    query.LoadTemplate(name);
    query.OpenTemplate();
}

} // namespace

// Only slots that read the database build a TTestCompany; the position helpers are checked on
// plain values.
class TestGuiUtils : public QObject {
    Q_OBJECT
private slots:
    void keyedComboPosition_data();
    void keyedComboPosition();
    void plainComboPosition_data();
    void plainComboPosition();
    void vatPositions();
    void fillComboBoxWithAndWithoutKey();
    void fillVatComboBoxShowsRatesInKeyOrder();
    void fillAccountListViewOwnsItsAccounts();
    void checkAccountNumber_data();
    void checkAccountNumber();
    void checkAccountEditTrimsAndNames();
    void accountSettingsRoundTrip_data();
    void accountSettingsRoundTrip();
    void selectAccountReturnsKeyOrNumber();
    void selectAccountWithEmptyChart();
};

void TestGuiUtils::keyedComboPosition_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expected");
    // KeyedComboPosition gives the position of the key; a missing key gives 0, of two equal keys
    // the last wins, and an empty list gives 0.
    QTest::newRow("matching key") << 7 << QList<int>{3, 5, 7, 9} << 2;
    QTest::newRow("no row has the key: first item") << 7 << QList<int>{1, 2, 3, 4, 5, 6, 8, 9} << 0;
    QTest::newRow("the last of two equal keys") << 4 << QList<int>{4, 1, 4} << 2;
    QTest::newRow("no items") << 1 << QList<int>{} << 0;
}

void TestGuiUtils::keyedComboPosition()
{
    QFETCH(int, value);
    QFETCH(QList<int>, keys);
    QFETCH(int, expected);
    QCOMPARE(KeyedComboPosition(value, keys), expected);
}

void TestGuiUtils::plainComboPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");
    // PlainComboPosition takes the value as the position while it is below the count; a negative
    // value gives 0 and one at or past the count gives -1.
    QTest::newRow("value 7 is the eighth item") << 7 << 10 << 7;
    QTest::newRow("negative selects the first") << -1 << 10 << 0;
    QTest::newRow("beyond the last selects none") << 10 << 10 << -1;
}

void TestGuiUtils::plainComboPosition()
{
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(int, expected);
    QCOMPARE(PlainComboPosition(position, count), expected);
}

void TestGuiUtils::vatPositions()
{
    QCOMPARE(VatIdOfPosition(0), 1);
    QCOMPARE(VatIdOfPosition(4), 5);
    QCOMPARE(VatIdOfPosition(-1), 0);
    QCOMPARE(VatPositionOfId(3), 2);
}

void TestGuiUtils::fillComboBoxWithAndWithoutKey()
{
    const TTestCompany company;
    // Account key 7 (5460) is gone, so no row carries the key 7.
    Exec(QStringLiteral("DELETE FROM expense_ChartOfAccounts WHERE ChartOfAccount_ID = 7"));
    QComboBox combo;
    combo.setEditable(true);
    TValdrona_ADOQuery query;
    OpenTemplate(query, QStringLiteral("getChartOfAccounts.sql"));
    FillComboBox(&combo, 7, query, QStringLiteral("AccountName"), QStringLiteral("ChartOfAccount_ID"));
    // Filling turns off the combo's editing.
    QVERIFY(!combo.isEditable());
    QCOMPARE(combo.count(), 17);
    // Key 7 is gone, so the first item is selected; its data holds key 1.
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(combo.itemData(0).toInt(), 1);

    OpenTemplate(query, QStringLiteral("getChartOfAccounts.sql"));
    FillComboBox(&combo, 9, query, QStringLiteral("AccountName"), QStringLiteral("ChartOfAccount_ID"));
    QCOMPARE(combo.currentText(), QStringLiteral("Resekostnader"));

    OpenTemplate(query, QStringLiteral("getChartOfAccounts.sql"));
    // Without a key column the value is a plain position: 7 selects the eighth item, and items
    // carry no data.
    FillComboBox(&combo, 7, query, QStringLiteral("AccountName"));
    QCOMPARE(combo.count(), 17);
    QCOMPARE(combo.currentIndex(), 7);
    QVERIFY(!combo.itemData(0).isValid());

    // From the current row on: a query moved on by one fills one item less.
    OpenTemplate(query, QStringLiteral("getChartOfAccounts.sql"));
    // A query moved on by one row fills 16 items, and a negative value selects the first.
    query.Next();
    FillComboBox(&combo, -3, query, QStringLiteral("AccountName"));
    QCOMPARE(combo.count(), 16);
    QCOMPARE(combo.currentIndex(), 0);
}

void TestGuiUtils::fillVatComboBoxShowsRatesInKeyOrder()
{
    const TTestCompany company;
    Exec(QStringLiteral("UPDATE expense_Vat SET VAT = 12.5 WHERE Vat_ID = 2"));
    QComboBox combo;
    FillVatComboBox(&combo, 2);
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.itemText(0), QStringLiteral("25"));
    QCOMPARE(combo.itemText(1), QStringLiteral("12,5"));
    QCOMPARE(combo.currentIndex(), 2);
    FillVatComboBox(&combo, -1);
    QCOMPARE(combo.currentIndex(), 0);
}

void TestGuiUtils::fillAccountListViewOwnsItsAccounts()
{
    const TTestCompany company;
    QTreeWidget list;
    list.setColumnCount(3);
    TValdrona_ADOQuery query;
    OpenTemplate(query, QStringLiteral("getChartOfAccounts.sql"));
    query.Next();   // filled from the first row whatever the position
    FillAccountListView(&list, query);
    QCOMPARE(list.topLevelItemCount(), 18);
    const QTreeWidgetItem* travel = list.findItems(QStringLiteral("5800"), Qt::MatchExactly).value(0);
    QVERIFY(travel);
    QCOMPARE(travel->text(1), QStringLiteral("Resekostnader"));
    QCOMPARE(travel->text(2), QStringLiteral("6"));
    // AccountOfItem gives the account object attached to an item, and null for a null item.
    QCOMPARE(AccountOfItem(travel)->GetId(), 9);
    QVERIFY(!AccountOfItem(nullptr));

    // The QPointer notices when a refill deletes the account it points to.
    const QPointer<TChartOfAccount> held = AccountOfItem(travel);
    OpenTemplate(query, QStringLiteral("getChartOfAccountsWithNoAccountGroupsRelation.sql"));
    FillAccountListView(&list, query);
    QVERIFY(held.isNull());   // the refill freed the earlier accounts
    QCOMPARE(list.topLevelItemCount(), 7);

    // With the chart emptied, a refill leaves the list empty.
    Exec(QStringLiteral("DELETE FROM expense_ChartOfAccounts"));
    OpenTemplate(query, QStringLiteral("getChartOfAccounts.sql"));
    FillAccountListView(&list, query);
    QCOMPARE(list.topLevelItemCount(), 0);
}

void TestGuiUtils::checkAccountNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    // A blank text is valid with key 0, so an empty field passes.
    QTest::newRow("empty") << "  " << true << 0 << "";
    QTest::newRow("in the chart, blanks around") << " 1930 " << true << 2
                                                 << "Företagskonto/checkkonto/affärskonto";
    QTest::newRow("not in the chart") << "9999" << false << 0 << "";
    QTest::newRow("a quote") << "19'30" << false << 0 << "";
}

void TestGuiUtils::checkAccountNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, id);
    QFETCH(QString, name);
    const TTestCompany company;
    const TAccountCheck check = CheckAccountNumber(text);
    QCOMPARE(check.Number, text.trimmed());
    QCOMPARE(check.Valid, valid);
    QCOMPARE(check.AccountId, id);
    QCOMPARE(check.AccountName, name);
}

void TestGuiUtils::checkAccountEditTrimsAndNames()
{
    const TTestCompany company;
    QLineEdit edit(QStringLiteral(" 2640 "));
    QLabel label(QStringLiteral("old"));
    QVERIFY(CheckAccountEdit(&edit, &label));
    QCOMPARE(edit.text(), QStringLiteral("2640"));
    QCOMPARE(label.text(), QStringLiteral("Ingående moms"));
    edit.setText(QStringLiteral("1234"));
    QVERIFY(!CheckAccountEdit(&edit, &label));
    QCOMPARE(label.text(), QString());
    edit.clear();
    QVERIFY(CheckAccountEdit(&edit));
}

void TestGuiUtils::accountSettingsRoundTrip_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shownNumber");
    QTest::addColumn<QString>("shownName");
    QTest::newRow("number of the chart stores its key") << " 1930" << "2" << "1930"
                                                         << "Företagskonto/checkkonto/affärskonto";
    QTest::newRow("empty stores empty text") << "" << "" << "" << "";
    QTest::newRow("unknown number stores 0") << "9999" << "0" << "" << "";
}

void TestGuiUtils::accountSettingsRoundTrip()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shownNumber);
    QFETCH(QString, shownName);
    const TTestCompany company;
    const QLineEdit typedEdit(typed);
    // The setting is named here by its text rather than by CompanySetting.
    SaveAccountSetting(QStringLiteral("CREDITACCOUNT"), &typedEdit);
    QCOMPARE(GetSetting(QStringLiteral("CREDITACCOUNT"), QStringLiteral("none")), stored);
    QLineEdit shown(QStringLiteral("x"));
    QLabel label(QStringLiteral("x"));
    LoadAccountSetting(QStringLiteral("CREDITACCOUNT"), &shown, &label);
    QCOMPARE(shown.text(), shownNumber);
    QCOMPARE(label.text(), shownName);
}

void TestGuiUtils::selectAccountReturnsKeyOrNumber()
{
    const TTestCompany company;
    TScriptedPrompt prompt;
    // Each AnswerAccount answers one pick with key 9: true returns the key and false the number
    // 5800.
    prompt.AnswerAccount(9);
    QCOMPARE(SelectAccount(true), 9);
    prompt.AnswerAccount(9);
    QCOMPARE(SelectAccount(false), 5800);
    // Closed without a choice.
    QCOMPARE(SelectAccount(true), 0);
    QCOMPARE(SelectAccount(false), 0);
    QCOMPARE(prompt.AccountPicks(), 4);
    QVERIFY(prompt.Texts().isEmpty());
}

void TestGuiUtils::selectAccountWithEmptyChart()
{
    // The template company's chart is empty, so SelectAccount opens no picker, beeps once, shows
    // EmptyChartMessage as information and returns 0.
    const TTestCompany company(TTestCompany::TSource::Template);
    TScriptedPrompt prompt;
    prompt.AnswerAccount(1);
    QCOMPARE(SelectAccount(false), 0);
    QCOMPARE(prompt.AccountPicks(), 0);
    QCOMPARE(prompt.Beeps(), 1);
    QCOMPARE(prompt.Texts(), QStringList{EmptyChartMessage});
    QCOMPARE(prompt.Asked().value(0).Kind, TMessageKind::Information);
}

QTEST_MAIN(TestGuiUtils)
#include "tst_guiutils.moc"
