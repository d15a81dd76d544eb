#pragma once

#include "search/TextMatch.h"

#include <atomic>
#include <chrono>
#include <cstddef>

// The time budget of one search. A plain search spends it by the byte and
// reads the clock after every 64 KiB of work; a regular expression spends it by
// the match attempt (a callout at the start of each). Once it has run out it
// stays out.
//
// A caller that may have to give up a search early (the search worker, when a
// newer search supersedes the running one or its window closes) passes a stop
// flag: once set, the budget runs out at its next check, the next attempt or
// the next 64 KiB, and says that it was stopped rather than spent.
class MatchBudget
{
public:
    MatchBudget(std::chrono::milliseconds limit, TextMatchClock& clock, const std::atomic<bool>* stop = nullptr);

    // Bytes a plain search passed over or compared; true once out of time.
    bool spend(size_t work);
    // One match attempt of a regular expression; true once out of time.
    bool attempt();

    bool ranOut() const { return m_ranOut; }
    // Ran out because the stop flag was set, not for want of time.
    bool stopped() const { return m_stopped; }
    std::chrono::milliseconds limit() const { return m_limit; }

private:
    bool readClock();

    bool stopAsked();

    TextMatchClock& m_clock;
    const std::atomic<bool>* m_stop;
    std::chrono::milliseconds m_limit;
    std::chrono::steady_clock::time_point m_lastReading;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_ranOut = false;
    bool m_stopped = false;
    size_t m_unreadWork = 0;
    int m_attemptStride = 1;
    int m_attemptsToRead = 1;
};

// The steady clock, shared by every search.
TextMatchClock& steadyTextMatchClock();
