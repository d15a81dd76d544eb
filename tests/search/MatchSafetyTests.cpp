/*
 * Checks that matchText ends heavy searches without a match: catastrophic backtracking,
 * million-deep nesting and 100 MB scans, one at a time and on concurrent threads. A clock that
 * races past the budget stops searches that would match and leaves one debug line naming "100 ms".
 * With a clock that never moves, the engine's step, depth and heap limits still stop runaway
 * expressions. The clock is read about once per 64 KiB of plain scanning and once per 128 to 256
 * regex attempts.
 */
#include "search/MatchTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// One search: the pattern and flags run over a text of fill repeated length times, with what
// naming the case in failure messages.
struct HeavyCase
{
    const char* what;
    const char* pattern;
    int flags;
    char fill;
    size_t length;
};

// Searches that backtrack for minutes, nest a million groups deep or scan a
// hundred megabytes. The 7 KiB one overflows the stack of std::regex.
const HeavyCase kHeavyCases[] = {
    {"a.*[bc] over 7 KiB", "a.*[bc]", TextMatchRegex, 'a', 7 * kKiB},
    {"a.*[bc] over 64 KiB", "a.*[bc]", TextMatchRegex, 'a', 64 * kKiB},
    {"a.*[bc] over 1 MB", "a.*[bc]", TextMatchRegex, 'a', kMiB},
    {"(x+x+)+[yz] over 1 MB", "(x+x+)+[yz]", TextMatchRegex, 'x', kMiB},
    {"(a|aa)*[bc] over 1 MB", "(a|aa)*[bc]", TextMatchRegex, 'a', kMiB},
    {"(a)* over 1 MB", "(a)*", TextMatchRegex, 'a', kMiB},
    {"a.*[bc] as whole words over 1 MB", "a.*[bc]", TextMatchRegex | TextMatchWholeWord, 'a', kMiB},
    {"literal over 100 MB", "needle", 0, 'a', 100 * kMiB},
    {"literal in any case as a word over 100 MB", "Needle", TextMatchWholeWord, 'a', 100 * kMiB},
    {"literal that almost matches everywhere over 100 MB", "baaaaaaaaaaaaaaa", TextMatchCase, 'a', 100 * kMiB},
    {"overlapping occurrences that are never words over 100 MB", "a", TextMatchWholeWord, 'a', 100 * kMiB},
    {"literal as a regular expression over 100 MB", "needle", TextMatchRegex, 'a', 100 * kMiB},
};

// EngineError counts as ending without a match, because the budget or a limit stopped the search;
// only Match fails these checks.
bool endedWithoutMatch(TextMatchResult result)
{
    return result == TextMatchResult::NoMatch || result == TextMatchResult::EngineError;
}

} // namespace

TEST(MatchSafetyTest, HeavySearchesEndWithoutMatch)
{
    for (const HeavyCase& c : kHeavyCases) {
        const TextMatchResult result =
            matchText(repeated(c.fill, c.length).c_str(), c.pattern, c.flags, kHostBudget);
        EXPECT_TRUE(endedWithoutMatch(result)) << c.what << ": " << static_cast<int>(result);
    }
}

