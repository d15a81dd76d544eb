/*
 * Tests the canvas classes through the CanvasBase questions, whose numbered codes (100 to 950)
 * mark the lines that ask them. Several kinds are covered: a BltCanvas owns its pixels and device
 * context, a MemCanvas wraps pixels it is given, and a DCCanvas wraps another device context. A
 * BaseCloneCanvas binds once to a source, and a DCBltCanvas draws off-screen and copies back when
 * destroyed. Further tests cover what a canvas's destructor reports and undoes for unbalanced
 * font, pen and text-property pushes, and for bitmaps from makeBitmap that were never disposed.
 */
#include "CanvasTestSupport.h"

#include "fixtures/CapturedAssertions.h"
#include "wnd/canvas/BaseCloneCanvas.h"
#include "wnd/canvas/Bitmap.h"
#include "wnd/canvas/BltCanvas.h"
#include "wnd/canvas/DCBltCanvas.h"
#include "wnd/canvas/DCCanvas.h"
#include "wnd/canvas/MemCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// field points into CanvasTextProperties, so a test can set a property directly and then read it
// back by its code.
struct TextPropertyCode
{
    int code;
    int defaultValue;
    int CanvasTextProperties::*field;
};

// These are the values a fresh canvas answers: size 12, colour 0xFFFFFF, and 0 for all the other
// properties.
const TextPropertyCode kTextPropertyCodes[] = {
    {CanvasBase::kCodeTextSize, 12, &CanvasTextProperties::size},
    {CanvasBase::kCodeTextBold, 0, &CanvasTextProperties::bold},
    {CanvasBase::kCodeTextItalic, 0, &CanvasTextProperties::italic},
    {CanvasBase::kCodeTextAlignment, 0, &CanvasTextProperties::alignment},
    {CanvasBase::kCodeTextUnderline, 0, &CanvasTextProperties::underline},
    {CanvasBase::kCodeTextColour, 0xFFFFFF, &CanvasTextProperties::colour},
    {CanvasBase::kCodeTextStrikeOut, 0, &CanvasTextProperties::strikeOut},
    {CanvasBase::kCodeTextAntialias, 0, &CanvasTextProperties::antialias},
    {CanvasBase::kCodeTextShadow, 0, &CanvasTextProperties::shadow},
};

TEST(CanvasCodes, AnswerWhatTheCanvasHolds)
{
    BltCanvas canvas(7, 3);
    CanvasBase& asked = canvas;
    EXPECT_NE(asked.deviceContext(), nullptr);                                         // 100
    // The call is given the non-null value 1, but a BltCanvas has no owner window, so the answer
    // must be null.
    EXPECT_EQ(dispatchCall<HWND>(&asked, CanvasBase::kCodeOwnerWindow, reinterpret_cast<HWND>(1)), nullptr);  // 200
    EXPECT_NE(asked.bits(), nullptr);                                                  // 300
    int x = -1, y = -1;
    asked.offsets(&x, &y);                                                             // 400
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(asked.kindFlag(), 1);                                                    // 500
    int width = 0, height = 0, pitch = 0;
    asked.dimensions(&width, &height, &pitch);                                         // 600
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 3);
    // 7 pixels of 4 bytes give the 28-byte pitch.
    EXPECT_EQ(pitch, 28);
    asked.dimensions(nullptr, &height, nullptr);  // each pointer optional
    EXPECT_EQ(height, 3);
    EXPECT_STREQ(asked.textFace(), "Arial");                                           // 700
    for (const TextPropertyCode& p : kTextPropertyCodes)                               // 710 .. 790
        EXPECT_EQ(asked.textProperty(p.code), p.defaultValue) << p.code;
    RECT box = {};
    // Without a selected region the clip box is the whole 7 x 3 surface.
    EXPECT_EQ(asked.clipBox(&box), SIMPLEREGION);                                      // 800
    EXPECT_EQ(box.right - box.left, 7);
    EXPECT_EQ(box.bottom - box.top, 3);
    EXPECT_EQ(asked.extraValue(), 0);                                                  // 900
    canvas.setExtraValue(5);
    EXPECT_EQ(asked.extraValue(), 5);
    int result = 0;
    // Code 950 answers 0.
    EXPECT_EQ(asked.dispatch(950, &result, nullptr, 0), 0);
}

