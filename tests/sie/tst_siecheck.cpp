// The check of SIE files: sound files of this program and of another, the
// faults that make a file unsound, and the warnings about common importers.
#include "SIECheckUnit.h"

#include "CodePage437Unit.h"
#include "SIEClass.h"
#include "SIEReaderUnit.h"
#include "TestCompany.h"
#include "TestFiles.h"

#include <QTest>

namespace {

QByteArray SourceFile(const QString& path)
{
    return ReadFile(TTestCompany::SourceDir() + u'/' + path);
}

QByteArray WorkedExample()
{
    return SourceFile(QStringLiteral("tests/sie/golden/worked_example.si"));
}

QStringList Lines(const TSIEProblems& problems)
{
    QStringList lines;
    for (const TSIEProblem& problem : problems)
        lines.append(ProblemLine(problem));
    return lines;
}

QByteArray Replaced(QByteArray bytes, const QByteArray& before, const QByteArray& after)
{
    return bytes.replace(before, after);
}

} // namespace

class TestSIECheck : public QObject {
    Q_OBJECT

private slots:
    void soundFiles_data();
    void soundFiles();
    void anotherProgramsRecordsAreRead();
    void faults_data();
    void faults();
    void warnings_data();
    void warnings();
    void expectation_data();
    void expectation();
    void writtenDocumentReadsBackAsBuilt_data();
    void writtenDocumentReadsBackAsBuilt();
};

// Both a file written by this program and a file from another program must pass the check with no
// problems at all.
void TestSIECheck::soundFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("worked example") << WorkedExample();
    QTest::newRow("another program") << SourceFile(QStringLiteral("tests/sie/checkfiles/other_program.si"));
}

void TestSIECheck::soundFiles()
{
    QFETCH(QByteArray, bytes);
    // Confirms that the file was found and read, so the empty list compared below says something
    // about its content.
    QVERIFY(!bytes.isEmpty());
    // Comparing printed lines, not the problem objects, makes a failure show every message in
    // order.
    QCOMPARE(Lines(CheckSIE(bytes)), QStringList());
}

// Reading another program's file keeps its records. The counts, a name decoded from PC8, an object
// number that holds a space, a voucher with no series and an amount's text are all read as the
// file holds them.
void TestSIECheck::anotherProgramsRecordsAreRead()
{
    const TSIEFileContent content = ReadSIE(SourceFile(QStringLiteral("tests/sie/checkfiles/other_program.si")));
    QCOMPARE(content.FileType, 4);
    QCOMPARE(int(content.FiscalYears.size()), 2);
    QCOMPARE(int(content.Accounts.size()), 3);
    QCOMPARE(content.Accounts[0].Name, QStringLiteral("Företagskonto"));
    QCOMPARE(int(content.Dimensions.size()), 2);
    QCOMPARE(int(content.Objects.size()), 2);
    QCOMPARE(content.Objects[1].Number, QStringLiteral("P 1"));
    QCOMPARE(int(content.Vouchers.size()), 2);
    // A voucher written without a series reads back with an empty series.
    QCOMPARE(content.Vouchers[0].Series, QString());
    // A transaction's object value "P 1" keeps its inner space, the same value as the object
    // list's second entry.
    QCOMPARE(content.Vouchers[0].Transactions[0].Objects[1].Value, QStringLiteral("P 1"));
    QCOMPARE(content.Vouchers[1].Series, QStringLiteral("A"));
    // AmountText is the amount exactly as the file writes it, with sign and two decimals, not a
    // reformatted number.
    QCOMPARE(content.Vouchers[1].Transactions[1].AmountText, QStringLiteral("-800.50"));
}

