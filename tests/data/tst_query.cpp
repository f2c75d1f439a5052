// The query object: SQL literals, the statements it builds, placeholders,
// the existence check and the field readers, on a small company file.
#include "ConnectionUnit.h"
#include "ErrorUnit.h"
#include "QueryUnit.h"
#include "TestCompany.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <cmath>
#include <limits>

class TestQuery : public QObject {
    Q_OBJECT

private slots:
    // Adds one global row per database engine, so every test function in the class runs once for
    // each engine.
    void initTestCase_data() { AddEngineRows(); }
    void initTestCase();
    void init() { QVB_USE_ROW_ENGINE(); }
    // Puts the default company type back to SQLite so an engine chosen for one row does not carry
    // over to the next test.
    void cleanup() { TTestCompany::SetDefaultType(dtSQLite); }
    void formatValue_data();
    void formatValue();
    void nonFiniteNumbersAreRefused_data();
    void nonFiniteNumbersAreRefused();
    void updateStatementText();
    void deleteStatementText();
    void insertStatementText_data();
    void insertStatementText();
    void executeUnknownKind();
    void placeholders();
    void anyRowExistsStopsAtFirstTable();
    void fieldReaders();
    void roundedReadsMatchTheirText();
    void dateTexts_data();
    void dateTexts();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void bracketedColumnsOnEveryEngine();
    void noConnection();
};

// Swedish writes decimals with a comma, so a literal built through the default locale would show
// in formatValue as 0,1 instead of 0.1.
void TestQuery::initTestCase()
{
    // The literals must not follow the desktop's number format.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
}

void TestQuery::formatValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QString>("literal");

    // Builds a date parameter from calendar parts; hour and minute default to midnight.
    const auto date = [](int y, int m, int d, int h = 0, int n = 0) {
        return DateParam(DateTimeFromQDateTime(QDateTime(QDate(y, m, d), QTime(h, n))));
    };
    // An invalid QVariant and a typed null both become NULL.
    QTest::newRow("null") << QVariant() << false << "NULL";
    QTest::newRow("typed null") << QVariant(QMetaType::fromType<int>()) << false << "NULL";
    QTest::newRow("integer") << QVariant(42) << false << "42";
    QTest::newRow("negative integer") << QVariant(-7) << false << "-7";
    QTest::newRow("64-bit integer") << QVariant(qint64(5000000000)) << false << "5000000000";
    QTest::newRow("0.1") << QVariant(0.1) << false << "0.1";
    QTest::newRow("-2.5") << QVariant(-2.5) << false << "-2.5";
    QTest::newRow("12.5") << QVariant(12.5) << false << "12.5";
    // Reals are written with a point and no trailing zeros, so 10.0 becomes 10 and 0.0 becomes 0.
    QTest::newRow("ten") << QVariant(10.0) << false << "10";
    QTest::newRow("zero") << QVariant(0.0) << false << "0";
    // 0.1 + 0.2 is 0.30000000000000004 in binary; cut to 15 significant digits it reads 0.3.
    QTest::newRow("15 significant digits") << QVariant(0.1 + 0.2) << false << "0.3";
    QTest::newRow("15 digits before the point") << QVariant(123456789012345.0) << false << "123456789012345";
    // Sixteen digits exceed the 15 significant digits kept, so exponent form with an upper-case E
    // is used: 1234567890123456 becomes 1.23456789012346E15.
    QTest::newRow("16 digits before the point") << QVariant(1234567890123456.0) << false << "1.23456789012346E15";
    QTest::newRow("1E20") << QVariant(1e20) << false << "1E20";
    QTest::newRow("0.00001") << QVariant(0.00001) << false << "0.00001";
    // 0.00001 is the smallest magnitude still written plainly; 0.0000015 switches to exponent
    // form.
    QTest::newRow("below 0.00001") << QVariant(0.0000015) << false << "1.5E-6";
    // The empty date and 1901-01-01 both write as NULL; 1901-01-02 is the first day written as a
    // date.
    QTest::newRow("no date") << DateParam(0) << false << "NULL";
    QTest::newRow("1901-01-01") << date(1901, 1, 1) << false << "NULL";
    QTest::newRow("1901-01-02") << date(1901, 1, 2) << false << "'1901-01-02'";
    QTest::newRow("time is dropped") << date(2012, 2, 9, 14, 30) << false << "'2012-02-09'";
    QTest::newRow("QDate") << QVariant(QDate(2024, 1, 31)) << false << "'2024-01-31'";
    QTest::newRow("true") << QVariant(true) << false << "true";
    QTest::newRow("false") << QVariant(false) << false << "false";
    // A single quote inside text is doubled and the whole is quoted.
    QTest::newRow("O'Brien") << QVariant(QStringLiteral("O'Brien")) << false << "'O''Brien'";
    QTest::newRow("empty text") << QVariant(QString()) << false << "''";
    // With raw set the surrounding quotes are left off, yet the inner quote is still doubled.
    QTest::newRow("raw text") << QVariant(QStringLiteral("O'Brien")) << true << "O''Brien";
    QTest::newRow("NUL dropped") << QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << false << "'ab'";
}

