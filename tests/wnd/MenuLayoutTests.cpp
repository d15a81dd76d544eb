/*
 * Checks where a MenuWnd puts itself and its items: a tall menu that fills the work area and
 * scrolls between arrow bands, the empty menu, hit testing, a model reshaped during measuring,
 * wheel and timer scrolling, and placement against a caret exclusion band and the modern bottom
 * margin. Each test queues run steps that read the live window through MenuWnd::fromWindow into
 * locals, then Escape ends tracking. The checks run after trackPopup returns. Expected sizes come
 * from the same metric functions, called under a ScopedMenuAppearance for the classic palette at
 * 96 dpi to match what the menu used.
 */
#include "fixtures/menu/MenuDriver.h"
#include "Windows11Look.h"

#include "fixtures/GreySquare.h"
#include "fixtures/RestoredPointer.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"
#include "wnd/menu/MenuWndHost.h"
#include "wnd/menu/PopupPlacement.h"
#include "wnd/theme/ThemeResolution.h"

#include <gtest/gtest.h>

namespace {

void fillItems(MenuModel& model, int count)
{
    for (int i = 0; i < count; ++i)
        model.appendItem(static_cast<uint32_t>(1000 + i), "Menu item");
}

// This reads the current appearance, so callers open a ScopedMenuAppearance before calling it.
int itemHeightAt96()
{
    MenuItemMetrics metrics;
    getMenuItemMetrics(nullptr, &metrics, 96);
    return metrics.itemHeight;
}

// What a test reads of a menu window while it tracks.
struct Observed
{
    RECT window = {};
    RECT first = {};
    RECT last = {};
    // These defaults fail the checks if observe never runs.
    int offset = -1;
    bool lastVisible = true;
    int hitOutside = 0;
};

void observe(HWND handle, int lastIndex, Observed* out)
{
    MenuWnd* menu = MenuWnd::fromWindow(handle);
    GetWindowRect(handle, &out->window);
    menu->itemScreenRect(0, &out->first);
    menu->itemScreenRect(lastIndex, &out->last);
    out->offset = menu->scrollOffset();
    out->lastVisible = menu->isItemVisible(lastIndex);
}

// The classic palette keeps the menu's sizes equal to the classic metrics that the checks compute.
MenuTrackParams classicParams(const MenuDriver& driver)
{
    MenuTrackParams params = driver.params();
    params.themeMode = kThemeClassicPalette;
    return params;
}

TEST(MenuLayout, TallMenuScrollsWithinTheWorkArea)
{
    MenuDriver driver;
    Observed start;
    Observed end;
    // The steps observe the 200-item menu before and after End, then Escape closes it.
    driver.run([&](HWND w) { observe(w, 199, &start); }).key(VK_END).run([&](HWND w) { observe(w, 199, &end); });
    driver.key(VK_ESCAPE);
    MenuModel model;
    fillItems(model, 200);
    const MenuTrackParams params = classicParams(driver);
    MenuWnd menu;
    menu.trackPopup(&model, params);

    const RECT work = workAreaNearest(POINT{params.x, params.y});
    ScopedMenuAppearance classic(MenuAppearance{kThemeClassicPalette, 1, false, false});
    const int band = itemHeightAt96();
    const int padY = menuFramePaddingY(kThemeClassicPalette, 96);
    EXPECT_EQ(start.window.bottom - start.window.top, work.bottom - work.top);
    EXPECT_EQ(start.window.top, work.top);
    // Both arrow bands show: the first item starts below the upper one.
    EXPECT_EQ(start.first.top - start.window.top, padY + band);
    EXPECT_EQ(start.offset, 0);
    EXPECT_FALSE(start.lastVisible);
    // End scrolls the last item to the bottom of the viewport, just above the
    // lower band.
    EXPECT_TRUE(end.lastVisible);
    EXPECT_EQ(end.window.bottom - end.last.bottom, padY + band);
    // The offset is the content height minus the viewport height. For example, with band 19, padY
    // 3 and a 1040-pixel work area, the viewport is 1040 − 6 − 38 = 996 and the content is 3800,
    // so End scrolls to 2804.
    EXPECT_EQ(end.offset, 200 * band - (work.bottom - work.top - 2 * padY - 2 * band));
}

TEST(MenuLayout, EmptyMenuIsItsFrameAlone)
{
    MenuDriver driver;
    RECT window = {};
    bool everHit = false;
    driver.run([&](HWND w) {
        GetWindowRect(w, &window);
        MenuWnd* menu = MenuWnd::fromWindow(w);
        // Probes x = 3 from two pixels above the client area down through y = 11; with no items,
        // every probe must miss.
        for (int y = -2; y < 12; ++y)
            everHit = everHit || menu->hitTest(POINT{3, y}) != -1;
    });
    // Nothing to select or choose: only Escape ends it.
    driver.key(VK_DOWN).key(VK_RETURN).key(VK_ESCAPE);
    MenuModel model;
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&model, classicParams(driver)), 0u);
    EXPECT_FALSE(driver.watchdogFired());
    const int padX = menuFramePaddingX(kThemeClassicPalette, 96);
    const int padY = menuFramePaddingY(kThemeClassicPalette, 96);
    // The width is the padding on both sides plus one pixel, so with padX 3 the window is 7 wide.
    EXPECT_EQ(window.right - window.left, 2 * padX + 1);
    EXPECT_EQ(window.bottom - window.top, 2 * padY + 1);
    EXPECT_FALSE(everHit);
}

