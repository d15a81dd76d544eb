/*
 * Checks how entry thumbnails are drawn into a device context: the fit of a source inside a box,
 * the checkerboard behind transparent pixels, the three alpha modes, and the low-level pixel
 * copies with the inputs they refuse. Surface gives each test a 32-bit top-down canvas filled with
 * a known value. A test can then read pixels back and prove that nothing outside the target
 * rectangle changed. Most comparisons go through colourOf, which ignores the alpha byte; the
 * alpha-mode and scaling tests compare whole values.
 */
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/view/ThumbnailDrawing.h"
#include "fixtures/PixelPattern.h"
#include "wnd/canvas/BltCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pixels are 0xAARRGGBB values: blue is the first byte in memory.
constexpr uint32_t kBackdrop = 0x000000FF;  // blue, alpha 0 as GDI leaves it
constexpr uint32_t kOpaqueRed = 0xFFFF0000;
constexpr uint32_t kTransparent = 0x00000000;
constexpr uint32_t kLight = 0xFFE8E8E8;
constexpr uint32_t kDark = 0xFFC4C4C4;

// A 32-bit top-down surface with a device context, the way a menu paints
// into its DIB.
class Surface
{
public:
    // The fill goes through at(), so it follows the canvas pitch rather than assuming rows of
    // width × 4 bytes.
    Surface(int width, int height, uint32_t fill) : m_canvas(width, height), m_width(width), m_height(height)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                at(x, y) = fill;
    }

    HDC dc() { return m_canvas.deviceContext(); }
    uint32_t pixel(int x, int y)
    {
        // GdiFlush makes GDI finish queued drawing before the bits are read directly.
        GdiFlush();
        return at(x, y);
    }
    // Every pixel outside the rectangle still holds the value.
    bool untouchedOutside(const RECT& rect, uint32_t value)
    {
        GdiFlush();
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                const POINT point = {x, y};
                if (!PtInRect(&rect, point) && at(x, y) != value)
                    return false;
            }
        return true;
    }
    // An empty rectangle contains no point, so every pixel of the surface is checked.
    bool untouched(uint32_t value) { return untouchedOutside(RECT{0, 0, 0, 0}, value); }

private:
    uint32_t& at(int x, int y)
    {
        // Rows are pitch bytes apart, so the address steps by bytes to the row before indexing the
        // 32-bit pixel in it.
        int pitch = 0;
        m_canvas.dimensions(nullptr, nullptr, &pitch);
        return reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(m_canvas.bits()) +
                                           static_cast<ptrdiff_t>(y) * pitch)[x];
    }

    BltCanvas m_canvas;
    int m_width;
    int m_height;
};

uint32_t colourOf(uint32_t pixel)
{
    // Keeps the red, green and blue bytes and drops alpha.
    return pixel & 0xFFFFFF;
}

// A text entry whose view shows a 16 × 16 thumbnail of the alpha mode: the
// left half transparent, the right half opaque red.
std::unique_ptr<ClipboardEntry> entryWithHalfTransparentThumbnail(int alphaMode)
{
    GraphicalThumbnail thumbnail;
    std::vector<uint32_t> pixels(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels[static_cast<size_t>(y * 16 + x)] = x < 8 ? kTransparent : kOpaqueRed;
    thumbnail.pixels = MemBlock(16 * 16 * 4, pixels.data());
    thumbnail.width = 16;
    thumbnail.height = 16;
    thumbnail.alphaMode = alphaMode;
    auto entry = std::make_unique<ClipboardEntry>("a picture");
    entry->setResidentThumbnail(thumbnail);
    return entry;
}

} // namespace

