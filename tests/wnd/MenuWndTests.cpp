/*
 * Checks single-level MenuWnd tracking from end to end: the keys that choose and dismiss, the
 * command sent to the owner, dismissal through focus, capture, activation and quit, re-entrant
 * calls, and what a host sees of measuring, drawing, highlights and unused keys. Each test scripts
 * input and run callbacks on a MenuDriver, builds a MenuModel, adjusts the driver's
 * MenuTrackParams and then calls trackPopup. It checks the return value together with what the
 * callbacks and RecordingHost collected. Further tests cover the appearance in force during
 * tracking, how the selection follows model edits, the initial index, and the accessibility events
 * seen by a WinEvent hook.
 */
#include "fixtures/menu/MenuDriver.h"

#include "base/ScopedHandles.h"
#include "fixtures/GreySquare.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"
#include "wnd/menu/MenuWndHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// "One" 10, "Two" 20, "Three" 30.
void fillThree(MenuModel& model)
{
    model.appendItem(10, "One");
    model.appendItem(20, "Two");
    model.appendItem(30, "Three");
}

// Sizes every measured item at 120 by 30. It records each draw with its state, each highlight with
// 0 for none and the last rectangle, and each key passed on, storing a key pressed with Shift held
// as its negative.
class RecordingHost : public MenuWndHost
{
public:
    void measureItem(MenuItem*, int* width, int* height, int) override
    {
        *width = 120;
        *height = 30;
    }
    void drawItem(MenuItem* item, HDC, const RECT*, unsigned state, int) override
    {
        drawn.push_back(item->id);
        states.push_back(state);
    }
    void onHighlight(MenuItem* item, const RECT* rect, const RECT*) override
    {
        highlighted.push_back(item != nullptr ? item->id : 0);
        if (rect != nullptr)
            lastRect = *rect;
    }
    void onKey(int virtualKey, bool shiftDown) override { keys.push_back(shiftDown ? -virtualKey : virtualKey); }

    std::vector<uint32_t> drawn;
    std::vector<unsigned> states;
    std::vector<uint32_t> highlighted;
    RECT lastRect = {};
    std::vector<int> keys;
};

TEST(MenuWnd, DownAndEnterReturnTheId)
{
    MenuDriver driver;
    // The first Down selects index 0 and the second index 1, so Return gives Two's id, 20.
    driver.key(VK_DOWN).key(VK_DOWN).key(VK_RETURN);
    MenuModel model;
    fillThree(model);
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&model, driver.params()), 20u);
    EXPECT_FALSE(driver.watchdogFired());
    // The driver's default parameters send the owner no command.
    EXPECT_EQ(driver.commandCount(), 0);
    EXPECT_EQ(driver.menusCreated(), 1);
    // By the time trackPopup returns, the menu window is destroyed and the model's listener is
    // detached.
    EXPECT_FALSE(IsWindow(driver.menuWindow(0)));
    EXPECT_EQ(model.listener(), nullptr);

    // The object is reusable, and Space chooses as Enter does.
    MenuDriver again;
    // End jumps to the last item, Three, which is 30.
    again.key(VK_END).key(VK_SPACE);
    EXPECT_EQ(menu.trackPopup(&model, again.params()), 30u);
}

TEST(MenuWnd, OwnerGetsOneCommandUnlessReturnOnlyOrDismissed)
{
    struct CommandCase
    {
        const char* name;
        bool returnOnly;
        UINT lastKey;
        uint32_t result;
        int commands;
    };
    const CommandCase cases[] = {
        {"chosen", false, VK_RETURN, 10, 1},
        {"dismissed", false, VK_ESCAPE, 0, 0},
        {"chosen, return only", true, VK_RETURN, 10, 0},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuDriver driver;
        // Down selects One (10); the last key then either chooses it or dismisses the menu.
        driver.key(VK_DOWN).key(c.lastKey);
        MenuModel model;
        fillThree(model);
        MenuTrackParams params = driver.params();
        params.returnOnly = c.returnOnly;
        MenuWnd menu;
        EXPECT_EQ(menu.trackPopup(&model, params), c.result);
        // The owner gets at most one command, and only for the chosen id.
        EXPECT_EQ(driver.commandsFor(10), c.commands);
        EXPECT_EQ(driver.commandCount(), c.commands);
    }
}

