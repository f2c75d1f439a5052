// The band engine on its own: where bands land, when pages break, what the
// page header and footer repeat, the shared shading counter and how texts are
// made to fit their columns.
#include "ReportEngineUnit.h"
#include "ReportPaintUnit.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <QPdfWriter>
#include <QTest>

namespace {

// A default-constructed font shared by the test bands; once the family is replaced, the footer's
// text shows it keeps point size 10 and is not bold.
const TReportFont Font;

// A band that prints one text, so that a test finds it on the page.
TBand TextBand(double height, const QString& text, bool shaded = false)
{
    // The text starts at the band's top-left corner in a 50 mm column, so a text's Rect.top() is
    // the top of the band that printed it.
    return {height, [text](TBandCanvas& canvas) { canvas.Text(0, 0, 50, text, Font); }, shaded};
}

// The detail band reads the record through the shared int that SelectRecord writes, so the engine
// must select a record before printing its band. Records count from zero and are printed from one:
// record 0 prints "row1".
TDetailSection Rows(int count, double height, std::shared_ptr<int> current, const QString& prefix = QStringLiteral("row"))
{
    TDetailSection section;
    // The count is asked for each time the engine lays out the section, so a lambda that reads
    // shared state, as in the nested tests, can give a different count per parent record.
    section.RecordCount = [count] { return count; };
    section.SelectRecord = [current](int record) { *current = record; };
    // The last value marks the detail as a shaded band; it only takes effect when the definition's
    // ShadingOn is set.
    section.Detail = {height,
                      [current, prefix](TBandCanvas& canvas) {
                          canvas.Text(0, 0, 50, prefix + QString::number(*current + 1), Font);
                      },
                      true};
    return section;
}

// A 20 mm page header and a 10 mm footer carrying the page number. On A4 with 12.7 mm margins the
// printable height is 297 - 25.4 = 271.6 mm, which leaves 271.6 - 20 - 10 = 241.6 mm for the bands
// in between.
TReportDefinition PagedDefinition()
{
    TReportDefinition definition;
    definition.PageHeader = TextBand(20, QStringLiteral("header"));
    definition.PageFooter = {10, [](TBandCanvas& canvas) {
                                 canvas.Text(0, 0, 50, QStringLiteral("Sid ") + QString::number(canvas.PageNumber()),
                                             Font);
                             }};
    return definition;
}

// The paged definition with one section: rows under a 6.6 mm "heading", then "totals".
TReportDefinition HeadedRows(int count, double rowHeight, double totalsHeight)
{
    // Each call gets its own record counter, so the rows always start at "row1".
    TDetailSection rows = Rows(count, rowHeight, std::make_shared<int>(0));
    rows.GroupHeader = TextBand(6.6, QStringLiteral("heading"));
    rows.GroupFooter = TextBand(totalsHeight, QStringLiteral("totals"));
    TReportDefinition definition = PagedDefinition();
    definition.Sections.push_back(rows);
    return definition;
}

// Texts in the order the engine placed them, which the tests use as the print order from top to
// bottom.
QStringList Texts(const TReportPage& page)
{
    QStringList texts;
    for (const TReportText& text : page.Texts)
        texts.append(text.Text);
    return texts;
}

// Returns the first placed text equal to the given one, or nullptr when the page has none.
const TReportText* FindText(const TReportPage& page, const QString& text)
{
    for (const TReportText& candidate : page.Texts) {
        if (candidate.Text == text)
            return &candidate;
    }
    return nullptr;
}

} // namespace

