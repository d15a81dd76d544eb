#include "fixtures/search/SearchHistory.h"
#include "search/MatchTestSupport.h"
#include "search/SearchWorker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The window's side without a window: the reports in a queue that the test
// reads. It can keep the worker inside a report until the test lets it go.
class ReportQueue : public SearchReportSink
{
public:
    void report(std::unique_ptr<SearchReport> record) override
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_reports.push_back(*record);
        m_holding = m_holdNext;
        m_changed.notify_all();
        m_changed.wait(guard, [this] { return !m_holdNext; });
        m_holding = false;
    }

    // The next report keeps the worker waiting in it until release.
    void holdNextReport()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_holdNext = true;
    }

    void waitUntilHolding()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return m_holding; });
    }

    void release()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_holdNext = false;
        m_changed.notify_all();
    }

    // Every report so far, once the done report of the generation is among
    // them.
    std::vector<SearchReport> waitForDone(uint64_t generation)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [&] {
            return std::any_of(m_reports.begin(), m_reports.end(), [&](const SearchReport& report) {
                return report.generation == generation && report.done;
            });
        });
        return m_reports;
    }

    std::vector<SearchReport> reports()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_reports;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<SearchReport> m_reports;
    bool m_holdNext = false;
    bool m_holding = false;
};

// Stands still, and tells how often the worker has read it: a few readings
// into a job that is one endless match, the worker is inside the match.
class WatchedStillClock : public TextMatchClock
{
public:
    std::chrono::steady_clock::time_point now() override
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        ++m_readings;
        m_changed.notify_all();
        return std::chrono::steady_clock::time_point{};
    }

    void waitForReadings(int count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [&] { return m_readings >= count; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_readings = 0;
};

// The job start, the budget's start and the first attempt.
constexpr int kReadingsInsideAMatch = 3;

std::shared_ptr<const String> sharedText(const std::string& text)
{
    auto made = std::make_shared<String>();
    made->setN(text.data(), text.size());
    return made;
}

// Texts of keys 0, 1, 2, ... in the quick pass.
std::unique_ptr<SearchJob> viewTextJob(uint64_t generation, const char* pattern, int flags,
                                       const std::vector<std::shared_ptr<const String>>& texts)
{
    auto job = std::make_unique<SearchJob>();
    job->generation = generation;
    job->pattern = pattern;
    job->flags = flags;
    for (size_t i = 0; i < texts.size(); ++i)
        job->viewTexts.push_back({i, texts[i]});
    return job;
}

std::vector<std::shared_ptr<const String>> matchingTexts(size_t count)
{
    std::vector<std::shared_ptr<const String>> texts;
    for (size_t i = 0; i < count; ++i)
        texts.push_back(sharedText("a needle " + std::to_string(i)));
    return texts;
}

// A regular expression that backtracks over the rest of a megabyte at each
// of its million attempts: with a clock that stands still, only a stop ends
// it.
std::unique_ptr<SearchJob> endlessMatchJob(uint64_t generation, const std::shared_ptr<const String>& text)
{
    return viewTextJob(generation, "a.*[bc]", TextMatchRegex, {text});
}

std::vector<uint64_t> keysOf(const std::vector<SearchReport>& reports, uint64_t generation)
{
    std::vector<uint64_t> keys;
    for (const SearchReport& report : reports) {
        if (report.generation == generation)
            keys.insert(keys.end(), report.keys.begin(), report.keys.end());
    }
    return keys;
}

const SearchReport* doneReportOf(const std::vector<SearchReport>& reports, uint64_t generation)
{
    for (const SearchReport& report : reports) {
        if (report.generation == generation && report.done)
            return &report;
    }
    return nullptr;
}

std::vector<size_t> groupSizes(const std::vector<SearchReport>& reports)
{
    std::vector<size_t> sizes;
    for (const SearchReport& report : reports)
        sizes.push_back(report.keys.size());
    return sizes;
}

} // namespace

