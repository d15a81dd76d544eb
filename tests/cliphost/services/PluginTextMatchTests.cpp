/*
 * Checks the host's text-match service against a table of inputs and flag sets. It is reached
 * through probe().host on the UI thread and through hostOnWorker on another thread. Flags are the
 * bits defined below, combined with |. A call answers 1 for a match and 0 otherwise, including for
 * null input and for searches too heavy to finish.
 */
#include "cliphost/HostTestFixture.h"
#include "cliphost/QuiboHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using H = QuiboHost;

// Bit flags: 1 treats the pattern as an expression, 2 matches case and 4 asks for a whole word, so
// kRegex | kWord is 5.
constexpr int kRegex = 1;
constexpr int kCase = 2;
constexpr int kWord = 4;

class PluginTextMatchTest : public HostTest
{
protected:
    int matches(const char* text, const char* pattern, int flags)
    {
        // -1 seeds the result as in the other host probes; every case expects 0 or 1 in its place.
        return probe().host(H::UTIL_TEXT_MATCHES, -1, text, pattern, flags);
    }
    int matchesOnWorker(const char* text, const char* pattern, int flags)
    {
        return probe().hostOnWorker(H::UTIL_TEXT_MATCHES, -1, text, pattern, flags);
    }
};

TEST_F(PluginTextMatchTest, MatchesAsTheSearchDoes)
{
    struct Case
    {
        const char* what;
        const char* text;
        const char* pattern;
        int flags;
        int expected;
    };
    const Case cases[] = {
        {"null text", nullptr, "a", 0, 0},
        {"null pattern", "abc", nullptr, 0, 0},
        {"empty pattern", "abc", "", 0, 1},
        {"substring", "concatenate", "cat", 0, 1},
        {"whole word beside a hyphen", "cat-food", "cat", kWord, 1},
        {"underscore is part of the word", "cat_food", "cat", kWord, 0},
        {"a later occurrence is a word", "xab ab", "ab", kWord, 1},
        {"ASCII folds", "STRASSE", "strasse", 0, 1},
        {"match case", "STRASSE", "strasse", kCase, 0},
        {"accents do not fold", "CAF\xC3\x89", "caf\xC3\xA9", 0, 0},
        {"accents match themselves", "caf\xC3\xA9 au lait", "caf\xC3\xA9", kWord, 1},
        {"lone bracket as text", "a [ b", "[", 0, 1},
        {"lone bracket as expression", "a [ b", "[", kRegex, 0},
        {"a+ between boundaries", "aaa b", "a+", kRegex | kWord, 1},
        {"a+ after a word character", "baaa", "a+", kRegex | kWord, 0},
        {"back reference", "xababy", "(ab)\\1", kRegex, 1},
        {"back reference that differs", "xabaxy", "(ab)\\1", kRegex, 0},
        {"back reference in any case", "ABab", "(ab)\\1", kRegex, 1},
        {"back reference with match case", "ABab", "(ab)\\1", kRegex | kCase, 0},
    };
    // SCOPED_TRACE names the failing row, since every row shares one EXPECT.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(matches(c.text, c.pattern, c.flags), c.expected);
    }
}

// Each of these would backtrack for minutes, nest a million groups deep or
// crash the standard library's engine: through the host they end without a
// match, on the UI thread and on a plug-in's own thread alike.
TEST_F(PluginTextMatchTest, HeavySearchesEndWithoutMatchAndTheProcessLives)
{
    constexpr size_t kKiB = 1024;
    constexpr size_t kMiB = 1024 * kKiB;
    struct Heavy
    {
        const char* what;
        const char* pattern;
        int flags;
        char fill;
        size_t length;
    };
    const Heavy cases[] = {
        {"a.*[bc] over 7 KiB", "a.*[bc]", kRegex, 'a', 7 * kKiB},
        {"a.*[bc] over 64 KiB", "a.*[bc]", kRegex, 'a', 64 * kKiB},
        {"a.*[bc] over 1 MB", "a.*[bc]", kRegex, 'a', kMiB},
        {"(x+x+)+[yz] over 1 MB", "(x+x+)+[yz]", kRegex, 'x', kMiB},
        {"(a|aa)*[bc] over 1 MB", "(a|aa)*[bc]", kRegex, 'a', kMiB},
        {"(a)* over 1 MB", "(a)*", kRegex, 'a', kMiB},
        {"literal over 100 MB", "needle", 0, 'a', 100 * kMiB},
    };
    for (const Heavy& c : cases) {
        SCOPED_TRACE(c.what);
        // The text is one character repeated, e.g. 1 MiB of 'a' for a.*[bc], so no [bc] ever ends
        // a match and each case must answer 0.
        const std::string text(c.length, c.fill);
        EXPECT_EQ(matches(text.c_str(), c.pattern, c.flags), 0);
        // Each case runs on both threads; the literal case builds the largest text, 100 MiB.
        EXPECT_EQ(matchesOnWorker(text.c_str(), c.pattern, c.flags), 0);
    }
    // A normal match afterwards shows that the worker path still answers.
    EXPECT_EQ(matchesOnWorker("still alive", "alive", kWord), 1);
}

}
