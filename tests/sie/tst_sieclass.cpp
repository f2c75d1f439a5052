// The SIE document without a database: dimension numbering, rounding of a
// voucher, and the exact bytes of the writer.
#include "ClockUnit.h"
#include "CodePage437Unit.h"
#include "ErrorUnit.h"
#include "SIEClass.h"

#include <QBuffer>
#include <QTest>

namespace {

// What a dimension list gives for one row: its name, its dimension number and its parent number.
// Parent 0 means no parent.
struct TDimensionCase {
    QString Name;
    int Number;
    int Parent;
};

// Gives the rows internal account ids 1, 2, 3 … in input order, then reads the list back in its
// own order, which can differ from the input's.
QList<TDimensionCase> Numbered(const QStringList& names)
{
    std::vector<TInternalAccountRow> rows;
    for (qsizetype i = 0; i < names.size(); ++i)
        rows.push_back({static_cast<int>(i + 1), names[i]});
    const TDimensionList list(rows);
    QList<TDimensionCase> result;
    for (int i = 0; i < list.Count(); ++i)
        result.append({list.Item(i).Name, list.Item(i).DimensionNumber, list.Item(i).ParentDimensionNumber});
    return result;
}

// Writes each dimension as "name=number/parent", joined by spaces. An empty list gives an empty
// string, as the "none" row expects.
QString Describe(const QList<TDimensionCase>& dimensions)
{
    QStringList parts;
    for (const TDimensionCase& dimension : dimensions)
        parts.append(QStringLiteral("%1=%2/%3").arg(dimension.Name).arg(dimension.Number).arg(dimension.Parent));
    return parts.join(u' ');
}

// The lines of a document, decoded from PC8 as far as ASCII goes.
QStringList Lines(const TSIE& document)
{
    // fromLatin1 maps each byte to one character. Line splitting is exact, but PC8 letters above
    // 0x7F appear as their Latin-1 characters, not as the letters they stand for.
    QStringList lines = QString::fromLatin1(document.DocumentBytes()).split(QStringLiteral("\r\n"));
    // split leaves an empty string after the final CR LF; if the bytes did not end in CR LF, the
    // real last line would be dropped here instead.
    lines.removeLast();   // after the last CR LF
    return lines;
}

// The lines from the first voucher on.
QStringList BodyLines(const TSIE& document)
{
    const QStringList lines = Lines(document);
    // If no line starts with #VER, first is cend and the result is empty.
    const auto first = std::find_if(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.startsWith(QStringLiteral("#VER"));
    });
    return QStringList(first, lines.cend());
}

// A document of one voucher whose every text field holds the text.
TSIE DocumentWithText(const QString& text)
{
    // The text is not a known dimension name, so its dimension takes the free number 20, the
    // number the object below uses.
    TSIE document{TDimensionList(std::vector<TInternalAccountRow>{{1, text}})};
    document.ProgramName = text;
    document.CompanyName = text;
    document.OrganizationNumber = text;
    TVer& voucher = document.AddVoucher();
    voucher.Number = text;
    voucher.Text = text;
    TTrans& transaction = voucher.AddTransaction();
    transaction.Account = QStringLiteral("5800");
    transaction.AddObject(20, text);
    transaction.Text = text;
    // An amount of 1 is written as "1.00".
    transaction.Amount = 1;
    return document;
}

} // namespace

class TestSIEClass : public QObject {
    Q_OBJECT
private slots:
    void numbersDimensions_data();
    void numbersDimensions();
    void indexOutOfBoundsIsAListError();
    void objectsOfADimensionAreAddedOnce();
    void objectsText_data();
    void objectsText();
    void roundsAVoucher_data();
    void roundsAVoucher();
    void formatsAmounts_data();
    void formatsAmounts();
    void formatsDates_data();
    void formatsDates();
    void convertsToPC8_data();
    void convertsToPC8();
    void pc8RoundTrip();
    void transliteratesToPC8_data();
    void transliteratesToPC8();
    void listsTheTextsItChanges_data();
    void listsTheTextsItChanges();
    void writesVoucherAndTransactionLines_data();
    void writesVoucherAndTransactionLines();
    void writesHeaderAndDimensions();
    void escapesTexts_data();
    void escapesTexts();
    void leavesOutEmptyHeaderValues_data();
    void leavesOutEmptyHeaderValues();
    void dropsEmptyVouchers();
};

