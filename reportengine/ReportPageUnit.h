#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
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

struct TReportPage {
    std::vector<TReportBox> Boxes;    // painted first, so that shading lies behind the texts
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
