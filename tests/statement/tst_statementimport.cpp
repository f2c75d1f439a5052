// Importing card statements into the demo company: each sample file down to the
// rows it stores, the same file refused a second time, lines that match
// purchases already registered, cards chosen, and every kind of bad input
// refused with a message and nothing stored.
#include "CompanyQueries.h"
#include "ClockUnit.h"
#include "ConnectionUnit.h"
#include "CsvStatementUnit.h"
#include "Invoice_Class.h"
#include "OtherProgram.h"
#include "PurchaseRegistration_Class.h"
#include "SettingsUnit.h"
#include "StatementFiles.h"
#include "StatementImportUnit.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The moment every import sees through TFixedClock. It shows up as ImportTime
// "2026-05-18T10:15:30", as the posting date 2026-05-18 and as "10:15" in the refusal of a second
// import.
const QDateTime ImportMoment(QDate(2026, 5, 18), QTime(10, 15, 30));

// The columns of the two CSV samples.
TCsvProfile SemicolonProfile()
{
    // The layout of kortutdrag_semikolon.csv: its card column picks the card, and its amounts are
    // positive for purchases.
    TCsvProfile profile;
    profile.Name = QStringLiteral("Nordkort");
    profile.Columns = {{TCsvField::Date, "Köpdatum"},       {TCsvField::Card, "Kort"},
                       {TCsvField::Text, "Beskrivning"},    {TCsvField::ForeignAmount, "Originalbelopp"},
                       {TCsvField::Currency, "Valuta"},     {TCsvField::Amount, "Belopp SEK"}};
    return profile;
}

TCsvProfile CommaProfile()
{
    // The layout of kortutdrag_komma.csv: the holder column picks the card, and NegativePurchases
    // turns the file's signs.
    TCsvProfile profile;
    profile.Name = QStringLiteral("Bank B");
    profile.Columns = {{TCsvField::Date, "Transaction date"}, {TCsvField::Holder, "Card holder"},
                       {TCsvField::Text, "Merchant"},         {TCsvField::Amount, "Amount SEK"},
                       {TCsvField::ForeignAmount, "Original amount"}, {TCsvField::Currency, "Currency"}};
    profile.NegativePurchases = true;
    return profile;
}

TStatementImport PlanFile(const QString& path, const QString& profile = {})
{
    // The bytes are read once, then both hashed and parsed, so the stored SHA-256 belongs to
    // exactly what was read. Planning itself can throw EStatementError, for example for a file
    // already imported. The profile name is passed on as given; it is empty unless a caller names
    // one.
    const QByteArray bytes = ReadStatementBytes(path);
    return TStatementImport(path, StatementSHA256(bytes), ReadStatementFile(bytes, profile));
}

// Rows of a query, each as its columns joined by "|".
QStringList Rows(const QString& sql)
{
    TValdrona_ADOQuery query;
    query.OpenSQL(sql);
    QStringList rows;
    // Walks the result until Eof, taking every field as text. Numbers are formatted in the SQL,
    // through Fixed, so both engines give the same strings.
    for (; !query.Eof(); query.Next()) {
        QStringList columns;
        for (int i = 0; i < query.FieldCount(); ++i)
            columns.append(query.Field(i).toString());
        rows.append(columns.join(u'|'));
    }
    return rows;
}

// The SQL of a number's text with that many decimals, as the engine writes it.
QString Fixed(const QString& column, int decimals)
{
    // On PostgreSQL, to_char with FM drops the padding, and the 0 before the point keeps a leading
    // zero. Other engines use printf('%.Nf'). Examples: 5737.25 with 2 decimals gives "5737.25",
    // and an exchange rate with 6 gives "11.377876".
    if (GetDatabaseType() == dtPostgreSQL)
        return QStringLiteral("to_char(%1, 'FM999999990.%2')").arg(column, QString(decimals, u'0'));
    return QStringLiteral("printf('%.%1f', %2)").arg(decimals).arg(column);
}

QStringList ImportedInvoices()
{
    // Only invoices with keys above 3 are read. Their columns come in the order of the expected
    // strings in samplesAreStoredWhole_data.
    return Rows(QStringLiteral(
        "select InvoiceNumber, InvoiceDate, DateOfPosting, fkCardID, Comment, %1, fkPersonID, "
        "State, fkCreatedBy, fkImportedFileID, fkCreditAccount from expense_Invoices where Invoice_ID > 3 "
        "order by Invoice_ID").arg(Fixed(QStringLiteral("TotalAmount"), 2)));
}

