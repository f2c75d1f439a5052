// What the report pages hold whatever their length and font: the column
// headings on every page, captions clear of their values, the private purchases
// of the reconciliation list, and dates as they are stored.
#include "ReportFixture.h"

#include "AvsVerPrintFormUnit.h"
#include "CompanyQueries.h"
#include "ConfigFileUnit.h"
#include "DetVerFormUnit.h"
#include "InvoiceListPrintFormUnit.h"
#include "SettingsUnit.h"
#include "SumVerPrintFormUnit.h"
#include "ValueConversionUnit.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QString DejaVuSans = QStringLiteral("DejaVu Sans");

// The reports by the names qvb-cli gives them; "exported" is the exported-invoices list.
TReportDocument RunReport(const QString& report, int invoice)
{
    // Any name other than the four tested here, "exported" included, runs the exported-invoices
    // list, which ignores the invoice. The control print always covers April 2026, so it picks up
    // the invoices that AddManyRows dates 2026-04-01.
    if (report == QLatin1String("sumver"))
        return TSumVerPrintForm(invoice).Run();
    if (report == QLatin1String("detver"))
        return TDetVerForm(invoice).Run();
    if (report == QLatin1String("avsver"))
        return TAvsVerPrintForm(invoice).Run();
    if (report == QLatin1String("control"))
        return TExportSelectionPrintForm(EncodeDate(2026, 4, 1), EncodeDate(2026, 4, 30)).Run();
    return TExportedVerPrintForm().Run();
}

// The height of each report's page header.
double PageHeaderHeight(const QString& report)
{
    // These are the heights FirstLineUnder uses as the lower edge of the header: 29.9 for the two
    // vouchers, 36.2 for avsver, 25.7 for the two lists.
    if (report == QLatin1String("sumver") || report == QLatin1String("detver"))
        return 29.9;
    return report == QLatin1String("avsver") ? 36.2 : 25.7;
}

void SetReportFont(const QString& family)
{
    // The font is written to the ini file rather than passed to the report, so it outlasts the
    // row. Every row therefore sets it, including the empty family that the rows label "design
    // font".
    WriteIniString(GetIniFileName(), QStringLiteral("PRINT"), QStringLiteral("FONTNAME"), family);
}

// The texts of the first line under the page header, left to right.
QStringList FirstLineUnder(const TReportPage& page, double headerHeight)
{
    // The start value is far below any page, so a page with no text under the header finds no line
    // and returns an empty list.
    double top = 1e9;
    for (const TReportText& text : page.Texts) {
        // The 0.01 tolerance lets a text placed exactly on the header's edge count despite
        // rounding.
        if (text.Rect.top() >= headerHeight - 0.01)
            top = std::min(top, text.Rect.top());
    }
    QList<const TReportText*> line;
    for (const TReportText& text : page.Texts) {
        // Texts whose tops lie within 0.05 mm of each other form one line.
        if (std::abs(text.Rect.top() - top) < 0.05)
            line.append(&text);
    }
    // The sort goes by the inked extent, not the text rectangle, so a right-aligned column such as
    // Belopp is placed by where its ink starts.
    std::sort(line.begin(), line.end(),
              [](const TReportText* a, const TReportText* b) { return InkRect(*a).left() < InkRect(*b).left(); });
    QStringList texts;
    for (const TReportText* text : line)
        texts.append(text->Text);
    return texts;
}

QStringList AllTexts(const TReportDocument& document)
{
    QStringList texts;
    for (const TReportPage& page : document.Pages) {
        for (const TReportText& text : page.Texts)
            texts.append(text.Text);
    }
    return texts;
}

// The text that follows a caption on the page, or a null string.
QString AfterCaption(const TReportPage& page, const QString& caption)
{
    // This relies on the page's text order: the value is the text added right after its caption. A
    // caption that comes last on the page, or no caption at all, gives a null string, which the
    // data rows use for a missing line.
    for (size_t i = 0; i + 1 < page.Texts.size(); ++i) {
        if (page.Texts[i].Text == caption)
            return page.Texts[i + 1].Text;
    }
    return {};
}

