#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"

#include <cstdint>

// SNIPPET: "CSV1", the u32 byte lengths of the text head and of the display
// line, then both texts (no terminators).
inline constexpr int kMaxSnippetTextBytes = 65536;
inline constexpr int kMaxSnippetFileBytes = 12 + 2 * kMaxSnippetTextBytes;

// False when a text is too long, holds a zero byte or is not valid UTF-8.
bool buildSnippetFile(const String& head, const String& line, MemBlock& out);
// False for a file that breaks the layout: other magic, a length above
// 65536, a size other than 12 + A + B, a zero byte or invalid UTF-8.
bool parseSnippetFile(const void* bytes, int64_t size, String& head, String& line);
