#pragma once

#include "ReportEngineUnit.h"

#include <QString>

// The frame every report shares: A4 portrait with 12.7 mm margins, the page
// header with logo, title, company and person, the footer line with the
// product, the moment of printing and the page number, and the fonts.

struct TReportFrame {
    QString CompanyName;     // setting COMPANYNAME
    QString PersonName;      // the logged-in person
    QString PrintedAt;       // "yyyy-mm-dd hh:nn" when the report started
    QString FontFamily;      // PRINT/FONTNAME when it replaces the design font, else empty
    bool ShadingOn = false;  // setting SHADED_PDF
};

// Reads the frame's fields when a report starts.
TReportFrame ReadReportFrame();
// A configured font replaces Arial unless it is empty or exactly "arial".
QString ReportFontFamily(const QString& configuredFontName);

// Pen widths of the rules, in millimetres.
constexpr double ThinPen = 0.25;
constexpr double DoublePen = 0.5;

namespace ReportFonts {
inline const TReportFont Base{QStringLiteral("Arial"), 10, false};
inline const TReportFont Bold{QStringLiteral("Arial"), 10, true};
inline const TReportFont Title{QStringLiteral("Arial"), 12, true};
inline const TReportFont Name{QStringLiteral("Arial"), 11, false};
inline const TReportFont Footer{QStringLiteral("Arial"), 9, false};
inline const TReportFont Caption{QStringLiteral("Arial"), 8, false};
} // namespace ReportFonts

// The logo, the company and person names on the right, and the rule under them.
void PrintHeaderFrame(TBandCanvas& canvas, const TReportFrame& frame);
// The voucher reports' title: two lines in a narrow box centred over the page.
void PrintVoucherTitle(TBandCanvas& canvas, const QString& title);
// The lists' title: one line centred between the logo and the names.
void PrintListTitle(TBandCanvas& canvas, const QString& title);
// "Ver.Nr:" and the invoice number just after it, under the header rule.
void PrintVoucherNumber(TBandCanvas& canvas, const QString& invoiceNumber);
// The product and version in the middle, the moment of printing on the left, "Sid N" on the right.
void PrintFooterLine(TBandCanvas& canvas, const TReportFrame& frame, double y);
// A caption at x; returns where its value on the same line starts: valueLeft as
// designed, or just after the caption when the report's font makes the caption
// wider than the room the design leaves it.
double PrintCaptionBeforeValue(TBandCanvas& canvas, double x, double y, const QString& caption,
                               const TReportFont& font, double valueLeft);
