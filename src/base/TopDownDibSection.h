#pragma once

#include <windows.h>

#include <cstdint>

// False when a side is below 1 or width × height (unsigned) exceeds
// 0x1FFFFFFF; else size is width × height × 4.
bool bitmapByteSize(int width, int height, uint64_t* size);

// The header of 32-bpp top-down pixels (BI_RGB, one plane).
BITMAPINFO topDownBitmapInfo(int width, int height);

// A 32-bpp top-down DIB section (BI_RGB, one plane) for the screen device
// context, zero-filled by the system; null on failure. bits receives the
// pixel pointer.
HBITMAP createTopDownDibSection(int width, int height, void** bits);
