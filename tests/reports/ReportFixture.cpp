/*
 * Builds the company that the report tests share on top of the voucher fixture: a fixed clock, a
 * company name and an administrator logged in, so that page tables come out the same each run. Two
 * helpers write to the purchase and representation-type tables with plain SQL. InkRect and
 * Collisions measure where each text's letters actually fall, and report texts that overflow their
 * rectangle or overlap another text on the same line.
 */
#include "ReportFixture.h"

#include "ClockUnit.h"
#include "KnownPassword.h"
#include "Person_Class.h"
#include "QueryUnit.h"
#include "SettingsUnit.h"

// The clock is held for the company's whole lifetime so that every report printed during a test
// shows the same moment.
TReportCompany::TReportCompany() : m_clock(std::make_unique<TFixedClock>(QDateTime({2026, 5, 2}, {14, 30})))
{
    SetSetting(QStringLiteral("COMPANYNAME"), QStringLiteral("Testbolaget AB"));
    Login(QStringLiteral("admin"), KnownAdministratorPassword);
}

TReportCompany::~TReportCompany()
{
    // Logs out the person logged in by the constructor before the fixture base tears the company
    // down.
    Logout();
}

void TReportCompany::UpdatePurchase(int purchase, const QString& assignments)
{
    TValdrona_ADOQuery query;
    // The assignments go into the SQL unchanged, so the caller passes a valid set list such as
    // "Column = value".
    query.ExecText(QStringLiteral("update expense_PurchaseRegistrations set %1 where PurchaseRegistration_ID = %2")
                       .arg(assignments)
                       .arg(purchase));
}

int TReportCompany::AddRepresentationType(const QString& name)
{
    TValdrona_ADOQuery query;
    query.ExecText(QStringLiteral("insert into expense_RepresentationTypes (RepresentationTypeName, "
                                  "RepresentationTypeShortName, fkVatID, DeductionAmount) values ('%1', 'R', 2, 300)")
                       .arg(name));
    // The new type is taken to be the highest ID, which holds as long as nothing else inserts
    // types at the same time.
    return TValdrona_ADOQuery::VariantAsInteger(
        *query.OpenScalar(QStringLiteral("select max(RepresentationType_ID) from expense_RepresentationTypes")));
}

QRectF InkRect(const TReportText& text)
{
    TReportPage scratch;
    // A scratch canvas used only to measure with the engine's own text widths.
    const TBandCanvas canvas(scratch, {}, 200, 10, 1, {});
    const double width = canvas.TextWidth(text.Text, text.Font);
    QRectF ink(text.Rect.left(), text.Rect.top(), width, text.Rect.height());
    // Places the measured width inside the rectangle according to the alignment: a 20 mm text
    // right-aligned in a 30 mm rectangle starting at 50 has ink from 60 to 80.
    if (text.Alignment & Qt::AlignRight)
        ink.moveRight(text.Rect.right());
    else if (text.Alignment & Qt::AlignHCenter)
        ink.moveLeft(text.Rect.center().x() - width / 2);
    return ink;
}

// Texts on one line whose letters overlap, and texts whose letters leave their rectangle.
QStringList Collisions(const TReportDocument& document)
{
    QStringList found;
    for (const TReportPage& page : document.Pages) {
        for (size_t i = 0; i < page.Texts.size(); ++i) {
            const TReportText& a = page.Texts[i];
            // Wrapped texts spread over several lines within their rectangle, so a single measured
            // line says nothing about them and they are skipped on both sides.
            if (a.WordWrap)
                continue;
            const QRectF inkA = InkRect(a);
            // The 0.01 mm allows for rounding in the measurement.
            if (inkA.width() > a.Rect.width() + 0.01)
                found << QStringLiteral("too wide: ") + a.Text;
            for (size_t j = i + 1; j < page.Texts.size(); ++j) {
                const TReportText& b = page.Texts[j];
                // Each rectangle is shrunk by 0.5 mm top and bottom, so texts on lines that merely
                // touch do not count and only texts sharing a line collide.
                if (!b.WordWrap && inkA.adjusted(0, 0.5, 0, -0.5).intersects(InkRect(b).adjusted(0, 0.5, 0, -0.5)))
                    found << a.Text + QStringLiteral(" over ") + b.Text;
            }
        }
    }
    return found;
}