TEST(MenuWnd, EveryWayOutWithoutAChoiceGivesZero)
{
    struct DismissCase
    {
        const char* name;
        std::function<void(MenuDriver&)> dismiss;
    };
    const DismissCase cases[] = {
        {"Alt", [](MenuDriver& d) { d.post(WM_SYSKEYDOWN, VK_MENU, 1); }},
        {"Escape", [](MenuDriver& d) { d.key(VK_ESCAPE); }},
        {"Left on the root", [](MenuDriver& d) { d.key(VK_LEFT); }},
        {"WM_CANCELMODE", [](MenuDriver& d) { d.post(WM_CANCELMODE); }},
        {"the application loses activation", [](MenuDriver& d) { d.post(WM_ACTIVATEAPP, FALSE); }},
        {"closeActiveMenu", [](MenuDriver& d) { d.run([](HWND) { closeActiveMenu(); }); }},
        {"another window takes the capture",
         [](MenuDriver& d) { d.run([owner = d.owner()](HWND) { SetCapture(owner); }); }},
        {"the menu window is destroyed", [](MenuDriver& d) { d.run([](HWND menu) { DestroyWindow(menu); }); }},
    };
    for (const DismissCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuDriver driver;
        driver.key(VK_DOWN);
        c.dismiss(driver);
        // Had the dismissal been ignored, this would choose the item.
        driver.key(VK_RETURN);
        MenuModel model;
        fillThree(model);
        MenuTrackParams params = driver.params();
        // With returnOnly false a choice would also send a command, so commandCount catches any
        // choice that slipped through.
        params.returnOnly = false;
        MenuWnd menu;
        EXPECT_EQ(menu.trackPopup(&model, params), 0u);
        EXPECT_FALSE(driver.watchdogFired());
        EXPECT_EQ(driver.commandCount(), 0);
        // The capture case leaves the owner holding the capture; releasing it here keeps that from
        // reaching the next case.
        ReleaseCapture();
    }
}

// A normal window of this thread that can take the foreground.
class ForegroundWindow
{
public:
    // Creates a visible STATIC popup, 200 by 100 at 600,600, and asks for it to become the
    // foreground window. Pending messages are then pumped so the change has taken effect.
    ForegroundWindow()
    {
        m_window = CreateWindowExW(0, L"STATIC", L"foreground", WS_POPUP | WS_VISIBLE, 600, 600, 200, 100,
                                   nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(m_window);
        pumpWaitingMessages();
    }
    // Under Wine without a window manager, hiding a window that had the
    // foreground waits two seconds for the manager that is not there.
    ~ForegroundWindow() { DestroyWindow(m_window); }
    HWND get() const { return m_window; }

private:
    HWND m_window = nullptr;
};

TEST(MenuWnd, AnotherWindowTakingTheForegroundClosesTheMenu)
{
    const ForegroundWindow before;
    // If even this window cannot take the foreground, the test has nothing to show.
    if (GetForegroundWindow() != before.get())
        GTEST_SKIP() << "this display gives no window the foreground";
    MenuDriver driver;
    std::unique_ptr<ForegroundWindow> other;
    // While the menu runs, a second such window takes the foreground; other keeps it alive until
    // the test ends.
    driver.key(VK_DOWN).run([&](HWND) { other = std::make_unique<ForegroundWindow>(); });
    MenuModel model;
    fillThree(model);
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&model, driver.params()), 0u);
    EXPECT_FALSE(driver.watchdogFired());
}

TEST(MenuWnd, QuitEndsTheMenuAndStillReachesTheOuterLoop)
{
    MenuDriver driver;
    // WM_QUIT comes only once no other message waits: nothing may follow it.
    driver.key(VK_DOWN).run([](HWND) { PostQuitMessage(7); });
    MenuModel model;
    fillThree(model);
    MenuWnd menu;
    // On WM_QUIT, tracking ends with no choice.
    EXPECT_EQ(menu.trackPopup(&model, driver.params()), 0u);
    MSG msg;
    // The quit message is still waiting after tracking, with its exit code 7, so the outer loop
    // sees it too.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(driver.watchdogFired());
}

