/*
 * Drives a root menu that has a submenu through scripted keys, mouse messages and model edits, and
 * checks how the submenu opens, closes and is destroyed. Each test first builds a MenuDriver
 * script of key presses and run callbacks that receive the root menu's window, and only then calls
 * trackPopup, during which the script plays out. The callbacks write into captured locals, which
 * are checked once tracking returns. Two hosts remove the submenu's opener from the root model
 * from inside a highlight or a measure call. A window-procedure subclass with global counters
 * records when the submenu window is destroyed relative to its own mouse message.
 */
#include "SubmenuTestMenu.h"

#include "base/ScopedHandles.h"
#include "fixtures/GreySquare.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"
#include "wnd/menu/MenuWndHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MenuSubmenus, KeysOpenAndCloseOneLevelAtATime)
{
    // One scripted sequence: keys[0] opens the submenu after two Downs, the remaining keys act on
    // it, and chosen is what trackPopup must return.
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
        // -2 stays if the opening callback never ran, so the check below fails in that case.
        int firstSelected = -2;
        RECT parent = {};
        RECT child = {};
        RECT opener = {};
        // The callback runs right after keys[0]. It records the submenu's first selection and the
        // screen rectangles of the parent, the submenu and the opener item.
        driver.key(VK_DOWN).key(VK_DOWN).key(c.keys[0]).run([&](HWND root) {
            MenuWnd* sub = menuOf(root)->openChild();
            ASSERT_NE(sub, nullptr);
            firstSelected = sub->selectedIndex();
            GetWindowRect(root, &parent);
            GetWindowRect(sub->window(), &child);
            menuOf(root)->itemScreenRect(kRecent, &opener);
        });
        // These keys reach the menu only after the submenu is open.
        for (size_t i = 1; i < c.keys.size(); ++i)
            driver.key(c.keys[i]);
        // A submenu closed by a key is gone by the next message.
        bool closedChildGone = true;
        // The check applies only while window 1 still has a handle and is hidden, that is, after a
        // key closed the submenu; a submenu still open leaves closedChildGone true.
        driver.run([&](HWND) {
            if (driver.menuWindow(1) != nullptr && !IsWindowVisible(driver.menuWindow(1)))
                closedChildGone = !IsWindow(driver.menuWindow(1));
        });
        // Two Escapes end any tracking that the case's keys left open.
        driver.key(VK_ESCAPE).key(VK_ESCAPE);
        SubmenuModel m;
        MenuWnd menu;
        // The model and MenuWnd are made only now, because the script above runs inside this call.
        // In the last case the second Escape ends tracking, so the Return is never chosen and 0
        // comes back.
        EXPECT_EQ(menu.trackPopup(&m.model, driver.params()), c.chosen);
        EXPECT_EQ(firstSelected, c.firstSelected);
        // Each case creates exactly one submenu window besides the root.
        EXPECT_EQ(driver.menusCreated(), 2);
        EXPECT_FALSE(IsWindow(driver.menuWindow(1)));
        // Once tracking ends the submenu model has no listener left, so the menu has detached from
        // it.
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
        // Checked inside the same callback as the removal: the submenu is dropped as the open
        // child and hidden at once.
        hiddenAtOnce = menuOf(root)->openChild() == nullptr && !IsWindowVisible(child);
    }).run([&](HWND root) {
        // One callback later the submenu window has been destroyed.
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
// Incremented before WM_NCDESTROY is forwarded, so a destroy that happens inside the forwarded
// call is already counted.
int g_destroyedSubmenus = 0;
std::vector<int> g_destroyedAfterMouse;

// Subclass procedure for the submenu window. It forwards every message to the procedure saved in
// g_submenuProc and records the destroy count after each WM_MOUSEMOVE returns, so an entry of 0
// means the window outlived its own mouse message.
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
    // Items this host measures take no room.
    void measureItem(MenuItem*, int* width, int* height, int) override { *width = *height = 0; }
    void drawItem(MenuItem*, HDC, const RECT*, unsigned, int) override {}
    void onHighlight(MenuItem* item, const RECT*, const RECT*) override
    {
        // Acts only while opener is set and only for an item whose model is the opener's submenu;
        // clearing opener limits the removal to one time.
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

// Removes the submenu's opener from the root model while measuring an item
// of the submenu, once armed: the submenu closes inside its own layout.
class MeasureRemovingHost : public MenuWndHost
{
public:
    // Holds the root model and the opener of the given SubmenuModel. The owner-drawn item added to
    // the submenu gives this host a submenu item to measure.
    explicit MeasureRemovingHost(SubmenuModel* menu) : root(&menu->model), opener(menu->recent)
    {
        opener->submenu->appendOwnerDrawnItem(105, "Drawn");
    }
    void measureItem(MenuItem* item, int* width, int* height, int) override
    {
        *width = 40;
        *height = 20;
        // The size is written first so the measure still returns a result. The removal waits for
        // armed, applies only to the opener's submenu items, and happens once because opener is
        // cleared.
        if (armed && opener != nullptr && item->model == opener->submenu) {
            root->removeItem(opener);
            opener = nullptr;
        }
    }
    void drawItem(MenuItem*, HDC, const RECT*, unsigned, int) override {}
    // Tracks the root model in a fresh MenuWnd with the driver's parameters and this object as
    // host.
    void track(const MenuDriver& driver)
    {
        MenuTrackParams params = driver.params();
        params.host = this;
        MenuWnd menu;
        menu.trackPopup(root, params);
    }
    MenuModel* root;
    MenuItem* opener;
    bool armed = false;
};

TEST(MenuSubmenus, ASubmenuTakenAwayWhileItMeasuresClosesCleanly)
{
    MenuDriver driver;
    SubmenuModel m;
    MeasureRemovingHost host(&m);
    bool openedFirst = false;
    bool closedAfter = false;
    // The submenu first opens unarmed. Arming and then appending an item makes its next layout
    // remove the opener in the middle of measuring.
    driver.key(VK_DOWN).key(VK_DOWN).key(VK_RIGHT).run([&](HWND root) {
        openedFirst = menuOf(root)->openChild() != nullptr;
        host.armed = true;
        // The submenu lays itself out again after this message.
        host.opener->submenu->appendItem(106, "Sub six");
    }).run([&](HWND root) {
        // By the next callback the submenu is already closed.
        closedAfter = menuOf(root)->openChild() == nullptr;
    }).key(VK_ESCAPE);
    host.track(driver);
    EXPECT_TRUE(openedFirst);
    EXPECT_TRUE(closedAfter);
    // A cleared opener shows the removal really ran inside measureItem.
    EXPECT_EQ(host.opener, nullptr);
    EXPECT_FALSE(driver.watchdogFired());
}

TEST(MenuSubmenus, ASubmenuTakenAwayWhileItFirstMeasuresNeverOpens)
{
    MenuDriver driver;
    SubmenuModel m;
    MeasureRemovingHost host(&m);
    // Armed before tracking, so the submenu's very first layout removes its opener and the Right
    // key leaves no open child.
    host.armed = true;
    bool noChild = false;
    driver.key(VK_DOWN).key(VK_DOWN).key(VK_RIGHT).run([&](HWND root) {
        noChild = menuOf(root)->openChild() == nullptr;
    }).key(VK_ESCAPE);
    host.track(driver);
    EXPECT_EQ(host.opener, nullptr);
    EXPECT_TRUE(noChild);
    EXPECT_FALSE(driver.watchdogFired());
}

TEST(MenuSubmenus, ASubmenuClosedInsideItsOwnMessageIsFreedAfterIt)
{
    // The globals outlive each test, so they are reset here.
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
        // SetWindowLongPtrW returns the procedure it replaced, which countingSubmenuProc forwards
        // to.
        g_submenuProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingSubmenuProc)));
        // The submenu's own window gets the move: its item is highlighted,
        // and the host removes the opener from inside that message.
        sendMouse(child, WM_MOUSEMOVE, itemCentre(child, 1));
        // The submenu is still a window after the very message that closed it: its destruction is
        // deferred.
        aliveAfterItsMessage = IsWindow(child) != FALSE;
    }).run([&](HWND) { destroyedLater = g_destroyedSubmenus; }).key(VK_DOWN).key(VK_RETURN);
    MenuWnd menu;
    MenuTrackParams params = driver.params();
    params.host = &host;
    const uint32_t chosen = menu.trackPopup(&m.model, params);
    EXPECT_TRUE(host.removed);
    // A single entry means only this one WM_MOUSEMOVE passed the subclass, and no submenu window
    // was destroyed before it returned.
    EXPECT_EQ(g_destroyedAfterMouse, std::vector<int>{0});
    EXPECT_TRUE(aliveAfterItsMessage);
    EXPECT_EQ(destroyedLater, 1);
    EXPECT_NE(chosen, 0u);
    EXPECT_FALSE(driver.watchdogFired());
}