void TestQuery::formatValue()
{
    QFETCH(QVariant, value);
    QFETCH(bool, raw);
    QFETCH(QString, literal);
    // FormatValue is static, so these rows need no company or connection.
    QCOMPARE(TValdrona_ADOQuery::FormatValue(value, raw), literal);
}

void TestQuery::nonFiniteNumbersAreRefused_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
}

void TestQuery::nonFiniteNumbersAreRefused()
{
    QFETCH(double, value);
    // NaN and the infinities have no SQL literal; FormatValue raises EError rather than writing
    // text.
    QVERIFY_THROWS_EXCEPTION(EError, TValdrona_ADOQuery::FormatValue(value, false));
}

void TestQuery::updateStatementText()
{
    // The template company supplies a connected database with an expense_Settings table.
    TTestCompany company(TTestCompany::TSource::Template);
    TValdrona_ADOQuery query;
    const QString table = QStringLiteral("expense_Settings");
    query.AddValue(table, QStringLiteral("SettingValue"), QStringLiteral("A'B"));
    query.AddValue(table, QStringLiteral("SettingType"), 1);
    query.AddCondition(table, QStringLiteral("SettingName"), QStringLiteral("COMPANYNAME"));
    query.Execute(table, skUpdate);
    // Values form the SET list and conditions the WHERE clause, each in the order added, with
    // lines ending in CRLF.
    QCOMPARE(query.SQL(), QStringLiteral("UPDATE expense_Settings\r\nSET\r\nSettingValue = 'A''B'\r\n"
                                         ", SettingType = 1\r\n WHERE\r\nSettingName = 'COMPANYNAME'\r\n"));
    // Running the statement empties the parameter list.
    QVERIFY(query.Params().empty());
}

void TestQuery::deleteStatementText()
{
    TTestCompany company(TTestCompany::TSource::Template);
    TValdrona_ADOQuery query;
    const QString table = QStringLiteral("expense_Settings");
    // pkValue starts the condition and pkOr joins with OR; a null value becomes "is NULL" instead
    // of "= NULL".
    query.AddParam(table, QStringLiteral("SettingName"), pkValue, QStringLiteral("A"));
    query.AddParam(table, QStringLiteral("SettingType"), pkOr, QVariant());
    // A parameter for another table is left out even when it sits between two of the target
    // table's parameters.
    query.AddParam(QStringLiteral("expense_Other"), QStringLiteral("Ignored"), pkAnd, 1);
    query.AddParam(table, QStringLiteral("SettingValue"), pkOr, QStringLiteral("C"));
    query.Execute(table, skDelete);
    QCOMPARE(query.SQL(), QStringLiteral("DELETE FROM expense_Settings\r\nWHERE\r\nSettingName = 'A'\r\n"
                                         " OR SettingType is NULL\r\n OR SettingValue = 'C'\r\n"));
}

void TestQuery::insertStatementText_data()
{
    QTest::addColumn<bool>("otherTableFollows");
    QTest::newRow("one table") << false;
    // A parameter of another table at the end must not leave a dangling comma.
    QTest::newRow("another table follows") << true;
}

void TestQuery::insertStatementText()
{
    QFETCH(bool, otherTableFollows);
    TTestCompany company(TTestCompany::TSource::Template);
    TValdrona_ADOQuery query;
    const QString table = QStringLiteral("expense_Settings");
    query.AddValue(table, QStringLiteral("SettingValue"), QStringLiteral("x"));
    query.AddValue(table, QStringLiteral("SettingType"), 1);
    query.AddCondition(table, QStringLiteral("SettingName"), QStringLiteral("NEWSETTING"));
    if (otherTableFollows)
        query.AddValue(QStringLiteral("expense_Other"), QStringLiteral("Column"), 2);
    // Execute returns 1 for the inserted row. The condition column is written as an ordinary
    // column of the insert.
    QCOMPARE(query.Execute(table, skInsert), 1);
    QCOMPARE(query.SQL(), QStringLiteral("INSERT INTO expense_Settings (\r\nSettingValue,\r\nSettingType,\r\nSettingName\r\n"
                                         " ) VALUES (\r\n'x',\r\n1,\r\n'NEWSETTING'\r\n)\r\n"));
}