TEST(CanvasCodes, KindsDifferInDeviceContextPixelsAndFlag)
{
    uint32_t pixels[6] = {};
    // 3 pixels of 4 bytes make the pitch of 12, so the rows lie end to end in the 6-pixel array.
    MemCanvas memory(pixels, 3, 2, 12);
    EXPECT_EQ(memory.deviceContext(), nullptr);
    EXPECT_EQ(memory.bits(), pixels);
    EXPECT_EQ(memory.kindFlag(), 0);
    RECT box = {};
    EXPECT_EQ(memory.clipBox(&box), SIMPLEREGION);  // no device context: its full size
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(box.bottom, 2);

    // A pitch of 8 is less than the 12 bytes a row needs, so bits() refuses to hand the pixels
    // out.
    MemCanvas narrowPitch(pixels, 3, 2, 8);  // rows would overlap: not used as pixels
    EXPECT_EQ(narrowPitch.bits(), nullptr);
    // A pitch of 10 is not a whole number of 4-byte pixels.
    MemCanvas partPixelPitch(pixels, 2, 2, 10);  // rows would shear
    EXPECT_EQ(partPixelPitch.bits(), nullptr);

    BltCanvas behind(4, 4);
    HWND owner = GetDesktopWindow();
    // The DCCanvas shares the device context of the canvas behind it and answers the owner window
    // it was given. It has no pixels of its own.
    DCCanvas overDC(behind.deviceContext(), owner);
    EXPECT_EQ(overDC.deviceContext(), behind.deviceContext());
    EXPECT_EQ(dispatchCall<HWND>(&overDC, CanvasBase::kCodeOwnerWindow, nullptr), owner);
    EXPECT_EQ(overDC.bits(), nullptr);
    EXPECT_EQ(overDC.kindFlag(), 0);

    // SelectClipRgn keeps its own copy, so the region may be deleted at once. Two column ranges
    // make the region complex.
    HRGN region = columnsRegion({{0, 1}, {3, 4}}, 4);
    SelectClipRgn(behind.deviceContext(), region);
    DeleteObject(region);
    EXPECT_EQ(overDC.clipBox(&box), COMPLEXREGION);
}

TEST(CanvasCodes, CloneCopiesTheSourcesSurfaceAndTextProperties)
{
    BltCanvas source(5, 4);
    CanvasTextProperties& text = source.textProperties();
    text.face = "Segoe UI";
    int distinct = 100;
    // Properties get the distinct values 101 to 109, so a code that answers another property's
    // field shows up.
    for (const TextPropertyCode& p : kTextPropertyCodes)
        text.*(p.field) = ++distinct;

    BaseCloneCanvas clone(&source);
    // The clone shares the source's device context and pixels rather than copying them, yet it
    // answers kind 0 where its source answers 1.
    EXPECT_EQ(clone.deviceContext(), source.deviceContext());
    EXPECT_EQ(clone.bits(), source.bits());
    int width = 0, height = 0, pitch = 0;
    clone.dimensions(&width, &height, &pitch);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 4);
    // 5 pixels x 4 bytes = 20.
    EXPECT_EQ(pitch, 20);
    EXPECT_STREQ(clone.textFace(), "Segoe UI");
    for (const TextPropertyCode& p : kTextPropertyCodes)
        EXPECT_EQ(clone.textProperty(p.code), source.textProperty(p.code)) << p.code;
    EXPECT_EQ(clone.kindFlag(), 0);

    // A second clone() fires the assertion, answers false and keeps the first binding, as the bits
    // check shows.
    CapturedAssertions assertions;
    BltCanvas other(2, 2);
    EXPECT_FALSE(clone.clone(&other));
    EXPECT_TRUE(assertions.fired("!m_cloned", "can't clone twice"));
    EXPECT_EQ(clone.bits(), source.bits());
}

TEST(CanvasCodes, CloneDrawsIntoTheSourcesPixels)
{
    BltCanvas source(3, 1);
    fillCanvas(source, 0);
    BaseCloneCanvas clone(&source);
    uint32_t pixel = 0xFF445566;
    MemCanvas one(&pixel, 1, 1, 4);
    // Writing pixel (2, 0) of the clone lands in the source's third pixel.
    one.blitTo(0, 0, &clone, 2, 0, 1, 1);
    EXPECT_EQ(canvasRow(source, 0), (std::vector<uint32_t>{0, 0, 0xFF445566}));
}

