/*
 * Checks when a menu draws onto a composition backdrop and when it stays an opaque window.
 * TranslucentMachine sets up a machine where translucency is allowed and exposes a
 * RecordingComposition, which logs each composition step as a text entry. Each test opens a menu
 * through MenuDriver and trackPopup, then checks which log entries appear, their order, or the
 * recorded pixels. The gate cases break one condition each and expect no composition step at all
 * and the dark opaque background on screen. A failed start or create is remembered, so later menus
 * never ask composition again; the last test counts how often the backend is asked.
 */
#include "fixtures/menu/MenuDriver.h"
#include "RecordingComposition.h"
#include "Windows11Look.h"

#include "fixtures/Wine.h"
#include "wnd/backdrop/CompositionBackdrop.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"
#include "wnd/menu/MenuWndHost.h"
#include "wnd/theme/ThemeResolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Named: the suite builds in unity batches.
namespace menu_backdrop_tests {

// The opaque row background expected on screen for the dark variant, whenever no backdrop is used.
constexpr uint32_t kDarkBackground = 0x2B2B2B;

// A pixel of an unselected text row clear of its text, on screen.
COLORREF rowBackgroundOnScreen(HWND window, int index)
{
    // The point sits 3 pixels inside the row's right edge to stay clear of the text. UpdateWindow
    // lets pending painting land before the pixel is read, and the point is converted to client
    // coordinates because clientPixel takes them.
    RECT item;
    MenuWnd::fromWindow(window)->itemScreenRect(index, &item);
    POINT p = {item.right - 3, (item.top + item.bottom) / 2};
    ScreenToClient(window, &p);
    UpdateWindow(window);
    return clientPixel(window, p.x, p.y);
}

// The modern theme with the dark variant is the combination the backdrop tests open menus with;
// the gate cases then override themeMode.
MenuTrackParams modernDark(const MenuDriver& driver)
{
    MenuTrackParams params = driver.params();
    params.themeMode = kThemeModern;
    params.variant = kVariantDark;
    return params;
}

void fillTwo(MenuModel& model)
{
    model.appendItem(1, "First");
    model.appendItem(2, "Second");
}

TEST(MenuBackdrop, EachGateConditionKeepsTheMenuOpaqueWithoutAskingComposition)
{
    struct GateCase
    {
        const char* name;
        std::function<void()> refuse;
        uint32_t mode;
    };
    const GateCase cases[] = {
        {"before Windows 11", [] { TranslucentMachine::g_windows11 = false; }, kThemeModern},
        {"mode 1", [] {}, kThemeThemed},
        {"an adapter that cannot render", [] { TranslucentMachine::g_renderless = true; }, kThemeModern},
        {"high contrast", [] { TranslucentMachine::g_highContrast = true; }, kThemeModern},
        {"translucentmenus off", [] { setMenuTranslucencyEnabled(false); }, kThemeModern},
        {"a failure remembered", [] { rememberBackdropFailure(); }, kThemeModern},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh machine per case, so each case changes exactly one condition from a setup where
        // translucency would be allowed.
        TranslucentMachine machine;
        c.refuse();
        MenuDriver driver;
        COLORREF background = 0;
        driver.run([&](HWND window) { background = rowBackgroundOnScreen(window, 1); }).key(VK_ESCAPE);
        MenuModel model;
        fillTwo(model);
        MenuTrackParams params = modernDark(driver);
        params.themeMode = c.mode;
        MenuWnd menu;
        menu.trackPopup(&model, params);
        // No start, no create, no paint and no cloaking may be logged, and the background must
        // still be the opaque dark colour.
        EXPECT_FALSE(machine.composition.has("start"));
        EXPECT_FALSE(machine.composition.hasPrefix("create"));
        EXPECT_FALSE(machine.composition.hasPrefix("paint"));
        EXPECT_FALSE(machine.composition.has("attr 13=1"));
        EXPECT_EQ(background, kDarkBackground);
    }
}

TEST(MenuBackdrop, ATranslucentMenuStaysCloakedUntilItsFirstPaintReachedTheBackdrop)
{
    TranslucentMachine machine;
    MenuDriver driver;
    RECT client = {};
    driver.run([&](HWND window) { GetClientRect(window, &client); }).key(VK_ESCAPE);
    MenuModel model;
    fillTwo(model);
    MenuWnd menu;
    menu.trackPopup(&model, modernDark(driver));
    const RecordingComposition& c = machine.composition;
    // The backdrop must be created and painted at the client size, for example "create 200x60
    // dark" for a 200 by 60 client area.
    const std::string size = std::to_string(client.right) + "x" + std::to_string(client.bottom);
    const size_t corners = c.indexOf("attr 33=2");
    const size_t noSystemBackdrop = c.indexOf("attr 38=1");
    const size_t border = c.indexOf("attr 34=" + std::to_string(0x3C3C3C));
    const size_t created = c.indexOf("create " + size + " dark");
    const size_t hostBrush = c.indexOf("attr 17=1");
    const size_t cloaked = c.indexOf("attr 13=1");
    const size_t firstPaint = c.indexOf("paint " + size);
    // Searched from the first paint, so only a flush that comes after it counts.
    const size_t flushed = c.indexOf("flush", firstPaint);
    const size_t uncloaked = c.indexOf("attr 13=0");
    // The order checks below are only meaningful once the uncloak entry is known to be in the log.
    ASSERT_LT(uncloaked, c.log.size());
    EXPECT_LT(corners, created);
    EXPECT_LT(noSystemBackdrop, created);
    EXPECT_LT(border, created);
    EXPECT_LT(c.indexOf("start"), created);
    EXPECT_LT(created, hostBrush);
    EXPECT_LT(hostBrush, cloaked);
    EXPECT_LT(cloaked, firstPaint);
    EXPECT_LT(firstPaint, flushed);
    EXPECT_LT(flushed, uncloaked);
    // Drawn only into the backdrop, and the DWM draws the corners.
    EXPECT_FALSE(c.has("region"));
}

// Owner-drawn rows: one that paints with GDI only, one that writes its own
// alpha into the surface.
class AlphaHost : public MenuWndHost
{
public:
    static constexpr DWORD kOwnPixel = 0x40102030;

