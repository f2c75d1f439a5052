/*
 * Provides the plain-text page table and the conversion of a report font to a QFont for painting.
 * PageTable walks each page in the order its elements are painted (boxes, images, rules, texts)
 * and writes one line per element. Lengths are rounded to 0.1 mm by Mm, so a layout always gives
 * the same text and small shifts show as changed lines.
 */
#include "ReportPageUnit.h"

#include <QStringList>

#include <cmath>

namespace {

// Rounds to one decimal and formats with exactly one digit: 12.345 becomes 123.45, which rounds to
// 123 and prints as "12.3"; -0.04 becomes -0.4, which rounds to -0.0 and prints as "0.0".
QString Mm(double value)
{
    // -0.0 and 0.0 read the same in a table.
    const double rounded = std::round(value * 10) / 10;
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 1);
}

QString AlignmentName(Qt::Alignment alignment)
{
    // Right is tested before centre, so a value carrying both reads "right"; AlignLeft and any
    // other value read "left".
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("centre");
    return QStringLiteral("left");
}

QString FontText(const TReportFont& font)
{
    // For example "Arial 10 bold". QString::number prints 10 as "10" and 9.5 as "9.5".
    return font.Family + u' ' + QString::number(font.PointSize) + (font.Bold ? QStringLiteral(" bold") : QString());
}

} // namespace

QFont TReportFont::ToQFont() const
{
    QFont font(Family);
    font.setPointSizeF(PointSize);
    font.setBold(Bold);
    return font;
}

QString PageTable(const TReportDocument& document)
{
    QStringList lines;
    int number = 0;
    for (const TReportPage& page : document.Pages) {
        // Pages are numbered from 1.
        lines.append(QStringLiteral("page %1").arg(++number));
        for (const TReportBox& box : page.Boxes) {
            QString line = QStringList{QStringLiteral("box"), Mm(box.Rect.left()), Mm(box.Rect.top()),
                                       Mm(box.Rect.width()), Mm(box.Rect.height())}
                               .join(u' ');
            // Pen and fill are written only when they would paint, matching the rule for when a
            // box is framed or filled.
            if (box.PenWidth > 0)
                line += QStringLiteral(" pen ") + QString::number(box.PenWidth);
            if (box.Fill.isValid())
                line += QStringLiteral(" fill ") + box.Fill.name();
            lines.append(line);
        }
        for (const TReportImage& image : page.Images)
            lines.append(QStringList{QStringLiteral("image"), Mm(image.Rect.left()), Mm(image.Rect.top()),
                                     Mm(image.Rect.width()), Mm(image.Rect.height()), u'"' + image.Name + u'"'}
                             .join(u' '));
        for (const TReportRule& rule : page.Rules)
            lines.append(QStringList{QStringLiteral("rule"), Mm(rule.Line.x1()), Mm(rule.Line.y1()),
                                     Mm(rule.Line.x2()), Mm(rule.Line.y2()), QStringLiteral("pen"), QString::number(rule.Width)}
                             .join(u' '));
        for (const TReportText& text : page.Texts)
            lines.append(QStringList{QStringLiteral("text"), Mm(text.Rect.left()), Mm(text.Rect.top()),
                                     Mm(text.Rect.width()), AlignmentName(text.Alignment)
                                         + (text.WordWrap ? QStringLiteral(" wrap") : QString()),
                                     FontText(text.Font), u'"' + text.Text + u'"'}
                             .join(u' '));
    }
    // The final newline makes the table end with one, as a golden file does.
    return lines.join(u'\n') + u'\n';
}
