#include "ReportPaintUnit.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace {

constexpr double MmPerInch = 25.4;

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

void PaintPage(QPainter& painter, const TReportPage& page, const TDeviceScale& scale)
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
    bool firstPage = true;
    for (const TReportDocument* document : documents) {
        const TDeviceScale scale(device, document->Format);
        for (const TReportPage& page : document->Pages) {
            if (!firstPage)
                device.newPage();
            firstPage = false;
            PaintPage(painter, page, scale);
        }
    }
}
