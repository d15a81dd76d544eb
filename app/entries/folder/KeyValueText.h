#pragma once

#include <cstdint>
#include <string>

// The "key=value" lines of an entry folder's text files (META and
// FACETS.ACTIVE).

// The value of key: the key counts only at the start of a line, its last
// occurrence wins, and the value ends at "\r", "\n" or the end of the text.
bool findKeyValue(const std::string& text, const char* key, std::string& value);
// 1 to 16 hexadecimal digits of either case.
bool parseHexDigits(const std::string& value, uint64_t* out);
