#pragma once

#include <cstdint>

// The plug-ins' text utilities and the program's facts. Pure functions: any
// thread may call them.

// Code 180: the one-line menu label of the text, each "&" doubled when
// asked, copied into out (at most outLength - 1 bytes and a NUL). Nothing
// for a null out or an outLength below 1.
void menuLabelForPlugin(char* out, int outLength, const char* text, int doubleAmpersands);

// Code 600: the bytes as displayable UTF-8 (invalid sequences and control
// characters but TAB, LF and CR become U+00B7). 0 for a null out or an
// outLength below 1; null data or a length below 1 give an empty text and
// 0.
int sanitizeUtf8ForPlugin(char* out, int outLength, const void* data, int length);

// Code 610: a hex dump of the bytes, one "\n"-ended line per 16 bytes with
// offsets from startOffset; a line that would not fit with its "\n" and the
// NUL ends the dump. The length of the text; 0 for a null out or an
// outLength below 1, and an empty text for null data or a length below 1.
int hexDumpForPlugin(char* out, int outLength, const void* data, int length, int startOffset);

// Code 720: 0 for a null text or pattern, else whether the text matches
// (flag 1 regular expression, 2 case-sensitive, 4 whole words) within the
// plug-ins' time budget.
int textMatchesForPlugin(const char* text, const char* pattern, int flags);
inline constexpr int kPluginMatchBudgetMs = 100;

// Code 1210: FNV-1a 64 of the bytes; the offset basis for none, 0 for a
// negative length or null data with a length.
uint64_t hash64ForPlugin(const void* data, int length);