// Each private slot is one test case that QTEST_MAIN runs. The tests build definitions in memory
// and inspect the laid-out pages, so no database or printer is involved.
class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void bandsFollowEachOtherDownThePage();
    void pagesBreakBeforeABandThatDoesNotFit();
    void headerAndFooterOnEveryPageWithItsNumber();
    void groupHeaderIsKeptWithItsFirstRecord();
    void headingsRepeatOnPagesThatContinueTheRecords();
    void continuedHeadingsOfNestedRecordsOutermostFirst();
    void subDetailsRepeatInsideEachRecord();
    void emptySectionPrintsHeaderAndFooterOnly();
    void shadingAlternatesAcrossShadedBands();
    void noShadingWhenOff();
    void fontFamilyReplacesEveryDesignFamily();
    void textsFitTheirColumns_data();
    void textsFitTheirColumns();
    void paintsEveryPageOntoAPagedDevice();
    void detailBandKeepsItsFirstSubBand();
    void detailBandTooTallWithItsSubBandStays();
    void detailHeightPerRecord();
    void picturesAreListedAndMadeWhenPainted();
};

void TestReportEngine::bandsFollowEachOtherDownThePage()
{
    // Heights: heading 6.6, rows 5.3 and totals 10.6, all of which fit on one page.
    const TReportDocument document = LayoutReport(HeadedRows(3, 5.3, 10.6));
    QCOMPARE(document.Pages.size(), size_t(1));
    const TReportPage& page = document.Pages.front();
    QCOMPARE(Texts(page), (QStringList{"header", "heading", "row1", "row2", "row3", "totals", "Sid 1"}));
    QCOMPARE(FindText(page, "heading")->Rect.top(), 20.0);
    // The first row starts right under the heading: 20 + 6.6 = 26.6.
    QCOMPARE(FindText(page, "row1")->Rect.top(), 26.6);
    QCOMPARE(FindText(page, "row3")->Rect.top(), 26.6 + 2 * 5.3);
    // Totals follow the third row: 26.6 + 15.9 = 42.5.
    QCOMPARE(FindText(page, "totals")->Rect.top(), 26.6 + 3 * 5.3);
    // The footer sits at the foot of the printable band: 297 - 2 * 12.7 - 10.
    QCOMPARE(FindText(page, "Sid 1")->Rect.top(), 261.6);
}

void TestReportEngine::pagesBreakBeforeABandThatDoesNotFit()
{
    // 241.6 mm between header and footer hold 24 rows of 10 mm; the 25th starts page 2.
    auto current = std::make_shared<int>(0);
    TReportDefinition definition = PagedDefinition();
    // 241.6 / 10 = 24.16, so 24 rows fit and row 25 cannot.
    definition.Sections.push_back(Rows(25, 10, current));

    const TReportDocument document = LayoutReport(definition);
    QCOMPARE(document.Pages.size(), size_t(2));
    QVERIFY(FindText(document.Pages[0], "row24"));
    QVERIFY(!FindText(document.Pages[0], "row25"));
    // On the new page the first band goes directly under the 20 mm page header.
    QCOMPARE(FindText(document.Pages[1], "row25")->Rect.top(), 20.0);
}

void TestReportEngine::headerAndFooterOnEveryPageWithItsNumber()
{
    auto current = std::make_shared<int>(0);
    TReportDefinition definition = PagedDefinition();
    // 265 rows are eleven full pages of 24 plus one row, so there are twelve pages.
    definition.Sections.push_back(Rows(24 * 11 + 1, 10, current));

    const TReportDocument document = LayoutReport(definition);
    QCOMPARE(document.Pages.size(), size_t(12));
    for (size_t page = 0; page < document.Pages.size(); ++page) {
        const QStringList texts = Texts(document.Pages[page]);
        QCOMPARE(texts.first(), QStringLiteral("header"));
        QCOMPARE(texts.last(), QStringLiteral("Sid ") + QString::number(page + 1));
    }
    // The last page holds only the single leftover row between the header and the footer.
    QCOMPARE(Texts(document.Pages[11]), (QStringList{"header", "row265", "Sid 12"}));
}