// Known names take fixed numbers: the cost centre 1, the project 6 and the names from "Anställd"
// to "faktura" 7 to 10. Other names take free numbers from 20. Rows are described in the list's
// order, which follows the number, not the input.
void TestSIEClass::numbersDimensions_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("dimensions");   // name=number/parent, in list order

    QTest::newRow("none") << QStringList{} << QString();
    // With no result unit present, the cost unit is not numbered 2 under the cost centre. It takes
    // the free number 20.
    QTest::newRow("cost centre, cost unit, project")
        << QStringList{"Kostnadsställe", "Kostnadsbärare", "Projekt"}
        << "Kostnadsställe=1/0 Projekt=6/0 Kostnadsbärare=20/0";
    // With both the cost centre and the result unit present, the cost unit becomes 2 under parent
    // 1, and the result unit takes the free number 20.
    QTest::newRow("cost centre, result unit, cost unit")
        << QStringList{"Kostnadsställe", "Resultatenhet", "Kostnadsbärare"}
        << "Kostnadsställe=1/0 Kostnadsbärare=2/1 Resultatenhet=20/0";
    // Without a cost centre the result unit takes 1, whatever its ASCII case.
    QTest::newRow("result unit alone is 1") << QStringList{"resultatenhet"} << "resultatenhet=1/0";
    // Unknown names take 20 and 21 in row order.
    QTest::newRow("free numbers in row order") << QStringList{"Region", "Avdelning"} << "Region=20/0 Avdelning=21/0";
    // Only ASCII letters are matched without regard to case. The capital Ä differs from ä, so the
    // name is unknown and takes 20.
    QTest::newRow("capital Ä is not the cost centre") << QStringList{"KOSTNADSSTÄLLE"} << "KOSTNADSSTÄLLE=20/0";
    // ASCII capitals still match when the non-ASCII letters keep the known name's case.
    QTest::newRow("ASCII case is ignored")
        << QStringList{"KOSTNADSSTäLLE", "PROJEKT", "Anställd", "KUND", "Leverantör", "faktura"}
        << "KOSTNADSSTäLLE=1/0 PROJEKT=6/0 Anställd=7/0 KUND=8/0 Leverantör=9/0 faktura=10/0";
    // A later row with the same name replaces the earlier one. Only one dimension 1 remains, named
    // as the later row.
    QTest::newRow("a later cost centre replaces the first")
        << QStringList{"Kostnadsställe", "Region", "kostnadsställe"} << "kostnadsställe=1/0 Region=20/0";
    // Region takes 20 before the result unit takes 21, although the result unit is the first row.
    QTest::newRow("free numbers before the result unit's")
        << QStringList{"Resultatenhet", "Region", "Kostnadsställe", "Kostnadsbärare"}
        << "Kostnadsställe=1/0 Kostnadsbärare=2/1 Region=20/0 Resultatenhet=21/0";
}

void TestSIEClass::numbersDimensions()
{
    QFETCH(QStringList, names);
    QFETCH(QString, dimensions);
    QCOMPARE(Describe(Numbered(names)), dimensions);
}

void TestSIEClass::indexOutOfBoundsIsAListError()
{
    const TDimensionList list(std::vector<TInternalAccountRow>{{1, QStringLiteral("Projekt")}});
    // Index 0 is in range and gives the single row's internal account id.
    QCOMPARE(list.Item(0).InternalAccountId, 1);
    // An index past the end and a negative index both throw EError, with the index in the message.
    for (const int index : {1, -1}) {
        try {
            list.Item(index);
            // Reached only if Item returned instead of throwing.
            QFAIL("no error");
        } catch (const EError& error) {
            QCOMPARE(error.Message(), QStringLiteral("List index out of bounds (%1)").arg(index));
        }
    }
}

// A second object for a dimension already present is ignored and the first value kept; a dimension
// with no object gives an empty value.
void TestSIEClass::objectsOfADimensionAreAddedOnce()
{
    TTrans transaction;
    transaction.AddObject(1, QStringLiteral("100"));
    transaction.AddObject(6, QStringLiteral("P1"));
    transaction.AddObject(1, QStringLiteral("200"));
    QCOMPARE(transaction.Objects.size(), size_t(2));
    QCOMPARE(transaction.ObjectValue(1), QStringLiteral("100"));
    QCOMPARE(transaction.ObjectValue(6), QStringLiteral("P1"));
    QCOMPARE(transaction.ObjectValue(7), QString());
}

