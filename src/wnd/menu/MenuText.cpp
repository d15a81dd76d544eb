/*
 * Prepares menu item texts for drawing and for screen readers: it splits a text at its first TAB
 * into label and right column, converts UTF-8 to a bounded UTF-16 buffer, measures it with
 * DrawTextW, finds the mnemonic, matches typed prefixes and builds the spoken form. The functions
 * that take a C string, except utf8SequenceLength, pass it through safeCStr before scanning.
 */
#include "wnd/menu/MenuText.h"

#include "base/string/EncodedStr.h"

#include <cctype>
#include <cstring>

MenuTextParts splitMenuText(const char* text)
{
    MenuTextParts parts;
    const char* safe = safeCStr(text);
    const char* tab = std::strchr(safe, '\t');
    if (tab == nullptr) {
        parts.left = safe;
        return parts;
    }
    // The label is the bytes before the TAB: "Open\tCtrl+O" gives left "Open" (4 bytes) and right
    // "Ctrl+O", and any later TAB stays in the right part.
    parts.left.setN(safe, static_cast<size_t>(tab - safe));
    parts.right = tab + 1;
    parts.hasRight = true;
    return parts;
}

MenuWideText::MenuWideText(const char* utf8)
{
    const EncodedStr wide(safeCStr(utf8));
    const wchar_t* source = wide.wideOrDefault(L"");
    int length = wide.wideLength();
    if (length > kMaxUnits) {
        length = kMaxUnits;
        // A high surrogate whose partner would be cut off goes too.
        if (IS_HIGH_SURROGATE(source[length - 1]))
            --length;
    }
    // length is at most kMaxUnits here, and m_text has kMaxUnits + 1 slots, so the terminator
    // written next always fits.
    std::memcpy(m_text, source, static_cast<size_t>(length) * sizeof(wchar_t));
    m_text[length] = L'\0';
    m_length = length;
}

SIZE measureMenuTextPart(HDC hdc, const String& text)
{
    if (text.isEmpty())
        return SIZE{0, 0};
    const MenuWideText wide(text.getValue());
    RECT rect = {0, 0, 0, 0};
    DrawTextW(hdc, wide.get(), wide.length(), &rect, DT_CALCRECT | DT_SINGLELINE);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

int menuMnemonicOffset(const char* text)
{
    const char* safe = safeCStr(text);
    for (int i = 0; safe[i] != '\0'; ++i) {
        if (safe[i] != '&')
            continue;
        // A "&&" pair is a literal ampersand: i skips its second byte so that it never starts a
        // mnemonic. For "A&&B&C" the pair at 1 is skipped and 5 is returned.
        if (safe[i + 1] == '&') {
            ++i;
            continue;
        }
        return safe[i + 1] != '\0' ? i + 1 : -1;
    }
    return -1;
}

bool menuTextStartsWith(const char* text, const char* prefix)
{
    const char* t = safeCStr(text);
    for (const char* p = safeCStr(prefix); *p != '\0'; ++p) {
        // A single "&" is stepped over before comparing, so "&File" starts with "fi". For "&&" the
        // first byte is skipped and the second is compared as a literal "&".
        if (*t == '&')
            ++t;
        if (*t == '\0' || std::toupper(static_cast<unsigned char>(*t)) != std::toupper(static_cast<unsigned char>(*p)))
            return false;
        ++t;
    }
    return true;
}

String menuSpokenText(const char* text)
{
    const char* safe = safeCStr(text);
    String spoken;
    const char* run = safe;
    for (const char* p = safe; *p != '\0'; ++p) {
        if (*p != '&' && *p != '\t')
            continue;
        // The run before each mark is copied; a single "&" adds nothing and is dropped, and every
        // TAB becomes ", ", so "&Save\tCtrl+S" gives "Save, Ctrl+S".
        spoken.catn(run, static_cast<size_t>(p - run));
        if (*p == '\t') {
            spoken.cat(", ");
        } else if (p[1] == '&') {
            spoken.cat("&");
            ++p;
        }
        run = p + 1;
    }
    spoken.cat(run);
    return spoken;
}

int utf8SequenceLength(const char* text, int offset)
{
    const unsigned char lead = static_cast<unsigned char>(text[offset]);
    // Only the lead byte sets the wanted length and continuation bytes are not checked. The
    // terminator alone cuts it short: 0xE2, one byte, then NUL gives 2.
    const int wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    int length = 1;
    while (length < wanted && text[offset + length] != '\0')
        ++length;
    return length;
}
