/*
 * Exercises the mouse handling of MenuWnd's popup tracking, plus a table test of submenuAimHolds.
 * Each tracking test queues steps on a MenuDriver (run callbacks and key presses), and these
 * execute in order while trackPopup's loop runs. The callbacks send mouse and timer messages to
 * the root window and record selection, open-child and timer state into locals. The id trackPopup
 * returns is checked once it ends. Delays are never waited out: a test sends WM_TIMER with the
 * timer id itself, or reads KillTimer's result to learn whether a timer was armed.
 */
#include "SubmenuTestMenu.h"

#include "fixtures/GreySquare.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"
#include "wnd/menu/MenuWndHost.h"
#include "wnd/menu/SubmenuAim.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Id of the menu's auto-scroll timer. KillTimer returns nonzero only if a timer with this id was
// set on the window, so one call both reads and disarms it.
constexpr UINT_PTR kAutoScrollTimerId = 1;

TEST(MenuMouse, SubmenuAimTable)
{
    // A menu at 0..100 with its submenu to the right at 98..200, rows 40..120.
    const RECT menu = {0, 0, 100, 200};
    // The right submenu overlaps the menu by two pixels, 98 against 100, and the left one overlaps
    // the other side, ending at 2.
    const RECT right = {98, 40, 200, 120};
    const RECT left = {-102, 40, 2, 120};
    struct AimCase
    {
        const char* name;
        POINT previous;
        POINT current;
        const RECT* submenu;
        bool holds;
    };
    // Most cases differ only in direction. (50,30) to (70,50) moves 20 right and 20 down toward
    // the submenu rows, while (50,30) to (55,60) moves 5 right and 30 down and misses. The same
    // leftward move holds only for the left submenu.
    const AimCase cases[] = {
        {"diagonally down toward the submenu", {50, 30}, {70, 50}, &right, true},
        {"diagonally up toward the submenu", {50, 130}, {70, 110}, &right, true},
        {"straight toward its middle", {50, 80}, {90, 80}, &right, true},
        {"on the triangle's edge", {50, 40}, {74, 40}, &right, true},
        {"too steeply down, below the triangle", {50, 30}, {55, 60}, &right, false},
        {"straight down", {50, 30}, {50, 60}, &right, false},
        {"away from the submenu", {50, 50}, {40, 52}, &right, false},
        {"a submenu on the left, pointer moving left", {50, 30}, {30, 50}, &left, true},
        {"a submenu on the left, pointer moving right", {50, 30}, {70, 50}, &left, false},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(submenuAimHolds(c.previous, c.current, menu, *c.submenu), c.holds);
    }
}

TEST(MenuMouse, ClickOnASubmenuItemOpensItAtOnceWithNothingSelected)
{
    const DrivenMouse mouse;
    MenuDriver driver;
    // -2 is neither an index nor -1 (no selection), so a callback that never ran fails the check.
    int childSelected = -2;
    bool visible = false;
    driver.run([&](HWND root) {
        const POINT recent = itemCentre(root, kRecent);
        sendMouse(root, WM_MOUSEMOVE, recent);
        sendMouse(root, WM_LBUTTONDOWN, recent);
    }).run([&](HWND root) {
        // The press alone opened the submenu; no delay timer was sent.
        MenuWnd* sub = menuOf(root)->openChild();
        ASSERT_NE(sub, nullptr);
        childSelected = sub->selectedIndex();
        visible = IsWindowVisible(sub->window()) != FALSE;
        // The button's release on the opener keeps the submenu.
        sendMouse(root, WM_LBUTTONUP, itemCentre(root, kRecent));
    }).run([&](HWND root) {
        MenuWnd* sub = menuOf(root)->openChild();
        ASSERT_NE(sub, nullptr);
        // A click in the submenu chooses its item.
        sendMouse(root, WM_MOUSEMOVE, itemCentre(sub->window(), 2));
        sendMouse(root, WM_LBUTTONDOWN, itemCentre(sub->window(), 2));
        sendMouse(root, WM_LBUTTONUP, itemCentre(sub->window(), 2));
    });
    SubmenuModel m;
    MenuWnd menu;
    // 103 is the id of the submenu row at index 2, chosen by the click in the third step.
    EXPECT_EQ(menu.trackPopup(&m.model, driver.params()), 103u);
    // -1 means the submenu opened by the click starts with no row selected.
    EXPECT_EQ(childSelected, -1);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(driver.watchdogFired());
}

