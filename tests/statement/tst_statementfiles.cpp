// Reading statement files without a company: the sample e-invoice, credit note
// and CSV statements as their lines, how a CSV file's layout is found, and the
// dates and amounts that statements write.
#include "CsvStatementUnit.h"
#include "EInvoiceReaderUnit.h"
#include "StatementFiles.h"

#include <QTest>

// Registers TCsvProfile with Qt's meta-type system, so that QTest::addColumn<TCsvProfile> and
// QFETCH can carry whole profiles in the rows of csvSamplesThroughTheirProfiles.
Q_DECLARE_METATYPE(TCsvProfile)

namespace {

// A line as "date|text|amount|foreign|currency|card|holder".
QString LineText(const TStatementLine& line)
{
    // A zero foreign amount becomes an empty field, but Currency is printed as it stands. A
    // purchase at home therefore reads "1890,00|||4321" when its currency is empty, and a CSV row
    // that states its own SEK amount reads "45,00|45,00|SEK".
    return QStringList{line.PurchaseDate.toString(Qt::ISODate), line.Text, OreText(line.Amount),
                       line.ForeignAmount == 0 ? QString() : OreText(line.ForeignAmount), line.Currency,
                       line.CardDigits, line.Holder}
        .join(u'|');
}

// Keeps the statement's own order of lines, so each QCOMPARE against a QStringList also checks
// that order.
QStringList LineTexts(const TStatement& statement)
{
    QStringList texts;
    for (const TStatementLine& line : statement.Lines)
        texts.append(LineText(line));
    return texts;
}

// Every profile built here is named "Test". The map ties each field to a header name, and negative
// sets NegativePurchases, which is false unless a row asks for it.
TCsvProfile Profile(std::map<TCsvField, QString> columns, bool negative = false)
{
    TCsvProfile profile;
    profile.Name = QStringLiteral("Test");
    profile.Columns = std::move(columns);
    profile.NegativePurchases = negative;
    return profile;
}

} // namespace

class TestStatementFiles : public QObject {
    Q_OBJECT
private slots:
    void eInvoiceLines();
    void creditNoteLinesAreNegative();
    void lineCardAndOriginalInTheNote_data();
    void lineCardAndOriginalInTheNote();
    void csvLayoutIsDetected_data();
    void csvLayoutIsDetected();
    void csvSamplesThroughTheirProfiles_data();
    void csvSamplesThroughTheirProfiles();
    void statementDates_data();
    void statementDates();
    void amounts_data();
    void amounts();
    void windows1252IsDecoded();
};

void TestStatementFiles::eInvoiceLines()
{
    // Reads the sample e-invoice straight from its bytes; no company or database is involved.
    const TStatement invoice = ReadEInvoice(SampleStatement(QStringLiteral("efaktura_april.xml")));
    QCOMPARE(invoice.Format, TStatementFormat::Invoice);
    QCOMPARE(invoice.Number, QStringLiteral("KF-2026-0430"));
    QCOMPARE(invoice.IssueDate, QDate(2026, 4, 30));
    QCOMPARE(invoice.Currency, QStringLiteral("SEK"));
    // 573725 is the file's payable 5737.25 counted in hundredths. It equals the six lines below:
    // 1890 + 2345 + 642.85 + 215.40 + 349 + 295 = 5737.25.
    QCOMPARE(invoice.StatedTotal, std::optional<TOre>(573725));
    // The lines keep the file's order. Only the two Brussels purchases carry a foreign EUR amount,
    // and every line takes card 4321 and the holder from the invoice.
    QCOMPARE(LineTexts(invoice),
             (QStringList{"2026-04-08|Scandic Crown Göteborg|1890,00|||4321|Anna Svensson",
                          "2026-04-12|SAS Stockholm–Bryssel|2345,00|||4321|Anna Svensson",
                          "2026-04-14|Restaurant Le Rabelais, Bruxelles|642,85|56,50|EUR|4321|Anna Svensson",
                          "2026-04-15|Uber Bruxelles|215,40|18,90|EUR|4321|Anna Svensson",
                          "2026-04-22|Clas Ohlson Kungsgatan|349,00|||4321|Anna Svensson",
                          "2026-04-30|Årsavgift företagskort|295,00|||4321|Anna Svensson"}));
    // Reference is the line's own ID in the file. FileLine records where that invoice line sits in
    // the XML, so that messages can point to it.
    QCOMPARE(invoice.Lines[2].Reference, QStringLiteral("3"));
    QCOMPARE(invoice.Lines[2].FileLine, 126);
}

