/*
 * Implements the shared benchmark helpers: a framework start tied to one object's life, a timer on
 * the performance counter, medians and the printed figure. medianMillisecondsInTurns calls each
 * timing function once without counting it, then alternates subject and baseline for the given
 * number of runs. printFigure turns the two medians into a ratio and checks it against the goal in
 * the direction goalIsMinimum picks.
 */
#include "support/Bench.h"

#include "api/service/FrameworkStart.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr GUID kBenchAppGuid = {0x5F11E5AA, 0x2B6C, 0x4D0E, {0x9A, 0x31, 0x7C, 0x40, 0x12, 0xE8, 0x55, 0x02}};

}

BenchFramework::BenchFramework(const char* programName)
    : m_started(startFrameworkApis(GetModuleHandleW(nullptr), kBenchAppGuid, programName) == 1)
{
    if (!m_started)
        std::fprintf(stderr, "%s: the framework did not start\n", programName);
}

BenchFramework::~BenchFramework()
{
    if (m_started)
        stopFrameworkApis();
}

double millisecondsOf(const std::function<void()>& work)
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    // Counter ticks times 1000 over ticks per second: 3,000,000 ticks at a frequency of 10,000,000
    // give 300 ms.
    return static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double medianOf(std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    // The vector is taken by value, so sorting leaves the caller's copy alone; index size/2 picks
    // the upper middle, for example the third of four values.
    return milliseconds.empty() ? 0 : milliseconds[milliseconds.size() / 2];
}

BenchMedians medianMillisecondsInTurns(int runs, const std::function<double()>& subject,
                                       const std::function<double()>& baseline)
{
    // The first uncounted turn warms caches and first-use work before any time is kept.
    subject();
    baseline();
    std::vector<double> subjectTimes;
    std::vector<double> baselineTimes;
    for (int i = 0; i < runs; ++i) {
        subjectTimes.push_back(subject());
        baselineTimes.push_back(baseline());
    }
    return {medianOf(subjectTimes), medianOf(baselineTimes)};
}

void printFigure(const BenchFigure& figure)
{
    // A baseline of 0 yields a ratio of 0 rather than a division by zero.
    const double ratio = figure.baselineMs > 0 ? figure.subjectMs / figure.baselineMs : 0;
    std::printf("%s\n", figure.name.c_str());
    std::printf("    %-34s %12.3f ms\n", figure.subject.c_str(), figure.subjectMs);
    std::printf("    %-34s %12.3f ms\n", figure.baseline.c_str(), figure.baselineMs);
    if (figure.goal > 0 && figure.goalIsMinimum)
        std::printf("    %-34s %12.2f   (goal at least %.2f: %s)\n", "ratio", ratio, figure.goal,
                    ratio >= figure.goal ? "met" : "NOT MET");
    else if (figure.goal > 0)
        std::printf("    %-34s %12.2f   (goal at most %.2f: %s)\n", "ratio", ratio, figure.goal,
                    ratio <= figure.goal ? "met" : "NOT MET");
    else
        std::printf("    %-34s %12.2f\n", "ratio", ratio);
    std::fflush(stdout);
}