// A point on "Beta" at the given distance from the root's right edge.
POINT onBeta(HWND root, int fromRight)
{
    RECT beta;
    menuOf(root)->itemScreenRect(kBeta, &beta);
    // The vertical middle of Beta, fromRight pixels in from its right edge.
    return POINT{beta.right - fromRight, (beta.top + beta.bottom) / 2};
}

TEST(MenuMouse, PointerHeadingForTheSubmenuKeepsIt)
{
    struct AimCase
    {
        const char* name;
        // Where on "Beta" the pointer goes from the middle of "Recent".
        int fromRight;
        // Whether it then goes on into the submenu.
        bool entersSubmenu;
        // The root's selected index right after the move onto Beta.
        int selectedOnBeta;
        bool openAfterDelay;
        uint32_t chosen;
    };
    // The first two moves end 3 pixels short of Beta's right edge, heading for the submenu, so
    // Recent keeps the selection. The third ends 4 pixels inside Beta's left edge, moving away, so
    // Beta is selected at once. After the delay the submenu closes unless the pointer went into
    // it. Enter then chooses Beta (20) or the submenu row at index 1 (102).
    const AimCase cases[] = {
        {"diagonally toward it, then into it", 3, true, kRecent, true, 102},
        {"diagonally toward it, resting on the way", 3, false, kRecent, false, 20},
        {"back toward the parent", 1000, false, kBeta, false, 20},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DrivenMouse mouse;
        MenuDriver driver;
        int selectedOnBeta = -2;
        bool openOnBeta = false;
        bool openAfterDelay = false;
        driver.run([&](HWND root) {
            openRecentByClick(root);
            RECT beta;
            menuOf(root)->itemScreenRect(kBeta, &beta);
            // From the middle of "Recent", nearly straight right, so that
            // the far case really moves left.
            const POINT start = {(beta.left + beta.right) / 2 + 10, itemCentre(root, kRecent).y};
            sendMouse(root, WM_MOUSEMOVE, start);
            POINT target = onBeta(root, c.fromRight);
            // 1000 marks the far case, whose point is moved to Beta's left end instead.
            if (c.fromRight >= 1000)
                target.x = beta.left + 4;
            sendMouse(root, WM_MOUSEMOVE, target);
            selectedOnBeta = menuOf(root)->selectedIndex();
            openOnBeta = menuOf(root)->openChild() != nullptr;
            if (c.entersSubmenu) {
                MenuWnd* sub = menuOf(root)->openChild();
                // Hovering the submenu's row at index 1 selects it, and the final Enter chooses
                // it.
                sendMouse(root, WM_MOUSEMOVE, itemCentre(sub->window(), 1));
            }
            // The show delay runs out where the pointer rests now.
            SendMessageW(root, WM_TIMER, kSubmenuDelayTimerId, 0);
            openAfterDelay = menuOf(root)->openChild() != nullptr;
        }).key(VK_RETURN);
        SubmenuModel m;
        MenuWnd menu;
        EXPECT_EQ(menu.trackPopup(&m.model, driver.params()), c.chosen);
        EXPECT_EQ(selectedOnBeta, c.selectedOnBeta);
        // In every case the submenu is still open right after the move onto Beta.
        EXPECT_TRUE(openOnBeta);
        EXPECT_EQ(openAfterDelay, c.openAfterDelay);
        EXPECT_FALSE(driver.watchdogFired());
    }
}