TEST(MenuLayout, HitTestFindsTheItemUnderAPoint)
{
    MenuDriver driver;
    int hits[4] = {-2, -2, -2, -2};
    driver.run([&](HWND w) {
        MenuWnd* menu = MenuWnd::fromWindow(w);
        RECT second;
        menu->itemScreenRect(1, &second);
        // hitTest takes client coordinates, so the screen point on item 1's top edge is converted
        // first.
        POINT inside = {second.left + 2, second.top};
        ScreenToClient(w, &inside);
        hits[0] = menu->hitTest(inside);
        // One row lower lands on item 2's top edge, one pixel higher lands in item 0, and y = -1
        // is above every item.
        hits[1] = menu->hitTest(POINT{inside.x, inside.y + (second.bottom - second.top)});
        hits[2] = menu->hitTest(POINT{inside.x, inside.y - 1});
        hits[3] = menu->hitTest(POINT{inside.x, -1});
    });
    driver.key(VK_ESCAPE);
    MenuModel model;
    fillItems(model, 3);
    MenuWnd menu;
    menu.trackPopup(&model, classicParams(driver));
    EXPECT_EQ(hits[0], 1);
    EXPECT_EQ(hits[1], 2);
    EXPECT_EQ(hits[2], 0);
    EXPECT_EQ(hits[3], -1);
}

// A host that changes the model from inside its first measure call, as a
// plug-in may through its menu handler.
class ReshapingHost : public MenuWndHost
{
public:
    ReshapingHost(MenuModel* model, int removeFrom, int add) : m_model(model), m_removeFrom(removeFrom), m_add(add) {}
    // Every call reports 60 × 20, but only the first call reshapes the model. It drops items from
    // the end until removeFrom items are left (a negative value removes none), then appends m_add
    // owner-drawn items with ids from 100.
    void measureItem(MenuItem*, int* width, int* height, int) override
    {
        *width = 60;
        *height = kHeight;
        if (m_reshaped)
            return;
        m_reshaped = true;
        while (m_removeFrom >= 0 && m_model->count() > m_removeFrom)
            m_model->removeItem(m_model->itemAt(m_model->count() - 1));
        for (int i = 0; i < m_add; ++i)
            m_model->appendOwnerDrawnItem(static_cast<uint32_t>(100 + i), "added");
    }
    void drawItem(MenuItem*, HDC, const RECT*, unsigned, int) override {}
    static constexpr int kHeight = 20;

private:
    MenuModel* m_model;
    int m_removeFrom;
    int m_add;
    bool m_reshaped = false;
};

