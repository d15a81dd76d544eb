/*
 * Converts between UTF-8 and UTF-16 with the Windows conversion calls and reads the current
 * directory. Each buffer is sized by a first call that only measures. Buffers come from memAlloc
 * and are released with memFree, except the one wideFromUtf8Text hands to its caller.
 */
#include "api/PlatformText.h"

#include "base/Memory.h"

#include <windows.h>

String utf8FromWideText(const wchar_t* text)
{
    if (text == nullptr)
        return String();
    // With length -1 the size includes the terminator, so the second call must write exactly size
    // bytes, terminator and all.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return String();
    char* buffer = static_cast<char*>(memAlloc(static_cast<size_t>(size), true));
    if (buffer == nullptr)
        return String();
    String result;
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, size, nullptr, nullptr) == size)
        result = buffer;
    memFree(buffer);
    return result;
}

String currentDirectoryText()
{
    // The directory may change between the two calls; try again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD size = GetCurrentDirectoryW(0, nullptr);
        if (size == 0)
            return String();
        wchar_t* buffer = static_cast<wchar_t*>(memAlloc(size * sizeof(wchar_t), true));
        if (buffer == nullptr)
            return String();
        const DWORD length = GetCurrentDirectoryW(size, buffer);
        String result;
        if (length > 0 && length < size)
            result = utf8FromWideText(buffer);
        memFree(buffer);
        // A length not below size means the directory grew between the two calls; the loop then
        // measures again, at most three times. A failed second call (length 0) ends here with an
        // empty text.
        if (length < size)
            return result;
    }
    return String();
}

wchar_t* wideFromUtf8Text(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // MB_ERR_INVALID_CHARS makes malformed UTF-8 fail the conversion rather than be replaced, so
    // such text gives null.
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (units <= 0)
        return nullptr;
    wchar_t* buffer = static_cast<wchar_t*>(memAlloc(static_cast<size_t>(units) * sizeof(wchar_t), true));
    if (buffer == nullptr)
        return nullptr;
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, buffer, units) != units) {
        memFree(buffer);
        return nullptr;
    }
    return buffer;
}
