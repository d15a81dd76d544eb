#include "search/TextMatch.h"

#include "base/DebugOutput.h"
#include "search/MatchBudget.h"
#include "search/PlainTextSearch.h"
#include "search/RegexSearch.h"

#include <cstring>
#include <string>

namespace {

TextMatchResult searchPlainText(const char* text, size_t length, const char* pattern, bool matchCase,
                                bool wholeWord, MatchBudget& budget)
{
    const PlainTextSearch search(pattern, std::strlen(pattern), matchCase);
    // Occurrences may overlap: "ab" in "xab ab" fails as a word at 1 and
    // succeeds at 4, and "aa" in "baaa aa" is tried at 1, 2 and 5.
    for (size_t pos = search.find(text, length, 0, &budget); pos != PlainTextSearch::npos;
         pos = search.find(text, length, pos + 1, &budget)) {
        if (!wholeWord || isWholeWordAt(text, length, pos, search.patternLength()))
            return TextMatchResult::Match;
    }
    return budget.ranOut() ? TextMatchResult::EngineError : TextMatchResult::NoMatch;
}

} // namespace

TextMatchResult matchText(const char* text, const char* pattern, int flags, std::chrono::milliseconds budget,
                          TextMatchClock* clock)
{
    if (pattern == nullptr || pattern[0] == '\0')
        return TextMatchResult::Match;
    // Measuring a text of a hundred megabytes takes a good part of a budget.
    MatchBudget spent(budget, clock != nullptr ? *clock : steadyTextMatchClock());
    if (text == nullptr)
        text = "";
    const size_t length = std::strlen(text);
    const bool matchCase = (flags & TextMatchCase) != 0;
    const bool wholeWord = (flags & TextMatchWholeWord) != 0;
    std::string engineError;
    const TextMatchResult result = (flags & TextMatchRegex) != 0
        ? searchRegex(text, length, pattern, matchCase, wholeWord, spent, engineError)
        : searchPlainText(text, length, pattern, matchCase, wholeWord, spent);
    if (result == TextMatchResult::EngineError) {
        if (engineError.empty())
            DebugString("Quibo: text search stopped after its budget of %lld ms (%zu bytes of text)",
                        static_cast<long long>(budget.count()), length);
        else
            DebugString("Quibo: text search stopped: %s (%zu bytes of text)", engineError.c_str(), length);
    }
    return result;
}

bool textMatches(const char* text, const char* pattern, int flags, std::chrono::milliseconds budget)
{
    return matchText(text, pattern, flags, budget) == TextMatchResult::Match;
}

bool isSearchWordChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isWholeWordAt(const char* text, size_t length, size_t position, size_t matchLength)
{
    if (text == nullptr || matchLength == 0 || position > length || matchLength > length - position)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t end = position + matchLength;
    if (position > 0 && isSearchWordChar(bytes[position - 1]))
        return false;
    return end == length || !isSearchWordChar(bytes[end]);
}
