/*
 * Prepares a pattern once and matches many texts against it. The TextPattern constructor picks one
 * form: matches everything, a plain byte search, or a compiled regular expression, and it marks an
 * expression that does not compile. Each TextPatternMatcher holds its own regex working data. Its
 * match runs one budgeted search per text, then decides whether an engine error was a stop, a
 * budget that ran out or a compile failure.
 */
#include "search/TextPattern.h"

#include "base/DebugOutput.h"
#include "search/MatchBudget.h"
#include "search/PlainTextSearch.h"
#include "search/RegexSearch.h"

#include <cstring>

namespace {

// Tries each occurrence in turn, restarting one byte past the last one, so the first that stands
// as a whole word wins. The budget goes to every find, so a long scan can end early.
TextMatchResult searchPlainText(const char* text, size_t length, const PlainTextSearch& search, bool wholeWord,
                                MatchBudget& budget)
{
    // Occurrences may overlap: "ab" in "xab ab" fails as a word at 1 and
    // succeeds at 4, and "aa" in "baaa aa" is tried at 1, 2 and 5.
    for (size_t pos = search.find(text, length, 0, &budget); pos != PlainTextSearch::npos;
         pos = search.find(text, length, pos + 1, &budget)) {
        if (!wholeWord || isWholeWordAt(text, length, pos, search.patternLength()))
            return TextMatchResult::Match;
    }
    // The loop ends either when no more occurrences are found or when the budget runs out, and
    // ranOut tells the two apart.
    return budget.ranOut() ? TextMatchResult::EngineError : TextMatchResult::NoMatch;
}

} // namespace

TextPattern::TextPattern(const char* pattern, int flags) : m_flags(flags)
{
    if (pattern == nullptr || pattern[0] == '\0') {
        m_matchesEverything = true;
        return;
    }
    const bool matchCase = (flags & TextMatchCase) != 0;
    if ((flags & TextMatchRegex) == 0) {
        m_plain = std::make_unique<PlainTextSearch>(pattern, std::strlen(pattern), matchCase);
        return;
    }
    TextMatchResult failure = TextMatchResult::NoMatch;
    m_regex = CompiledRegex::compile(pattern, matchCase, failure, m_compileError);
    // A compile that fails for another reason (memory) leaves m_bad false and m_regex null. match
    // then answers EngineError and logs m_compileError.
    m_bad = !m_regex && failure == TextMatchResult::BadPattern;
}

TextPattern::~TextPattern() = default;

TextPatternMatcher::TextPatternMatcher(const TextPattern& pattern) : m_pattern(pattern)
{
    // Each matcher gets its own working data, so matchers on different threads share the compiled
    // expression only by reading it.
    if (pattern.m_regex)
        m_regexData = std::make_unique<RegexMatchData>(*pattern.m_regex);
}

TextPatternMatcher::~TextPatternMatcher() = default;

TextMatchResult TextPatternMatcher::match(const char* text, std::chrono::milliseconds budget, TextMatchClock* clock,
                                          const std::atomic<bool>* stop)
{
    if (m_pattern.m_matchesEverything)
        return TextMatchResult::Match;
    if (m_pattern.m_bad)
        return TextMatchResult::BadPattern;
    // Measuring a text of a hundred megabytes takes a good part of a budget.
    MatchBudget spent(budget, clock != nullptr ? *clock : steadyTextMatchClock(), stop);
    if (text == nullptr)
        text = "";
    const size_t length = std::strlen(text);
    const bool wholeWord = (m_pattern.m_flags & TextMatchWholeWord) != 0;
    std::string engineError = m_pattern.m_compileError;
    // Starting as EngineError means a pattern with neither a plain search nor regex data (a failed
    // compile) falls through to the error report.
    TextMatchResult result = TextMatchResult::EngineError;
    if (m_pattern.m_plain)
        result = searchPlainText(text, length, *m_pattern.m_plain, wholeWord, spent);
    else if (m_regexData)
        result = m_regexData->search(text, length, wholeWord, spent, engineError);
    if (result != TextMatchResult::EngineError)
        return result;
    // A set stop flag also reaches here as EngineError; stopped() sets it apart and skips the
    // debug line.
    if (spent.stopped())
        return TextMatchResult::Stopped;
    // No message from the engine or the compile means the time budget is what ran out.
    if (engineError.empty())
        DebugString("Quibo: text search stopped after its budget of %lld ms (%zu bytes of text)",
                    static_cast<long long>(budget.count()), length);
    else
        DebugString("Quibo: text search stopped: %s (%zu bytes of text)", engineError.c_str(), length);
    return result;
}
