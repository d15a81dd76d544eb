/*
 * Owns a NUL-terminated UTF-16 copy on the framework allocator. The copy is made either by
 * converting UTF-8 with MultiByteToWideChar or by copying wide text through adopt, and utf8()
 * converts it back with WideCharToMultiByte. Any failure leaves the object null with length 0.
 */
#include "base/WideText.h"

#include "base/Memory.h"

#include <windows.h>

#include <cwchar>
#include <utility>

WideText::WideText(const char* utf8)
{
    if (utf8 == nullptr)
        return;
    // With length -1 the count includes the terminator: "abc" gives 4 code units, so m_length ends
    // as 3.
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (count <= 0)
        return;
    m_text = static_cast<wchar_t*>(memAlloc(static_cast<size_t>(count) * sizeof(wchar_t), false));
    if (m_text == nullptr)
        return;
    // The second pass must fill exactly the measured count; otherwise the buffer is freed and the
    // text stays null.
    if (MultiByteToWideChar(CP_UTF8, 0, utf8, -1, m_text, count) != count) {
        memFree(m_text);
        m_text = nullptr;
        return;
    }
    m_length = count - 1;
}

WideText::~WideText()
{
    memFree(m_text);
}

WideText::WideText(WideText&& other) noexcept
    : m_text(std::exchange(other.m_text, nullptr)), m_length(std::exchange(other.m_length, 0))
{
}

WideText& WideText::operator=(WideText&& other) noexcept
{
    if (this != &other) {
        memFree(m_text);
        m_text = std::exchange(other.m_text, nullptr);
        m_length = std::exchange(other.m_length, 0);
    }
    return *this;
}

WideText WideText::fromWide(const wchar_t* text, int length)
{
    WideText copy;
    if (text != nullptr)
        copy.adopt(text, length < 0 ? static_cast<int>(std::wcslen(text)) : length);
    return copy;
}

String WideText::utf8() const
{
    if (m_text == nullptr)
        return String();
    // The byte count includes the terminator, and the result is set only when the second pass
    // writes exactly that many bytes.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, m_text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return String();
    char* text = static_cast<char*>(memAlloc(static_cast<size_t>(bytes), false));
    if (text == nullptr)
        return String();
    String result;
    if (WideCharToMultiByte(CP_UTF8, 0, m_text, -1, text, bytes, nullptr, nullptr) == bytes)
        result = text;
    memFree(text);
    return result;
}

bool WideText::adopt(const wchar_t* text, int length)
{
    // Allocates length + 1 units so the terminator always fits, even for a zero-length copy; on
    // failure the text stays null.
    m_text = static_cast<wchar_t*>(memAlloc((static_cast<size_t>(length) + 1) * sizeof(wchar_t), false));
    if (m_text == nullptr)
        return false;
    if (length > 0)
        memCopy(m_text, text, static_cast<size_t>(length) * sizeof(wchar_t));
    m_text[length] = L'\0';
    m_length = length;
    return true;
}
