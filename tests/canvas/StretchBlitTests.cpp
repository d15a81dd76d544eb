/*
 * Tests Canvas::stretchBlit, whose source rectangle is in 16.16 fixed point, and stretchBlitFloat,
 * whose source rectangle is in doubles. Each test fills a destination with kUntouched, draws into
 * it and compares its pixels row by row, so a pixel still equal to kUntouched was not written.
 * Shrinking averages the covered source pixels, and enlarging interpolates between neighbours and
 * clamps at the last column and row. With alpha 255, premultiplied pixels are blended; with −1
 * they are copied. StretchAtPageEnd places each source at the end of readable memory, so a read
 * past its last pixel stops the program.
 */
#include "CanvasTestSupport.h"

#include "wnd/canvas/BltCanvas.h"
#include "wnd/canvas/MemCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One source pixel in 16.16 fixed point, the unit of stretchBlit's source rectangle.
constexpr int kFixed = 65536;
// Fill for every destination before drawing, so pixels still equal to it were left alone.
constexpr uint32_t kUntouched = 0xFF0A0B0C;

uint32_t grey(unsigned level)
{
    // level × 0x010101 puts the level into each of the three colour bytes, so grey(200) is
    // 0xFFC8C8C8.
    return 0xFF000000u | level * 0x010101u;
}

// Stretches the whole source into a fresh destination of the given size that
// shows kUntouched, and answers the destination's pixels row by row.
std::vector<std::vector<uint32_t>> stretchWhole(Canvas& source, int width, int height, int dstW, int dstH, int alpha = -1)
{
    BltCanvas target(dstW, dstH);
    fillCanvas(target, kUntouched);
    // The source width and height go in as fixed point, for example 16 pixels as 16 × 65536.
    source.stretchBlit(0, 0, width * kFixed, height * kFixed, &target, 0, 0, dstW, dstH, alpha);
    std::vector<std::vector<uint32_t>> rows;
    for (int y = 0; y < dstH; ++y)
        rows.push_back(canvasRow(target, y));
    return rows;
}

std::vector<std::vector<uint32_t>> uniformRows(int width, int height, uint32_t value)
{
    return std::vector<std::vector<uint32_t>>(static_cast<size_t>(height), std::vector<uint32_t>(static_cast<size_t>(width), value));
}

TEST(StretchBlit, ShrinkingAUniformSourceKeepsItsValue)
{
    BltCanvas source(16, 16);
    fillCanvas(source, 0xFF336699);
    EXPECT_EQ(stretchWhole(source, 16, 16, 5, 3), uniformRows(5, 3, 0xFF336699));
    // 16 columns shrink to 7 while 16 rows grow to 20, and both directions keep a uniform value.
    EXPECT_EQ(stretchWhole(source, 16, 16, 7, 20), uniformRows(7, 20, 0xFF336699));  // shrinks across only
}

TEST(StretchBlit, ShrinkingTwoHalvesAveragesThem)
{
    BltCanvas source(4, 2);
    for (int y = 0; y < 2; ++y) {
        uint32_t* row = canvasTestRow(source, y);
        row[0] = row[1] = 0x00000000;
        row[2] = row[3] = 0xC8C8C8C8;  // 200 in every byte
    }
    // Every byte, alpha included, averages (0 + 0 + 200 + 200) / 4 = 100, which is 0x64.
    EXPECT_EQ(stretchWhole(source, 4, 2, 1, 1), uniformRows(1, 1, 0x64646464));
}

