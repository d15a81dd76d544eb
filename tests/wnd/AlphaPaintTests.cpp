/*
 * Checks the alpha repair and GDI+ text helpers on 32-bit DIB surfaces, where GDI drawing leaves
 * alpha at zero. The helpers either make pixels opaque or, in alpha paint mode, draw through GDI+
 * so alpha is written. opaquePixels counts the pixels with full alpha in a rectangle and measures
 * the repair. Other tests check that the repair ignores non-DIB bitmaps and null arguments, and
 * that GDI+ measurement follows the font selected in the DC.
 */
#include "wnd/AlphaRepair.h"
#include "wnd/DibSurface.h"
#include "wnd/GdiplusDrawing.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuItemDrawing.h"
#include "wnd/theme/PaintState.h"

#include <gtest/gtest.h>

namespace {

// Alpha is the top byte of each 32-bit pixel; only 0xFF counts as opaque.
int opaquePixels(const DibSurface& surface, const RECT& area)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            count += (surface.pixel(x, y) >> 24) == 0xFF ? 1 : 0;
    }
    return count;
}

TEST(AlphaPaint, OpaqueRepairStaysInTheRectangleAndTheClip)
{
    DibSurface surface;
    ASSERT_TRUE(surface.create(nullptr, 40, 30));
    const RECT whole = {0, 0, 40, 30};
    // A fresh surface has no opaque pixels.
    ASSERT_EQ(opaquePixels(surface, whole), 0);

    HRGN clip = CreateRectRgn(0, 0, 40, 20);
    SelectClipRgn(surface.dc(), clip);
    // The region can be deleted right after selection because SelectClipRgn keeps its own copy.
    DeleteObject(clip);
    // Reaches past the 40-pixel width and below the 20-pixel clip.
    const RECT area = {10, 5, 60, 25};
    makeDibRectOpaque(surface.dc(), &area);
    // Clipped to the bitmap's right edge and the clip's bottom.
    EXPECT_EQ(opaquePixels(surface, whole), 30 * 15);
    // Every opaque pixel lies within x 10 to 40 and y 5 to 20: 30 by 15 gives 450.
    EXPECT_EQ(opaquePixels(surface, RECT{10, 5, 40, 20}), 30 * 15);

    // Only in the alpha-paint mode.
    SelectClipRgn(surface.dc(), nullptr);
    const RECT corner = {0, 25, 5, 30};
    opaqueRectIfAlphaPaint(surface.dc(), &corner);
    // Outside alpha paint mode the call changes nothing.
    EXPECT_EQ(opaquePixels(surface, corner), 0);
    const bool previous = setAlphaPaintMode(true);
    opaqueRectIfAlphaPaint(surface.dc(), &corner);
    setAlphaPaintMode(previous);
    // 5 by 5 gives 25 opaque pixels.
    EXPECT_EQ(opaquePixels(surface, corner), 25);
}

TEST(AlphaPaint, RepairLeavesOtherBitmapsAlone)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT area = {0, 0, 8, 8};
    // A screen-compatible bitmap is not a DIB; these calls, including a null DC or a null
    // rectangle, pass as long as they return.
    makeDibRectOpaque(dc, &area);
    makeDibRectOpaque(nullptr, &area);
    makeDibRectOpaque(dc, nullptr);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

TEST(AlphaPaint, HostTextIsDrawnWithAlphaOnATranslucentSurface)
{
    const ScopedMenuAppearance look(MenuAppearance{1, 2, false, false});
    struct TextCase
    {
        bool alphaMode;
        bool opaqueInk;
    };
    // Plain mode must leave the ink transparent; alpha mode must produce opaque ink.
    for (const TextCase& c : {TextCase{false, false}, TextCase{true, true}}) {
        SCOPED_TRACE(c.alphaMode);
        DibSurface surface;
        ASSERT_TRUE(surface.create(nullptr, 120, 24));
        const bool previous = setAlphaPaintMode(c.alphaMode);
        const RECT rect = {0, 0, 120, 24};
        drawMenuItemText(surface.dc(), "Wide text", &rect, kMenuTextHidePrefix, 0xE8E8E8, 96);
        setAlphaPaintMode(previous);
        // Flushes batched GDI calls so the pixels can be read from the bits.
        GdiFlush();
        int inked = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 120; ++x)
                inked += (surface.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
        }
        EXPECT_GT(inked, 0);
        // GDI leaves the alpha at 0; GDI+ writes it.
        EXPECT_EQ(opaquePixels(surface, rect) > 0, c.opaqueInk);
    }
}

TEST(AlphaPaint, GdiplusMeasuresInTheDcsFont)
{
    DibSurface surface;
    ASSERT_TRUE(surface.create(nullptr, 8, 8));
    SIZE small = {};
    SIZE large = {};
    SelectObject(surface.dc(), getMenuFont(false, 96));
    ASSERT_TRUE(measureStringGdiplus(surface.dc(), "Menu text", -1, &small));
    SelectObject(surface.dc(), getMenuFont(false, 192));
    // Length 9 measures only the first nine bytes, "Menu text", in the font made for DPI 192.
    ASSERT_TRUE(measureStringGdiplus(surface.dc(), "Menu text and more", 9, &large));
    SelectObject(surface.dc(), GetStockObject(SYSTEM_FONT));
    EXPECT_GT(small.cx, 0);
    EXPECT_GT(small.cy, 0);
    // The same nine bytes in a font of twice the size.
    EXPECT_GT(large.cx, small.cx * 3 / 2);
    EXPECT_GT(large.cy, small.cy * 3 / 2);
    SIZE none = {5, 5};
    // A null DC fails and also zeroes the size.
    EXPECT_FALSE(measureStringGdiplus(nullptr, "x", -1, &none));
    EXPECT_EQ(none.cx, 0);
}

}
