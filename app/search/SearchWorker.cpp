#include "search/SearchWorker.h"

#include "search/MatchBudget.h"
#include "search/TextPattern.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

// What the owner and the thread share. It lives as long as either holds it:
// a thread that does not end in time keeps it after its worker is gone.
class SearchWorkerState
{
public:
    SearchWorkerState(SearchReportSink& sink, TextMatchClock& clock) : sink(sink), clock(clock) {}

    // Sends a report unless the worker is stopping. The sink is called under
    // the report lock, so that once stop has taken that lock no report is
    // under way and none follows.
    void report(std::unique_ptr<SearchReport> record)
    {
        const std::lock_guard<std::mutex> guard(reportLock);
        if (!silenced)
            sink.report(std::move(record));
    }

    void silence()
    {
        const std::lock_guard<std::mutex> guard(reportLock);
        silenced = true;
    }

    SearchReportSink& sink;
    TextMatchClock& clock;

    std::mutex lock;
    std::condition_variable wake;
    // Under lock: the job waiting for the thread, the jobs it is done with.
    std::unique_ptr<SearchJob> pending;
    std::vector<std::unique_ptr<SearchJob>> finished;
    bool stopping = false;
    // Set when the running job is to end: a newer one waits, or the worker
    // stops. The matcher reads it at each budget check.
    std::atomic<bool> interrupt{false};

private:
    std::mutex reportLock;
    bool silenced = false;
};

namespace {

// The worker's clock, keeping its last reading: when keys wait, the reading a
// text's budget took tells whether to report them, and the clock need not be
// read again for every text.
class LastReadingClock : public TextMatchClock
{
public:
    explicit LastReadingClock(TextMatchClock& clock) : m_clock(clock), m_last(clock.now()) {}

    std::chrono::steady_clock::time_point now() override
    {
        m_last = m_clock.now();
        return m_last;
    }

    std::chrono::steady_clock::time_point last() const { return m_last; }

private:
    TextMatchClock& m_clock;
    std::chrono::steady_clock::time_point m_last;
};

// One job on the worker's thread. It reports the keys it finds in groups as
// it goes, and leaves the last report, which says the job is done, to its
// caller.
class SearchJobRun
{
public:
    SearchJobRun(SearchWorkerState& state, const SearchJob& job)
        : m_state(state), m_job(job), m_clock(state.clock), m_lastReport(m_clock.last())
    {}

    SearchJobEnd run()
    {
        const TextPattern pattern(m_job.pattern.getValue(), m_job.flags);
        if (pattern.isBad())
            return SearchJobEnd::BadPattern;
        TextPatternMatcher matcher(pattern);
        for (const SearchText& item : m_job.viewTexts) {
            if (const std::optional<SearchJobEnd> end = matchOne(matcher, item, kViewTextMatchBudget))
                return *end;
        }
        std::vector<uint64_t> listed = m_matched;
        std::sort(listed.begin(), listed.end());
        for (const SearchText& item : m_job.fullTexts) {
            if (std::binary_search(listed.begin(), listed.end(), item.key))
                continue;
            // A full text may take its whole budget: what was found before
            // it is shown meanwhile.
            sendWaiting();
            if (const std::optional<SearchJobEnd> end = matchOne(matcher, item, kFullTextMatchBudget))
                return *end;
        }
        return SearchJobEnd::Finished;
    }

    // The keys not reported yet, with the end.
    std::unique_ptr<SearchReport> lastReport(SearchJobEnd end)
    {
        // The keys of a superseded job are of no use to anybody.
        if (end == SearchJobEnd::Superseded)
            m_sent = m_matched.size();
        std::unique_ptr<SearchReport> record = waitingKeys();
        record->done = true;
        record->end = end;
        return record;
    }

private:
    // The end of the job, or nothing while it goes on.
    std::optional<SearchJobEnd> matchOne(TextPatternMatcher& matcher, const SearchText& item,
                                         std::chrono::milliseconds budget)
    {
        if (m_state.interrupt.load(std::memory_order_relaxed))
            return SearchJobEnd::Superseded;
        const char* text = item.text ? item.text->getValue() : nullptr;
        switch (matcher.match(text, budget, &m_clock, &m_state.interrupt)) {
        case TextMatchResult::Match:
            m_matched.push_back(item.key);
            break;
        case TextMatchResult::EngineError:
            if (++m_budgetHits >= kSearchJobBudgetHits)
                return SearchJobEnd::BudgetHits;
            break;
        case TextMatchResult::Stopped:
            return SearchJobEnd::Superseded;
        case TextMatchResult::NoMatch:
        case TextMatchResult::BadPattern:
            break;
        }
        if (m_sent < m_matched.size() &&
            (m_matched.size() - m_sent >= kSearchReportKeys || m_clock.last() - m_lastReport >= kSearchReportInterval))
            sendWaiting();
        return std::nullopt;
    }

