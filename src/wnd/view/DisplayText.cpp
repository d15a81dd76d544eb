/*
 * Decides whether raw bytes look like binary, turns arbitrary bytes into displayable UTF-8, counts
 * lines and clips UTF-16 text for an edit control. The sanitiser keeps printable ASCII, TAB, LF,
 * CR and the well-formed multi-byte sequences that displaySequenceLength accepts, and writes a
 * middle dot for everything else. sanitizedForDisplay sizes its buffer so that the sanitiser never
 * runs out of room.
 */
#include "wnd/view/DisplayText.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

namespace {

constexpr size_t kBinaryProbeBytes = 256;
constexpr size_t kBinaryControlPercent = 10;
constexpr int kEditControlUnits = 8192;
// U+00B7 MIDDLE DOT stands for every byte that cannot be shown.
constexpr unsigned char kDisplayDot[2] = {0xC2, 0xB7};

bool isShownAsciiControl(unsigned char c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

// Bytes of the well-formed sequence at src[i] (2 to 4), or 0.
int displaySequenceLength(const unsigned char* src, size_t i, size_t n)
{
    const unsigned lead = src[i];
    int length = 0;
    uint32_t value = 0;
    uint32_t smallest = 0;
    // The lead byte fixes the length and the smallest value that length may encode; continuation
    // bytes 80..BF and leads F8..FF used as a lead fall to 0.
    if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    // i < n holds here, so n - i cannot wrap; a sequence cut off by the end of the input counts as
    // malformed.
    if (n - i < static_cast<size_t>(length))
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned next = src[i + k];
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates. C0 80 decodes to 0, which is
    // below 0x80, and ED A0 80 decodes to 0xD800, so both give 0 and their lead becomes a dot.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

bool looksBinary(const unsigned char* bytes, size_t n)
{
    if (bytes == nullptr || n < 1)
        return false;
    const size_t examined = std::min(n, kBinaryProbeBytes);
    size_t controls = 0;
    for (size_t i = 0; i < examined; ++i) {
        if (bytes[i] == 0)
            return true;
        if (bytes[i] < 32 && !isShownAsciiControl(bytes[i]))
            ++controls;
    }
    // Integer percent test: of 256 bytes, 26 controls (2600 > 2560) make the data binary and 25
    // (2500) do not.
    return controls * 100 > examined * kBinaryControlPercent;
}

size_t sanitizeUtf8ForDisplay(const char* src, size_t n, char* dst, size_t size)
{
    if (dst == nullptr || size < 1)
        return 0;
    const auto* in = reinterpret_cast<const unsigned char*>(src);
    if (in == nullptr)
        n = 0;
    size_t written = 0;
    auto put = [&](const unsigned char* piece, size_t length) {
        // size >= 1 and written never exceeds size - 1, so the subtraction cannot wrap and one
        // byte always stays free for the terminator.
        if (length > size - 1 - written)
            return false;
        std::copy(piece, piece + length, dst + written);
        written += length;
        return true;
    };
    for (size_t i = 0; i < n;) {
        const unsigned char c = in[i];
        bool fitted = true;
        if (c < 0x80) {
            // DEL and controls other than TAB, LF and CR become the dot, so a NUL byte never
            // reaches the output.
            fitted = (c >= 32 && c != 127) || isShownAsciiControl(c) ? put(&c, 1) : put(kDisplayDot, 2);
            ++i;
        } else if (const int length = displaySequenceLength(in, i, n); length > 0) {
            fitted = put(in + i, length);
            i += length;
        } else {
            fitted = put(kDisplayDot, 2);
            ++i;
        }
        if (!fitted)
            break;
    }
    dst[written] = '\0';
    return written;
}

String sanitizedForDisplay(const unsigned char* bytes, size_t n)
{
    // Each byte shows as at most two, and the text is terminated.
    if (n > (SIZE_MAX - 1) / 2)
        return String();
    const size_t size = 2 * n + 1;
    const std::unique_ptr<char[]> shown(new (std::nothrow) char[size]);
    if (!shown)
        return String();
    sanitizeUtf8ForDisplay(reinterpret_cast<const char*>(bytes), n, shown.get(), size);
    // The result contains no NUL, so building the String from the terminated text keeps all of it.
    return String(shown.get());
}

int countTextLines(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    int lines = 1;
    for (const char* p = text; *p != '\0'; ++p) {
        // CR LF is stepped over as one break. A break adds a line only when text follows it, so
        // "a\n" is 1 line and "\n\n" is 2.
        if (*p == '\r' && p[1] == '\n')
            ++p;
        if ((*p == '\r' || *p == '\n') && p[1] != '\0')
            ++lines;
    }
    return lines;
}

int clipUtf16Units(const wchar_t* text, int n)
{
    if (text == nullptr || n < 1)
        return 0;
    int k = std::min(n, kEditControlUnits);
    // k < n makes text[k] readable. If units 8191 and 8192 form a surrogate pair, k drops from
    // 8192 to 8191 so the pair stays whole.
    if (k < n && text[k - 1] >= 0xD800 && text[k - 1] <= 0xDBFF && text[k] >= 0xDC00 && text[k] <= 0xDFFF)
        --k;
    return k;
}
