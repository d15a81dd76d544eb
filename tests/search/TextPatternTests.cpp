/*
 * Runs the compiled pattern's matcher with clocks and a stop flag supplied by the test, on a
 * megabyte text whose only match is at its end, and runs one compiled pattern from several threads
 * at once. Each case builds a TextPatternMatcher from a TextPattern and hands match the host
 * budget, a clock and, for stops, an atomic flag.
 */
#include "search/MatchTestSupport.h"
#include "search/TextPattern.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct PatternCase
{
    const char* what;
    const char* pattern;
    int flags;
};

// Each finds "bneedle" at the end of textWithNeedleAtEnd only after a
// megabyte: a plain search reads its budget there, a regular expression at
// its attempts.
const PatternCase kNeedleAtEndPatterns[] = {
    {"plain text", "needle", 0},
    {"plain text as a word", "bneedle", TextMatchWholeWord},
    {"regular expression", "[ab]needle", TextMatchRegex},
    {"regular expression as a word", "[ab]needle", TextMatchRegex | TextMatchWholeWord},
};

} // namespace

TEST(TextPatternTest, EveryTextGetsABudgetOfItsOwn)
{
    const std::string& longText = textWithNeedleAtEnd();
    for (const PatternCase& c : kNeedleAtEndPatterns) {
        const TextPattern pattern(c.pattern, c.flags);
        TextPatternMatcher matcher(pattern);
        RacingClock racing;
        CapturedDebugOutput debug;
        // The racing clock moves a minute at its first reading after the start, far past the 100
        // ms budget, so the search ends with EngineError and the matcher writes one stop line.
        EXPECT_EQ(matcher.match(longText.c_str(), kHostBudget, &racing), TextMatchResult::EngineError) << c.what;
        EXPECT_EQ(stopLines(debug).size(), 1u) << c.what;

        // The same matcher, given a still clock, then finds the match: each call starts a budget
        // of its own rather than carrying the spent one over.
        StillClock still;
        EXPECT_EQ(matcher.match(longText.c_str(), kHostBudget, &still), TextMatchResult::Match) << c.what;
        EXPECT_EQ(matcher.match("a bneedle", kHostBudget, &still), TextMatchResult::Match) << c.what;
        EXPECT_EQ(matcher.match("a needles", kHostBudget, &still),
                  matchText("a needles", c.pattern, c.flags, kHostBudget))
            << c.what;
    }
}

TEST(TextPatternTest, AStopFlagEndsTheSearchAtItsNextBudgetCheckWithoutADebugLine)
{
    const std::string& longText = textWithNeedleAtEnd();
    for (const PatternCase& c : kNeedleAtEndPatterns) {
        const TextPattern pattern(c.pattern, c.flags);
        TextPatternMatcher matcher(pattern);
        StillClock still;
        // The flag is set before the call, so the search stops at its first budget check; a stop
        // ends as Stopped and, unlike a spent budget, writes no stop line.
        std::atomic<bool> stop{true};
        CapturedDebugOutput debug;
        EXPECT_EQ(matcher.match(longText.c_str(), kHostBudget, &still, &stop), TextMatchResult::Stopped) << c.what;
        EXPECT_TRUE(stopLines(debug).empty()) << c.what;

        stop = false;
        EXPECT_EQ(matcher.match(longText.c_str(), kHostBudget, &still, &stop), TextMatchResult::Match) << c.what;
    }
}

TEST(TextPatternTest, ThreadsShareOneCompiledPatternEachWithItsOwnMatcher)
{
    const std::vector<std::string> texts = {
        "the cat sat", "cat_food", "concatenate", "CAT-FOOD", "xab ab", "a\nb", "", "needle\n", "a needle",
    };
    const PatternCase patterns[] = {
        {"plain word", "cat", TextMatchWholeWord},
        {"expression", "c[a-z]t|needle$", TextMatchRegex},
        {"expression as a word", "(ab|cat)s?", TextMatchRegex | TextMatchWholeWord},
        {"bad expression", "(", TextMatchRegex},
    };
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    for (const PatternCase& c : patterns) {
        std::vector<TextMatchResult> expected;
        for (const std::string& text : texts)
            expected.push_back(matchText(text.c_str(), c.pattern, c.flags, kHostBudget));

        const TextPattern pattern(c.pattern, c.flags);
        // Each thread counts into its own slot, so no counter is written by two threads; the
        // expected answers come from matchText before any thread starts.
        std::vector<int> differences(kThreads, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // The pattern is shared read-only, while every thread builds its own matcher from
                // it.
                TextPatternMatcher matcher(pattern);
                StillClock still;
                for (int round = 0; round < kRounds; ++round) {
                    for (size_t i = 0; i < texts.size(); ++i) {
                        if (matcher.match(texts[i].c_str(), kHostBudget, &still) != expected[i])
                            ++differences[t];
                    }
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < kThreads; ++t)
            EXPECT_EQ(differences[t], 0) << c.what << ", thread " << t;
    }
}
