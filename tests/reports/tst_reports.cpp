// The five reports on small companies: their pages as golden tables, the
// frame's rules (font, shading, page label) and texts that must fit.
#include "GoldenFile.h"
#include "ReportFixture.h"

#include "AvsVerPrintFormUnit.h"
#include "CompanyQueries.h"
#include "ConfigFileUnit.h"
#include "DetVerFormUnit.h"
#include "ErrorUnit.h"
#include "HistoryPrintFormUnit.h"
#include "InvoiceListPrintFormUnit.h"
#include "ReportFrameUnit.h"
#include "ReportPdfUnit.h"
#include "SettingsUnit.h"
#include "SumVerPrintFormUnit.h"

#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"

namespace {

// Collects a page's strings in the order the page stores its texts. The tests below find a value
// by its position after a caption, so they depend on that order.
QStringList PageTexts(const TReportPage& page)
{
    QStringList texts;
    for (const TReportText& text : page.Texts)
        texts.append(text.Text);
    return texts;
}

// Joins the pages' texts in page order. A caption repeated on each page appears once per page, so
// counts over this list grow with the page count.
QStringList AllTexts(const TReportDocument& document)
{
    QStringList texts;
    for (const TReportPage& page : document.Pages)
        texts += PageTexts(page);
    return texts;
}

// Returns the top edge of each box with a valid fill, in the order the page holds its boxes.
// Unfilled boxes are skipped, so a page without shading yields an empty list.
QList<double> ShadedTops(const TReportPage& page)
{
    QList<double> tops;
    for (const TReportBox& box : page.Boxes) {
        if (box.Fill.isValid())
            tops.append(box.Rect.top());
    }
    return tops;
}

// Only the first text equal to the given string counts. It returns -1 when no text matches, and a
// comparison built from that value then fails.
double TopOf(const TReportPage& page, const QString& text)
{
    for (const TReportText& candidate : page.Texts) {
        if (candidate.Text == text)
            return candidate.Rect.top();
    }
    return -1;
}

} // namespace

// Each private slot is a Qt test. A slot ending in _data supplies rows that the slot of the same
// name reads with QFETCH.
class TestReports : public QObject {
    Q_OBJECT
private slots:
    void summarisedVoucherWithDifferenceAndRounding();
    void summarisedVoucherOfAnEmptyInvoice();
    void detailedVoucherOverTwoPages();
    void attestBox_data();
    void attestBox();
    void reconciliationList();
    void historyOfAVoucher_data();
    void historyOfAVoucher();
    void exportSelectionList();
    void exportedList();
    void fontNameRule_data();
    void fontNameRule();
    void shadingOfRowsTwoAndFour();
    void pageLabelOfPageTwelve();
    void longNamesAndAmountsStayInTheirColumns();
    void pdfHoldsRealTextAndMetadata();
    void pdfIntoAFolderThatCannotBeWrittenLeavesNoFile();
};

void TestReports::summarisedVoucherWithDifferenceAndRounding()
{
    // Rounded to whole kronor: the öre of the invoice difference, the credit and
    // the VAT add up to -1.00 on the rounding account; the purchase difference
    // has no account configured and prints its fallback label.
    TReportCompany company;
    // The new internal account becomes the first internal account, so the code's value "100" for
    // it has a column to print in.
    const int costCentre = company.AddInternalAccount(QStringLiteral("Kostnadsställe"));
    SetSettingInt(QStringLiteral("INTERNALACCOUNTID1"), costCentre);
    SetSettingInt(QStringLiteral("ACCOUNTCODEDIFFACCOUNT"), company.Rounding);
    SetSettingInt(QStringLiteral("INVOICEDIFFERENCE"), company.AddAccount(1689, QStringLiteral("Övriga fordringar")));
    SetSettingBool(QStringLiteral("ROUNDAMOUNT_SUMVER"), true);
    const int travel = company.AddAccount(5800, QStringLiteral("Resekostnader"));
    const int material = company.AddAccount(5460, QStringLiteral("Förbrukningsmaterial"));
    const int invoice = company.AddInvoice(QStringLiteral("1001"), QStringLiteral("2026-04-30"),
                                           QStringLiteral("2026-05-02"), 1000.20, company.Credit);
    company.AddCode(company.AddPurchase(invoice, 600), travel, 600, 120, {}, {{costCentre, QStringLiteral("100")}});
    // The purchases sum to 600 + 399.50 = 999.50 against the invoice's 1000.20, leaving 0.70. The
    // second purchase is coded for 389.50, 10.00 below its amount. These are the two differences
    // the voucher prints.
    company.AddCode(company.AddPurchase(invoice, 399.50), material, 389.50, 77.75, QStringLiteral("Pärmar"));

    TSumVerPrintForm report(invoice);
    // The job title is the fixed prefix followed by the invoice id, for example SUMVER42 for
    // invoice 42.
    QCOMPARE(report.JobTitle(), QStringLiteral("SUMVER") + QString::number(invoice));
    // The whole page table is compared with the stored file, so any change of text, position or
    // font shows up as a diff.
    QVB_COMPARE_GOLDEN(PageTable(report.Run()).toUtf8(), QStringLiteral("tests/reports/golden/sumver.txt"));
}

