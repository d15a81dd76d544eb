/*
 * Formats an error into BundleErrorText's fixed buffer and, when vsnprintf had to cut it, drops a
 * UTF-8 sequence left incomplete at the cut.
 */
#include "clipmon/bundle/BundleErrorText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Drops a UTF-8 sequence that the cut left incomplete at the end.
void dropCutSequence(char* text)
{
    size_t length = std::strlen(text);
    size_t lead = length;
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return;
    const auto first = static_cast<unsigned char>(text[lead - 1]);
    size_t wanted = 1;
    if ((first & 0xE0) == 0xC0)
        wanted = 2;
    else if ((first & 0xF0) == 0xE0)
        wanted = 3;
    else if ((first & 0xF8) == 0xF0)
        wanted = 4;
    // A cut that kept only E2 80 of a three-byte sequence has 2 of 3 bytes, so the text ends
    // before E2.
    if (length - (lead - 1) < wanted)
        text[lead - 1] = '\0';
}

} // namespace

void BundleErrorText::set(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int needed = std::vsnprintf(m_text, sizeof m_text, format, args);
    va_end(args);
    // A formatting error leaves the text empty.
    if (needed < 0)
        m_text[0] = '\0';
    else if (needed >= kSize)
        dropCutSequence(m_text);
}