TEST(MenuLayout, ModelChangedWhileMeasuringIsLaidOutAsItStandsAfter)
{
    struct Case
    {
        const char* name;
        int removeFrom;
        int add;
        int expected;
    };
    // Starting from six items, removing from 1 leaves 1, removing from 0 leaves none, and
    // appending three gives 9.
    const Case cases[] = {
        {"removes the items after the measured one", 1, 0, 1},
        {"removes the measured item too", 0, 0, 0},
        {"appends items", -1, 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuModel model;
        for (int i = 0; i < 6; ++i)
            model.appendOwnerDrawnItem(static_cast<uint32_t>(1 + i), "item");
        ReshapingHost host(&model, c.removeFrom, c.add);
        MenuDriver driver;
        int count = -1;
        bool lastLaidOut = false;
        bool pastLastLaidOut = true;
        RECT first = {};
        RECT last = {};
        driver.run([&](HWND w) {
            MenuWnd* menu = MenuWnd::fromWindow(w);
            count = model.count();
            menu->itemScreenRect(0, &first);
            // itemScreenRect returns whether the index is laid out. The last item must be, and the
            // index one past it must not; an empty menu has no last item to check.
            lastLaidOut = count == 0 || menu->itemScreenRect(count - 1, &last);
            RECT beyond;
            pastLastLaidOut = menu->itemScreenRect(count, &beyond);
        });
        driver.key(VK_ESCAPE);
        MenuTrackParams params = classicParams(driver);
        params.host = &host;
        MenuWnd menu;
        menu.trackPopup(&model, params);
        EXPECT_EQ(count, c.expected);
        EXPECT_TRUE(lastLaidOut);
        EXPECT_FALSE(pastLastLaidOut);
        if (count > 0) {
            // Rows stack with no gaps, so for example nine 20-pixel items span 180 pixels.
            EXPECT_EQ(last.bottom - first.top, count * ReshapingHost::kHeight);
        }
    }
}

TEST(MenuLayout, WheelScrollsThreeItemsPerWholeNotch)
{
    MenuDriver driver;
    int offsets[4] = {};
    auto record = [&](int i) { return [&, i](HWND w) { offsets[i] = MenuWnd::fromWindow(w)->scrollOffset(); }; };
    // End comes first so that there is room to scroll back up.
    driver.key(VK_END).run(record(0));
    driver.post(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA)).run(record(1));
    // A half notch alone does not move the list.
    driver.post(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2)).run(record(2));
    // The cast wraps -240 into the WORD high word, which reads back as a signed -240. Two notches
    // down (six items) from three items above the end would pass the end, so the offset stops at
    // offsets[0].
    driver.post(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA))).run(record(3));
    driver.key(VK_ESCAPE);
    MenuModel model;
    fillItems(model, 200);
    MenuWnd menu;
    menu.trackPopup(&model, classicParams(driver));
    ScopedMenuAppearance classic(MenuAppearance{kThemeClassicPalette, 1, false, false});
    const int item = itemHeightAt96();
    EXPECT_GT(offsets[0], 0);
    EXPECT_EQ(offsets[1], offsets[0] - 3 * item);
    EXPECT_EQ(offsets[2], offsets[1]);
    EXPECT_EQ(offsets[3], offsets[0]);
}

TEST(MenuLayout, AutoScrollFollowsThePointerInABand)
{
    // SetCursorPos below moves the real pointer, and this puts it back afterwards.
    const RestoredPointer pointer;
    MenuDriver driver;
    int before = -1;
    int afterDown = -1;
    int afterUp = -1;
    int outside = -1;
    driver.run([&](HWND w) {
        RECT window;
        GetWindowRect(w, &window);
        // In the lower arrow band.
        SetCursorPos(window.left + 20, window.bottom - 8);
        before = MenuWnd::fromWindow(w)->scrollOffset();
    });
    // Each posted WM_TIMER with id 1 plays one scroll step. With the pointer in the lower band the
    // list moves one item down, in the upper band it moves back to 0, and in the middle it does
    // not move.
    driver.post(WM_TIMER, 1).run([&](HWND w) {
        afterDown = MenuWnd::fromWindow(w)->scrollOffset();
        RECT window;
        GetWindowRect(w, &window);
        SetCursorPos(window.left + 20, window.top + 6);
    });
    driver.post(WM_TIMER, 1).run([&](HWND w) {
        afterUp = MenuWnd::fromWindow(w)->scrollOffset();
        RECT window;
        GetWindowRect(w, &window);
        SetCursorPos(window.left + 20, (window.top + window.bottom) / 2);
    });
    driver.post(WM_TIMER, 1).run([&](HWND w) { outside = MenuWnd::fromWindow(w)->scrollOffset(); });
    driver.key(VK_ESCAPE);
    MenuModel model;
    fillItems(model, 200);
    MenuWnd menu;
    menu.trackPopup(&model, classicParams(driver));
    POINT cursor;
    GetCursorPos(&cursor);
    ScopedMenuAppearance classic(MenuAppearance{kThemeClassicPalette, 1, false, false});
    const int item = itemHeightAt96();
    EXPECT_EQ(before, 0);
    EXPECT_EQ(afterDown, item);
    EXPECT_EQ(afterUp, 0);
    EXPECT_EQ(outside, 0);
}