QStringList ImportedPurchases()
{
    // Only purchases with keys above 6 are read. They are ordered by voucher and then by the
    // purchase's number within it, as the expected lists are.
    return Rows(QStringLiteral(
        "select i.InvoiceNumber, p.PurchaseNumber, p.PurchaseDate, p.Comment, %1, %2, p.Currency, %3, p.fkPersonID, "
        "p.fkCreatedBy, p.fkImportedFileID, p.IsPrivate from expense_PurchaseRegistrations p join expense_Invoices i on "
        "i.Invoice_ID = p.fkInvoiceID where p.PurchaseRegistration_ID > 6 order by i.Invoice_ID, p.PurchaseNumber")
                    .arg(Fixed(QStringLiteral("p.Amount"), 2), Fixed(QStringLiteral("p.ForeignAmount"), 2),
                         Fixed(QStringLiteral("p.ExchangeRate"), 6)));
}

// What an import may change, counted.
QString Counts()
{
    // One string, so that a single QCOMPARE shows that none of the four tables changed.
    return QStringLiteral("%1 invoices, %2 purchases, %3 files, %4 log rows")
        .arg(Count(QStringLiteral("select count(*) from expense_Invoices")))
        .arg(Count(QStringLiteral("select count(*) from expense_PurchaseRegistrations")))
        .arg(Count(QStringLiteral("select count(*) from expense_ImportedFiles")))
        .arg(Count(QStringLiteral("select count(*) from expense_ChangeLog")));
}

// A purchase registered by hand on the demo's company card (key 1), on a voucher of its own.
void RegisterPurchase(const QString& voucher, const QDate& invoiceDate, double amount, const QDate& purchaseDate,
                      const QString& text)
{
    TInvoice invoice;
    // The voucher is reused if its number already exists, so the two purchases on 2610 share one
    // voucher. Otherwise a voucher is created on card 1, person 1 and credit account 4.
    if (invoice.FindByNumber(voucher, 1) <= 0) {
        invoice.InvoiceNumber = voucher;
        invoice.InvoiceDate = DateFromQDate(invoiceDate);
        invoice.DateOfPosting = DateFromQDate(invoiceDate);
        invoice.fkCardID = 1;
        invoice.fkPersonID = 1;
        invoice.fkCreditAccount = 4;
        invoice.Save();
    }
    TPurchaseRegistration purchase;
    purchase.fkInvoiceID = invoice.GetId();
    purchase.Amount = amount;
    // A purchase at home: the foreign amount equals the amount, at rate 1.
    purchase.ForeignAmount = amount;
    purchase.ExchangeRate = 1;
    purchase.Comment = text;
    // An invalid date is stored as 0, which is how a purchase without its own date is kept.
    purchase.PurchaseDate = purchaseDate.isValid() ? DateFromQDate(purchaseDate) : 0;
    purchase.fkPersonID = 1;
    purchase.Save();
}

} // namespace

class TestStatementImport : public QObject {
    Q_OBJECT
private slots:
    // Each test runs once for every row that AddEngineRows adds to the global data.
    void initTestCase_data() { AddEngineRows(); }
    void init();
    void cleanup();
    void samplesAreStoredWhole_data();
    void samplesAreStoredWhole();
    void sameFileIsRefused();
    void fileImportedMeanwhileIsRefused();
    void matchingPurchasesAreLeftOutUnlessTicked_data();
    void matchingPurchasesAreLeftOutUnlessTicked();
    void unknownCardIsChosen();
    void voucherNumbers();
    void failureHalfwayStoresNothing();
    void badInputChangesNothing_data();
    void badInputChangesNothing();
    void profilesAreKeptInTheSettings();

private:
    // Created in init and destroyed in cleanup for every test function, so each test starts on a
    // fresh company.
    std::unique_ptr<TTestCompany> m_company;
    std::unique_ptr<TFixedClock> m_clock;
    std::unique_ptr<QTemporaryDir> m_dir;   // the test's own files, new for each test
};

void TestStatementImport::init()
{
    // Runs before the company is created, so that the company is built for this row's engine.
    // cleanup sets the default type back to dtSQLite.
    QVB_USE_ROW_ENGINE();
    m_dir = std::make_unique<QTemporaryDir>();
    m_company = std::make_unique<TTestCompany>();
    m_clock = std::make_unique<TFixedClock>(ImportMoment);
    // Change-log rows and import records are written as person 1, who appears by name in the
    // refusal of a repeated file.
    SetChangeLogPerson(1);
    // Both profiles are saved in the company's settings, where the imports find them.
    SaveCsvProfile(SemicolonProfile());
    SaveCsvProfile(CommaProfile());
}

void TestStatementImport::cleanup()
{
    // Undone in the reverse order of init: the clock goes before the company, and the temporary
    // directory goes last.
    SetChangeLogPerson(0);
    m_clock.reset();
    m_company.reset();
    m_dir.reset();
    TTestCompany::SetDefaultType(dtSQLite);
}

