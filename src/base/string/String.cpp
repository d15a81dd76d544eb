/*
 * A String owns one NUL-terminated heap buffer from the framework allocator, with null standing
 * for no value. Setters funnel into setFromBytes and append, which resize through memRealloc. Both
 * keep working when the source points into the current value, and both purge to null when
 * allocation fails. Character counting and truncation step by UTF-8 code points through
 * nextCharacter. The free functions build Strings by formatting, converting times or joining
 * pieces.
 */
#include "base/string/String.h"

#include "base/Assert.h"
#include "base/Memory.h"
#include "base/string/StringFunctions.h"

#include <windows.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

namespace {

// A byte of 0x80 or above starts a character that also takes the next byte
// (unless it is the terminator) and every further 10xxxxxx byte after that.
// For well-formed UTF-8 this steps one code point.
const char* nextCharacter(const char* p)
{
    const unsigned char lead = static_cast<unsigned char>(*p++);
    if (lead < 0x80 || !*p)
        return p;
    // Example: "é" as C3 A9 steps two bytes. A lead byte right before the terminator steps only
    // one, so the walk never passes the end.
    ++p;
    while ((static_cast<unsigned char>(*p) & 0xC0) == 0x80)
        ++p;
    return p;
}

bool pointsInto(const char* p, const char* text, size_t textLen)
{
    if (!p || !text)
        return false;
    // std::less_equal gives a total order even for unrelated pointers; the end bound is inclusive,
    // so a pointer at the terminator counts as inside.
    const std::less_equal<const char*> le;
    return le(text, p) && le(p, text + textLen);
}

} // namespace

String::String(const char* s)
{
    setValue(s);
}

String::String(const String& other)
{
    setValue(other.val);
}

// The source is left null, with no value.
String::String(String&& other) noexcept : val(std::exchange(other.val, nullptr))
{
}

String::~String()
{
    memFree(val);
}

// Self-assignment reaches setValue with s equal to val, which returns without copying.
String& String::operator=(const String& other)
{
    setValue(other.val);
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    if (this != &other) {
        memFree(val);
        val = std::exchange(other.val, nullptr);
    }
    return *this;
}

String& String::operator=(const char* s)
{
    setValue(s);
    return *this;
}

int String::len() const
{
    return val ? static_cast<int>(std::strlen(val)) : 0;
}

int String::numCharacters() const
{
    if (!val)
        return 0;
    int count = 0;
    // Counts code points, not bytes: "aé" has len 3 but numCharacters 2.
    for (const char* p = val; *p; p = nextCharacter(p))
        ++count;
    return count;
}

int String::firstChar() const
{
    return isEmpty() ? -1 : val[0];
}

int String::lastChar() const
{
    return isEmpty() ? -1 : val[std::strlen(val) - 1];
}

int String::charAt(int i) const
{
    if (i < 0 || !val)
        return -1;
    return val[i];
}

int String::findChar(char c) const
{
    if (isEmpty())
        return -1;
    const char* p = std::strchr(val, c);
    // strchr finds the terminator when c is zero; the *p test reports that as -1.
    return p && *p ? static_cast<int>(p - val) : -1;
}

int String::findLastChar(char c) const
{
    if (isEmpty())
        return -1;
    const char* p = strFindLastChar(val, c);
    return p ? static_cast<int>(p - val) : -1;
}

bool String::equals(const char* s) const
{
    return std::strcmp(safeCStr(val), safeCStr(s)) == 0;
}

bool String::equalsNoCase(const char* s) const
{
    // Case-insensitive comparison through lstrcmpiA.
    return lstrcmpiA(safeCStr(val), safeCStr(s)) == 0;
}

bool String::lessThan(const char* s) const
{
    return std::strcmp(safeCStr(val), safeCStr(s)) < 0;
}