// ObjectsText writes each dimension number and value quoted, pairs joined by spaces, and values
// trimmed of spaces and tabs.
void TestSIEClass::objectsText_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << QList<int>{} << QStringList{} << QString();
    QTest::newRow("two") << QList<int>{1, 6} << QStringList{"100", "P1"} << R"("1" "100" "6" "P1")";
    QTest::newRow("values trimmed") << QList<int>{1} << QStringList{"  100 \t"} << R"("1" "100")";
}

void TestSIEClass::objectsText()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, values);
    QFETCH(QString, text);
    TTrans transaction;
    for (qsizetype i = 0; i < numbers.size(); ++i)
        transaction.AddObject(numbers[i], values[i]);
    QCOMPARE(transaction.ObjectsText(), text);
}

// RoundTransactions rounds every amount to whole kronor and drops lines that become zero. If the
// rounded sum differs from the original sum, it appends a line on the given account with the
// difference, so the voucher's total stays as it was.
void TestSIEClass::roundsAVoucher_data()
{
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<QStringList>("roundedAccounts");
    QTest::addColumn<QList<double>>("rounded");

    // 100.40, 50.40 and −150.80 round to 100, 50 and −151. Their sum is −1 against the original 0,
    // so a line of +1 on 3740 is appended.
    QTest::newRow("rounding transaction appended")
        << QStringList{"5800", "6071", "2890"} << QList<double>{100.40, 50.40, -150.80}
        << QStringList{"5800", "6071", "2890", "3740"} << QList<double>{100, 50, -151, 1};
    // 0.40 rounds to 0 and its line is dropped. 100 and −100 sum to 0 like the original, so no
    // rounding line is added.
    QTest::newRow("zero dropped, no rounding")
        << QStringList{"5800", "6071", "2890"} << QList<double>{100.00, 0.40, -100.40}
        << QStringList{"5800", "2890"} << QList<double>{100, -100};
    // Halves go to the even whole number: 2.5 becomes 2 and 3.5 becomes 4. The sum stays 0, so no
    // rounding line is added.
    QTest::newRow("ties to even")
        << QStringList{"5800", "6071", "2890"} << QList<double>{2.5, 3.5, -6}
        << QStringList{"5800", "6071", "2890"} << QList<double>{2, 4, -6};
    // 10.30 on 3740 rounds to 10. The difference of 0.30 becomes a new 3740 line after the others
    // instead of being added to the existing one, and it is itself left unrounded.
    QTest::newRow("never merged into the rounding account")
        << QStringList{"3740", "2890"} << QList<double>{10.30, -10.00}
        << QStringList{"3740", "2890", "3740"} << QList<double>{10, -10, 0.3};
}

void TestSIEClass::roundsAVoucher()
{
    QFETCH(QStringList, accounts);
    QFETCH(QList<double>, amounts);
    QFETCH(QStringList, roundedAccounts);
    QFETCH(QList<double>, rounded);
    TVer voucher;
    for (qsizetype i = 0; i < amounts.size(); ++i) {
        TTrans& transaction = voucher.AddTransaction();
        transaction.Account = accounts[i];
        transaction.Amount = amounts[i];
    }
    // 3740 is the account the rounding line is booked on.
    voucher.RoundTransactions(QStringLiteral("3740"));

    QStringList resultAccounts;
    QList<double> resultAmounts;
    for (int i = 0; i < voucher.TransactionCount(); ++i) {
        resultAccounts.append(voucher.Transaction(i).Account);
        resultAmounts.append(voucher.Transaction(i).Amount);
    }
    QCOMPARE(resultAccounts, roundedAccounts);
    QCOMPARE(resultAmounts, rounded);
}

