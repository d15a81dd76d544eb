/*
 * Checks and measures UTF-8 text: validity comes from a strict MultiByteToWideChar size query, and
 * trimming drops trailing characters until that check passes.
 */
#include "base/string/Utf8Text.h"

#include <windows.h>

#include <climits>
#include <cstring>

bool isValidUtf8Bytes(const void* bytes, int64_t count)
{
    if (count < 0)
        return false;
    if (count == 0)
        return true;
    // MultiByteToWideChar takes an int length, hence the INT_MAX limit; a zero byte is refused
    // separately because the strict conversion accepts it as a character.
    if (!bytes || count > INT_MAX)
        return false;
    if (std::memchr(bytes, 0, static_cast<size_t>(count)))
        return false;
    // With no output buffer the call only sizes the result, and MB_ERR_INVALID_CHARS makes it
    // return 0 for any invalid sequence.
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, static_cast<const char*>(bytes),
                               static_cast<int>(count), nullptr, 0) > 0;
}

bool isValidUtf8Text(const char* text)
{
    // A null text has length 0 and therefore counts as valid.
    const size_t length = text ? std::strlen(text) : 0;
    return isValidUtf8Bytes(text, static_cast<int64_t>(length));
}

void trimToValidUtf8(String& text)
{
    while (!text.isEmpty() && !isValidUtf8Text(text.getValue())) {
        // Drops one character the way String counts them: a lead byte with
        // its continuation bytes, or a stray continuation byte run.
        const int characters = text.numCharacters();
        text.truncChars(characters - 1);
    }
}

int utf8CharacterCount(const char* text)
{
    int count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        if ((*p & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

int ampersandCount(const char* text)
{
    int count = 0;
    for (const char* p = text; p && *p; ++p) {
        if (*p == '&')
            ++count;
    }
    return count;
}
