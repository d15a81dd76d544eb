#pragma once

// 1 to 4 for a well-formed UTF-8 sequence starting at p (continuation bytes of
// the form 10xxxxxx, not overlong, no surrogate, nothing above U+10FFFF); 0
// for a null pointer, the terminator or a malformed sequence.
int utf8SequenceLength(const char* p);

// True when the whole text is well-formed UTF-8 (null counts as empty).
bool isValidUtf8(const char* text);