// Amounts are written with a point, no thousands separator and exactly two decimals.
void TestSIEClass::formatsAmounts_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative") << -150.8 << "-150.80";
    QTest::newRow("no thousands separator") << 1234.5 << "1234.50";
    QTest::newRow("zero") << 0.0 << "0.00";
    // 0.125 is exact in binary, so it is a true half and goes away from zero, to 0.13, not to the
    // even 0.12.
    QTest::newRow("half away from zero") << 0.125 << "0.13";
    QTest::newRow("large") << 12345678901.25 << "12345678901.25";
    // Amounts at the öre are written from their whole öre, any other value
    // through the general mask; both give the same text at their border.
    QTest::newRow("negative zero has no sign") << -0.0 << "0.00";
    QTest::newRow("at the öre") << 549.93 << "549.93";
    // A value a hair below 549.93 is still written 549.93.
    QTest::newRow("held just under the öre") << 549.9299999999 << "549.93";
    // 1.005 is held just below its half, yet it is written 1.01.
    QTest::newRow("a third decimal held below its half") << 1.005 << "1.01";
    QTest::newRow("negative millions") << -1234567.89 << "-1234567.89";
    QTest::newRow("largest written from öre") << 99999999999.99 << "99999999999.99";
    // Rounding the half öre up carries through every digit, to 100000000000.00.
    QTest::newRow("a half öre up to the next power of ten") << 99999999999.995 << "100000000000.00";
    QTest::newRow("beyond 10^11 kronor") << -9999999999999.99 << "-9999999999999.99";
    // Even 1e20 is written in full with two decimals, never in exponent form.
    QTest::newRow("beyond what a double holds to the öre") << 1e20 << "100000000000000000000.00";
}

void TestSIEClass::formatsAmounts()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(FormatSIEAmount(amount), text);
}

// A date is a day count. 0.0 formats as 18991230, so an unset date is written as that day, not
// left out.
void TestSIEClass::formatsDates_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("no date") << 0.0 << "18991230";
    QTest::newRow("a date") << EncodeDate(2024, 3, 31) << "20240331";
    // A date before day 0 still formats as its own day.
    QTest::newRow("before 1900") << EncodeDate(1899, 12, 29) << "18991229";
}

void TestSIEClass::formatsDates()
{
    QFETCH(double, date);
    QFETCH(QString, text);
    QCOMPARE(FormatSIEDate(date), text);
}

// ASCII and control characters pass through unchanged. Each character the code page lacks becomes
// one "?", including an emoji that takes two UTF-16 units and each lone surrogate.
void TestSIEClass::convertsToPC8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII and controls") << "#TRANS\t{}\r\n\"x\"" << QByteArray("#TRANS\t{}\r\n\"x\"");
    QTest::newRow("Swedish letters") << "åäöÅÄÖéÉüÜ" << QByteArray("\x86\x84\x94\x8F\x8E\x99\x82\x90\x81\x9A");
    QTest::newRow("missing characters become ?") << "a€b—c😀d" << QByteArray("a?b?c?d");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("half a character") << QString(QChar(0xD800)) + "x" + QChar(0xDC00) << QByteArray("?x?");
    QTest::newRow("Greek and symbols") << "ßµ░±" << QByteArray("\xE1\xE6\xB0\xF1");
}

// Every byte has its own character, and the character gives the byte back.
void TestSIEClass::pc8RoundTrip()
{
    QByteArray bytes;
    // Builds all 256 byte values in order, so the text's index equals the byte.
    for (int byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    const QString text = FromPC8(bytes);
    QCOMPARE(text.size(), 256);
    // The lower 128 bytes decode to the same characters as in Latin-1.
    QCOMPARE(text.left(128), QString::fromLatin1(bytes.left(128)));
    QCOMPARE(text.mid(0x86, 1), QStringLiteral("å"));
    // ToPC8 turns every decoded character, controls included, back into its own byte.
    QCOMPARE(ToPC8(text), bytes);
}

void TestSIEClass::convertsToPC8()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ToPC8(text), bytes);
}

// PC8Text replaces what the code page lacks with a likeness, or "?" when there is none. IsPC8Text
// is true only when nothing needs replacing.
void TestSIEClass::transliteratesToPC8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exact");

    QTest::newRow("euro") << "Middag €" << QByteArray("Middag EUR") << false;
    // Ł and ź lose their marks, while ó is written as one byte of the code page.
    QTest::newRow("Polish L") << "Łódź" << QByteArray("L\xA2" "dz") << false;
    QTest::newRow("Chinese has no likeness") << "中" << QByteArray("?") << false;
    QTest::newRow("emoji has no likeness") << "a😀b" << QByteArray("a?b") << false;
    QTest::newRow("half a character") << QString(QChar(0xDC00)) + "x" << QByteArray("?x") << false;
    QTest::newRow("Swedish letters as they are") << "åäö ÅÄÖ" << QByteArray("\x86\x84\x94 \x8F\x8E\x99") << true;
    QTest::newRow("controls as they are") << "a\tb" << QByteArray("a\tb") << true;
}

