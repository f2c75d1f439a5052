#include "ReportPaintUnit.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QtMath>

#include <algorithm>
#include <deque>
#include <future>

namespace {

constexpr double MmPerInch = 25.4;
// Pictures are drawn with at most this many dots per inch: a receipt needs no
// more on paper, and a PDF of a month's receipts stays small.
constexpr double PictureDpi = 150;

// Millimetres from the band's corner to the device's pixels.
class TDeviceScale {
public:
    TDeviceScale(const QPagedPaintDevice& device, const TPageFormat& format)
        : m_x(device.logicalDpiX() / MmPerInch), m_y(device.logicalDpiY() / MmPerInch)
    {
        // Where the device paints from (its own margins, if it insists on some)
        // and where the band begins on the paper.
        const QPointF paintOrigin = device.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
        m_offset = QPointF(format.Margins.left(), format.Margins.top()) - paintOrigin;
    }

    QPointF Point(const QPointF& mm) const { return {(mm.x() + m_offset.x()) * m_x, (mm.y() + m_offset.y()) * m_y}; }
    QRectF Rect(const QRectF& mm) const { return {Point(mm.topLeft()), Point(mm.bottomRight())}; }
    double Length(double mm) const { return mm * m_x; }

private:
    double m_x;
    double m_y;
    QPointF m_offset;
};

// The pictures of the pages in painting order, each made on a thread of its
// own a few pictures ahead of the one being painted: making one (decoding a
// receipt) takes longer than painting it, and so runs beside the painting.
// What they are made from is read here, on the painting thread.
class TPictures {
public:
    TPictures(const std::vector<const TReportDocument*>& documents, double deviceDpi)
    {
        const double dpi = std::min(PictureDpi, deviceDpi);
        // Whole pixels, and none for what is only the noise of the arithmetic.
        const auto dots = [dpi](double mm) { return qCeil(mm / MmPerInch * dpi - 1e-6); };
        for (const TReportDocument* document : documents) {
            for (const TReportPage& page : document->Pages) {
                for (const TReportImage& image : page.Images)
                    m_wanted.push_back({&image, QSize(dots(image.Rect.width()), dots(image.Rect.height()))});
            }
        }
    }
    ~TPictures()
    {
        for (std::future<QImage>& made : m_made) {
            if (made.valid())
                made.wait();
        }
    }
    TPictures(const TPictures&) = delete;
    TPictures& operator=(const TPictures&) = delete;

    // The picture of the next image in painting order; null when it has none.
    QImage Next()
    {
        while (m_started < m_wanted.size() && m_started < m_taken + Ahead)
            Start(m_wanted[m_started++]);
        ++m_taken;
        QImage picture = m_made.front().get();
        m_made.pop_front();
        return picture;
    }

private:
    struct TWanted {
        const TReportImage* Image;
        QSize Pixels;
    };
    static constexpr size_t Ahead = 3;

    void Start(const TWanted& wanted)
    {
        std::function<QImage()> make = wanted.Image->Prepare ? wanted.Image->Prepare(wanted.Pixels) : nullptr;
        if (make) {
            m_made.push_back(std::async(std::launch::async, std::move(make)));
            return;
        }
        std::promise<QImage> none;
        none.set_value(QImage());
        m_made.push_back(none.get_future());
    }

    std::vector<TWanted> m_wanted;
    std::deque<std::future<QImage>> m_made;
    size_t m_started = 0;
    size_t m_taken = 0;
};

void PaintPage(QPainter& painter, const TReportPage& page, const TDeviceScale& scale, TPictures& pictures)
{
    for (const TReportBox& box : page.Boxes) {
        const QRectF rect = scale.Rect(box.Rect);
        if (box.Fill.isValid())
            painter.fillRect(rect, box.Fill);
        if (box.PenWidth > 0) {
            painter.setPen(QPen(Qt::black, scale.Length(box.PenWidth)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
        }
    }
    for (const TReportImage& image : page.Images) {
        const QImage picture = pictures.Next();
        if (!picture.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(scale.Rect(image.Rect), picture);
        }
    }
    for (const TReportRule& rule : page.Rules) {
        painter.setPen(QPen(Qt::black, scale.Length(rule.Width), Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(scale.Point(rule.Line.p1()), scale.Point(rule.Line.p2()));
    }
    painter.setPen(Qt::black);
    for (const TReportText& text : page.Texts) {
        painter.setFont(text.Font.ToQFont());
        const int flags = static_cast<int>(text.Alignment | Qt::AlignTop)
                          | (text.WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
        painter.drawText(scale.Rect(text.Rect), flags, text.Text);
    }
}

} // namespace

void SetUpPageLayout(QPagedPaintDevice& device, const TPageFormat& format)
{
    device.setPageLayout(QPageLayout(QPageSize(format.PaperSize, QPageSize::Millimeter), QPageLayout::Portrait,
                                     QMarginsF(), QPageLayout::Millimeter));
}

void PaintDocuments(QPagedPaintDevice& device, const std::vector<const TReportDocument*>& documents)
{
    QPainter painter(&device);
    TPictures pictures(documents, device.logicalDpiY());
    bool firstPage = true;
    for (const TReportDocument* document : documents) {
        const TDeviceScale scale(device, document->Format);
        for (const TReportPage& page : document->Pages) {
            if (!firstPage)
                device.newPage();
            firstPage = false;
            PaintPage(painter, page, scale, pictures);
        }
    }
}
