#pragma once

#include "ReportPageUnit.h"

#include <functional>
#include <vector>

// How a text that is wider than its rectangle is made to fit.
enum class TTextFit {
    Elide,     // cut at the end, marked with an ellipsis
    Shrink,    // a smaller size, down to a limit, then cut: for numbers, whose digits must not go
};

// Where a band's print routine puts its content: positions in millimetres from
// the band's top left corner. Texts are measured here, so that what a page
// holds already fits its columns whatever device paints it.
class TBandCanvas {
public:
    TBandCanvas(TReportPage& page, const QPointF& origin, double width, double height, int pageNumber,
                const QString& fontFamily);

    double Width() const { return m_width; }
    double Height() const { return m_height; }
    int PageNumber() const { return m_pageNumber; }

    // A text in the rectangle from x, y, width wide, one line high.
    void Text(double x, double y, double width, const QString& text, const TReportFont& font,
              Qt::Alignment alignment = Qt::AlignLeft, TTextFit fit = TTextFit::Elide);
    // A text whose right edge is at right; it may reach left to the band's edge.
    void TextEndingAt(double right, double y, const QString& text, const TReportFont& font);
    // A text as wide as it is, cut at the band's right edge.
    void TextAt(double x, double y, const QString& text, const TReportFont& font);
    // A text wrapped onto as many lines as the rectangle holds.
    void WrappedText(const QRectF& rect, const QString& text, const TReportFont& font, Qt::Alignment alignment);
    void HorizontalRule(double x1, double x2, double y, double width);
    void VerticalRule(double x, double y1, double y2, double width);
    void Frame(const QRectF& rect, double penWidth);
    // A picture in the rectangle, made when the page is painted (TReportImage).
    void Image(const QRectF& rect, const QString& name, TReportImage::TPrepare prepare);

    // The width and the line height of a text in that font.
    double TextWidth(const QString& text, const TReportFont& font) const;
    double LineHeight(const TReportFont& font) const;

private:
    TReportFont Designed(const TReportFont& font) const;
    QRectF OnPage(const QRectF& rect) const;

    TReportPage& m_page;
    QPointF m_origin;
    double m_width;
    double m_height;
    int m_pageNumber;
    QString m_fontFamily;
};

// A strip of the page of fixed height. Shaded bands share one row counter per
// report, so that shading alternates across every shaded band in printing order.
struct TBand {
    double Height = 0;
    std::function<void(TBandCanvas&)> Print;
    bool Shaded = false;

    bool Exists() const { return static_cast<bool>(Print); }
};

// A list of records, one detail band each, framed by a group header and footer.
// The sub-details print after each record's detail band, so that a list may
// repeat inside another (the codes of each purchase). A detail band keeps the
// first band its sub-details print (the first code) on its page, where the two
// fit on one page together.
struct TDetailSection {
    std::function<int()> RecordCount;
    std::function<void(int)> SelectRecord;    // optional: told the record before its bands print
    TBand GroupHeader;
    TBand Detail;
    std::function<double()> DetailHeight;     // optional: the selected record's band height, when not Detail's
    std::vector<TDetailSection> SubDetails;
    TBand GroupFooter;
    // Under the page header of every page that the records continue on, so that
    // no page holds rows without their column headings; the group header when
    // this one does not exist.
    TBand ContinuedHeader;
};

struct TReportDefinition {
    QString Title;
    TPageFormat Format;
    TBand PageHeader;                         // on every page, the first and the last included
    TBand PageFooter;                         // at the bottom of every page
    std::vector<TDetailSection> Sections;     // printed one after the other
    bool ShadingOn = false;                   // every second row of the shaded bands gets the shade
    QColor ShadeColour{192, 192, 192};
    QString FontFamily;                       // when not empty, replaces the family of every text
};

// Lays the bands out into pages: a band that does not fit above the page footer
// starts a new page, a group header never stays alone at the foot of a page, and
// a page that continues a section's records repeats its headings.
TReportDocument LayoutReport(const TReportDefinition& definition);
