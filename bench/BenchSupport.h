#pragma once

// What the benchmarks share: elapsed times and the line that sets a figure
// against its limit.
#include <QElapsedTimer>
#include <QString>

#include <cstdio>

inline double Milliseconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// "what   figure unit  limit … unit  ok|over"
inline void Verdict(const QString& what, double figure, double limit, const char* unit)
{
    std::printf("%-56s %8.1f%s  limit %6.1f%s  %s\n", qPrintable(what), figure, unit, limit, unit,
                figure <= limit ? "ok" : "over");
}