void TestReportEngine::groupHeaderIsKeptWithItsFirstRecord()
{
    // 23 rows leave 11.6 mm: room for the 6.6 mm heading but not for it and a row.
    auto current = std::make_shared<int>(0);
    TReportDefinition definition = PagedDefinition();
    // 23 rows of 10 mm use 230 of the 241.6 mm.
    definition.Sections.push_back(Rows(23, 10, current));
    TDetailSection second = Rows(1, 10, std::make_shared<int>(0), QStringLiteral("second"));
    second.GroupHeader = TextBand(6.6, QStringLiteral("heading"));
    // The second section's heading (6.6 mm) would fit in the 11.6 mm left, but heading plus row
    // needs 16.6 mm, so both move to page 2.
    definition.Sections.push_back(second);

    const TReportDocument document = LayoutReport(definition);
    QCOMPARE(document.Pages.size(), size_t(2));
    QCOMPARE(Texts(document.Pages[1]), (QStringList{"header", "heading", "second1", "Sid 2"}));
}

void TestReportEngine::headingsRepeatOnPagesThatContinueTheRecords()
{
    // 23 rows fill a page under the heading: row 24 starts page 2 under the
    // heading again; the totals after row 46 go alone onto page 3, without it.
    const TReportDocument document = LayoutReport(HeadedRows(46, 10, 10));
    QCOMPARE(document.Pages.size(), size_t(3));
    QCOMPARE(Texts(document.Pages[1]).mid(0, 3), (QStringList{"header", "heading", "row24"}));
    // On a continuation page the first row sits under the repeated heading at 20 + 6.6.
    QCOMPARE(FindText(document.Pages[1], "row24")->Rect.top(), 26.6);
    QVERIFY(FindText(document.Pages[1], "row46"));
    QCOMPARE(Texts(document.Pages[2]), (QStringList{"header", "totals", "Sid 3"}));
}

void TestReportEngine::continuedHeadingsOfNestedRecordsOutermostFirst()
{
    // Two purchases of 30 codes each; the codes have a heading only for the
    // pages they continue on, printed under the purchases' own.
    auto purchase = std::make_shared<int>(0);
    auto code = std::make_shared<int>(0);
    TDetailSection codes;
    // Each purchase has 30 codes regardless of which purchase is selected.
    codes.RecordCount = [] { return 30; };
    codes.SelectRecord = [code](int record) { *code = record; };
    codes.Detail = {10, [purchase, code](TBandCanvas& canvas) {
                        canvas.Text(0, 0, 50, QStringLiteral("p%1c%2").arg(*purchase + 1).arg(*code + 1), Font);
                    }};
    // Printed only at the top of a page on which the codes carry on from a previous page, not when
    // a code list begins.
    codes.ContinuedHeader = TextBand(5, QStringLiteral("codes continued"));
    TDetailSection purchases = Rows(2, 10, purchase, QStringLiteral("purchase"));
    purchases.GroupHeader = TextBand(6.6, QStringLiteral("purchases"));
    purchases.SubDetails.push_back(codes);
    TReportDefinition definition = PagedDefinition();
    definition.Sections.push_back(purchases);

    const TReportDocument document = LayoutReport(definition);
    // Page 1: 6.6 + 10 for the purchase leaves 225 mm, enough for p1c1 to p1c22. Page 2: 6.6 + 5
    // of headings, p1c23 to p1c30 (80 mm), purchase2 (10) and p2c1 to p2c14 (140) fill it exactly.
    // Page 3 starts with p2c15.
    QCOMPARE(document.Pages.size(), size_t(3));
    QCOMPARE(Texts(document.Pages[0]).mid(0, 4), (QStringList{"header", "purchases", "purchase1", "p1c1"}));
    QCOMPARE(Texts(document.Pages[1]).mid(0, 4), (QStringList{"header", "purchases", "codes continued", "p1c23"}));
    // The second purchase starts its codes on the same page, under its own band.
    QCOMPARE(Texts(document.Pages[1]).count(QStringLiteral("codes continued")), 1);
    QVERIFY(FindText(document.Pages[1], "purchase2"));
    QCOMPARE(Texts(document.Pages[2]).mid(0, 4), (QStringList{"header", "purchases", "codes continued", "p2c15"}));
}