TEST(ThumbnailDrawing, FitThumbnailRectTable)
{
    struct Case
    {
        int sourceWidth, sourceHeight, boxWidth, boxHeight;
        ThumbFit expected;
    };
    // 400 × 200 scaled to height 40 is 80 wide and fits. 1000 × 100 at height 40 would be 400
    // wide, so it is scaled to width 100, height 10, and centred at (40 − 10) / 2 = 15. Unscaled
    // rows keep their pixels and only crop the width: 300 × 21 keeps height 21 at (40 − 21) / 2 =
    // 9. In the extreme rows a side truncated to 0 is raised to 1, and 100000 × 40 sits at (40 −
    // 1) / 2 = 19.
    const Case cases[] = {
        // Scaled to the box height, or to its width when that is too wide.
        {400, 200, 100, 40, {80, 40, 0, false}},
        {1000, 100, 100, 40, {100, 10, 15, false}},
        {40, 40, 100, 40, {40, 40, 0, false}},
        {9, 7, 100, 7, {9, 7, 0, true}},
        // Lower than 8 pixels: never scaled, cropped to the box.
        {200, 7, 100, 5, {100, 5, 0, true}},
        // Smaller than the box: kept, centred.
        {30, 20, 100, 40, {30, 20, 10, true}},
        {300, 21, 100, 40, {100, 21, 9, true}},
        // So wide or so tall that truncation would leave nothing.
        {100000, 40, 100, 40, {100, 1, 19, false}},
        {1, 100000, 100, 40, {1, 40, 0, false}},
        // Any side below 1.
        {0, 10, 100, 40, {}},
        {10, -1, 100, 40, {}},
        {10, 10, 0, 40, {}},
        {10, 10, 100, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceWidth) + " x " + std::to_string(c.sourceHeight) + " in " +
                     std::to_string(c.boxWidth) + " x " + std::to_string(c.boxHeight));
        const ThumbFit fit = fitThumbnailRect(c.sourceWidth, c.sourceHeight, c.boxWidth, c.boxHeight);
        EXPECT_EQ(fit.width, c.expected.width);
        EXPECT_EQ(fit.height, c.expected.height);
        EXPECT_EQ(fit.yOffset, c.expected.yOffset);
        EXPECT_EQ(fit.unscaled, c.expected.unscaled);
    }
}

TEST(ThumbnailDrawing, CheckerboardCellsFollowTheDpiAndStopAtTheRectangle)
{
    struct Case
    {
        int dpi;
        int cell;
    };
    // The cell is 8 pixels at 96 dpi and grows in proportion, so 144 gives 12. It never falls
    // below 4, so 24 dpi gives 4 rather than 2, and a dpi of 0 or less acts as 96.
    const Case cases[] = {{96, 8}, {144, 12}, {24, 4}, {0, 8}, {-5, 8}, {48, 4}, {192, 16}};
    // 29 × 25 is not a whole number of cells, so the last cells must be cut at the rectangle's
    // edge.
    const RECT rect = {3, 2, 3 + 29, 2 + 25};
    constexpr uint32_t kUnpainted = 0x12345678;
    for (const Case& c : cases) {
        SCOPED_TRACE("dpi " + std::to_string(c.dpi));
        Surface surface(40, 32, kUnpainted);
        fillCheckerboard(surface.dc(), rect, c.dpi);
        EXPECT_TRUE(surface.untouchedOutside(rect, kUnpainted));
        int wrong = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                // Cells are counted from the rectangle's top-left corner. A cell is dark when its
                // row and column indices add up to an odd number.
                const bool dark = ((y - rect.top) / c.cell + (x - rect.left) / c.cell) % 2 == 1;
                if (colourOf(surface.pixel(x, y)) != colourOf(dark ? kDark : kLight))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }

    Surface surface(8, 8, kUnpainted);
    // A null device context, a zero-width rectangle and one whose right and bottom come before
    // left and top paint nothing.
    fillCheckerboard(nullptr, rect, 96);
    fillCheckerboard(surface.dc(), RECT{4, 4, 4, 8}, 96);
    fillCheckerboard(surface.dc(), RECT{6, 6, 2, 2}, 96);
    EXPECT_TRUE(surface.untouched(kUnpainted));
}

