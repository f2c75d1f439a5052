/*
 * Lays report bands out into pages of positioned texts, rules, boxes and images, in millimetres.
 * Text is measured on an off-screen image at a fixed resolution, so the fit does not depend on the
 * device that later paints it. TLayout walks the sections depth-first with a running y on the
 * current page. Place decides page breaks, and Print hands each band a TBandCanvas whose origin is
 * the band's top left corner on that page. The stack of sections still printing lets each new page
 * repeat their headings.
 */
#include "ReportEngineUnit.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

namespace {

constexpr double MmPerInch = 25.4;
// Texts are measured at the resolution the PDF is written with; at this size
// glyph widths no longer depend on hinting.
constexpr int MeasureDpi = 1200;
constexpr double SmallestShrunkSize = 6;

// Built once. The 1×1 image carries only its resolution: 1200 / 25.4 × 1000 gives about 47244 dots
// per metre, which QFontMetricsF uses to scale.
const QImage& MeasureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMetre = qRound(MeasureDpi / MmPerInch * 1000);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

QFontMetricsF Metrics(const TReportFont& font)
{
    return QFontMetricsF(font.ToQFont(), &MeasureDevice());
}

// Example: 1200 pixels give 25.4 mm.
double ToMm(double pixels)
{
    return pixels * MmPerInch / MeasureDpi;
}

double ToPixels(double mm)
{
    return mm * MeasureDpi / MmPerInch;
}

double MeasuredWidth(const QString& text, const TReportFont& font)
{
    return ToMm(Metrics(font).horizontalAdvance(text));
}

// The text itself when it fits by the same measure that sized its rectangle.
QString Elided(const QString& text, const TReportFont& font, double width)
{
    if (MeasuredWidth(text, font) <= width)
        return text;
    // elidedText takes pixels at the measuring resolution, so the width in millimetres is
    // converted back.
    return Metrics(font).elidedText(text, Qt::ElideRight, ToPixels(width));
}

} // namespace

TBandCanvas::TBandCanvas(TReportPage& page, const QPointF& origin, double width, double height, int pageNumber,
                         const QString& fontFamily)
    : m_page(page), m_origin(origin), m_width(width), m_height(height), m_pageNumber(pageNumber),
      m_fontFamily(fontFamily)
{
}

// Only the family is replaced; size and the other attributes stay as given.
TReportFont TBandCanvas::Designed(const TReportFont& font) const
{
    TReportFont result = font;
    if (!m_fontFamily.isEmpty())
        result.Family = m_fontFamily;
    return result;
}

QRectF TBandCanvas::OnPage(const QRectF& rect) const
{
    return rect.translated(m_origin);
}

double TBandCanvas::TextWidth(const QString& text, const TReportFont& font) const
{
    return MeasuredWidth(text, Designed(font));
}

double TBandCanvas::LineHeight(const TReportFont& font) const
{
    return ToMm(Metrics(Designed(font)).height());
}

// Shrink steps down 0.5 pt at a time and clamps at 6 pt, for example 6.3 to 6. If the text is
// still too wide at the final size, it is elided. The rectangle is one line high at the size
// actually used, and a text elided to nothing adds no entry.
void TBandCanvas::Text(double x, double y, double width, const QString& text, const TReportFont& font,
                       Qt::Alignment alignment, TTextFit fit)
{
    if (text.isEmpty())
        return;
    TReportFont used = Designed(font);
    if (fit == TTextFit::Shrink) {
        while (used.PointSize > SmallestShrunkSize && MeasuredWidth(text, used) > width)
            used.PointSize = std::max(SmallestShrunkSize, used.PointSize - 0.5);
    }
    const QString shown = Elided(text, used, width);
    if (shown.isEmpty())
        return;
    m_page.Texts.push_back({OnPage({x, y, width, ToMm(Metrics(used).height())}), shown, used, alignment, false});
}

void TBandCanvas::TextEndingAt(double right, double y, const QString& text, const TReportFont& font)
{
    // The rectangle runs from the band's left edge to right, so a right-aligned text may spread
    // leftward over that whole room.
    Text(0, y, right, text, font, Qt::AlignRight);
}

void TBandCanvas::TextAt(double x, double y, const QString& text, const TReportFont& font)
{
    // A text starting at or past the band's right edge gets zero width.
    const double room = std::max(0.0, m_width - x);
    Text(x, y, std::min(TextWidth(text, font), room), text, font);
}

void TBandCanvas::WrappedText(const QRectF& rect, const QString& text, const TReportFont& font,
                              Qt::Alignment alignment)
{
    // Not measured or cut here; it is stored with true where Text stores false.
    if (!text.isEmpty())
        m_page.Texts.push_back({OnPage(rect), text, Designed(font), alignment, true});
}

void TBandCanvas::HorizontalRule(double x1, double x2, double y, double width)
{
    // The origin is added directly here, since a line has no rectangle to pass through OnPage.
    m_page.Rules.push_back({QLineF(m_origin + QPointF(x1, y), m_origin + QPointF(x2, y)), width});
}

void TBandCanvas::VerticalRule(double x, double y1, double y2, double width)
{
    m_page.Rules.push_back({QLineF(m_origin + QPointF(x, y1), m_origin + QPointF(x, y2)), width});
}

void TBandCanvas::Frame(const QRectF& rect, double penWidth)
{
    // A frame has a pen and an empty fill; a shaded row has the opposite.
    m_page.Boxes.push_back({OnPage(rect), penWidth, {}});
}

void TBandCanvas::Image(const QRectF& rect, const QString& name, TReportImage::TPrepare prepare)
{
    m_page.Images.push_back({OnPage(rect), name, std::move(prepare)});
}