void TestReports::summarisedVoucherOfAnEmptyInvoice()
{
    TReportCompany company;
    // A zero total with no second date, and no purchases at all.
    const int invoice = company.AddInvoice(QStringLiteral("1002"), QStringLiteral("2026-04-30"), {}, 0, company.Credit);
    const TReportDocument document = TSumVerPrintForm(invoice).Run();
    const QStringList texts = AllTexts(document);
    // The zero amount is printed exactly twice.
    QCOMPARE(texts.count(QStringLiteral("0,00")), 2);
    QVERIFY(!texts.contains(QStringLiteral("2890")));
    // Heading of the used accounts, and no row under it.
    QCOMPARE(texts.count(QStringLiteral("Konto")), 2);
    // The text right after the caption must be the attest caption, so nothing is printed between
    // them. If the caption were missing, indexOf gives -1 and the check would read the first text
    // instead.
    QCOMPARE(texts.mid(texts.indexOf(QStringLiteral("Benämning")) + 1, 5).first(), QStringLiteral("Attest"));
}

void TestReports::detailedVoucherOverTwoPages()
{
    TReportCompany company;
    // Shading is on, so the golden table also records the shaded bands.
    SetSettingBool(QStringLiteral("SHADED_PDF"), true);
    const int travel = company.AddAccount(5800, QStringLiteral("Resekostnader"));
    const int food = company.AddAccount(6071, QStringLiteral("Representation, avdragsgill"));
    const int dinnerType = company.AddRepresentationType(QStringLiteral("Extern representation"));
    const int invoice = company.AddInvoice(QStringLiteral("2001"), QStringLiteral("2026-04-30"),
                                           QStringLiteral("2026-05-02"), 3000, company.Credit);
    const int train = company.AddPurchase(invoice, 450);
    company.UpdatePurchase(train, QStringLiteral("Comment = 'Tåg Stockholm–Göteborg'"));
    company.AddCode(train, travel, 450, 25.47);
    const int hotel = company.AddPurchase(invoice, 1168.15);
    // 104 × 11.2322 = 1168.1488, which rounds to the 1168.15 given as the purchase amount.
    company.UpdatePurchase(hotel, QStringLiteral("Currency = 'UTL', ForeignAmount = 104, ExchangeRate = 11.2322, "
                                                 "Comment = 'Hotell Bryssel'"));
    company.AddCode(hotel, travel, 1168.15, 0);
    const int dinner = company.AddPurchase(invoice, 1200);
    company.UpdatePurchase(dinner, QStringLiteral("fkRepresentationTypeID = %1, NumberOfPersons = 4, "
                                                  "ExtraAmount = 150, Comment = 'Middag med kund'")
                                       .arg(dinnerType));
    // The dinner's 1200 is coded in two equal halves of 600 on the same account with the same
    // text.
    company.AddCode(dinner, food, 600, 64.29, QStringLiteral("Kund AB"));
    company.AddCode(dinner, food, 600, 64.29, QStringLiteral("Kund AB"));
    const int taxi = company.AddPurchase(invoice, 181.85);
    company.AddCode(taxi, travel, 181.85, 10.29, QStringLiteral("Taxi"));
    // Without this 640, the purchases sum to 450 + 1168.15 + 1200 + 181.85 = 3000.00, the invoice
    // total.
    const int privateDinner = company.AddPurchase(invoice, 640, true);
    company.UpdatePurchase(privateDinner, QStringLiteral("Comment = 'Privat middag'"));

    TDetVerForm report(invoice);
    QCOMPARE(report.JobTitle(), QStringLiteral("DETVER") + QString::number(invoice));
    const TReportDocument document = report.Run();
    // The page count is checked before the golden table, so a moved page break fails here with a
    // plain size mismatch.
    QCOMPARE(document.Pages.size(), size_t(2));
    QVB_COMPARE_GOLDEN(PageTable(document).toUtf8(), QStringLiteral("tests/reports/golden/detver.txt"));
}