void TestSIECheck::faults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("problems");
    const QByteArray example = WorkedExample();
    // Raising one amount from 440.00 to 440.50 leaves the voucher 0.50 out of balance, and the
    // message gives that sum.
    QTest::newRow("unbalanced voucher")
        << Replaced(example, "\t440.00\t", "\t440.50\t")
        << QStringList{"fel: rad 13 #VER: verifikation 4711 balanserar inte: summan är 0.50."};
    // One letter of the #DIM name is replaced by its two UTF-8 bytes. The check names the encoding
    // it recognises, not only that the text is wrong.
    QTest::newRow("UTF-8 instead of PC8")
        << Replaced(example, "Kostnadsst\x84lle", "Kostnadsst\xc3\xa4lle")
        << QStringList{"fel: rad 10 #DIM: texten är skriven i UTF-8, inte i PC8 (IBM 437)."};
    QTest::newRow("Windows-1252 instead of PC8")
        << Replaced(example, "\x84", "\xe4")
        << QStringList{"fel: rad 10 #DIM: texten är skriven i Windows-1252, inte i PC8 (IBM 437)."};
    QTest::newRow("LF line ends")
        << Replaced(example, "\r\n", "\n")
        << QStringList{"fel: rad 1 #FLAGGA: raden slutar med LF utan CR (19 rader i filen); SIE-filer har CR LF."};
    // With the #SIETYP line removed, the fault belongs to the whole file ("filen"), not to a line.
    QTest::newRow("no #SIETYP")
        << Replaced(example, "#SIETYP\t4\r\n", "")
        << QStringList{"fel: filen: posten #SIETYP saknas; en SIE 4-fil anger sin typ."};
    // The type record is present but says 2, so the message is about the type's value, not a
    // missing record.
    QTest::newRow("another type")
        << Replaced(example, "#SIETYP\t4", "#SIETYP\t2")
        << QStringList{"fel: rad 5 #SIETYP: filen är av SIE-typ 2, inte 4."};
    // Dropping the closing brace after the last transaction cuts the file off inside the voucher.
    // The message names the line where that voucher began.
    QTest::newRow("cut off inside a voucher")
        << Replaced(example, "-1750.00\t\r\n}\r\n", "-1750.00\t\r\n")
        << QStringList{"fel: filen: Filen tar slut inne i verifikationen på rad 13; den är avkortad."};
    // Bytes that do not start with #FLAGGA are rejected as a whole before any record is checked.
    QTest::newRow("no SIE at all")
        << QByteArray("Hej\r\n")
        << QStringList{"fel: filen: Filen är ingen SIE-fil: den ska börja med posten #FLAGGA."};
    // Amounts at the reader's limit, in a number that would overflow a sum of öre.
    const QByteArray hugeLine = "\t#TRANS\t1930\t{}\t9999999999999.99\t\r\n";
    // Each inserted line holds 999,999,999,999,999 öre, and 10,000 of them sum to about 9.99×10^18
    // öre. That is beyond the largest qint64, about 9.22×10^18, so the voucher's sum cannot be
    // formed and the check reports that instead of a wrong balance.
    QTest::newRow("a sum beyond what fits")
        << Replaced(example, "{\r\n", "{\r\n" + hugeLine.repeated(10000))
        << QStringList{"fel: rad 13 #VER: verifikation 4711: beloppen är för stora för att summeras."};
    // What the file holds is shown escaped: an escape sequence would act on the terminal.
    QTest::newRow("control bytes in a faulty amount")
        << Replaced(example, "\t210.00\t", "\t21\x1b]0;x\x07y\t")
        << QStringList{"varning: rad 17 #TRANS: tecknet 0x1b är inget tecken i CP437 utan ett styrtecken.",
                       "fel: rad 17 #TRANS: beloppet \"21\\x1b]0;x\\x07y\" är inget belopp (högst 15 siffror och "
                       "två decimaler efter en punkt)."};
    // A decimal comma is not accepted; an amount needs a point before its two decimals.
    QTest::newRow("amount with a comma")
        << Replaced(example, "\t210.00\t", "\t210,00\t")
        << QStringList{"fel: rad 17 #TRANS: beloppet \"210,00\" är inget belopp (högst 15 siffror och två decimaler "
                       "efter en punkt)."};
}

// The messages must match exactly and in order, and at least one of them must count as an error.
void TestSIECheck::faults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, problems);
    const TSIEProblems found = CheckSIE(bytes);
    QCOMPARE(Lines(found), problems);
    QVERIFY(HasErrors(found));
}

