#pragma once

#include <chrono>
#include <cstddef>

// The text matcher of the history search, which plug-ins reach through the
// host API too. Texts and patterns are UTF-8 and matched as bytes: only the
// ASCII letters fold without match case, and bytes from 0x80 up are never word
// characters.
//
// A regular expression can take time exponential in the text, and some cases
// that the standard library's std::regex crashes on (its recursion overflows
// the stack on a few kilobytes): so every search runs on PCRE2 with memory and
// depth limits and a time budget, and a limit or budget that runs out ends the
// search without a match.
//
// Where the pieces are:
//   matchText, textMatches, isSearchWordChar, isWholeWordAt  TextMatch.cpp
//   a pattern made ready once for many texts (TextPattern)   TextPattern.cpp
//   findSubstring and the plain byte search                  PlainTextSearch.cpp
//   regular expressions over PCRE2                           RegexSearch.cpp
//   the time budget and its clock                            MatchBudget.cpp
//   the search worker, off the UI thread                     SearchWorker.cpp

// The search flags, as the Search & Manage window keeps them and plug-ins
// pass them.
enum TextMatchFlags : int
{
    TextMatchRegex = 1,     // the pattern is an ECMAScript regular expression
    TextMatchCase = 2,      // case-sensitive; otherwise A to Z fold
    TextMatchWholeWord = 4, // only a match between word boundaries counts
};

enum class TextMatchResult : int
{
    NoMatch,
    Match,
    BadPattern,  // a regular expression that does not compile
    EngineError, // the time budget, the memory or the depth ran out
    Stopped,     // the caller's stop flag ended the search (TextPatternMatcher)
};

// The time source of the budget: the steady clock in the program, a clock
// that a test moves by hand.
class TextMatchClock
{
public:
    virtual ~TextMatchClock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
};

// The outcome of a search of the text (null taken as empty) for the pattern
// under the flags, stopped as an engine error once the budget has run out. A
// null or empty pattern matches everything. An engine error writes one debug
// line; a bad pattern writes none. A null clock is the steady clock.
TextMatchResult matchText(const char* text, const char* pattern, int flags, std::chrono::milliseconds budget,
                          TextMatchClock* clock = nullptr);

// True when matchText finds a match; a bad pattern and an engine error do not.
bool textMatches(const char* text, const char* pattern, int flags, std::chrono::milliseconds budget);

// The byte index of the first occurrence of the pattern at or after start, or
// -1; -1 too for a null text or pattern, an empty pattern and a start that is
// not a byte of the text. Without match case A to Z fold.
ptrdiff_t findSubstring(const char* text, const char* pattern, ptrdiff_t start, bool matchCase);

// An ASCII letter or digit, or "_".
bool isSearchWordChar(unsigned char c);

// True when a match of at least one byte at the position has no word
// character just before it nor just after it. A match that does not lie
// within the text never is.
bool isWholeWordAt(const char* text, size_t length, size_t position, size_t matchLength);