// The writer's conversion: what the code page lacks has its likeness, the rest stays.
void TestSIEClass::transliteratesToPC8()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exact);
    const QString written = PC8Text(text);
    // The written text holds only code-page characters, so ToPC8 gives the expected bytes with no
    // "?" of its own.
    QCOMPARE(ToPC8(written), bytes);
    QCOMPARE(FromPC8(bytes), written);
    // IsPC8Text is judged on the original text, so it tells whether the writer would change it.
    QCOMPARE(IsPC8Text(text), exact);
}

// TextChanges lists each text the writer changes: which field it is, the text as given and the
// text as written.
void TestSIEClass::listsTheTextsItChanges_data()
{
    QTest::addColumn<QString>("companyName");
    QTest::addColumn<QString>("voucherText");
    QTest::addColumn<QString>("transactionText");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("companyLine");
    QTest::addColumn<QStringList>("body");   // the voucher as written

    QTest::newRow("every text in the code page")
        << "Åkeri AB" << "Middag" << "Taxi" << QStringList{} << "#FNAMN\t\"Åkeri AB\""
        << QStringList{"#VER\t\"\"\t\"1234\"\t20240331\t\"Middag\"\t", "{",
                       "\t#TRANS\t6071\t{\"6\" \"P1\"}\t-150.80\t20240331\t\"Taxi\"\t", "}"};
    QTest::newRow("company, voucher and transaction")
        << "Łódź AB" << "Middag €" << "Taxi 😀"
        << QStringList{"Företagsnamnet: \"Łódź AB\" skrivs som \"Lódz AB\"",
                       "Verifikation 1234: \"Middag €\" skrivs som \"Middag EUR\"",
                       "Verifikation 1234, konto 6071: \"Taxi 😀\" skrivs som \"Taxi ?\""}
        << "#FNAMN\t\"Lódz AB\""
        << QStringList{"#VER\t\"\"\t\"1234\"\t20240331\t\"Middag EUR\"\t", "{",
                       "\t#TRANS\t6071\t{\"6\" \"P1\"}\t-150.80\t20240331\t\"Taxi ?\"\t", "}"};
    // The change message shows the bell byte escaped as \x07, while the file holds a space in its
    // place. "Bell\x07 €" is written as "Bell", two spaces and "EUR".
    QTest::newRow("a control character is shown escaped")
        << "AB" << "Bell\x07 €" << "Taxi"
        << QStringList{"Verifikation 1234: \"Bell\\x07 €\" skrivs som \"Bell\\x07 EUR\""} << "#FNAMN\t\"AB\""
        << QStringList{"#VER\t\"\"\t\"1234\"\t20240331\t\"Bell  EUR\"\t", "{",
                       "\t#TRANS\t6071\t{\"6\" \"P1\"}\t-150.80\t20240331\t\"Taxi\"\t", "}"};
}

// The list names each text the file holds otherwise, as the file holds it.
void TestSIEClass::listsTheTextsItChanges()
{
    QFETCH(QString, companyName);
    QFETCH(QString, voucherText);
    QFETCH(QString, transactionText);
    QFETCH(QStringList, changes);
    QFETCH(QString, companyLine);
    QFETCH(QStringList, body);

    // The row named Projekt is numbered 6, which matches the object added under dimension 6.
    TSIE document{TDimensionList(std::vector<TInternalAccountRow>{{3, QStringLiteral("Projekt")}})};
    document.CompanyName = companyName;
    TVer& voucher = document.AddVoucher();
    voucher.Number = QStringLiteral("1234");
    voucher.Date = EncodeDate(2024, 3, 31);
    voucher.Text = voucherText;
    TTrans& transaction = voucher.AddTransaction();
    transaction.Account = QStringLiteral("6071");
    transaction.AddObject(6, QStringLiteral("P1"));
    transaction.Amount = -150.8;
    transaction.Text = transactionText;

    QCOMPARE(document.TextChanges(), changes);
    QCOMPARE(BodyLines(document), body);
    // The company line is found after decoding the whole file from PC8, so "Åkeri AB" matches by
    // its letters.
    QVERIFY(FromPC8(document.DocumentBytes()).split(QStringLiteral("\r\n")).contains(companyLine));
}