void TestStatementImport::samplesAreStoredWhole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("invoices");
    QTest::addColumn<QStringList>("purchases");
    // Invoice columns: number, invoice date (the issue date), posting date (the import day), card,
    // comment, total, person, 10, creator, imported file, credit account. The rates are derived,
    // for example 642.85 / 56.50 = 11.377876.
    QTest::newRow("e-invoice") << "efaktura_april.xml" << "INVOICE"
        << QStringList{"2604|2026-04-30|2026-05-18|1|E-faktura KF-2026-0430|5737.25|1|10|1|1|4"}
        << QStringList{"2604|1|2026-04-08|Scandic Crown Göteborg|1890.00|1890.00|SEK|1.000000|1|1|1|0",
                       "2604|2|2026-04-12|SAS Stockholm–Bryssel|2345.00|2345.00|SEK|1.000000|1|1|1|0",
                       "2604|3|2026-04-14|Restaurant Le Rabelais, Bruxelles|642.85|56.50|EUR|11.377876|1|1|1|0",
                       "2604|4|2026-04-15|Uber Bruxelles|215.40|18.90|EUR|11.396825|1|1|1|0",
                       "2604|5|2026-04-22|Clas Ohlson Kungsgatan|349.00|349.00|SEK|1.000000|1|1|1|0",
                       "2604|6|2026-04-30|Årsavgift företagskort|295.00|295.00|SEK|1.000000|1|1|1|0"};
    QTest::newRow("credit note") << "kreditnota_april.xml" << "CREDITNOTE"
        << QStringList{"2604|2026-05-06|2026-05-18|1|Kreditnota KK-2026-0012|-3475.20|1|10|1|1|4"}
        << QStringList{"2604|1|2026-05-02|SAS Stockholm–Bryssel, återbetalning|-2345.00|-2345.00|SEK|1.000000|1|1|1|0",
                       "2604|2|2026-05-04|Hotel Amigo Bruxelles, återbetald natt|-1130.20|-99.00|EUR|11.416162|1|1|1|0"};
    // One voucher per card. Its date is the latest purchase of that card: 05-09 for 4321 and 05-07
    // for 8765. The total of 4321 is 45 + 13570 − 45 = 13570.00. The rate for CHF is 13570 / 1180
    // = 11.500000.
    QTest::newRow("CSV, semicolons, two cards") << "kortutdrag_semikolon.csv" << "CSV"
        << QStringList{"2604|2026-05-09|2026-05-18|1|Kortutdrag kortutdrag_semikolon.csv|13570.00|1|10|1|1|4",
                       "2605|2026-05-07|2026-05-18|2|Kortutdrag kortutdrag_semikolon.csv|389.00|1|10|1|1|4"}
        << QStringList{"2604|1|2026-05-04|Pressbyrån Centralen|45.00|45.00|SEK|1.000000|1|1|1|0",
                       "2604|2|2026-05-06|Hôtel Métropole Genève|13570.00|1180.00|CHF|11.500000|1|1|1|0",
                       "2604|3|2026-05-09|Återbetalning Pressbyrån|-45.00|-45.00|SEK|1.000000|1|1|1|0",
                       "2605|1|2026-05-07|Systembolaget Åre|389.00|389.00|SEK|1.000000|1|1|1|0"};
    // 62.00 + 1234.56 − 45.50 = 1251.06. The refund's rate is −45.50 / −4.00 = 11.375000.
    QTest::newRow("CSV, commas, card by its holder") << "kortutdrag_komma.csv" << "CSV"
        << QStringList{"2604|2026-05-15|2026-05-18|1|Kortutdrag kortutdrag_komma.csv|1251.06|1|10|1|1|4"}
        << QStringList{"2604|1|2026-05-12|Espresso House, Stureplan|62.00|62.00|SEK|1.000000|1|1|1|0",
                       "2604|2|2026-05-14|Amazon.de \"Marketplace\"|1234.56|108.90|EUR|11.336639|1|1|1|0",
                       "2604|3|2026-05-15|Refund Amazon.de|-45.50|-4.00|EUR|11.375000|1|1|1|0"};
}

