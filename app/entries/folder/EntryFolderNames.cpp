/*
 * Builds and parses the names used in entry folders: percent-escaped text for values and file-name
 * parts, the timestamped "CLIP-" folder name and its numbered variants, and the MAIN, FACET and
 * FACETV file names. Escaping and unescaping go through ParsedUrl::encode and ParsedUrl::decode.
 * sanitizeFileNamePart adds the trailing-dot rule on top of escaping. The MAIN and FACET builders
 * pass the format name through it, and the FACETV builder does too unless the result is too long.
 * parseFacetFileName and isAcceptedFacetvName check names read back from disk, and
 * parseEntryFolderTimeText turns a folder name back into UTC text.
 */
#include "entries/folder/EntryFolderNames.h"

#include "base/ParsedUrl.h"
#include "base/PathText.h"

#include <cstdio>
#include <cstring>

namespace {

// Checks the two characters after a '%' in isAcceptedFacetvName. A '\0' fails here, so a '%' at
// the end of a name is refused.
bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Only these characters may appear unescaped in an accepted FACETV name. Path separators are not
// among them, so an accepted name stays a single component of the folder.
bool isPlainNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// A trailing '.' of a file-name part, written out.
void escapeTrailingDot(String& part)
{
    // Only one dot is replaced: "abc." becomes "abc%2E", and "a.." becomes "a.%2E", which no
    // longer ends in '.'.
    if (part.lastChar() != '.')
        return;
    String text;
    // len() is at least 1 here because the last character is '.', so this copies every byte except
    // that dot.
    text.setN(part.getValue(), static_cast<size_t>(part.len() - 1));
    part = StringFromPieces(text.getValue(), "%2E");
}

} // namespace

String escapeFolderText(const char* text)
{
    // Works on a copy, because ParsedUrl::encode rewrites its argument in place.
    String escaped(text);
    ParsedUrl::encode(escaped);
    return escaped;
}

String unescapeFolderText(const char* text)
{
    String decoded(text);
    ParsedUrl::decode(decoded, false);
    return decoded;
}

String sanitizeFileNamePart(const char* name)
{
    // Escaping runs first, so the only '.' this can replace is one that escapeFolderText left at
    // the end.
    String part = escapeFolderText(name);
    escapeTrailingDot(part);
    return part;
}

String entryFolderBaseName(const SYSTEMTIME& t)
{
    // Every field has a fixed width, so for four-digit years two base names compare as text in the
    // same order as their times.
    return StringPrintf("CLIP-%04d%02d%02d-%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                        t.wSecond);
}

String numberedFolderName(const char* name, int number)
{
    // For example, name "X" and number 2 give "X-2".
    return StringPrintf("%s-%d", safeCStr(name), number);
}

bool parseEntryFolderTimeText(const char* folder, String& out, const TIME_ZONE_INFORMATION* zone)
{
    // out is cleared first, so every false return leaves it empty.
    out = "";
    if (!folder || !*folder)
        return false;
    // The trailing separator is stripped first, so a path ending in "\" still yields the folder's
    // own name.
    const String last = pathWithoutTrailingSeparator(folder);
    const char* name = getFilenamePart(last.getValue());
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // sscanf ignores text after the sixth field, so a numbered variant such as "...-2" parses to
    // the same time. Field ranges are not checked here.
    if (std::sscanf(name, "CLIP-%4d%2d%2d-%2d%2d%2d", &year, &month, &day, &hour, &minute, &second) != 6)
        return false;
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(day);
    local.wHour = static_cast<WORD>(hour);
    local.wMinute = static_cast<WORD>(minute);
    local.wSecond = static_cast<WORD>(second);
    SYSTEMTIME utc{};
    // With a null zone, the Windows call uses the current time zone. An impossible time makes the
    // call fail, and that failure returns false.
    if (!TzSpecificLocalTimeToSystemTime(zone, &local, &utc))
        return false;
    // Milliseconds are dropped. The result is UTC, marked by the trailing 'Z'.
    out = StringPrintf("%04d-%02d-%02dT%02d:%02d:%02dZ", utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute,
                       utc.wSecond);
    return true;
}

String mainFileName(int slot, uint32_t type, const char* formatName)
{
    // For example, slot 0, type 3 and name "Text" give "MAIN.0.3.Text". The type is printed
    // unsigned.
    return StringPrintf("MAIN.%d.%u.%s", slot, type, sanitizeFileNamePart(formatName).getValueSafe());
}

String facetFileName(int slot, const char* formatName)
{
    return StringPrintf("FACET.%d.%s", slot, sanitizeFileNamePart(formatName).getValueSafe());
}

bool parseFacetFileName(const char* name, int* slot, String* formatName)
{
    if (!name || std::strncmp(name, "FACET.", 6) != 0)
        return false;
    const char* p = name + 6;
    // The digits accumulate in 64 bits, and anything above INT32_MAX is refused before it could
    // overflow.
    int64_t value = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        if (value > INT32_MAX)
            return false;
        ++p;
    }
    // The name needs at least one digit, a '.', and a non-empty name after it.
    // "FACET.12.HTML%20Format" gives slot 12 and "HTML Format".
    if (p == digits || *p != '.' || !p[1])
        return false;
    // Either output may be null when the caller only wants the check.
    if (slot)
        *slot = static_cast<int>(value);
    if (formatName)
        *formatName = unescapeFolderText(p + 1);
    return true;
}

String facetvFileName(int index, const char* formatName, int attempt)
{
    const String prefix = StringPrintf("FACETV.%d.", index);
    const String suffix = attempt > 0 ? StringPrintf("-%d", attempt) : String();
    // For example, index 3 with attempt 2 gives prefix "FACETV.3." (9 bytes) and suffix "-2" (2
    // bytes), leaving room for 244 bytes.
    const int room = 255 - prefix.len() - suffix.len();
    String part = sanitizeFileNamePart(formatName);
    if (part.len() > room) {
        // Only a sanitized part that is too long is redone, by encoding the raw name again with
        // urlEncode and room as its limit.
        part = safeCStr(formatName);
        urlEncode(part, room > 0 ? room : 0);
        // With no suffix, trailing dots are stripped because they would end the file name. With a
        // suffix, the name ends in a digit instead.
        if (suffix.isEmpty()) {
            while (part.lastChar() == '.')
                part.setN(part.getValue(), static_cast<size_t>(part.len() - 1));
        }
    }
    return StringFromPieces(prefix.getValue(), part.getValue(), suffix.getValue());
}

bool isAcceptedFacetvName(const char* name)
{
    // The name needs the prefix plus at least one more character. The loop then checks every
    // character from the start, including the prefix, which is all plain characters.
    if (!name || std::strncmp(name, "FACETV.", 7) != 0 || !name[7])
        return false;
    for (const char* p = name; *p; ++p) {
        if (*p == '%') {
            // Because of short-circuit evaluation, p[2] is read only after p[1] proved to be a hex
            // digit, so a trailing "%" or "%A" is refused without reading past the end.
            if (!isHexDigit(p[1]) || !isHexDigit(p[2]))
                return false;
            p += 2;
        } else if (!isPlainNameChar(*p)) {
            return false;
        }
    }
    return true;
}
