#include "search/MatchBudget.h"

#include <algorithm>

namespace {

// A plain search passes over tens of kilobytes in a few microseconds, so the
// clock need not be read more often than this.
constexpr size_t kPlainWorkPerReading = 64 * 1024;

// Most match attempts end within a few steps, and then reading the clock at
// each would cost more than the attempts: while readings come close together
// they are spread out, to one per this many attempts at most. One attempt can
// also take milliseconds (a backtracking pattern over a long text), so a slow
// stretch puts the reading back at every attempt.
constexpr int kMaxAttemptsPerReading = 256;
constexpr std::chrono::milliseconds kQuickStretch{1};

class SteadyTextMatchClock : public TextMatchClock
{
public:
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
};

} // namespace

MatchBudget::MatchBudget(std::chrono::milliseconds limit, TextMatchClock& clock, const std::atomic<bool>* stop)
    : m_clock(clock), m_stop(stop), m_limit(limit), m_lastReading(clock.now())
{
    m_deadline = m_lastReading + limit;
}

bool MatchBudget::spend(size_t work)
{
    if (m_ranOut)
        return true;
    m_unreadWork += work;
    if (m_unreadWork < kPlainWorkPerReading)
        return false;
    m_unreadWork = 0;
    return readClock();
}

bool MatchBudget::attempt()
{
    if (m_ranOut)
        return true;
    // Asked at every attempt rather than at the spread-out readings of the
    // clock, so that how soon a stop is seen does not hang on how the clock
    // moves.
    if (stopAsked())
        return true;
    if (--m_attemptsToRead > 0)
        return false;
    const std::chrono::steady_clock::time_point previous = m_lastReading;
    if (readClock())
        return true;
    if (m_lastReading - previous < kQuickStretch)
        m_attemptStride = std::min(m_attemptStride * 2, kMaxAttemptsPerReading);
    else
        m_attemptStride = 1;
    m_attemptsToRead = m_attemptStride;
    return false;
}

bool MatchBudget::stopAsked()
{
    if (m_stop == nullptr || !m_stop->load(std::memory_order_relaxed))
        return false;
    m_stopped = true;
    m_ranOut = true;
    return true;
}

bool MatchBudget::readClock()
{
    if (stopAsked())
        return true;
    m_lastReading = m_clock.now();
    if (m_lastReading >= m_deadline)
        m_ranOut = true;
    return m_ranOut;
}

TextMatchClock& steadyTextMatchClock()
{
    static SteadyTextMatchClock clock;
    return clock;
}