void TestReportEngine::subDetailsRepeatInsideEachRecord()
{
    // The second purchase has no codes, which tests a sub-section with zero records.
    const std::vector<std::vector<QString>> codes = {{"a1", "a2"}, {}, {"c1"}};
    auto purchase = std::make_shared<int>(0);
    auto code = std::make_shared<int>(0);
    TDetailSection codeRows;
    // The sub-section's count depends on the parent's current record, so the engine must select
    // the purchase before it asks for the count of its codes.
    codeRows.RecordCount = [&codes, purchase] { return static_cast<int>(codes[size_t(*purchase)].size()); };
    codeRows.SelectRecord = [code](int record) { *code = record; };
    codeRows.Detail = {5, [&codes, purchase, code](TBandCanvas& canvas) {
                           canvas.Text(0, 0, 50, codes[size_t(*purchase)][size_t(*code)], Font);
                       }};
    // Three purchases of 8 mm; each one's codes are printed directly under it, before the next
    // purchase.
    TDetailSection purchases = Rows(3, 8, purchase, QStringLiteral("purchase"));
    purchases.SubDetails.push_back(codeRows);
    TReportDefinition definition = PagedDefinition();
    definition.Sections.push_back(purchases);

    const TReportDocument document = LayoutReport(definition);
    QCOMPARE(Texts(document.Pages.front()),
             (QStringList{"header", "purchase1", "a1", "a2", "purchase2", "purchase3", "c1", "Sid 1"}));
}

void TestReportEngine::emptySectionPrintsHeaderAndFooterOnly()
{
    // Zero records: the group header and footer still print, with nothing between them.
    const TReportDocument document = LayoutReport(HeadedRows(0, 5, 10));
    QCOMPARE(Texts(document.Pages.front()), (QStringList{"header", "heading", "totals", "Sid 1"}));
}

void TestReportEngine::shadingAlternatesAcrossShadedBands()
{
    // Two shaded lists of which the second continues the first one's count:
    // rows 2 and 4 of five are shaded, then the second and fourth printed row overall.
    auto first = std::make_shared<int>(0);
    auto second = std::make_shared<int>(0);
    TReportDefinition definition = PagedDefinition();
    definition.ShadingOn = true;
    definition.Sections.push_back(Rows(5, 5, first));
    definition.Sections.push_back(Rows(2, 5, second, QStringLiteral("more")));

    const TReportDocument document = LayoutReport(definition);
    const TReportPage& page = document.Pages.front();
    QList<double> shadedTops;
    // The header and footer are not shaded bands, so every box on the page must be a row's
    // shading: grey, the band's full width and the row's 5 mm height.
    for (const TReportBox& box : page.Boxes) {
        QCOMPARE(box.Fill, QColor(192, 192, 192));
        QCOMPARE(box.Rect.width(), definition.Format.BandWidth());
        QCOMPARE(box.Rect.height(), 5.0);
        shadedTops.append(box.Rect.top());
    }
    QCOMPARE(shadedTops, (QList<double>{FindText(page, "row2")->Rect.top(), FindText(page, "row4")->Rect.top(),
                                        FindText(page, "more1")->Rect.top()}));
}

void TestReportEngine::noShadingWhenOff()
{
    auto current = std::make_shared<int>(0);
    TReportDefinition definition = PagedDefinition();
    definition.Sections.push_back(Rows(5, 5, current));
    // The detail bands are marked shaded, but ShadingOn is left at its default, so the page gets
    // no boxes.
    QVERIFY(LayoutReport(definition).Pages.front().Boxes.empty());
}