void TestReports::attestBox_data()
{
    // Each row chooses which voucher report is run, the state written to the invoice, and the
    // attest time. The last column holds the text expected right after the attest caption.
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("attestTime");   // empty: not attested
    QTest::addColumn<QString>("shown");        // under the caption "Attest"; empty for nothing
    QTest::newRow("summarised, not attested") << false << 20 << QString() << QString();
    QTest::newRow("summarised, attested") << false << 30 << "2026-05-04T10:15:30" << "Anna Attest 2026-05-04";
    // A time just before midnight still prints as that day, since only the date is shown.
    QTest::newRow("detailed, attested and exported") << true << 50 << "2026-05-04T23:59:59" << "Anna Attest 2026-05-04";
    QTest::newRow("detailed, exported without attest") << true << 50 << QString() << QString();
}

// Every page's box names the attester and the day once the voucher is attested.
void TestReports::attestBox()
{
    QFETCH(bool, detailed);
    QFETCH(int, state);
    QFETCH(QString, attestTime);
    QFETCH(QString, shown);
    TReportCompany company;
    const int attester = company.AddPerson(QStringLiteral("Anna"), QStringLiteral("Attest"), QStringLiteral("anna"), {});
    const int invoice = company.AddInvoice(QStringLiteral("3001"), QStringLiteral("2026-04-30"),
                                           QStringLiteral("2026-05-02"), 100, company.Credit);
    // The attest person is set in every row, so only the attest time decides whether a name is
    // printed. An empty time becomes SQL null; any other time is written as a quoted literal.
    Exec(QStringLiteral("update expense_Invoices set State = %1, fkAttestPerson = %2, AttestTime = %3 where Invoice_ID = %4")
             .arg(state)
             .arg(attester)
             .arg(attestTime.isEmpty() ? QStringLiteral("null") : u'\'' + attestTime + u'\'')
             .arg(invoice));

    const TReportDocument document = detailed ? TDetVerForm(invoice).Run() : TSumVerPrintForm(invoice).Run();
    for (const TReportPage& page : document.Pages) {
        const QStringList texts = PageTexts(page);
        // When nothing is shown, the next text after the caption must be the voucher-number
        // caption. The check runs once per page, so every page must agree.
        const QString next = texts.value(texts.indexOf(QStringLiteral("Attest")) + 1);
        QCOMPARE(next, shown.isEmpty() ? QStringLiteral("Vernr") : shown);
    }
}

void TestReports::reconciliationList()
{
    TReportCompany company;
    const int invoice = company.AddInvoice(QStringLiteral("3001"), QStringLiteral("2026-04-30"),
                                           QStringLiteral("2026-05-02"), 160, company.Credit);
    company.AddPurchase(invoice, 100);
    const int foreign = company.AddPurchase(invoice, 50.50);
    // The two purchases sum to 100 + 50.50 = 150.50 against the invoice total of 160.
    company.UpdatePurchase(foreign, QStringLiteral("Currency = 'UTL', ForeignAmount = 4.5, ExchangeRate = 11.2345"));

    TAvsVerPrintForm report(invoice);
    // Unlike the voucher reports, this job title carries no invoice id.
    QCOMPARE(report.JobTitle(), QStringLiteral("AVSTVER"));
    QVB_COMPARE_GOLDEN(PageTable(report.Run()).toUtf8(), QStringLiteral("tests/reports/golden/avsver.txt"));
}

