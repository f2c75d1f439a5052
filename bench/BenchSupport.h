#pragma once

// What the benchmarks share: elapsed times, the median of a few rounds and the
// line that sets a figure against its limit.
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

inline double Milliseconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The middle of the samples (the upper one of an even count): one slow round
// under a moment of load does not move it.
inline double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.at(samples.size() / 2);
}

// "what   figure unit  limit … unit  ok|over"
inline void Verdict(const QString& what, double figure, double limit, const char* unit)
{
    std::printf("%-56s %8.1f%s  limit %6.1f%s  %s\n", qPrintable(what), figure, unit, limit, unit,
                figure <= limit ? "ok" : "over");
}