TEST(DCBltCanvas, StartsWithTheTargetAndCopiesBackOnDestruction)
{
    constexpr uint32_t kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;
    BltCanvas target(12, 10);
    fillCanvas(target, kBlue);
    RECT area = {3, 2, 9, 7};
    {
        DCBltCanvas offscreen;
        // attach turns area into the off-screen canvas's own coordinates: {3, 2, 9, 7} becomes {0,
        // 0, 6, 5}, since 9 - 3 = 6 and 7 - 2 = 5.
        ASSERT_TRUE(offscreen.attach(target.deviceContext(), &area));
        EXPECT_EQ(area.left, 0);
        EXPECT_EQ(area.top, 0);
        EXPECT_EQ(area.right, 6);
        EXPECT_EQ(area.bottom, 5);
        int width = 0, height = 0;
        offscreen.dimensions(&width, &height, nullptr);
        EXPECT_EQ(width, 6);
        EXPECT_EQ(height, 5);
        // The off-screen copy starts with the target's pixels, so its last row is already blue.
        EXPECT_EQ(canvasRow(offscreen, 4), (std::vector<uint32_t>(6, kBlue)));
        fillCanvas(offscreen, kGreen);
        EXPECT_EQ(canvasPixel(target, 3, 2), kBlue);  // nothing reaches the target before the end
    }
    // GDI may batch its drawing, so it is flushed before the pixels are read directly.
    GdiFlush();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 3 && x < 9 && y >= 2 && y < 7;
            EXPECT_EQ(canvasPixel(target, x, y), inside ? kGreen : kBlue) << x << "," << y;
        }
    }
}

// The target clips to columns 0 to 3 and the area spans columns 2 to 7, so only columns 2 and 3
// take the white.
TEST(DCBltCanvas, CopiesBackOnlyInsideTheTargetsClipBox)
{
    BltCanvas target(8, 1);
    fillCanvas(target, 0);
    HRGN region = CreateRectRgn(0, 0, 4, 1);
    SelectClipRgn(target.deviceContext(), region);
    DeleteObject(region);
    RECT area = {2, 0, 8, 1};
    {
        DCBltCanvas offscreen;
        ASSERT_TRUE(offscreen.attach(target.deviceContext(), &area));
        fillCanvas(offscreen, 0xFFFFFFFF);
    }
    GdiFlush();
    const uint32_t w = 0xFFFFFFFF;
    EXPECT_EQ(canvasRow(target, 0), (std::vector<uint32_t>{0, 0, w, w, 0, 0, 0, 0}));
}

TEST(DCBltCanvas, RefusesAMissingRectangle)
{
    CapturedAssertions assertions;
    BltCanvas target(2, 2);
    DCBltCanvas offscreen;
    // A null rectangle fires the assertion, and the canvas is left with no device context.
    EXPECT_FALSE(offscreen.attach(target.deviceContext(), nullptr));
    EXPECT_TRUE(assertions.fired("r != NULL"));
    EXPECT_EQ(offscreen.deviceContext(), nullptr);
}

TEST(BltCanvas, ZeroSideAssertsAndBecomesOnePixel)
{
    CapturedAssertions assertions;
    // A zero width fires the assertion and is raised to 1, so the canvas still gets pixels.
    BltCanvas canvas(0, 4);
    EXPECT_TRUE(assertions.fired("w != 0 && h != 0"));
    int width = 0, height = 0;
    canvas.dimensions(&width, &height, nullptr);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 4);
    EXPECT_NE(canvas.bits(), nullptr);
}

