#pragma once

#include <cstdint>

// A pixel is 32 bits holding the bytes blue, green, red and alpha in memory
// order; alpha is the top byte of the value.

inline unsigned pixelByte(uint32_t pixel, int i)
{
    return (pixel >> (8 * i)) & 0xFFu;
}

inline unsigned pixelAlpha(uint32_t pixel)
{
    return pixel >> 24;
}

inline uint32_t pixelFromBytes(unsigned b0, unsigned b1, unsigned b2, unsigned b3)
{
    return b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
}

// The same operation on each of the four bytes.
template <class Op>
uint32_t eachPixelByte(uint32_t d, uint32_t s, Op op)
{
    return pixelFromBytes(op(pixelByte(d, 0), pixelByte(s, 0)), op(pixelByte(d, 1), pixelByte(s, 1)),
                          op(pixelByte(d, 2), pixelByte(s, 2)), op(pixelByte(d, 3), pixelByte(s, 3)));
}