void TestStatementFiles::creditNoteLinesAreNegative()
{
    const TStatement credit = ReadEInvoice(SampleStatement(QStringLiteral("kreditnota_april.xml")));
    // A credit note is told apart from an invoice by its format, and its stated total comes out
    // negative.
    QCOMPARE(credit.Format, TStatementFormat::CreditNote);
    QCOMPARE(credit.Number, QStringLiteral("KK-2026-0012"));
    QCOMPARE(credit.StatedTotal, std::optional<TOre>(-347520));
    // Both lines are negative, the foreign EUR amount included. The holder field is empty in these
    // expected lines.
    QCOMPARE(LineTexts(credit), (QStringList{"2026-05-02|SAS Stockholm–Bryssel, återbetalning|-2345,00|||4321|",
                                             "2026-05-04|Hotel Amigo Bruxelles, återbetald natt|-1130,20|-99,00|EUR|4321|"}));
}

void TestStatementFiles::lineCardAndOriginalInTheNote_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("read");
    // The item element of one invoice line; %1 takes the additional properties of each row, or
    // nothing.
    const QString item = QStringLiteral("<cac:Item><cbc:Name>Köp</cbc:Name>%1</cac:Item>");
    // Builds one AdditionalItemProperty element from a name and a value, both Latin-1 literals.
    const auto property = [](const char* name, const char* value) {
        return QStringLiteral("<cac:AdditionalItemProperty><cbc:Name>%1</cbc:Name><cbc:Value>%2</cbc:Value>"
                              "</cac:AdditionalItemProperty>")
            .arg(QLatin1String(name), QLatin1String(value));
    };
    // With no property and no note, the line has no foreign amount and takes card 4321 and the
    // holder from the invoice header.
    QTest::newRow("at home") << item.arg(QString()) << "2026-04-30|Köp|100,00|||4321|Anna Svensson";
    // The lower-case currency "eur" is read as "EUR", and the point decimal 8.70 becomes 8,70.
    QTest::newRow("original in properties")
        << item.arg(property("OriginalAmount", "8.70") + property("OriginalCurrency", "eur"))
        << "2026-04-30|Köp|100,00|8,70|EUR|4321|Anna Svensson";
    // Swedish property names and a decimal comma give the same result as the English names.
    QTest::newRow("Swedish property names, decimal comma")
        << item.arg(property("Originalbelopp", "8,70") + property("Originalvaluta", "USD"))
        << "2026-04-30|Köp|100,00|8,70|USD|4321|Anna Svensson";
    // An original amount whose currency is missing is still kept, and the currency field stays
    // empty.
    QTest::newRow("original amount without its currency") << item.arg(property("OriginalAmount", "8.70"))
                                                          << "2026-04-30|Köp|100,00|8,70||4321|Anna Svensson";
    // The note comes before the item inside the line. "NOK 95.00", with the currency first, is
    // read as the foreign amount.
    QTest::newRow("currency first in the note") << QStringLiteral("<cbc:Note>NOK 95.00</cbc:Note>") + item.arg(QString())
                                                << "2026-04-30|Köp|100,00|95,00|NOK|4321|Anna Svensson";
    // A note in the invoice's own currency, SEK, adds no foreign amount.
    QTest::newRow("note in the invoice's own currency") << QStringLiteral("<cbc:Note>100.00 SEK</cbc:Note>") + item.arg(QString())
                                                        << "2026-04-30|Köp|100,00|||4321|Anna Svensson";
    // The line's own card and holder win over the header's, and of the masked number only the last
    // four digits, 1111, are kept.
    QTest::newRow("a card and holder of the line's own")
        << item.arg(property("CardNumber", "5412 75** **** 1111") + property("CardHolder", "Per Olsson"))
        << "2026-04-30|Köp|100,00|||1111|Per Olsson";
}