const TReportText* FindText(const TReportPage& page, const QString& text, double left = -1)
{
    // A negative left matches the text anywhere on the page; otherwise the left edge must lie
    // within 0.05 mm of the given position.
    for (const TReportText& candidate : page.Texts) {
        if (candidate.Text == text && (left < 0 || std::abs(candidate.Rect.left() - left) < 0.05))
            return &candidate;
    }
    return nullptr;
}

// Enough rows of the report for several pages; returns the invoice of the voucher reports.
int AddManyRows(TReportCompany& company, const QString& report)
{
    // The amounts add up to the invoice's 6100: sumver has 60 new accounts plus travel at 100
    // each, detver 61 lines of 100, and avsver 100 purchases of 61. Each report then runs past the
    // page counts in headingsOnEveryPage_data.
    const int travel = company.AddAccount(5800, QStringLiteral("Resekostnader"));
    const int invoice = company.AddInvoice(QStringLiteral("9001"), QStringLiteral("2026-04-30"),
                                           QStringLiteral("2026-04-30"), 6100, company.Credit);
    if (report == QLatin1String("sumver")) {
        // A line per account, and the used accounts run over a page of their own.
        const int purchase = company.AddPurchase(invoice, 6100);
        for (int line = 0; line < 60; ++line)
            company.AddCode(purchase, company.AddAccount(4000 + line, QStringLiteral("Konto %1").arg(line)), 100, 0);
        company.AddCode(purchase, travel, 100, 0);
    } else if (report == QLatin1String("detver")) {
        const int purchase = company.AddPurchase(invoice, 6100);
        for (int line = 0; line < 61; ++line)
            company.AddCode(purchase, travel, 100, 0, QStringLiteral("Resa %1").arg(line + 1));
    } else if (report == QLatin1String("avsver")) {
        for (int purchase = 0; purchase < 100; ++purchase)
            company.AddPurchase(invoice, 61);
    } else {
        // The exported list gets invoices in state 50, the control print state 10, matching the
        // state that missingDates gives the same reports. Their amounts of row + 1 differ from row
        // to row.
        const int state = report == QLatin1String("exported") ? 50 : 10;
        for (int row = 0; row < 100; ++row)
            company.AddInvoice(QString::number(10000 + row), QStringLiteral("2026-04-01"),
                               QStringLiteral("2026-04-05"), row + 1, company.Credit, 0, state);
    }
    return invoice;
}

} // namespace

class TestReportPages : public QObject {
    Q_OBJECT
private slots:
    void headingsOnEveryPage_data();
    void headingsOnEveryPage();
    void captionsClearOfTheirValues_data();
    void captionsClearOfTheirValues();
    void privatePurchasesOnTheReconciliationList_data();
    void privatePurchasesOnTheReconciliationList();
    void missingDates_data();
    void missingDates();
};

void TestReportPages::headingsOnEveryPage_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QList<QStringList>>("headings");   // the first line under the page header, page by page

    const QStringList summarised{"Konto", "Kost.st", "Kost.bärare", "Projekt nr", "Belopp", "Text"};
    const QStringList detailed{"Konto", "Kostn.st", "Kostn.bärare", "Projekt nr", "Belopp", "Text"};
    const QStringList usedAccounts{"Konto", "Benämning"};
    const QStringList purchases{"Notanr", "Belopp", "Kurs", "Belopp SEK"};
    const QStringList invoices{"Ver.nr.", "Fakt.datum", "Bokf.datum", "Totalbelopp"};
    // Each report runs once with the design font and once with DejaVu Sans, and expects the same
    // headings on the same number of pages.
    for (const QString& font : {QString(), DejaVuSans}) {
        const QString fontName = font.isEmpty() ? QStringLiteral("design font") : font;
        // The lambda returns the new row so the caller can stream its columns; it names the row
        // "report, font".
        auto row = [&fontName](const char* report) -> QTestData& {
            return QTest::addRow("%s, %s", report, qPrintable(fontName));
        };
        // Four sumver pages: two of coding lines, then two of the used accounts.
        row("sumver") << "sumver" << font
                      << QList<QStringList>{summarised, summarised, usedAccounts, usedAccounts};
        row("detver") << "detver" << font << QList<QStringList>{detailed, detailed};
        row("avsver") << "avsver" << font << QList<QStringList>{purchases, purchases, purchases};
        row("control") << "control" << font << QList<QStringList>{invoices, invoices, invoices};
        // Three pages of the invoice headings, each with "Export" as a sixth column.
        row("exported") << "exported" << font
                        << QList<QStringList>(3, QStringList(invoices) << QStringLiteral("Export"));
    }
}

