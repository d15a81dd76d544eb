#pragma once

#include "search/TextMatch.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

class CompiledRegex;
class PlainTextSearch;
class RegexMatchData;

// A pattern of the text matcher made ready once for many texts: a regular
// expression compiled, a plain pattern's skip table built. matchText makes
// one for its one text; a search of the history makes one for all its texts,
// since compiling an expression costs more than matching it against a short
// text. Read only once made, so that threads may share one, each matching
// through a TextPatternMatcher of its own.
class TextPattern
{
public:
    // The pattern (null taken as empty) under the TextMatchFlags.
    TextPattern(const char* pattern, int flags);
    ~TextPattern();
    TextPattern(const TextPattern&) = delete;
    TextPattern& operator=(const TextPattern&) = delete;

    // A regular expression that does not compile: every text answers
    // BadPattern.
    bool isBad() const { return m_bad; }

private:
    friend class TextPatternMatcher;

    int m_flags;
    bool m_matchesEverything = false;
    bool m_bad = false;
    // Why an expression that is not bad could not be compiled (memory).
    std::string m_compileError;
    std::unique_ptr<PlainTextSearch> m_plain;
    std::unique_ptr<CompiledRegex> m_regex;
};

// One thread's matching with a TextPattern, which must outlive it: the
// working memory of the regular-expression engine, made once and used for
// every text.
class TextPatternMatcher
{
public:
    explicit TextPatternMatcher(const TextPattern& pattern);
    ~TextPatternMatcher();
    TextPatternMatcher(const TextPatternMatcher&) = delete;
    TextPatternMatcher& operator=(const TextPatternMatcher&) = delete;

    // What matchText answers for the text (null taken as empty), under a
    // budget of its own; a null clock is the steady clock. Once the stop flag
    // is set, the search ends at its next budget check as Stopped, without
    // the debug line of an engine error.
    TextMatchResult match(const char* text, std::chrono::milliseconds budget, TextMatchClock* clock = nullptr,
                          const std::atomic<bool>* stop = nullptr);

private:
    const TextPattern& m_pattern;
    std::unique_ptr<RegexMatchData> m_regexData;
};
