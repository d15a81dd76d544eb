#pragma once

#include "base/MemBlock.h"

#include <cstdint>

// Reads the data of one format of the clipboard the caller holds open into
// out (resized to the data's size). Fails when there is no data, its size is
// 0 or above 2147483647 bytes, or it cannot be locked; noData (when given)
// tells whether the clipboard had no data for the format at all.
bool readClipboardBytes(uint32_t number, MemBlock& out, bool* noData);

// Whether a "CanIncludeInClipboardHistory" value forbids recording: data
// that is missing, shorter than 4 bytes, or whose first 32-bit value is 0.
bool isZeroDwordMarker(const void* bytes, size_t size);

// A recorded clipboard sequence number (0: none) that equals current.
bool sequenceMatches(uint32_t recorded, uint32_t current);