    void sendWaiting()
    {
        if (m_sent == m_matched.size())
            return;
        m_state.report(waitingKeys());
        m_lastReport = m_clock.last();
    }

    std::unique_ptr<SearchReport> waitingKeys()
    {
        auto record = std::make_unique<SearchReport>();
        record->generation = m_job.generation;
        record->keys.assign(m_matched.begin() + static_cast<ptrdiff_t>(m_sent), m_matched.end());
        m_sent = m_matched.size();
        return record;
    }

    SearchWorkerState& m_state;
    const SearchJob& m_job;
    LastReadingClock m_clock;
    // Every key found, in order; those from m_sent on are not reported yet.
    std::vector<uint64_t> m_matched;
    size_t m_sent = 0;
    std::chrono::steady_clock::time_point m_lastReport;
    int m_budgetHits = 0;
};

std::unique_ptr<SearchReport> runJob(SearchWorkerState& state, const SearchJob& job)
{
    try {
        SearchJobRun run(state, job);
        const SearchJobEnd end = run.run();
        return run.lastReport(end);
    } catch (const std::bad_alloc&) {
        auto record = std::make_unique<SearchReport>();
        record->generation = job.generation;
        record->done = true;
        record->end = SearchJobEnd::OutOfMemory;
        return record;
    }
}

DWORD WINAPI searchWorkerMain(void* parameter)
{
    const std::unique_ptr<std::shared_ptr<SearchWorkerState>> held(
        static_cast<std::shared_ptr<SearchWorkerState>*>(parameter));
    SearchWorkerState& state = **held;
    for (;;) {
        std::unique_ptr<SearchJob> job;
        {
            std::unique_lock<std::mutex> guard(state.lock);
            state.wake.wait(guard, [&state] { return state.stopping || state.pending; });
            if (state.stopping)
                return 0;
            job = std::move(state.pending);
            state.interrupt.store(false);
        }
        std::unique_ptr<SearchReport> last = runJob(state, *job);
        // Handed back before the last report, so that the owner, told that
        // the job is done, finds it to release.
        {
            const std::lock_guard<std::mutex> guard(state.lock);
            state.finished.push_back(std::move(job));
        }
        state.report(std::move(last));
    }
}

} // namespace

SearchWorker::SearchWorker(SearchReportSink& sink, TextMatchClock* clock)
    : m_state(std::make_shared<SearchWorkerState>(sink, clock != nullptr ? *clock : steadyTextMatchClock()))
{}

SearchWorker::~SearchWorker()
{
    stop();
}

bool SearchWorker::startThread()
{
    auto* held = new std::shared_ptr<SearchWorkerState>(m_state);
    m_thread.reset(CreateThread(nullptr, 0, searchWorkerMain, held, 0, nullptr));
    if (!m_thread) {
        delete held;
        return false;
    }
    SetThreadPriority(m_thread.get(), THREAD_PRIORITY_BELOW_NORMAL);
    return true;
}

bool SearchWorker::submit(std::unique_ptr<SearchJob> job)
{
    if (!job || m_stopped || (!m_thread && !startThread()))
        return false;
    std::unique_ptr<SearchJob> notBegun;
    {
        const std::lock_guard<std::mutex> guard(m_state->lock);
        notBegun = std::exchange(m_state->pending, std::move(job));
        m_state->interrupt.store(true);
    }
    m_state->wake.notify_one();
    releaseFinishedJobs();
    return true;
}

void SearchWorker::releaseFinishedJobs()
{
    std::vector<std::unique_ptr<SearchJob>> finished;
    const std::lock_guard<std::mutex> guard(m_state->lock);
    finished.swap(m_state->finished);
}

bool SearchWorker::stop()
{
    if (m_abandoned)
        return false;
    m_stopped = true;
    {
        const std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->stopping = true;
        m_state->interrupt.store(true);
    }
    m_state->wake.notify_all();
    m_state->silence();
    if (m_thread) {
        m_abandoned = WaitForSingleObject(m_thread.get(), kSearchWorkerStopWaitMs) != WAIT_OBJECT_0;
        m_thread.reset();
        if (m_abandoned)
            return false;
    }
    std::unique_ptr<SearchJob> notBegun;
    releaseFinishedJobs();
    const std::lock_guard<std::mutex> guard(m_state->lock);
    notBegun = std::move(m_state->pending);
    return true;
}
