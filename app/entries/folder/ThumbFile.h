#pragma once

#include "base/MemBlock.h"
#include "entries/view/ResidentThumbnail.h"

#include <cstdint>

// THUMB: a 40-byte bitmap information header (top-down, 32 bits, no
// compression) and the pixels.
inline constexpr int kMaxThumbFileBytes = 40 + kThumbnailBoxWidth * kThumbnailBoxHeight * 4;

// False for a thumbnail without shown pixels.
bool buildThumbFile(const ResidentThumbnail& thumbnail, MemBlock& out);
// A stored thumbnail; false (and a blank thumbnail) for anything but 40 to
// 524,328 bytes of a top-down 32-bit header and exactly its pixels.
bool readThumbFile(const void* bytes, int64_t size, GraphicalThumbnail& out);
// Whether a read thumbnail fits a source of the given size: exactly its box
// size, or not smaller than that nor larger than the source and of the same
// aspect ratio, allowing for the truncation of the sizes.
bool thumbFitsSource(int thumbWidth, int thumbHeight, int sourceWidth, int sourceHeight);