// Trailing fields of #VER and #TRANS are written only up to the last one that has a value. An
// empty text is written as "" only when a later field follows it.
void TestSIEClass::writesVoucherAndTransactionLines_data()
{
    QTest::addColumn<QString>("verText");
    QTest::addColumn<double>("registrationDate");
    QTest::addColumn<QString>("transText");
    QTest::addColumn<double>("transactionDate");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QStringList>("lines");

    const double april2 = EncodeDate(2024, 4, 2);
    // With no text and no dates, #VER ends after the voucher date and #TRANS after the amount,
    // each with a closing tab.
    QTest::newRow("bare") << QString() << 0.0 << QString() << 0.0 << 0
                          << QStringList{"#VER\t\"\"\t\"7\"\t20240331\t", "{", "\t#TRANS\t5800\t{}\t-150.80\t", "}"};
    // A transaction text needs the transaction date before it, so the voucher's date 20240331 is
    // written there.
    QTest::newRow("texts")
        << "Resa" << 0.0 << "Taxi" << 0.0 << 0
        << QStringList{"#VER\t\"\"\t\"7\"\t20240331\t\"Resa\"\t", "{",
                       "\t#TRANS\t5800\t{}\t-150.80\t20240331\t\"Taxi\"\t", "}"};
    // The registration date makes the empty voucher text appear as "". Quantity 3 makes the empty
    // transaction text and the voucher date appear before it.
    QTest::newRow("registration date without text")
        << QString() << april2 << QString() << 0.0 << 3
        << QStringList{"#VER\t\"\"\t\"7\"\t20240331\t\"\"\t20240402\t", "{",
                       "\t#TRANS\t5800\t{}\t-150.80\t20240331\t\"\"\t3", "}"};
    // A registration date of 1901-01-01 counts as unset and writes nothing. The transaction's own
    // date 20240402 replaces the voucher date.
    QTest::newRow("transaction date, 1901-01-01 is unset")
        << QString() << EncodeDate(1901, 1, 1) << "Taxi" << april2 << 0
        << QStringList{"#VER\t\"\"\t\"7\"\t20240331\t", "{", "\t#TRANS\t5800\t{}\t-150.80\t20240402\t\"Taxi\"\t", "}"};
    // A date before 1901-01-01 is written, so that day is not a lower bound for what counts as
    // set.
    QTest::newRow("an earlier date is a date")
        << QString() << EncodeDate(1900, 6, 1) << QString() << 0.0 << 0
        << QStringList{"#VER\t\"\"\t\"7\"\t20240331\t\"\"\t19000601\t", "{", "\t#TRANS\t5800\t{}\t-150.80\t", "}"};
}

void TestSIEClass::writesVoucherAndTransactionLines()
{
    QFETCH(QString, verText);
    QFETCH(double, registrationDate);
    QFETCH(QString, transText);
    QFETCH(double, transactionDate);
    QFETCH(int, quantity);
    QFETCH(QStringList, lines);

    TSIE document{TDimensionList()};
    TVer& voucher = document.AddVoucher();
    voucher.Number = QStringLiteral("7");
    voucher.Date = EncodeDate(2024, 3, 31);
    voucher.Text = verText;
    voucher.RegistrationDate = registrationDate;
    TTrans& transaction = voucher.AddTransaction();
    transaction.Account = QStringLiteral("5800");
    transaction.Amount = -150.8;
    transaction.Text = transText;
    transaction.TransactionDate = transactionDate;
    transaction.Quantity = quantity;

    QCOMPARE(BodyLines(document), lines);
}