TEST(MenuSubmenus, DigitsInASubmenuUseTheRootsRange)
{
    MenuDriver driver;
    // Two Downs select History at index 1 and Right opens it; then the digit 2 is typed.
    driver.key(VK_DOWN).key(VK_DOWN).key(VK_RIGHT).chars("2");
    MenuModel model;
    model.appendItem(5, "Pinned");
    MenuItem* history = model.appendSubmenu("&History");
    history->submenu->appendItem(7, "Fixed");
    history->submenu->appendItem(2050, "row a");
    history->submenu->appendItem(2051, "row b");
    history->submenu->appendItem(2052, "row c");
    MenuTrackParams params = driver.params();
    // The digit range is set only on the root's params. Items with ids from 2048 to 3071 are
    // numbered in order, so Fixed (7) falls outside it and typing 2 picks row b, 2051, the second
    // item inside the range.
    params.digitIdLo = 2048;
    params.digitIdHi = 3071;
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&model, params), 2051u);
    EXPECT_FALSE(driver.watchdogFired());
}

TEST(MenuSubmenus, AMnemonicOfASubmenuItemOpensItWithItsFirstItem)
{
    MenuDriver driver;
    // r reaches the opener through its mnemonic and opens the submenu with its first item
    // selected, which Return then chooses (101).
    driver.chars("r").key(VK_RETURN);
    SubmenuModel m;
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&m.model, driver.params()), 101u);
    EXPECT_EQ(driver.menusCreated(), 2);
}

