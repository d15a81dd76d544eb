// The search worker against the matcher alone on one thread, over the same
// texts with the same budgets: what the worker's thread, its reports in
// groups and its passes add to the matching itself. First a full history of
// 1024 entries, 64 of them texts of 1 to 8 MiB (some 215 MiB), searched for
// plain text and for a regular expression, timed until the last match
// arrives; then 100,000 texts of 200 bytes, timed until the job is done, for
// the cost of one entry.

#include "fixtures/search/SearchHistory.h"
#include "search/SearchBench.h"
#include "search/SearchWorker.h"
#include "search/TextPattern.h"
#include "support/Bench.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

constexpr int kWorkerRuns = 5;
constexpr double kWorkerGoal = 1.5;
constexpr size_t kShortTexts = 100000;
constexpr size_t kShortTextBytes = 200;

using SteadyTime = std::chrono::steady_clock::time_point;

double millisecondsBetween(SteadyTime start, SteadyTime end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Takes the worker's reports as the window would, and notes when the key a
// run waits for arrives.
class TimedReports : public SearchReportSink
{
public:
    void expect(uint64_t generation, uint64_t lastKey)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_generation = generation;
        m_lastKey = lastKey;
        m_arrived = false;
    }

    void report(std::unique_ptr<SearchReport> record) override
    {
        const SteadyTime now = std::chrono::steady_clock::now();
        const std::lock_guard<std::mutex> guard(m_lock);
        if (record->generation != m_generation || m_arrived)
            return;
        if (std::find(record->keys.begin(), record->keys.end(), m_lastKey) == record->keys.end())
            return;
        m_arrived = true;
        m_arrivedAt = now;
        m_changed.notify_all();
    }

    SteadyTime waitForLastKey()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return m_arrived; });
        return m_arrivedAt;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    uint64_t m_generation = 0;
    uint64_t m_lastKey = 0;
    bool m_arrived = false;
    SteadyTime m_arrivedAt;
};

class WorkerRuns
{
public:
    WorkerRuns() : m_worker(m_reports) {}

    // Milliseconds from handing the job over until its last key arrives.
    double run(std::unique_ptr<SearchJob> job, uint64_t lastKey)
    {
        job->generation = ++m_generation;
        m_reports.expect(m_generation, lastKey);
        const SteadyTime start = std::chrono::steady_clock::now();
        if (!m_worker.submit(std::move(job)))
            return 0;
        const double ms = millisecondsBetween(start, m_reports.waitForLastKey());
        m_worker.releaseFinishedJobs();
        return ms;
    }

private:
    TimedReports m_reports;
    SearchWorker m_worker;
    uint64_t m_generation = 0;
};

// The same passes through the matcher alone: milliseconds until the last key
// matched.
double matcherAloneMs(const SearchJob& job, uint64_t lastKey)
{
    const SteadyTime start = std::chrono::steady_clock::now();
    SteadyTime lastMatch = start;
    const TextPattern pattern(job.pattern.getValue(), job.flags);
    TextPatternMatcher matcher(pattern);
    std::vector<uint64_t> listed;
    for (const SearchText& item : job.viewTexts) {
        if (matcher.match(item.text->getValue(), kViewTextMatchBudget) == TextMatchResult::Match) {
            listed.push_back(item.key);
            if (item.key == lastKey)
                lastMatch = std::chrono::steady_clock::now();
        }
    }
    std::sort(listed.begin(), listed.end());
    for (const SearchText& item : job.fullTexts) {
        if (std::binary_search(listed.begin(), listed.end(), item.key))
            continue;
        if (matcher.match(item.text->getValue(), kFullTextMatchBudget) == TextMatchResult::Match && item.key == lastKey)
            lastMatch = std::chrono::steady_clock::now();
    }
    return millisecondsBetween(start, lastMatch);
}

void printHistoryFigure(WorkerRuns& worker, const SearchHistory& history, const char* what, const char* pattern,
                        int flags)
{
    const uint64_t lastKey = history.needleKeys.back();
    const std::unique_ptr<SearchJob> sameJob = searchHistoryJob(history, 0, pattern, flags);
    const BenchMedians medians = medianMillisecondsInTurns(
        kWorkerRuns, [&] { return worker.run(searchHistoryJob(history, 0, pattern, flags), lastKey); },
        [&] { return matcherAloneMs(*sameJob, lastKey); });
    printFigure({std::string("1024 entries, 64 of 1 to 8 MiB, ") + what, "worker, until the last match",
                 medians.subjectMs, "matcher alone, one thread", medians.baselineMs, kWorkerGoal});
}

void printPerEntryFigure(WorkerRuns& worker, const std::vector<std::shared_ptr<const String>>& texts, const char* what,
                         const char* pattern, int flags)
{
    auto makeJob = [&] {
        auto job = std::make_unique<SearchJob>();
        job->pattern = pattern;
        job->flags = flags;
        for (size_t i = 0; i < texts.size(); ++i)
            job->viewTexts.push_back({i, texts[i]});
        return job;
    };
    // Every tenth text holds the needle: the last key is the last of them.
    const uint64_t lastKey = (texts.size() - 1) / 10 * 10;
    const std::unique_ptr<SearchJob> sameJob = makeJob();
    const BenchMedians medians = medianMillisecondsInTurns(
        kWorkerRuns, [&] { return worker.run(makeJob(), lastKey); }, [&] { return matcherAloneMs(*sameJob, lastKey); });
    printFigure({std::string("100,000 texts of 200 bytes, ") + what, "worker, until the last match", medians.subjectMs,
                 "matcher alone, one thread", medians.baselineMs, kWorkerGoal});
    std::printf("    per entry: worker %.3f us, matcher alone %.3f us\n",
                medians.subjectMs * 1000.0 / static_cast<double>(texts.size()),
                medians.baselineMs * 1000.0 / static_cast<double>(texts.size()));
    std::fflush(stdout);
}

std::vector<std::shared_ptr<const String>> shortTexts()
{
    const std::string filler = searchFillerText(kShortTextBytes * 64, 11);
    std::vector<std::shared_ptr<const String>> texts;
    for (size_t i = 0; i < kShortTexts; ++i) {
        std::string text = filler.substr(i * 131 % (filler.size() - kShortTextBytes), kShortTextBytes);
        if (i % 10 == 0)
            text.replace(kShortTextBytes / 2, 10, "Needle" + std::to_string(1000 + i % 9000));
        auto made = std::make_shared<String>();
        made->setN(text.data(), text.size());
        texts.push_back(std::move(made));
    }
    return texts;
}

} // namespace

void printWorkerFigures()
{
    std::printf("\nsearch worker (median of %d runs each)\n", kWorkerRuns);
    std::fflush(stdout);
    WorkerRuns worker;
    const SearchHistory& history = searchHistory();
    printHistoryFigure(worker, history, "plain text", "needle", 0);
    printHistoryFigure(worker, history, "regular expression", "[Nn]eedle\\d+", TextMatchRegex);

    const std::vector<std::shared_ptr<const String>> texts = shortTexts();
    printPerEntryFigure(worker, texts, "plain text", "needle", 0);
    printPerEntryFigure(worker, texts, "regular expression", "[Nn]eedle\\d+", TextMatchRegex);
}
