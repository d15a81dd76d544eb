/*
 * Converts GUIDs to and from braced hexadecimal text, gives them a total order and a cheap
 * equality test, and wraps one value in Guid. Guid's parse goes through parseGuidText, while its
 * text form comes from StringFromGuid.
 */
#include "base/Guid.h"

#include "base/string/StringFunctions.h"

#include <objbase.h>

#include <cstdio>
#include <cstring>

char* guidToText(const GUID& guid, char* buffer)
{
    // Fixed field widths in upper case. Data4 prints as two bytes, a dash, then six bytes, which
    // makes the 38 characters.
    std::snprintf(buffer, kGuidTextSize, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return buffer;
}

GUID parseGuidText(const char* text)
{
    if (text == nullptr)
        return INVALID_GUID;
    if (strEqualNoCase(text, "@all@"))
        return ALL_GUID;
    // Skips only the five characters of "guid:", so "GUID:{…}" continues as "{…}".
    if (strCompareNoCasePrefix(text, "guid:{") == 0)
        text += 5;
    // Reached only when the text did not start with "guid:{".
    if (strEqualNoCase(text, "guid:default"))
        return ALL_GUID;
    // A text lacking either brace is rejected before sscanf runs.
    if (std::strchr(text, '{') == nullptr || std::strchr(text, '}') == nullptr)
        return INVALID_GUID;

    // Blanks in the format match any run of white space, none included.
    unsigned data1 = 0;
    unsigned data2 = 0;
    unsigned data3 = 0;
    unsigned bytes[8] = {};
    // The widths are maximums: a field with fewer hex digits still converts. Data4's first two
    // bytes come before the dash.
    const int filled = std::sscanf(text, " { %08x - %04x - %04x - %02x%02x - %02x%02x%02x%02x%02x%02x } ", &data1, &data2,
                                   &data3, &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5], &bytes[6],
                                   &bytes[7]);
    // All eleven fields must convert, or the result is the all-zero value.
    if (filled != 11)
        return INVALID_GUID;

    GUID guid{};
    guid.Data1 = data1;
    guid.Data2 = static_cast<unsigned short>(data2);
    guid.Data3 = static_cast<unsigned short>(data3);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<unsigned char>(bytes[i]);
    return guid;
}

// Compares as unsigned numbers field by field, so 0xFFFFFFFF sorts after 1.
int guidOrder(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1)
        return a.Data1 < b.Data1 ? -1 : 1;
    if (a.Data2 != b.Data2)
        return a.Data2 < b.Data2 ? -1 : 1;
    if (a.Data3 != b.Data3)
        return a.Data3 < b.Data3 ? -1 : 1;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i])
            return a.Data4[i] < b.Data4[i] ? -1 : 1;
    }
    return 0;
}

int guidCompare(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1)
        return static_cast<int>(a.Data1 - b.Data1);
    if (a.Data2 != b.Data2)
        return a.Data2 - b.Data2;
    if (a.Data3 != b.Data3)
        return a.Data3 - b.Data3;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i])
            return a.Data4[i] - b.Data4[i];
    }
    return 0;
}

String Guid::toText() const
{
    return StringFromGuid(m_value);
}

void Guid::fromText(const char* text)
{
    m_value = parseGuidText(text);
}

long Guid::generate()
{
    // The HRESULT is returned unchanged as long.
    return CoCreateGuid(&m_value);
}

void Guid::setNull()
{
    m_value = INVALID_GUID;
}

void Guid::setAll()
{
    m_value = ALL_GUID;
}
