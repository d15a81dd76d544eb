#pragma once

#include "base/string/String.h"

#include <cstddef>

// Text checks and clean-ups for showing arbitrary bytes as text.

// True when the first min(n, 256) bytes look like binary data: a NUL among
// them, or more than 10 % control bytes other than TAB, LF and CR. False for
// null or n < 1.
bool looksBinary(const unsigned char* bytes, size_t n);

// Copies n source bytes into dst as valid UTF-8 without control characters,
// NUL-terminated: TAB, LF, CR and printable ASCII stay; other control bytes
// and DEL become U+00B7; well-formed sequences (not overlong, no surrogate,
// at most U+10FFFF) stay; any other byte becomes U+00B7 and the next byte is
// read afresh. Copying stops at the first piece that would not fit in
// size - 1 bytes, so 2n + 1 bytes always hold the whole result. Returns the
// bytes written; nothing for a null dst or a size below 1.
size_t sanitizeUtf8ForDisplay(const char* src, size_t n, char* dst, size_t size);

// The whole sanitised form of n bytes; empty when the memory for it cannot
// be had, as for content that is not available.
String sanitizedForDisplay(const unsigned char* bytes, size_t n);

// Lines of the text: a line ends at CR, LF or CR LF, and a final line break
// adds no empty line. 0 for null or empty.
int countTextLines(const char* text);

// How many of n UTF-16 units an edit control is given: at most 8192, one less
// when the cut would split a surrogate pair. 0 for null or n < 1.
int clipUtf16Units(const wchar_t* text, int n);