void TestSIEClass::writesHeaderAndDimensions()
{
    // The fixed clock supplies the #GEN date, 20240405, and must stay alive while the document is
    // written.
    const TFixedClock clock(QDate(2024, 4, 5));
    // These three names number the dimensions 1, 20 and 2 under 1. The cost unit is written as
    // #UNDERDIM with its parent after the name, and the #DIM lines follow the numbers, not the row
    // order.
    TSIE document{TDimensionList(std::vector<TInternalAccountRow>{
        {1, QStringLiteral("Kostnadsställe")}, {2, QStringLiteral("Resultatenhet")}, {3, QStringLiteral("Kostnadsbärare")}})};
    document.ProgramName = QStringLiteral("Valdrona konteringsprogram");
    document.ProgramVersion = QStringLiteral("4.0.6");
    document.CompanyName = QStringLiteral("Åkeriet på Ön AB");
    document.OrganizationNumber = QStringLiteral("556000-0000");
    document.FiscalYearBegin = EncodeDate(2024, 1, 1);
    document.FiscalYearEnd = EncodeDate(2024, 12, 31);
    // The voucher has no date and no transactions, so it is written with 18991230 and an empty
    // pair of braces.
    TVer& voucher = document.AddVoucher();
    voucher.Series = QChar(u'A');
    voucher.Number = QStringLiteral("1");

    // WriteDocument writes to a device; a write-only buffer collects the bytes for an exact
    // comparison.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    document.WriteDocument(buffer);
    QCOMPARE(buffer.data(), QByteArray("#FLAGGA\t0\r\n"
                                       "#PROGRAM\t\"Valdrona konteringsprogram\"\t\"4.0.6\"\r\n"
                                       "#FORMAT\tPC8\r\n"
                                       "#GEN\t20240405\r\n"
                                       "#SIETYP\t4\r\n"
                                       "#ORGNR\t556000-0000\r\n"
                                       "#FNAMN\t\"\x8F" "keriet p\x86 \x99n AB\"\r\n"
                                       "#RAR\t0\t20240101\t20241231\r\n"
                                       "#DIM\t1\t\"Kostnadsst\x84lle\"\r\n"
                                       "#UNDERDIM\t2\t\"Kostnadsb\x84rare\" 1\r\n"
                                       "#DIM\t20\t\"Resultatenhet\"\r\n"
                                       "#VER\t\"A\"\t\"1\"\t18991230\t\r\n"
                                       "{\r\n"
                                       "}\r\n"));
}

// A quote is escaped, and so is a backslash that ends the text or comes before a quote. A
// backslash elsewhere stays single. Tabs, CR, LF and control characters each become a space, so
// "a\tb\r\nc\x01d" becomes "a b  c d".
void TestSIEClass::escapesTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");   // as quoted in the file

    QTest::newRow("plain") << "Taxi" << R"("Taxi")";
    QTest::newRow("quote") << R"(Skarm 24" och kabel)" << R"("Skarm 24\" och kabel")";
    // Doubling the trailing backslash keeps it from escaping the closing quote.
    QTest::newRow("trailing backslash") << R"(C:\temp\)" << R"("C:\temp\\")";
    QTest::newRow("two trailing backslashes") << R"(a\\)" << R"("a\\\\")";
    // a\"b is written a\\\"b: the backslash is doubled, then the quote is escaped.
    QTest::newRow("backslash before a quote") << R"(a\"b)" << R"("a\\\"b")";
    QTest::newRow("backslash inside") << R"(C:\temp)" << R"("C:\temp")";
    // The curly quotes are first turned into plain quotes, which are then escaped, so
    // transliteration comes before escaping.
    QTest::newRow("a quote from transliteration") << "“24”" << R"("\"24\"")";
    QTest::newRow("tab and line breaks") << "a\tb\r\nc\x01" "d" << R"("a b  c d")";
    QTest::newRow("braces") << "{P1} 2}" << R"("{P1} 2}")";
    // The fields are compared as Latin-1 of their bytes: 0x8F is Å and 0x99 Ö in PC8.
    QTest::newRow("letters of the code page beside a quote and backslashes")
        << R"(Å"\Ö\)" << QString::fromLatin1("\"\x8F\\\"\\\x99\\\\\"");
    // The euro sign becomes EUR between two escaped quotes.
    QTest::newRow("transliterated beside a quote") << "\"€\"" << R"("\"EUR\"")";
    // Every CR, LF and tab becomes a space and each quote is escaped. The text stays one field and
    // adds no #TRANS lines that would change the voucher's balance.
    QTest::newRow("crafted balancing transactions")
        << "x\"\r\n\t#TRANS\t1930\t{}\t-999.00\r\n\t#TRANS\t5800\t{}\t999.00\r\n\""
        << R"("x\"   #TRANS 1930 {} -999.00   #TRANS 5800 {} 999.00  \"")";
}