void TestReports::historyOfAVoucher_data()
{
    // {I} and {P} stand for the invoice and purchase ids created in the test. In the second row,
    // the code row 77 and invoice 99 belong to neither, so only three of the five logged changes
    // are expected. An empty old value is left out of the printed line.
    QTest::addColumn<QStringList>("logged");   // "table|key|kind|column|old|new" rows of the change log
    QTest::addColumn<QStringList>("lines");    // each printed change: what, kind, field, the values there are
    QTest::newRow("nothing logged") << QStringList{} << QStringList{};
    QTest::newRow("made, coded, changed and a line deleted")
        << QStringList{"Invoices|{I}|I|TotalAmount||160", "PurchaseRegistrations|{P}|I|Amount||100",
                       "AccountCodes|77|D|Amount|80|", "PurchaseRegistrations|{P}|U|Amount|100|99,50",
                       "Invoices|99|U|TotalAmount|5|6"}
        << QStringList{"Verifikation|ny|TotalAmount|160", "Inköp {P}|ny|Amount|100",
                       "Inköp {P}|ändrad|Amount|100|99,50"};
}

// The report prints the voucher's own changes, oldest first, in the words the
// history window uses; another voucher's changes and codes of no purchase of
// its own stay out.
void TestReports::historyOfAVoucher()
{
    QFETCH(QStringList, logged);
    QFETCH(QStringList, lines);
    TReportCompany company;
    const int invoice = company.AddInvoice(QStringLiteral("3001"), QStringLiteral("2026-04-30"),
                                           QStringLiteral("2026-05-02"), 160, company.Credit);
    const int purchase = company.AddPurchase(invoice, 100);
    // The lambda takes its text by value, so replacing the placeholders never changes the data
    // rows.
    const auto keyed = [&](QString text) {
        return text.replace(QStringLiteral("{I}"), QString::number(invoice))
            .replace(QStringLiteral("{P}"), QString::number(purchase));
    };
    for (const QString& row : logged) {
        // Each logged row must split into exactly six fields, because all six are read by index.
        const QStringList field = keyed(row).split(u'|');
        // All changes share one time and no person. Empty fields are inserted as empty strings,
        // not null.
        Exec(QStringLiteral("insert into expense_ChangeLog (ChangeTime, fkPersonID, TableName, RowKey, ChangeKind, "
                            "ColumnName, OldValue, NewValue) values ('2026-05-04T10:15:30', null, '%1', '%2', '%3', "
                            "'%4', '%5', '%6')")
                 .arg(field[0], field[1], field[2], field[3], field[4], field[5]));
    }

    THistoryPrintForm report(invoice);
    QCOMPARE(report.JobTitle(), QStringLiteral("HISTORIK%1").arg(invoice));
    const QStringList texts = AllTexts(report.Run());
    QVERIFY(texts.contains(QStringLiteral("HISTORIK")));
    QVERIFY(texts.contains(QStringLiteral("3001")));
    // A line runs from its time to the next line's time or the page's time of
    // printing; nobody was logged in, so no person is printed, nor empty values.
    QStringList printed;
    const QString time = QStringLiteral("2026-05-04 10:15");
    // The loop cuts the page texts into lines at each occurrence of the shared change time. For
    // example, "2026-05-04 10:15", "Verifikation", "ny", "TotalAmount", "160", followed by the
    // next time, becomes "Verifikation|ny|TotalAmount|160".
    for (qsizetype at = texts.indexOf(time); at >= 0;) {
        const qsizetype next = texts.indexOf(time, at + 1);
        // The last line has no following change time, so it ends at the printing time instead.
        const qsizetype end = next >= 0 ? next : texts.indexOf(QStringLiteral("2026-05-02 14:30"), at);
        printed << texts.mid(at + 1, end - at - 1).join(u'|');
        at = next;
    }
    QStringList expected;
    for (const QString& line : lines)
        expected << keyed(line);
    QCOMPARE(printed, expected);
    // The empty-log sentence must appear exactly when no line is expected.
    QCOMPARE(texts.contains(QStringLiteral("Inga ändringar är loggade.")), lines.isEmpty());
}

