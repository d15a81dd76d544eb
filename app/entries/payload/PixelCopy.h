#pragma once

#include "base/MemBlock.h"

#include <windows.h>

#include <cstdint>

// Pixels taken from the clipboard: width × height 32-bit pixels, rows
// top-down, each as stored in a 32-bpp DIB (blue, green, red, alpha bytes),
// with the fnv1a64 hash of all of them.
struct PixelCopy
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t hash = 0;
    MemBlock pixels;

    bool hasPixels() const { return pixels.getSize() > 0; }
    const void* data() const { return pixels.getMemory(); }
    void release();
};

// A packed 32-bpp DIB (40-byte header, optional colour table, then rows in
// either direction) copied top-down; false leaves out empty.
bool copyDibPixels(const void* bytes, size_t byteCount, PixelCopy& out);
// The same reader; without requirePlanesAndBits the plane count and bit
// count are not examined (32-bit rows are assumed).
bool readDib32(const void* bytes, size_t byteCount, bool requirePlanesAndBits, PixelCopy& out);
bool copyDibHandlePixels(HGLOBAL dib, PixelCopy& out);
// Any bitmap the system can draw, copied as 32-bpp pixels.
bool copyBitmapPixels(HBITMAP bitmap, PixelCopy* out);
