/*
 * Case-insensitive comparisons that fold only ASCII A to Z through one helper; every other byte,
 * UTF-8 included, must match exactly.
 */
#include "update/AsciiText.h"

#include <cstring>

namespace {

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCaseN(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

}

bool asciiEqualNoCase(const char* a, const char* b)
{
    // Two nulls count as equal; a null against text does not.
    if (a == nullptr || b == nullptr)
        return a == b;
    const size_t length = std::strlen(a);
    return length == std::strlen(b) && equalNoCaseN(a, b, length);
}

bool asciiStartsWithNoCase(const char* a, const char* prefix)
{
    if (a == nullptr || prefix == nullptr)
        return false;
    const size_t length = std::strlen(prefix);
    // An empty prefix matches any non-null a.
    return std::strlen(a) >= length && equalNoCaseN(a, prefix, length);
}

bool asciiEndsWithNoCase(const char* a, const char* suffix)
{
    if (a == nullptr || suffix == nullptr)
        return false;
    const size_t length = std::strlen(a);
    const size_t suffixLength = std::strlen(suffix);
    // The length test is strict: "a.koc" ends with ".koc", but ".koc" itself does not.
    return length > suffixLength && equalNoCaseN(a + length - suffixLength, suffix, suffixLength);
}
