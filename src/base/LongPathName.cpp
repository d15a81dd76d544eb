/*
 * Turns program and system paths into the three forms LongPathName keeps: the text for the wide
 * file functions, the plain path without a long-path prefix, and its UTF-8. A program path shorter
 * than the limit is passed exactly as written. A longer one is normalised by normalizeLongPath
 * into an absolute drive or UNC path and, if it is still too long, given the "\\?\" or "\\?\UNC\"
 * prefix. A system path is kept as given; its prefix is stripped only for the plain form, and only
 * when the path needs no parsing. Each refusal sets the thread's last error and leaves m_valid at
 * 0.
 */
#include "base/LongPathName.h"

#include "base/FilePathWatch.h"
#include "base/MemBlock.h"
#include "base/Memory.h"
#include "base/PathText.h"
#include "base/Utf8FromWide.h"
#include "base/Utf8Sequence.h"
#include "base/string/TextConverter.h"

#include <windows.h>

#include <cwchar>

namespace {

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool isAsciiLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

wchar_t upperAscii(wchar_t c)
{
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// word must be upper case and exactly length long. For example, "con" with length 3 matches "CON",
// but "co" with length 2 does not, since word[2] is 'N'.
bool equalsAsciiNoCase(const wchar_t* text, int length, const char* word)
{
    for (int i = 0; i < length; ++i) {
        if (word[i] == '\0' || upperAscii(text[i]) != static_cast<wchar_t>(word[i]))
            return false;
    }
    return word[length] == '\0';
}

// Two separators, "?" or ".", a separator: the system's own prefixes, which
// would switch off its parsing of whatever follows.
bool hasDevicePrefix(const wchar_t* path, int length)
{
    return length >= 4 && isSeparator(path[0]) && isSeparator(path[1]) && (path[2] == L'?' || path[2] == L'.') &&
           isSeparator(path[3]);
}

// Names the system maps to devices in every folder: writing to "con.txt" or
// "lpt1" would reach a device, not a file.
bool isReservedDeviceName(const wchar_t* element, int length)
{
    // The stem ends at the first '.' or ':', so "nul.txt" is checked as "nul" and "com1:" as
    // "com1".
    int stem = 0;
    while (stem < length && element[stem] != L'.' && element[stem] != L':')
        ++stem;
    if (equalsAsciiNoCase(element, stem, "CON") || equalsAsciiNoCase(element, stem, "PRN") ||
        equalsAsciiNoCase(element, stem, "AUX") || equalsAsciiNoCase(element, stem, "NUL"))
        return true;
    // COM and LPT are reserved only with exactly one more character: "com1" is reserved, while
    // "com" and "com10" are not.
    if (stem != 4 || !(equalsAsciiNoCase(element, 3, "COM") || equalsAsciiNoCase(element, 3, "LPT")))
        return false;
    const wchar_t digit = element[3];
    // The digits 1 to 9 count, and so do the superscript one, two and three.
    return (digit >= L'1' && digit <= L'9') || digit == 0x00B9 || digit == 0x00B2 || digit == 0x00B3;
}

// The system strips trailing dots and blanks from a name it parses; under the
// long-path prefix it does not, so such a name would make a file that other
// programs cannot open.
bool isValidElement(const wchar_t* element, int length)
{
    // Elements in the main loop are never empty, because runs of separators are skipped there. An
    // empty one comes from a UNC root without a server or share, such as "\\srv\".
    if (length < 1)
        return false;
    const wchar_t last = element[length - 1];
    if (last == L'.' || last == L' ')
        return false;
    return !isReservedDeviceName(element, length);
}

// An owned UTF-16 copy of length code units, terminated.
EncodedStr wideCopy(const wchar_t* text, int length)
{
    // This leaves room for the terminator. For example, 5 units with a 2-byte wchar_t take 12
    // bytes.
    const int bytes = (length + 1) * static_cast<int>(sizeof(wchar_t));
    wchar_t* buffer = static_cast<wchar_t*>(memAlloc(static_cast<size_t>(bytes), false));
    if (buffer == nullptr)
        return EncodedStr(static_cast<const wchar_t*>(nullptr));
    wmemcpy(buffer, text, static_cast<size_t>(length));
    buffer[length] = L'\0';
    return EncodedStr(kEncodingUtf16, buffer, bytes, 1);
}

bool isNull(const EncodedStr& text)
{
    return text.buffer() == nullptr;
}

}

EncodedStr normalizeLongPath(const wchar_t* path, int length)
{
    EncodedStr none(static_cast<const wchar_t*>(nullptr));
    if (path == nullptr || length < 1)
        return none;

    MemBlock outBlock((length + 2) * static_cast<int>(sizeof(wchar_t)));
    // Each element takes at least one unit and a separator, so length / 2 + 1 marks cover every
    // element a path of this length can hold.
    MemBlock marksBlock((length / 2 + 1) * static_cast<int>(sizeof(int)));
    wchar_t* out = static_cast<wchar_t*>(outBlock.getMemory());
    int* marks = static_cast<int*>(marksBlock.getMemory());
    if (out == nullptr || marks == nullptr)
        return none;

    int n = 0;
    int i = 0;
    // Only the first three units are checked. "c:/x" starts as "c:\", while "C:x" and relative
    // paths reach the refused branch.
    if (length >= 3 && isAsciiLetter(path[0]) && path[1] == L':' && isSeparator(path[2])) {
        out[n++] = path[0];
        out[n++] = L':';
        out[n++] = L'\\';
        i = 3;
    } else if (length >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        out[n++] = L'\\';
        out[n++] = L'\\';
        i = 2;
        // The server and then the share, each of which must be a valid element, written as
        // "\\server\share" with any run of separators between them collapsed.
        for (int part = 0; part < 2; ++part) {
            while (i < length && isSeparator(path[i]))
                ++i;
            const int start = i;
            while (i < length && !isSeparator(path[i]))
                ++i;
            if (!isValidElement(path + start, i - start))
                return none;
            if (part == 1)
                out[n++] = L'\\';
            wmemcpy(out + n, path + start, static_cast<size_t>(i - start));
            n += i - start;
        }
    } else {
        return none;
    }

    int markCount = 0;
    while (i < length) {
        while (i < length && isSeparator(path[i]))
            ++i;
        if (i >= length)
            break;
        const int start = i;
        while (i < length && !isSeparator(path[i]))
            ++i;
        const int elementLength = i - start;
        if (elementLength == 1 && path[start] == L'.')
            continue;
        // ".." cuts the output back to where the last kept element began, separator included.
        // Beyond the root it is ignored, so "C:\..\a" gives "C:\a" and "C:\a\..\b" gives "C:\b".
        if (elementLength == 2 && path[start] == L'.' && path[start + 1] == L'.') {
            if (markCount > 0)
                n = marks[--markCount];
            continue;
        }
        if (!isValidElement(path + start, elementLength))
            return none;
        // The mark is taken before the separator is written, so a later ".." also removes that
        // separator.
        marks[markCount++] = n;
        // A drive root already ends in a backslash and a UNC root does not, so the separator is
        // added only when it is missing.
        if (out[n - 1] != L'\\')
            out[n++] = L'\\';
        wmemcpy(out + n, path + start, static_cast<size_t>(elementLength));
        n += elementLength;
    }
    // A trailing separator in the input is kept: "C:\a\" stays "C:\a\", while "C:\" gets no second
    // one.
    if (isSeparator(path[length - 1]) && out[n - 1] != L'\\')
        out[n++] = L'\\';
    return wideCopy(out, n);
}

LongPathName::LongPathName(const char* utf8Path, int limit) : m_limit(limit)
{
    // A limit below 2 leaves no room for a path unit and its terminator.
    if (utf8Path == nullptr || *utf8Path == '\0' || limit < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    // The converter would turn malformed UTF-8 into U+FFFD, which names
    // another file.
    if (!isValidUtf8(utf8Path)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return;
    }
    EncodedStr wide(utf8Path);
    if (isNull(wide)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return;
    }
    fromWide(wide.wideOrDefault(L""), wide.wideLength());
    // Only an accepted path is reported, in its UTF-8 form.
    if (isValid())
        reportFilePathUse(m_utf8.getValue());
}

LongPathName::LongPathName(const wchar_t* widePath, int limit) : m_limit(limit)
{
    if (widePath == nullptr || *widePath == L'\0' || limit < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    fromWide(widePath, static_cast<int>(std::wcslen(widePath)));
    if (isValid())
        reportFilePathUse(m_utf8.getValue());
}

LongPathName::LongPathName(const wchar_t* systemPath)
{
    fromSystem(systemPath);
}

void LongPathName::fromWide(const wchar_t* path, int length)
{
    // Device prefixes are refused even on short paths, since a program path must pass through the
    // system's parsing.
    if (hasDevicePrefix(path, length)) {
        SetLastError(ERROR_INVALID_NAME);
        return;
    }
    // length + 1 counts the terminator. With the default limit of 260, a path of 259 units is
    // short and one of 260 is long.
    if (length + 1 <= m_limit) {
        // Short paths go to the system exactly as written; it parses them
        // itself, relative forms and forward slashes included.
        m_plain = wideCopy(path, length);
        m_wide = wideCopy(path, length);
    } else {
        m_plain = normalizeLongPath(path, length);
        if (isNull(m_plain)) {
            SetLastError(ERROR_INVALID_NAME);
            return;
        }
        const wchar_t* plain = m_plain.wideOrDefault(L"");
        // Normalising can shrink the path back under the limit, for example by resolving "..". The
        // unprefixed text is then used for both forms.
        if (m_plain.wideLength() + 1 <= m_limit) {
            m_wide = m_plain;
        } else {
            // Only a UNC root starts with a backslash. "\\srv\sh\x" becomes "\\?\UNC\srv\sh\x",
            // its two leading backslashes replaced by the prefix, and "C:\x" becomes "\\?\C:\x".
            const bool unc = plain[0] == L'\\';
            const wchar_t* prefix = unc ? L"\\\\?\\UNC\\" : L"\\\\?\\";
            const wchar_t* rest = unc ? plain + 2 : plain;
            const int prefixLength = static_cast<int>(std::wcslen(prefix));
            const int restLength = static_cast<int>(std::wcslen(rest));
            MemBlock joined((prefixLength + restLength + 1) * static_cast<int>(sizeof(wchar_t)));
            wchar_t* text = static_cast<wchar_t*>(joined.getMemory());
            if (text == nullptr) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return;
            }
            wmemcpy(text, prefix, static_cast<size_t>(prefixLength));
            wmemcpy(text + prefixLength, rest, static_cast<size_t>(restLength));
            m_wide = wideCopy(text, prefixLength + restLength);
        }
    }
    m_valid = finishUtf8() ? 1 : 0;
}

void LongPathName::fromSystem(const wchar_t* path)
{
    if (path == nullptr || *path == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    const int length = static_cast<int>(std::wcslen(path));
    // A path without a device prefix is taken as the system gave it, with no limit or
    // normalisation check.
    if (!hasDevicePrefix(path, length)) {
        m_plain = wideCopy(path, length);
    } else {
        // Of the device prefixes, only the long-path one "\\?\" is accepted.
        if (std::wcsncmp(path, L"\\\\?\\", 4) != 0) {
            SetLastError(ERROR_INVALID_NAME);
            return;
        }
        if (length >= 8 && equalsAsciiNoCase(path + 4, 3, "UNC") && path[7] == L'\\') {
            // There is room for the two backslashes that replace the eight-unit prefix, and for
            // the terminator.
            MemBlock uncBlock((length - 8 + 3) * static_cast<int>(sizeof(wchar_t)));
            wchar_t* unc = static_cast<wchar_t*>(uncBlock.getMemory());
            if (unc == nullptr) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return;
            }
            unc[0] = L'\\';
            unc[1] = L'\\';
            wmemcpy(unc + 2, path + 8, static_cast<size_t>(length - 8));
            m_plain = wideCopy(unc, length - 8 + 2);
        } else {
            m_plain = wideCopy(path + 4, length - 4);
        }
        // The prefix switched off the system's parsing; only a path that
        // needs none may lose it.
        EncodedStr normalized = normalizeLongPath(m_plain.wideOrDefault(L""), m_plain.wideLength());
        // The plain form is kept only when normalising leaves it unchanged. "\\?\C:\a\..\b" is
        // refused because, without the prefix, the system would read it as "C:\b"; relative text
        // is refused too.
        if (isNull(normalized) || std::wcscmp(normalized.wideOrDefault(L""), m_plain.wideOrDefault(L"")) != 0) {
            m_plain = EncodedStr(static_cast<const wchar_t*>(nullptr));
            SetLastError(ERROR_INVALID_NAME);
            return;
        }
    }
    // The wide form is always the system's text, with any prefix included.
    m_wide = wideCopy(path, length);
    m_valid = finishUtf8() ? 1 : 0;
}

bool LongPathName::finishUtf8()
{
    if (isNull(m_plain) || isNull(m_wide)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // UTF-8 is made from the plain form, so utf8() never carries a long-path prefix.
    if (!utf8FromWide(m_plain.wideOrDefault(L""), m_utf8)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return false;
    }
    return true;
}

String LongPathName::prefixedUtf8() const
{
    if (!isValid())
        return String();
    String result;
    return utf8FromWide(wideForm(), result) ? result : String();
}

LongPathName LongPathName::child(const wchar_t* name) const
{
    LongPathName result;
    // The parent's limit is copied even into an invalid result.
    result.m_limit = m_limit;
    if (!isValid())
        return result;
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return result;
    }
    String utf8Name;
    if (!utf8FromWide(name, utf8Name)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return result;
    }
    // The child is rebuilt through the UTF-8 constructor, so the joined path is checked,
    // normalised and reported anew against the same limit. A parent taken from the system is then
    // read as a program path.
    String joined = joinPath(m_utf8.getValue(), utf8Name.getValue());
    return LongPathName(joined.getValue(), m_limit);
}
