// Starting a company from an SIE file: what is added and offered, what is left
// alone, and files that are refused without any change.
#include "ChartImportUnit.h"

#include "ChartOfAccount_Class.h"
#include "CodePage437Unit.h"
#include "CompanyQueries.h"
#include "QueryUnit.h"
#include "SIEClass.h"
#include "ScriptedPrompt.h"
#include "SettingsUnit.h"
#include "TestCompany.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks importing a chart of accounts from an SIE file in PC8: the plan, the questions and
// notices given through TScriptedPrompt, the accounts and company settings stored, and the files
// that are refused. Each test runs once per database engine row, on a new TTestCompany that is
// either the empty template or the demo company. Answers are queued on the prompt before
// ImportChartOfAccounts runs, and the texts shown are read back in order afterwards. The import
// returns the added account numbers, an empty list when nothing is new, or nullopt when the file
// is refused or the first question is answered No.
int AccountCount()
{
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM expense_ChartOfAccounts")).toInt();
}

// Gives -1 for nullopt, so a refused or declined import never equals a real count.
int AddedCount(const std::optional<QList<int>>& added)
{
    return added ? int(added->size()) : -1;
}

// Returns FindByAccountNumber's result, which the tests compare with the account keys stored in
// the settings.
int AccountKey(int number)
{
    TChartOfAccount account;
    return account.FindByAccountNumber(QString::number(number));
}

QString AccountName(int number)
{
    TChartOfAccount account;
    account.FindByAccountNumber(QString::number(number));
    return account.AccountName;
}

// A chart file of the kind a bookkeeping program exports (type 1, PC8).
const QStringList ChartFile = {
    QStringLiteral("#FLAGGA 0"),
    QStringLiteral("#PROGRAM \"Bokföring Plus\" 7.1"),
    QStringLiteral("#FORMAT PC8"),
    QStringLiteral("#GEN 20260105"),
    QStringLiteral("#SIETYP 1"),
    QStringLiteral("#ORGNR 556123-4567"),
    QStringLiteral("#FNAMN \"Åkeri \\\"Norr\\\" AB\""),
    QStringLiteral("#RAR 0 20260101 20261231"),
    QStringLiteral("#RAR -1 20250101 20251231"),
    QStringLiteral("#KONTO 1510 \"Kundfordringar\""),
    QStringLiteral("#KONTO 1930 \"Bank\""),
    QStringLiteral("#KONTO 2641 \"Debiterad ingående moms\""),
    QStringLiteral("#KONTO 5611 \"Drivmedel för personbilar\""),
    QStringLiteral("#KONTO 1510 \"Kundfordringar, igen\""),
    QStringLiteral("#KONTO 7690 \"Övriga personalkostnader, åäö ÅÄÖ\""),
};

// The chart file with the three accounts that BAS gives the special settings.
const QStringList ChartWithSpecialAccounts = ChartFile + QStringList{
    QStringLiteral("#KONTO 2640 \"Ingående moms\""),
    QStringLiteral("#KONTO 2890 \"Övriga kortfristiga skulder\""),
    QStringLiteral("#KONTO 2898 \"Skuld företagskort\""),
    QStringLiteral("#KONTO 3740 \"Öres- och kronutjämning\""),
};

// The chart file with the two accounts that BAS gives representation.
const QStringList ChartWithRepresentationAccounts = ChartFile + QStringList{
    QStringLiteral("#KONTO 6071 \"Representation, avdragsgill\""),
    QStringLiteral("#KONTO 6072 \"Representation, ej avdragsgill\""),
};

// The account numbers of each representation type's two parts, in key order; 0 for none.
QStringList RepresentationTypeAccounts()
{
    // Left joins with COALESCE turn a type that names no account into 0, so every type gives one
    // tab-separated row.
    TValdrona_ADOQuery query;
    query.OpenSQL(QStringLiteral("SELECT t.RepresentationTypeName, COALESCE(d.AccountNumber, 0), COALESCE(n.AccountNumber, 0) "
                                 "FROM expense_RepresentationTypes t "
                                 "LEFT JOIN expense_ChartOfAccounts d ON d.ChartOfAccount_ID = t.fkDeductionAccountNumber "
                                 "LEFT JOIN expense_ChartOfAccounts n ON n.ChartOfAccount_ID = t.fkNonDeductionAccountNumber "
                                 "ORDER BY t.RepresentationType_ID"));
    QStringList rows;
    for (; !query.Eof(); query.Next())
        rows << QStringLiteral("%1\t%2\t%3").arg(query.Field(0).toString()).arg(query.Field(1).toInt()).arg(query.Field(2).toInt());
    return rows;
}

} // namespace