// One line of 100.00 in an invoice of the sample's header.
void TestStatementFiles::lineCardAndOriginalInTheNote()
{
    QFETCH(QString, line);
    QFETCH(QString, read);
    QByteArray bytes = SampleStatement(QStringLiteral("efaktura_april.xml"));
    // Everything from the first <cac:InvoiceLine> to the end of the last </cac:InvoiceLine> is
    // swapped for one line of 100.00 SEK. The header, with its card, holder and issue date, stays
    // as it is.
    const qsizetype first = bytes.indexOf("<cac:InvoiceLine>");
    const qsizetype end = bytes.lastIndexOf("</cac:InvoiceLine>") + qsizetype(strlen("</cac:InvoiceLine>"));
    bytes.replace(first, end - first,
                  QStringLiteral("<cac:InvoiceLine><cbc:ID>1</cbc:ID>%1<cbc:LineExtensionAmount currencyID=\"SEK\">100.00"
                                 "</cbc:LineExtensionAmount></cac:InvoiceLine>")
                      .arg(line)
                      .toUtf8());
    // Sets the stated payable amount to 100.00, so that it agrees with the single line's sum.
    bytes.replace("<cbc:PayableAmount currencyID=\"SEK\">5737.25", "<cbc:PayableAmount currencyID=\"SEK\">100.00");
    QCOMPARE(LineTexts(ReadEInvoice(bytes)), QStringList{read});
}

void TestStatementFiles::csvLayoutIsDetected_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<bool>("decimalComma");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("rows");
    // The semicolon sample is found to be Windows-1252 with a decimal comma: a header of six
    // columns and four rows.
    QTest::newRow("semicolon sample") << SampleStatement(QStringLiteral("kortutdrag_semikolon.csv")) << "semikolon" << true
                                      << "Windows-1252"
                                      << QStringList{"Köpdatum", "Kort", "Beskrivning", "Originalbelopp", "Valuta", "Belopp SEK"}
                                      << 4;
    QTest::newRow("comma sample") << SampleStatement(QStringLiteral("kortutdrag_komma.csv")) << "komma" << false << "UTF-8"
                                  << QStringList{"Transaction date", "Card holder", "Merchant", "Amount SEK",
                                                 "Original amount", "Currency"}
                                  << 3;
    // Without a header, the columns get the names "Kolumn 1" to "Kolumn 3", and both lines count
    // as rows.
    QTest::newRow("tab, no header") << QByteArray("2026-05-01\tTaxi\t125.50\n2026-05-02\tLunch\t98.00\n") << "tabb" << false
                                    << "UTF-8" << QStringList{"Kolumn 1", "Kolumn 2", "Kolumn 3"} << 2;
    // The comma inside "Bok, pärm" does not make comma the delimiter, because the semicolon splits
    // every line into the same three fields.
    QTest::newRow("semicolon, comma in the text") << QByteArray("Datum;Text;Belopp\n2026-05-01;Bok, pärm;12,50\n")
                                                  << "semikolon" << true << "UTF-8"
                                                  << QStringList{"Datum", "Text", "Belopp"} << 1;
    // The quotes hide the commas of the amounts and the newline inside "Lunch\nmed kund". The
    // empty line after the header is skipped, so the table has two rows, and the quoted "1 125,50"
    // reveals the decimal comma.
    QTest::newRow("comma with quoted decimal commas, blank lines")
        << QByteArray("Datum,Text,Belopp\r\n\r\n2026-05-01,Taxi,\"1 125,50\"\r\n2026-05-02,\"Lunch\nmed kund\",\"98,00\"\r\n")
        << "komma" << true << "UTF-8" << QStringList{"Datum", "Text", "Belopp"} << 2;
}