void TestReports::exportSelectionList()
{
    // The second invoice has a purchase that is not fully coded; the third is
    // on a private card whose total differs from its coded purchases, which is no difference.
    TReportCompany company;
    const int account = company.AddAccount(5800, QStringLiteral("Resekostnader"));
    const int first = company.AddInvoice(QStringLiteral("4001"), QStringLiteral("2026-04-01"),
                                         QStringLiteral("2026-04-05"), 100, company.Credit);
    company.AddCode(company.AddPurchase(first, 100), account, 100, 0);
    const int second = company.AddInvoice(QStringLiteral("4002"), QStringLiteral("2026-04-02"),
                                          QStringLiteral("2026-04-06"), 1234.5, company.Credit);
    // 1234.5 is coded for 1200, leaving 34.50 uncoded.
    company.AddCode(company.AddPurchase(second, 1234.5), account, 1200, 0);
    const int third = company.AddInvoice(QStringLiteral("4003"), QStringLiteral("2026-04-03"),
                                         QStringLiteral("2026-04-07"), 300, company.Credit, company.AddCard(2));
    company.AddCode(company.AddPurchase(third, 200), account, 200, 0);
    company.AddInvoice(QStringLiteral("4004"), QStringLiteral("2026-04-04"), QStringLiteral("2026-04-08"), 50,
                       company.Credit, 0, 50);
    // Both dates of this invoice fall after the end of the selected period.
    company.AddInvoice(QStringLiteral("4005"), QStringLiteral("2026-05-04"), QStringLiteral("2026-05-08"), 50,
                       company.Credit);

    TExportSelectionPrintForm report(EncodeDate(2026, 4, 1), EncodeDate(2026, 4, 30));
    QCOMPARE(report.JobTitle(), QStringLiteral("KNTRSIE"));
    QVB_COMPARE_GOLDEN(PageTable(report.Run()).toUtf8(), QStringLiteral("tests/reports/golden/kntrsie.txt"));
}

void TestReports::exportedList()
{
    TReportCompany company;
    const int exported = company.AddInvoice(QStringLiteral("5001"), QStringLiteral("2026-04-01"),
                                            QStringLiteral("2026-04-05"), 10, company.Credit, 0, 50);
    company.AddInvoice(QStringLiteral("5002"), QStringLiteral("2026-04-02"), QStringLiteral("2026-04-06"), 20,
                       company.Credit);
    // Only the first invoice gets an export batch, so 5002 must stay off the list. The batch
    // number 37 must be printed.
    Exec(QStringLiteral("update expense_Invoices set fkExportBatchID = 37 where Invoice_ID = %1").arg(exported));
    TExportedVerPrintForm report;
    QCOMPARE(report.JobTitle(), QStringLiteral("EXPVER"));
    const QStringList texts = AllTexts(report.Run());
    QVERIFY(texts.contains(QStringLiteral("Exporterade verifikationer")));
    QVERIFY(texts.contains(QStringLiteral("5001")));
    QVERIFY(texts.contains(QStringLiteral("Export")));
    QVERIFY(texts.contains(QStringLiteral("37")));
    QVERIFY(!texts.contains(QStringLiteral("5002")));
    QVERIFY(!texts.contains(QStringLiteral("Diff")));
}

void TestReports::fontNameRule_data()
{
    // The configured font name, the family that ReportFontFamily returns for it, and the family
    // every text is expected to print in.
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("override");
    QTest::addColumn<QString>("printed");

    QTest::newRow("capital Arial reassigns, to the same family") << "Arial" << "Arial" << "Arial";
    QTest::newRow("lower-case arial keeps the design") << "arial" << "" << "Arial";
    QTest::newRow("empty keeps the design") << "" << "" << "Arial";
    QTest::newRow("another family replaces every font") << "Courier New" << "Courier New" << "Courier New";
}