TEST(MenuWnd, ASecondMenuClosesTheFirst)
{
    MenuDriver driver;
    MenuModel second;
    second.appendItem(77, "Second");
    uint32_t secondResult = 99;
    bool firstEndedWhileSecondRan = false;
    MenuWnd first;
    // Script for menu 0: Down, then a nested trackPopup on another MenuWnd from inside the first
    // menu's callback.
    driver.forMenu(0).key(VK_DOWN).run([&](HWND) {
        MenuWnd other;
        secondResult = other.trackPopup(&second, driver.params());
    });
    // Script for menu 1: the first menu is already hidden by the time the second runs, and Down
    // and Return then choose 77 in the second.
    driver.forMenu(1).run([&](HWND) { firstEndedWhileSecondRan = !IsWindowVisible(driver.menuWindow(0)); })
        .key(VK_DOWN)
        .key(VK_RETURN);
    MenuModel model;
    fillThree(model);
    // The first menu ends without a choice.
    EXPECT_EQ(first.trackPopup(&model, driver.params()), 0u);
    EXPECT_EQ(secondResult, 77u);
    EXPECT_TRUE(firstEndedWhileSecondRan);
    EXPECT_FALSE(driver.watchdogFired());
}

TEST(MenuWnd, NullModelOrATrackingObjectGivesZeroAtOnce)
{
    MenuDriver driver;
    MenuWnd menu;
    // A null model returns 0 without creating a window.
    EXPECT_EQ(menu.trackPopup(nullptr, driver.params()), 0u);
    EXPECT_EQ(driver.menusCreated(), 0);

    MenuModel model;
    fillThree(model);
    uint32_t nested = 99;
    // A second trackPopup on the same MenuWnd from inside its own tracking returns 0 at once; the
    // outer Down and Return still choose 10.
    driver.key(VK_DOWN).run([&](HWND) { nested = menu.trackPopup(&model, driver.params()); }).key(VK_RETURN);
    EXPECT_EQ(menu.trackPopup(&model, driver.params()), 10u);
    EXPECT_EQ(nested, 0u);
    // The nested call created no window.
    EXPECT_EQ(driver.menusCreated(), 1);
}

TEST(MenuWnd, WithoutAHostOwnerDrawnItemsTakeNoRoom)
{
    struct HostCase
    {
        const char* name;
        bool withHost;
        LONG ownerDrawnHeight;
        LONG ownerDrawnWidth;
    };
    // Without a host the owner-drawn item is 0 high; with RecordingHost it takes the host's size
    // of 120 by 30.
    for (const HostCase& c : {HostCase{"no host", false, 0, 0}, HostCase{"a host", true, 30, 120}}) {
        SCOPED_TRACE(c.name);
        MenuDriver driver;
        RecordingHost host;
        RECT ownerDrawn = {};
        RECT text = {};
        // Index 0 is the owner-drawn item and index 1 the text item. UpdateWindow paints right
        // away, so the host's drawItem runs before Tab and Return arrive.
        driver.key(VK_DOWN).run([&](HWND window) {
            MenuWnd* menu = MenuWnd::fromWindow(window);
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(menu->itemScreenRect(0, &ownerDrawn));
            ASSERT_TRUE(menu->itemScreenRect(1, &text));
            UpdateWindow(window);
        }).key(VK_TAB).key(VK_RETURN);
        MenuModel model;
        model.appendOwnerDrawnItem(5, "drawn by the host");
        model.appendItem(6, "Text");
        MenuTrackParams params = driver.params();
        params.host = c.withHost ? &host : nullptr;
        MenuWnd menu;
        EXPECT_EQ(menu.trackPopup(&model, params), 5u);
        EXPECT_EQ(ownerDrawn.bottom - ownerDrawn.top, c.ownerDrawnHeight);
        EXPECT_GT(text.bottom - text.top, 0);
        // Items are stacked with no gap: the text item starts where the owner-drawn one ends.
        EXPECT_EQ(text.top, ownerDrawn.bottom);
        if (c.withHost) {
            // Only the owner-drawn item is drawn by the host. It is also the only highlight, and
            // Tab is the only key passed on. The text item is at least as wide as the host's 120.
            EXPECT_EQ(host.drawn, std::vector<uint32_t>{5});
            EXPECT_EQ(host.highlighted, std::vector<uint32_t>{5});
            EXPECT_EQ(host.keys, std::vector<int>{VK_TAB});
            EXPECT_GE(text.right - text.left, c.ownerDrawnWidth);
        }
    }
}