void TestStatementFiles::csvLayoutIsDetected()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, delimiter);
    QFETCH(bool, decimalComma);
    QFETCH(QString, encoding);
    QFETCH(QStringList, columns);
    QFETCH(int, rows);
    const TCsvTable table = ReadCsvTable(bytes);
    // DelimiterName gives the delimiter's name as written here: "semikolon", "komma" or "tabb".
    QCOMPARE(DelimiterName(table.Delimiter), delimiter);
    QCOMPARE(table.DecimalComma, decimalComma);
    QCOMPARE(table.Encoding, encoding);
    // HasHeader is derived from the expected columns: only generated names start with "Kolumn", so
    // only the tab row expects no header.
    QCOMPARE(table.HasHeader, !columns.constFirst().startsWith(QStringLiteral("Kolumn")));
    QCOMPARE(table.Columns, columns);
    QCOMPARE(int(table.Rows.size()), rows);
}

void TestStatementFiles::csvSamplesThroughTheirProfiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<TCsvProfile>("profile");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("semicolon, card column") << "kortutdrag_semikolon.csv"
        << Profile({{TCsvField::Date, "Köpdatum"}, {TCsvField::Card, "Kort"}, {TCsvField::Text, "Beskrivning"},
                    {TCsvField::ForeignAmount, "Originalbelopp"}, {TCsvField::Currency, "Valuta"},
                    {TCsvField::Amount, "Belopp SEK"}})
        << QStringList{"2026-05-04|Pressbyrån Centralen|45,00|45,00|SEK|4321|",
                       "2026-05-06|Hôtel Métropole Genève|13570,00|1180,00|CHF|4321|",
                       "2026-05-07|Systembolaget Åre|389,00|389,00|SEK|8765|",
                       "2026-05-09|Återbetalning Pressbyrån|-45,00|-45,00|SEK|4321|"};
    // Here the profile writes "card holder" in lower case, while the file's column is "Card
    // holder", and the profile still fits. With NegativePurchases, purchases come out positive and
    // the refund negative.
    QTest::newRow("comma, holder column, purchases negative") << "kortutdrag_komma.csv"
        << Profile({{TCsvField::Date, "Transaction date"}, {TCsvField::Holder, "card holder"}, {TCsvField::Text, "Merchant"},
                    {TCsvField::Amount, "Amount SEK"}, {TCsvField::ForeignAmount, "Original amount"},
                    {TCsvField::Currency, "Currency"}},
                   true)
        << QStringList{"2026-05-12|Espresso House, Stureplan|62,00||||Anna Svensson",
                       "2026-05-14|Amazon.de \"Marketplace\"|1234,56|108,90|EUR||Anna Svensson",
                       "2026-05-15|Refund Amazon.de|-45,50|-4,00|EUR||Anna Svensson"};
}

void TestStatementFiles::csvSamplesThroughTheirProfiles()
{
    QFETCH(QString, file);
    QFETCH(TCsvProfile, profile);
    QFETCH(QStringList, lines);
    const TCsvTable table = ReadCsvTable(SampleStatement(file));
    // A profile must fit the table before the table is read through it.
    QVERIFY(CsvProfileFits(profile, table));
    const TStatement statement = ReadCsvStatement(table, profile);
    QCOMPARE(statement.Format, TStatementFormat::Csv);
    QCOMPARE(LineTexts(statement), lines);
    QCOMPARE(statement.Lines.front().FileLine, 2);
}

void TestStatementFiles::statementDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("ISO") << "2026-04-05" << QDate(2026, 4, 5);
    QTest::newRow("ISO with a time") << "2026-04-05 13:45:10" << QDate(2026, 4, 5);
    QTest::newRow("ISO with T") << "2026-04-05T13:45" << QDate(2026, 4, 5);
    QTest::newRow("digits only") << "20260405" << QDate(2026, 4, 5);
    QTest::newRow("slashes, year first") << "2026/4/5" << QDate(2026, 4, 5);
    QTest::newRow("dots, day first") << "05.04.2026" << QDate(2026, 4, 5);
    QTest::newRow("slashes, day first") << "5/4/2026" << QDate(2026, 4, 5);
    // A month of 13 and 30 February give an invalid QDate instead of a date rolled over.
    QTest::newRow("month 13") << "2026-13-05" << QDate();
    QTest::newRow("30 February") << "2026-02-30" << QDate();
    // A two-digit year is refused rather than guessed, as are month names and empty text.
    QTest::newRow("two-digit year") << "05.04.26" << QDate();
    QTest::newRow("words") << "5 april" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestStatementFiles::statementDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(ParseStatementDate(text), date);
}

