#pragma once

#include "search/TextMatch.h"

#include <chrono>
#include <cstddef>

// The time budget of one search. A plain search spends it by the byte and
// reads the clock after every 64 KiB of work; a regular expression spends it by
// the match attempt (a callout at the start of each). Once it has run out it
// stays out.
class MatchBudget
{
public:
    MatchBudget(std::chrono::milliseconds limit, TextMatchClock& clock);

    // Bytes a plain search passed over or compared; true once out of time.
    bool spend(size_t work);
    // One match attempt of a regular expression; true once out of time.
    bool attempt();

    bool ranOut() const { return m_ranOut; }
    std::chrono::milliseconds limit() const { return m_limit; }

private:
    bool readClock();

    TextMatchClock& m_clock;
    std::chrono::milliseconds m_limit;
    std::chrono::steady_clock::time_point m_lastReading;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_ranOut = false;
    size_t m_unreadWork = 0;
    int m_attemptStride = 1;
    int m_attemptsToRead = 1;
};

// The steady clock, shared by every search.
TextMatchClock& steadyTextMatchClock();