void TestStatementImport::samplesAreStoredWhole()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QStringList, invoices);
    QFETCH(QStringList, purchases);
    const QString path = SampleStatementPath(file);
    TStatementImport import = PlanFile(path);
    QCOMPARE(import.Refusal(), QString());
    // Import returns the key of the new ImportedFiles row, which is 1 on the fresh company.
    const int fileId = import.Import(1);
    QCOMPARE(fileId, 1);
    // The record keeps the file's name without its directory, its kind, the SHA-256 of its bytes,
    // the fixed clock's moment and the importing person.
    const QString record = QStringList{file, kind, StatementSHA256(ReadFile(path)), "2026-05-18T10:15:30", "1"}.join(u'|');
    QCOMPARE(Rows(QStringLiteral("select FileName, FileKind, FileSHA256, ImportTime, fkPersonID from expense_ImportedFiles")),
             QStringList{record});
    QCOMPARE(ImportedInvoices(), invoices);
    QCOMPARE(ImportedPurchases(), purchases);
    // The summary uses the singular or plural of "verifikation" by the number of vouchers and
    // lists their numbers.
    QCOMPARE(import.ImportedText(), QStringLiteral("%1 %2 med %3 köp har importerats: %4.")
                                        .arg(invoices.size())
                                        .arg(invoices.size() == 1 ? "verifikation" : "verifikationer")
                                        .arg(purchases.size())
                                        .arg(invoices.size() == 1 ? "2604" : "2604, 2605"));
    // Each new row is in the change log, as the person's who imported it.
    QCOMPARE(Count(QStringLiteral("select count(distinct TableName || RowKey) from expense_ChangeLog where "
                                  "ChangeKind = 'I' and fkPersonID = 1 and TableName in ('ImportedFiles', 'Invoices', "
                                  "'PurchaseRegistrations')")),
             1 + invoices.size() + purchases.size());
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ChangeLog where TableName = 'ImportedFiles' and "
                                  "ColumnName = 'FileSHA256'")),
             1);
    // The vouchers are ready to be coded: the purchases add up to their totals.
    TInvoice invoice;
    QVERIFY(invoice.FindByNumber(QStringLiteral("2604"), 1) > 0);
    // The purchases of voucher 2604 add up to the voucher's total.
    QCOMPARE(invoice.PurchaseTotal(), invoice.TotalAmount);
}

void TestStatementImport::sameFileIsRefused()
{
    const QString path = SampleStatementPath(QStringLiteral("efaktura_april.xml"));
    // The first import of the sample, which any later plan of the same bytes must meet.
    PlanFile(path).Import(1);
    const QString before = Counts();
    // Also under another name: the file is known by its content.
    const QString copy = m_dir->filePath(QStringLiteral("kopia.xml"));
    QVERIFY(QFile::copy(path, copy));
    for (const QString& again : {path, copy}) {
        try {
            PlanFile(again);
            QFAIL("The same file was planned again");
        } catch (const EStatementError& error) {
            // The message names the first import's file name, its time from the fixed clock and
            // person 1 by name.
            QCOMPARE(error.Message(), QStringLiteral("Filen är redan importerad: efaktura_april.xml importerades "
                                                     "2026-05-18 10:15 av Anna Svensson. Samma fil importeras inte "
                                                     "två gånger."));
        }
    }
    // A refused plan stores nothing, not even rows in the change log.
    QCOMPARE(Counts(), before);
}

void TestStatementImport::fileImportedMeanwhileIsRefused()
{
    const QString path = SampleStatementPath(QStringLiteral("kortutdrag_semikolon.csv"));
    // Both plans are made before any import, so the second one passes the check made while
    // planning.
    TStatementImport first = PlanFile(path);
    TStatementImport second = PlanFile(path);
    first.Import(1);
    const QString before = Counts();
    // Import checks again and refuses the file that the first plan has stored meanwhile, leaving
    // the counts untouched.
    QVERIFY_THROWS_EXCEPTION(EStatementError, second.Import(1));
    QCOMPARE(Counts(), before);
}

void TestStatementImport::matchingPurchasesAreLeftOutUnlessTicked_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QStringList>("stored");   // the comments of the purchases stored
    QTest::addColumn<QString>("total");
    // The lines by index are 0 Scandic, 1 SAS, 2 Rabelais, 3 Uber, 4 Clas Ohlson and 5 the fee.
    // Without ticks, 2345 + 642.85 + 215.40 + 295 = 3498.25; ticking index 4 adds 349 and gives
    // 3847.25.
    QTest::newRow("nothing ticked") << QList<int>{}
                                    << QStringList{"SAS Stockholm–Bryssel", "Restaurant Le Rabelais, Bruxelles",
                                                   "Uber Bruxelles", "Årsavgift företagskort"}
                                    << "3498.25";
    QTest::newRow("one ticked") << QList<int>{4}
                                << QStringList{"SAS Stockholm–Bryssel", "Restaurant Le Rabelais, Bruxelles",
                                               "Uber Bruxelles", "Clas Ohlson Kungsgatan", "Årsavgift företagskort"}
                                << "3847.25";
}

