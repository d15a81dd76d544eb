/*
 * Builds the short strings menus show: a one-line label from arbitrary text, a bitmap size caption
 * and a length-capped title. The label is assembled in a std::string and copied into the String
 * only at the end.
 */
#include "entries/view/MenuLabel.h"

#include "base/string/Utf8Text.h"

#include <cstring>
#include <string>

void makeMenuLabel(const char* text, String& out, bool doubleAmpersands)
{
    const char* p = (text && *text) ? text : "<empty>";
    // Text made only of blanks falls back to the same placeholder as null or empty text.
    while (*p == '\r' || *p == '\n' || *p == '\t' || *p == ' ')
        ++p;
    if (!*p)
        p = "<empty>";

    std::string label;
    int characters = 0;
    for (; *p; ++p) {
        const unsigned char byte = static_cast<unsigned char>(*p);
        // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) count. The loop stops at the
        // lead byte of the 513th character, so no character is split: "é" is two bytes but one
        // character.
        if ((byte & 0xC0) != 0x80 && ++characters > kMenuLabelCharacters)
            break;
        if (byte == '\t' || byte == '\n' || byte == '\r') {
            label += ' ';
        } else {
            label += static_cast<char>(byte);
            if (byte == '&' && doubleAmpersands)
                label += '&';
        }
    }
    out = label.c_str();
}

void textLabel(const char* text, String& out)
{
    makeMenuLabel(text, out, false);
}

void bitmapSizeLabel(int width, int height, String& out)
{
    if (width < 1 || height < 1)
        out = "Bitmap - dimensions unavailable";
    else
        out = StringPrintf("Bitmap - %dx%d", width, height);
}

String normalizeTitle(const char* text)
{
    constexpr size_t kTitleBytes = 16384;
    String title(text ? text : "");
    if (title.len() > static_cast<int>(kTitleBytes)) {
        title.truncChars(static_cast<int>(kTitleBytes));
        trimToValidUtf8(title);
    }
    return title;
}
