#pragma once

#include "wnd/canvas/Canvas.h"

// A canvas over the caller's top-down 32-bit pixels, which it never frees. It
// has no device context, so GDI reaches its pixels only through the blits.
class MemCanvas : public Canvas
{
public:
    // pitch: bytes from one row to the next, at least width * 4 and a whole
    // number of pixels; other pixels, or a side below 1, are not used.
    MemCanvas(void* bits, int width, int height, int pitch);
};
