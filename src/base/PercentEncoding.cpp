#include "base/ParsedUrl.h"

#include "base/HexDigit.h"
#include "base/MemBlock.h"
#include "base/Utf8Sequence.h"

#include <climits>
#include <cstring>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

bool isKept(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

char* appendEncoded(char* out, unsigned char c)
{
    if (isKept(c)) {
        *out++ = static_cast<char>(c);
    } else {
        *out++ = '%';
        *out++ = kHexDigits[c >> 4];
        *out++ = kHexDigits[c & 0x0F];
    }
    return out;
}

int encodedLength(const char* bytes, int count)
{
    int length = 0;
    for (int i = 0; i < count; ++i)
        length += isKept(static_cast<unsigned char>(bytes[i])) ? 1 : 3;
    return length;
}

}

void ParsedUrl::encode(String& text)
{
    urlEncode(text, -1);
}

void urlEncode(String& text, int maxLength)
{
    if (text.isEmpty())
        return;
    const char* source = text.getValue();
    const size_t sourceLength = std::strlen(source);
    // Every byte may become three: a text whose encoding cannot be sized as
    // an int is left as it is.
    if (sourceLength > static_cast<size_t>((INT_MAX - 1) / 3))
        return;
    MemBlock buffer(static_cast<int>(sourceLength * 3 + 1));
    char* out = static_cast<char*>(buffer.getMemory());
    if (out == nullptr)
        return;
    char* const start = out;

    for (const char* p = source; *p;) {
        // With a limit a character is encoded whole or not at all, so a cut
        // never leaves half of a UTF-8 sequence.
        const int sequence = maxLength < 0 ? 1 : (utf8SequenceLength(p) > 0 ? utf8SequenceLength(p) : 1);
        if (maxLength >= 0 && (out - start) + encodedLength(p, sequence) > maxLength)
            break;
        for (int i = 0; i < sequence; ++i)
            out = appendEncoded(out, static_cast<unsigned char>(p[i]));
        p += sequence;
    }
    *out = '\0';
    text = start;
}

void ParsedUrl::decode(String& text, bool plusAsSpace)
{
    if (text.isEmpty())
        return;
    const char* source = text.getValue();
    MemBlock buffer(static_cast<int>(std::strlen(source) + 1));
    char* out = static_cast<char*>(buffer.getMemory());
    if (out == nullptr)
        return;
    char* const start = out;
    for (const char* p = source; *p; ++p) {
        if (*p == '%' && hexDigitValue(p[1]) >= 0 && hexDigitValue(p[2]) >= 0) {
            *out++ = static_cast<char>(hexDigitValue(p[1]) * 16 + hexDigitValue(p[2]));
            p += 2;
        } else if (*p == '+' && plusAsSpace) {
            *out++ = ' ';
        } else {
            *out++ = *p;
        }
    }
    *out = '\0';
    // A decoded zero byte would end the text there, as it would for any
    // reader of a NUL-terminated text.
    text = start;
}