void TestReports::fontNameRule()
{
    QFETCH(QString, configured);
    QFETCH(QString, override);
    QFETCH(QString, printed);

    // The mapping is checked on its own first, then through the configuration file and a real
    // report.
    QCOMPARE(ReportFontFamily(configured), override);
    TReportCompany company;
    WriteIniString(GetIniFileName(), QStringLiteral("PRINT"), QStringLiteral("FONTNAME"), configured);
    const int invoice = company.AddInvoice(QStringLiteral("6001"), QStringLiteral("2026-04-30"), {}, 10,
                                           company.Credit);
    company.AddPurchase(invoice, 10);
    const TReportDocument document = TAvsVerPrintForm(invoice).Run();
    QSet<double> sizes;
    for (const TReportText& text : document.Pages.front().Texts) {
        // Every text on the first page must use the expected family, whatever its size.
        QCOMPARE(text.Font.Family, printed);
        sizes.insert(text.Font.PointSize);
    }
    // Sizes stay as designed: title, names, base, footer and the logo's.
    QCOMPARE(sizes, (QSet<double>{14, 12, 11, 10, 9, 8}));
}

void TestReports::shadingOfRowsTwoAndFour()
{
    TReportCompany company;
    const int invoice = company.AddInvoice(QStringLiteral("7001"), QStringLiteral("2026-04-30"), {}, 15,
                                           company.Credit);
    // Five purchases of 1 to 5 make up the total of 15. Each amount then prints as its own row,
    // from "1,00" to "5,00".
    for (int purchase = 1; purchase <= 5; ++purchase)
        company.AddPurchase(invoice, purchase);

    // With the setting off, no box is filled. The setting is turned on between the two runs, and
    // only the second report shows shading.
    QCOMPARE(ShadedTops(TAvsVerPrintForm(invoice).Run().Pages.front()), QList<double>{});
    SetSettingBool(QStringLiteral("SHADED_PDF"), true);
    // The filled bands must be exactly those of the second and fourth rows.
    const TReportPage page = TAvsVerPrintForm(invoice).Run().Pages.front();
    // The row text sits 0.7 mm into its band.
    QCOMPARE(ShadedTops(page), (QList<double>{TopOf(page, "2,00") - 0.7, TopOf(page, "4,00") - 0.7}));
}

void TestReports::pageLabelOfPageTwelve()
{
    TReportCompany company;
    // 41 rows under the heading of every page.
    for (int invoice = 1; invoice <= 11 * 41 + 1; ++invoice)
        company.AddInvoice(QString::number(10000 + invoice), QStringLiteral("2026-04-01"),
                           QStringLiteral("2026-04-05"), invoice, company.Credit, 0, 50);
    const TReportDocument document = TExportedVerPrintForm().Run();
    QCOMPARE(document.Pages.size(), size_t(12));
    // The page label is the last text on each page, checked both on the page with one row and on
    // the full page before it.
    QCOMPARE(PageTexts(document.Pages[11]).last(), QStringLiteral("Sid 12"));
    QCOMPARE(PageTexts(document.Pages[10]).last(), QStringLiteral("Sid 11"));
}

