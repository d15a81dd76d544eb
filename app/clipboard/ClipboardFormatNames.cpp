#include "clipboard/ClipboardFormatNames.h"

#include "base/Utf8FromWide.h"
#include "base/string/EncodedStr.h"

#include <windows.h>

#include <cstring>

namespace {

struct StandardFormat
{
    uint32_t number;
    const char* name;
};

const StandardFormat kStandardFormats[] = {
    {1, "CF_TEXT"},          {2, "CF_BITMAP"},          {3, "CF_METAFILEPICT"},  {4, "CF_SYLK"},
    {5, "CF_DIF"},           {6, "CF_TIFF"},            {7, "CF_OEMTEXT"},       {8, "CF_DIB"},
    {9, "CF_PALETTE"},       {10, "CF_PENDATA"},        {11, "CF_RIFF"},         {12, "CF_WAVE"},
    {13, "CF_UNICODETEXT"},  {14, "CF_ENHMETAFILE"},    {15, "CF_HDROP"},        {16, "CF_LOCALE"},
    {17, "CF_DIBV5"},        {128, "CF_OWNERDISPLAY"},  {129, "CF_DSPTEXT"},     {130, "CF_DSPBITMAP"},
    {131, "CF_DSPMETAFILEPICT"}, {142, "CF_DSPENHMETAFILE"},
};

constexpr uint32_t kFirstRegisteredFormat = 0xC000;
const char kUnnamedPrefix[] = "CF_0x";

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The number of a name that clipboardFormatName made for a format without a
// name: "CF_0x" and four capital hexadecimal digits. Registering such a text
// would file the data under a new format no program reads, while numbers
// below the registered range (private formats 0x200 to 0x2FF among them)
// mean the same in every session. A registered number whose name could not
// be read has no meaning in another session: 0.
bool unnamedFormatNumber(const char* name, uint32_t& number)
{
    const size_t prefixLen = sizeof(kUnnamedPrefix) - 1;
    if (std::strncmp(name, kUnnamedPrefix, prefixLen) != 0 || std::strlen(name) != prefixLen + 4)
        return false;
    uint32_t value = 0;
    for (size_t i = prefixLen; i < prefixLen + 4; ++i) {
        const int digit = hexDigit(name[i]);
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    number = value < kFirstRegisteredFormat ? value : 0;
    return true;
}

}

String clipboardFormatName(uint32_t number)
{
    for (const StandardFormat& format : kStandardFormats) {
        if (format.number == number)
            return String(format.name);
    }
    if (number >= kFirstRegisteredFormat) {
        wchar_t buffer[255] = {};
        if (GetClipboardFormatNameW(number, buffer, 255) > 0) {
            String name;
            if (utf8FromWide(buffer, name) && !name.isEmpty())
                return name;
        }
    }
    return StringPrintf("CF_0x%04X", number);
}

uint32_t clipboardFormatFromName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    for (const StandardFormat& format : kStandardFormats) {
        if (std::strcmp(format.name, name) == 0)
            return format.number;
    }
    uint32_t number = 0;
    if (unnamedFormatNumber(name, number))
        return number;
    EncodedStr wide(name);
    if (wide.isEmpty())
        return 0;
    return RegisterClipboardFormatW(wide.wideOrDefault(L""));
}

uint32_t entryTypeForFormatName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return 4;
    if (std::strcmp(name, "CF_UNICODETEXT") == 0 || std::strcmp(name, "CF_TEXT") == 0 ||
        std::strcmp(name, "CF_OEMTEXT") == 0)
        return 0;
    if (std::strcmp(name, "CF_BITMAP") == 0 || std::strcmp(name, "CF_DIB") == 0 || std::strcmp(name, "CF_DIBV5") == 0)
        return 1;
    if (std::strcmp(name, "CF_HDROP") == 0)
        return 2;
    return 4;
}