class TestChartImport : public QObject {
    Q_OBJECT
private slots:
    // AddEngineRows gives the test case one data row per database engine, so every test below runs
    // on each engine.
    void initTestCase_data() { AddEngineRows(); }
    void init()
    {
        // Switches to the current row's engine before each test; cleanup puts SQLite back as the
        // default.
        QVB_USE_ROW_ENGINE();
        QVERIFY(m_dir.isValid());
    }
    void cleanup() { TTestCompany::SetDefaultType(dtSQLite); }

    void newCompanyTakesChartNameAndYears();
    void existingAccountsAndSettingsAreLeftAlone();
    void sayingNoChangesNothing();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void secondImportAddsNothing();
    void specialAccountsProposedInOneQuestion();
    void specialAccountsByAnswers_data();
    void specialAccountsByAnswers();
    void representationTypesTakeTheBASAccounts_data();
    void representationTypesTakeTheBASAccounts();

private:
    // Every call overwrites the same file. Lines are joined with CRLF, a final CRLF is added, and
    // the text is encoded with ToPC8, so the letters å, ä and ö also exercise the code-page
    // decoding.
    QString Write(const QStringList& lines)
    {
        const QString path = m_dir.filePath(QStringLiteral("kontoplan.se"));
        WriteFile(path, ToPC8(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    QTemporaryDir m_dir;
};

// The plan has 5 new accounts from 6 #KONTO lines, because 1510 appears twice and the first name
// is kept (checked below). The escaped quotes in #FNAMN come out as plain quotes. YearBegin comes
// from #RAR 0 and PreviousYearEnd from #RAR -1.
void TestChartImport::newCompanyTakesChartNameAndYears()
{
    const TTestCompany company(TTestCompany::TSource::Template);
    const TChartImportPlan plan = PlanChartImport(ReadSIEFile(Write(ChartFile)));
    QCOMPARE(plan.NewAccounts.size(), size_t(5));
    QCOMPARE(plan.KnownAccounts, 0);
    QCOMPARE(plan.CompanyName, QStringLiteral("Åkeri \"Norr\" AB"));
    QCOMPARE(plan.YearBegin, QStringLiteral("2026-01-01"));
    QCOMPARE(plan.PreviousYearEnd, QStringLiteral("2025-12-31"));

    // The three Yes answers cover the accounts, the company details and the years. The fourth text
    // is the closing notice, which needs no answer.
    TScriptedPrompt prompt;
    prompt.Answer(TAnswer::Yes);
    prompt.Answer(TAnswer::Yes);
    prompt.Answer(TAnswer::Yes);
    QCOMPARE(AddedCount(ImportChartOfAccounts(Write(ChartFile), TImportAnswers::Ask)), 5);
    const QStringList asked = prompt.Texts();
    QCOMPARE(asked.size(), 4);
    QVERIFY2(asked[0].startsWith(QStringLiteral("5 konton läggs till i kontoplanen:\r\n1510  Kundfordringar\r\n")),
             qPrintable(asked[0]));
    QVERIFY(asked[1].contains(QStringLiteral("Organisationsnr.: 556123-4567")));
    QVERIFY(asked[2].contains(QStringLiteral("Föregående år: 2025-01-01 – 2025-12-31")));
    QCOMPARE(asked[3], QStringLiteral("5 konton har lagts till i kontoplanen."));

    QCOMPARE(AccountCount(), 5);
    QCOMPARE(AccountName(7690), QStringLiteral("Övriga personalkostnader, åäö ÅÄÖ"));
    QCOMPARE(AccountName(1510), QStringLiteral("Kundfordringar"));
    TChartOfAccount fuel;
    fuel.FindByAccountNumber(QStringLiteral("5611"));
    // A new account's SortOrder takes its name.
    QCOMPARE(fuel.SortOrder, QStringLiteral("Drivmedel för personbilar"));
    QVERIFY(!fuel.IsOwnAccount());
    QCOMPARE(GetSetting(QStringLiteral("COMPANYNAME"), QString()), QStringLiteral("Åkeri \"Norr\" AB"));
    QCOMPARE(GetSetting(QStringLiteral("ORGANIZATIONNUMBER"), QString()), QStringLiteral("556123-4567"));
    QCOMPARE(GetSetting(QStringLiteral("YEARRAREND"), QString()), QStringLiteral("2026-12-31"));
    QCOMPARE(GetSetting(QStringLiteral("PREVIOUSYEARRARBEGIN"), QString()), QStringLiteral("2025-01-01"));
}

// The demo company already has 1930 and 5611, so 3 of the 5 accounts are added, and 1930 keeps the
// demo company's name. One question plus the notice gives 2 texts.
void TestChartImport::existingAccountsAndSettingsAreLeftAlone()
{
    const TTestCompany company;
    const int before = AccountCount();
    TScriptedPrompt prompt;
    prompt.Answer(TAnswer::Yes);
    // The demo company has its name, number and years: only the accounts are asked for.
    QCOMPARE(ImportChartOfAccounts(Write(ChartFile), TImportAnswers::Ask), std::optional(QList<int>{1510, 2641, 7690}));
    QCOMPARE(prompt.Asked().size(), 2);
    QVERIFY(prompt.Texts()[0].contains(QStringLiteral("2 konton i filen finns redan och lämnas som de är.")));
    QCOMPARE(AccountCount(), before + 3);
    QCOMPARE(AccountName(1930), QStringLiteral("Företagskonto/checkkonto/affärskonto"));
    QCOMPARE(GetSetting(QStringLiteral("COMPANYNAME"), QString()), QStringLiteral("Fjällbäcken Konsult AB"));
    QCOMPARE(GetSetting(QStringLiteral("YEARRARBEGIN"), QString()), QStringLiteral("2026-01-01"));
}

// A No to the first question declines the whole import: no accounts and no settings.
void TestChartImport::sayingNoChangesNothing()
{
    const TTestCompany company(TTestCompany::TSource::Template);
    TScriptedPrompt prompt;
    prompt.Answer(TAnswer::No);
    QCOMPARE(ImportChartOfAccounts(Write(ChartFile), TImportAnswers::Ask), std::nullopt);
    QCOMPARE(AccountCount(), 0);
    QCOMPARE(GetSetting(QStringLiteral("COMPANYNAME"), QString()), QString());

    // The accounts, but not the offers.
    prompt.Reset();
    // The second run accepts the accounts and declines both offers, so 5 accounts are added while
    // the name and year settings stay empty.
    prompt.Answer(TAnswer::Yes);
    prompt.Answer(TAnswer::No);
    prompt.Answer(TAnswer::No);
    QCOMPARE(AddedCount(ImportChartOfAccounts(Write(ChartFile), TImportAnswers::Ask)), 5);
    QCOMPARE(GetSetting(QStringLiteral("COMPANYNAME"), QString()), QString());
    QCOMPARE(GetSetting(QStringLiteral("YEARRARBEGIN"), QString()), QString());
}

// Each row has a file and the reason given after the fixed opening of the error. ChartFile has 15
// lines, so the truncated last line is "Rad 15". Index 11, the 2641 account, is "Rad 12". Ten
// digits exceed the 9-digit limit. A type 4 file with only a voucher has no #KONTO record.
void TestChartImport::refusedFilesChangeNothing_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    QStringList truncated = ChartFile;
    truncated.last() = QStringLiteral("#KONTO 7690 \"Övriga perso");
    QTest::newRow("truncated") << truncated << "Rad 15: en text saknar sitt avslutande citattecken.";
    QTest::newRow("not SIE") << QStringList{"Konto;Namn", "1930;Bank"}
                             << "Filen är ingen SIE-fil: den ska börja med posten #FLAGGA.";
    QStringList letters = ChartFile;
    letters[11] = QStringLiteral("#KONTO 26A1 \"Moms\"");
    QTest::newRow("account number with a letter") << letters
                                                  << "Rad 12: kontonumret \"26A1\" är inget heltal med högst 9 siffror.";
    QStringList tenDigits = ChartFile;
    tenDigits[11] = QStringLiteral("#KONTO 1234567890 \"Stort\"");
    QTest::newRow("ten digits") << tenDigits << "Rad 12: kontonumret \"1234567890\" är inget heltal med högst 9 siffror.";
    QTest::newRow("vouchers only") << QStringList{"#FLAGGA 0", "#SIETYP 4", "#VER \"\" \"1\" 20260101", "{", "}"}
                                   << "Filen innehåller ingen kontoplan (inga #KONTO-poster).";
}

// A refused file gives exactly one message, of kind Error, and leaves the template company without
// accounts or a name, since no questions are queued.
void TestChartImport::refusedFilesChangeNothing()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    const TTestCompany company(TTestCompany::TSource::Template);
    TScriptedPrompt prompt;
    QCOMPARE(ImportChartOfAccounts(Write(lines), TImportAnswers::Ask), std::nullopt);
    QCOMPARE(prompt.Texts(), QStringList{QStringLiteral("Kontoplanen kan inte importeras.\r\n") + message});
    QCOMPARE(prompt.Asked()[0].Kind, TMessageKind::Error);
    QCOMPARE(AccountCount(), 0);
    QCOMPARE(GetSetting(QStringLiteral("COMPANYNAME"), QString()), QString());
}

// The first import uses TakeAll and queues no answers, yet it still sets the company name. The
// second import finds every account present and returns an empty list rather than nullopt, with
// that single notice.
void TestChartImport::secondImportAddsNothing()
{
    const TTestCompany company(TTestCompany::TSource::Template);
    TScriptedPrompt prompt;
    QCOMPARE(AddedCount(ImportChartOfAccounts(Write(ChartFile), TImportAnswers::TakeAll)), 5);
    QCOMPARE(GetSetting(QStringLiteral("COMPANYNAME"), QString()), QStringLiteral("Åkeri \"Norr\" AB"));
    prompt.Reset();
    QCOMPARE(ImportChartOfAccounts(Write(ChartFile), TImportAnswers::Ask), std::optional(QList<int>{}));
    QCOMPARE(prompt.Texts(),
             QStringList{QStringLiteral("Kontoplanen har redan alla konton i filen; inget konto lades till.")});
    QCOMPARE(AccountCount(), 5);
}

void TestChartImport::specialAccountsProposedInOneQuestion()
{
    const TTestCompany company(TTestCompany::TSource::Template);
    // A key that names no account is as good as none; a set one stays.
    SetSetting(QStringLiteral("INCOMINGVAT"), QStringLiteral("999"));
    // Account 3741 is not in the file. Setting it as ACCOUNTCODEDIFFACCOUNT before the import
    // keeps 3740 out of the proposal.
    TChartOfAccount rounding;
    rounding.AccountNumber = 3741;
    rounding.Save();
    SetSettingInt(QStringLiteral("ACCOUNTCODEDIFFACCOUNT"), rounding.Id);

    TScriptedPrompt prompt;
    for (int i = 0; i < 4; ++i)
        prompt.Answer(TAnswer::Yes);
    // 9 = the 5 chart accounts plus the 4 added ones. The fourth answer goes to the single
    // question proposing the special accounts.
    QCOMPARE(AddedCount(ImportChartOfAccounts(Write(ChartWithSpecialAccounts), TImportAnswers::Ask)), 9);
    const QStringList asked = prompt.Texts();
    QCOMPARE(asked.size(), 5);
    // Only the credit account and incoming VAT are proposed. Rounding already names 3741, and the
    // key 999 counted as unset, so 2640 was offered for it.
    QCOMPARE(asked[3], QStringLiteral("Inställningarna saknar konton som kontoplanen har:\r\n"
                                      "Kreditkonto: 2898  Skuld företagskort\r\n"
                                      "Ingående moms: 2640  Ingående moms\r\n"
                                      "Vill du använda dem?"));
    QCOMPARE(GetSettingInt(QStringLiteral("CREDITACCOUNT"), 0), AccountKey(2898));
    QCOMPARE(GetSettingInt(QStringLiteral("INCOMINGVAT"), 0), AccountKey(2640));
    QCOMPARE(GetSettingInt(QStringLiteral("ACCOUNTCODEDIFFACCOUNT"), 0), rounding.Id);
}

// With Ask, the answer to the proposal decides. TakeAll sets the accounts without asking, so the
// queued No goes unused. TakeFileData never sets them, and its last message lists all three,
// rounding first.
void TestChartImport::specialAccountsByAnswers_data()
{
    QTest::addColumn<TImportAnswers>("answers");
    QTest::addColumn<TAnswer>("answer");   // to the question, when asked
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("lastMessage");
    const QString told = QStringLiteral("Inställningarna saknar konton som kontoplanen har; de sattes inte:\r\n"
                                        "Öresavrundning: 3740  Öres- och kronutjämning\r\n"
                                        "Kreditkonto: 2898  Skuld företagskort\r\n"
                                        "Ingående moms: 2640  Ingående moms");
    const QString added = QStringLiteral("9 konton har lagts till i kontoplanen.");
    QTest::newRow("asked, Nej") << TImportAnswers::Ask << TAnswer::No << false << added;
    QTest::newRow("asked, Ja") << TImportAnswers::Ask << TAnswer::Yes << true << added;
    QTest::newRow("taking all") << TImportAnswers::TakeAll << TAnswer::No << true << added;
    QTest::newRow("taking the file's data only") << TImportAnswers::TakeFileData << TAnswer::No << false << told;
}

// Three Yes answers come before the row's answer, matching the question order in
// newCompanyTakesChartNameAndYears; under the other modes the queued answers may go unused.
void TestChartImport::specialAccountsByAnswers()
{
    QFETCH(TImportAnswers, answers);
    QFETCH(TAnswer, answer);
    QFETCH(bool, set);
    QFETCH(QString, lastMessage);
    const TTestCompany company(TTestCompany::TSource::Template);
    TScriptedPrompt prompt;
    prompt.Answer(TAnswer::Yes);
    prompt.Answer(TAnswer::Yes);
    prompt.Answer(TAnswer::Yes);
    prompt.Answer(answer);
    QCOMPARE(AddedCount(ImportChartOfAccounts(Write(ChartWithSpecialAccounts), answers)), 9);
    QCOMPARE(prompt.Texts().last(), lastMessage);
    QCOMPARE(GetSettingInt(QStringLiteral("ACCOUNTCODEDIFFACCOUNT"), 0), set ? AccountKey(3740) : 0);
    QCOMPARE(GetSettingInt(QStringLiteral("CREDITACCOUNT"), 0), set ? AccountKey(2898) : 0);
    QCOMPARE(GetSettingInt(QStringLiteral("INCOMINGVAT"), 0), set ? AccountKey(2640) : 0);
}

void TestChartImport::representationTypesTakeTheBASAccounts_data()
{
    QTest::addColumn<TImportAnswers>("answers");
    QTest::addColumn<TAnswer>("answer");   // to the question, when asked
    QTest::addColumn<bool>("set");
    QTest::newRow("asked, Nej") << TImportAnswers::Ask << TAnswer::No << false;
    QTest::newRow("asked, Ja") << TImportAnswers::Ask << TAnswer::Yes << true;
    QTest::newRow("taking all") << TImportAnswers::TakeAll << TAnswer::No << true;
    QTest::newRow("taking the file's data only") << TImportAnswers::TakeFileData << TAnswer::No << false;
}

// A new company's representation types name no accounts; the chart's 6071 and
// 6072 are offered with the special accounts, and a type's own account stays.
void TestChartImport::representationTypesTakeTheBASAccounts()
{
    QFETCH(TImportAnswers, answers);
    QFETCH(TAnswer, answer);
    QFETCH(bool, set);
    // A template company is used so its representation types start without accounts, as the
    // comment above says.
    const TTestCompany company(TTestCompany::TSource::Template);
    TChartOfAccount own;
    own.AccountNumber = 6990;
    own.Save();
    // Gives type 3 its own deductible account, 6990, before the import. 6990 must survive whether
    // or not the BAS accounts are taken.
    Exec(QStringLiteral("UPDATE expense_RepresentationTypes SET fkDeductionAccountNumber = %1 WHERE RepresentationType_ID = 3")
             .arg(own.Id));
    TScriptedPrompt prompt;
    for (int i = 0; i < 3; ++i)
        prompt.Answer(TAnswer::Yes);
    prompt.Answer(answer);
    // 7 = the 5 chart accounts plus 6071 and 6072.
    QCOMPARE(AddedCount(ImportChartOfAccounts(Write(ChartWithRepresentationAccounts), answers)), 7);
    const QString lines = QStringLiteral("Representationstyper, avdragsgillt: 6071  Representation, avdragsgill\r\n"
                                         "Representationstyper, ej avdragsgillt: 6072  Representation, ej avdragsgill");
    // Nobody is told when everything is taken.
    QCOMPARE(prompt.Texts().join(u'|').contains(lines), answers != TImportAnswers::TakeAll);
    // When the accounts are set, types 1 and 2 take 6071 and 6072. Type 3 keeps 6990 and takes
    // only 6072 for its empty part.
    QCOMPARE(RepresentationTypeAccounts(),
             set ? (QStringList{"Måltid\t6071\t6072", "Måltid, blandade momssatser\t6071\t6072",
                                "Övrig representation\t6990\t6072"})
                 : (QStringList{"Måltid\t0\t0", "Måltid, blandade momssatser\t0\t0", "Övrig representation\t6990\t0"}));
}

QTEST_MAIN(TestChartImport)
#include "tst_chartimport.moc"