TEST(SearchWorkerTest, EveryMatchOfAFullHistoryArrivesOnceInTheOrderOfThePasses)
{
    const SearchHistory& history = searchHistory();
    ASSERT_EQ(history.entries.size(), static_cast<size_t>(kSearchHistoryEntries));
    struct Search
    {
        const char* what;
        const char* pattern;
        int flags;
    };
    const Search searches[] = {
        {"plain text", "needle", 0},
        {"regular expression", "[Nn]eedle\\d+", TextMatchRegex},
    };
    uint64_t generation = 0;
    for (const Search& s : searches) {
        ReportQueue queue;
        StillClock still;
        SearchWorker worker(queue, &still);
        ASSERT_TRUE(worker.submit(searchHistoryJob(history, ++generation, s.pattern, s.flags)));
        const std::vector<SearchReport> reports = queue.waitForDone(generation);

        EXPECT_EQ(keysOf(reports, generation), history.needleKeys) << s.what;
        ASSERT_FALSE(reports.empty());
        EXPECT_TRUE(reports.back().done) << s.what;
        EXPECT_EQ(reports.back().end, SearchJobEnd::Finished) << s.what;
        for (const SearchReport& report : reports) {
            EXPECT_EQ(report.generation, generation) << s.what;
            EXPECT_LE(report.keys.size(), kSearchReportKeys) << s.what;
        }
    }
}

TEST(SearchWorkerTest, KeysComeInGroupsOfAtMost500OrAtOnceWhenTheLastGroupIsOlderThan20Ms)
{
    {
        ReportQueue queue;
        StillClock still;
        SearchWorker worker(queue, &still);
        ASSERT_TRUE(worker.submit(viewTextJob(1, "needle", 0, matchingTexts(1200))));
        EXPECT_EQ(groupSizes(queue.waitForDone(1)), (std::vector<size_t>{500, 500, 200}))
            << "a clock that stands still";
    }
    {
        ReportQueue queue;
        RacingClock racing;
        SearchWorker worker(queue, &racing);
        ASSERT_TRUE(worker.submit(viewTextJob(1, "needle", 0, matchingTexts(3))));
        EXPECT_EQ(groupSizes(queue.waitForDone(1)), (std::vector<size_t>{1, 1, 1, 0})) << "a minute at every reading";
    }
    {
        // One match, then texts that do not: the key does not wait for the
        // end of the job.
        ReportQueue queue;
        // 5 ms at every reading: a text's budget reads it at least once.
        SteppingClock stepping(std::chrono::milliseconds(5));
        SearchWorker worker(queue, &stepping);
        std::vector<std::shared_ptr<const String>> texts = matchingTexts(1);
        for (int i = 0; i < 10; ++i)
            texts.push_back(sharedText("no match"));
        ASSERT_TRUE(worker.submit(viewTextJob(1, "needle", 0, texts)));
        const std::vector<SearchReport> reports = queue.waitForDone(1);
        EXPECT_EQ(groupSizes(reports), (std::vector<size_t>{1, 0})) << "5 ms at every reading";
    }
}

TEST(SearchWorkerTest, ThreeBudgetHitsEndAJob)
{
    // A plain search reads the clock after 64 KiB, and this clock says that a
    // minute has passed: each long text runs out of its budget.
    const std::shared_ptr<const String> longText = sharedText(repeated('a', 256 * kKiB) + " needle");
    const std::vector<std::shared_ptr<const String>> texts = {
        sharedText("a needle"), longText, sharedText("needle two"), longText, longText, sharedText("needle three"),
    };
    ReportQueue queue;
    RacingClock racing;
    SearchWorker worker(queue, &racing);
    CapturedDebugOutput debug;
    ASSERT_TRUE(worker.submit(viewTextJob(1, "needle", 0, texts)));
    const std::vector<SearchReport> reports = queue.waitForDone(1);

    EXPECT_EQ(keysOf(reports, 1), (std::vector<uint64_t>{0, 2})) << "nothing after the third";
    ASSERT_NE(doneReportOf(reports, 1), nullptr);
    EXPECT_EQ(doneReportOf(reports, 1)->end, SearchJobEnd::BudgetHits);
    EXPECT_EQ(stopLines(debug).size(), 3u) << "the matcher's line for each";
}

