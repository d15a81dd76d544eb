/*
 * The entry points of the text matcher. matchText compiles the pattern into a TextPattern for one
 * text and matches through a TextPatternMatcher; textMatches turns that result into a bool; the
 * two word helpers judge a byte range as a whole word.
 */
#include "search/TextMatch.h"

#include "search/TextPattern.h"

TextMatchResult matchText(const char* text, const char* pattern, int flags, std::chrono::milliseconds budget,
                          TextMatchClock* clock)
{
    const TextPattern compiled(pattern, flags);
    TextPatternMatcher matcher(compiled);
    return matcher.match(text, budget, clock);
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
    // Checking position against length before subtracting means length - position cannot wrap
    // around, so the match always ends within the text.
    if (text == nullptr || matchLength == 0 || position > length || matchLength > length - position)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t end = position + matchLength;
    if (position > 0 && isSearchWordChar(bytes[position - 1]))
        return false;
    // A match that ends at the text's end has nothing after it; otherwise the byte at end lies
    // inside the text and is tested.
    return end == length || !isSearchWordChar(bytes[end]);
}
