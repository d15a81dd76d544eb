#pragma once

#include "base/string/String.h"

#include <windows.h>

#include <cstddef>

// The UTF-8 form of a CF_UNICODETEXT handle. Fails for a null handle, one
// that cannot be locked or holds fewer than 2 bytes, text without a NUL
// inside its block, or a failed conversion. The text may be empty.
bool readUnicodeTextHandle(HANDLE handle, String& out);
// The same over the bytes of such a block.
bool readUnicodeTextBytes(const void* bytes, size_t size, String& out);
