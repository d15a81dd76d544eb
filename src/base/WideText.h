#pragma once

#include "base/string/String.h"

#include <cstddef>

// The conversion between the program's UTF-8 text and the UTF-16 of the wide
// Windows functions, for the code that sits right at such a call.

// An owned UTF-16 copy of a UTF-8 text. A null text gives no copy (get() is
// null); the empty text gives an empty one. With strict set, malformed UTF-8
// gives no copy either; otherwise it turns into U+FFFD.
class WideText
{
public:
    WideText() = default;
    explicit WideText(const char* utf8, bool strict = false);
    ~WideText();
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;
    WideText(WideText&& other) noexcept;
    WideText& operator=(WideText&& other) noexcept;

    // An owned copy of a UTF-16 text (length code units, or up to its
    // terminator when length is -1); null gives no copy.
    static WideText fromWide(const wchar_t* text, int length = -1);

    const wchar_t* get() const { return m_text; }
    const wchar_t* orEmpty() const { return m_text != nullptr ? m_text : L""; }
    bool isNull() const { return m_text == nullptr; }
    // Code units before the terminator.
    int length() const { return m_length; }
    // Writable text, for functions that edit a path in place.
    wchar_t* data() { return m_text; }

private:
    bool adopt(const wchar_t* text, int length);

    wchar_t* m_text = nullptr;
    int m_length = 0;
};

// The UTF-8 form of a UTF-16 text (length code units, or up to its terminator
// when length is -1). ok, when given, tells a failed conversion (the result is
// then empty) from an empty text. Unpaired surrogates fail.
String stringFromWide(const wchar_t* text, int length = -1, bool* ok = nullptr);
