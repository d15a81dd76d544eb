#pragma once

#include "base/string/String.h"

// The UTF-8 form of a UTF-16 text, through the string-converter service.
// False, with out unchanged, for an unpaired surrogate (the converter would
// put U+FFFD in its place, and a name changed so names another file) or a
// failed conversion. A null or empty text gives the empty text.
bool utf8FromWide(const wchar_t* text, String& out);

// The same as a value: the empty text when it does not convert.
String stringFromWide(const wchar_t* text);