void TestStatementFiles::amounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decimalComma");
    QTest::addColumn<QString>("read");   // "" when refused
    // Amounts are printed back through OreText, with a decimal comma and always two decimals.
    QTest::newRow("decimal comma") << "1250,5" << true << "1250,50";
    QTest::newRow("blank groups") << "1 250,50" << true << "1250,50";
    // With a decimal comma, both blanks and points may group thousands.
    QTest::newRow("point groups") << "1.250,50" << true << "1250,50";
    QTest::newRow("negative") << "-45,00" << true << "-45,00";
    QTest::newRow("decimal point") << "1250.50" << false << "1250,50";
    QTest::newRow("comma groups") << "-1,234.56" << false << "-1234,56";
    QTest::newRow("whole") << "389" << false << "389,00";
    // "12.50" is refused where a comma is the decimal, and "12,50" is refused where a point is.
    QTest::newRow("point where a comma is the decimal") << "12.50" << true << "";
    QTest::newRow("comma where a point is the decimal") << "12,50" << false << "";
    QTest::newRow("three decimals") << "12,505" << true << "";
    QTest::newRow("letters") << "12 kr" << true << "";
    // Groups must have three digits, so "1 25,00" is refused.
    QTest::newRow("groups of two") << "1 25,00" << true << "";
}

// Amounts of a CSV file, read through a one-row table.
void TestStatementFiles::amounts()
{
    QFETCH(QString, text);
    QFETCH(bool, decimalComma);
    QFETCH(QString, read);
    // A table built by hand: the header and one row. RowLines holds 2 for that row, so a refusal
    // names "Rad 2".
    TCsvTable table;
    table.DecimalComma = decimalComma;
    table.Columns = QStringList{"Datum", "Text", "Belopp"};
    table.Rows.push_back({"2026-05-01", "Köp", text});
    table.RowLines.push_back(2);
    const TCsvProfile profile = Profile({{TCsvField::Date, "Datum"}, {TCsvField::Text, "Text"}, {TCsvField::Amount, "Belopp"}});
    // A refused amount throws EStatementError. The message must then be expected, with read empty,
    // and must name the row and quote the amount's text exactly.
    try {
        QCOMPARE(OreText(ReadCsvStatement(table, profile).Lines.front().Amount), read);
    } catch (const EStatementError& error) {
        QVERIFY2(read.isEmpty(), qPrintable(error.Message()));
        QVERIFY2(error.Message().startsWith(QStringLiteral("Rad 2: beloppet \"") + text + u'"'), qPrintable(error.Message()));
    }
}

void TestStatementFiles::windows1252IsDecoded()
{
    QString encoding;
    // Bytes that are not UTF-8 are read as Windows-1252, each byte becoming the character shown in
    // the expected text. 0x81, which has no character there, is kept as QChar(0x81).
    QCOMPARE(DecodeStatementText(QByteArray("\x80 5 \xe5\xe4\xf6 \x96 \x81"), &encoding),
             QStringLiteral("€ 5 åäö – ") + QChar(0x81));
    QCOMPARE(encoding, QStringLiteral("Windows-1252"));
    // A UTF-8 byte-order mark selects UTF-8 and is left out of the decoded text.
    QCOMPARE(DecodeStatementText(QByteArray("\xEF\xBB\xBF\xc3\xa5"), &encoding), QStringLiteral("å"));
    QCOMPARE(encoding, QStringLiteral("UTF-8"));
}

// A main without a GUI application. The .moc include supplies the Q_OBJECT code for a class
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestStatementFiles)
#include "tst_statementfiles.moc"
