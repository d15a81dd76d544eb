#pragma once

#include "base/string/String.h"

#include <windows.h>

// Item texts on their way to the wide drawing functions.

// An item's text split at its first TAB: the label and the right column.
struct MenuTextParts
{
    String left;
    String right;
    bool hasRight = false;
};

MenuTextParts splitMenuText(const char* text);

// The UTF-16 form of a UTF-8 text, cut to at most 511 units without
// splitting a surrogate pair (the limit of the system menu's own drawing).
class MenuWideText
{
public:
    explicit MenuWideText(const char* utf8);
    const wchar_t* get() const { return m_text; }
    int length() const { return m_length; }

    static constexpr int kMaxUnits = 511;

private:
    wchar_t m_text[kMaxUnits + 1] = {};
    int m_length = 0;
};

// The byte offset of an item's mnemonic: the character after the first "&"
// that is not part of a "&&" pair; -1 when there is none ("&" at the end).
int menuMnemonicOffset(const char* text);
// The text as a screen reader says it: single "&" marks dropped, "&&" as
// "&", the TAB before the right column as ", ".
String menuSpokenText(const char* text);
// The bytes of the whole UTF-8 character at offset (1 to 4 by its lead byte,
// fewer where the text ends first).
int utf8SequenceLength(const char* text, int offset);

// The text starts with prefix, compared byte by byte after toupper, a single
// "&" of the text skipped and its "&&" read as one "&".
bool menuTextStartsWith(const char* text, const char* prefix);

// DrawTextW(DT_CALCRECT | DT_SINGLELINE) of a text with the DC's font: "&"
// marks count as the system draws them. 0 x 0 for an empty text.
SIZE measureMenuTextPart(HDC hdc, const String& text);