// Registered by hand before the e-invoice came: 1890.00 three days before its
// line (the same), 2345.00 four days after (another), and 349.00 on a voucher
// dated two days before, without a purchase date (the same).
void TestStatementImport::matchingPurchasesAreLeftOutUnlessTicked()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QStringList, stored);
    QFETCH(QString, total);
    RegisterPurchase(QStringLiteral("2610"), QDate(2026, 4, 20), 1890, QDate(2026, 4, 5), QStringLiteral("Scandic"));
    RegisterPurchase(QStringLiteral("2610"), QDate(2026, 4, 20), 2345, QDate(2026, 4, 16), QStringLiteral("SAS"));
    RegisterPurchase(QStringLiteral("2611"), QDate(2026, 4, 20), 349, QDate(), QStringLiteral("Clas Ohlson"));
    // On the private card: not the company card's purchase.
    Exec(QStringLiteral("update expense_Invoices set fkCardID = 2 where InvoiceNumber = '2611'"));
    RegisterPurchase(QStringLiteral("2612"), QDate(2026, 4, 20), 349, QDate(), QStringLiteral("Clas Ohlson"));

    TStatementImport import = PlanFile(SampleStatementPath(QStringLiteral("efaktura_april.xml")));
    const TImportVoucher& voucher = import.Vouchers().at(0);
    // The plan's voucher number follows the highest numeric voucher, 2612.
    QCOMPARE(voucher.Number, QStringLiteral("2613"));
    QStringList matches;
    for (const TImportPurchase& purchase : voucher.Purchases) {
        for (const TRegisteredPurchase& match : purchase.Matches)
            matches.append(purchase.Line.Text + QStringLiteral(": ") + match.Caption());
    }
    // Only Scandic (three days before, same amount) and the Clas Ohlson purchase on 2612 match.
    // SAS four days after does not, and neither does 2611 on card 2. Without a purchase date, the
    // caption shows the voucher's date.
    QCOMPARE(matches, (QStringList{"Scandic Crown Göteborg: nota 1 på ver. 2610 (2026-04-05, 1890,00 Scandic)",
                                   "Clas Ohlson Kungsgatan: nota 1 på ver. 2612 (2026-04-20, 349,00 Clas Ohlson)"}));
    // Lines with a match start out excluded, and the rest start included.
    QVERIFY(!voucher.Purchases[0].Included);
    QVERIFY(voucher.Purchases[1].Included);
    QVERIFY(!voucher.Purchases[4].Included);
    const QStringList preview = import.PreviewLines();
    // An excluded line is marked "-" in the preview and gives the purchase it resembles.
    QVERIFY2(preview.contains(QStringLiteral("  -    2026-04-22  Clas Ohlson Kungsgatan                    349,00  "
                                             "utelämnas: liknar nota 1 på ver. 2612 (2026-04-20, 349,00 Clas Ohlson)")),
             qPrintable(preview.join(u'\n')));

    for (const int line : ticked)
        import.SetIncluded(0, size_t(line), true);
    import.Import(1);
    QCOMPARE(Rows(QStringLiteral("select Comment from expense_PurchaseRegistrations where fkImportedFileID = 1 "
                                 "order by PurchaseNumber")),
             stored);
    // The voucher's total counts only the lines stored.
    QCOMPARE(Rows(QStringLiteral("select %1 from expense_Invoices where fkImportedFileID = 1")
                      .arg(Fixed(QStringLiteral("TotalAmount"), 2))),
             QStringList{total});
}

void TestStatementImport::unknownCardIsChosen()
{
    QByteArray bytes = SampleStatement(QStringLiteral("efaktura_april.xml"));
    // Replaces the masked card number, so that no card of the company matches the file.
    bytes.replace("541275******4321", "541275******9999");
    const QString path = m_dir->filePath(QStringLiteral("okant_kort.xml"));
    WriteFile(path, bytes);
    TStatementImport import = PlanFile(path);
    // An unknown card leaves CardId at 0, shows only the last four digits and sets a refusal.
    QCOMPARE(import.Vouchers().at(0).Card.CardId, 0);
    QCOMPARE(import.Vouchers().at(0).FileCard, QStringLiteral("•••• 9999"));
    QCOMPARE(import.Refusal(),
             QStringLiteral("Kortet •••• 9999 finns inte i företaget; välj vilket av företagets kort köpen gjordes med."));
    // Import throws while a refusal stands, and stores no file.
    QVERIFY_THROWS_EXCEPTION(EStatementError, import.Import(1));
    QCOMPARE(Count(QStringLiteral("select count(*) from expense_ImportedFiles")), 0);

    import.ChooseCard(0, 1);
    QCOMPARE(import.Refusal(), QString());
    QCOMPARE(import.Vouchers().at(0).Card.Caption(), QStringLiteral("Företagskort Mastercard •••• 4321 (Anna Svensson)"));
    import.Import(1);
    QCOMPARE(Rows(QStringLiteral("select fkCardID, fkPersonID from expense_Invoices where fkImportedFileID = 1")),
             QStringList{"1|1"});
}