TEST(ThumbnailDrawing, TheCheckerboardShowsThroughTransparentPixelsOnlyOverIt)
{
    // With 8-pixel cells at 96 dpi, rows 5 and 10 lie in the first cell row and 13 and 18 in the
    // second. Columns 5 and 10 both lie in the first cell column, hence light above and dark
    // below.
    const RECT rect = {4, 4, 20, 20};
    struct Case
    {
        const char* what;
        int alphaMode;
        uint32_t transparentTop;     // the left half, upper and lower cell rows
        uint32_t transparentBottom;
        uint32_t opaqueHalf;
    };
    const Case cases[] = {
        // Opaque: the pixels as they are, made opaque.
        {"opaque", ThumbnailOpaque, 0xFF000000, 0xFF000000, kOpaqueRed},
        // Over the checkerboard: its light and dark cells, made opaque.
        {"over a checkerboard", ThumbnailOverCheckerboard, kLight, kDark, kOpaqueRed},
        // Blended: what was there stays, alpha included.
        {"blended", ThumbnailBlended, kBackdrop, kBackdrop, kOpaqueRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface surface(24, 24, kBackdrop);
        const std::unique_ptr<ClipboardEntry> entry = entryWithHalfTransparentThumbnail(c.alphaMode);
        drawEntryThumbnail(surface.dc(), entry.get(), rect, 96);
        EXPECT_TRUE(surface.untouchedOutside(rect, kBackdrop));
        // Away from the seam between the halves, which scaling may blend.
        for (int y : {5, 10}) {
            EXPECT_EQ(surface.pixel(5, y), c.transparentTop) << "row " << y;
            EXPECT_EQ(surface.pixel(10, y), c.transparentTop) << "row " << y;
        }
        for (int y : {13, 18}) {
            EXPECT_EQ(surface.pixel(5, y), c.transparentBottom) << "row " << y;
            EXPECT_EQ(surface.pixel(10, y), c.transparentBottom) << "row " << y;
        }
        // Columns 13 and 18 are thumbnail columns 9 and 14, inside the opaque red half.
        for (int y : {5, 12, 18})
            for (int x : {13, 18})
                EXPECT_EQ(surface.pixel(x, y), c.opaqueHalf) << x << ", " << y;
    }
}

TEST(ThumbnailDrawing, AThumbnailIsScaledOntoTheRectangle)
{
    // A bitmap of up to 64 KiB is its own thumbnail, never marked as a
    // stored reduction: it is drawn all the same.
    const uint32_t quarters[4] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    // Each of the four source pixels covers a 4 × 4 block of the 8 × 8 rectangle, so the
    // rectangle's corners show them in order.
    ClipboardBitmapEntry bitmap(2, 2, quarters);
    ASSERT_FALSE(bitmap.thumbCached);
    Surface surface(12, 12, kBackdrop);
    const RECT rect = {2, 2, 10, 10};
    drawEntryThumbnail(surface.dc(), &bitmap, rect, 96);
    EXPECT_TRUE(surface.untouchedOutside(rect, kBackdrop));
    // Whole values are compared, so the drawn pixels also carry the source's 0xFF alpha.
    EXPECT_EQ(surface.pixel(2, 2), quarters[0]);
    EXPECT_EQ(surface.pixel(9, 2), quarters[1]);
    EXPECT_EQ(surface.pixel(2, 9), quarters[2]);
    EXPECT_EQ(surface.pixel(9, 9), quarters[3]);
}

TEST(ThumbnailDrawing, NothingIsDrawnWithoutAShownThumbnail)
{
    const RECT rect = {0, 0, 8, 8};
    Surface surface(8, 8, kBackdrop);
    ClipboardEntry text("no picture");
    drawEntryThumbnail(surface.dc(), &text, rect, 96);
    ClipboardBitmapEntry empty;
    drawEntryThumbnail(surface.dc(), &empty, rect, 96);
    // Pixels without sides are not shown.
    GraphicalThumbnail sideless;
    sideless.pixels = MemBlock(64);
    text.setResidentThumbnail(sideless);
    drawEntryThumbnail(surface.dc(), &text, rect, 96);
    const std::unique_ptr<ClipboardEntry> picture = entryWithHalfTransparentThumbnail(ThumbnailOpaque);
    // Each call from here lacks one thing: a device context, an entry, or a rectangle with width.
    drawEntryThumbnail(nullptr, picture.get(), rect, 96);
    drawEntryThumbnail(surface.dc(), nullptr, rect, 96);
    drawEntryThumbnail(surface.dc(), picture.get(), RECT{4, 4, 4, 8}, 96);
    EXPECT_TRUE(surface.untouched(kBackdrop));
}

TEST(ThumbnailDrawing, DrawPixelsRectCopiesAPartOfTheSourceOneToOne)
{
    const std::vector<uint32_t> source = pixelPattern(5, 4);
    Surface surface(12, 12, kBackdrop);
    // The part reaching the source's last column and row fits.
    ASSERT_TRUE(drawPixelsRect(surface.dc(), 6, 7, 3, 2, source.data(), 5, 4, 2, 2));
    // The copy is one to one: destination pixel (6 + x, 7 + y) holds source pixel (2 + x, 2 + y),
    // read in rows of 5.
    EXPECT_TRUE(surface.untouchedOutside(RECT{6, 7, 9, 9}, kBackdrop));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(colourOf(surface.pixel(6 + x, 7 + y)), colourOf(source[static_cast<size_t>((2 + y) * 5 + 2 + x)]))
                << x << ", " << y;
}

TEST(ThumbnailDrawing, DrawPixelsRectRefusesWhatDoesNotFitTheSource)
{
    const std::vector<uint32_t> source = pixelPattern(5, 4);
    Surface surface(12, 12, kBackdrop);
    HDC dc = surface.dc();
    const uint32_t* pixels = source.data();
    struct Case
    {
        const char* what;
        HDC dc;
        const uint32_t* pixels;
        int width, height, sourceWidth, sourceHeight, sourceX, sourceRow;
    };
    // Each row breaks one condition. The edge cases miss by exactly one: column 3 plus width 3 is
    // 6 against 5 columns, and row 2 plus height 3 is 5 against 4 rows. With sourceX at INT_MAX,
    // adding the width no longer fits an int, yet the call still returns false.
    const Case cases[] = {
        {"no device context", nullptr, pixels, 2, 2, 5, 4, 0, 0},
        {"no pixels", dc, nullptr, 2, 2, 5, 4, 0, 0},
        {"no width", dc, pixels, 0, 2, 5, 4, 0, 0},
        {"no height", dc, pixels, 2, 0, 5, 4, 0, 0},
        {"no source width", dc, pixels, 2, 2, 0, 4, 0, 0},
        {"no source height", dc, pixels, 2, 2, 5, 0, 0, 0},
        {"negative column", dc, pixels, 2, 2, 5, 4, -1, 0},
        {"negative row", dc, pixels, 2, 2, 5, 4, 0, -1},
        {"one column past the right", dc, pixels, 3, 2, 5, 4, 3, 0},
        {"one row past the bottom", dc, pixels, 2, 3, 5, 4, 0, 2},
        {"wider than the source", dc, pixels, 6, 1, 5, 4, 0, 0},
        {"offset beyond the source", dc, pixels, 1, 1, 5, 4, 0, 4},
        {"overflowing offset", dc, pixels, 2, 2, 5, 4, INT_MAX, 0},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(drawPixelsRect(c.dc, 0, 0, c.width, c.height, c.pixels, c.sourceWidth, c.sourceHeight, c.sourceX,
                                    c.sourceRow))
            << c.what;
    // Every refused call returns before painting, so the whole surface keeps the backdrop.
    EXPECT_TRUE(surface.untouched(kBackdrop));
}

TEST(ThumbnailDrawing, DrawPixelsToDcScalesIgnoringAlpha)
{
    // Four 2 × 2 blocks shrunk to one pixel each; the alpha bytes are 0, and
    // a blend would have left the backdrop.
    const uint32_t a = 0x00112233, b = 0x00445566, c = 0x00778899, d = 0x00AABBCC;
    // a and b fill the top two rows and c and d the bottom two, each as a 2 × 2 block.
    const uint32_t blocks[16] = {a, a, b, b, a, a, b, b, c, c, d, d, c, c, d, d};
    Surface surface(6, 6, kBackdrop);
    drawPixelsToDc(surface.dc(), 2, 3, 2, 2, blocks, 4, 4);
    EXPECT_TRUE(surface.untouchedOutside(RECT{2, 3, 4, 5}, kBackdrop));
    EXPECT_EQ(colourOf(surface.pixel(2, 3)), colourOf(a));
    EXPECT_EQ(colourOf(surface.pixel(3, 3)), colourOf(b));
    EXPECT_EQ(colourOf(surface.pixel(2, 4)), colourOf(c));
    EXPECT_EQ(colourOf(surface.pixel(3, 4)), colourOf(d));

    // Nothing for missing arguments.
    Surface untouched(4, 4, kBackdrop);
    // A null device context, null pixels, zero destination width or zero source height each leave
    // the surface alone.
    drawPixelsToDc(nullptr, 0, 0, 2, 2, blocks, 4, 4);
    drawPixelsToDc(untouched.dc(), 0, 0, 2, 2, nullptr, 4, 4);
    drawPixelsToDc(untouched.dc(), 0, 0, 0, 2, blocks, 4, 4);
    drawPixelsToDc(untouched.dc(), 0, 0, 2, 2, blocks, 4, 0);
    EXPECT_TRUE(untouched.untouched(kBackdrop));
}

TEST(ThumbnailDrawing, DrawPixelsToDcTakesSourcesBeyondFixedPoint)
{
    // 40,000 pixels wide: past what 16.16 fixed point holds.
    const int width = 40000;
    std::vector<uint32_t> wide(static_cast<size_t>(width) * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < width; ++x)
            wide[static_cast<size_t>(y * width + x)] = x < width / 2 ? 0xFF203040 : 0xFF506070;
    Surface surface(4, 2, kBackdrop);
    // Each of the two destination pixels covers 20,000 source columns, exactly one colour half, so
    // each shows that half's colour.
    drawPixelsToDc(surface.dc(), 1, 0, 2, 1, wide.data(), width, 2);
    EXPECT_EQ(colourOf(surface.pixel(1, 0)), 0x203040u);
    EXPECT_EQ(colourOf(surface.pixel(2, 0)), 0x506070u);
    EXPECT_TRUE(surface.untouchedOutside(RECT{1, 0, 3, 1}, kBackdrop));
}
