#pragma once

#include "base/string/String.h"

// UTF-8 texts of what the framework reads from Windows. They are built to
// any length: a path is not cut to 260 bytes, which a folder with non-ASCII
// names passes long before Windows' own limit.

// The UTF-8 form of a UTF-16 text; empty when it does not convert.
String utf8FromWideText(const wchar_t* text);

// The process's current directory, without any fixed-size buffer.
String currentDirectoryText();

// An owned UTF-16 form of a UTF-8 text; null when it does not convert.
// Free with memFree.
wchar_t* wideFromUtf8Text(const char* text);
