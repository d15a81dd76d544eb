#pragma once

#include "base/string/String.h"

#include <cstdint>

// True when the bytes are UTF-8 that a strict conversion accepts and hold no
// zero byte. A negative count or missing bytes is false, a count of 0 true.
bool isValidUtf8Bytes(const void* bytes, int64_t count);

// True when the whole text converts strictly to UTF-16 (an empty text does).
bool isValidUtf8Text(const char* text);

// Removes the last character until the text is valid UTF-8 or empty.
void trimToValidUtf8(String& text);

// Number of UTF-8 characters: bytes that are not continuation bytes.
int utf8CharacterCount(const char* text);

// Number of '&' in the text.
int ampersandCount(const char* text);
