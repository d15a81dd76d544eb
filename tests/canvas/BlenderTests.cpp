/*
 * Checks the four blenders through all three entry points, blendPixel, blendPixelInto and
 * blendRow, which must agree on every case. It also checks their names, scaled rows stepping in
 * 16.16 fixed point and the clamping of alpha to 0..255.
 */
#include "wnd/canvas/Blender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct BlendCase
{
    Blender* blender;
    uint32_t destination;
    uint32_t source;
    int alpha;
    uint32_t expected;
};

// Every byte of the two pixels differs, so each byte position is checked on
// its own: d = a 0x80, r 0x40, g 0x20, b 0x10; s = a 0x40, r 0x20, g 0x10, b 0x08.
constexpr uint32_t kBlendD = 0x80402010;
constexpr uint32_t kBlendS = 0x40201008;

TEST(Blenders, CombineEachByteByTheirFormula)
{
    const BlendCase cases[] = {
        {&normalBlender(), kBlendD, kBlendS, 255, 0xA0502814},
        {&normalBlender(), kBlendD, kBlendS, 128, 0x90482412},
        {&normalBlender(), kBlendD, kBlendS, 0, kBlendD},
        {&normalBlender(), kBlendD, 0xFF336699, 255, 0xFF336699},  // an opaque source at 255 is the source
        {&medianBlender(), kBlendD, kBlendS, 255, kBlendD},
        {&medianBlender(), kBlendD, kBlendS, 128, 0x6030180C},
        {&medianBlender(), kBlendD, kBlendS, 0, kBlendS},
        {&addBlender(), kBlendD, kBlendS, 255, 0xC0603018},
        {&addBlender(), kBlendD, kBlendS, 128, 0xA0502814},
        {&addBlender(), 0xF0F0F0F0, 0x20304050, 255, 0xFFFFFFFF},  // clamped at 255
        {&subtractBlender(), kBlendD, kBlendS, 255, 0x40201008},
        {&subtractBlender(), kBlendD, kBlendS, 128, 0x6030180C},
        {&subtractBlender(), 0x10203040, 0x20304050, 255, 0x00000000},  // clamped at 0
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(std::string(c.blender->name()) + " at " + std::to_string(c.alpha));
        EXPECT_EQ(c.blender->blendPixel(c.destination, c.source, c.alpha), c.expected);
        uint32_t into = c.destination;
        c.blender->blendPixelInto(&into, c.source, c.alpha);
        EXPECT_EQ(into, c.expected);
        // Two pixels check that blendRow advances both pointers and does not stop after the first
        // pixel.
        uint32_t row[2] = {c.destination, c.destination};
        const uint32_t sources[2] = {c.source, c.source};
        c.blender->blendRow(row, sources, c.alpha, 2);
        EXPECT_EQ(row[0], c.expected);
        EXPECT_EQ(row[1], c.expected);
    }
}

TEST(Blenders, HaveTheirNames)
{
    struct Named { Blender* blender; const char* name; const char* shortName; };
    const Named names[] = {
        {&normalBlender(), "Normal", "adj"},
        {&medianBlender(), "Median", "med"},
        {&addBlender(), "Add", "add"},
        {&subtractBlender(), "Subtract", "sub"},
    };
    for (const Named& n : names) {
        EXPECT_STREQ(n.blender->name(), n.name);
        EXPECT_STREQ(n.blender->shortName(), n.shortName);
        EXPECT_EQ(n.blender->canBlend(), 1);
    }
}

TEST(Blenders, ScaledRowReadsTheSourcePixelUnderEachStep)
{
    const uint32_t source[3] = {0x01010101, 0x02020202, 0x04040404};
    std::vector<uint32_t> row(6, 0x10101010);
    // Half a pixel per step from 0: 0, 0, 1, 1, 2, 2.
    addBlender().blendScaledRow(6, source, row.data(), 0, 0x8000, 255);
    // Each output byte is 0x10 plus the byte of the source pixel under that step: 0x10 + 0x02 =
    // 0x12.
    EXPECT_EQ(row, (std::vector<uint32_t>{0x11111111, 0x11111111, 0x12121212, 0x12121212, 0x14141414, 0x14141414}));
}

TEST(Blenders, AlphaOutsideAByteIsClamped)
{
    EXPECT_EQ(addBlender().blendPixel(kBlendD, kBlendS, 1000), addBlender().blendPixel(kBlendD, kBlendS, 255));
    // A negative alpha acts as 0, which leaves the destination unchanged under add.
    EXPECT_EQ(addBlender().blendPixel(kBlendD, kBlendS, -7), kBlendD);
}

} // namespace
