#pragma once

#include <cstdarg>
#include <cstddef>
#include <ctime>
#include <guiddef.h>

// Our printf-style functions format with MinGW's C99 formatter (libstdc++
// turns on __USE_MINGW_ANSI_STDIO), so the checks are the GNU ones.
#define KO_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(gnu_printf, formatIndex, firstArg)))

// One owned, NUL-terminated UTF-8 text on the framework allocator. A null
// value and the empty text both mean empty; callers never tell them apart.
// One pointer wide, so that records and lists can embed it cheaply.
class String
{
public:
    String(const char* s = nullptr);
    String(const String& other);
    String(String&& other) noexcept;
    ~String();

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const char* s);

    const char* getValue() const { return val; }
    const char* getValueSafe(const char* def = "") const { return val ? val : def; }

    bool isEmpty() const { return !val || !*val; }
    int len() const;
    int numCharacters() const;
    int firstChar() const;
    int lastChar() const;
    int charAt(int i) const;
    int findChar(char c) const;
    int findLastChar(char c) const;
    bool equals(const char* s) const;
    bool equalsNoCase(const char* s) const;
    bool lessThan(const char* s) const;

    // s may point into this String's own value.
    const char* setValue(const char* s);
    // The first n bytes of s, stopping at a zero byte; the buffer holds n+1 bytes.
    const char* setN(const char* s, size_t n);
    const char* cat(const char* s);
    const char* catn(const char* s, size_t n);
    int printf(const char* format, ...) KO_PRINTF_FORMAT(2, 3);
    int vprintf(const char* format, va_list args) KO_PRINTF_FORMAT(2, 0);
    int replace(const char* from, const char* to);
    void truncChars(int n);
    void purge();

private:
    friend String StringFromPieces(const char*, const char*, const char*, const char*,
                                   const char*, const char*, const char*);

    // Frees the old value only after s has been copied, so s may lie inside it.
    const char* setFromBytes(const char* s, size_t copyLen, size_t bufferLen);
    const char* append(const char* s, size_t n);

    char* val = nullptr;
};

String StringPrintf(const char* format, ...) KO_PRINTF_FORMAT(1, 2);
String StringPrintfV(const char* format, va_list args) KO_PRINTF_FORMAT(1, 0);
String StringFromInt(int value);
String StringFromGuid(const GUID& guid);
// t 0 means now; local selects local time over UTC.
String StringFromTime(time_t t, const char* format, bool local);
// Null pieces count as empty; the result is built with one allocation.
String StringFromPieces(const char* p1, const char* p2 = nullptr, const char* p3 = nullptr,
                        const char* p4 = nullptr, const char* p5 = nullptr, const char* p6 = nullptr,
                        const char* p7 = nullptr);

inline const char* safeCStr(const char* p)
{
    return p ? p : "";
}

// Comparators of sorted lists of String objects; an empty String compares as
// the empty text.
int compareStrings(const String* a, const String* b);
int compareCStringToString(const char* key, const String* s);
