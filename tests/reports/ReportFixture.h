#pragma once

#include "SIECompanyFixture.h"
#include "ReportEngineUnit.h"

#include <QString>
#include <QStringList>
#include <memory>

class TFixedClock;

// A company for the report tests: the voucher fixture with a company name, a
// logged-in person and a fixed moment of printing, so that page tables repeat.
class TReportCompany : public TSIECompany {
public:
    TReportCompany();
    ~TReportCompany();

    // Sets columns of a purchase that the voucher fixture leaves at their defaults.
    void UpdatePurchase(int purchase, const QString& assignments);
    int AddRepresentationType(const QString& name);

private:
    std::unique_ptr<TFixedClock> m_clock;
};

// Where a text's letters lie on the page: its measured width placed by its alignment.
QRectF InkRect(const TReportText& text);
// Texts on one line whose letters overlap, and texts whose letters leave their rectangle.
QStringList Collisions(const TReportDocument& document);