void TestStatementImport::voucherNumbers()
{
    TStatementImport import = PlanFile(SampleStatementPath(QStringLiteral("kortutdrag_semikolon.csv")));
    // Two cards give two vouchers, numbered on from the company's highest.
    QCOMPARE(import.Vouchers().at(0).Number, QStringLiteral("2604"));
    QCOMPARE(import.Vouchers().at(1).Number, QStringLiteral("2605"));
    import.SetNumber(1, QStringLiteral("2604"));
    QCOMPARE(import.Refusal(), QStringLiteral("Verifikationsnummer 2604 står på två verifikationer."));
    import.SetNumber(1, QStringLiteral("2601"));
    QCOMPARE(import.Refusal(), QStringLiteral("Verifikationsnummer 2601 finns redan i företaget; välj ett annat."));
    import.SetNumber(1, QStringLiteral("B-7"));
    QCOMPARE(import.Refusal(), QString());
    // Numbers are counted on from the highest that is a number.
    QCOMPARE(NextFreeVoucherNumbers(2), (QStringList{"2604", "2605"}));
    import.Import(1);
    // After 2604 and "B-7" are stored, the next free number is 2605: "B-7" does not count as a
    // number.
    QCOMPARE(NextFreeVoucherNumbers(1), QStringList{"2605"});
}

// The third purchase cannot be stored: the file, the voucher and the two
// purchases before it are not stored either.
void TestStatementImport::failureHalfwayStoresNothing()
{
    const QString before = Counts();
    // The trigger refuses the insert of purchase number 3, after the file, the voucher and two
    // purchases have been written.
    CreateRefusingTrigger(QStringLiteral("refuse_third"), QStringLiteral("after insert"),
                          QStringLiteral("expense_PurchaseRegistrations"), QStringLiteral("new.PurchaseNumber = 3"),
                          QStringLiteral("disk full"));
    TStatementImport import = PlanFile(SampleStatementPath(QStringLiteral("efaktura_april.xml")));
    // The database's error surfaces as EDatabaseError, not as an EStatementError. Unchanged counts
    // show that all the earlier writes and their log rows were undone.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, import.Import(1));
    QCOMPARE(Counts(), before);
    DropRefusingTrigger(QStringLiteral("refuse_third"), QStringLiteral("expense_PurchaseRegistrations"));
    // The same plan imports once the trigger is gone, and again gets file key 1.
    QCOMPARE(import.Import(1), 1);
}

