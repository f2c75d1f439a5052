// The change log: each kind of change leaves its rows, in the transaction of
// the change, with the person who made it.
#include "ChangeLogUnit.h"
#include "ChartOfAccount_Class.h"
#include "ClockUnit.h"
#include "CompanyQueries.h"
#include "ErrorUnit.h"
#include "InternalAccountValueUnit.h"
#include "KnownPassword.h"
#include "Person_Class.h"
#include "PurchaseRegistration_Class.h"
#include "SettingsUnit.h"
#include "TestCompany.h"

#include <QTest>

#include <functional>

namespace {

// The log's rows of one table, oldest first, as "kind column: old -> new".
QStringList Logged(const QString& table)
{
    TValdrona_ADOQuery query;
    query.OpenSQL(QStringLiteral("select RowKey, ChangeKind, ColumnName, OldValue, NewValue from expense_ChangeLog "
                                 "where TableName = '%1' order by ChangeLog_ID")
                      .arg(table));
    QStringList rows;
    for (; !query.Eof(); query.Next()) {
        // NULL columns show as the word NULL, so an insert's old value and a delete's new value
        // stay visible in the text.
        const auto shown = [&query](int field) {
            return query.Field(field).isNull() ? QStringLiteral("NULL") : query.Field(field).toString();
        };
        // The row key comes first, then I, U or D for the kind of change, e.g. "1 U AccountName:
        // Resor -> Resekostnader".
        rows << QStringLiteral("%1 %2 %3: %4 -> %5").arg(shown(0), shown(1), shown(2), shown(3), shown(4));
    }
    return rows;
}

// Saves the account as 5800 Resor and returns it for further changes. In the template company it
// gets key 1.
TChartOfAccount& Stored(TChartOfAccount& account)
{
    account.AccountNumber = 5800;
    account.AccountName = QStringLiteral("Resor");
    account.Save();
    return account;
}

} // namespace

// Each test starts from the template company, with the administrator on a known password and an
// empty change log.
class TestChangeLog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachKindOfChangeIsLogged_data();
    void eachKindOfChangeIsLogged();
    void aChangeThatFailsLeavesNoLog();

private:
    std::unique_ptr<TTestCompany> m_company;
};

void TestChangeLog::init()
{
    m_company = std::make_unique<TTestCompany>(TTestCompany::TSource::Template);
    GiveAdministratorKnownPassword();
    // The log is emptied after setup so that only rows from the change under test are compared.
    Exec(QStringLiteral("delete from expense_ChangeLog"));
}

void TestChangeLog::cleanup()
{
    // Resetting the log person keeps the 7 set by one test from reaching the next.
    SetChangeLogPerson(0);
    m_company.reset();
}

using TChange = std::function<void()>;
// Registers the callable type so that QFETCH can carry a change as test data.
Q_DECLARE_METATYPE(TChange)

