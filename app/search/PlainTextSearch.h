#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MatchBudget;

// A byte search for one pattern, folding A to Z without match case as the C
// locale's tolower does. Boyer-Moore-Horspool over folded bytes, so the text
// is neither copied nor folded as a whole, and a search of a long text skips
// most of it.
class PlainTextSearch
{
public:
    static constexpr size_t npos = SIZE_MAX;

    PlainTextSearch(const char* pattern, size_t length, bool matchCase);

    // The first occurrence at or after start, or npos. With a budget, npos
    // too once it has run out.
    size_t find(const char* text, size_t length, size_t start, MatchBudget* budget) const;

    size_t patternLength() const { return m_pattern.size(); }

private:
    const unsigned char* m_fold;
    std::vector<unsigned char> m_pattern; // folded
    size_t m_shift[256];
};
