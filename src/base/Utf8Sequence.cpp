/*
 * Checks UTF-8 one sequence at a time. utf8SequenceLength decodes and validates one sequence, and
 * isValidUtf8 walks the text by the lengths it returns, stopping at the first 0.
 */
#include "base/Utf8Sequence.h"

int utf8SequenceLength(const char* p)
{
    if (p == nullptr || *p == '\0')
        return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(p);
    const unsigned lead = s[0];
    if (lead < 0x80)
        return 1;

    int length = 0;
    unsigned codePoint = 0;
    unsigned smallest = 0;
    // The lead byte fixes the length and the smallest code point that needs that length. For
    // example, C0 80 decodes to 0, which is below 0x80, so it is rejected as overlong.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        // A lead byte that is a continuation byte (10xxxxxx) or F8–FF is rejected.
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        // The terminator fails here too, so the walk never passes it.
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (s[i] & 0x3F);
    }
    // Example: ED A0 80 decodes to 0xD800 and fails the surrogate test.
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool isValidUtf8(const char* text)
{
    if (text == nullptr)
        return true;
    while (*text) {
        const int length = utf8SequenceLength(text);
        if (length == 0)
            return false;
        text += length;
    }
    return true;
}