TEST(StretchBlit, EmptySizesOrNoPixelsDrawNothing)
{
    BltCanvas source(4, 4);
    fillCanvas(source, 0xFFFFFFFF);
    MemCanvas withoutPixels(nullptr, 4, 4, 16);
    struct Case { const char* what; Canvas* from; int srcW, srcH, dstW, dstH; };
    const Case cases[] = {
        {"0-wide destination", &source, 4 * kFixed, 4 * kFixed, 0, 3},
        {"0-high destination", &source, 4 * kFixed, 4 * kFixed, 3, 0},
        {"negative destination", &source, 4 * kFixed, 4 * kFixed, -3, 3},
        {"0-wide source", &source, 0, 4 * kFixed, 3, 3},
        {"0-high source", &source, 4 * kFixed, 0, 3, 3},
        {"source without pixels", &withoutPixels, 4 * kFixed, 4 * kFixed, 3, 3},
    };
    for (const Case& c : cases) {
        BltCanvas target(3, 3);
        fillCanvas(target, kUntouched);
        // Both entry points must give up on each empty size or missing pixel data without touching
        // the target.
        c.from->stretchBlit(0, 0, c.srcW, c.srcH, &target, 0, 0, c.dstW, c.dstH, -1);
        c.from->stretchBlitFloat(0, 0, c.srcW / double(kFixed), c.srcH / double(kFixed), &target, 0, 0, c.dstW, c.dstH, -1);
        EXPECT_EQ(canvasRow(target, 0), (std::vector<uint32_t>(3, kUntouched))) << c.what;
    }
}