void TestStatementImport::badInputChangesNothing_data()
{
    QTest::addColumn<QString>("source");     // a sample file, or empty for `after` as the whole file
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("message");    // %1 stands for the file's path
    const QString invoice = QStringLiteral("efaktura_april.xml");
    const QString csv = QStringLiteral("kortutdrag_semikolon.csv");
    // A source with empty before is written unchanged. "100 MB" in before is a marker for a file
    // of that size, not text to replace.
    QTest::newRow("malformed XML") << invoice << QByteArray("<cbc:ID>3</cbc:ID>") << QByteArray("<cbc:ID>3</cbc:Id>")
                                   << "Rad 127: XML-koden är felaktig; filen är skadad eller ingen e-faktura.";
    QTest::newRow("truncated XML") << invoice << QByteArray("<cbc:Name>Uber Bruxelles</cbc:Name>") << QByteArray("<cbc:Name>Ub")
                                   << "Filen tar slut mitt i XML-koden (rad 163); den är avbruten eller ofullständig.";
    QTest::newRow("another UBL document")
        << QString() << QByteArray()
        << QByteArray("<?xml version=\"1.0\"?>\n<Order xmlns=\"urn:oasis:names:&#115;pecification:ubl:schema:xsd:Order-2\">"
                      "<ID xmlns=\"urn:oasis:names:&#115;pecification:ubl:schema:xsd:CommonBasicComponents-2\">1</ID>"
                      "</Order>\n")
        << "Rad 2: filen är ett UBL-dokument av typen Order. Bara fakturor (Invoice) och kreditnotor (CreditNote) kan "
           "importeras.";
    QTest::newRow("namespace that is not UBL")
        << invoice << QByteArray("xmlns=\"urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2\"")
        << QByteArray("xmlns=\"urn:cen.eu:en16931:2017:invoice\"")
        << "Rad 7: filen är ingen e-faktura i UBL: dokumentet Invoice har namnrymden urn:cen.eu:en16931:2017:invoice, inte "
           "UBL:s.";
    QTest::newRow("amount that is no number") << invoice << QByteArray(">642.85</cbc:LineExtensionAmount>")
                                              << QByteArray(">ca 640</cbc:LineExtensionAmount>")
                                              << "Rad 129 (fakturarad 3): beloppet \"ca 640\" är inget tal.";
    QTest::newRow("amount of three decimals") << invoice << QByteArray(">642.85</cbc:LineExtensionAmount>")
                                              << QByteArray(">642.853</cbc:LineExtensionAmount>")
                                              << "Rad 129 (fakturarad 3): beloppet \"642.853\" har fler än två decimaler.";
    QTest::newRow("unreadable date") << invoice << QByteArray("<cbc:StartDate>2026-04-14") << QByteArray("<cbc:StartDate>14/04/2026")
                                     << "Rad 131 (fakturarad 3): periodens startdatum \"14/04/2026\" går inte att läsa; en "
                                        "e-faktura skriver datum som 2026-04-30.";
    QTest::newRow("impossible issue date") << invoice << QByteArray("<cbc:IssueDate>2026-04-30") << QByteArray("<cbc:IssueDate>2026-04-31")
                                           << "Rad 11: fakturadatumet \"2026-04-31\" går inte att läsa; en e-faktura skriver "
                                              "datum som 2026-04-30.";
    // Messages holding %1 get the file's path with native separators.
    QTest::newRow("empty file") << QString() << QByteArray() << QByteArray() << "Filen %1 är tom.";
    QTest::newRow("blanks only") << QString() << QByteArray() << QByteArray(" \r\n\t\r\n") << "Filen %1 är tom.";
    QTest::newRow("CSV without its amount column mapped")
        << csv << QByteArray() << QByteArray()
        << "Profilen \"Nordkort\" anger ingen kolumn för belopp i SEK; välj kolumnen i profilen och importera igen.";
    QTest::newRow("CSV amount that is no number") << csv << QByteArray("13 570,00") << QByteArray("13 57O,00")
                                                  << "Rad 3: beloppet \"13 57O,00\" är inget tal.";
    QTest::newRow("CSV date that cannot be read") << csv << QByteArray("2026-05-07") << QByteArray("2026-05-32")
                                                  << "Rad 4: datumet \"2026-05-32\" går inte att läsa.";
    QTest::newRow("CSV row of another width") << csv << QByteArray(";SEK;389,00") << QByteArray(";SEK;389,00;x")
                                              << "Rad 4: raden har 7 fält, men filen har 6 kolumner.";
    // The file is 100 × 1024 × 1024 bytes against a limit of 20 MB.
    QTest::newRow("100 MB file") << QString() << QByteArray("100 MB") << QByteArray()
                                 << "Filen %1 är 100 MB stor; ett kortutdrag får vara högst 20 MB. Kontrollera att det är "
                                    "rätt fil.";
    QTest::newRow("lines whose sum differs from the total")
        << invoice << QByteArray("<cbc:PayableAmount currencyID=\"SEK\">5737.25")
        << QByteArray("<cbc:PayableAmount currencyID=\"SEK\">5737.75")
        << "Rad 83: raderna summerar till 5737,25, men fakturan anger 5737,75 att betala. Filen är ofullständig eller "
           "felaktig.";
    // Only the document currency becomes EUR, so the lines' SEK amounts disagree with it.
    QTest::newRow("a line in another currency than the invoice")
        << invoice << QByteArray("<cbc:DocumentCurrencyCode>SEK") << QByteArray("<cbc:DocumentCurrencyCode>EUR")
        << "Rad 88 (fakturarad 1): beloppet är i SEK, men fakturan är i EUR.";
    // Replacing every "SEK" makes the document and its lines agree on EUR, so the check against
    // the company's currency is the one that refuses.
    QTest::newRow("invoice in another currency than the company's")
        << invoice << QByteArray("SEK") << QByteArray("EUR")
        << "E-fakturan KF-2026-0430 är i EUR, men företagets valuta är SEK. Bara fakturor i SEK kan importeras.";
    // A DOCTYPE alone is refused, with the same message as the external entity row below, only the
    // line number differing.
    QTest::newRow("entities that expand (a document type declaration)")
        << QString() << QByteArray()
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice [\n<!ENTITY a \"aaaaaaaaaa\">\n"
                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
                      "<Invoice xmlns=\"urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2\">&c;</Invoice>\n")
        << "Rad 6: filen har en dokumenttypsdeklaration (<!DOCTYPE>), som en e-faktura aldrig har; den läses inte.";
    QTest::newRow("an external entity")
        << QString() << QByteArray()
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n"
                      "<Invoice xmlns=\"urn:oasis:names:&#115;pecification:ubl:schema:xsd:Invoice-2\">&secret;</Invoice>\n")
        << "Rad 2: filen har en dokumenttypsdeklaration (<!DOCTYPE>), som en e-faktura aldrig har; den läses inte.";
    QTest::newRow("an entity never declared")
        << invoice << QByteArray("<cbc:Name>Uber Bruxelles") << QByteArray("<cbc:Name>Uber &bryssel;")
        << "Rad 163: XML-koden är felaktig; filen är skadad eller ingen e-faktura.";
    // Neither line splits into fields with any of the three delimiters.
    QTest::newRow("CSV that is no CSV") << QString() << QByteArray() << QByteArray("Kortutdrag för maj\nInga köp\n")
                                        << "Filen är ingen CSV-fil med kolumner: varken semikolon, komma eller tabb delar "
                                           "dess rader i fält.";
}

