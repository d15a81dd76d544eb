/*
 * Folds the pattern once through a 256-entry byte map and builds the shift table from it; find
 * then compares each window from its last byte backwards, folding text bytes as it reads them and
 * charging any budget for bytes compared and skipped, while findSubstring wraps it for
 * NUL-terminated strings, answering -1 for npos.
 */
#include "search/PlainTextSearch.h"

#include "search/MatchBudget.h"
#include "search/TextMatch.h"

#include <array>
#include <cstring>

namespace {

using ByteMap = std::array<unsigned char, 256>;

constexpr ByteMap makeByteMap(bool foldAsciiLetters)
{
    ByteMap map{};
    for (int c = 0; c < 256; ++c)
        map[c] = static_cast<unsigned char>(foldAsciiLetters && c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return map;
}

constexpr ByteMap kSameByte = makeByteMap(false);
constexpr ByteMap kAsciiLower = makeByteMap(true);

} // namespace

PlainTextSearch::PlainTextSearch(const char* pattern, size_t length, bool matchCase)
    : m_fold(matchCase ? kSameByte.data() : kAsciiLower.data())
{
    m_pattern.resize(length);
    for (size_t i = 0; i < length; ++i)
        m_pattern[i] = m_fold[static_cast<unsigned char>(pattern[i])];
    for (size_t& shift : m_shift)
        shift = length;
    // The last pattern byte is left out, so a shift is never zero; for "abc", 'a' shifts 2, 'b' 1
    // and every other byte 3.
    for (size_t i = 0; i + 1 < length; ++i)
        m_shift[m_pattern[i]] = length - 1 - i;
}

size_t PlainTextSearch::find(const char* text, size_t length, size_t start, MatchBudget* budget) const
{
    const size_t m = m_pattern.size();
    // Checking length - start < m first keeps length - m in the loop from wrapping.
    if (m == 0 || start > length || length - start < m || (budget != nullptr && budget->ranOut()))
        return npos;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* p = m_pattern.data();
    const size_t last = m - 1;
    for (size_t pos = start; pos <= length - m;) {
        size_t k = last;
        while (m_fold[t[pos + k]] == p[k] && k > 0)
            --k;
        // The loop stops at k == 0 without comparing that byte, so it is checked here.
        const bool found = k == 0 && m_fold[t[pos]] == p[0];
        const size_t shift = m_shift[m_fold[t[pos + last]]];
        // For m = 3 with a mismatch on the last byte, k stays 2, so one compared byte plus the
        // shift is charged.
        const bool outOfTime = budget != nullptr && budget->spend(last - k + 1 + (found ? 0 : shift));
        if (found)
            return pos;
        if (outOfTime)
            return npos;
        pos += shift;
    }
    return npos;
}

ptrdiff_t findSubstring(const char* text, const char* pattern, ptrdiff_t start, bool matchCase)
{
    if (text == nullptr || pattern == nullptr || pattern[0] == '\0' || start < 0)
        return -1;
    const size_t length = std::strlen(text);
    if (static_cast<size_t>(start) >= length)
        return -1;
    const PlainTextSearch search(pattern, std::strlen(pattern), matchCase);
    const size_t pos = search.find(text, length, static_cast<size_t>(start), nullptr);
    return pos == PlainTextSearch::npos ? -1 : static_cast<ptrdiff_t>(pos);
}