TEST(MenuLayout, CaretBandLowOpensTheMenuAboveTheCaretLine)
{
    struct BandCase
    {
        const char* name;
        bool modern;
        int anchorY;
        int bandTop;
        int bandBottom;
        bool above;
    };
    const BandCase cases[] = {
        {"classic, caret low", false, 900, 880, 900, true},
        {"classic, caret high", false, 120, 100, 120, false},
        {"modern, caret low", true, 990, 970, 990, true},
        {"modern, caret high", true, 400, 380, 400, false},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The look is held on the heap only for the modern cases and deleted right after tracking,
        // so it covers that case's menu but no later case.
        const Windows11Look* windows11 = c.modern ? new Windows11Look : nullptr;
        MenuDriver driver;
        RECT window = {};
        driver.run([&](HWND w) { GetWindowRect(w, &window); }).key(VK_ESCAPE);
        MenuModel model;
        fillItems(model, c.modern ? 20 : 12);
        MenuTrackParams params = driver.params();
        params.themeMode = c.modern ? kThemeModern : kThemeClassicPalette;
        params.y = c.anchorY;
        // In every case the band spans the 20 pixels just above the anchor.
        params.useExclusionBand = true;
        params.bandTop = c.bandTop;
        params.bandBottom = c.bandBottom;
        MenuWnd menu;
        menu.trackPopup(&model, params);
        delete windows11;
        if (c.above)
            EXPECT_LE(window.bottom, c.bandTop);
        else
            EXPECT_GE(window.top, c.bandBottom);
    }
}

TEST(MenuLayout, ModernLookLiftsAMenuOffTheWorkAreaBottom)
{
    const Windows11Look windows11;
    MenuDriver driver;
    RECT window = {};
    driver.run([&](HWND w) { GetWindowRect(w, &window); }).key(VK_ESCAPE);
    MenuModel model;
    fillItems(model, 5);
    MenuTrackParams params = driver.params();
    const RECT work = workAreaNearest(POINT{100, 100});
    params.y = work.bottom;
    params.align = TPM_BOTTOMALIGN;
    params.themeMode = kThemeModern;
    MenuWnd menu;
    menu.trackPopup(&model, params);
    // Bottom-aligned at the work-area bottom, a menu with the modern look is lifted 16 pixels
    // clear of it.
    EXPECT_EQ(window.bottom, work.bottom - 16);

    // Without the modern look it keeps to the corner at the anchor.
    MenuDriver classicDriver;
    classicDriver.run([&](HWND w) { GetWindowRect(w, &window); }).key(VK_ESCAPE);
    params.themeMode = kThemeThemed;
    // The new driver's hook receives this menu, and the same MenuWnd tracks a second time.
    params.owner = classicDriver.owner();
    menu.trackPopup(&model, params);
    EXPECT_EQ(window.bottom, work.bottom);
}

TEST(MenuLayout, ModernLiftNeverMovesTheMenuIntoTheBand)
{
    const Windows11Look windows11;
    MenuModel model;
    fillItems(model, 8);
    MenuWnd menu;
    const RECT work = workAreaNearest(POINT{100, 100});

    // The menu's height first, then a caret line right above the room it
    // needs at the bottom: lifted by the full margin it would cover the line.
    int height = 0;
    {
        MenuDriver driver;
        driver.run([&](HWND w) {
            RECT r;
            GetWindowRect(w, &r);
            height = r.bottom - r.top;
        });
        driver.key(VK_ESCAPE);
        MenuTrackParams params = driver.params();
        params.themeMode = kThemeModern;
        menu.trackPopup(&model, params);
    }
    ASSERT_GT(height, 0);
    MenuDriver driver;
    RECT window = {};
    driver.run([&](HWND w) { GetWindowRect(w, &window); }).key(VK_ESCAPE);
    MenuTrackParams params = driver.params();
    params.themeMode = kThemeModern;
    // The anchor leaves exactly the menu's height of room below, and the band ends 4 pixels above
    // the anchor. A 16-pixel lift would push the top into the band, so the lift stops at 4. For
    // example, with height 200 and work.bottom 1040, y = 840, the band is 830–836 and the window
    // is 836–1036.
    params.y = work.bottom - height;
    params.useExclusionBand = true;
    params.bandTop = params.y - 10;
    params.bandBottom = params.y - 4;
    menu.trackPopup(&model, params);
    EXPECT_EQ(window.bottom, work.bottom - 4);
    EXPECT_EQ(window.top, params.bandBottom);
}

}
