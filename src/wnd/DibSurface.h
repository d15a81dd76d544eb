#pragma once

#include "base/ScopedHandles.h"

#include <windows.h>

// A memory device context holding a 32-bit top-down DIB section of its own,
// for pixels we read or write directly (screen samples, alpha surfaces,
// theme colour probes). Everything is released with the object.
class DibSurface
{
public:
    DibSurface() = default;
    ~DibSurface() { reset(); }
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    // Compatible with reference (the screen when null); the pixels start at 0.
    bool create(HDC reference, int width, int height);
    void reset();

    HDC dc() const { return m_dc.get(); }
    HBITMAP bitmap() const { return m_bitmap.get(); }
    void* bits() const { return m_bits; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Bytes per row.
    int pitch() const { return m_width * 4; }
    // The pixel's 0xAARRGGBB value; 0 outside.
    DWORD pixel(int x, int y) const;

private:
    ScopedMemoryDC m_dc;
    ScopedGdiObject<HBITMAP> m_bitmap;
    ScopedSelectObject m_selection;
    void* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};
