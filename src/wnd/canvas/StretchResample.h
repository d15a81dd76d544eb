#pragma once

#include <cstdint>

// The scaling behind the stretch blits, from source pixels into a buffer of
// the destination size. Source coordinates are in 1/65536 of a pixel (16.16
// fixed point, 64 bits wide so that the floating-point blit fits too). Only
// source pixels inside the source are read; a destination pixel whose whole
// footprint lies outside it is left as it is.

struct StretchPixels
{
    uint32_t* bits;  // top-down rows
    int width;
    int height;
    int pitch;       // bytes, at least width * 4
};

// Each destination pixel is the average of the source pixels it covers, each
// byte weighted by the covered area.
void stretchBoxFilter(const StretchPixels& source, int64_t x, int64_t y, int64_t w, int64_t h, const StretchPixels& target);

// Each destination pixel interpolates its four source neighbours at
// x + i * stepX (y + j * stepY), with weights of the upper eight bits of the
// fraction. Positions left of (above) the source are skipped; positions past
// its last column (row) take the last one.
void stretchBilinear(const StretchPixels& source, int64_t x, int64_t y, int64_t stepX, int64_t stepY,
                     const StretchPixels& target);