void TestChangeLog::eachKindOfChangeIsLogged_data()
{
    QTest::addColumn<TChange>("change");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("logged");
    // An insert logs one row per column, in column-name order, each with NULL as old value.
    QTest::newRow("new row: its values") << TChange([] {
        TChartOfAccount account;
        Stored(account);
    }) << "ChartOfAccounts"
                                         << QStringList{"1 I AccountName: NULL -> Resor", "1 I AccountNumber: NULL -> 5800",
                                                        "1 I ChartOfAccount_ID: NULL -> 1"};
    QTest::newRow("changed row: the changed column") << TChange([] {
        TChartOfAccount account;
        Stored(account);
        // The log is cleared after the insert, so only the update's row is compared.
        Exec(QStringLiteral("delete from expense_ChangeLog"));
        account.AccountName = QStringLiteral("Resekostnader");
        account.Save();
    }) << "ChartOfAccounts"
                                                     << QStringList{"1 U AccountName: Resor -> Resekostnader"};
    // A save with no changed column writes no log row at all.
    QTest::newRow("saved unchanged: nothing") << TChange([] {
        TChartOfAccount account;
        Stored(account);
        Exec(QStringLiteral("delete from expense_ChangeLog"));
        account.Save();
    }) << "ChartOfAccounts" << QStringList{};
    QTest::newRow("deleted row: its values") << TChange([] {
        TChartOfAccount account;
        Stored(account);
        Exec(QStringLiteral("delete from expense_ChangeLog"));
        account.Delete();
    }) << "ChartOfAccounts"
                                             << QStringList{"1 D AccountName: Resor -> NULL", "1 D AccountNumber: 5800 -> NULL",
                                                            "1 D ChartOfAccount_ID: 1 -> NULL"};
    // The first resave changes nothing and logs nothing. Only the switch from SEK to EUR gives a
    // row.
    QTest::newRow("purchase saved unchanged: nothing, its quoted column included") << TChange([] {
        TPurchaseRegistration purchase;
        purchase.fkInvoiceID = 1;
        purchase.Currency = QStringLiteral("SEK");
        purchase.Save();
        Exec(QStringLiteral("delete from expense_ChangeLog"));
        purchase.Save();
        purchase.Currency = QStringLiteral("EUR");
        purchase.Save();
    }) << "PurchaseRegistrations" << QStringList{"1 U Currency: SEK -> EUR"};
    // Password values are masked on both sides, so the log shows that it changed but not from or
    // to what.
    QTest::newRow("password: changed, never shown") << TChange([] {
        TPerson person;
        person.LoadById(1);
        person.Password = QStringLiteral("hemligt");
        person.Save();
    }) << "Persons" << QStringList{"1 U Password: •••• -> ••••"};
    // Settings rows are keyed by setting name, so the key column shows SIEEXPORTFROM.
    QTest::newRow("new setting") << TChange([] { SetSetting(QStringLiteral("SIEEXPORTFROM"), QStringLiteral("2024-01-01")); })
                                 << "Settings" << QStringList{"SIEEXPORTFROM I SettingValue: NULL -> 2024-01-01"};
    QTest::newRow("changed setting") << TChange([] {
        SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral("Gamla AB"));
        Exec(QStringLiteral("delete from expense_ChangeLog"));
        SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral("Nya AB"));
    }) << "Settings" << QStringList{"COMPANYNAME U SettingValue: Gamla AB -> Nya AB"};
    // PREL rows are keyed as account code/internal account, e.g. 12/1. Each write logs an insert,
    // an update or, for an empty text, a delete.
    QTest::newRow("dimension value set, changed, removed") << TChange([] {
        WriteInternalAccountValue(AccountCodeInternalAccounts(), 12, 1, QStringLiteral("100"));
        WriteInternalAccountValue(AccountCodeInternalAccounts(), 12, 1, QStringLiteral("200"));
        WriteInternalAccountValue(AccountCodeInternalAccounts(), 12, 1, QString());
    }) << "PREL" << QStringList{"12/1 I Data: NULL -> 100", "12/1 U Data: 100 -> 200", "12/1 D Data: 200 -> NULL"};
    QTest::newRow("an account code's values removed together") << TChange([] {
        WriteInternalAccountValue(AccountCodeInternalAccounts(), 12, 1, QStringLiteral("100"));
        WriteInternalAccountValue(AccountCodeInternalAccounts(), 12, 3, QStringLiteral("P1"));
        Exec(QStringLiteral("delete from expense_ChangeLog"));
        // Removing a code's values logs a D row for each value, 12/1 then 12/3.
        DeleteInternalAccountValues(AccountCodeInternalAccounts(), 12);
    }) << "PREL" << QStringList{"12/1 D Data: 100 -> NULL", "12/3 D Data: P1 -> NULL"};
}

void TestChangeLog::eachKindOfChangeIsLogged()
{
    QFETCH(TChange, change);
    QFETCH(QString, table);
    QFETCH(QStringList, logged);
    // The fixed clock and person 7 let the check below show that every log row carries both.
    const TFixedClock clock(QDateTime(QDate(2026, 5, 4), QTime(10, 11, 12)));
    SetChangeLogPerson(7);
    change();
    QCOMPARE(Logged(table), logged);
    // The check runs only when rows are expected; an empty log would pass it without proving
    // anything.
    if (!logged.isEmpty()) {
        QCOMPARE(Count(QStringLiteral("select count(*) from expense_ChangeLog where fkPersonID <> 7 "
                                      "or ChangeTime <> '2026-05-04T10:11:12'")),
                 0);
    }
}

// The log row goes with the change: a save the database refuses leaves neither.
void TestChangeLog::aChangeThatFailsLeavesNoLog()
{
    // The trigger makes every log insert fail, so the change it belongs to must roll back with it.
    Exec(QStringLiteral("create trigger refuse before insert on expense_ChangeLog "
                        "begin select raise(abort, 'refused'); end"));
    TChartOfAccount account;
    QVERIFY_THROWS_EXCEPTION(EError, Stored(account));
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ChartOfAccounts")), 0);
    // Settings follow the same rule: the refused log row leaves COMPANYNAME unset.
    QVERIFY_THROWS_EXCEPTION(EError, SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral("Nya AB")));
    QCOMPARE(GetSetting(QStringLiteral("COMPANYNAME"), QString()), QString());
}

QTEST_GUILESS_MAIN(TestChangeLog)
#include "tst_changelog.moc"
