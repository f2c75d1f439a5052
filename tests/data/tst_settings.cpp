// Company settings by name and type, access rights and the persons count.
#include "ErrorUnit.h"
#include "QueryUnit.h"
#include "ScriptedPrompt.h"
#include "SettingsUnit.h"
#include "TestCompany.h"

#include <QTest>

namespace {
// Inserts a settings row directly, bypassing SetSetting, so a test can store values such as a
// null.
void StoreRaw(const QString& name, const QVariant& value)
{
    TValdrona_ADOQuery query;
    query.AddValue(QStringLiteral("expense_Settings"), QStringLiteral("SettingValue"), value);
    query.AddValue(QStringLiteral("expense_Settings"), QStringLiteral("SettingType"), 1);
    query.AddValue(QStringLiteral("expense_Settings"), QStringLiteral("SettingName"), name);
    query.Execute(QStringLiteral("expense_Settings"), skInsert);
}

// Counts the rows stored under one name, used to catch duplicate inserts.
int Rows(const QString& name)
{
    TValdrona_ADOQuery query;
    return query.OpenScalar(QStringLiteral("select count(*) from expense_Settings where SettingName = '%1'").arg(name))->toInt();
}
}

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void readByType_data();
    void readByType();
    void boolOfNonNumberRaises();
    void setInsertsOnceThenUpdates();
    void localCurrency_data();
    void localCurrency();
    void accessAndPersons();
    void catalogueNamesEachSettingOnce();
    void storedSettingsAreInTheCatalogue_data();
    void storedSettingsAreInTheCatalogue();
    void aMissingSettingReadsItsDefault();
};

void TestSettings::readByType_data()
{
    // An invalid QVariant means no row is written; a typed null writes a row holding NULL.
    QTest::addColumn<QVariant>("stored");     // invalid: no row
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("integer");
    QTest::addColumn<bool>("boolean");
    const QVariant noRow;
    const QVariant null = QVariant(QMetaType::fromType<QString>());
    // Without a row, each reader returns the caller's default.
    QTest::newRow("no row") << noRow << "dflt" << -1 << true;
    QTest::newRow("NULL value") << null << "" << 0 << true;
    // The integer reader keeps only digits, so "12 34" gives 1234 and "-5" gives 5.
    QTest::newRow("digits with a blank") << QVariant("12 34") << "12 34" << 1234 << true;
    QTest::newRow("minus is dropped") << QVariant("-5") << "-5" << 5 << false;
    QTest::newRow("one") << QVariant("1") << "1" << 1 << true;
    QTest::newRow("zero") << QVariant("0") << "0" << 0 << false;
}

void TestSettings::readByType()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    QFETCH(int, integer);
    QFETCH(bool, boolean);
    TTestCompany company(TTestCompany::TSource::Template);
    const QString name = QStringLiteral("TESTSETTING");
    if (stored.isValid())
        StoreRaw(name, stored);
    QCOMPARE(GetSetting(name, QStringLiteral("dflt")), text);
    QCOMPARE(GetSettingInt(name, -1), integer);
    // A NULL value, or text with a blank, cannot be read as a boolean and raises, although the
    // integer reader accepts both.
    if (stored.isValid() && (stored.isNull() || stored.toString().contains(u' ')))
        QVERIFY_THROWS_EXCEPTION(EConvertError, GetSettingBool(name, true));
    else
        QCOMPARE(GetSettingBool(name, true), boolean);
}

void TestSettings::boolOfNonNumberRaises()
{
    TTestCompany company(TTestCompany::TSource::Template);
    StoreRaw(QStringLiteral("SHADED_PDF"), QStringLiteral("ja"));
    QVERIFY_THROWS_EXCEPTION(EConvertError, GetSettingBool(QStringLiteral("SHADED_PDF"), false));
}

void TestSettings::setInsertsOnceThenUpdates()
{
    TTestCompany company(TTestCompany::TSource::Template);
    // Setting a name twice leaves one row, holding the second value; that value has an apostrophe
    // and non-ASCII letters.
    SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral("Bolaget AB"));
    SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral("Åkeri & Söner's AB"));
    QCOMPARE(Rows(QStringLiteral("COMPANYNAME")), 1);
    QCOMPARE(GetSetting(QStringLiteral("COMPANYNAME"), QString()), QStringLiteral("Åkeri & Söner's AB"));
    SetSettingInt(QStringLiteral("CREDITACCOUNT"), 17);
    SetSettingBool(QStringLiteral("ROUNDAMOUNT_SUMVER"), true);
    // Integers and booleans are stored as text: 17 as "17" and false as "0".
    QCOMPARE(GetSetting(QStringLiteral("CREDITACCOUNT"), QString()), QStringLiteral("17"));
    QCOMPARE(GetSettingBool(QStringLiteral("ROUNDAMOUNT_SUMVER"), false), true);
    SetSettingBool(QStringLiteral("ROUNDAMOUNT_SUMVER"), false);
    QCOMPARE(GetSetting(QStringLiteral("ROUNDAMOUNT_SUMVER"), QString()), QStringLiteral("0"));
}

void TestSettings::localCurrency_data()
{
    QTest::addColumn<QString>("stored");   // "-": no row
    QTest::addColumn<QString>("currency");
    QTest::addColumn<bool>("told");
    QTest::newRow("SEK") << "SEK" << "SEK" << false;
    QTest::newRow("missing") << "-" << "" << true;
    QTest::newRow("the text ERROR") << "ERROR" << "" << true;
}

