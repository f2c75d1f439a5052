// The SIE reader: fields and escapes of one line, whole files of the record
// kinds it knows, our own export read back, and broken files refused with the line.
#include "CodePage437Unit.h"
#include "SIEReaderUnit.h"

#include "SIEClass.h"
#include "TestCompany.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// A test file as the writer would produce it: PC8, CR LF line ends.
QByteArray SIEFile(const QStringList& lines)
{
    // The final CR LF is appended so that the last line is terminated too. For example, {"#FLAGGA
    // 0", "#SIETYP 4"} becomes "#FLAGGA 0\r\n#SIETYP 4\r\n" before ToPC8 encodes it.
    return ToPC8(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

const QStringList FullFile = {
    QStringLiteral("#FLAGGA 0"),
    QStringLiteral("#PROGRAM \"Bokföring Plus\" 7.1"),
    QStringLiteral("#FORMAT PC8"),
    QStringLiteral("#GEN 20260105"),
    QStringLiteral("#SIETYP 4"),
    QStringLiteral("#ORGNR 556677-8899"),
    QStringLiteral("#FNAMN \"Fjällbäcken \\\"Konsult\\\" AB\""),
    QStringLiteral("#RAR 0 20260101 20261231"),
    QStringLiteral("#RAR -1 20250101 20251231"),
    QStringLiteral("#KPTYP BAS2014"),
    QStringLiteral("#KONTO 1930 \"Företagskonto\""),
    QStringLiteral("#KONTO\t2640\tIngåendemoms"),
    QStringLiteral("#DIM 1 \"Kostnadsställe\""),
    QStringLiteral("#UNDERDIM 2 \"Kostnadsbärare\" 1"),
    QStringLiteral("#OBJEKT 1 \"100\" \"Ledning och ekonomi\""),
    QStringLiteral(""),
    QStringLiteral("#VER \"A\" \"17\" 20260131 \"Taxi \\\"Göteborg\\\"\" 20260201"),
    QStringLiteral("{"),
    QStringLiteral("\t#TRANS\t5800\t{\"1\" \"100\" \"6\" \"P 1\"}\t372.00\t20260130\t\"Taxi\"\t2"),
    QStringLiteral("\t#TRANS 2640 {} 21.06"),
    QStringLiteral("\t#RTRANS 2890 {} -393.06"),
    QStringLiteral("\t#TRANS 2890 {} -393.06"),
    QStringLiteral("}"),
};

} // namespace

// Each slot ending in _data adds rows through QTest::newRow. QtTest then runs the slot of the same
// name without the suffix once per row, and that slot fetches the columns with QFETCH.
class TestSIEReader : public QObject {
    Q_OBJECT
private slots:
    void parseLine_data();
    void parseLine();
    void readsEveryKnownRecord();
    void lineFeedsAloneWork();
    void readsOurOwnExportBack();
    void textsReadBackAsWritten_data();
    void textsReadBackAsWritten();
    void amountTexts_data();
    void amountTexts();
    void refusesBrokenFiles_data();
    void refusesBrokenFiles();
    void missingFileIsTold();
    void deviceKeepsNoVoucherNorRecord();
    void detectsTheCodePage_data();
    void detectsTheCodePage();
};

void TestSIEReader::parseLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("texts");   // a list field as "{a|b}"
    // A tab or a run of blanks separates fields just as a single blank does, so "0  20260101"
    // still gives two fields.
    QTest::newRow("words and tabs") << "#RAR\t0  20260101 20261231" << "#RAR" << QStringList{"0", "20260101", "20261231"};
    QTest::newRow("quoted with blanks") << "#FNAMN \"Bo Ek AB\"" << "#FNAMN" << QStringList{"Bo Ek AB"};
    QTest::newRow("escaped quote") << R"(#KONTO 1510 "Kund \"A\"")" << "#KONTO" << QStringList{"1510", "Kund \"A\""};
    // An empty quoted text is a field of its own, so the later fields keep their positions.
    QTest::newRow("empty quoted field") << "#VER \"\" \"1\" 20260101" << "#VER" << QStringList{"", "1", "20260101"};
    // Quoted and bare items inside braces both become list items, and a quoted item keeps its
    // inner blank, as in "P 1".
    QTest::newRow("object list") << R"(#TRANS 5800 {"1" "100" 6 "P 1"} 10.00)" << "#TRANS"
                                 << QStringList{"5800", "{1|100|6|P 1}", "10.00"};
    QTest::newRow("empty object list") << "#TRANS 2640 {} -5.00" << "#TRANS" << QStringList{"2640", "{}", "-5.00"};
    // A closing brace right after a word ends both the word and the list; "{1 2}" gives the items
    // 1 and 2.
    QTest::newRow("list closed right after a word") << "#TRANS 1 {1 2} 3" << "#TRANS" << QStringList{"1", "{1|2}", "3"};
    // Blanks around a lone brace are dropped, and the brace itself becomes the label, with no
    // fields after it.
    QTest::newRow("brace line") << "  {  " << "{" << QStringList{};
    // A backslash that is not followed by a quote stays as written, so "C:\temp\x" is kept whole.
    QTest::newRow("lone backslashes stay") << R"(#FNAMN "C:\temp\x")" << "#FNAMN" << QStringList{R"(C:\temp\x)"};
    // The two backslashes before the closing quote read as one, so the quote still closes the
    // text: "C:\temp\\" gives C:\temp\.
    QTest::newRow("doubled before the closing quote") << R"(#FNAMN "C:\temp\\")" << "#FNAMN" << QStringList{R"(C:\temp\)"};
    // Of the three backslashes before the inner quote, the first two give one backslash and the
    // third escapes the quote. "a\\\"b" therefore gives a\"b, and the text goes on to the closing
    // quote.
    QTest::newRow("odd run before a quote") << R"(#FNAMN "a\\\"b")" << "#FNAMN" << QStringList{R"(a\"b)"};
}