void TestReportEngine::fontFamilyReplacesEveryDesignFamily()
{
    TReportDefinition definition = PagedDefinition();
    definition.PageHeader = {20, [](TBandCanvas& canvas) {
                                 // A bold 12 pt design font, to show that only the family is
                                 // replaced and the size and weight stay.
                                 canvas.Text(0, 0, 50, QStringLiteral("bold"), {QStringLiteral("Arial"), 12, true});
                                 canvas.WrappedText({0, 6, 50, 10}, QStringLiteral("wrapped"), Font, Qt::AlignLeft);
                             }};
    // The family is applied to every text the layout places: plain and wrapped texts in the bands
    // as well as the footer.
    definition.FontFamily = QStringLiteral("Courier New");
    const TReportDocument document = LayoutReport(definition);
    const TReportPage& page = document.Pages.front();
    QCOMPARE(FindText(page, "bold")->Font, (TReportFont{QStringLiteral("Courier New"), 12, true}));
    QCOMPARE(FindText(page, "wrapped")->Font.Family, QStringLiteral("Courier New"));
    QCOMPARE(FindText(page, "Sid 1")->Font, (TReportFont{QStringLiteral("Courier New"), 10, false}));
}

void TestReportEngine::textsFitTheirColumns_data()
{
    QTest::addColumn<QString>("text");
    // The fit mode goes through the table as an int and is cast back to TTextFit in the test.
    QTest::addColumn<int>("fit");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<double>("pointSize");

    // Elide keeps a text that fits. A 200-character W run must be cut to an ellipsis, while Shrink
    // lowers the point size (10 to 9.5 for a 31 mm column) and cuts only when even the reduced
    // size is too wide.
    QTest::newRow("short text stays") << "Resekostnader" << int(TTextFit::Elide) << 40.0 << false << 10.0;
    QTest::newRow("long text is cut") << QString(200, u'W') << int(TTextFit::Elide) << 40.0 << true << 10.0;
    QTest::newRow("wide amount shrinks") << "-999.999.999.999,99" << int(TTextFit::Shrink) << 31.0 << false << 9.5;
    QTest::newRow("amount too wide even shrunk is cut")
        << "-999.999.999.999.999.999,99" << int(TTextFit::Shrink) << 20.0 << true << 6.0;
}

void TestReportEngine::textsFitTheirColumns()
{
    QFETCH(QString, text);
    QFETCH(int, fit);
    QFETCH(double, width);
    QFETCH(bool, cut);
    QFETCH(double, pointSize);

    TReportDefinition definition;
    // The lambda captures the fetched values by reference, which is fine because the layout runs
    // within this function.
    definition.PageHeader = {10, [&](TBandCanvas& canvas) {
                                 canvas.Text(5, 0, width, text, Font, Qt::AlignRight, static_cast<TTextFit>(fit));
                             }};
    const TReportDocument document = LayoutReport(definition);
    const TReportText& placed = document.Pages.front().Texts.front();
    // Fitting changes the text or its size, never the column: the rectangle keeps the requested
    // width.
    QCOMPARE(placed.Rect.width(), width);
    QCOMPARE(placed.Font.PointSize, pointSize);
    QCOMPARE(placed.Text != text, cut);
    // A cut text ends in the ellipsis character U+2026.
    if (cut)
        QVERIFY(placed.Text.endsWith(QChar(0x2026)));
    TReportPage measure;
    // A scratch canvas over a throwaway page, used only to measure the placed text with the
    // engine's own width calculation.
    const TBandCanvas canvas(measure, {}, 200, 10, 1, {});
    // Whatever the fit mode did, the result must measure no wider than its column.
    QVERIFY(canvas.TextWidth(placed.Text, placed.Font) <= width);
}

void TestReportEngine::paintsEveryPageOntoAPagedDevice()
{
    auto current = std::make_shared<int>(0);
    TReportDefinition definition = PagedDefinition();
    // 30 rows of 10 mm give 24 on page 1 and 6 on page 2.
    definition.Sections.push_back(Rows(30, 10, current));
    const TReportDocument document = LayoutReport(definition);
    QCOMPARE(document.Pages.size(), size_t(2));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        SetUpPageLayout(writer, document.Format);
        // The same two-page document is passed twice, so one device receives both copies in
        // sequence.
        PaintDocuments(writer, {&document, &document});
        // The page layout comes from the document's format: A4, 210 by 297 mm.
        QCOMPARE(writer.pageLayout().fullRect(QPageLayout::Millimeter).size(), QSizeF(210, 297));
    }
    // Two documents of two pages each give four PDF page objects.
    QCOMPARE(buffer.data().count("/Type /Page\n"), 4);
}