void TestSettings::localCurrency()
{
    QFETCH(QString, stored);
    QFETCH(QString, currency);
    QFETCH(bool, told);
    TTestCompany company(TTestCompany::TSource::Template);
    TValdrona_ADOQuery query;
    // Removes any stored currency so each row starts without one; "-" in the data means nothing is
    // stored again.
    query.ExecText(QStringLiteral("delete from expense_Settings where SettingName = 'LOCALCURRENCY'"));
    if (stored != QLatin1String("-"))
        SetSetting(QStringLiteral("LOCALCURRENCY"), stored);
    TScriptedPrompt prompt;
    // A missing row and the stored text ERROR both give an empty currency and show the one error
    // message.
    QCOMPARE(GetLocalCurrency(), currency);
    QCOMPARE(prompt.Texts(), told ? QStringList{QStringLiteral("Error: No local currency specified in settings.")} : QStringList());
}

void TestSettings::accessAndPersons()
{
    TTestCompany company(TTestCompany::TSource::Template);
    // The template company holds one person.
    QCOMPARE(CountPersons(), 1);
    TValdrona_ADOQuery query;
    query.ExecText(QStringLiteral("insert into expense_Access (PersonID, AccessName) values (7, 'CAN_FINISH')"));
    QVERIFY(HasAccess(QStringLiteral("CAN_FINISH"), 7));
    QVERIFY(!HasAccess(QStringLiteral("IS_SYSADMIN"), 7));
    // A right is found only when a row matches both the person and the right's name.
    QVERIFY(!HasAccess(QStringLiteral("CAN_FINISH"), 8));   // no access rows at all
    query.ExecText(QStringLiteral("delete from expense_Persons"));
    QCOMPARE(CountPersons(), 0);
}

// A name twice would let two keys of different types or defaults read one row.
void TestSettings::catalogueNamesEachSettingOnce()
{
    QSet<QString> names;
    // Each key must appear once, and each default must suit its type: "0" or "1" for booleans,
    // non-empty for integers and accounts, empty for dates and texts.
    for (const TSettingKey& setting : AllCompanySettings()) {
        QVERIFY2(!names.contains(setting.Key()), setting.Name);
        names.insert(setting.Key());
        const QString fallback = QString::fromLatin1(setting.Default);
        switch (setting.Type) {
        case TSettingType::Boolean: QVERIFY(fallback == u"0" || fallback == u"1"); break;
        case TSettingType::Integer:
        case TSettingType::Account: QVERIFY2(!fallback.isEmpty(), setting.Name); break;
        case TSettingType::Date:
        case TSettingType::Text: QVERIFY2(fallback.isEmpty(), setting.Name); break;
        }
    }
    // Dimension slots 1 to 3 each have a setting in the catalogue and a boolean switch.
    for (int slot = 1; slot <= 3; ++slot) {
        QVERIFY(names.contains(DimensionSetting(slot).Key()));
        QCOMPARE(DimensionSwitchSetting(slot).Type, TSettingType::Boolean);
    }
}

void TestSettings::storedSettingsAreInTheCatalogue_data()
{
    QTest::addColumn<TTestCompany::TSource>("source");
    QTest::newRow("template") << TTestCompany::TSource::Template;
    QTest::newRow("demo") << TTestCompany::TSource::Demo;
}

// Every setting a new or the demo company carries is one the program knows.
void TestSettings::storedSettingsAreInTheCatalogue()
{
    QFETCH(TTestCompany::TSource, source);
    TTestCompany company(source);
    QSet<QString> known;
    for (const TSettingKey& setting : AllCompanySettings())
        known.insert(setting.Key());
    TValdrona_ADOQuery query;
    query.OpenSQL(QStringLiteral("select SettingName from expense_Settings"));
    // Walks the rows until Eof, reading column 0 by index.
    for (; !query.Eof(); query.Next())
        QVERIFY2(known.contains(query.Field(0).toString()), qPrintable(query.Field(0).toString()));
}

void TestSettings::aMissingSettingReadsItsDefault()
{
    TTestCompany company(TTestCompany::TSource::Template);
    // Keeps only DB_VERSION, so the typed keys below read their catalogue defaults.
    TValdrona_ADOQuery().ExecText(QStringLiteral("delete from expense_Settings where SettingName <> 'DB_VERSION'"));
    QCOMPARE(GetSettingInt(CompanySetting::CreditAccount), 0);
    QCOMPARE(GetSettingBool(CompanySetting::ProjectOn), false);
    QCOMPARE(GetSetting(CompanySetting::YearBegin), QString());
    // StoredSetting reports that no row exists.
    QVERIFY(!StoredSetting(CompanySetting::CompanyName));
    SetSettingBool(CompanySetting::ProjectOn, true);
    SetSettingInt(CompanySetting::CreditAccount, 17);
    // ProjectOn is stored under the name INTERNAL_PROJECT, and a boolean true is stored as "1".
    QCOMPARE(GetSetting(QStringLiteral("INTERNAL_PROJECT"), QString()), QStringLiteral("1"));
    QCOMPARE(GetSettingInt(CompanySetting::CreditAccount), 17);
    TValdrona_ADOQuery().ExecText(QStringLiteral("delete from expense_Settings where SettingName = 'DB_VERSION'"));
    // Without its row, the database version reads as -1.
    QCOMPARE(GetSettingInt(CompanySetting::DatabaseVersion), -1);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