void TestQuery::executeUnknownKind()
{
    TTestCompany company(TTestCompany::TSource::Template);
    TValdrona_ADOQuery query;
    query.AddValue(QStringLiteral("expense_Settings"), QStringLiteral("SettingValue"), 1);
    // A kind Execute does not handle gives -1 and, unlike a run statement, keeps the parameter
    // list.
    QCOMPARE(query.Execute(QStringLiteral("expense_Settings"), 3), -1);
    QCOMPARE(query.Params().size(), size_t(1));
}

void TestQuery::placeholders()
{
    TTestCompany company(TTestCompany::TSource::Template);
    TValdrona_ADOQuery query;
    // {a} stays as typed while {A} is replaced, so placeholder names are matched with their case;
    // {Unset} has no value and is left alone.
    query.SetSQL(QStringLiteral("select {A} as a, {A} as b, {B} as c, {a} as d, {Unset} as e"));
    // Values holding placeholder names, their own or a later one's, stay as typed.
    query.SetPlaceholder(QStringLiteral("{A}"), QStringLiteral("{A}'s {B}"));
    // A number goes in bare, and text is quoted and escaped as FormatValue does it.
    query.SetPlaceholder(QStringLiteral("{B}"), 3);
    // A column name that looks like a placeholder is not one; only SetPlaceholder defines
    // placeholders.
    query.AddValue(QStringLiteral("expense_Settings"), QStringLiteral("{a}"), 9);   // not a placeholder
    query.ApplyPlaceholders(false);
    QCOMPARE(query.SQL(), QStringLiteral("select '{A}''s {B}' as a, '{A}''s {B}' as b, 3 as c, {a} as d, {Unset} as e"));
}

void TestQuery::anyRowExistsStopsAtFirstTable()
{
    TTestCompany company(TTestCompany::TSource::Template);
    TValdrona_ADOQuery setup;
    // ExecText runs the statement text directly, with no parameters.
    setup.ExecText(QStringLiteral("create table expense_A (x int)"));
    setup.ExecText(QStringLiteral("create table expense_B (x int)"));
    setup.ExecText(QStringLiteral("insert into expense_B values (5)"));

    TValdrona_ADOQuery query;
    // The tables are checked in the order added: expense_A has no 5, expense_B has one, so the
    // search ends there.
    query.AddCondition(QStringLiteral("expense_A"), QStringLiteral("x"), 5);
    query.AddCondition(QStringLiteral("expense_B"), QStringLiteral("x"), 5);
    // The third table does not exist: reaching it would raise.
    query.AddCondition(QStringLiteral("expense_Missing"), QStringLiteral("x"), 5);
    QVERIFY(query.AnyRowExists());
    // AnyRowExists leaves its parameters in place.
    QCOMPARE(query.Params().size(), size_t(3));

    TValdrona_ADOQuery none;
    none.AddCondition(QStringLiteral("expense_A"), QStringLiteral("x"), 5);
    // Neither value is in expense_A, here named a second time in another case, so the result is
    // false.
    none.AddCondition(QStringLiteral("EXPENSE_a"), QStringLiteral("x"), 6);
    QVERIFY(!none.AnyRowExists());
}

void TestQuery::fieldReaders()
{
    TTestCompany company(TTestCompany::TSource::Template);
    TValdrona_ADOQuery query;
    // A single row mixing a NULL, an integer, a real, text with a decimal comma, a computed sum
    // and date text.
    query.OpenSQL(QStringLiteral("select null as n, 7 as i, 2.675 as f, '2,675' as t, 0.1 + 0.2 as s, '2012-03-09' as d"));
    QCOMPARE(query.RecordCount(), 1);
    // A NULL field reads as 0, 0.0, an empty string and the zero date.
    QCOMPARE(query.FieldAsInteger(QStringLiteral("n")), 0);
    QCOMPARE(query.FieldAsFloat(QStringLiteral("n")), 0.0);
    QCOMPARE(query.FieldAsText(QStringLiteral("n")), QString());
    QCOMPARE(query.FieldAsDate(QStringLiteral("n")), 0.0);
    // The field is found although its name is given in another case.
    QCOMPARE(query.FieldAsInteger(QStringLiteral("I")), 7);
    // The real 2.675 and the text '2,675', written with a comma, both read as 2.67 to two
    // decimals.
    QCOMPARE(query.FieldAsRoundedFloat(QStringLiteral("f"), 2), 2.67);
    QCOMPARE(query.FieldAsRoundedFloat(QStringLiteral("t"), 2), 2.67);
    QCOMPARE(query.FieldAsRoundedFloat(QStringLiteral("s"), 10), 0.3);
    QCOMPARE(query.FieldAsDate(QStringLiteral("d")), DateFromQDate(QDate(2012, 3, 9)));
    // An unknown field name raises rather than reading as NULL.
    QVERIFY_THROWS_EXCEPTION(EError, query.FieldByName(QStringLiteral("nothing")));

    // An empty result still has its columns; they read as NULL.
    query.OpenSQL(QStringLiteral("select 1 as one where 1 = 0"));
    QVERIFY(query.IsEmpty());
    QVERIFY(query.Eof());
    QCOMPARE(query.FieldAsInteger(QStringLiteral("one")), 0);
    // With no row, OpenScalar returns no value at all rather than a null value.
    QVERIFY(!query.OpenScalar(QStringLiteral("select 1 where 1 = 0")).has_value());
}

