#include "MenuDriver.h"

#include "fixtures/GreySquare.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"
#include "wnd/menu/MenuWndHost.h"
#include "wnd/menu/SubmenuAim.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr UINT_PTR kSubmenuDelayTimerId = 4;

// "&Alpha" 10, "&Recent" with four items 101..104, "&Beta" 20, "&Gamma" 30.
struct SubmenuModel
{
    SubmenuModel()
    {
        model.appendItem(10, "&Alpha");
        recent = model.appendSubmenu("&Recent");
        recent->submenu->appendItem(101, "Sub one");
        recent->submenu->appendItem(102, "Sub two");
        recent->submenu->appendItem(103, "Sub three");
        recent->submenu->appendItem(104, "Sub four");
        model.appendItem(20, "&Beta");
        model.appendItem(30, "&Gamma");
    }
    MenuModel model;
    MenuItem* recent = nullptr;
};

constexpr int kRecent = 1;
constexpr int kBeta = 2;

MenuWnd* menuOf(HWND window)
{
    return MenuWnd::fromWindow(window);
}

TEST(MenuSubmenus, SubmenuAimTable)
{
    // A menu at 0..100 with its submenu to the right at 98..200, rows 40..120.
    const RECT menu = {0, 0, 100, 200};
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

TEST(MenuSubmenus, KeysOpenAndCloseOneLevelAtATime)
{
    struct KeyCase
    {
        const char* name;
        std::vector<UINT> keys;
        uint32_t chosen;
        // The submenu's selection right after it opened.
        int firstSelected;
    };
    const KeyCase cases[] = {
        {"Right opens with the first item selected", {VK_RIGHT, VK_RETURN}, 101, 0},
        {"Enter opens with the first item selected", {VK_RETURN, VK_DOWN, VK_RETURN}, 102, 0},
        {"Space opens with the first item selected", {VK_SPACE, VK_END, VK_RETURN}, 104, 0},
        {"Escape closes only the submenu", {VK_RIGHT, VK_ESCAPE, VK_DOWN, VK_RETURN}, 20, 0},
        {"Left closes only the submenu", {VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, 20, 0},
        {"Escape twice closes everything", {VK_RIGHT, VK_ESCAPE, VK_ESCAPE, VK_RETURN}, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuDriver driver;
        int firstSelected = -2;
        RECT parent = {};
        RECT child = {};
        RECT opener = {};
        driver.key(VK_DOWN).key(VK_DOWN).key(c.keys[0]).run([&](HWND root) {
            MenuWnd* sub = menuOf(root)->openChild();
            ASSERT_NE(sub, nullptr);
            firstSelected = sub->selectedIndex();
            GetWindowRect(root, &parent);
            GetWindowRect(sub->window(), &child);
            menuOf(root)->itemScreenRect(kRecent, &opener);
        });
        for (size_t i = 1; i < c.keys.size(); ++i)
            driver.key(c.keys[i]);
        // A submenu closed by a key is gone by the next message.
        bool closedChildGone = true;
        driver.run([&](HWND) {
            if (driver.menuWindow(1) != nullptr && !IsWindowVisible(driver.menuWindow(1)))
                closedChildGone = !IsWindow(driver.menuWindow(1));
        });
        driver.key(VK_ESCAPE).key(VK_ESCAPE);
        SubmenuModel m;
        MenuWnd menu;
        EXPECT_EQ(menu.trackPopup(&m.model, driver.params()), c.chosen);
        EXPECT_EQ(firstSelected, c.firstSelected);
        EXPECT_EQ(driver.menusCreated(), 2);
        EXPECT_FALSE(IsWindow(driver.menuWindow(1)));
        EXPECT_EQ(m.recent->submenu->listener(), nullptr);
        EXPECT_TRUE(closedChildGone);
        // Beside its opener, overlapping the parent's frame only.
        EXPECT_GT(child.left, (parent.left + parent.right) / 2);
        EXPECT_LE(child.left, parent.right);
        EXPECT_LE(child.top, opener.top);
        EXPECT_GT(child.bottom, opener.bottom);
        EXPECT_FALSE(driver.watchdogFired());
    }
}

TEST(MenuSubmenus, ClickOnASubmenuItemOpensItAtOnceWithNothingSelected)
{
    const DrivenMouse mouse;
    MenuDriver driver;
    int childSelected = -2;
    bool visible = false;
    driver.run([&](HWND root) {
        const POINT recent = itemCentre(root, kRecent);
        sendMouse(root, WM_MOUSEMOVE, recent);
        sendMouse(root, WM_LBUTTONDOWN, recent);
    }).run([&](HWND root) {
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
    EXPECT_EQ(menu.trackPopup(&m.model, driver.params()), 103u);
    EXPECT_EQ(childSelected, -1);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(driver.watchdogFired());
}

// Opens "Recent" by a click with the pointer resting on it.
void openRecentByClick(HWND root)
{
    const POINT recent = itemCentre(root, kRecent);
    sendMouse(root, WM_MOUSEMOVE, recent);
    sendMouse(root, WM_LBUTTONDOWN, recent);
    sendMouse(root, WM_LBUTTONUP, recent);
}

// A point on "Beta" at the given distance from the root's right edge.
POINT onBeta(HWND root, int fromRight)
{
    RECT beta;
    menuOf(root)->itemScreenRect(kBeta, &beta);
    return POINT{beta.right - fromRight, (beta.top + beta.bottom) / 2};
}

TEST(MenuSubmenus, PointerHeadingForTheSubmenuKeepsIt)
{
    struct AimCase
    {
        const char* name;
        // Where on "Beta" the pointer goes from the middle of "Recent".
        int fromRight;
        // Whether it then goes on into the submenu.
        bool entersSubmenu;
        int selectedOnBeta;
        bool openAfterDelay;
        uint32_t chosen;
    };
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
            if (c.fromRight >= 1000)
                target.x = beta.left + 4;
            sendMouse(root, WM_MOUSEMOVE, target);
            selectedOnBeta = menuOf(root)->selectedIndex();
            openOnBeta = menuOf(root)->openChild() != nullptr;
            if (c.entersSubmenu) {
                MenuWnd* sub = menuOf(root)->openChild();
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
        EXPECT_TRUE(openOnBeta);
        EXPECT_EQ(openAfterDelay, c.openAfterDelay);
        EXPECT_FALSE(driver.watchdogFired());
    }
}

TEST(MenuSubmenus, HoveringAPlainItemClosesTheSubmenuOnlyAfterTheDelayWhereThePointerRests)
{
    struct RestCase
    {
        const char* name;
        bool leavesBeforeTheDelay;
        bool openAfterDelay;
        uint32_t chosen;
    };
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
        EXPECT_EQ(selectedAfterDelay, 0);
        EXPECT_FALSE(driver.watchdogFired());
    }
}

TEST(MenuSubmenus, HoveringASubmenuItemOpensItAfterTheDelay)
{
    const DrivenMouse mouse;
    MenuDriver driver;
    bool openBefore = true;
    int childSelected = -2;
    driver.run([&](HWND root) {
        sendMouse(root, WM_MOUSEMOVE, itemCentre(root, kRecent));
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

TEST(MenuSubmenus, PressOutsideEveryMenuClosesWithZero)
{
    struct PressCase
    {
        UINT message;
        bool rightButtonSelects;
    };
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

TEST(MenuSubmenus, RightButtonChoosesOnlyWhenItSelects)
{
    struct ButtonCase
    {
        UINT down;
        UINT up;
        bool rightButtonSelects;
        uint32_t chosen;
    };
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

TEST(MenuSubmenus, RemovingTheOpenerClosesItsSubmenu)
{
    MenuDriver driver;
    SubmenuModel m;
    bool hiddenAtOnce = false;
    bool goneAfter = false;
    int selectedAfter = -2;
    HWND child = nullptr;
    driver.key(VK_DOWN).key(VK_DOWN).key(VK_RIGHT).run([&](HWND root) {
        child = menuOf(root)->openChild()->window();
        m.model.removeItem(m.recent);
        hiddenAtOnce = menuOf(root)->openChild() == nullptr && !IsWindowVisible(child);
    }).run([&](HWND root) {
        goneAfter = !IsWindow(child);
        selectedAfter = menuOf(root)->selectedIndex();
    }).key(VK_RETURN);
    MenuWnd menu;
    // The selection passed to the item that moved into the opener's place.
    EXPECT_EQ(menu.trackPopup(&m.model, driver.params()), 20u);
    EXPECT_TRUE(hiddenAtOnce);
    EXPECT_TRUE(goneAfter);
    EXPECT_EQ(selectedAfter, 1);
}

// Counts destroyed submenu windows and notes, after each mouse message of
// the submenu, how many were destroyed by then.
WNDPROC g_submenuProc = nullptr;
int g_destroyedSubmenus = 0;
std::vector<int> g_destroyedAfterMouse;

LRESULT CALLBACK countingSubmenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY)
        ++g_destroyedSubmenus;
    const LRESULT result = CallWindowProcW(g_submenuProc, window, message, wParam, lParam);
    if (message == WM_MOUSEMOVE)
        g_destroyedAfterMouse.push_back(g_destroyedSubmenus);
    return result;
}

// Removes the submenu's opener from the root model when the submenu's item
// is highlighted: from inside the submenu's own mouse message.
class OpenerRemovingHost : public MenuWndHost
{
public:
    void measureItem(MenuItem*, int* width, int* height, int) override { *width = *height = 0; }
    void drawItem(MenuItem*, HDC, const RECT*, unsigned, int) override {}
    void onHighlight(MenuItem* item, const RECT*) override
    {
        if (opener != nullptr && item != nullptr && item->model == opener->submenu) {
            root->removeItem(opener);
            opener = nullptr;
            removed = true;
        }
    }
    MenuModel* root = nullptr;
    MenuItem* opener = nullptr;
    bool removed = false;
};

TEST(MenuSubmenus, ASubmenuClosedInsideItsOwnMessageIsFreedAfterIt)
{
    g_destroyedSubmenus = 0;
    g_destroyedAfterMouse.clear();
    const DrivenMouse mouse;
    MenuDriver driver;
    SubmenuModel m;
    OpenerRemovingHost host;
    host.root = &m.model;
    host.opener = m.recent;
    bool aliveAfterItsMessage = false;
    int destroyedLater = -1;
    driver.run([&](HWND root) {
        openRecentByClick(root);
        const HWND child = menuOf(root)->openChild()->window();
        g_submenuProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingSubmenuProc)));
        // The submenu's own window gets the move: its item is highlighted,
        // and the host removes the opener from inside that message.
        sendMouse(child, WM_MOUSEMOVE, itemCentre(child, 1));
        aliveAfterItsMessage = IsWindow(child) != FALSE;
    }).run([&](HWND) { destroyedLater = g_destroyedSubmenus; }).key(VK_DOWN).key(VK_RETURN);
    MenuWnd menu;
    MenuTrackParams params = driver.params();
    params.host = &host;
    const uint32_t chosen = menu.trackPopup(&m.model, params);
    EXPECT_TRUE(host.removed);
    EXPECT_EQ(g_destroyedAfterMouse, std::vector<int>{0});
    EXPECT_TRUE(aliveAfterItsMessage);
    EXPECT_EQ(destroyedLater, 1);
    EXPECT_NE(chosen, 0u);
    EXPECT_FALSE(driver.watchdogFired());
}

TEST(MenuSubmenus, DigitsInASubmenuUseTheRootsRange)
{
    MenuDriver driver;
    driver.key(VK_DOWN).key(VK_DOWN).key(VK_RIGHT).chars("2");
    MenuModel model;
    model.appendItem(5, "Pinned");
    MenuItem* history = model.appendSubmenu("&History");
    history->submenu->appendItem(7, "Fixed");
    history->submenu->appendItem(2050, "row a");
    history->submenu->appendItem(2051, "row b");
    history->submenu->appendItem(2052, "row c");
    MenuTrackParams params = driver.params();
    params.digitIdLo = 2048;
    params.digitIdHi = 3071;
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&model, params), 2051u);
    EXPECT_FALSE(driver.watchdogFired());
}

TEST(MenuSubmenus, AMnemonicOfASubmenuItemOpensItWithItsFirstItem)
{
    MenuDriver driver;
    driver.chars("r").key(VK_RETURN);
    SubmenuModel m;
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&m.model, driver.params()), 101u);
    EXPECT_EQ(driver.menusCreated(), 2);
}

}
