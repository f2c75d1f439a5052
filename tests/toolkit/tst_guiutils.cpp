// The shared screen helpers: combo positions, combo boxes and account lists
// filled from the company, and the account picker through the prompt seam.
#include "ValdronaGuiUtils.h"

#include "ChartOfAccount_Class.h"
#include "CompanyQueries.h"
#include "QueryUnit.h"
#include "ScriptedPrompt.h"
#include "TestCompany.h"

#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

namespace {

// Each fill below reopens the query with this helper, because FillComboBox reads from the query's
// current row on.
void OpenTemplate(TValdrona_ADOQuery& query, const QString& name)
{
    query.LoadTemplate(name);
    query.OpenTemplate();
}

} // namespace

class TestGuiUtils : public QObject {
    Q_OBJECT
private slots:
    void keyedComboPosition_data();
    void keyedComboPosition();
    void plainComboPosition_data();
    void plainComboPosition();
    void fillComboBoxWithAndWithoutKey();
    void fillAccountListViewOwnsItsAccounts();
    void selectAccountReturnsKeyOrNumber();
    void selectAccountWithEmptyChart();
};

void TestGuiUtils::keyedComboPosition_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expected");
    // Returns the index of the item whose key equals the value. With no match, or with no items,
    // the result is 0. With duplicate keys the last match wins, so {4, 1, 4} gives 2.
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
    // The value is used directly as the index. A negative value gives 0, and a value at or past
    // count gives -1, which selects nothing.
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

void TestGuiUtils::fillComboBoxWithAndWithoutKey()
{
    const TTestCompany company;
    // Account key 7 (5460) is gone, so no row carries the key 7.
    Exec(QStringLiteral("DELETE FROM expense_ChartOfAccounts WHERE ChartOfAccount_ID = 7"));
    QComboBox combo;
    // The combo starts out editable so the test can show that FillComboBox turns that off.
    combo.setEditable(true);
    TValdrona_ADOQuery query;
    OpenTemplate(query, QStringLiteral("getChartOfAccounts.sql"));
    FillComboBox(&combo, 7, query, QStringLiteral("AccountName"), QStringLiteral("ChartOfAccount_ID"));
    QVERIFY(!combo.isEditable());
    // 17 items remain after the deletion. With a key column, value 7 matches no row, so the first
    // item is selected, and it carries key 1 as its data.
    QCOMPARE(combo.count(), 17);
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(combo.itemData(0).toInt(), 1);

    OpenTemplate(query, QStringLiteral("getChartOfAccounts.sql"));
    FillComboBox(&combo, 9, query, QStringLiteral("AccountName"), QStringLiteral("ChartOfAccount_ID"));
    // With key 9 present, the item with that key becomes the current one.
    QCOMPARE(combo.currentText(), QStringLiteral("Resekostnader"));

    OpenTemplate(query, QStringLiteral("getChartOfAccounts.sql"));
    // Without a key column, 7 is taken as a plain position, so index 7 is selected and the items
    // carry no data.
    FillComboBox(&combo, 7, query, QStringLiteral("AccountName"));
    QCOMPARE(combo.count(), 17);
    QCOMPARE(combo.currentIndex(), 7);
    QVERIFY(!combo.itemData(0).isValid());

    // From the current row on: a query moved on by one fills one item less.
    OpenTemplate(query, QStringLiteral("getChartOfAccounts.sql"));
    query.Next();
    // After Next() one item is missing, and the negative value -3 selects the first item.
    FillComboBox(&combo, -3, query, QStringLiteral("AccountName"));
    QCOMPARE(combo.count(), 16);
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
    // All 18 accounts are listed even though the query was moved on by one.
    QCOMPARE(list.topLevelItemCount(), 18);
    const QTreeWidgetItem* travel = list.findItems(QStringLiteral("5800"), Qt::MatchExactly).value(0);
    QVERIFY(travel);
    QCOMPARE(travel->text(1), QStringLiteral("Resekostnader"));
    QCOMPARE(travel->text(2), QStringLiteral("6"));
    QCOMPARE(AccountOfItem(travel)->GetId(), 9);
    // AccountOfItem of a null item gives null.
    QVERIFY(!AccountOfItem(nullptr));

    // The QPointer becomes null once the account it points to is deleted, which shows that the
    // refill freed it.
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

void TestGuiUtils::selectAccountReturnsKeyOrNumber()
{
    const TTestCompany company;
    TScriptedPrompt prompt;
    // AnswerAccount sets up the next pick. With true, SelectAccount returns the account key (9);
    // with false, it returns the account number (5800).
    prompt.AnswerAccount(9);
    QCOMPARE(SelectAccount(true), 9);
    prompt.AnswerAccount(9);
    QCOMPARE(SelectAccount(false), 5800);
    // Closed without a choice.
    QCOMPARE(SelectAccount(true), 0);
    QCOMPARE(SelectAccount(false), 0);
    // All four calls opened the picker, and none showed a message.
    QCOMPARE(prompt.AccountPicks(), 4);
    QVERIFY(prompt.Texts().isEmpty());
}

void TestGuiUtils::selectAccountWithEmptyChart()
{
    // A company made from the template has an empty chart: the picker is never opened, and the
    // user gets one beep and one information message.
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