TEST(MenuMouse, HoveringAPlainItemClosesTheSubmenuOnlyAfterTheDelayWhereThePointerRests)
{
    struct RestCase
    {
        const char* name;
        bool leavesBeforeTheDelay;
        bool openAfterDelay;
        uint32_t chosen;
    };
    // If the pointer rests on Alpha, the delay closes the submenu and Enter chooses Alpha's id 10.
    // If the pointer has left every menu before the delay, the submenu stays open and the script
    // ends with 0.
    for (const RestCase& c : {RestCase{"resting on Alpha", false, false, 10},
                              RestCase{"gone from Alpha", true, true, 0}}) {
        SCOPED_TRACE(c.name);
        const DrivenMouse mouse;
        MenuDriver driver;
        bool openBeforeDelay = false;
        bool openAfterDelay = false;
        int selectedAfterDelay = -2;
        driver.run([&](HWND root) {
            openRecentByClick(root);
            // Straight up: away from the submenu's triangle.
            sendMouse(root, WM_MOUSEMOVE, itemCentre(root, 0));
            // Hovering Alpha does not close the submenu at once.
            openBeforeDelay = menuOf(root)->openChild() != nullptr;
            if (c.leavesBeforeTheDelay)
                sendMouse(root, WM_MOUSEMOVE, DrivenMouse::outside());
            SendMessageW(root, WM_TIMER, kSubmenuDelayTimerId, 0);
            openAfterDelay = menuOf(root)->openChild() != nullptr;
            selectedAfterDelay = menuOf(root)->selectedIndex();
        });
        driver.key(VK_RETURN).key(VK_ESCAPE).key(VK_ESCAPE);
        SubmenuModel m;
        MenuWnd menu;
        EXPECT_EQ(menu.trackPopup(&m.model, driver.params()), c.chosen);
        EXPECT_TRUE(openBeforeDelay);
        EXPECT_EQ(openAfterDelay, c.openAfterDelay);
        // Alpha stays selected in both cases; only the submenu's fate differs.
        EXPECT_EQ(selectedAfterDelay, 0);
        EXPECT_FALSE(driver.watchdogFired());
    }
}

TEST(MenuMouse, HoveringASubmenuItemOpensItAfterTheDelay)
{
    const DrivenMouse mouse;
    MenuDriver driver;
    bool openBefore = true;
    int childSelected = -2;
    driver.run([&](HWND root) {
        sendMouse(root, WM_MOUSEMOVE, itemCentre(root, kRecent));
        // Hovering alone does not open the submenu; the delay timer does.
        openBefore = menuOf(root)->openChild() != nullptr;
        SendMessageW(root, WM_TIMER, kSubmenuDelayTimerId, 0);
        MenuWnd* sub = menuOf(root)->openChild();
        ASSERT_NE(sub, nullptr);
        childSelected = sub->selectedIndex();
    }).key(VK_DOWN).key(VK_RETURN);
    SubmenuModel m;
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&m.model, driver.params()), 101u);
    EXPECT_FALSE(openBefore);
    EXPECT_EQ(childSelected, -1);
}

TEST(MenuMouse, PressOutsideEveryMenuClosesWithZero)
{
    struct PressCase
    {
        UINT message;
        bool rightButtonSelects;
    };
    // Left and right presses, a right press with right-button selection on, and a left release:
    // each one outside both windows ends tracking with 0.
    for (const PressCase& c : {PressCase{WM_LBUTTONDOWN, false}, PressCase{WM_RBUTTONDOWN, false},
                               PressCase{WM_RBUTTONDOWN, true}, PressCase{WM_LBUTTONUP, false}}) {
        SCOPED_TRACE(c.message);
        SCOPED_TRACE(c.rightButtonSelects);
        const DrivenMouse mouse;
        MenuDriver driver;
        // With a submenu open: outside means outside both windows.
        driver.key(VK_DOWN).key(VK_DOWN).key(VK_RIGHT).run([&](HWND root) {
            sendMouse(root, c.message, DrivenMouse::outside());
        }).key(VK_RETURN);
        SubmenuModel m;
        MenuTrackParams params = driver.params();
        params.rightButtonSelects = c.rightButtonSelects;
        MenuWnd menu;
        EXPECT_EQ(menu.trackPopup(&m.model, params), 0u);
        EXPECT_FALSE(driver.watchdogFired());
    }
}

