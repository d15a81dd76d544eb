/*
 * Parses and formats the ';'-separated GUID lists the registry saves, accepting only the exact
 * braced 38-character form with hex digits and dashes at fixed places.
 */
#include "cliphost/render/RendererRegistry.h"

#include "base/HexDigit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Two braces, 32 hex digits and four dashes.
constexpr int kGuidTextLength = 38;

// The hex digits of text[from, from + count); false at any other character.
bool readHex(const char* text, int from, int count, uint64_t* value)
{
    *value = 0;
    for (int i = from; i < from + count; ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0)
            return false;
        *value = (*value << 4) | static_cast<uint64_t>(digit);
    }
    return true;
}

bool parseToken(const char* token, size_t length, GUID* guid)
{
    // Dashes sit at 9, 14, 19 and 24 between the five hex groups of 8, 4, 4, 4 and 12 digits.
    if (length != kGuidTextLength || token[0] != '{' || token[37] != '}' || token[9] != '-' || token[14] != '-' ||
        token[19] != '-' || token[24] != '-')
        return false;
    uint64_t data1 = 0;
    uint64_t data2 = 0;
    uint64_t data3 = 0;
    if (!readHex(token, 1, 8, &data1) || !readHex(token, 10, 4, &data2) || !readHex(token, 15, 4, &data3))
        return false;
    GUID value = {static_cast<unsigned long>(data1), static_cast<unsigned short>(data2),
                  static_cast<unsigned short>(data3), {}};
    // The last eight bytes: two from the fourth group, six from the fifth, two digits each,
    // skipping the dash at 24.
    static constexpr int kByteOffsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        uint64_t byte = 0;
        if (!readHex(token, kByteOffsets[i], 2, &byte))
            return false;
        value.Data4[i] = static_cast<unsigned char>(byte);
    }
    // A GUID that guidIsNull reports is refused like malformed text.
    if (guidIsNull(value))
        return false;
    *guid = value;
    return true;
}

} // namespace

bool parseStrictGuidText(const char* text, GUID* guid)
{
    return text != nullptr && parseToken(text, std::strlen(text), guid);
}

std::vector<GUID> parseGuidList(const char* text, bool allowBuiltIn)
{
    std::vector<GUID> guids;
    const char* position = text != nullptr ? text : "";
    // Bad tokens, repeats and, unless allowBuiltIn, built-in GUIDs are skipped silently; once the
    // cap of accepted GUIDs is reached the rest of the text is ignored. A valid token, junk, then
    // the same token again give one GUID.
    while (static_cast<int>(guids.size()) < kMaxRendererListGuids) {
        const char* end = std::strchr(position, ';');
        const size_t length = end != nullptr ? static_cast<size_t>(end - position) : std::strlen(position);
        GUID guid = INVALID_GUID;
        if (parseToken(position, length, &guid) && (allowBuiltIn || !isBuiltInRendererGuid(guid)) &&
            std::find(guids.begin(), guids.end(), guid) == guids.end())
            guids.push_back(guid);
        if (end == nullptr)
            break;
        position = end + 1;
    }
    return guids;
}

String formatGuidList(const std::vector<GUID>& guids)
{
    String text("");
    for (const GUID& guid : guids) {
        // Null GUIDs are dropped, and the separator goes only between entries.
        if (guidIsNull(guid))
            continue;
        if (!text.isEmpty())
            text.cat(";");
        text.cat(StringFromGuid(guid).getValue());
    }
    return text;
}
