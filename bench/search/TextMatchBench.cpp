// How long the text matcher takes over searches that backtrack for minutes,
// nest a million groups deep or scan a hundred megabytes, under the budget
// the host API gives plug-ins: each should end near the budget, without a
// match. Prints one line per search and its result.

#include "search/SearchBench.h"
#include "search/TextMatch.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

struct Search
{
    const char* pattern;
    int flags;
    char fill;
    size_t length;
};

const char* resultName(TextMatchResult result)
{
    switch (result) {
    case TextMatchResult::NoMatch:
        return "no match";
    case TextMatchResult::Match:
        return "MATCH";
    case TextMatchResult::BadPattern:
        return "bad pattern";
    case TextMatchResult::EngineError:
        return "engine error";
    case TextMatchResult::Stopped:
        return "stopped";
    }
    return "?";
}

} // namespace

void printBudgetedSearches()
{
    constexpr size_t kKiB = 1024;
    constexpr size_t kMiB = 1024 * kKiB;
    constexpr std::chrono::milliseconds kBudget{100};
    const Search searches[] = {
        {"a.*[bc]", TextMatchRegex, 'a', 7 * kKiB},
        {"a.*[bc]", TextMatchRegex, 'a', 64 * kKiB},
        {"a.*[bc]", TextMatchRegex, 'a', kMiB},
        {"a.*[bc]", TextMatchRegex | TextMatchWholeWord, 'a', kMiB},
        {"(x+x+)+[yz]", TextMatchRegex, 'x', 30},
        {"(x+x+)+[yz]", TextMatchRegex, 'x', kMiB},
        {"(a|aa)*[bc]", TextMatchRegex, 'a', 30 * kKiB},
        {"(a|aa)*[bc]", TextMatchRegex, 'a', kMiB},
        {"(a)*", TextMatchRegex, 'a', 7 * kKiB},
        {"(a)*", TextMatchRegex, 'a', kMiB},
        {"needle", 0, 'a', 100 * kMiB},
        {"Needle", TextMatchWholeWord, 'a', 100 * kMiB},
        {"baaaaaaaaaaaaaaa", TextMatchCase, 'a', 100 * kMiB},
        {"a", TextMatchWholeWord, 'a', 100 * kMiB},
        {"needle", TextMatchRegex, 'a', 100 * kMiB},
    };
    std::printf("budget %lld ms\n", static_cast<long long>(kBudget.count()));
    for (const Search& s : searches) {
        const std::string text(s.length, s.fill);
        const auto start = std::chrono::steady_clock::now();
        const TextMatchResult result = matchText(text.c_str(), s.pattern, s.flags, kBudget);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("%-18s flags %d over %9zu x '%c': %-12s in %5lld ms\n", s.pattern, s.flags, s.length, s.fill,
                    resultName(result), static_cast<long long>(elapsed.count()));
    }
    std::fflush(stdout);
}