void TestStatementImport::badInputChangesNothing()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, message);
    // Only CSV sources get a .csv name. The "CSV that is no CSV" row is written as .xml and is
    // still refused as CSV, so its message comes from the file's content.
    const QString path = m_dir->filePath(QStringLiteral("utdrag") + (source.endsWith(QLatin1String(".csv")) ? ".csv" : ".xml"));
    if (before == "100 MB") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize gives the file its full size without writing any content.
        QVERIFY(file.resize(100 * 1024 * 1024));
    } else if (source.isEmpty()) {
        WriteFile(path, after);
    } else {
        QByteArray bytes = SampleStatement(source);
        if (!before.isEmpty()) {
            // Fails loudly if the sample no longer has the text to replace, instead of testing an
            // unchanged file. QByteArray::replace replaces every occurrence.
            QVERIFY(bytes.contains(before));
            bytes.replace(before, after);
        }
        if (QTest::currentDataTag() == QLatin1String("truncated XML"))
            bytes.truncate(bytes.indexOf(after) + after.size());
        WriteFile(path, bytes);
    }
    if (QTest::currentDataTag() == QLatin1String("CSV without its amount column mapped")) {
        TCsvProfile profile = SemicolonProfile();
        // Saving a profile under an existing name replaces it, so the "Nordkort" profile loses its
        // amount column for this row only.
        profile.Columns.erase(TCsvField::Amount);
        SaveCsvProfile(profile);
    }
    // Counted after the file and the profile are in place, so that only the import itself is
    // measured.
    const QString counted = Counts();
    try {
        // The error may come from planning or from Import; both run inside the try.
        PlanFile(path).Import(1);
        QFAIL("The file was imported");
    } catch (const EStatementError& error) {
        // Only some messages name the file.
        const QString expected = message.contains(QLatin1String("%1")) ? message.arg(QDir::toNativeSeparators(path)) : message;
        QCOMPARE(error.Message(), expected);
    }
    QCOMPARE(Counts(), counted);
}

void TestStatementImport::profilesAreKeptInTheSettings()
{
    TCsvProfile renamed = CommaProfile();
    renamed.Columns[TCsvField::Text] = QStringLiteral("Merchant name");
    // Saved under the existing name "Bank B", so it replaces the profile from init and still
    // leaves two.
    SaveCsvProfile(renamed);
    const std::vector<TCsvProfile> profiles = CsvProfiles();
    QCOMPARE(int(profiles.size()), 2);
    QCOMPARE(profiles[0].Name, QStringLiteral("Bank B"));
    QCOMPARE(profiles[0].Column(TCsvField::Text), QStringLiteral("Merchant name"));
    QVERIFY(profiles[0].NegativePurchases);
    QCOMPARE(profiles[1].Name, QStringLiteral("Nordkort"));
    // Column gives an empty string for a field the profile does not map.
    QCOMPARE(profiles[1].Column(TCsvField::Holder), QString());
    QVERIFY(!profiles[1].NegativePurchases);
    QVERIFY(GetSetting(CompanySetting::CsvStatementProfiles).contains(QStringLiteral("\"Nordkort\"")));
    // The profile of a file is the first that names only columns it has.
    const TCsvTable comma = ReadCsvTable(SampleStatement(QStringLiteral("kortutdrag_komma.csv")));
    // The renamed profile names "Merchant name", which the comma file lacks, so no profile fits
    // that file.
    QVERIFY(!FittingCsvProfile(comma));
    QCOMPARE(FittingCsvProfile(ReadCsvTable(SampleStatement(QStringLiteral("kortutdrag_semikolon.csv"))))->Name,
             QStringLiteral("Nordkort"));
    // The usual header names are proposed for a new layout.
    const TCsvProfile proposed = ProposeCsvProfile(comma);
    QCOMPARE(proposed.Column(TCsvField::Date), QStringLiteral("Transaction date"));
    QCOMPARE(proposed.Column(TCsvField::Currency), QStringLiteral("Currency"));
    QCOMPARE(proposed.Column(TCsvField::Amount), QStringLiteral("Amount SEK"));
}

// The .moc include supplies the Q_OBJECT code for this .cpp file's test class.
QTEST_GUILESS_MAIN(TestStatementImport)
#include "tst_statementimport.moc"