namespace {

// Purchases of a band each, with codes of 10 mm under them: the codes of each
// purchase come from its count.
struct TNested {
    // The number of codes for each purchase; its size is the number of purchases.
    std::vector<int> Codes;
    // Shared with the lambdas: the purchases' SelectRecord writes it and the codes' count and text
    // read it.
    std::shared_ptr<int> Purchase = std::make_shared<int>(0);
    std::shared_ptr<int> Code = std::make_shared<int>(0);

    // The codes' count lambda captures this, so the TNested must outlive the layout of the section
    // it returns.
    TDetailSection Section(double purchaseHeight)
    {
        TDetailSection codes;
        // Read after the engine has selected a purchase, so each purchase gets its own count.
        codes.RecordCount = [this] { return Codes[size_t(*Purchase)]; };
        codes.SelectRecord = [code = Code](int record) { *code = record; };
        codes.Detail = {10, [purchase = Purchase, code = Code](TBandCanvas& canvas) {
                            canvas.Text(0, 0, 50, QStringLiteral("code%1.%2").arg(*purchase + 1).arg(*code + 1), Font);
                        }};
        TDetailSection purchases = Rows(static_cast<int>(Codes.size()), purchaseHeight, Purchase,
                                        QStringLiteral("purchase"));
        purchases.SubDetails.push_back(codes);
        return purchases;
    }
};

} // namespace

void TestReportEngine::detailBandKeepsItsFirstSubBand()
{
    // 23 rows leave 11.6 mm: room for the 8 mm purchase but not for it and its first code.
    TReportDefinition definition = PagedDefinition();
    definition.Sections.push_back(Rows(23, 10, std::make_shared<int>(0)));
    // One purchase with two codes.
    TNested nested{{2}};
    // An 8 mm purchase fits in the 11.6 mm left, but not together with its first 10 mm code, so
    // both move to page 2.
    definition.Sections.push_back(nested.Section(8));

    const TReportDocument document = LayoutReport(definition);
    QCOMPARE(document.Pages.size(), size_t(2));
    QVERIFY(!FindText(document.Pages[0], "purchase1"));
    QCOMPARE(Texts(document.Pages[1]), (QStringList{"header", "purchase1", "code1.1", "code1.2", "Sid 2"}));

    // Without codes the purchase stays where it fits.
    TReportDefinition alone = PagedDefinition();
    alone.Sections.push_back(Rows(23, 10, std::make_shared<int>(0)));
    TNested none{{0}};
    alone.Sections.push_back(none.Section(8));
    // With zero codes there is no first code to keep the purchase with, so the 8 mm purchase fits
    // on page 1.
    QCOMPARE(LayoutReport(alone).Pages.size(), size_t(1));
}

void TestReportEngine::detailBandTooTallWithItsSubBandStays()
{
    // A purchase of 40 mm and a first code of 210 mm never fit one page of
    // 241.6 mm together: the purchase stays on its page rather than standing
    // alone on the next one.
    TReportDefinition definition = PagedDefinition();
    definition.Sections.push_back(Rows(1, 10, std::make_shared<int>(0)));
    TNested nested{{1}};
    TDetailSection purchases = nested.Section(40);
    // Replaces the 10 mm code height, so that 40 + 210 = 250 mm exceeds the 241.6 mm available on
    // any page.
    purchases.SubDetails.front().Detail.Height = 210;
    definition.Sections.push_back(purchases);

    const TReportDocument document = LayoutReport(definition);
    QCOMPARE(document.Pages.size(), size_t(2));
    // Moving the purchase would not help because the pair never fits on one page, so the purchase
    // stays after row1 and only the code moves on.
    QCOMPARE(Texts(document.Pages[0]), (QStringList{"header", "row1", "purchase1", "Sid 1"}));
    QCOMPARE(Texts(document.Pages[1]), (QStringList{"header", "code1.1", "Sid 2"}));
}

