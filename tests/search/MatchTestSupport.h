#pragma once

#include "fixtures/CapturedAssertions.h"
#include "search/TextMatch.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// What the matcher's and the worker's tests share: clocks a test moves, long
// texts made once for the whole suite, the matcher's debug lines.

// What the host API gives a plug-in's search.
inline constexpr std::chrono::milliseconds kHostBudget{100};

inline constexpr size_t kKiB = 1024;
inline constexpr size_t kMiB = 1024 * kKiB;

// Never moves: only the engine's own limits can end a search measured by it.
class StillClock : public TextMatchClock
{
public:
    std::chrono::steady_clock::time_point now() override
    {
        ++m_readings;
        return std::chrono::steady_clock::time_point{};
    }

    int readings() const { return m_readings; }

private:
    int m_readings = 0;
};

// Moves by its step at every reading.
class SteppingClock : public TextMatchClock
{
public:
    explicit SteppingClock(std::chrono::milliseconds step) : m_step(step) {}

    std::chrono::steady_clock::time_point now() override
    {
        m_now += m_step;
        return m_now;
    }

private:
    std::chrono::milliseconds m_step;
    std::chrono::steady_clock::time_point m_now{};
};

// A minute passes at every reading: a budget runs out at the first reading
// after the start.
class RacingClock : public SteppingClock
{
public:
    RacingClock() : SteppingClock(std::chrono::minutes(1)) {}
};

// A text of length times c, made once for the whole suite.
inline const std::string& repeated(char c, size_t length)
{
    static std::vector<std::unique_ptr<std::string>> made;
    for (const auto& text : made) {
        if (text->size() == length && (*text)[0] == c)
            return *text;
    }
    made.push_back(std::make_unique<std::string>(length, c));
    return *made.back();
}

// A match only at the end, after a megabyte of text that holds every byte of
// it, so that neither engine can skip to the end.
inline const std::string& textWithNeedleAtEnd()
{
    static const std::string text = repeated('a', kMiB) + " bneedle";
    return text;
}

// The debug lines that say a search was stopped (each line is written
// apart from its line feed).
inline std::vector<std::string> stopLines(const CapturedDebugOutput& debug)
{
    std::vector<std::string> found;
    for (const std::string& line : debug.lines()) {
        if (line.rfind("Quibo: text search stopped", 0) == 0)
            found.push_back(line);
    }
    return found;
}