    // A fixed 120 by 20 size keeps both owner-drawn rows the same size whatever the item text.
    void measureItem(MenuItem*, int* width, int* height, int) override
    {
        *width = 120;
        *height = 20;
    }
    void drawItem(MenuItem* item, HDC hdc, const RECT* rect, unsigned, int) override
    {
        // GDI rows only touch a small corner; own-alpha rows write kOwnPixel straight into the
        // selected DIB section and give up if the bitmap is not one.
        if ((item->flags & kMenuItemOwnAlpha) == 0) {
            // A few GDI pixels, which leave the alpha at 0.
            const RECT corner = {rect->left + 2, rect->top + 2, rect->left + 6, rect->top + 6};
            FillRect(hdc, &corner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            return;
        }
        DIBSECTION dib = {};
        HGDIOBJ bitmap = GetCurrentObject(hdc, OBJ_BITMAP);
        if (GetObjectW(bitmap, sizeof(dib), &dib) != sizeof(dib) || dib.dsBm.bmBits == nullptr)
            return;
        auto* bits = static_cast<DWORD*>(dib.dsBm.bmBits);
        // The rectangle indexes the bitmap directly: row-major order, bmWidth 32-bit pixels to a
        // row.
        for (int y = rect->top; y < rect->bottom; ++y) {
            for (int x = rect->left; x < rect->right; ++x)
                bits[y * dib.dsBm.bmWidth + x] = kOwnPixel;
        }
    }
};

RECT clientRectOf(HWND window, int index)
{
    RECT r;
    MenuWnd::fromWindow(window)->itemScreenRect(index, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(window, &corners[0]);
    ScreenToClient(window, &corners[1]);
    // Item rectangles in client coordinates, which is how the recorded composition pixels are
    // indexed.
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

TEST(MenuBackdrop, AlphaPathKeepsWhatEachPartOfTheMenuMeans)
{
    struct VariantCase
    {
        uint32_t variant;
        DWORD hotPixel;
    };
    // White at alpha 15, black at alpha 9, premultiplied.
    for (const VariantCase& v : {VariantCase{kVariantDark, 0x0F0F0F0F}, VariantCase{kVariantLight, 0x09000000}}) {
        SCOPED_TRACE(v.variant);
        TranslucentMachine machine;
        MenuDriver driver;
        RECT rows[4] = {};
        driver.run([&](HWND window) {
            for (int i = 0; i < 4; ++i)
                rows[i] = clientRectOf(window, i);
            // A full repaint after the rows are read makes the recorded surface hold every row.
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
        }).key(VK_ESCAPE);
        MenuModel model;
        model.appendOwnerDrawnItem(1, "drawn by GDI");
        model.appendOwnerDrawnItem(2, "own alpha", kMenuItemOwnAlpha);
        model.appendItem(3, "Hot");
        model.appendItem(4, "Cold");
        AlphaHost host;
        MenuTrackParams params = modernDark(driver);
        params.variant = v.variant;
        params.host = &host;
        // Makes "Hot" the selected row, so it shows the hot colour while "Cold" stays clear.
        params.initialIndex = 2;
        MenuWnd menu;
        menu.trackPopup(&model, params);
        const RecordingComposition& c = machine.composition;
        ASSERT_FALSE(c.pixels.empty());

        int notOpaque = 0;
        int notOwn = 0;
        for (int y = rows[0].top; y < rows[0].bottom; ++y) {
            for (int x = rows[0].left; x < rows[0].right; ++x)
                notOpaque += (c.pixel(x, y) >> 24) != 0xFF ? 1 : 0;
        }
        for (int y = rows[1].top; y < rows[1].bottom; ++y) {
            for (int x = rows[1].left; x < rows[1].right; ++x)
                notOwn += c.pixel(x, y) != AlphaHost::kOwnPixel ? 1 : 0;
        }
        EXPECT_EQ(notOpaque, 0);
        EXPECT_EQ(notOwn, 0);
        const int clearX = rows[2].right - 3;
        EXPECT_EQ(c.pixel(clearX, (rows[2].top + rows[2].bottom) / 2), v.hotPixel);
        // Clear parts of an unselected row and the surface's corners must be fully transparent: 0.
        EXPECT_EQ(c.pixel(clearX, (rows[3].top + rows[3].bottom) / 2), 0u);
        EXPECT_EQ(c.pixel(0, 0), 0u);
        EXPECT_EQ(c.pixel(c.painted.right - 1, c.painted.bottom - 1), 0u);
    }
}

TEST(MenuBackdrop, BackdropFollowsTheSizeAndGoesBeforeItsWindow)
{
    TranslucentMachine machine;
    MenuDriver driver;
    MenuModel model;
    fillTwo(model);
    RECT grown = {};
    // The first step adds a long item while the menu is open, which makes the window grow; the
    // second step reads the new client size.
    driver.run([&](HWND) { model.appendItem(3, "A third item with a much longer text than the others"); })
        .run([&](HWND window) { GetClientRect(window, &grown); })
        .key(VK_ESCAPE);
    MenuWnd menu;
    menu.trackPopup(&model, modernDark(driver));
    const RecordingComposition& c = machine.composition;
    EXPECT_TRUE(c.has("resize " + std::to_string(grown.right) + "x" + std::to_string(grown.bottom)));
    ASSERT_FALSE(c.log.empty());
    // The backdrop is destroyed last, while its window still exists.
    EXPECT_EQ(c.log.back(), "destroy, window alive");
}

TEST(MenuBackdrop, SubmenusGetTheirOwnBackdropAndLoseItFirst)
{
    TranslucentMachine machine;
    MenuDriver driver;
    // Down selects More, Right opens its submenu, and two Escapes close the submenu and then the
    // menu.
    driver.key(VK_DOWN).key(VK_RIGHT).key(VK_ESCAPE).key(VK_ESCAPE);
    MenuModel model;
    model.appendSubmenu("&More")->submenu->appendItem(5, "Inside");
    MenuWnd menu;
    menu.trackPopup(&model, modernDark(driver));
    const RecordingComposition& c = machine.composition;
    // One backdrop per menu window, two creates and two destroys in all, but only one start for
    // the whole machine.
    EXPECT_EQ(std::count_if(c.log.begin(), c.log.end(), [](const std::string& e) { return e.rfind("create", 0) == 0; }),
              2);
    EXPECT_EQ(std::count(c.log.begin(), c.log.end(), "destroy, window alive"), 2);
    EXPECT_EQ(std::count(c.log.begin(), c.log.end(), "start"), 1);
}

TEST(MenuBackdrop, AFailedCompositionIsNeverTriedAgain)
{
    struct FailureCase
    {
        const char* name;
        bool startSucceeds;
        bool createSucceeds;
        std::vector<std::string> firstMenu;
    };
    const FailureCase cases[] = {
        {"not ready", false, true, {"start"}},
        {"creation failed", true, false, {"start", "create"}},
    };
    for (const FailureCase& f : cases) {
        SCOPED_TRACE(f.name);
        TranslucentMachine machine;
        machine.composition.startSucceeds = f.startSucceeds;
        machine.composition.createSucceeds = f.createSucceeds;
        // Two rounds on one machine: the first round meets the failure, and the second must not
        // ask composition at all.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            machine.composition.log.clear();
            MenuDriver driver;
            COLORREF background = 0;
            driver.run([&](HWND window) { background = rowBackgroundOnScreen(window, 1); }).key(VK_ESCAPE);
            MenuModel model;
            fillTwo(model);
            MenuWnd menu;
            menu.trackPopup(&model, modernDark(driver));
            std::vector<std::string> composition;
            for (const std::string& e : machine.composition.log) {
                // Only the first word of start, create and paint entries is kept, so sizes and
                // colours don't matter here.
                if (e == "start" || e.rfind("create", 0) == 0 || e.rfind("paint", 0) == 0)
                    composition.push_back(e.substr(0, e.find(' ')));
            }
            EXPECT_EQ(composition, round == 0 ? f.firstMenu : std::vector<std::string>{});
            EXPECT_FALSE(machine.composition.has("attr 13=1"));
            EXPECT_EQ(background, kDarkBackground);
        }
    }
}

// Forwards to the program's own backend and counts how often it is asked.
class CountingBackend : public CompositionBackend
{
public:
    // Each override counts the call, then forwards it to systemCompositionBackend.
    bool start() override
    {
        ++starts;
        return systemCompositionBackend().start();
    }
    CompositionBackdrop* createBackdrop(HWND window, int width, int height, bool dark) override
    {
        ++creates;
        return systemCompositionBackend().createBackdrop(window, width, height, dark);
    }
    int starts = 0;
    int creates = 0;
};

TEST(MenuBackdrop, TheProgramsBackendIsAskedOncePerRun)
{
    const Windows11Look windows11;
    CountingBackend counting;
    setCompositionBackend(&counting);
    // Three calls but one start: readiness is decided once and then reused.
    const bool ready = isCompositionReady();
    EXPECT_EQ(isCompositionReady(), ready);
    EXPECT_EQ(isCompositionReady(), ready);
    EXPECT_EQ(counting.starts, 1);
    if (runningUnderWine()) {
        // Wine has no CoreMessaging.dll: the first step fails, and menus
        // stay opaque without asking again.
        EXPECT_FALSE(ready);
        MenuDriver driver;
        driver.key(VK_ESCAPE);
        MenuModel model;
        fillTwo(model);
        MenuWnd menu;
        menu.trackPopup(&model, modernDark(driver));
        EXPECT_EQ(counting.starts, 1);
        EXPECT_EQ(counting.creates, 0);
    }
    // Clears the counting backend, which is destroyed when this test ends.
    setCompositionBackend(nullptr);
}

}
