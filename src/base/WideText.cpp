#include "base/WideText.h"

#include "base/Memory.h"

#include <windows.h>

#include <climits>
#include <cwchar>
#include <utility>

WideText::WideText(const char* utf8, bool strict)
{
    if (utf8 == nullptr)
        return;
    const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
    const int count = MultiByteToWideChar(CP_UTF8, flags, utf8, -1, nullptr, 0);
    if (count <= 0)
        return;
    m_text = static_cast<wchar_t*>(memAlloc(static_cast<size_t>(count) * sizeof(wchar_t), false));
    if (m_text == nullptr)
        return;
    if (MultiByteToWideChar(CP_UTF8, flags, utf8, -1, m_text, count) != count) {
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

bool WideText::adopt(const wchar_t* text, int length)
{
    m_text = static_cast<wchar_t*>(memAlloc((static_cast<size_t>(length) + 1) * sizeof(wchar_t), false));
    if (m_text == nullptr)
        return false;
    if (length > 0)
        memCopy(m_text, text, static_cast<size_t>(length) * sizeof(wchar_t));
    m_text[length] = L'\0';
    m_length = length;
    return true;
}

String stringFromWide(const wchar_t* text, int length, bool* ok)
{
    if (ok != nullptr)
        *ok = true;
    String result;
    if (text == nullptr)
        return result;
    const size_t units = length < 0 ? std::wcslen(text) : static_cast<size_t>(length);
    if (units == 0)
        return result;
    if (units > INT_MAX / 4) {
        if (ok != nullptr)
            *ok = false;
        return result;
    }
    const int count = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(units), nullptr, 0, nullptr, nullptr);
    char* bytes = count > 0 ? static_cast<char*>(memAlloc(static_cast<size_t>(count) + 1, false)) : nullptr;
    if (bytes == nullptr ||
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(units), bytes, count, nullptr, nullptr) != count) {
        memFree(bytes);
        if (ok != nullptr)
            *ok = false;
        return result;
    }
    result.setN(bytes, static_cast<size_t>(count));
    memFree(bytes);
    return result;
}