// A page that continues the rows starts with their column headings.
void TestReportPages::headingsOnEveryPage()
{
    QFETCH(QString, report);
    QFETCH(QString, font);
    QFETCH(QList<QStringList>, headings);
    TReportCompany company;
    SetReportFont(font);
    const TReportDocument document = RunReport(report, AddManyRows(company, report));

    // The page count is checked first, so the index into headings below stays in range.
    QCOMPARE(document.Pages.size(), size_t(headings.size()));
    for (size_t page = 0; page < document.Pages.size(); ++page)
        QCOMPARE(FirstLineUnder(document.Pages[page], PageHeaderHeight(report)), headings[qsizetype(page)]);
}

void TestReportPages::captionsClearOfTheirValues_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QStringList>("whole");   // values that must print as they are, not cut

    // Four families of different widths, the monospaced one among them, test the captions against
    // wide glyphs.
    for (const QString& font : {QString(), DejaVuSans, QStringLiteral("DejaVu Serif"),
                                QStringLiteral("DejaVu Sans Mono")}) {
        const QString fontName = font.isEmpty() ? QStringLiteral("design font") : font;
        auto row = [&fontName](const char* report) -> QTestData& {
            return QTest::addRow("%s, %s", report, qPrintable(fontName));
        };
        // These are the wide values: the credit line -2.139,50 of the vouchers, 10,9567 as the
        // exchange rate, the avsver dates 2026-04-29 and 2026-04-30, 250,00 for the private
        // purchase and 0,01 for the difference.
        row("sumver") << "sumver" << font << QStringList{"-2.139,50", "2.139,50", "9001"};
        row("detver") << "detver" << font << QStringList{"-2.139,50", "1.389,50", "10,9567"};
        row("avsver") << "avsver" << font
                      << QStringList{"9001", "2.139,50", "2026-04-29", "2026-04-30", "250,00", "0,01"};
        row("control") << "control" << font << QStringList{"9001", "2.139,51", "Diff"};
        // 9002 is the million-krona invoice added below in state 50, the widest amount on the
        // exported list.
        row("exported") << "exported" << font << QStringList{"9002", "1.000.000,00"};
    }
}

// A caption and its value on one line never overlap, whatever the width of the font.
void TestReportPages::captionsClearOfTheirValues()
{
    QFETCH(QString, report);
    QFETCH(QString, font);
    QFETCH(QStringList, whole);
    TReportCompany company;
    SetReportFont(font);
    SetSettingInt(QStringLiteral("INVOICEDIFFERENCE"), company.AddAccount(1689, QStringLiteral("Övriga fordringar")));
    const int travel = company.AddAccount(5800, QStringLiteral("Resekostnader"));
    const int food = company.AddAccount(6071, QStringLiteral("Representation, avdragsgill"));
    const int dinnerType = company.AddRepresentationType(QStringLiteral("Extern representation"));
    // The credit line of the vouchers is -2.139,50; on the control print and
    // the reconciliation list the invoice is one öre off its purchases.
    const bool voucher = report == QLatin1String("sumver") || report == QLatin1String("detver");
    const int invoice = company.AddInvoice(QStringLiteral("9001"), QStringLiteral("2026-04-29"),
                                           QStringLiteral("2026-04-30"), voucher ? 2139.50 : 2139.51, company.Credit);
    const int hotel = company.AddPurchase(invoice, 1389.50);
    company.UpdatePurchase(hotel, QStringLiteral("Currency = 'UTL', ForeignAmount = 126.82, ExchangeRate = 10.9567"));
    company.AddCode(hotel, travel, 1389.50, 148.88);
    const int dinner = company.AddPurchase(invoice, 500);
    company.UpdatePurchase(dinner, QStringLiteral("fkRepresentationTypeID = %1, NumberOfPersons = 4, ExtraAmount = 150")
                                       .arg(dinnerType));
    company.AddCode(dinner, food, 500, 53.57);
    // The third argument makes this purchase private; it is the 250,00 in the avsver row.
    company.AddCode(company.AddPurchase(invoice, 250, true), travel, 250, 0);
    // It is dated March, outside the control print's April range, so only the exported list shows
    // it.
    company.AddInvoice(QStringLiteral("9002"), QStringLiteral("2026-03-31"), QStringLiteral("2026-03-31"), 1000000,
                       company.Credit, 0, 50);

    const TReportDocument document = RunReport(report, invoice);
    // An empty list is expected for every report and font.
    QCOMPARE(Collisions(document), QStringList{});
    const QStringList texts = AllTexts(document);
    // contains() matches whole texts only, so a value that is cut, wrapped or merged with its
    // caption fails here.
    for (const QString& value : whole)
        QVERIFY2(texts.contains(value), qPrintable(value));
}