void TestSIEClass::escapesTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    const TFixedClock clock(QDate(2024, 4, 5));
    // #ORGNR is written without quotes unless quoting is needed. Every row here that needs quotes
    // has a space or a backslash in its field, so the quoted field is expected then and the raw
    // text otherwise.
    const QString bare = field.contains(u' ') || field.contains(u'\\') ? field : text;

    // Every text field gets the same quoted form. The program version is empty, so it is written
    // "". The unknown dimension takes 20, unset dates give 18991230 and the amount 1 gives 1.00.
    QCOMPARE(Lines(DocumentWithText(text)),
             (QStringList{"#FLAGGA\t0", "#PROGRAM\t" + field + "\t\"\"", "#FORMAT\tPC8", "#GEN\t20240405",
                          "#SIETYP\t4", "#ORGNR\t" + bare, "#FNAMN\t" + field, "#DIM\t20\t" + field,
                          "#VER\t\"\"\t" + field + "\t18991230\t" + field + "\t", "{",
                          "\t#TRANS\t5800\t{\"20\" " + field + "}\t1.00\t18991230\t" + field + "\t", "}"}));
}

// #ORGNR is left out when empty or blank, and is trimmed and quoted when it holds a space. The
// previous year's #RAR -1 appears only when both of its dates are set.
void TestSIEClass::leavesOutEmptyHeaderValues_data()
{
    QTest::addColumn<QString>("organizationNumber");
    QTest::addColumn<double>("previousBegin");
    QTest::addColumn<double>("previousEnd");
    QTest::addColumn<QStringList>("header");   // from #ORGNR to the last #RAR

    const double begin = EncodeDate(2023, 1, 1);
    const double end = EncodeDate(2023, 12, 31);
    const QString current = QStringLiteral("#RAR\t0\t20240101\t20241231");
    QTest::newRow("both set") << "556000-0000" << begin << end
                              << QStringList{"#ORGNR\t556000-0000", "#FNAMN\t\"AB\"", current,
                                             "#RAR\t-1\t20230101\t20231231"};
    QTest::newRow("new company") << "" << 0.0 << 0.0 << QStringList{"#FNAMN\t\"AB\"", current};
    QTest::newRow("blank number") << " \t" << 0.0 << 0.0 << QStringList{"#FNAMN\t\"AB\"", current};
    QTest::newRow("number with a space is quoted")
        << " 556000 0000 " << 0.0 << 0.0 << QStringList{"#ORGNR\t\"556000 0000\"", "#FNAMN\t\"AB\"", current};
    // Only one bound of the previous year is set, so its #RAR line is left out.
    QTest::newRow("half a year") << "" << begin << 0.0 << QStringList{"#FNAMN\t\"AB\"", current};
}

void TestSIEClass::leavesOutEmptyHeaderValues()
{
    QFETCH(QString, organizationNumber);
    QFETCH(double, previousBegin);
    QFETCH(double, previousEnd);
    QFETCH(QStringList, header);
    TSIE document{TDimensionList()};
    document.CompanyName = QStringLiteral("AB");
    document.OrganizationNumber = organizationNumber;
    document.FiscalYearBegin = EncodeDate(2024, 1, 1);
    document.FiscalYearEnd = EncodeDate(2024, 12, 31);
    document.PreviousFiscalYearBegin = previousBegin;
    document.PreviousFiscalYearEnd = previousEnd;

    // mid(5) skips #FLAGGA, #PROGRAM, #FORMAT, #GEN and #SIETYP. The unfixed #GEN date therefore
    // never enters the comparison.
    QCOMPARE(Lines(document).mid(5), header);
}

// Vouchers with no transactions are removed. The return value counts them, 2 here, and the
// remaining voucher keeps its number.
void TestSIEClass::dropsEmptyVouchers()
{
    TSIE document{TDimensionList()};
    // AddVoucher returns a reference to the voucher it adds, so its number can be set in place.
    document.AddVoucher().Number = QStringLiteral("1");
    TVer& booked = document.AddVoucher();
    booked.Number = QStringLiteral("2");
    booked.AddTransaction().Account = QStringLiteral("5800");
    document.AddVoucher().Number = QStringLiteral("3");

    QCOMPARE(document.RemoveEmptyVouchers(), 2);
    QCOMPARE(document.VoucherCount(), 1);
    QCOMPARE(document.Voucher(0).Number, QStringLiteral("2"));
}

QTEST_GUILESS_MAIN(TestSIEClass)
#include "tst_sieclass.moc"