void TestSIEReader::parseLine()
{
    QFETCH(QString, line);
    QFETCH(QString, label);
    QFETCH(QStringList, texts);
    // The number passed in is kept as the record's Line, and the first word becomes the Label
    // rather than a field.
    const TSIERecord record = ParseSIELine(line, 7);
    QCOMPARE(record.Line, 7);
    QCOMPARE(record.Label, label);
    QStringList actual;
    // A list field is shown as "{a|b}", so list fields and text fields compare in one QStringList;
    // an empty list shows as "{}".
    for (const TSIEField& field : record.Fields)
        actual.append(field.IsList ? u'{' + field.Items.join(u'|') + u'}' : field.Text);
    QCOMPARE(actual, texts);
}

void TestSIEReader::readsEveryKnownRecord()
{
    const TSIEFileContent file = ReadSIE(SIEFile(FullFile));
    QCOMPARE(file.Flag, QStringLiteral("0"));
    QCOMPARE(file.ProgramName, QStringLiteral("Bokföring Plus"));
    QCOMPARE(file.ProgramVersion, QStringLiteral("7.1"));
    QCOMPARE(file.Format, QStringLiteral("PC8"));
    QCOMPARE(file.Generated, QDate(2026, 1, 5));
    QCOMPARE(file.FileType, 4);
    QCOMPARE(file.OrganizationNumber, QStringLiteral("556677-8899"));
    QCOMPARE(file.CompanyName, QStringLiteral("Fjällbäcken \"Konsult\" AB"));
    // The two #RAR records are looked up by their year offset. FiscalYear(-2) must yield nothing,
    // because no #RAR -2 exists.
    QCOMPARE(file.FiscalYears.size(), size_t(2));
    QCOMPARE(file.FiscalYear(-1)->Begin, QDate(2025, 1, 1));
    QCOMPARE(file.FiscalYear(0)->End, QDate(2026, 12, 31));
    QVERIFY(!file.FiscalYear(-2));

    QCOMPARE(file.Accounts.size(), size_t(2));
    QCOMPARE(file.Accounts[0].Number, QStringLiteral("1930"));
    QCOMPARE(file.Accounts[0].Name, QStringLiteral("Företagskonto"));
    QCOMPARE(file.Accounts[1].Name, QStringLiteral("Ingåendemoms"));
    QCOMPARE(file.Accounts[1].Line, 12);

    QCOMPARE(file.Dimensions.size(), size_t(2));
    QCOMPARE(file.Dimensions[1].Name, QStringLiteral("Kostnadsbärare"));
    // #UNDERDIM 2 "Kostnadsbärare" 1 becomes the second dimension, and its last field, 1, becomes
    // its Parent.
    QCOMPARE(file.Dimensions[1].Parent, 1);
    QCOMPARE(file.Objects.size(), size_t(1));
    QCOMPARE(file.Objects[0].Name, QStringLiteral("Ledning och ekonomi"));

    QCOMPARE(file.Vouchers.size(), size_t(1));
    const TSIEVoucher& voucher = file.Vouchers[0];
    QCOMPARE(voucher.Line, 17);
    QCOMPARE(voucher.Series, QStringLiteral("A"));
    QCOMPARE(voucher.Number, QStringLiteral("17"));
    QCOMPARE(voucher.Date, QDate(2026, 1, 31));
    QCOMPARE(voucher.Text, QStringLiteral("Taxi \"Göteborg\""));
    QCOMPARE(voucher.RegistrationDate, QDate(2026, 2, 1));
    // #RTRANS is kept among the records but is no transaction of its own.
    QCOMPARE(voucher.Transactions.size(), size_t(3));
    const TSIETransaction& taxi = voucher.Transactions[0];
    QCOMPARE(taxi.Account, QStringLiteral("5800"));
    // The list {"1" "100" "6" "P 1"} is read as pairs of dimension and value. This gives two
    // objects, and the second is dimension 6 with the value "P 1".
    QCOMPARE(taxi.Objects.size(), size_t(2));
    QCOMPARE(taxi.Objects[1].Dimension, 6);
    QCOMPARE(taxi.Objects[1].Value, QStringLiteral("P 1"));
    QCOMPARE(taxi.Amount, 372.0);
    QCOMPARE(taxi.Date, QDate(2026, 1, 30));
    QCOMPARE(taxi.Text, QStringLiteral("Taxi"));
    // The quantity stays the text "2" as written and is not turned into a number.
    QCOMPARE(taxi.Quantity, QStringLiteral("2"));
    // Index 2 is the final #TRANS, because the #RTRANS before it adds no transaction. AmountText
    // keeps the amount as it was written.
    QCOMPARE(voucher.Transactions[2].AmountText, QStringLiteral("-393.06"));
    // "#TRANS 2640 {} 21.06" has no date field, so the transaction's Date stays invalid.
    QVERIFY(!voucher.Transactions[1].Date.isValid());

    QCOMPARE(file.Records.size(), size_t(FullFile.size() - 1));   // the blank line is no record
    QCOMPARE(file.Records[9].Label, QStringLiteral("#KPTYP"));
    QCOMPARE(file.Records[9].Text(0), QStringLiteral("BAS2014"));
}