void TestReportEngine::detailHeightPerRecord()
{
    const std::vector<double> heights = {30, 200, 15};
    auto current = std::make_shared<int>(0);
    TDetailSection section = Rows(3, 10, current);
    // Overrides the detail's fixed 10 mm height with the height for the currently selected record,
    // so the engine must select the record before measuring it.
    section.DetailHeight = [&heights, current] { return heights[size_t(*current)]; };
    TReportDefinition definition = PagedDefinition();
    definition.Sections.push_back(section);
    definition.Sections.push_back(Rows(1, 10, std::make_shared<int>(0), QStringLiteral("after")));

    const TReportDocument document = LayoutReport(definition);
    QCOMPARE(document.Pages.size(), size_t(2));
    QCOMPARE(FindText(document.Pages[0], "row1")->Rect.top(), 20.0);
    QCOMPARE(FindText(document.Pages[0], "row2")->Rect.top(), 50.0);
    QCOMPARE(FindText(document.Pages[1], "row3")->Rect.top(), 20.0);
    QCOMPARE(FindText(document.Pages[1], "after1")->Rect.top(), 35.0);
}

void TestReportEngine::picturesAreListedAndMadeWhenPainted()
{
    // Pixel sizes the image callback was asked for, one entry per call.
    auto asked = std::make_shared<QList<QSize>>();
    // Atomic because it is written by the thread that makes the image and read here afterwards.
    auto madeElsewhere = std::make_shared<std::atomic<bool>>(false);
    auto preparedHere = std::make_shared<bool>(false);
    TReportDefinition definition = PagedDefinition();
    TDetailSection picture;
    picture.RecordCount = [] { return 1; };
    // The image is given in millimetres relative to the band: 50.8 by 76.2 mm is 2 by 3 inches.
    picture.Detail = {100, [asked, madeElsewhere, preparedHere](TBandCanvas& canvas) {
                          canvas.Image(QRectF(10, 5, 50.8, 76.2), QStringLiteral("kvitto.jpg"),
                                       [asked, madeElsewhere, preparedHere](const QSize& pixels) -> std::function<QImage()> {
                                           // Read on the painting thread, made on another.
                                           *preparedHere = QThread::currentThread() == qApp->thread();
                                           asked->append(pixels);
                                           // The factory returned to the engine builds the image;
                                           // the test checks below that it runs on a thread other
                                           // than the application thread.
                                           return [pixels, madeElsewhere] {
                                               *madeElsewhere = QThread::currentThread() != qApp->thread();
                                               QImage image(pixels, QImage::Format_RGB32);
                                               image.fill(Qt::gray);
                                               return image;
                                           };
                                       });
                      }};
    definition.Sections.push_back(picture);
    const TReportDocument document = LayoutReport(definition);
    // Layout only records the picture; the callback is first called when painting.
    QVERIFY(asked->isEmpty());
    // The band starts at 20 mm under the page header, so the image at 5 mm inside it is listed at
    // 25.0.
    QVERIFY2(PageTable(document).contains(QStringLiteral("\nimage 10.0 25.0 50.8 76.2 \"kvitto.jpg\"\n")),
             qPrintable(PageTable(document)));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // A high device resolution, to show that the pixel size asked for does not follow the
        // device: 2 * 150 by 3 * 150 gives 300 by 450.
        writer.setResolution(1200);
        SetUpPageLayout(writer, document.Format);
        PaintDocuments(writer, {&document});
    }
    // Two by three inches at 150 dots per inch, however fine the device.
    QCOMPARE(*asked, (QList<QSize>{QSize(300, 450)}));
    // The callback that receives the pixel size ran on the application thread during painting.
    QVERIFY(*preparedHere);
    QVERIFY(*madeElsewhere);
    // The one picture appears in the PDF exactly once.
    QCOMPARE(buffer.data().count("/Subtype /Image"), 1);
}

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
