/*
 * Wraps the C string functions and the Win32 lstrcmp functions, asserting pointer arguments and
 * then giving a neutral result instead of dereferencing null. Comparisons go on after a failed
 * check with null read as the empty text, while copies and searches stop and return dest or null.
 * Wide comparisons use lstrcmpW, widening byte text one code unit per byte first.
 */
#include "base/string/StringFunctions.h"

#include "base/Assert.h"
#include "base/Memory.h"
#include "base/string/String.h"

#include <windows.h>

#include <cctype>
#include <cstring>

namespace {

bool checkPair(const char* str1, const char* str2)
{
    // The assertion comes before && so that it always runs, and a second null is reported even
    // when the first check already failed.
    bool ok = KO_ASSERT(str1!=NULL);
    ok = KO_ASSERT(str2!=NULL) && ok;
    return ok;
}

} // namespace

int strLength(const char* str)
{
    if (!KO_ASSERT(str != NULL))
        return 0;
    return static_cast<int>(std::strlen(str));
}

char* strCopy(char* dest, const char* src)
{
    bool ok = KO_ASSERT(dest != NULL);
    ok = KO_ASSERT(src != NULL) && ok;
    ok = KO_ASSERT(dest != src) && ok;
    if (!ok)
        return dest;
    return std::strcpy(dest, src);
}

char* strCopyN(char* dest, const char* src, size_t n)
{
    bool ok = KO_ASSERT(dest != NULL);
    ok = KO_ASSERT(src != NULL) && ok;
    if (!ok)
        return dest;
    return std::strncpy(dest, src, n);
}

char* strAppend(char* dest, const char* append)
{
    bool ok = KO_ASSERT(dest != NULL);
    ok = KO_ASSERT(append != NULL) && ok;
    ok = KO_ASSERT(dest != append) && ok;
    if (!ok)
        return dest;
    return std::strcat(dest, append);
}

int strCompare(const char* str1, const char* str2)
{
    // The check's result is ignored: the comparison still runs, with safeCStr making a null sort
    // as the empty text.
    checkPair(str1, str2);
    return std::strcmp(safeCStr(str1), safeCStr(str2));
}

int strCompareN(const char* str1, const char* str2, size_t n)
{
    checkPair(str1, str2);
    return std::strncmp(safeCStr(str1), safeCStr(str2), n);
}

bool strEqual(const char* str1, const char* str2)
{
    checkPair(str1, str2);
    return std::strcmp(safeCStr(str1), safeCStr(str2)) == 0;
}

int strCompareNoCase(const char* str1, const char* str2)
{
    checkPair(str1, str2);
    return lstrcmpiA(safeCStr(str1), safeCStr(str2));
}

bool strEqualNoCase(const char* str1, const char* str2)
{
    checkPair(str1, str2);
    return lstrcmpiA(safeCStr(str1), safeCStr(str2)) == 0;
}

int strCompareSafe(const char* str1, const char* str2, const char* defA, const char* defB)
{
    return strCompare(str1 ? str1 : defA, str2 ? str2 : defB);
}

int strCompareNoCaseSafe(const char* str1, const char* str2, const char* defA, const char* defB)
{
    return strCompareNoCase(str1 ? str1 : defA, str2 ? str2 : defB);
}

int strCompareNoCaseN(const char* str1, const char* str2, int l)
{
    bool ok = checkPair(str1, str2);
    ok = KO_ASSERT(l>=0) && ok;
    // After a failed check, two equal pointers (both null, say) compare equal and anything else
    // unequal.
    if (!ok)
        return str1 == str2 ? 0 : 1;
    for (int i = 0; i < l; ++i) {
        // Bytes pass through unsigned char because toupper is undefined for negative values, which
        // bytes of 0x80 and above become where char is signed. Example: "abc" and "ABD" give 0
        // with l 2 and 'C' - 'D' = -1 with l 3.
        const int a = std::toupper(static_cast<unsigned char>(str1[i]));
        const int b = std::toupper(static_cast<unsigned char>(str2[i]));
        if (a != b)
            return a - b;
        // a equals b here, so a zero means both texts ended together before l bytes.
        if (a == 0)
            return 0;
    }
    return 0;
}

