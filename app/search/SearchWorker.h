#pragma once

#include "base/ScopedHandles.h"
#include "search/SearchJob.h"
#include "search/TextMatch.h"

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <memory>

// What the worker gives one text: a kept view text as much as the host API
// gives a plug-in's one-off search, a full text of the background pass (up
// to many megabytes) twenty times that.
inline constexpr std::chrono::milliseconds kViewTextMatchBudget{100};
inline constexpr std::chrono::milliseconds kFullTextMatchBudget{2000};
// A pattern that has run out of budget (or into an engine limit) on this
// many texts of a job is taken to be too heavy for the rest of them.
inline constexpr int kSearchJobBudgetHits = 3;
// Keys are reported in groups: at most this many, and one group follows the
// previous one after this long at the latest when keys are waiting.
inline constexpr size_t kSearchReportKeys = 500;
inline constexpr std::chrono::milliseconds kSearchReportInterval{20};
// How long stopping the worker waits for its thread.
inline constexpr DWORD kSearchWorkerStopWaitMs = 5000;

// Where the worker's reports go: the Search & Manage window posts each to
// itself, the record as the message's parameter, and frees it on the UI
// thread.
class SearchReportSink
{
public:
    virtual ~SearchReportSink() = default;
    // On the worker's thread. The sink takes the record; it must not wait for
    // the worker's owner (stop waits for a report under way).
    virtual void report(std::unique_ptr<SearchReport> report) = 0;
};

class SearchWorkerState;

// The thread that searches the history for one Search & Manage window, below
// normal priority, so that a search over long texts never holds up the
// window. It runs one job at a time through the matcher, each pattern
// compiled once per job, and touches no entry, window or setting: it reads
// the texts of the job and reports keys. A newer job supersedes the running
// one at its next text or budget check.
//
// Jobs are released on the owner's thread (the UI thread), never on the
// worker's: by submit, releaseFinishedJobs and stop.
class SearchWorker
{
public:
    // The clock of the budgets and of the report groups (null: the steady
    // clock) must outlive the worker.
    explicit SearchWorker(SearchReportSink& sink, TextMatchClock* clock = nullptr);
    // Stops the worker.
    ~SearchWorker();
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Hands a job to the worker (starting its thread at the first), in place
    // of any job it has not begun, and ends the running one early. False
    // when the thread could not be started or the worker was stopped.
    bool submit(std::unique_ptr<SearchJob> job);

    // Releases the jobs the worker is done with, and with them their hold on
    // the texts.
    void releaseFinishedJobs();

    // Ends the running job at its next check and waits for the thread, at
    // most kSearchWorkerStopWaitMs; no report follows. True when the thread
    // ended; a thread that did not keeps its jobs and goes on its own. A
    // stopped worker takes no further job.
    bool stop();

private:
    bool startThread();

    std::shared_ptr<SearchWorkerState> m_state;
    ScopedHandle m_thread;
    bool m_stopped = false;
    bool m_abandoned = false;
};