const char* String::setFromBytes(const char* s, size_t copyLen, size_t bufferLen)
{
    // Copies copyLen bytes into a buffer of bufferLen and zero-fills the rest: setN("hello", 3)
    // gives copyLen 3, bufferLen 4 and the value "hel".
    if (pointsInto(s, val, std::strlen(val ? val : ""))) {
        // Move the wanted part to the front first: the resize may move or
        // release the block that s points into.
        std::memmove(val, s, copyLen);
        char* grown = static_cast<char*>(memRealloc(val, bufferLen, false));
        if (!grown) {
            purge();
            return nullptr;
        }
        val = grown;
    } else {
        char* grown = static_cast<char*>(memRealloc(val, bufferLen, false));
        if (!grown) {
            purge();
            return nullptr;
        }
        val = grown;
        std::memcpy(val, s, copyLen);
    }
    // bufferLen is always at least copyLen + 1 here, so the zero fill also writes the terminator.
    std::memset(val + copyLen, 0, bufferLen - copyLen);
    return val;
}

const char* String::setValue(const char* s)
{
    if (!s) {
        purge();
        return nullptr;
    }
    // Setting the current value changes nothing; a pointer further inside it takes the memmove
    // path of setFromBytes.
    if (s == val)
        return val;
    const size_t n = std::strlen(s);
    return setFromBytes(s, n, n + 1);
}

const char* String::setN(const char* s, size_t n)
{
    if (!s) {
        purge();
        return nullptr;
    }
    // strnlen stops at a zero byte within n, but the buffer still takes n + 1 bytes, so setN("ab",
    // 5) copies 2 bytes into 6 zeroed ones.
    const size_t length = strnlen(s, n);
    // "No limit" (SIZE_MAX) would wrap to a buffer of 0 bytes, which the
    // allocator takes as a request to free the block.
    return setFromBytes(s, length, n == SIZE_MAX ? length + 1 : n + 1);
}

const char* String::append(const char* s, size_t n)
{
    // cat and catn call this only after checking that the value is non-empty, since strlen needs a
    // value.
    const size_t oldLen = std::strlen(val);
    // s may lie inside the value; keep its offset across the resize.
    const bool inside = pointsInto(s, val, oldLen);
    // The offset, not the pointer, survives the resize, since memRealloc may move the block.
    const size_t offset = inside ? static_cast<size_t>(s - val) : 0;
    char* grown = static_cast<char*>(memRealloc(val, oldLen + n + 1, false));
    if (!grown) {
        purge();
        return nullptr;
    }
    val = grown;
    // memmove, because the source may lie in the same block.
    std::memmove(val + oldLen, inside ? val + offset : s, n);
    val[oldLen + n] = '\0';
    return val;
}

const char* String::cat(const char* s)
{
    if (!s || !*s)
        return val;
    // An empty or missing value is set instead of appended, so append always sees a value.
    if (isEmpty())
        return setValue(s);
    return append(s, std::strlen(s));
}

const char* String::catn(const char* s, size_t n)
{
    if (n == 0 || !s || !*s)
        return val;
    if (isEmpty())
        return setN(s, n);
    return append(s, strnlen(s, n));
}

int String::printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = vprintf(format, args);
    va_end(args);
    return written;
}

int String::vprintf(const char* format, va_list args)
{
    if (!format)
        return 0;

    // A va_list consumed by vsnprintf cannot be reused, so each pass works on its own copy; the
    // first pass only measures.
    va_list measureArgs;
    va_copy(measureArgs, args);
    int length = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    if (length < 0)
        length = 0;

    if (!val) {
        val = static_cast<char*>(memAlloc(length + 1, true));
    } else if (len() < length) {
        char* grown = static_cast<char*>(memRealloc(val, length + 1, false));
        // After a failed resize val is null, and the call returns 0.
        if (!grown)
            purge();
        val = grown;
    }
    if (!val)
        return 0;

    va_list formatArgs;
    va_copy(formatArgs, args);
    int real_len = std::vsnprintf(val, length + 1, format, formatArgs);
    va_end(formatArgs);
    // A formatting error leaves an empty value and returns 0.
    if (real_len < 0) {
        val[0] = '\0';
        real_len = 0;
    }
    KO_ASSERTX(real_len <= length, "String.printf overflow");
    return real_len;
}