void TestSIEReader::lineFeedsAloneWork()
{
    // The lines are joined with bare LF and the last line, "}", has no line end at all. Both the
    // voucher and the tab-separated account must still read.
    const TSIEFileContent file = ReadSIE(ToPC8(FullFile.join(u'\n')));
    QCOMPARE(file.Vouchers.at(0).Transactions.size(), size_t(3));
    QCOMPARE(file.Accounts.at(1).Name, QStringLiteral("Ingåendemoms"));
}

void TestSIEReader::readsOurOwnExportBack()
{
    // The golden file is read from the source tree, so the test does not depend on the folder it
    // runs in.
    const TSIEFileContent file =
        ReadSIEFile(TTestCompany::SourceDir() + QStringLiteral("/tests/sie/golden/worked_example.si"));
    QCOMPARE(file.FileType, 4);
    QCOMPARE(file.ProgramName, QStringLiteral("Valdrona konteringsprogram"));
    QCOMPARE(file.CompanyName, QStringLiteral("Exempelbolaget AB"));
    QCOMPARE(file.Dimensions.size(), size_t(3));
    QCOMPARE(file.Dimensions[0].Name, QStringLiteral("Kostnadsställe"));
    QCOMPARE(file.Dimensions[2].Name, QStringLiteral("Kostnadsbärare"));
    QCOMPARE(file.Vouchers.size(), size_t(1));
    const TSIEVoucher& voucher = file.Vouchers[0];
    QCOMPARE(voucher.Number, QStringLiteral("4711"));
    // The empty quoted series "" reads as an empty QString.
    QCOMPARE(voucher.Series, QString());
    QCOMPARE(voucher.Text, QStringLiteral("Valdrona faktura 4711 Test Person"));
    QCOMPARE(voucher.Transactions.size(), size_t(4));
    // The four amounts of the exported voucher must add up to zero.
    double sum = 0;
    for (const TSIETransaction& transaction : voucher.Transactions)
        sum += transaction.Amount;
    QCOMPARE(sum, 0.0);
    QCOMPARE(voucher.Transactions[0].Objects.size(), size_t(2));
    QCOMPARE(voucher.Transactions[0].Text, QStringLiteral("Taxi"));
}

