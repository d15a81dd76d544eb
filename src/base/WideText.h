#pragma once

#include "base/string/String.h"

#include <cstddef>

// An owned UTF-16 text on the framework allocator: a working buffer for code
// at a wide Windows call.
//
// The UTF-8 constructor and utf8() convert without the string-converter
// service. Only code that must convert before the service exists or while it
// fails uses them: the assertion box, the debugger output, the command line
// handed to the framework start and the start directory read before WinMain.
// Everything else converts through EncodedStr, so that the conversion lives
// in one service.
class WideText
{
public:
    WideText() = default;
    // A null text gives no copy (get() is null); malformed UTF-8 turns into
    // U+FFFD.
    explicit WideText(const char* utf8);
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
    // The UTF-8 form; empty for no text or one that does not convert.
    String utf8() const;

private:
    bool adopt(const wchar_t* text, int length);

    wchar_t* m_text = nullptr;
    int m_length = 0;
};
