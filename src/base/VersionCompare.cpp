/*
 * Compares version strings part by part. takePart splits each string at "." into a leading digit
 * run and a suffix. compareDigitRuns compares the runs as numbers of any length. Then a part with
 * a suffix sorts before one without, and compareSuffixes compares suffixes, mixing numeric runs
 * with case-insensitive characters. A missing part counts as 0 with no suffix, so "1.0" equals
 * "1".
 */
#include "base/VersionCompare.h"

#include <cctype>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct Range
{
    const char* begin;
    const char* end;
    bool empty() const { return begin == end; }
};

// Numbers of any length: leading zeros do not count, a longer run is
// greater, and an empty run equals zero.
int compareDigitRuns(Range a, Range b)
{
    while (!a.empty() && *a.begin == '0')
        ++a.begin;
    while (!b.empty() && *b.begin == '0')
        ++b.begin;
    const long lengthA = a.end - a.begin;
    const long lengthB = b.end - b.begin;
    // Once zeros are stripped, a longer run is the larger number: '010' against '9' compares
    // lengths 2 and 1 and gives 1.
    if (lengthA != lengthB)
        return lengthA < lengthB ? -1 : 1;
    // The lengths are equal here, so b's run is walked in step with a's.
    for (; a.begin < a.end; ++a.begin, ++b.begin) {
        if (*a.begin != *b.begin)
            return *a.begin < *b.begin ? -1 : 1;
    }
    return 0;
}

Range digitRun(const char* p, const char* end)
{
    Range run{p, p};
    while (run.end < end && isDigit(*run.end))
        ++run.end;
    return run;
}

int compareSuffixes(Range a, Range b)
{
    const char* p = a.begin;
    const char* q = b.begin;
    while (p < a.end && q < b.end) {
        if (isDigit(*p) && isDigit(*q)) {
            const Range runA = digitRun(p, a.end);
            const Range runB = digitRun(q, b.end);
            if (int order = compareDigitRuns(runA, runB))
                return order;
            p = runA.end;
            q = runB.end;
            continue;
        }
        // A digit sorts before a non-digit: 'rc1' against 'rca' gives -1 at the third character.
        if (isDigit(*p) != isDigit(*q))
            return isDigit(*p) ? -1 : 1;
        const int lowerA = std::tolower(static_cast<unsigned char>(*p));
        const int lowerB = std::tolower(static_cast<unsigned char>(*q));
        if (lowerA != lowerB)
            return lowerA < lowerB ? -1 : 1;
        ++p;
        ++q;
    }
    // When one suffix is a prefix of the other, the longer one sorts later, so 'beta' comes before
    // 'beta2'.
    if (p < a.end)
        return 1;
    if (q < b.end)
        return -1;
    return 0;
}

// The digit run and the suffix of the part at p; p moves to its "." or end.
void takePart(const char*& p, Range& digits, Range& suffix)
{
    digits.begin = digits.end = p;
    // No end bound is passed: the scan stops at the terminator, which is neither a digit nor '.'.
    while (isDigit(*digits.end))
        ++digits.end;
    suffix.begin = suffix.end = digits.end;
    while (*suffix.end != '\0' && *suffix.end != '.')
        ++suffix.end;
    p = suffix.end;
}

}

int compareVersions(const char* a, const char* b)
{
    const char* p = a != nullptr ? a : "";
    const char* q = b != nullptr ? b : "";
    for (;;) {
        if (*p == '\0' && *q == '\0')
            return 0;
        Range digitsA, suffixA, digitsB, suffixB;
        takePart(p, digitsA, suffixA);
        takePart(q, digitsB, suffixB);
        if (int order = compareDigitRuns(digitsA, digitsB))
            return order;
        // Example: for '2.0beta' against '2.0', the second parts both have digits 0, but only a
        // has a suffix, so -1 is returned.
        if (!suffixA.empty() && suffixB.empty())
            return -1;
        if (suffixA.empty() && !suffixB.empty())
            return 1;
        if (int order = compareSuffixes(suffixA, suffixB))
            return order;
        // Skipping the separator lets the next loop read the next part. A side already at its end
        // stays there and keeps giving empty parts.
        if (*p == '.')
            ++p;
        if (*q == '.')
            ++q;
    }
}