namespace {

// Lays the pages out in one pass; Run is meant to be called once, since it moves the document out.
class TLayout {
public:
    explicit TLayout(const TReportDefinition& definition) : m_definition(definition)
    {
        m_document.Title = definition.Title;
        m_document.Format = definition.Format;
    }

    TReportDocument Run()
    {
        StartPage();
        for (const TDetailSection& section : m_definition.Sections)
            PrintSection(section);
        FinishPage();
        return std::move(m_document);
    }

private:
    double BandWidth() const { return m_definition.Format.BandWidth(); }
    double FooterTop() const { return m_definition.Format.BandHeight() - m_definition.PageFooter.Height; }

    // The body top is set after the repeated headings, so Place treats a page holding only
    // headings as empty.
    void StartPage()
    {
        m_document.Pages.emplace_back();
        m_y = 0;
        Print(m_definition.PageHeader);
        for (const TDetailSection* section : m_continuing)
            Print(section->ContinuedHeader.Exists() ? section->ContinuedHeader : section->GroupHeader);
        m_bodyTop = m_y;
    }

    void FinishPage()
    {
        // The footer goes at a fixed position, whatever space the body left.
        m_y = FooterTop();
        Print(m_definition.PageFooter);
    }

    // A band that does not fit starts a new page, unless the page holds nothing
    // yet: a band taller than a page is printed and cut rather than looping.
    // keepWith is the height of the band that must follow on the same page,
    // where the two fit on one page at all.
    void Place(const TBand& band, double keepWith = 0)
    {
        if (!band.Exists())
            return;
        // Example: footer top 250, body top 30, band 20, keepWith 210 gives 260 > 250, so the keep
        // is dropped.
        if (m_bodyTop + band.Height + keepWith > FooterTop() + Tolerance)
            keepWith = 0;
        // The m_y > m_bodyTop test stops a band too tall for any page from opening page after
        // page.
        if (m_y + band.Height + keepWith > FooterTop() + Tolerance && m_y > m_bodyTop) {
            FinishPage();
            StartPage();
        }
        Print(band);
    }

    void Print(const TBand& band)
    {
        if (!band.Exists())
            return;
        TReportPage& page = m_document.Pages.back();
        // The counter advances on every shaded band even with shading off, so the 2nd, 4th and
        // later rows get the shade. The box is added before the band's own content, so it lies
        // beneath it.
        if (band.Shaded) {
            if (m_definition.ShadingOn && m_shadedRows % 2 == 1)
                page.Boxes.push_back({{0, m_y, BandWidth(), band.Height}, 0, m_definition.ShadeColour});
            ++m_shadedRows;
        }
        // The page number is the count of pages so far, this one included.
        TBandCanvas canvas(page, {0, m_y}, BandWidth(), band.Height, static_cast<int>(m_document.Pages.size()),
                           m_definition.FontFamily);
        band.Print(canvas);
        m_y += band.Height;
    }

    // The detail band of the record selected last.
    static TBand DetailBand(const TDetailSection& section)
    {
        TBand band = section.Detail;
        if (section.DetailHeight)
            band.Height = section.DetailHeight();
        return band;
    }

    // The height of the first record's band of the section (after its group header).
    static double FirstRecordHeight(const TDetailSection& section)
    {
        // Selecting record 0 leaves it selected; PrintSection selects each record again before
        // printing it.
        if (section.SelectRecord)
            section.SelectRecord(0);
        return DetailBand(section).Height;
    }

    // What the selected record's sub-details print first: the band that must
    // not be parted from the record's own.
    static double FirstSubBandHeight(const TDetailSection& section)
    {
        // The first sub-detail with records or a header decides the height; those with neither are
        // skipped.
        for (const TDetailSection& subDetail : section.SubDetails) {
            const int count = subDetail.RecordCount ? subDetail.RecordCount() : 0;
            const double header = subDetail.GroupHeader.Exists() ? subDetail.GroupHeader.Height : 0;
            if (count > 0)
                return header + (subDetail.Detail.Exists() ? FirstRecordHeight(subDetail) : 0);
            if (header > 0)
                return header;
        }
        return 0;
    }

    void PrintSection(const TDetailSection& section)
    {
        const int count = section.RecordCount ? section.RecordCount() : 0;
        // The group header keeps the first record's band with it, so it does not stay alone at the
        // page foot.
        Place(section.GroupHeader, count > 0 ? FirstRecordHeight(section) : 0);
        // Pushed after the group header and popped before the footer, so a page break for either
        // does not repeat this section's headings.
        m_continuing.push_back(&section);
        for (int record = 0; record < count; ++record) {
            if (section.SelectRecord)
                section.SelectRecord(record);
            const TBand detail = DetailBand(section);
            Place(detail, FirstSubBandHeight(section));
            for (const TDetailSection& subDetail : section.SubDetails)
                PrintSection(subDetail);
        }
        m_continuing.pop_back();
        Place(section.GroupFooter);
    }

    // Band heights are sums of decimal millimetres.
    static constexpr double Tolerance = 1e-6;

    const TReportDefinition& m_definition;
    TReportDocument m_document;
    double m_y = 0;
    double m_bodyTop = 0;
    int m_shadedRows = 0;
    // The sections whose records are printing, outermost first: a new page repeats their headings.
    std::vector<const TDetailSection*> m_continuing;
};

} // namespace

TReportDocument LayoutReport(const TReportDefinition& definition)
{
    // The definition is held by reference and must outlive the call; each call lays out a fresh
    // document.
    return TLayout(definition).Run();
}