void TestReports::longNamesAndAmountsStayInTheirColumns()
{
    TReportCompany company;
    // A 200-character company name must fit in the header without overlapping other texts.
    SetSetting(QStringLiteral("COMPANYNAME"), QString(200, u'Å'));
    const int costCentre = company.AddInternalAccount(QStringLiteral("Kostnadsställe"));
    SetSettingInt(QStringLiteral("INTERNALACCOUNTID1"), costCentre);
    // All three internal account columns point to the same account, so the 40-character value
    // fills three columns at once.
    SetSettingInt(QStringLiteral("INTERNALACCOUNTID2"), costCentre);
    SetSettingInt(QStringLiteral("INTERNALACCOUNTID3"), costCentre);
    // The name mixes an ampersand, both kinds of quotes and 150 more characters.
    const int account = company.AddAccount(5800, QStringLiteral("Råd & \"dåd\" för 'säljarnas' övningar, ") + QString(150, u'x'));
    const int invoice = company.AddInvoice(QString(60, u'9'), QStringLiteral("2026-04-30"), QStringLiteral("2026-05-02"),
                                           999999999999.99, company.Credit);
    const int purchase = company.AddPurchase(invoice, 999999999999.99);
    company.UpdatePurchase(purchase, QStringLiteral("Currency = 'UTL', ForeignAmount = 99999999999.99, "
                                                    "ExchangeRate = 10.123456, Comment = '%1'")
                                         .arg(QString(300, u'ä')));
    // An 80-character code text together with the longest internal account value.
    company.AddCode(purchase, account, 999999999999.99, 0, QString(80, u'W'),
                    {{costCentre, QString(40, u'M')}});

    // All three reports are run before the loop starts. Each must have no overlapping texts, and
    // each must print the largest amount with dot thousands separators and a decimal comma.
    for (const TReportDocument& document :
         {TSumVerPrintForm(invoice).Run(), TDetVerForm(invoice).Run(), TAvsVerPrintForm(invoice).Run()}) {
        QCOMPARE(Collisions(document), QStringList{});
        QVERIFY(AllTexts(document).contains(QStringLiteral("999.999.999.999,99")));
    }
}

void TestReports::pdfHoldsRealTextAndMetadata()
{
    TReportCompany company;
    const int account = company.AddAccount(5800, QStringLiteral("Resekostnader"));
    const int invoice = company.AddInvoice(QStringLiteral("8001"), QStringLiteral("2026-04-30"),
                                           QStringLiteral("2026-05-02"), 100, company.Credit);
    company.AddCode(company.AddPurchase(invoice, 100), account, 100, 20);
    const TReportDocument summarised = TSumVerPrintForm(invoice).Run();
    const TReportDocument detailed = TDetVerForm(invoice).Run();

    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("ver 8001.pdf"));
    // Both documents go into one file under a title, and a company string with quotes and an
    // ampersand.
    WriteReportPdf(fileName, {&summarised, &detailed}, QStringLiteral("Verifikation 8001"),
                   QStringLiteral("Testbolaget \"Å & Ö\" AB"));
    const QByteArray pdf = ReadFile(fileName);
    QVERIFY(pdf.startsWith("%PDF-"));
    // The folder must hold only the finished file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("ver 8001.pdf")});
    QVERIFY(pdf.contains(PdfMetadata(QStringLiteral("Verifikation 8001"), QStringLiteral("Testbolaget \"Å & Ö\" AB"))));
    // PdfMetadata writes & as &amp;, so the company string is stored escaped.
    QVERIFY(PdfMetadata(QStringLiteral("t"), QStringLiteral("Å & Ö")).contains("Å &amp; Ö"));

    const QString text = PdfText(fileName);
    // Without pdftotext, PdfText returns a null string and the text checks are skipped. The checks
    // above have already run by then.
    if (text.isNull())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // Captions of both reports, a row, a total label and the page label must be stored as
    // extractable text.
    for (const char* expected : {"SUMMERAD", "DETALJERAD", "Resekostnader", "Summa debet:", "Sid 1", "Testbolaget AB"})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
}

void TestReports::pdfIntoAFolderThatCannotBeWrittenLeavesNoFile()
{
    TReportCompany company;
    const int invoice = company.AddInvoice(QStringLiteral("8002"), QStringLiteral("2026-04-30"), {}, 0, company.Credit);
    const TReportDocument document = TSumVerPrintForm(invoice).Run();
    QTemporaryDir folder;
    // A file where the folder should be.
    WriteFile(folder.filePath(QStringLiteral("not a folder")), "x");
    const QString fileName = folder.filePath(QStringLiteral("not a folder/ver.pdf"));
    // Writing must throw EError rather than fail silently.
    QVERIFY_THROWS_EXCEPTION(EError, WriteReportPdf(fileName, {&document}, QStringLiteral("t"), QStringLiteral("c")));
    // After the failure, the folder holds only the blocking file and no partial PDF.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("not a folder")});
}

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