TEST(MenuMouse, RightButtonChoosesOnlyWhenItSelects)
{
    struct ButtonCase
    {
        UINT down;
        UINT up;
        bool rightButtonSelects;
        uint32_t chosen;
    };
    // A right click on Beta chooses its id 20 only when rightButtonSelects is on; otherwise Escape
    // ends tracking with 0. A left click always chooses.
    for (const ButtonCase& c : {ButtonCase{WM_RBUTTONDOWN, WM_RBUTTONUP, true, 20},
                                ButtonCase{WM_RBUTTONDOWN, WM_RBUTTONUP, false, 0},
                                ButtonCase{WM_LBUTTONDOWN, WM_LBUTTONUP, false, 20}}) {
        SCOPED_TRACE(c.rightButtonSelects);
        const DrivenMouse mouse;
        MenuDriver driver;
        driver.run([&](HWND root) {
            const POINT beta = itemCentre(root, kBeta);
            sendMouse(root, WM_MOUSEMOVE, beta);
            sendMouse(root, c.down, beta);
            sendMouse(root, c.up, beta);
        }).key(VK_ESCAPE);
        SubmenuModel m;
        MenuTrackParams params = driver.params();
        params.rightButtonSelects = c.rightButtonSelects;
        MenuWnd menu;
        EXPECT_EQ(menu.trackPopup(&m.model, params), c.chosen);
    }
}

TEST(MenuMouse, ThePointerInAScrollBandScrollsTheMenu)
{
    const DrivenMouse mouse;
    MenuDriver driver;
    // Each flag starts at the value its check rejects, so a callback that never ran fails.
    bool upperBandArmed = true;
    bool lowerBandArmed = false;
    bool keptAfterLeaving = true;
    int offsetAfterTick = 0;
    driver.run([&](HWND root) {
        RECT window;
        GetWindowRect(root, &window);
        const LONG middleX = (window.left + window.right) / 2;
        // The menu starts at its top: the upper band has nothing to show.
        sendMouse(root, WM_MOUSEMOVE, POINT{middleX, window.top + 8});
        // The top band arms nothing because there is nothing above to show. Each KillTimer also
        // removes the timer, so every later check starts with none armed.
        upperBandArmed = KillTimer(root, kAutoScrollTimerId) != FALSE;
        const POINT lower = {middleX, window.bottom - 8};
        sendMouse(root, WM_MOUSEMOVE, lower);
        // Moving from the lower band onto a row disarms the timer that the band had set.
        sendMouse(root, WM_MOUSEMOVE, itemCentre(root, 3));
        keptAfterLeaving = KillTimer(root, kAutoScrollTimerId) != FALSE;
        sendMouse(root, WM_MOUSEMOVE, lower);
        lowerBandArmed = KillTimer(root, kAutoScrollTimerId) != FALSE;
        // A tick reads where the pointer really is.
        SetCursorPos(lower.x, lower.y);
        // The delivered tick scrolls down because the cursor sits in the lower band, moving the
        // offset above 0.
        SendMessageW(root, WM_TIMER, kAutoScrollTimerId, 0);
        offsetAfterTick = menuOf(root)->scrollOffset();
    }).key(VK_ESCAPE);
    MenuModel model;
    // 200 rows with ids 1000 to 1199, so the menu must scroll, as the offset check expects.
    for (uint32_t i = 0; i < 200; ++i)
        model.appendItem(1000 + i, "Row");
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&model, driver.params()), 0u);
    EXPECT_FALSE(upperBandArmed);
    EXPECT_FALSE(keptAfterLeaving);
    EXPECT_TRUE(lowerBandArmed);
    EXPECT_GT(offsetAfterTick, 0);
}

}
