#pragma once

#include "ReportEngineUnit.h"
#include "ReportFrameUnit.h"

#include <QString>

// A report made for one print job: it reads everything it prints, then lays out
// its pages, and is freed right after. Reading happens entirely in Run, on the
// calling thread, because the one database connection belongs to that thread;
// the laid-out pages are plain data that any device may use. Only the bytes of
// receipts are read when a page is painted (and drawn on other threads), so
// that a month's receipts are never in memory at once: pages with pictures are
// painted on that thread too.
class TValdronaReport {
public:
    virtual ~TValdronaReport() = default;
    TValdronaReport(const TValdronaReport&) = delete;
    TValdronaReport& operator=(const TValdronaReport&) = delete;

    // The print job's name ("SUMVER12").
    const QString& JobTitle() const { return m_jobTitle; }
    int Copies() const { return m_copies; }
    void SetCopies(int copies) { m_copies = copies; }

    TReportDocument Run();

protected:
    explicit TValdronaReport(QString jobTitle) : m_jobTitle(std::move(jobTitle)) {}

    // Fills the report's lists; the frame is read already.
    virtual void ReadData() = 0;
    // The bands, which print from the lists.
    virtual TReportDefinition Define() = 0;

    const TReportFrame& Frame() const { return m_frame; }

private:
    QString m_jobTitle;
    int m_copies = 1;
    TReportFrame m_frame;
};