TEST(SearchWorkerTest, ABadPatternListsNothing)
{
    ReportQueue queue;
    SearchWorker worker(queue);
    ASSERT_TRUE(worker.submit(viewTextJob(1, "(", TextMatchRegex, matchingTexts(3))));
    const std::vector<SearchReport> reports = queue.waitForDone(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].keys.empty());
    EXPECT_EQ(reports[0].end, SearchJobEnd::BadPattern);
}

TEST(SearchWorkerTest, ANewerJobStopsTheRunningOneAtItsNextText)
{
    ReportQueue queue;
    StillClock still;
    SearchWorker worker(queue, &still);
    // The worker waits in the first group of 500 keys while the newer job
    // comes; 700 more matches of the older job are still ahead of it.
    queue.holdNextReport();
    ASSERT_TRUE(worker.submit(viewTextJob(1, "needle", 0, matchingTexts(1200))));
    queue.waitUntilHolding();
    ASSERT_TRUE(worker.submit(viewTextJob(2, "needle", 0, matchingTexts(2))));
    queue.release();
    const std::vector<SearchReport> reports = queue.waitForDone(2);

    EXPECT_EQ(keysOf(reports, 1).size(), kSearchReportKeys) << "no key of the older job after the newer came";
    ASSERT_NE(doneReportOf(reports, 1), nullptr);
    EXPECT_EQ(doneReportOf(reports, 1)->end, SearchJobEnd::Superseded);
    EXPECT_EQ(keysOf(reports, 2), (std::vector<uint64_t>{0, 1}));
    EXPECT_EQ(doneReportOf(reports, 2)->end, SearchJobEnd::Finished);
    const auto firstOfNewer =
        std::find_if(reports.begin(), reports.end(), [](const SearchReport& report) { return report.generation == 2; });
    EXPECT_TRUE(
        std::none_of(firstOfNewer, reports.end(), [](const SearchReport& report) { return report.generation == 1; }));
}

namespace {

// A worker inside one endless match.
class SearchWorkerInALongMatch : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(worker.submit(endlessMatchJob(1, longText)));
        clock.waitForReadings(kReadingsInsideAMatch);
    }

    const std::shared_ptr<const String> longText = sharedText(repeated('a', kMiB));
    ReportQueue queue;
    WatchedStillClock clock;
    SearchWorker worker{queue, &clock};
};

} // namespace

TEST_F(SearchWorkerInALongMatch, ANewerJobStopsTheRunningOneAtItsNextBudgetCheck)
{
    ASSERT_TRUE(worker.submit(viewTextJob(2, "needle", 0, matchingTexts(2))));
    const std::vector<SearchReport> reports = queue.waitForDone(2);

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].generation, 1u);
    EXPECT_TRUE(reports[0].done);
    EXPECT_EQ(reports[0].end, SearchJobEnd::Superseded);
    EXPECT_EQ(reports[1].keys, (std::vector<uint64_t>{0, 1}));
}

TEST_F(SearchWorkerInALongMatch, StopReturnsWithoutWaitingForTheMatchAndReleasesTheJob)
{
    EXPECT_TRUE(worker.stop()) << "the thread ended";
    EXPECT_TRUE(queue.reports().empty()) << "no report after stop";
    EXPECT_EQ(longText.use_count(), 1) << "the job was released by stop";
    EXPECT_FALSE(worker.submit(viewTextJob(2, "needle", 0, matchingTexts(1))));
}

TEST(SearchWorkerTest, JobsAreReleasedOnTheOwnersCalls)
{
    const std::shared_ptr<const String> text = sharedText("a needle");
    ReportQueue queue;
    SearchWorker worker(queue);
    ASSERT_TRUE(worker.submit(viewTextJob(1, "needle", 0, {text})));
    queue.waitForDone(1);
    EXPECT_EQ(text.use_count(), 2) << "the worker hands a job back before it says it is done";
    worker.releaseFinishedJobs();
    EXPECT_EQ(text.use_count(), 1);
}
