/*
 * Plug-in text utilities as thin wrappers over the program's menu-label, UTF-8 sanitising,
 * hex-dump, matching and hashing helpers. Each wrapper checks the plug-in's pointers and lengths
 * before calling its helper, and each one that fills a buffer leaves it NUL-terminated whenever
 * one is given.
 */
#include "cliphost/services/TextUtilityCodes.h"

#include "base/Fnv1a.h"
#include "cliphost/HostCall.h"
#include "entries/view/MenuLabel.h"
#include "search/TextMatch.h"
#include "wnd/view/DisplayText.h"
#include "wnd/view/HexDump.h"

#include <chrono>
#include <cstring>

void menuLabelForPlugin(char* out, int outLength, const char* text, int doubleAmpersands)
{
    // Without a buffer of at least one byte there is no room even for the NUL, so nothing is
    // written at all.
    if (out == nullptr || outLength < 1)
        return;
    String label;
    makeMenuLabel(text, label, doubleAmpersands != 0);
    copyTextToBuffer(out, outLength, label.getValue());
}

int sanitizeUtf8ForPlugin(char* out, int outLength, const void* data, int length)
{
    if (out == nullptr || outLength < 1)
        return 0;
    // The data is not read when there is none to read.
    if (data == nullptr || length < 1) {
        out[0] = '\0';
        return 0;
    }
    // Never more than outLength - 1 bytes are written.
    return static_cast<int>(sanitizeUtf8ForDisplay(static_cast<const char*>(data), static_cast<size_t>(length), out,
                                                   static_cast<size_t>(outLength)));
}

int hexDumpForPlugin(char* out, int outLength, const void* data, int length, int startOffset)
{
    if (out == nullptr || outLength < 1)
        return 0;
    // The buffer is terminated before any line is formatted, so a return for missing data or a
    // first line too long still leaves an empty text.
    out[0] = '\0';
    if (data == nullptr || length < 1)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    int written = 0;
    for (int position = 0; position < length; position += kHexDumpBytesPerLine) {
        char line[kHexDumpLineBuffer];
        // The last line takes only what remains: for 40 bytes the lines hold 16, 16 and 8 bytes at
        // positions 0, 16 and 32.
        const int count = length - position < kHexDumpBytesPerLine ? length - position : kHexDumpBytesPerLine;
        // The offset is summed as unsigned, so a large startOffset plus the position wraps around
        // instead of overflowing a signed int.
        const int lineLength = formatHexDumpLine(bytes + position, count,
                                                 static_cast<unsigned>(startOffset) + static_cast<unsigned>(position),
                                                 line, sizeof(line));
        // The line, its "\n" and the final NUL.
        if (written + lineLength + 2 > outLength)
            break;
        std::memcpy(out + written, line, static_cast<size_t>(lineLength));
        written += lineLength;
        out[written++] = '\n';
        // The NUL is rewritten after every line, so a break on a later line still leaves the text
        // ending after the last whole line.
        out[written] = '\0';
    }
    return written;
}

int textMatchesForPlugin(const char* text, const char* pattern, int flags)
{
    if (text == nullptr || pattern == nullptr)
        return 0;
    // Any match is folded to 1, and the same fixed budget applies to every plug-in's call.
    return textMatches(text, pattern, flags, std::chrono::milliseconds(kPluginMatchBudgetMs)) ? 1 : 0;
}

uint64_t hash64ForPlugin(const void* data, int length)
{
    // A negative length, or null data that claims bytes, gives 0 without hashing anything.
    if (length < 0 || (data == nullptr && length > 0))
        return 0;
    // FNV-1a over no bytes leaves the offset basis unchanged, so it is returned directly and null
    // data with length 0 is accepted.
    if (length == 0)
        return kFnv1a64OffsetBasis;
    return fnv1a64(data, static_cast<size_t>(length));
}