// A rounded read gives what rounding the value's 15-digit text gives, to the
// bit, whatever shortcut the reader takes: stored sums such as 0.1 + 0.2, halves
// held a hair below .5, amounts too large for 15 digits, and zeros of either sign.
void TestQuery::roundedReadsMatchTheirText()
{
    TTestCompany company(TTestCompany::TSource::Template);
    // Hand-picked edges: a sum one step off, halves stored just below .5, large amounts, tiny
    // values and both signed zeros.
    std::vector<double> values = {0.30000000000000004, 2.675, -2.675, 1.005, -1.005, 0.125, 0.005, -0.005,
                                  123.45, 99999999.995, 1e-9, -1e-9, -0.0, 0.0, 12345678901234.56,
                                  1e13, 99999999999.99, 0.1 + 0.7, 4.35 * 100, 1.0 / 3, 17};
    // A fixed seed gives the same 20000 values on every run, so a failure can be repeated.
    QRandomGenerator random(4711);
    for (int i = 0; i < 20000; ++i) {
        // Whole cents from minus to plus one trillion, giving amounts from -10,000,000,000 to just
        // under 10,000,000,000.
        const double cents = static_cast<double>(random.bounded(Q_INT64_C(2000000000000)) - Q_INT64_C(1000000000000));
        const double amount = cents / 100;
        // Four kinds in turn: the plain amount; the amount moved one representable step up (i % 8
        // == 1) or down (i % 8 == 5); the amount plus noise within half a millionth; and a random
        // value scaled by a power of ten from -3 to 13.
        switch (i % 4) {
        case 0: values.push_back(amount); break;
        case 1: values.push_back(std::nextafter(amount, 1e300 * (i % 8 == 1 ? 1 : -1))); break;
        case 2: values.push_back(amount + (random.generateDouble() - 0.5) * 1e-6); break;
        default: values.push_back((random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-3, 14))); break;
        }
    }
    // The values are bound rather than written as literals, so the stored numbers do not depend on
    // FormatValue.
    QSqlQuery table(GetConnection());
    QVERIFY(table.exec(QStringLiteral("create temp table readings (n integer, x double precision)")));
    QVERIFY(table.prepare(QStringLiteral("insert into readings (n, x) values (?, ?)")));
    for (size_t i = 0; i < values.size(); ++i) {
        table.bindValue(0, qint64(i));
        table.bindValue(1, values[i]);
        QVERIFY(table.exec());
    }

    TValdrona_ADOQuery query;
    // Ordering by the insertion index keeps the rows in step with the values vector.
    query.OpenSQL(QStringLiteral("select x from readings order by n"));
    for (const double value : values) {
        for (const int decimals : {2, 10}) {
            // Expected result: write the value as its literal, parse that text back, then round
            // it.
            const double expected = RoundToDecimals(decimals, TextToFloat(TValdrona_ADOQuery::FormatFloat(value)));
            const double read = query.FieldAsRoundedFloat(QStringLiteral("x"), decimals);
            // The sign bit is compared as well, because == treats -0.0 and 0.0 as equal.
            if (read != expected || std::signbit(read) != std::signbit(expected))
                QFAIL(qPrintable(QStringLiteral("%1 to %2 decimals read as %3, its text gives %4")
                                     .arg(value, 0, 'g', 17).arg(decimals).arg(read, 0, 'g', 17).arg(expected, 0, 'g', 17)));
        }
        query.Next();
    }
    QVERIFY(query.Eof());
}