void TestSIEReader::textsReadBackAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Bo Ek AB";
    QTest::newRow("quotes") << R"(Kund "A")";
    QTest::newRow("trailing backslash") << R"(C:\temp\)";
    QTest::newRow("two trailing backslashes") << R"(a\\)";
    QTest::newRow("backslash before a quote") << R"(a\"b)";
    QTest::newRow("backslash inside") << R"(C:\temp)";
    QTest::newRow("letters of the code page") << "Fjällbäcken ÅÄÖ é";
}

// Whatever the company or voucher is called, the file the export writes reads
// back with the same text; the export's own check depends on it.
void TestSIEReader::textsReadBackAsWritten()
{
    QFETCH(QString, text);
    const TTestCompany company(TTestCompany::TSource::Template);   // the document reads the dimensions
    // The document is built as an export would build it. The voucher is balanced, +10 and -10, and
    // the same text is used as company name, voucher text and transaction text.
    TSIE document;
    document.CompanyName = text;
    TVer& voucher = document.AddVoucher();
    voucher.Number = QStringLiteral("1");
    voucher.Date = EncodeDate(2026, 1, 31);
    voucher.Text = text;
    TTrans& debit = voucher.AddTransaction();
    debit.Account = QStringLiteral("5800");
    debit.Amount = 10;
    debit.Text = text;
    TTrans& credit = voucher.AddTransaction();
    credit.Account = QStringLiteral("2890");
    credit.Amount = -10;

    // DocumentBytes writes the file and ReadSIE parses those bytes again. Each of the three texts
    // must survive both the quoting and escaping rules and the code page.
    const TSIEFileContent file = ReadSIE(document.DocumentBytes());
    QCOMPARE(file.CompanyName, text);
    QCOMPARE(file.Vouchers.at(0).Text, text);
    QCOMPARE(file.Vouchers.at(0).Transactions.at(0).Text, text);
}

void TestSIEReader::amountTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // These amounts must be accepted. "1234567890123.45" has 15 digits, the most the refusal
    // message allows, and "1." and ".5" have a point with digits on only one side.
    for (const char* text : {"10.00", "-5.5", "7", "-0.00", "123456789012.34", "1234567890123.45", "1.", ".5",
                             "007.07", "549.93"})
        QTest::newRow(text) << QString::fromLatin1(text) << true;
    // SIE amounts have at most two decimals after a point and fit in öre: no
    // exponent, infinity or "not a number" may pass into a sum.
    for (const char* text : {"1,50", "-", ".", "abc", "1.2.3", "--1", "0.125", "2.675", "1e2", "+3.10", "nan", "inf",
                             "-inf", "0x10", "1234567890123456.78", "12345678901234.56"})
        QTest::newRow(text) << QString::fromLatin1(text) << false;
    // Digits of other scripts, which only a UTF-8 file can hold, were once read as an amount of 0.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0660.\u0665\u0660") << false;
    QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF12.50") << false;
}

// Amounts read as the general number parser reads them, to the bit; anything but
// a decimal number of at most two decimals is refused.
void TestSIEReader::amountTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // The smallest file that carries an amount: one voucher holding one #TRANS, where the amount
    // is the last field.
    const QStringList lines = {"#FLAGGA 0", "#SIETYP 4", "#VER \"\" \"1\" 20260101", "{", "#TRANS 1930 {} " + text, "}"};
    // Text in plain ASCII goes through SIEFile as PC8. Any other text is written as UTF-8, so that
    // digits of other scripts reach the reader as bytes.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const QByteArray bytes = ascii ? SIEFile(lines) : (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (!valid) {
        // Every refused amount must end the read with an ESIEError; no content may be returned for
        // it.
        QVERIFY_THROWS_EXCEPTION(ESIEError, ReadSIE(bytes));
        return;
    }
    const double amount = ReadSIE(bytes).Vouchers.at(0).Transactions.at(0).Amount;
    const double expected = text.toDouble();
    QCOMPARE(amount, expected);
    // -0.0 and 0.0 compare equal, so only signbit shows that "-0.00" was read as negative zero.
    QCOMPARE(std::signbit(amount), std::signbit(expected));
}

