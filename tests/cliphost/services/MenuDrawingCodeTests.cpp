/*
 * Draws menu parts onto a 240 by 24 DIB surface through the host's menu drawing codes, then reads
 * the pixels back to check them. Every test runs with the classic system menu appearance, which
 * SetUp installs and TearDown drops before the base fixture's own teardown. GdiFlush follows each
 * drawing step so that pending GDI work reaches the DIB bits before they are read. The last test
 * checks the menu metrics object the host hands out, before and after it is refreshed.
 */
#include "cliphost/HostTestFixture.h"
#include "cliphost/QuiboHost.h"
#include "cliphost/services/MenuDrawingCodes.h"
#include "wnd/DibSurface.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/theme/PaintState.h"
#include "wnd/theme/ThemeResolution.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using H = QuiboHost;

// A pixel's colour as a COLORREF.
COLORREF colourAt(const DibSurface& surface, int x, int y)
{
    // The DIB stores pixels as 0xAARRGGBB, while COLORREF keeps red in the low byte, so the
    // channels are pulled out and repacked with RGB, and alpha is dropped.
    const DWORD argb = surface.pixel(x, y);
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// The columns of the surface's rows top to bottom that hold the colour.
std::vector<int> inkedColumns(const DibSurface& surface, COLORREF ink)
{
    std::vector<int> columns;
    // Columns are scanned left to right, and each is taken once at its first inked row. So the
    // list is ascending, and its front and back are the outermost columns of the text.
    for (int x = 0; x < surface.width(); ++x) {
        for (int y = 0; y < surface.height(); ++y) {
            if (colourAt(surface, x, y) == ink) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

class MenuDrawingCodeTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        MenuAppearance classic;
        classic.themeMode = kThemeClassicSystem;
        // The appearance scope is held in a unique_ptr so that TearDown can release it before
        // HostTest::TearDown runs.
        m_look = std::make_unique<ScopedMenuAppearance>(classic);
        ASSERT_TRUE(m_surface.create(nullptr, 240, 24));
    }
    void TearDown() override
    {
        m_look.reset();
        HostTest::TearDown();
    }

    std::unique_ptr<ScopedMenuAppearance> m_look;
    DibSurface m_surface;
};

TEST_F(MenuDrawingCodeTest, ItemBackgroundsAreTheClassicMenusWithTheContentRightOfTheGutter)
{
    HDC dc = m_surface.dc();
    RECT item = {0, 0, 120, 24};
    RECT content = {};
    // The normal item asks for its content rectangle, while the hot item passes null, which the
    // code must accept.
    probe().host(H::MENU_DRAW_ITEM_BACKGROUND, 0, dc, &item, 0, &content);
    RECT hotItem = {120, 0, 240, 24};
    probe().host(H::MENU_DRAW_ITEM_BACKGROUND, 0, dc, &hotItem, 1, static_cast<RECT*>(nullptr));
    GdiFlush();
    EXPECT_EQ(colourAt(m_surface, 5, 12), GetSysColor(COLOR_MENU));
    EXPECT_EQ(colourAt(m_surface, 115, 3), GetSysColor(COLOR_MENU));
    EXPECT_EQ(colourAt(m_surface, 125, 12), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(colourAt(m_surface, 235, 20), GetSysColor(COLOR_HIGHLIGHT));

    // The content rectangle starts after the check column plus the text padding, measured at 96
    // DPI on the same DC, and it ends inside the 120-wide item.
    MenuItemMetrics metrics;
    getMenuItemMetrics(dc, &metrics, 96);
    EXPECT_EQ(content.left, metrics.checkColumnWidth + metrics.textPadding);
    EXPECT_GT(content.left, 0);
    EXPECT_LT(content.right, 120);
}

TEST_F(MenuDrawingCodeTest, TextIsPlacedAsTheFlagsSayRightWinningOverCentre)
{
    const COLORREF ink = RGB(200, 0, 0);
    RECT rect = {0, 0, 240, 24};
    struct Case
    {
        const char* what;
        int flags;
    };
    std::vector<std::vector<int>> placed;
    // Flag 1 aligns right and flag 2 centres. Setting both (3) must give exactly the right-aligned
    // columns. The surface is cleared to white before each draw, so only the current text carries
    // the ink.
    for (const Case& c : {Case{"left", 0}, Case{"centred", 2}, Case{"right", 1}, Case{"right and centred", 3}}) {
        SCOPED_TRACE(c.what);
        RECT all = {0, 0, 240, 24};
        FillRect(m_surface.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        probe().host(H::MENU_DRAW_TEXT, 0, m_surface.dc(), "Wide", &rect, c.flags, ink);
        GdiFlush();
        placed.push_back(inkedColumns(m_surface, ink));
        ASSERT_FALSE(placed.back().empty());
    }
    // In the 240-wide rectangle, left text starts within 20 pixels, centred text lies between 80
    // and 160, and right text ends past 220.
    EXPECT_LT(placed[0].front(), 20);
    EXPECT_GT(placed[1].front(), 80);
    EXPECT_LT(placed[1].back(), 160);
    EXPECT_GT(placed[2].back(), 220);
    EXPECT_EQ(placed[3], placed[2]);
}

TEST_F(MenuDrawingCodeTest, MakeOpaqueSetsTheAlphaOfTheRectangleOnATranslucentSurface)
{
    RECT all = {0, 0, 240, 24};
    // The black stock brush leaves the alpha byte at 0, which the assertion confirms before the
    // opaque call.
    FillRect(m_surface.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    GdiFlush();
    ASSERT_EQ(m_surface.pixel(50, 10) >> 24, 0u);
    RECT rect = {40, 0, 80, 24};
    // Alpha paint mode is switched on around the call, and the mode it replaced is restored right
    // after.
    const bool previous = setAlphaPaintMode(true);
    probe().host(H::MENU_MAKE_OPAQUE, 0, m_surface.dc(), &rect);
    setAlphaPaintMode(previous);
    GdiFlush();
    // The rectangle excludes its right and bottom edges, so column 79 and row 23 turn opaque while
    // columns 39 and 80 stay clear.
    EXPECT_EQ(m_surface.pixel(50, 10) >> 24, 0xFFu);
    EXPECT_EQ(m_surface.pixel(79, 23) >> 24, 0xFFu);
    EXPECT_EQ(m_surface.pixel(39, 10) >> 24, 0u);
    EXPECT_EQ(m_surface.pixel(80, 10) >> 24, 0u);
}

TEST_F(MenuDrawingCodeTest, MenuMetricsAreZeroUntilRefreshedThenTheMenus)
{
    // As the object starts, before anything asked for the metrics (other
    // tests of this process may have).
    static_cast<QuiboMenuMetricsImpl*>(menuMetricsObject())->reset();
    Dispatchable* before = menuMetricsObject();
    // Before any refresh, codes 10 to 60 answer 0. Code 70 is not answered, so it yields the -1
    // fallback.
    for (int code = 10; code <= 60; code += 10)
        EXPECT_EQ(probe().object(before, code, -1), 0) << code;
    EXPECT_EQ(probe().object(before, 70, -1), -1);

    // MENU_GET_METRICS hands back the same object, now filled in. Its answers must match metrics
    // measured at 96 DPI on a screen DC, with the object's code names paired to the fields as
    // below.
    auto* metrics = probe().host(H::MENU_GET_METRICS, static_cast<Dispatchable*>(nullptr));
    ASSERT_EQ(metrics, before);
    MenuItemMetrics expected;
    HDC screen = GetDC(nullptr);
    getMenuItemMetrics(screen, &expected, 96);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(probe().object(metrics, QuiboMenuMetrics::GET_CHECK_WIDTH, -1), expected.checkColumnWidth);
    EXPECT_EQ(probe().object(metrics, QuiboMenuMetrics::GET_EDGE_WIDTH, -1), expected.textPadding);
    EXPECT_EQ(probe().object(metrics, QuiboMenuMetrics::GET_EDGE_HEIGHT, -1), expected.verticalPadding);
    EXPECT_EQ(probe().object(metrics, QuiboMenuMetrics::GET_ITEM_HEIGHT, -1), expected.itemHeight);
    EXPECT_EQ(probe().object(metrics, QuiboMenuMetrics::GET_GUTTER_WIDTH, -1), expected.arrowColumnWidth);
    EXPECT_EQ(probe().object(metrics, QuiboMenuMetrics::GET_TEXT_OFFSET, -1), expected.textOffset);
    EXPECT_GT(expected.itemHeight, 0);
}

}
