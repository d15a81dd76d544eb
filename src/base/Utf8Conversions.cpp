/*
 * Converts UTF-16 to a UTF-8 String, and UTF-8 to a BSTR, through EncodedStr.
 */
#include "base/Utf8Conversions.h"

#include "base/string/EncodedStr.h"

bool wideToUtf8(const wchar_t* wide, String& out)
{
    out = nullptr;
    if (wide == nullptr)
        return false;
    if (*wide == L'\0')
        return true;
    const EncodedStr text(wide);
    return text.toUtf8String(out) > 0;
}

HRESULT utf8ToBstr(BSTR* out, const char* utf8)
{
    const EncodedStr wide(utf8);
    *out = SysAllocStringLen(wide.wideOrDefault(L""), static_cast<UINT>(wide.wideLength()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}