int String::replace(const char* from, const char* to)
{
    // An empty from is refused, since it would match at every position.
    if (isEmpty() || !from || !to || !*from)
        return 0;

    const size_t fromLen = std::strlen(from);
    const size_t toLen = std::strlen(to);
    if (fromLen == toLen) {
        int count = 0;
        // Same-length replacement is done in place; stepping by toLen skips the text just written
        // so it is not matched again.
        for (char* p = val; (p = strFindSubstring(p, from)) != nullptr; p += toLen) {
            std::memcpy(p, to, toLen);
            ++count;
        }
        return count;
    }

    int count = 0;
    for (const char* p = val; (p = strFindSubstring(p, from)) != nullptr; p += fromLen)
        ++count;
    if (count == 0)
        return 0;

    const size_t oldLen = std::strlen(val);
    // This is the exact size of the result: "a-b-c" with "-" replaced by "--" has count 2, so 5 -
    // 2 + 4 + 1 = 8 bytes.
    char* result = static_cast<char*>(memAlloc(oldLen - count * fromLen + count * toLen + 1, false));
    // On allocation failure the value is unchanged and 0 is returned, even though matches were
    // counted.
    if (!result)
        return 0;
    char* out = result;
    const char* rest = val;
    for (const char* hit; (hit = strFindSubstring(rest, from)) != nullptr; rest = hit + fromLen) {
        std::memcpy(out, rest, hit - rest);
        out += hit - rest;
        std::memcpy(out, to, toLen);
        out += toLen;
    }
    std::strcpy(out, rest);
    memFree(val);
    val = result;
    return count;
}

void String::truncChars(int n)
{
    if (!val)
        return;
    const int count = numCharacters();
    // A negative n keeps that many fewer than the total: with 5 characters, -2 keeps 3 and -7
    // keeps none.
    if (n < 0)
        n = count + n > 0 ? count + n : 0;
    if (n >= count)
        return;
    if (n < 1) {
        val[0] = '\0';
        return;
    }
    char* p = val;
    // The cut falls on a code point boundary found by nextCharacter.
    for (int i = 0; i < n; ++i)
        p = const_cast<char*>(nextCharacter(p));
    *p = '\0';
}

void String::purge()
{
    memFree(val);
    val = nullptr;
}

String StringPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    String result = StringPrintfV(format, args);
    va_end(args);
    return result;
}

String StringPrintfV(const char* format, va_list args)
{
    String result;
    result.vprintf(format, args);
    return result;
}

String StringFromInt(int value)
{
    return StringPrintf("%i", value);
}

String StringFromGuid(const GUID& guid)
{
    // Formats the GUID as 8-4-4-4-12 upper-case hex digits in braces.
    return StringPrintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                        static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3,
                        guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                        guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}

String StringFromTime(time_t t, const char* format, bool local)
{
    if (!format)
        return String();
    // A zero time stands for the current time.
    if (t == 0)
        t = std::time(nullptr);
    struct tm parts {};
    const errno_t failed = local ? localtime_s(&parts, &t) : gmtime_s(&parts, &t);
    if (failed)
        return String();
    char buffer[1024];
    // strftime answers 0 when the output, with its terminator, does not fit in the 1024 bytes or
    // when the output is empty; the result is then empty.
    if (std::strftime(buffer, sizeof(buffer), format, &parts) == 0)
        return String();
    return String(buffer);
}

String StringFromPieces(const char* p1, const char* p2, const char* p3, const char* p4,
                        const char* p5, const char* p6, const char* p7)
{
    const char* const pieces[] = {p1, p2, p3, p4, p5, p6, p7};
    // Starts at 1 for the terminator. The first pass measures, and the second copies into one
    // block handed straight to result.val.
    size_t total_len = 1;
    for (const char* piece : pieces)
        total_len += std::strlen(safeCStr(piece));

    String result;
    char* val = static_cast<char*>(memAlloc(total_len, false));
    if (!val)
        return result;
    result.val = val;
    char* pt = val;
    for (const char* piece : pieces) {
        const size_t n = std::strlen(safeCStr(piece));
        std::memcpy(pt, safeCStr(piece), n);
        pt += n;
    }
    *pt = '\0';
    // The copy must end exactly on the last byte, the one reserved for the terminator.
    KO_ASSERT(pt == val + total_len - 1);
    return result;
}

int compareStrings(const String* a, const String* b)
{
    // Both pointers are dereferenced, so neither may be null.
    return strCompare(a->getValueSafe(), b->getValueSafe());
}

int compareCStringToString(const char* key, const String* s)
{
    return strCompare(key, s->getValueSafe());
}