int strCompareNoCasePrefix(const char* str1, const char* str2)
{
    if (!checkPair(str1, str2))
        return str1 == str2 ? 0 : 1;
    // Comparing strlen(str2) bytes makes this a prefix test: "Content-Length" against "content-"
    // gives 0, while a str1 shorter than the prefix meets its terminator against a prefix byte and
    // differs.
    return strCompareNoCaseN(str1, str2, static_cast<int>(std::strlen(str2)));
}

const char* strFindChar(const char* str, int c)
{
    if (!KO_ASSERT(str != NULL))
        return nullptr;
    return std::strchr(str, c);
}

const char* strFindLastChar(const char* str, int c)
{
    if (!KO_ASSERT(str != NULL))
        return nullptr;
    const char wanted = static_cast<char>(c);
    // The terminator itself is never tested, so c of 0 finds nothing, where strrchr would return
    // the terminator.
    for (const char* p = str + std::strlen(str); p > str;) {
        --p;
        if (*p == wanted)
            return p;
    }
    return nullptr;
}

const char* strFindSubstring(const char* haystack, const char* needle)
{
    bool ok = KO_ASSERT(haystack!=NULL);
    ok = KO_ASSERT(needle!=NULL) && ok;
    KO_ASSERT(haystack != needle);
    if (!ok)
        return nullptr;
    return std::strstr(haystack, needle);
}

const char* strFindLastOfSet(const char* str, const char* set, const char* def)
{
    if (!str || !*str || !set || !*set)
        return def;
    // Steps back one UTF-8 character at a time. CharPrevA would step by the
    // ANSI code page, and on a double-byte system it can take a UTF-8
    // continuation byte for a lead byte and swallow the separator after it.
    const char* p = str + std::strlen(str);
    while (p > str) {
        --p;
        // Backs over continuation bytes (10xxxxxx) to the lead byte, so only lead or single bytes
        // are tested against set. For "dir/sub/file" and set "/" the second '/' is returned.
        while (p > str && (static_cast<unsigned char>(*p) & 0xC0) == 0x80)
            --p;
        if (std::strchr(set, *p))
            return p;
    }
    return def;
}

wchar_t* widenBytes(const char* s)
{
    if (!s)
        return nullptr;
    const size_t n = std::strlen(s);
    wchar_t* wide = static_cast<wchar_t*>(memAllocRecords(n + 1, sizeof(wchar_t)));
    if (!wide)
        return nullptr;
    // Each byte becomes the code unit of the same value, 0 to 255, without decoding UTF-8
    // sequences.
    for (size_t i = 0; i < n; ++i)
        wide[i] = static_cast<unsigned char>(s[i]);
    return wide;
}

int wstrCompare(const wchar_t* a, const wchar_t* b)
{
    bool ok = KO_ASSERT(a != NULL);
    ok = KO_ASSERT(b != NULL) && ok;
    // After a failed check a null sorts before any text and two nulls are equal.
    if (!ok)
        return a == b ? 0 : (a ? 1 : -1);
    return lstrcmpW(a, b);
}

int wstrCompareWithBytes(const wchar_t* a, const char* b)
{
    bool ok = KO_ASSERT(a != NULL);
    ok = KO_ASSERT(b != NULL) && ok;
    if (!ok)
        return a == nullptr && b == nullptr ? 0 : (a ? 1 : -1);
    wchar_t* wide = widenBytes(b);
    // If widening fails for lack of memory, a compares as the greater.
    const int result = wide ? lstrcmpW(a, wide) : 1;
    memFree(wide);
    return result;
}

int wstrLength(const wchar_t* a)
{
    return a ? lstrlenW(a) : 0;
}
