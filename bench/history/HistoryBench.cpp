#include "history/BenchHistory.h"
#include "history/ProgramShutdown.h"
#include "support/Bench.h"

#include <cstdio>
#include <vector>

// The history side of a large history: the silent save after one new entry
// and the index load at start in this process, with the program's own
// monitor, entries and folders; and the shutdown of the real quibo.exe.

namespace {

constexpr int kLargest = 1024;
constexpr int kUsual = 20;
constexpr int kRuns = 5;
constexpr int kProgramRuns = 3;

struct HistoryRound
{
    double load = 0;
    double save = 0;
};

// One start of a monitor on the history, one copy and its silent save, and
// the shutdown save, which is not timed here.
HistoryRound historyRound(BenchHistory& history)
{
    HistoryRound round;
    round.load = history.startMilliseconds();
    round.save = history.saveAfterNewEntryMilliseconds();
    history.stop();
    return round;
}

}

int main()
{
    BenchFramework framework("history_bench");
    if (!framework.started())
        return 1;
    BenchHistoryServices services;
    BenchHistory large(kLargest);
    BenchHistory usual(kUsual);
    BenchHistory empty(0);

    std::vector<double> largeLoads;
    std::vector<double> usualLoads;
    std::vector<double> largeSaves;
    std::vector<double> usualSaves;
    // The first round of each warms the caches and is not counted.
    historyRound(large);
    historyRound(usual);
    for (int i = 0; i < kRuns; ++i) {
        const HistoryRound largeRound = historyRound(large);
        const HistoryRound usualRound = historyRound(usual);
        largeLoads.push_back(largeRound.load / kLargest);
        usualLoads.push_back(usualRound.load / kUsual);
        largeSaves.push_back(largeRound.save);
        usualSaves.push_back(usualRound.save);
    }
    printFigure({"silent save after one new entry", "1024 saved entries", medianOf(largeSaves), "20 saved entries",
                 medianOf(usualSaves), 2});
    printFigure({"index load at start, per entry (linear: about 1 or less)", "1024 entries, per entry",
                 medianOf(largeLoads), "20 entries, per entry", medianOf(usualLoads), 0});

    bool programFailed = false;
    const auto shutdownOf = [&programFailed](const BenchHistory& history) {
        const double milliseconds = programShutdownMilliseconds(history.folder());
        programFailed = programFailed || milliseconds < 0;
        return milliseconds;
    };
    const BenchMedians shutdown = medianMillisecondsInTurns(kProgramRuns, [&] { return shutdownOf(large); },
                                                            [&] { return shutdownOf(empty); });
    if (programFailed) {
        std::fprintf(stderr, "shutdown of quibo.exe: a run did not start or end in time\n");
        return 1;
    }
    printFigure({"shutdown of quibo.exe", "1024 entries", shutdown.subjectMs, "empty history", shutdown.baselineMs, 2});
    return 0;
}
