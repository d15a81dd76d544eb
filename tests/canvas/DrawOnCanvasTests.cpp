/*
 * Tests Bitmap::drawOnCanvas, which combines a bitmap's pixels with a canvas's. It works from the
 * bitmap's kind (premultiplied alpha or opaque), a global alpha, an optional Blender, and
 * rectangles for the target and the source. The draw is clipped to the canvas, and under a complex
 * clip region it reaches only the region's pixels. A canvas that has only a device context gets
 * the same result as one with its own pixels.
 */
#include "CanvasTestSupport.h"

#include "wnd/canvas/Bitmap.h"
#include "wnd/canvas/Blender.h"
#include "wnd/canvas/BltCanvas.h"
#include "wnd/canvas/DCCanvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kOpaqueDestination = 0xFF204060;
constexpr uint32_t kTranslucentSource = 0x80402010;  // premultiplied, alpha 0x80
// Over keeps the source and adds the destination scaled by (255 - 0x80)/255. The red 0x20 becomes
// 0x10, and 0x40 + 0x10 = 0x50; green gives 0x20 + 0x20 = 0x40 and blue 0x30 + 0x10 = 0x40.
constexpr uint32_t kTranslucentOver = 0xFF504040;     // kTranslucentSource over kOpaqueDestination

// A single-pixel bitmap of the given kind, drawn at (0, 0) of a 1 x 1 canvas
// that shows the destination pixel; answers what the canvas shows after.
uint32_t drawOnePixel(uint32_t destination, uint32_t source, bool hasAlpha, int alpha, const Blender* blender = nullptr)
{
    BltCanvas canvas(1, 1);
    fillCanvas(canvas, destination);
    uint32_t pixel = source;
    // The bitmap borrows the stack pixel, so it must not outlive this call.
    Bitmap bitmap(&pixel, 1, 1, Bitmap::kPixelsBorrowed, hasAlpha);
    bitmap.drawOnCanvas(&canvas, nullptr, nullptr, alpha, blender);
    return canvasPixel(canvas, 0, 0);
}

TEST(DrawOnCanvas, CombinesPixelsByBitmapKindAndAlpha)
{
    struct Case { const char* what; uint32_t destination, source; bool hasAlpha; int alpha; uint32_t expected; };
    // At alpha 128 the opaque kind mixes source x 128 and destination x 127 over 255. For red,
    // (0xC0 x 128 + 0x20 x 127) / 255 is 112, which is 0x70. At 255 all four bytes are copied,
    // including the alpha byte 0x12.
    const Case cases[] = {
        {"alpha 0 draws nothing", kOpaqueDestination, kTranslucentSource, true, 0, kOpaqueDestination},
        {"alpha 0 draws nothing, opaque kind", kOpaqueDestination, 0xFFFFFFFF, false, 0, kOpaqueDestination},
        {"premultiplied over at 255", kOpaqueDestination, kTranslucentSource, true, 255, kTranslucentOver},
        {"-1 acts as 255", kOpaqueDestination, kTranslucentSource, true, -1, kTranslucentOver},
        {"an opaque premultiplied pixel replaces", kOpaqueDestination, 0xFF336699, true, 255, 0xFF336699},
        // Alpha 0 with colour bytes: added to the destination, clamped at 255.
        {"alpha-0 pixel adds its colour", 0xFF8080F0, 0x00409020, true, 255, 0xFFC0FFFF},
        {"premultiplied below 255 is the Normal blend", 0xFF102030, kTranslucentSource, true, 128, 0xFF2C282C},
        {"opaque kind mixes by the alpha", kOpaqueDestination, 0xFFC08040, false, 128, 0xFF706050},
        {"opaque kind at 255 copies", kOpaqueDestination, 0x12345678, false, 255, 0x12345678},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawOnePixel(c.destination, c.source, c.hasAlpha, c.alpha), c.expected) << c.what;
}

TEST(DrawOnCanvas, HandsRowsToTheBlender)
{
    // The add blender sums byte by byte, so 0x80 + 0x40 = 0xC0. At alpha 128 the subtract blender
    // first halves the source, so 0x40 becomes 0x20, and 0x80 - 0x20 = 0x60.
    EXPECT_EQ(drawOnePixel(0x80402010, 0x40201008, false, 255, &addBlender()), 0xC0603018u);
    EXPECT_EQ(drawOnePixel(0x80402010, 0x40201008, true, 128, &subtractBlender()), 0x6030180Cu);
}