void TestSIEReader::refusesBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    const auto withLines = [](const QStringList& tail) { return SIEFile(QStringList{"#FLAGGA 0", "#SIETYP 1"} + tail); };
    QTest::newRow("not SIE") << QByteArray("Kontonummer;Namn\r\n1930;Bank\r\n") << 0
                             << "Filen är ingen SIE-fil: den ska börja med posten #FLAGGA.";
    QTest::newRow("empty") << QByteArray() << 0 << "Filen är ingen SIE-fil: den ska börja med posten #FLAGGA.";
    // The length 14 is given explicitly so that the NUL byte and the two bytes after it stay in
    // the array. Even with a valid #FLAGGA line first, these bytes refuse the whole file.
    QTest::newRow("binary") << QByteArray("#FLAGGA 0\r\n\0\1\2", 14) << 0
                            << "Filen är ingen SIE-fil: den ska börja med posten #FLAGGA.";
    QTest::newRow("cut inside a text") << withLines({"#KONTO 1930 \"Företagsk"}) << 3
                                       << "Rad 3: en text saknar sitt avslutande citattecken.";
    QTest::newRow("cut after the name") << withLines({"#KONTO 1930"}) << 3 << "Rad 3: #KONTO saknar kontonamnet.";
    QTest::newRow("cut inside a voucher")
        << withLines({"#VER \"\" \"1\" 20260101", "{", "#TRANS 1930 {} 10.00"}) << 0
        << "Filen tar slut inne i verifikationen på rad 3; den är avkortad.";
    QTest::newRow("cut inside an object list") << withLines({"#VER \"\" \"1\" 20260101", "{", "#TRANS 1930 {\"1\" \"1"})
                                               << 5 << "Rad 5: en text saknar sitt avslutande citattecken.";
    QTest::newRow("voucher without brace") << withLines({"#VER \"\" \"1\" 20260101", "#KONTO 1930 Bank"}) << 4
                                           << "Rad 4: \"{\" saknas efter #VER på rad 3.";
    QTest::newRow("closing brace alone") << withLines({"}"}) << 3 << "Rad 3: \"}\" står utan \"{\" före.";
    QTest::newRow("transaction outside") << withLines({"#TRANS 1930 {} 1.00"}) << 3
                                         << "Rad 3: #TRANS står utanför en verifikation.";
    // 30 February does not exist, so the date is refused even though it has eight digits.
    QTest::newRow("impossible date") << withLines({"#RAR 0 20260230 20261231"}) << 3
                                     << "Rad 3: \"20260230\" är inget datum (ÅÅÅÅMMDD).";
    QTest::newRow("amount with comma")
        << withLines({"#VER \"\" \"1\" 20260101", "{", "#TRANS 1930 {} 10,50", "}"}) << 5
        << "Rad 5: beloppet \"10,50\" är inget belopp (högst 15 siffror och två decimaler efter en punkt).";
    // {"1"} holds a single item, which cannot form pairs of dimension and object.
    QTest::newRow("odd object list") << withLines({"#VER \"\" \"1\" 20260101", "{", "#TRANS 1930 {\"1\"} 1.00", "}"}) << 5
                                     << "Rad 5: objektlistan ska bestå av par av dimension och objekt.";
    QTest::newRow("other character set") << withLines({"#FORMAT UTF8"}) << 3 << "Rad 3: teckenformatet UTF8 stöds inte, bara PC8.";
    QTest::newRow("unknown file type") << SIEFile({"#FLAGGA 0", "#SIETYP 5"}) << 2 << "Rad 2: SIE-typen 5 är okänd (1 till 4).";
    QTest::newRow("text line") << withLines({"Hej"}) << 3 << "Rad 3: raden är ingen SIE-post (den börjar inte med #).";
}

void TestSIEReader::refusesBrokenFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, message);
    // If ReadSIE returns at all, the row fails. Otherwise both the message and the line of the
    // error must match.
    try {
        ReadSIE(bytes);
        QFAIL("the file was read");
    } catch (const ESIEError& error) {
        QCOMPARE(error.Message(), message);
        QCOMPARE(error.Line(), line);
    }
}

void TestSIEReader::missingFileIsTold()
{
    // A path that cannot be opened throws ESIEError rather than returning empty content.
    QVERIFY_THROWS_EXCEPTION(ESIEError, ReadSIEFile(QStringLiteral("/nonexistent/kontoplan.se")));
}