TEST(MenuWnd, HostHearsHighlightsWithScreenRectanglesAndUnusedKeys)
{
    MenuDriver driver;
    RecordingHost host;
    RECT expected = {};
    RECT reported = {};
    // With a separator at index 1 the model reads One, separator, Two, Three, so the two Downs
    // highlight 10 and then 20, skipping the separator.
    driver.key(VK_DOWN)
        .key(VK_DOWN)
        .run([&](HWND window) {
            // Index 2 is Two; its screen rectangle must equal the one the host received with the
            // latest highlight.
            MenuWnd::fromWindow(window)->itemScreenRect(2, &expected);
            reported = host.lastRect;
        })
        .post(WM_KEYDOWN, VK_SHIFT, 1)
        .key(VK_F5)
        .post(WM_KEYUP, VK_SHIFT, 1)
        .key('X')
        .key(VK_UP)
        .key(VK_ESCAPE);
    MenuModel model;
    fillThree(model);
    model.insertSeparator(1);
    MenuTrackParams params = driver.params();
    params.host = &host;
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&model, params), 0u);
    // Down, Down, Up gives 10, 20 and then 10 again.
    EXPECT_EQ(host.highlighted, (std::vector<uint32_t>{10, 20, 10}));
    // While the posted Shift is down, Shift itself and F5 reach the host negated, and X, sent
    // after the Shift release, arrives plain. Down, Up and Escape are handled by the menu and are
    // not passed on.
    EXPECT_EQ(host.keys, (std::vector<int>{-VK_SHIFT, -VK_F5, 'X'}));
    EXPECT_GT(expected.bottom, expected.top);
    EXPECT_TRUE(EqualRect(&reported, &expected));
}

TEST(MenuWnd, AppearanceIsInForceWhileTrackingAndRestoredAfter)
{
    // Read before tracking so that the values afterwards can be compared with it.
    const MenuAppearance before = currentMenuAppearance();
    MenuDriver driver;
    MenuAppearance during;
    // Samples the appearance while the menu is open.
    driver.run([&](HWND) { during = currentMenuAppearance(); }).key(VK_ESCAPE);
    MenuModel model;
    fillThree(model);
    MenuTrackParams params = driver.params();
    params.themeMode = 3;
    params.variant = 7;
    params.forceUnderlines = true;
    params.spacious = true;
    MenuWnd menu;
    menu.trackPopup(&model, params);
    EXPECT_EQ(during.themeMode, 3u);
    EXPECT_EQ(during.variant, 1u);
    EXPECT_TRUE(during.forceUnderlines);
    EXPECT_TRUE(during.spacious);
    const MenuAppearance after = currentMenuAppearance();
    // Each field goes back to its earlier value once tracking ends.
    EXPECT_EQ(after.themeMode, before.themeMode);
    EXPECT_EQ(after.variant, before.variant);
    EXPECT_EQ(after.forceUnderlines, before.forceUnderlines);
    EXPECT_EQ(after.spacious, before.spacious);
}

