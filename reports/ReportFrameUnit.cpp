/*
 * Fills the frame every report shares from the settings, the login, the clock and the ini file. It
 * also draws the parts each page repeats: the header with the logo and names, the two title
 * styles, the voucher number and the footer line. All positions are millimetres on the band
 * canvas, derived from the constants below so that the logo, the title box and the name lines keep
 * apart. Other bands use PrintCaptionBeforeValue to keep a value from running into its caption
 * when the report's font is wider than the design font.
 */
#include "ReportFrameUnit.h"

#include "ClockUnit.h"
#include "ConfigFileUnit.h"
#include "Person_Class.h"
#include "SettingsUnit.h"
#include "ValdronaConstantUnit.h"
#include "ValueConversionUnit.h"

#include <algorithm>

namespace {

constexpr double RuleY = 22.2;
constexpr double LogoLeft = 2.1;
constexpr double LogoTop = 2.1;
constexpr double LogoWidth = 31.5;
constexpr double LogoHeight = 19.8;
constexpr double NamesRight = 182.3;
constexpr double TitleCentre = 89.0;
constexpr double VoucherTitleWidth = 46.8;
// Between a caption and the value that follows it on its line.
constexpr double CaptionGap = 0.8;

} // namespace

TReportFrame ReadReportFrame()
{
    TReportFrame frame;
    frame.CompanyName = GetSetting(CompanySetting::CompanyName);
    // With no one logged in, PersonName stays empty and the header's second name line prints
    // blank.
    if (IsLoggedIn())
        frame.PersonName = GetLoginPerson().GetDisplayText();
    frame.PrintedAt = DateTimeToText(DateTimeFromQDateTime(CurrentDateTime()));
    frame.FontFamily = ReportFontFamily(ReadIniString(GetIniFileName(), QStringLiteral("PRINT"),
                                                      QStringLiteral("FONTNAME")));
    frame.ShadingOn = GetSettingBool(CompanySetting::ShadedPdf);
    return frame;
}

QString ReportFontFamily(const QString& configuredFontName)
{
    // The design font is Arial; only the exact lower-case name counts as "keep it".
    if (configuredFontName.isEmpty() || configuredFontName == QLatin1String("arial"))
        return {};
    // Any other name is returned unchanged, including "Arial" in other capitalisation. The
    // definition then carries it as FontFamily.
    return configuredFontName;
}

void PrintHeaderFrame(TBandCanvas& canvas, const TReportFrame& frame)
{
    const QRectF logo(LogoLeft, LogoTop, LogoWidth, LogoHeight);
    canvas.Frame(logo, 0.5);
    canvas.Text(LogoLeft, LogoTop + 4.5, LogoWidth, QStringLiteral("Valdrona"),
                {QStringLiteral("Arial"), 14, true}, Qt::AlignHCenter);
    canvas.Text(LogoLeft, LogoTop + 11.5, LogoWidth, QStringLiteral("konteringsprogram"), ReportFonts::Caption,
                Qt::AlignHCenter);

    // The names keep clear of the logo and, under the first line, of the title.
    const double namesLeft = LogoLeft + LogoWidth + 2;
    // The person line starts right of the voucher title box, at 89.0 + 46.8 / 2 + 1 = 113.4 mm.
    // The company line may start at namesLeft, 2.1 + 31.5 + 2 = 35.6 mm, because it lies above the
    // title, whose box starts at y 10.6.
    const double personLeft = TitleCentre + VoucherTitleWidth / 2 + 1;
    canvas.Text(namesLeft, LogoTop, NamesRight - namesLeft, frame.CompanyName, ReportFonts::Name, Qt::AlignRight);
    canvas.Text(personLeft, LogoTop + canvas.LineHeight(ReportFonts::Name), NamesRight - personLeft,
                frame.PersonName, ReportFonts::Name, Qt::AlignRight);
    canvas.HorizontalRule(0, canvas.Width(), RuleY, ThinPen);
}

void PrintVoucherTitle(TBandCanvas& canvas, const QString& title)
{
    // The box is two Title lines high, so a long title wraps once inside the box from 65.6 to
    // 112.4 mm.
    const double height = 2 * canvas.LineHeight(ReportFonts::Title);
    canvas.WrappedText({TitleCentre - VoucherTitleWidth / 2, 10.6, VoucherTitleWidth, height}, title,
                       ReportFonts::Title, Qt::AlignHCenter);
}

void PrintListTitle(TBandCanvas& canvas, const QString& title)
{
    // Centred in the 93.4 mm between 42.3 and 135.7 mm, at y 16.7, which is above the header rule.
    canvas.Text(42.3, 16.7, 135.7 - 42.3, title, ReportFonts::Title, Qt::AlignHCenter);
}

void PrintVoucherNumber(TBandCanvas& canvas, const QString& invoiceNumber)
{
    constexpr double y = 23.5;
    // No room is designed for the caption: the number always follows it.
    const double numberLeft = PrintCaptionBeforeValue(canvas, 2.1, y, QStringLiteral("Ver.Nr:"), ReportFonts::Bold, 0);
    canvas.TextAt(numberLeft, y, invoiceNumber, ReportFonts::Base);
}

void PrintFooterLine(TBandCanvas& canvas, const TReportFrame& frame, double y)
{
    // The printing moment takes the left third and the page number the right third. The product
    // line is centred over the full width, not over the middle third.
    const double third = canvas.Width() / 3;
    canvas.Text(0, y, third, frame.PrintedAt, ReportFonts::Footer);
    canvas.Text(0, y, canvas.Width(), ProductWithVersion(),
                ReportFonts::Footer, Qt::AlignHCenter);
    canvas.Text(2 * third, y, third, QStringLiteral("Sid ") + QString::number(canvas.PageNumber()),
                ReportFonts::Footer, Qt::AlignRight);
}

double PrintCaptionBeforeValue(TBandCanvas& canvas, double x, double y, const QString& caption,
                               const TReportFont& font, double valueLeft)
{
    canvas.TextAt(x, y, caption, font);
    // Worked example: a caption at x 52.9 that is 20.0 mm wide ends with its gap at 52.9 + 20 +
    // 0.8 = 73.7, which is less than 76.2, so 76.2 is kept. A 24 mm caption would move the value
    // to 77.7.
    return std::max(valueLeft, x + canvas.TextWidth(caption, font) + CaptionGap);
}