void TestReportPages::privatePurchasesOnTheReconciliationList_data()
{
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<QList<bool>>("isPrivate");
    QTest::addColumn<double>("invoiceTotal");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("privateTotal");   // null: no line of private purchases
    QTest::addColumn<QString>("difference");     // null: no difference line

    QTest::newRow("no private purchase") << QList<double>{100, 50.50} << QList<bool>{false, false} << 150.50
                                         << "150,50" << QString() << QString();
    QTest::newRow("a private purchase is no difference")
        << QList<double>{360, 640} << QList<bool>{false, true} << 1000.0 << "1.000,00" << "640,00" << QString();
    // 549.93 + 0.07 = 550.00 against an invoice of 550.01 gives a difference of 0,01; the private
    // 0,07 is not counted as a difference.
    QTest::newRow("private purchases and one öre more on the invoice")
        << QList<double>{549.93, 0.07} << QList<bool>{false, true} << 550.01 << "550,00" << "0,07" << "0,01";
    QTest::newRow("private purchases and one öre less on the invoice")
        << QList<double>{549.93, 0.07} << QList<bool>{false, true} << 549.99 << "550,00" << "0,07" << "-0,01";
    // In doubles 0.10 + 0.20 gives 0.30000000000000004, so the private total must still print
    // 0,30. The three purchases match the invoice's 1.0, so no difference line appears.
    QTest::newRow("öre of private purchases that binary fractions do not hold")
        << QList<double>{0.10, 0.20, 0.70} << QList<bool>{true, true, false} << 1.0 << "1,00" << "0,30" << QString();
    QTest::newRow("every purchase private")
        << QList<double>{12.5, 7.5} << QList<bool>{true, true} << 20.0 << "20,00" << "20,00" << QString();
    // 100 + 50.50 = 150.50 against 160 leaves 9,50; the private 100 is shown but does not reduce
    // the difference.
    QTest::newRow("private purchases and a real difference")
        << QList<double>{100, 50.50} << QList<bool>{true, false} << 160.0 << "150,50" << "100,00" << "9,50";
    // With no purchases the total is 0,00 and the whole invoice is the difference.
    QTest::newRow("no purchases") << QList<double>{} << QList<bool>{} << 100.0 << "0,00" << QString() << "100,00";
}

// Private purchases are marked and summed, and only a real difference shows.
void TestReportPages::privatePurchasesOnTheReconciliationList()
{
    QFETCH(QList<double>, amounts);
    QFETCH(QList<bool>, isPrivate);
    QFETCH(double, invoiceTotal);
    QFETCH(QString, total);
    QFETCH(QString, privateTotal);
    QFETCH(QString, difference);
    TReportCompany company;
    const int invoice = company.AddInvoice(QStringLiteral("9101"), QStringLiteral("2026-04-30"),
                                           QStringLiteral("2026-05-02"), invoiceTotal, company.Credit);
    // amounts and isPrivate are indexed together, so each data row gives them the same length.
    for (qsizetype purchase = 0; purchase < amounts.size(); ++purchase)
        company.AddPurchase(invoice, amounts[purchase], isPrivate[purchase]);

    const TReportDocument document = TAvsVerPrintForm(invoice).Run();
    // Every data row fits on one page, so the checks below only look at the first page.
    QCOMPARE(document.Pages.size(), size_t(1));
    const TReportPage& page = document.Pages.front();
    QCOMPARE(AfterCaption(page, QStringLiteral("Totalt SEK:")), total);
    QCOMPARE(AfterCaption(page, QStringLiteral("Varav privat:")), privateTotal);
    QCOMPARE(AfterCaption(page, QStringLiteral("OBS! Diff:")), difference);

    // The mark stands on the line of each private purchase, and on no other.
    int marks = 0;
    for (const TReportText& text : page.Texts)
        marks += text.Text == QLatin1String("Privat") ? 1 : 0;
    QCOMPARE(marks, static_cast<int>(isPrivate.count(true)));
    for (qsizetype purchase = 0; purchase < amounts.size(); ++purchase) {
        // Purchase numbers print 1-based at 1.9 mm from the left. Filtering by position keeps a
        // "1" elsewhere, such as in an amount column, from matching.
        const TReportText* number = FindText(page, QString::number(purchase + 1), 1.9);
        QVERIFY(number);
        bool marked = false;
        for (const TReportText& text : page.Texts)
            marked = marked || (text.Text == QLatin1String("Privat") && text.Rect.top() == number->Rect.top());
        QCOMPARE(marked, isPrivate[purchase]);
    }
}