// Each row changes the worked example in a way common importers dislike but the format allows, so
// every message is a warning.
void TestSIECheck::warnings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("problems");
    const QByteArray example = WorkedExample();
    // The one text shared by the four quoted-value warnings below.
    const QString quoted = QStringLiteral("värdet står inom citattecken; vanliga program läser det bara utan.");
    // Quoting four header values gives one warning per record, each on its own line: 1, 3, 5 and
    // 6.
    QTest::newRow("quoted words")
        << Replaced(Replaced(Replaced(Replaced(example, "#FLAGGA\t0", "#FLAGGA\t\"0\""), "#FORMAT\tPC8", "#FORMAT\t\"PC8\""),
                             "#SIETYP\t4", "#SIETYP\t\"4\""),
                    "#ORGNR\t556000-0000", "#ORGNR\t\"556000-0000\"")
        << QStringList{"varning: rad 1 #FLAGGA: " + quoted, "varning: rad 3 #FORMAT: " + quoted,
                       "varning: rad 5 #SIETYP: " + quoted, "varning: rad 6 #ORGNR: " + quoted};
    // The length counts characters, not PC8 bytes. The message quotes the first 20 characters,
    // "Taxi från Arlanda ti", then "...", and gives the full length of 56 against the limit of 50.
    QTest::newRow("long text")
        << Replaced(example, "\"Taxi\"", "\"Taxi fr\x86n Arlanda till kontoret, med v\x84ntetid och bagage\"")
        << QStringList{"varning: rad 15 #TRANS: texten \"Taxi från Arlanda ti...\" är 56 tecken lång; vanliga program tar högst 50."};
    // A control byte inside a quoted text is only a warning here. The same kind of byte inside an
    // amount also makes the amount a fault.
    QTest::newRow("control character")
        << Replaced(example, "\"Taxi\"", "\"Ta\x01xi\"")
        << QStringList{"varning: rad 15 #TRANS: tecknet 0x01 är inget tecken i CP437 utan ett styrtecken."};
    // An empty organisation number leaves the file readable, so it warns rather than failing.
    QTest::newRow("empty organisation number")
        << Replaced(example, "#ORGNR\t556000-0000", "#ORGNR\t")
        << QStringList{"varning: rad 6 #ORGNR: organisationsnumret saknas; vanliga program vägrar posten utan."};
    // Missing #FORMAT and #GEN records are warnings, unlike a missing #SIETYP, which is an error.
    QTest::newRow("required records missing")
        << Replaced(Replaced(example, "#FORMAT\tPC8\r\n", ""), "#GEN\t20240405\r\n", "")
        << QStringList{"varning: filen: posten #FORMAT saknas; SIE 4 kräver den.",
                       "varning: filen: posten #GEN saknas; SIE 4 kräver den."};
}

// Warnings alone must never make HasErrors true, so a file with only warnings still counts as
// sound.
void TestSIECheck::warnings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, problems);
    const TSIEProblems found = CheckSIE(bytes);
    QCOMPARE(Lines(found), problems);
    QVERIFY(!HasErrors(found));
}

// An expectation holds the export's voucher count and its debit total in öre. The worked example
// has one voucher whose debits sum to 175000 öre, that is 1750.00.
void TestSIECheck::expectation_data()
{
    QTest::addColumn<int>("vouchers");
    QTest::addColumn<qint64>("debitOre");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("as built") << 1 << qint64(175000) << QStringList();
    // Expecting two vouchers against the file's one gives a file-level error that quotes both
    // counts.
    QTest::newRow("a voucher missing") << 2 << qint64(175000)
                                       << QStringList{"fel: filen: filen har 1 verifikationer, exporten 2."};
    // A single öre more in the export, 175001 against 175000, shows as 1750.01 against 1750.00.
    QTest::newRow("debit differs") << 1 << qint64(175001)
                                   << QStringList{"fel: filen: debetraderna i filen summerar till 1750.00, i exporten till 1750.01."};
}

void TestSIECheck::expectation()
{
    QFETCH(int, vouchers);
    QFETCH(qint64, debitOre);
    QFETCH(QStringList, problems);
    // With an expectation, CheckSIE compares the file against the export in addition to its own
    // checks of the file.
    QCOMPARE(Lines(CheckSIE(WorkedExample(), TSIEExpectation{vouchers, debitOre})), problems);
}

