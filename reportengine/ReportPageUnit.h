#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

// Laid-out pages as plain data. Every length is in millimetres, every position
// measured from the top left corner of the page's printable band.

// A font as the report designs it.
struct TReportFont {
    QString Family = QStringLiteral("Arial");
    double PointSize = 10;
    bool Bold = false;

    QFont ToQFont() const;
    bool operator==(const TReportFont&) const = default;
};

// One line of text, aligned within its rectangle; wrapped texts may take several lines.
struct TReportText {
    QRectF Rect;
    QString Text;
    TReportFont Font;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool WordWrap = false;
};

// A straight line; its width in millimetres.
struct TReportRule {
    QLineF Line;
    double Width = 0.25;
};

// A rectangle: filled when Fill is valid, framed when PenWidth is above 0.
struct TReportBox {
    QRectF Rect;
    double PenWidth = 0;
    QColor Fill;
};

// A picture in its rectangle, which has the picture's proportions. Its pixels
// are made only when a device paints the page, and no more of them than the
// device needs, so that laid-out pages of many pictures hold none.
struct TReportImage {
    // Reads what the picture is made from, on the thread that laid the pages
    // out (it may read the database), and returns the making of the picture
    // within that many pixels, which may run on any thread.
    using TPrepare = std::function<std::function<QImage()>(const QSize& pixels)>;

    QRectF Rect;
    QString Name;       // what the page table shows
    TPrepare Prepare;
};

struct TReportPage {
    std::vector<TReportBox> Boxes;    // painted first, so that shading lies behind the texts
    std::vector<TReportImage> Images; // painted over the boxes, under the rules and texts
    std::vector<TReportRule> Rules;
    std::vector<TReportText> Texts;
};

// The paper and its printable band.
struct TPageFormat {
    QSizeF PaperSize{210, 297};
    QMarginsF Margins{12.7, 12.7, 12.7, 12.7};
    double BandWidth() const { return PaperSize.width() - Margins.left() - Margins.right(); }
    double BandHeight() const { return PaperSize.height() - Margins.top() - Margins.bottom(); }
};

struct TReportDocument {
    QString Title;
    TPageFormat Format;
    std::vector<TReportPage> Pages;
};

// The pages as a small text table, one element a line, lengths to 0.1 mm:
// what tests compare with their golden files and what a person reads in a diff.
QString PageTable(const TReportDocument& document);