// Read from a device, a file is held a line and a voucher at a time: the
// visitors get every line and voucher, and the content keeps none of them.
void TestSIEReader::deviceKeepsNoVoucherNorRecord()
{
    QByteArray bytes = SIEFile(FullFile);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QStringList lines;
    std::vector<TSIEVoucher> vouchers;
    int records = 0;
    TSIEReadVisitors visitors;
    // The Line visitor gets the raw bytes of each line, line end included, and they are decoded
    // here with FromPC8.
    visitors.Line = [&lines](int number, const QByteArray& line) { lines.append(QString::number(number) + u' ' + FromPC8(line)); };
    visitors.Record = [&records](const TSIERecord&) { ++records; };
    visitors.Voucher = [&vouchers](const TSIEVoucher& voucher) { vouchers.push_back(voucher); };
    const TSIEFileContent file = ReadSIE(buffer, TSIECodePage::PC8, visitors);
    // All 23 lines reach the Line visitor, including the empty one, while only 22 records reach
    // the Record visitor.
    QCOMPARE(lines.size(), FullFile.size());
    // Line numbers passed to the visitor start at 1, and the bytes keep their CR LF.
    QCOMPARE(lines.first(), QStringLiteral("1 #FLAGGA 0\r\n"));
    QCOMPARE(records, int(FullFile.size() - 1));
    QCOMPARE(vouchers.size(), size_t(1));
    QCOMPARE(vouchers[0].Number, QStringLiteral("17"));
    QCOMPARE(vouchers[0].Transactions.size(), size_t(3));
    // Vouchers and records reach only the visitors, but accounts are still collected in the
    // content.
    QVERIFY(file.Vouchers.empty());
    QVERIFY(file.Records.empty());
    QCOMPARE(file.Accounts.size(), size_t(2));
}

void TestSIEReader::detectsTheCodePage_data()
{
    QTest::addColumn<QByteArray>("name");   // of the account, in the file's code page
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("line");          // that shows it
    const QString swedish = QStringLiteral("Förbrukningsinventarier åäö ÅÄÖ");
    QTest::newRow("PC8 with Swedish letters") << ToPC8(swedish) << swedish << int(TSIECodePage::PC8) << 0;
    QTest::newRow("UTF-8") << swedish.toUtf8() << swedish << int(TSIECodePage::Utf8) << 4;
    QTest::newRow("Windows-1252") << swedish.toLatin1() << swedish << int(TSIECodePage::Windows1252) << 4;
    // The name has no letters outside ASCII, only two marks, and these alone must be enough to
    // choose Windows-1252. The expected string shows how the two bytes read.
    QTest::newRow("Windows-1252 marks only") << QByteArray("Kontorsmateriel \x96 25 \x80") << QStringLiteral("Kontorsmateriel – 25 €")
                                             << int(TSIECodePage::Windows1252) << 4;
    QTest::newRow("pure ASCII") << QByteArray("Bank") << QStringLiteral("Bank") << int(TSIECodePage::PC8) << 0;
    // An export of foreign names must pass its own check: these letters stand
    // where Windows-1252 has marks (æ ‘, Æ ’, û –).
    const QString foreign = QStringLiteral("Færgen Æbeltoft, Façade, Crème brûlée");
    QTest::newRow("PC8 with letters of other languages") << ToPC8(foreign) << foreign << int(TSIECodePage::PC8) << 0;
}

void TestSIEReader::detectsTheCodePage()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, read);
    QFETCH(int, codePage);
    QFETCH(int, line);
    // A file says PC8 whatever its texts are in.
    QByteArray bytes = "#FLAGGA 0\r\n#FORMAT PC8\r\n#SIETYP 1\r\n#KONTO 5410 \"" + name + "\"\r\n#KONTO 1930 Bank\r\n";
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // The detector reads the device and must leave it at position 0. The same buffer is then read
    // again by ReadSIE in the code page that was found.
    const TSIECodePageFinding finding = DetectSIECodePage(buffer);
    QCOMPARE(int(finding.CodePage), codePage);
    QCOMPARE(finding.Line, line);
    QCOMPARE(buffer.pos(), qint64(0));
    // An empty set of visitors is passed, so the content keeps everything it reads, and
    // Accounts[0] is account 5410 with the decoded name.
    const TSIEFileContent file = ReadSIE(buffer, finding.CodePage, {});
    QCOMPARE(file.CodePage, finding.CodePage);
    QCOMPARE(file.Accounts.at(0).Name, read);
}

QTEST_MAIN(TestSIEReader)
#include "tst_siereader.moc"
