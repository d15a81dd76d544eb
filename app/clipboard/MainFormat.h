#pragma once

#include <cstdint>
#include <vector>

class LiveClipboardSource;

// The main format of a clipboard, the one choice every reader makes:
// CF_UNICODETEXT, CF_BITMAP, CF_DIB, CF_HDROP in this order when available,
// else the first enumerated format that is recordable, kept as bytes and
// not a standard format; 0 when there is none.
uint32_t pickMainFormat(LiveClipboardSource& source, uint32_t ignoreFormat);
// The same of the clipboard the caller holds open.
uint32_t pickMainFormat(uint32_t ignoreFormat);
// The second rule alone, over formats listed before.
uint32_t pickMainFormatFromList(const std::vector<uint32_t>& listed, uint32_t ignoreFormat);
