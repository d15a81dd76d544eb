/*
 * Converts UTF-16 to UTF-8 after rejecting unpaired surrogates, so a malformed name fails instead
 * of being altered. The surrogate check runs first. Only then is the caller's text wrapped and
 * converted into a local String, which is assigned to out only on success.
 */
#include "base/Utf8FromWide.h"

#include "base/string/EncodedStr.h"
#include "base/string/TextConverter.h"

#include <cwchar>

namespace {

bool hasUnpairedSurrogate(const wchar_t* text)
{
    // A high surrogate at the end is caught because the terminator is outside the low range. ++p
    // steps over the low half of a valid pair.
    for (const wchar_t* p = text; *p; ++p) {
        if (*p >= 0xD800 && *p <= 0xDBFF) {
            if (p[1] < 0xDC00 || p[1] > 0xDFFF)
                return true;
            ++p;
        } else if (*p >= 0xDC00 && *p <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

}

bool utf8FromWide(const wchar_t* text, String& out)
{
    if (text == nullptr || *text == L'\0') {
        out = nullptr;
        return true;
    }
    if (hasUnpairedSurrogate(text))
        return false;
    // Wraps the caller's text without copying it.
    const int bytes = static_cast<int>((std::wcslen(text) + 1) * sizeof(wchar_t));
    // bytes counts the terminator: 'ab' with a 2-byte wchar_t gives 6.
    EncodedStr wide(kEncodingUtf16, const_cast<wchar_t*>(text), bytes, 0);
    String converted;
    if (wide.toUtf8String(converted) < 1)
        return false;
    out = converted;
    return true;
}

String stringFromWide(const wchar_t* text)
{
    String out;
    utf8FromWide(text, out);
    return out;
}
