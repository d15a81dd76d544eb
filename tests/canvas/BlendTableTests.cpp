/*
 * Checks the shared lookup tables of blendTables, each indexed by blendIndex of a row value and a
 * column value. Row zero is zero in every quotient-like table, which keeps a division by zero out
 * of them, and the cases pin the rounding and saturation of each table with worked numbers.
 */
#include "wnd/canvas/BlendTables.h"

#include <gtest/gtest.h>

namespace {

const BlendTables& tables()
{
    return blendTables();
}

TEST(BlendTables, MultiplyRoundsToNearestAndIsZeroInRowZero)
{
    for (unsigned b = 0; b < 256; ++b) {
        EXPECT_EQ(tables().multiply[blendIndex(0, b)], 0) << b;
        EXPECT_EQ(tables().multiply[blendIndex(255, b)], b) << b;
    }
    // The expected values are a times b over 255 rounded to nearest, and each case is also checked
    // with its operands swapped.
    struct Case { unsigned a, b, product; };
    const Case cases[] = {
        {128, 128, 64},  // 64.25
        {1, 128, 1},     // 0.502 rounds up
        {1, 127, 0},     // 0.498 rounds down
        {200, 100, 78},  // 78.43
        {254, 254, 253}, // 253.0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tables().multiply[blendIndex(c.a, c.b)], c.product) << c.a << " x " << c.b;
        EXPECT_EQ(tables().multiply[blendIndex(c.b, c.a)], c.product) << c.b << " x " << c.a;
    }
}

TEST(BlendTables, UnpremultiplyIsZeroInRowZeroAndSaturatesAboveTheAlpha)
{
    // Row 0 would divide by zero: no colour survives an alpha of 0.
    for (unsigned b = 0; b < 256; ++b)
        EXPECT_EQ(tables().unpremultiply[blendIndex(0, b)], 0) << b;
    // The expected values are the colour times 255 over the alpha, truncated and then held at 255:
    // 64 x 255 / 128 = 127.5 gives 127.
    struct Case { unsigned a, b, colour; };
    const Case cases[] = {
        {255, 77, 77},    // opaque: unchanged
        {128, 64, 127},   // 127.5 truncated
        {100, 100, 255},  // the colour equals the alpha
        {10, 200, 255},   // above the alpha: saturates instead of wrapping to 76
        {1, 255, 255},
        {64, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tables().unpremultiply[blendIndex(c.a, c.b)], c.colour) << c.a << ", " << c.b;
}

TEST(BlendTables, QuotientsAreZeroInRowZeroAndDoNotWrapAboveOne)
{
    for (unsigned b = 0; b < 256; ++b) {
        EXPECT_EQ(tables().quotient16[blendIndex(0, b)], 0u) << b;
        EXPECT_EQ(tables().quotient15[blendIndex(0, b)], 0u) << b;
    }
    // The quotients are the column shifted by 16 or 15 over the row: (1 << 16) / 2 = 0x8000.
    EXPECT_EQ(tables().quotient16[blendIndex(2, 1)], 0x8000u);
    EXPECT_EQ(tables().quotient15[blendIndex(1, 1)], 0x8000u);
    // 255 << 16 needs more than 16 bits, so the entry keeps the full quotient rather than
    // wrapping.
    EXPECT_EQ(tables().quotient16[blendIndex(1, 255)], 255u << 16);
    EXPECT_EQ(tables().quotient15[blendIndex(4, 255)], (255u << 15) / 4);
    // multiply16 holds a times b over 255 in 16.16 fixed point: 255 x 1 gives exactly 1 << 16.
    EXPECT_EQ(tables().multiply16[blendIndex(255, 255)], 255u << 16);
    EXPECT_EQ(tables().multiply16[blendIndex(255, 1)], 1u << 16);
}

TEST(BlendTables, SaturatedSumAndDifferenceStayInAByte)
{
    // 200 + 100 is held at 255, and 50 - 100 is held at 0.
    EXPECT_EQ(tables().saturatedSum[blendIndex(200, 100)], 255);
    EXPECT_EQ(tables().saturatedSum[blendIndex(100, 50)], 150);
    EXPECT_EQ(tables().saturatedDifference[blendIndex(50, 100)], 0);
    EXPECT_EQ(tables().saturatedDifference[blendIndex(100, 30)], 70);
}

} // namespace