void TestQuery::dateTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("date");   // -1: refused
    QTest::newRow("date") << "2012-03-09" << DateFromQDate(QDate(2012, 3, 9));
    QTest::newRow("leap day") << "2024-02-29" << DateFromQDate(QDate(2024, 2, 29));
    // Leading and trailing blanks are accepted.
    QTest::newRow("padded") << " 2012-03-09 " << DateFromQDate(QDate(2012, 3, 9));
    // A time of day adds a fraction of a day: 06:00 adds 0.25.
    QTest::newRow("with time") << "2012-03-09 06:00:00" << DateFromQDate(QDate(2012, 3, 9)) + 0.25;
    // 2023 has no 29 February; the text is refused rather than rolled over into March.
    QTest::newRow("no such day") << "2023-02-29" << -1.0;
    QTest::newRow("letters") << "2012-0a-09" << -1.0;
}

// Date columns hold text; a day that does not exist is refused, not read as another.
void TestQuery::dateTexts()
{
    QFETCH(QString, text);
    QFETCH(double, date);
    TTestCompany company(TTestCompany::TSource::Template);
    TValdrona_ADOQuery query;
    // The text is spliced into the SQL, so the column holds text as date columns do.
    query.OpenSQL(QStringLiteral("select '%1' as d").arg(text));
    if (date < 0)
        QVERIFY_THROWS_EXCEPTION(EConvertError, query.FieldAsDate(QStringLiteral("d")));
    else
        QCOMPARE(query.FieldAsDate(QStringLiteral("d")), date);
}

void TestQuery::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << QStringLiteral("It's \"quoted\"");
    QTest::newRow("backslash and percent") << QStringLiteral("C:\\temp\\100% _x_");
    QTest::newRow("Swedish letters") << QStringLiteral("Räksmörgås på Café Åre, ÅÄÖ é");
    QTest::newRow("semicolon and comment") << QStringLiteral("a; -- b /* c */");
}

void TestQuery::valuesRoundTrip()
{
    QFETCH(QString, text);
    TTestCompany company(TTestCompany::TSource::Template);
    TValdrona_ADOQuery query;
    const QString table = QStringLiteral("expense_Settings");
    // The text goes in through the insert's literals and is read back unchanged: quotes,
    // backslashes, percent signs, underscores, non-ASCII letters and comment markers all survive.
    query.AddValue(table, QStringLiteral("SettingValue"), text);
    query.AddValue(table, QStringLiteral("SettingType"), 1);
    query.AddValue(table, QStringLiteral("SettingName"), QStringLiteral("ROUNDTRIP"));
    query.Execute(table, skInsert);
    // The insert consumed its parameters, so the select uses only this condition.
    query.AddCondition(table, QStringLiteral("SettingName"), QStringLiteral("ROUNDTRIP"));
    query.Execute(table, skSelect);
    QCOMPARE(query.FieldAsText(QStringLiteral("SettingValue")), text);
}

// The program writes a column that is a keyword of T-SQL in brackets, as the
// purchases' [Currency]; every engine must take it in every kind of statement.
void TestQuery::bracketedColumnsOnEveryEngine()
{
    TTestCompany company(TTestCompany::TSource::Template);
    const QString table = QStringLiteral("expense_Money");
    TValdrona_ADOQuery query;
    // The table names the column plainly; the statements below name it in brackets.
    query.ExecText(QStringLiteral("create table expense_Money (Id integer, Currency text)"));
    query.AddValue(table, QStringLiteral("Id"), 1);
    query.AddValue(table, QStringLiteral("[Currency]"), QStringLiteral("EUR"));
    QCOMPARE(query.Execute(table, skInsert), 1);
    query.AddValue(table, QStringLiteral("[Currency]"), QStringLiteral("SEK"));
    query.AddCondition(table, QStringLiteral("[Currency]"), QStringLiteral("EUR"));
    // Each Execute consumes its parameters, so every statement adds its own. The update changes
    // the one row, and the select then finds it under its new value.
    QCOMPARE(query.Execute(table, skUpdate), 1);
    query.AddCondition(table, QStringLiteral("[Currency]"), QStringLiteral("SEK"));
    query.Execute(table, skSelect);
    QCOMPARE(query.FieldAsInteger(QStringLiteral("Id")), 1);
    query.AddCondition(table, QStringLiteral("[Currency]"), QStringLiteral("SEK"));
    QCOMPARE(query.Execute(table, skDelete), 1);
}

void TestQuery::noConnection()
{
    // This test makes no TTestCompany, so nothing is connected.
    QVERIFY(!IsConnected());
    try {
        // The constructor itself raises when no database is connected.
        TValdrona_ADOQuery query;
        QFAIL("a query object needs a connection");
    } catch (const EError& error) {
        QCOMPARE(error.Message(), QStringLiteral("No DB connected!"));
    }
}

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
