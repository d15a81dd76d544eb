#pragma once

#include "base/string/String.h"

#include <windows.h>
#include <oleauto.h>

// The two conversions at the edge to COM and to wide Windows text that
// callers across the program share, both through the string-converter
// service.

// The UTF-8 form of a UTF-16 text. out is emptied first; false for null,
// true for the empty text; otherwise true when the conversion gave at least
// one byte.
bool wideToUtf8(const wchar_t* wide, String& out);

// A new BSTR holding the UTF-16 form of a UTF-8 text (the empty text when it
// does not convert), for the caller to free with SysFreeString. S_OK, or
// E_OUTOFMEMORY with out null when the allocation fails.
HRESULT utf8ToBstr(BSTR* out, const char* utf8);