std::vector<std::pair<DWORD, HWND>> g_popupEvents;

// Keeps only popup start and end events of client objects, with the window each came from.
void CALLBACK recordPopupEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD, DWORD)
{
    if (object == OBJID_CLIENT && (event == EVENT_SYSTEM_MENUPOPUPSTART || event == EVENT_SYSTEM_MENUPOPUPEND))
        g_popupEvents.emplace_back(event, window);
}

TEST(MenuSubmenus, EachSubmenuAnnouncesItsStartAndEnd)
{
    g_popupEvents.clear();
    // In context and limited to this process and thread, so each event is recorded at the moment
    // it is raised.
    ScopedWinEventHook hook(SetWinEventHook(EVENT_SYSTEM_MENUPOPUPSTART, EVENT_SYSTEM_MENUPOPUPEND,
                                            GetModuleHandleW(nullptr), recordPopupEvent, GetCurrentProcessId(),
                                            GetCurrentThreadId(), WINEVENT_INCONTEXT));
    ASSERT_NE(hook.get(), nullptr);
    MenuDriver driver;
    driver.key(VK_DOWN).key(VK_DOWN).key(VK_RIGHT).key(VK_ESCAPE).key(VK_ESCAPE);
    SubmenuModel m;
    MenuWnd menu;
    menu.trackPopup(&m.model, driver.params());
    // Messages left over after tracking are pumped so that pending events arrive before the hook
    // is removed.
    pumpWaitingMessages();
    hook.reset();
    // The handles are only compared by value; both windows are destroyed by now.
    const HWND root = driver.menuWindow(0);
    const HWND child = driver.menuWindow(1);
    // Nested order: the submenu starts after the root and ends before it.
    const std::vector<std::pair<DWORD, HWND>> expected = {{EVENT_SYSTEM_MENUPOPUPSTART, root},
                                                          {EVENT_SYSTEM_MENUPOPUPSTART, child},
                                                          {EVENT_SYSTEM_MENUPOPUPEND, child},
                                                          {EVENT_SYSTEM_MENUPOPUPEND, root}};
    EXPECT_EQ(g_popupEvents, expected);
}

}