TEST(StretchBlit, SameSizeIsAnExactCopy)
{
    BltCanvas source(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            canvasTestRow(source, y)[x] = 0x01020304u * static_cast<uint32_t>(y * 3 + x + 1);
    const auto rows = stretchWhole(source, 3, 3, 3, 3);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(rows[static_cast<size_t>(y)], canvasRow(source, y)) << "row " << y;
}

TEST(StretchBlit, EnlargingInterpolatesBetweenNeighbours)
{
    BltCanvas source(2, 1);
    canvasTestRow(source, 0)[0] = grey(0);
    // Destination x samples source x / 2. Column 1 lies midway, so (0 + 255) / 2 = 127.5 rounds to
    // 128, and column 3, at 1.5, clamps to source column 1.
    canvasTestRow(source, 0)[1] = grey(255);
    // Half a source pixel per destination pixel; past the last column the
    // last one shows.
    EXPECT_EQ(stretchWhole(source, 2, 1, 4, 1)[0], (std::vector<uint32_t>{grey(0), grey(128), grey(255), grey(255)}));
}

TEST(StretchBlit, SourceColumnsLeftOfZeroLeaveTheDestination)
{
    BltCanvas source(2, 1);
    canvasTestRow(source, 0)[0] = 0xFF112233;
    canvasTestRow(source, 0)[1] = 0xFF445566;
    BltCanvas target(3, 1);
    fillCanvas(target, kUntouched);
    // The source starts one pixel left of 0, so destination column 0 maps to no source pixel and
    // keeps kUntouched. Columns 1 and 2 copy source columns 0 and 1.
    source.stretchBlit(-kFixed, 0, 3 * kFixed, kFixed, &target, 0, 0, 3, 1, 255);
    EXPECT_EQ(canvasRow(target, 0), (std::vector<uint32_t>{kUntouched, 0xFF112233, 0xFF445566}));
}

TEST(StretchBlit, BlendsByEachPixelsAlphaAt255)
{
    BltCanvas source(4, 4);
    fillCanvas(source, 0x80402010);  // premultiplied, alpha 0x80
    BltCanvas target(2, 2);
    fillCanvas(target, 0xFF204060);
    source.stretchBlit(0, 0, 4 * kFixed, 4 * kFixed, &target, 0, 0, 2, 2, 255);
    // Each channel is source + destination × (255 − 0x80) / 255, rounded. Red is 0x40 + 0x20 × 127
    // / 255 ≈ 0x40 + 16 = 0x50, and alpha is 0x80 + 127 = 0xFF.
    EXPECT_EQ(canvasRow(target, 1), (std::vector<uint32_t>(2, 0xFF504040)));
}

// The region keeps columns 0-1 and 6-7: a row-by-row copy would fill the
// columns between them too.
TEST(StretchBlit, PlainCopyIntoAComplexRegionGoesThroughGdi)
{
    BltCanvas source(8, 2);
    fillCanvas(source, 0xFFFFFFFF);
    for (bool stretched : {false, true}) {
        BltCanvas target(8, 2);
        fillCanvas(target, kUntouched);
        HRGN region = columnsRegion({{0, 2}, {6, 8}}, 2);
        SelectClipRgn(target.deviceContext(), region);
        // SelectClipRgn keeps its own copy of the region, so the handle can be deleted at once.
        DeleteObject(region);
        if (stretched)
            source.stretchBlit(0, 0, 8 * kFixed, 2 * kFixed, &target, 0, 0, 8, 2, -1);
        else
            source.blitTo(0, 0, &target, 0, 0, 8, 2, -1);
        // GDI may batch drawing, so flushing makes the copy land before the pixels are read.
        GdiFlush();
        const uint32_t w = 0xFFFFFFFF, u = kUntouched;
        EXPECT_EQ(canvasRow(target, 1), (std::vector<uint32_t>{w, w, u, u, u, u, w, w})) << (stretched ? "stretched" : "blit");
    }
}

// Sources at the very end of their memory, followed by a page that cannot be
// read: one read past the last pixel ends the test program.
class StretchAtPageEnd : public ::testing::Test
{
protected:
    std::vector<std::vector<uint32_t>> stretchGuarded(int width, int height, const std::vector<uint32_t>& pixels, int dstW,
                                                      int dstH)
    {
        GuardedPixels guarded(width, height);
        // Without the guard page the case proves nothing, so it fails and returns no rows.
        EXPECT_TRUE(guarded.guarded());
        if (!guarded.guarded())
            return {};
        std::copy(pixels.begin(), pixels.end(), guarded.pixels());
        // The rows are packed with a stride of width × 4 bytes, so the last pixel ends right at
        // the guard page.
        MemCanvas source(guarded.pixels(), width, height, width * 4);
        return stretchWhole(source, width, height, dstW, dstH);
    }
};

TEST_F(StretchAtPageEnd, OnePixelEnlargesToItsValue)
{
    EXPECT_EQ(stretchGuarded(1, 1, {0xFF123456}, 5, 4), uniformRows(5, 4, 0xFF123456));
}

TEST_F(StretchAtPageEnd, OneColumnUsesItsOnlyColumn)
{
    const std::vector<uint32_t> ramp = {grey(0), grey(85), grey(170), grey(255)};
    // Row y samples source row y / 2. Rows 1, 3 and 5 lie midway between two ramp steps, and rows
    // 6 and 7 clamp to the last step.
    const std::vector<uint32_t> expected = {grey(0), grey(43), grey(85), grey(127), grey(170), grey(213), grey(255), grey(255)};
    const auto rows = stretchGuarded(1, 4, ramp, 3, 8);
    ASSERT_EQ(rows.size(), 8u);
    for (size_t y = 0; y < 8; ++y)
        EXPECT_EQ(rows[y], (std::vector<uint32_t>(3, expected[y]))) << "row " << y;
}

TEST_F(StretchAtPageEnd, OneRowUsesItsOnlyRow)
{
    const std::vector<uint32_t> ramp = {grey(0), grey(85), grey(170), grey(255)};
    const std::vector<uint32_t> expected = {grey(0), grey(43), grey(85), grey(127), grey(170), grey(213), grey(255), grey(255)};
    EXPECT_EQ(stretchGuarded(4, 1, ramp, 8, 3), (std::vector<std::vector<uint32_t>>(3, expected)));
}

TEST_F(StretchAtPageEnd, ShrinkingReadsOnlyTheSource)
{
    std::vector<uint32_t> row(64);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = i < 32 ? grey(0) : grey(200);
    // Each half of 32 pixels shrinks into one pixel, across in the first call and down in the
    // second.
    EXPECT_EQ(stretchGuarded(64, 1, row, 2, 1), (std::vector<std::vector<uint32_t>>{{grey(0), grey(200)}}));
    EXPECT_EQ(stretchGuarded(1, 64, row, 1, 2), (std::vector<std::vector<uint32_t>>{{grey(0)}, {grey(200)}}));
}

std::vector<std::vector<uint32_t>> stretchFloat(Canvas& source, double x, double y, double w, double h, int dstW, int dstH)
{
    BltCanvas target(dstW, dstH);
    fillCanvas(target, kUntouched);
    source.stretchBlitFloat(x, y, w, h, &target, 0, 0, dstW, dstH, -1);
    std::vector<std::vector<uint32_t>> rows;
    for (int row = 0; row < dstH; ++row)
        rows.push_back(canvasRow(target, row));
    return rows;
}

TEST(StretchBlitFloat, FractionalPositionSpreadsAPixelOverItsNeighbours)
{
    BltCanvas source(5, 5);
    fillCanvas(source, grey(0));
    canvasTestRow(source, 2)[2] = grey(255);
    auto expected = uniformRows(5, 5, grey(0));
    for (int y : {1, 2})
        for (int x : {1, 2})
            expected[static_cast<size_t>(y)][static_cast<size_t>(x)] = grey(64);  // a quarter each
    // With a 0.5 offset, each destination pixel straddles four source pixels. The bright pixel
    // therefore lands a quarter in each of the four around it: 255 / 4 ≈ 64.
    EXPECT_EQ(stretchFloat(source, 0.5, 0.5, 5, 5, 5, 5), expected);
}

TEST(StretchBlitFloat, WholePositionAndSizeCopyExactly)
{
    BltCanvas source(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            canvasTestRow(source, y)[x] = 0x01010101u * static_cast<uint32_t>(y * 4 + x);
    // Source pixel (1, 1), of value 1 × 4 + 1 = 5, lands at destination (0, 0).
    const auto rows = stretchFloat(source, 1, 1, 3, 2, 3, 2);
    EXPECT_EQ(rows[0], (std::vector<uint32_t>{0x05050505, 0x06060606, 0x07070707}));
    EXPECT_EQ(rows[1], (std::vector<uint32_t>{0x09090909, 0x0A0A0A0A, 0x0B0B0B0B}));
}

TEST(StretchBlitFloat, ShrinkingAgreesWithTheFixedPointBlit)
{
    BltCanvas source(9, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            canvasTestRow(source, y)[x] = 0xFF000000u | static_cast<uint32_t>((x * 29 + y * 31) & 0xFF) * 0x010101u;
    // With a whole-pixel source rectangle, both entry points must shrink to the same pixels.
    EXPECT_EQ(stretchFloat(source, 0, 0, 9, 7, 4, 3), stretchWhole(source, 9, 7, 4, 3));
}

// A plain copy ignores alpha: pixels whose alpha byte is 0 (as many captured
// pictures have) keep their colours instead of turning black.
TEST(StretchBlitFloat, PlainCopyKeepsTheColoursOfPixelsWithoutAlpha)
{
    BltCanvas source(4, 4);
    fillCanvas(source, 0x00808080);
    // Even while shrinking 4 pixels to 3, the alpha byte of 0 survives and the colours are
    // unchanged.
    EXPECT_EQ(stretchFloat(source, 0, 0, 4, 4, 3, 3), uniformRows(3, 3, 0x00808080));
}

TEST(StretchBlitFloat, ReachesPastWhatFixedPointHolds)
{
    const int width = 40000;
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        row[static_cast<size_t>(x)] = x < width / 2 ? grey(0) : grey(200);
    MemCanvas source(row.data(), width, 1, width * 4);
    // 40000 × 65536 is about 2.6 billion, past the largest 32-bit int, so only the double-based
    // blit can take this width.
    EXPECT_EQ(stretchFloat(source, 0, 0, width, 1, 2, 1)[0], (std::vector<uint32_t>{grey(0), grey(200)}));
    // A 10-pixel window starting at 39989.5 lies wholly in the bright half.
    EXPECT_EQ(stretchFloat(source, width - 10.5, 0, 10, 1, 1, 1)[0], (std::vector<uint32_t>{grey(200)}));
}

} // namespace