TEST(BltCanvas, OtherDepthsDrawThroughGdiOnly)
{
    const unsigned char palette[] = {0, 0, 0, 255, 0, 0};  // black, red
    // Each palette entry is three bytes. The 8-bit canvas gives no bits(), and its pitch of 4 is
    // one byte for each of its 4 pixels.
    BltCanvas indexed(4, 2, 8, palette, sizeof(palette));
    EXPECT_EQ(indexed.bits(), nullptr);
    int pitch = 0;
    indexed.dimensions(nullptr, nullptr, &pitch);
    EXPECT_EQ(pitch, 4);
    SetPixelV(indexed.deviceContext(), 1, 1, RGB(255, 0, 0));
    BltCanvas copy(4, 2);
    fillCanvas(copy, 0);
    indexed.blitTo(0, 0, &copy, 0, 0, 4, 2);
    GdiFlush();
    // The alpha byte is masked off, since blitting from the 8-bit canvas need not set it.
    EXPECT_EQ(canvasPixel(copy, 1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvasPixel(copy, 0, 0) & 0xFFFFFF, 0u);
}

TEST(CanvasStacks, LeftoversAreReportedAndUndone)
{
    CapturedDebugOutput output;
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HPEN pen = static_cast<HPEN>(GetStockObject(WHITE_PEN));
    HGDIOBJ originalFont = nullptr;
    HGDIOBJ originalPen = nullptr;
    BltCanvas behind(2, 2);
    {
        DCCanvas canvas(behind.deviceContext());
        // The originals are read after the DCCanvas exists but before any push, so they are what
        // the destructor must put back.
        originalFont = GetCurrentObject(behind.deviceContext(), OBJ_FONT);
        originalPen = GetCurrentObject(behind.deviceContext(), OBJ_PEN);
        ASSERT_TRUE(canvas.pushFont(font));
        ASSERT_TRUE(canvas.pushPen(pen));
        canvas.textProperties().size = 30;
        canvas.pushTextProperties();
        canvas.textProperties().size = 40;
        EXPECT_EQ(GetCurrentObject(behind.deviceContext(), OBJ_FONT), font);
    }
    // Each of the three stacks left non-empty is reported by the destructor, which also reselects
    // the original font and pen into the device context behind it.
    EXPECT_TRUE(output.contains("Font stack not empty in Canvas::~Canvas !"));
    EXPECT_TRUE(output.contains("Font property stack not empty in Canvas::~Canvas !"));
    EXPECT_TRUE(output.contains("Pen stack not empty in Canvas::~Canvas !"));
    EXPECT_EQ(GetCurrentObject(behind.deviceContext(), OBJ_FONT), originalFont);
    EXPECT_EQ(GetCurrentObject(behind.deviceContext(), OBJ_PEN), originalPen);
}

TEST(CanvasStacks, BalancedPushesRestoreAndSayNothing)
{
    CapturedDebugOutput output;
    BltCanvas canvas(2, 2);
    HGDIOBJ original = GetCurrentObject(canvas.deviceContext(), OBJ_FONT);
    canvas.textProperties().size = 30;
    canvas.pushTextProperties();
    canvas.textProperties().size = 40;
    ASSERT_TRUE(canvas.pushFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    canvas.popFont();
    canvas.popTextProperties();
    // popTextProperties brings back the size of 30 that was pushed, replacing the later 40.
    EXPECT_EQ(canvas.textProperty(CanvasBase::kCodeTextSize), 30);
    EXPECT_EQ(GetCurrentObject(canvas.deviceContext(), OBJ_FONT), original);
    MemCanvas withoutDC(nullptr, 1, 1, 4);
    // A MemCanvas with no device context cannot select a font, so pushFont answers false and
    // reports nothing.
    EXPECT_FALSE(withoutDC.pushFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    EXPECT_TRUE(output.lines().empty());
}

TEST(BltCanvas, BitmapsNotDisposedAreReportedAndDeleted)
{
    CapturedDebugOutput output;
    {
        BltCanvas canvas(3, 2);
        Bitmap* kept = canvas.makeBitmap();
        ASSERT_NE(kept, nullptr);
        // The bitmap made shares the canvas's pixels.
        EXPECT_EQ(kept->bits(), canvas.bits());
        EXPECT_EQ(kept->width(), 3);
        Bitmap* returned = canvas.makeBitmap();
        canvas.disposeBitmap(returned);
    }
    const std::vector<std::string>& lines = output.lines();
    // Only the bitmap that was never disposed is reported, exactly once, and the destructor
    // deletes it.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "disposeBitmap not called for makeBitmap, deleting the clone"), 1);
}

} // namespace
