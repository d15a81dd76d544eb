#pragma once

#include <cstddef>

// Functions on NUL-terminated UTF-8 (or plain byte) strings. Each checks its
// pointer arguments with the framework assertion; after a failed check it
// gives a neutral result (null taken as the empty text, nothing copied)
// instead of crashing.

int strLength(const char* str);
char* strCopy(char* dest, const char* src);
// No terminator is added when src is n bytes or longer.
char* strCopyN(char* dest, const char* src, size_t n);
char* strAppend(char* dest, const char* append);

int strCompare(const char* str1, const char* str2);
int strCompareN(const char* str1, const char* str2, size_t n);
bool strEqual(const char* str1, const char* str2);
// lstrcmpiA: the ordering of every case-insensitive sorted list.
int strCompareNoCase(const char* str1, const char* str2);
bool strEqualNoCase(const char* str1, const char* str2);
int strCompareSafe(const char* str1, const char* str2, const char* defA, const char* defB);
int strCompareNoCaseSafe(const char* str1, const char* str2, const char* defA, const char* defB);
// 0 when the first l bytes match ignoring case, or both texts end together
// before l. Callers use the result only as equal or not equal.
int strCompareNoCaseN(const char* str1, const char* str2, int l);
// 0 when str1 begins with the prefix str2, ignoring case.
int strCompareNoCasePrefix(const char* str1, const char* str2);

const char* strFindChar(const char* str, int c);
const char* strFindLastChar(const char* str, int c);
const char* strFindSubstring(const char* haystack, const char* needle);
// The last character of str that is one of the bytes of set; def when there
// is none or either text is empty.
const char* strFindLastOfSet(const char* str, const char* set, const char* def);

inline char* strFindChar(char* str, int c)
{
    return const_cast<char*>(strFindChar(static_cast<const char*>(str), c));
}
inline char* strFindLastChar(char* str, int c)
{
    return const_cast<char*>(strFindLastChar(static_cast<const char*>(str), c));
}
inline char* strFindSubstring(char* haystack, const char* needle)
{
    return const_cast<char*>(strFindSubstring(static_cast<const char*>(haystack), needle));
}

// One UTF-16 code unit per byte, no decoding; null for null. Free with memFree.
wchar_t* widenBytes(const char* s);
int wstrCompare(const wchar_t* a, const wchar_t* b);
int wstrCompareWithBytes(const wchar_t* a, const char* b);
int wstrLength(const wchar_t* a);
