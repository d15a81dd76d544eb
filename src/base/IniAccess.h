#pragma once

#include "base/LongPathName.h"
#include "base/string/EncodedStr.h"

// What the INI reader, writer and write batch share: the calls to the wide
// private-profile functions.

bool iniWideFunctionsAvailable();

// UTF-16 of a UTF-8 name or value through the converter; false when it does
// not convert. A null text converts to no buffer.
bool iniToWide(const char* text, EncodedStr& out);

// Writes one value at once (null value: remove the key; null key: remove the
// section), in UTF-16, or with the ANSI function when the wide ones are
// missing or a text does not convert.
bool writeIniValueNow(const LongPathName& file, const char* section, const char* key, const char* value);

// Before a write that adds text: a file that does not exist yet is created
// holding only the UTF-16 byte-order mark, so that the system writes it in
// UTF-16 instead of the ANSI code page.
void prepareNewIniFile(const LongPathName& file);