void TestSIECheck::writtenDocumentReadsBackAsBuilt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("amount");
    // An amount exactly at the öre.
    QTest::newRow("plain") << "Taxi" << 549.93;
    // 549.9299999999 must be written as 549.93 and read back as the rounded amount.
    QTest::newRow("held just under the öre") << "Tåg" << 549.9299999999;
    QTest::newRow("negative millions") << "Hotell" << -1234567.89;
    // 99999999999.99 lies at the edge of the amounts the writer forms from whole öre.
    QTest::newRow("large") << "Maskin" << 99999999999.99;
    // Backslashes, quotes and braces must survive the writer's escaping and come back as the same
    // text.
    QTest::newRow("quotes, backslashes and braces") << R"(a\"b\ {P1} "c")" << 0.05;
    // The euro sign, the dash, the Polish letters and the Chinese character lie outside the code
    // page, so the text comes back as PC8Text makes it, not as written.
    QTest::newRow("outside the code page") << "Middag € — Łódź 中" << 10.0;
}

// What the export checks before it marks its invoices: the written file reads
// back with the texts and amounts of the document, line by line, and passes
// the check against the document. The voucher's lines repeat their date and
// objects, as an export's do, and differ in their texts and amounts.
void TestSIECheck::writtenDocumentReadsBackAsBuilt()
{
    QFETCH(QString, text);
    QFETCH(double, amount);
    // The one dimension, Kostnadsställe, is numbered 1, which is why each line adds its object
    // under dimension 1.
    TSIE document{TDimensionList(std::vector<TInternalAccountRow>{{1, QStringLiteral("Kostnadsställe")}})};
    document.CompanyName = text;
    TVer& voucher = document.AddVoucher();
    voucher.Date = EncodeDate(2026, 3, 31);
    voucher.Text = text;
    const QStringList lineTexts = {text, text + QStringLiteral(" 2"), QStringLiteral("Kort")};
    // The amounts sum to zero in exact arithmetic, for example 549.93 + 1.00 − 550.93, so the
    // voucher balances once rounded to the öre.
    const QList<double> amounts = {amount, 1.0, -amount - 1.0};
    const QStringList objects = {text, text, QStringLiteral("200")};
    for (qsizetype i = 0; i < lineTexts.size(); ++i) {
        TTrans& transaction = voucher.AddTransaction();
        // Accounts 5800, 5801 and 5802 let each line be matched with its read-back transaction.
        transaction.Account = QString::number(5800 + i);
        transaction.Amount = amounts[i];
        transaction.Text = lineTexts[i];
        transaction.AddObject(1, objects[i]);
    }
    const QByteArray bytes = document.DocumentBytes();

    // ExpectationOf takes the voucher count and debit total from the document itself, so the check
    // passes only if the file holds the same vouchers and debits.
    QCOMPARE(Lines(CheckSIE(bytes, ExpectationOf(document))), QStringList());
    const TSIEFileContent file = ReadSIE(bytes);
    // Texts are compared with PC8Text of the input, the form the writer gives a text, with a
    // likeness in place of any character the code page lacks.
    QCOMPARE(file.CompanyName, PC8Text(text));
    QCOMPARE(file.Vouchers.size(), size_t(1));
    QCOMPARE(file.Vouchers[0].Text, PC8Text(text));
    const std::vector<TSIETransaction>& transactions = file.Vouchers[0].Transactions;
    QCOMPARE(transactions.size(), size_t(lineTexts.size()));
    for (qsizetype i = 0; i < lineTexts.size(); ++i) {
        const TSIETransaction& transaction = transactions[size_t(i)];
        QCOMPARE(transaction.Account, QString::number(5800 + i));
        // The amount's text must be what FormatSIEAmount gives, and its value the amount rounded
        // to two decimals.
        QCOMPARE(transaction.AmountText, FormatSIEAmount(amounts[i]));
        QCOMPARE(transaction.Amount, RoundTo2(amounts[i]));
        QCOMPARE(transaction.Text, PC8Text(lineTexts[i]));
        QCOMPARE(transaction.Objects.size(), size_t(1));
        QCOMPARE(transaction.Objects[0].Value, PC8Text(objects[i]));
        // Each transaction carries the voucher's date, 2026-03-31, because none has a date of its
        // own.
        QCOMPARE(transaction.Date, QDate(2026, 3, 31));
    }
}

QTEST_MAIN(TestSIECheck)
#include "tst_siecheck.moc"