TEST(MatchSafetyTest, HeavySearchesEndWithoutMatchOnWorkerThreadsAtOnce)
{
    // The results start as Match, so a slot no worker wrote fails the check.
    std::vector<TextMatchResult> results(std::size(kHeavyCases), TextMatchResult::Match);
    std::vector<std::thread> workers;
    for (size_t i = 0; i < std::size(kHeavyCases); ++i) {
        const HeavyCase& c = kHeavyCases[i];
        const std::string& text = repeated(c.fill, c.length);
        // Each worker writes only its own slot, and all of them are joined before any result is
        // read.
        workers.emplace_back([&c, &text, &result = results[i]] {
            result = matchText(text.c_str(), c.pattern, c.flags, kHostBudget);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (size_t i = 0; i < std::size(kHeavyCases); ++i)
        EXPECT_TRUE(endedWithoutMatch(results[i])) << kHeavyCases[i].what << ": " << static_cast<int>(results[i]);
}

TEST(MatchSafetyTest, SpentBudgetStopsSearchesThatWouldMatchWithOneDebugLine)
{
    const std::string& text = textWithNeedleAtEnd();
    struct Search
    {
        const char* what;
        const char* pattern;
        int flags;
    };
    // Each reaches its match only at the end: the regular expression after a
    // million attempts, the plain searches after a megabyte of bytes.
    const Search searches[] = {
        {"regular expression", "[ab]needle", TextMatchRegex},
        {"regular expression as a word", "[ab]needle", TextMatchRegex | TextMatchWholeWord},
        {"plain text", "needle", 0},
        {"plain text as a word", "bneedle", TextMatchWholeWord},
    };
    for (const Search& s : searches) {
        // A still clock never spends the budget, so the search reaches its match. This shows that
        // the EngineError below comes from the budget alone.
        StillClock still;
        EXPECT_EQ(matchText(text.c_str(), s.pattern, s.flags, kHostBudget, &still), TextMatchResult::Match) << s.what;

        // Debug output is captured only for the racing run, so its single line is the budget's
        // stop message.
        CapturedDebugOutput debug;
        RacingClock racing;
        EXPECT_EQ(matchText(text.c_str(), s.pattern, s.flags, kHostBudget, &racing), TextMatchResult::EngineError)
            << s.what;
        const std::vector<std::string> lines = stopLines(debug);
        ASSERT_EQ(lines.size(), 1u) << s.what;
        // The stop line names the budget of 100 ms.
        EXPECT_NE(lines[0].find("100 ms"), std::string::npos) << lines[0];
    }
}

TEST(MatchSafetyTest, EngineLimitsEndSearchesTheBudgetWouldNot)
{
    // Exponential backtracking in one attempt, and a group repeated a million
    // times deep: the step, depth and heap limits end them with a clock that
    // never moves.
    const HeavyCase cases[] = {
        {"(x+x+)+[yz]", "(x+x+)+[yz]", TextMatchRegex, 'x', kMiB},
        {"(a|aa)*[bc]", "(a|aa)*[bc]", TextMatchRegex, 'a', kMiB},
        {"(a)*", "(a)*", TextMatchRegex, 'a', kMiB},
        {"(a)* as whole words", "(a)*", TextMatchRegex | TextMatchWholeWord, 'a', kMiB},
    };
    for (const HeavyCase& c : cases) {
        CapturedDebugOutput debug;
        StillClock still;
        // With a still clock the budget can't end these searches, so the EngineError must come
        // from an engine limit, and the debug line says "limit".
        EXPECT_EQ(matchText(repeated(c.fill, c.length).c_str(), c.pattern, c.flags, kHostBudget, &still),
                  TextMatchResult::EngineError)
            << c.what;
        const std::vector<std::string> lines = stopLines(debug);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("limit"), std::string::npos) << lines[0];
    }
}

TEST(MatchSafetyTest, QuickWorkReadsTheClockRarely)
{
    const std::string& text = textWithNeedleAtEnd();

    StillClock plain;
    EXPECT_EQ(matchText(text.c_str(), "needle", 0, kHostBudget, &plain), TextMatchResult::Match);
    // The plain search reads the clock once at the start and once per 64 KiB. For a text of at
    // least 1 MiB that gives at least 1 + 1048576 / 65536 = 17 readings, and at most 33 for a text
    // up to 2 MiB.
    EXPECT_GE(plain.readings(), 1 + static_cast<int>(kMiB / (64 * kKiB))) << "once per 64 KiB";
    EXPECT_LE(plain.readings(), 1 + static_cast<int>(2 * kMiB / (64 * kKiB)));

    // A million attempts of a few steps each.
    StillClock regex;
    EXPECT_EQ(matchText(text.c_str(), "[ab]needle", TextMatchRegex, kHostBudget, &regex), TextMatchResult::Match);
    // Reading once per 128 to 256 attempts, a million attempts give between 1048576 / 256 = 4096
    // and 1048576 / 128 = 8192 readings.
    EXPECT_GE(regex.readings(), static_cast<int>(kMiB / 256));
    EXPECT_LE(regex.readings(), static_cast<int>(kMiB / 128));
}