void TestReportPages::missingDates_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");     // an SQL literal
    QTest::addColumn<QString>("printed");    // empty: nothing printed for it

    // There are 2 lists × 2 columns × 5 stored values, 20 rows in all.
    const char* lists[] = {"avsver", "exported"};
    for (const char* report : lists) {
        for (const char* column : {"InvoiceDate", "DateOfPosting"}) {
            // The lambda takes report and column by value and streams the first three columns;
            // each call adds the printed text.
            auto row = [report, column](const char* stored) -> QTestData& {
                return QTest::addRow("%s, %s %s", report, column, stored) << report << column << stored;
            };
            // Both NULL and the empty string print nothing, while the old dates below print as
            // they are stored.
            row("NULL") << "";
            row("''") << "";
            row("'1901-01-01'") << "1901-01-01";
            row("'1900-06-01'") << "1900-06-01";
            row("'2026-04-29'") << "2026-04-29";
        }
    }
    // The control print selects by the date of posting, which it therefore has.
    QTest::newRow("control, InvoiceDate NULL") << "control" << "InvoiceDate" << "NULL" << "";
    QTest::newRow("control, InvoiceDate '1901-01-01'") << "control" << "InvoiceDate" << "'1901-01-01'"
                                                      << "1901-01-01";
    // The vouchers' signature box leaves a date that counts as no date empty.
    QTest::newRow("sumver, InvoiceDate '1901-01-01'") << "sumver" << "InvoiceDate" << "'1901-01-01'" << "";
    QTest::newRow("detver, DateOfPosting '1901-01-01'") << "detver" << "DateOfPosting" << "'1901-01-01'" << "";
}

// The lists print a date as it is stored, also one that counts as no date.
void TestReportPages::missingDates()
{
    QFETCH(QString, report);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, printed);
    TReportCompany company;
    const int invoice = company.AddInvoice(QStringLiteral("9201"), QStringLiteral("2026-04-30"),
                                           QStringLiteral("2026-04-30"), 100, company.Credit, 0,
                                           report == "exported" ? 50 : 10);
    // The value goes in as an SQL literal, which is how NULL and '' can be stored. arg(column,
    // stored) fills %1 and %2, and the next arg fills %3.
    Exec(QStringLiteral("update expense_Invoices set %1 = %2 where Invoice_ID = %3").arg(column, stored).arg(invoice));

    // The other date of the invoice, and the one under test when it prints.
    QStringList expected{QStringLiteral("2026-04-30")};
    if (!printed.isEmpty())
        expected.append(printed);
    // Both lists are sorted so that order does not matter, but duplicates remain: a date printed
    // twice fails. For example, '2026-04-29' expects {"2026-04-29", "2026-04-30"}.
    std::sort(expected.begin(), expected.end());
    // The anchors keep only texts that are a bare date, so captions or longer texts that contain a
    // date are not counted.
    static const QRegularExpression date(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    QStringList dates = AllTexts(RunReport(report, invoice)).filter(date);
    std::sort(dates.begin(), dates.end());
    QCOMPARE(dates, expected);
}

QTEST_MAIN(TestReportPages)
#include "tst_reportpages.moc"