TEST(DrawOnCanvas, ClipsToTheCanvasAndShiftsTheSource)
{
    // Source pixel (x, y) holds 0xFF0000yx.
    std::vector<uint32_t> pixels(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[static_cast<size_t>(y * 4 + x)] = 0xFF000000u | static_cast<uint32_t>(y << 4 | x);
    Bitmap bitmap(pixels.data(), 4, 4, Bitmap::kPixelsBorrowed, false);
    BltCanvas canvas(4, 4);
    fillCanvas(canvas, 0);
    // The target starts at (-2, -1), so canvas (0, 0) shows source (2, 1), which is 0xFF000012.
    // Canvas row 3 would show source row 4, which does not exist.
    const RECT at = {-2, -1, 2, 3};
    bitmap.drawOnCanvas(&canvas, &at, nullptr, 255);
    EXPECT_EQ(canvasRow(canvas, 0), (std::vector<uint32_t>{0xFF000012, 0xFF000013, 0, 0}));
    EXPECT_EQ(canvasRow(canvas, 2), (std::vector<uint32_t>{0xFF000032, 0xFF000033, 0, 0}));
    EXPECT_EQ(canvasRow(canvas, 3), (std::vector<uint32_t>{0, 0, 0, 0}));
}

TEST(DrawOnCanvas, DrawsOnlyTheSubRectangleOfAWrapper)
{
    uint32_t pixels[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
    WrapperBitmap wrapped(pixels, 3, 2, 1, 0, 2, 2);
    BltCanvas canvas(3, 2);
    fillCanvas(canvas, 0);
    const RECT source = {0, 1, 5, 2};  // relative to the sub-rectangle; wider than it
    // Row 1 of the sub-rectangle holds 5 and 6. The five-wide source rectangle is cut to the
    // sub-rectangle's two columns.
    wrapped.drawOnCanvas(&canvas, nullptr, &source, 255);
    EXPECT_EQ(canvasRow(canvas, 0), (std::vector<uint32_t>{5, 6, 0}));
    EXPECT_EQ(canvasRow(canvas, 1), (std::vector<uint32_t>{0, 0, 0}));
}

TEST(DrawOnCanvas, DefaultBitmapIsOpaqueMagenta)
{
    Bitmap missing;
    BltCanvas canvas(2, 1);
    fillCanvas(canvas, 0);
    // A default Bitmap changes only the first pixel, and it paints it opaque magenta.
    missing.drawOnCanvas(&canvas, nullptr, nullptr, 255);
    EXPECT_EQ(canvasRow(canvas, 0), (std::vector<uint32_t>{0xFFFF00FF, 0}));
}

// The region keeps columns 0-1 and 6-7; a blend in place would also change
// the columns between them, inside the clip box but outside the region.
class ComplexClipDraw : public ::testing::Test
{
protected:
    // SetUp asserts that both the selected region and the canvas's clipBox report a complex
    // region, so each test runs on the path that must honour the gaps.
    void SetUp() override
    {
        fillCanvas(m_canvas, m_background);
        HRGN region = columnsRegion({{0, 2}, {6, 8}}, 2);
        ASSERT_EQ(SelectClipRgn(m_canvas.deviceContext(), region), COMPLEXREGION);
        DeleteObject(region);
        RECT box;
        ASSERT_EQ(m_canvas.clipBox(&box), COMPLEXREGION);
    }

    void draw(uint32_t value, bool hasAlpha, int alpha, const Blender* blender = nullptr)
    {
        std::vector<uint32_t> pixels(16, value);
        Bitmap bitmap(pixels.data(), 8, 2, Bitmap::kPixelsBorrowed, hasAlpha);
        bitmap.drawOnCanvas(&m_canvas, nullptr, nullptr, alpha, blender);
    }

    std::vector<uint32_t> expectedRow(uint32_t inside) const
    {
        const uint32_t b = m_background;
        return {inside, inside, b, b, b, b, inside, inside};
    }

    // m_background must be declared before m_canvas: the test that changes it refills the canvas
    // afterwards.
    uint32_t m_background = 0xFF000000;
    BltCanvas m_canvas{8, 2};
};

TEST_F(ComplexClipDraw, OpaqueBitmapReachesOnlyTheRegion)
{
    draw(0xFFFFFFFF, false, 255);
    EXPECT_EQ(canvasRow(m_canvas, 0), expectedRow(0xFFFFFFFF));
    EXPECT_EQ(canvasRow(m_canvas, 1), expectedRow(0xFFFFFFFF));
}

TEST_F(ComplexClipDraw, TranslucentBitmapBlendsWithWhatTheRegionShows)
{
    // Over an opaque black background, the translucent source keeps its colour and becomes opaque.
    draw(kTranslucentSource, true, 255);
    EXPECT_EQ(canvasRow(m_canvas, 1), expectedRow(0xFF402010));
}

TEST_F(ComplexClipDraw, BlenderSeesTheDestination)
{
    m_background = 0x10101010;
    fillCanvas(m_canvas, m_background);
    // Each byte gets 0x10 + 0x01 = 0x11, which shows the blender read the background, not zeros.
    draw(0x01010101, false, 255, &addBlender());
    EXPECT_EQ(canvasRow(m_canvas, 0), expectedRow(0x11111111));
}

TEST(DrawOnCanvas, ThroughADeviceContextBlendsLikeInPlace)
{
    BltCanvas behind(3, 2);
    fillCanvas(behind, kOpaqueDestination);
    DCCanvas onto(behind.deviceContext());
    ASSERT_EQ(onto.bits(), nullptr);
    std::vector<uint32_t> pixels(2, kTranslucentSource);
    Bitmap bitmap(pixels.data(), 2, 1, Bitmap::kPixelsBorrowed, true);
    const RECT at = {1, 1, 3, 2};
    // The DCCanvas has no bits of its own, so the draw goes through its device context. The two
    // pixels land at columns 1 and 2 of row 1 with the same over result as an in-place draw.
    bitmap.drawOnCanvas(&onto, &at, nullptr, 255);
    GdiFlush();
    EXPECT_EQ(canvasRow(behind, 0), (std::vector<uint32_t>(3, kOpaqueDestination)));
    EXPECT_EQ(canvasRow(behind, 1), (std::vector<uint32_t>{kOpaqueDestination, kTranslucentOver, kTranslucentOver}));
}

} // namespace