TEST(MenuWnd, SelectionFollowsItsItemThroughModelChanges)
{
    struct ChangeCase
    {
        const char* name;
        std::function<void(MenuModel&)> change;
        uint32_t chosen;
        int indexAfter;
    };
    // Inserting at 0 moves Two to index 2. Removing Two leaves the disabled Three at index 1, so
    // the selection moves on to Four, now at index 2. Renaming keeps Two at index 1.
    const ChangeCase cases[] = {
        {"an item inserted above keeps it", [](MenuModel& m) { m.insertItem(0, 99, "New"); }, 20, 2},
        {"removed: the nearest selectable, later first", [](MenuModel& m) { m.removeById(20); }, 40, 2},
        {"renamed: kept", [](MenuModel& m) { m.findById(20)->setText("Renamed"); }, 20, 1},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuDriver driver;
        MenuModel model;
        fillThree(model);
        // The model is One 10, Two 20, Three 30 disabled, Four 40; the two Downs select Two at
        // index 1 before the change.
        model.modifyById(30, "Three", kMenuItemDisabled);
        model.appendItem(40, "Four");
        int indexAfter = -2;
        // The index is read in a later callback than the one that makes the change.
        driver.key(VK_DOWN)
            .key(VK_DOWN)
            .run([&](HWND) { c.change(model); })
            .run([&](HWND window) { indexAfter = MenuWnd::fromWindow(window)->selectedIndex(); })
            .key(VK_RETURN);
        MenuWnd menu;
        EXPECT_EQ(menu.trackPopup(&model, driver.params()), c.chosen);
        EXPECT_EQ(indexAfter, c.indexAfter);
    }
}

TEST(MenuWnd, InitialIndexIsSelectedAndShown)
{
    MenuDriver driver;
    bool visible = false;
    driver.run([&](HWND window) { visible = MenuWnd::fromWindow(window)->isItemVisible(150); }).key(VK_RETURN);
    MenuModel model;
    for (uint32_t i = 0; i < 200; ++i)
        model.appendItem(1000 + i, "Item");
    MenuTrackParams params = driver.params();
    // initialIndex selects 150 at start, so Return alone picks 1000 + 150 = 1150, and the first
    // callback finds that item visible.
    params.initialIndex = 150;
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&model, params), 1150u);
    EXPECT_TRUE(visible);
}

struct RecordedEvent
{
    DWORD event;
    HWND window;
    LONG object;
    LONG child;
};

// Collects every event unfiltered; the test picks out the menu window's client events.
std::vector<RecordedEvent> g_events;

void CALLBACK recordEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    g_events.push_back(RecordedEvent{event, window, object, child});
}

TEST(MenuWnd, WinEventsReachAHook)
{
    g_events.clear();
    // In context: the events arrive as they are raised, before the menu
    // window is gone (an out-of-context hook of Wine drops the events of a
    // window destroyed before its thread reads them).
    ScopedWinEventHook hook(SetWinEventHook(EVENT_MIN, EVENT_MAX, GetModuleHandleW(nullptr), recordEvent,
                                            GetCurrentProcessId(), GetCurrentThreadId(), WINEVENT_INCONTEXT));
    ASSERT_NE(hook.get(), nullptr);
    MenuDriver driver;
    MenuModel model;
    fillThree(model);
    // The two Downs focus children 1 and 2, appending an item reorders the list, and Escape ends
    // tracking.
    driver.key(VK_DOWN).key(VK_DOWN).run([&](HWND) { model.appendItem(40, "Four"); }).key(VK_ESCAPE);
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&model, driver.params()), 0u);
    // Events still pending after tracking are delivered before the hook is removed.
    pumpWaitingMessages();
    hook.reset();

    const HWND window = driver.menuWindow(0);
    std::vector<std::pair<DWORD, LONG>> seen;
    for (const RecordedEvent& e : g_events) {
        if (e.window == window && e.object == OBJID_CLIENT)
            seen.emplace_back(e.event, e.child);
    }
    // Child ids are the selected index plus one. After the reorder, the selected child 2 is
    // announced again.
    const std::vector<std::pair<DWORD, LONG>> expected = {
        {EVENT_SYSTEM_MENUPOPUPSTART, CHILDID_SELF}, {EVENT_OBJECT_FOCUS, 1}, {EVENT_OBJECT_FOCUS, 2},
        {EVENT_OBJECT_REORDER, CHILDID_SELF},        {EVENT_OBJECT_FOCUS, 2}, {EVENT_SYSTEM_MENUPOPUPEND, CHILDID_SELF},
    };
    EXPECT_EQ(seen, expected);
}

}
