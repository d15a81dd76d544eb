#pragma once

#include "base/string/String.h"
#include "wnd/menu/MenuNav.h"

#include <oleacc.h>
#include <windows.h>

#include <cstdint>
#include <vector>

class MenuItem;
class MenuModel;
class CompositionBackdrop;
class MenuWndAccessible;
class MenuWndHost;

// What the caller of MenuWnd::trackPopup asks for; read once.
struct MenuTrackParams
{
    // Owner of the menu window and receiver of the WM_COMMAND post.
    HWND owner = nullptr;
    // Anchor point in screen coordinates.
    int x = 0;
    int y = 0;
    // TPM alignment: 0 top-left corner at the anchor, TPM_RIGHTALIGN,
    // TPM_BOTTOMALIGN or both.
    uint32_t align = 0;
    // The band's screen rows (the caret line) stay uncovered.
    bool useExclusionBand = false;
    int bandTop = 0;
    int bandBottom = 0;
    // The result is only returned; no WM_COMMAND is posted.
    bool returnOnly = false;
    bool rightButtonSelects = false;
    // Selected when the menu opens; -1 for none.
    int initialIndex = -1;
    // The command ids the digit keys 1 to 9 address; lo below 0: none.
    int digitIdLo = -1;
    int digitIdHi = -1;
    // May be null: owner-drawn items then get no size and no drawing, and
    // highlights and unused keys are not reported.
    MenuWndHost* host = nullptr;
    // A ThemeMode and a ColorVariant value.
    uint32_t themeMode = 0;
    uint32_t variant = 1;
    bool forceUnderlines = false;
    bool spacious = false;
    // SetForegroundWindow on the menu window once it shows.
    bool bringToFront = false;
};

// The program's own popup menu: a top-most tool window that never takes
// activation, shows a MenuModel, tracks it in its own message loop and
// returns the chosen command id. UI thread only; only one menu tracks at a
// time (starting another closes the first with 0).
//
// Where the members live:
//   MenuWnd.cpp         window class, creation with its window attributes and
//                       backdrop, showing, the window procedure, the
//                       accessible object it serves
//   MenuTracking.cpp    trackPopup and its loop, closing, model changes,
//                       highlight reports, the active menu
//   MenuKeys.cpp        the keys and characters the loop hands over
//   MenuMouse.cpp       the mouse, the hover step and the submenu delay
//   MenuSubmenus.cpp    opening, closing and freeing submenus
//   MenuLayout.cpp      layout, hit test, scrolling, placement at the anchor
//                       and beside the opener
//   MenuWndPaint.cpp    WM_PAINT
class MenuWnd
{
public:
    MenuWnd();
    ~MenuWnd();
    MenuWnd(const MenuWnd&) = delete;
    MenuWnd& operator=(const MenuWnd&) = delete;

    // The chosen command id, 0 when dismissed; 0 at once for a null model or
    // while this object already tracks.
    uint32_t trackPopup(MenuModel* model, const MenuTrackParams& params);
    // Ends the whole menu with this result (from any menu of the chain).
    void close(uint32_t result);

    HWND window() const { return m_hwnd; }
    // The menu object of one of our windows; null for any other window.
    static MenuWnd* fromWindow(HWND window);
    bool isTracking() const { return m_tracking; }
    MenuModel* model() const { return m_model; }
    int dpi() const { return m_dpi; }

    // The selected index, -1 when not tracking or none.
    int selectedIndex() const;
    // Selects a selectable index and scrolls it into view; false otherwise.
    bool selectIndex(int index);
    // Chooses a selectable index: an item with a submenu opens it (nothing
    // selected in it), any other closes the whole menu with its id.
    bool invokeIndex(int index);
    // The item's rectangle on screen, scrolled; false outside the model.
    bool itemScreenRect(int index, RECT* rect) const;
    // Part of the item lies in the visible item area.
    bool isItemVisible(int index) const;
    // The item under a client point; -1 outside the item area or any item.
    int hitTest(POINT client) const;
    int scrollOffset() const { return m_scrollOffset; }

    // The open submenu of this menu; null when none is open.
    MenuWnd* openChild() const;
    MenuWnd* parentMenu() const { return m_parent; }
    const String& typedPrefix() const { return m_nav.typedPrefix(); }
    // The accessible object WM_GETOBJECT hands out; null before the first
    // request and after the menu closed. The window holds the reference.
    IAccessible* accessibleObject() const;

private:
    class ModelWatch;

    // MenuWnd.cpp
    static LRESULT CALLBACK staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam);
    bool createWindow(MenuModel* model, HWND owner, int x, int y, MenuWndHost* host);
    void showWindow();
    void destroyWindowState();
    void onTimer(UINT_PTR id);
    LRESULT onGetObject(WPARAM wParam, LPARAM lParam);
    void releaseAccessible();

    // MenuTracking.cpp
    void runLoop();
    void handleLoopMessage(MSG& msg);
    MenuWnd* rootMenu();
    MenuWnd* innermostMenu();
    MenuWnd* menuAtScreenPoint(POINT point);
    void relayoutMarked();
    void relayout();
    void reportHighlight();
    void onModelChanged();

    // MenuKeys.cpp
    void onKeyDown(UINT virtualKey, bool shift);
    void onNavKey(UINT virtualKey, bool shift);
    void onChar(int c);
    void afterSelectionMove(int previousIndex);

    // MenuMouse.cpp
    void onMouse(UINT message, POINT screen);
    void hoverStep(POINT screen);
    void reselectOpenersAbove();
    bool aimsAtOpenChild(POINT screen);
    void armPendingSubmenu(int index);
    void dropPendingSubmenu();
    void onSubmenuDelay();
    void afterHoverSelection(int previousIndex);
    POINT toClient(POINT screen) const;

    // MenuSubmenus.cpp
    class CaptureSuppression;
    bool openSubmenu(int index, bool selectFirst);
    void closeSubmenu(bool detachModel);
    void checkChildOpener();
    void freeClosedSubmenus();
    void freeDeferredSubmenus();
    bool isBusy() const;

    // MenuLayout.cpp
    // Fills m_itemRects; false when a host call changed the model.
    bool measureItems(int* widest);
    void layout(int x, int y);
    void placeAtAnchor();
    void placeBesideOpener();
    int itemsTop() const { return m_scrollBandHeight + m_padY; }
    int itemsBottom() const { return itemsTop() + m_viewportHeight; }
    bool canScrollUp() const { return m_scrollOffset > 0; }
    bool canScrollDown() const { return m_scrollOffset < m_contentHeight - m_viewportHeight; }
    int itemHeightMetric() const;
    void scrollBy(int delta);
    void scrollSelectionIntoView();
    void onWheel(int delta);
    void updateAutoScroll(POINT client);
    void onAutoScrollTick();

    // MenuWndPaint.cpp
    void paint(HDC hdc);
    bool paintThroughBackdrop(HDC hdc, const RECT& client);
    void paintContent(HDC hdc, const RECT& client);

    HWND m_hwnd = nullptr;
    MenuModel* m_model = nullptr;
    MenuWndHost* m_host = nullptr;
    // Content coordinates: left and right include the frame padding, top
    // and bottom the offset of the first item (padding and upper band).
    std::vector<RECT> m_itemRects;
    MenuNav m_nav;

    bool m_tracking = false;
    bool m_ended = false;
    uint32_t m_result = 0;
    bool m_needsRelayout = false;
    bool m_closed = false;
    // A window with a backdrop stays cloaked until its first paint reached
    // the backdrop, so that both appear together.
    bool m_cloaked = false;
    CompositionBackdrop* m_backdrop = nullptr;
    int m_dpi = USER_DEFAULT_SCREEN_DPI;

    // The root's anchor, alignment and exclusion band.
    POINT m_anchor = {};
    uint32_t m_align = 0;
    bool m_useBand = false;
    int m_bandTop = 0;
    int m_bandBottom = 0;

    int m_scrollOffset = 0;
    int m_contentHeight = 0;
    int m_viewportHeight = 0;
    int m_padX = 0;
    int m_padY = 0;
    int m_scrollBandHeight = 0;

    HWND m_owner = nullptr;
    bool m_returnOnly = false;
    bool m_rightButtonSelects = false;
    int m_digitIdLo = -1;
    int m_digitIdHi = -1;
    bool m_shiftDown = false;

    // Screen positions; kUnknownPosition until seen.
    POINT m_lastCursor = {};
    POINT m_previousCursor = {};
    HWND m_foregroundAtStart = nullptr;

    MenuWndAccessible* m_accessible = nullptr;

    // Submenus chain to their parent; the root has none. A closed child
    // stays allocated until it is freed outside its own messages.
    MenuWnd* m_parent = nullptr;
    MenuWnd* m_child = nullptr;
    uint32_t m_childOpenerUid = 0;
    // The submenu being created and its opener, not yet the child: a host
    // call during its first layout may take the opener away.
    MenuWnd* m_opening = nullptr;
    uint32_t m_openingUid = 0;
    // While set on the root, WM_CAPTURECHANGED does not close the menu.
    bool m_suppressCapture = false;
    // The submenu the show delay opens; armed even for -1 (no item), which
    // closes an open submenu when the delay runs out there.
    int m_pendingSubmenu = -1;
    bool m_pendingArmed = false;
    // A submenu's own watch of its model; the root's lives in trackPopup.
    ModelWatch* m_watch = nullptr;
    // Window procedures of this menu now running.
    int m_windowProcDepth = 0;
    // The root's closed submenus that were busy when they were let go.
    std::vector<MenuWnd*> m_deferredFree;
};

// Ends the menu that is tracking with 0 (the main window's close-menu
// message); nothing when none tracks.
void closeActiveMenu();
// Called with every menu window created, root and submenus (the shell hides
// them from screen capture when asked).
void setMenuWindowCreatedHook(void (*hook)(HWND window));
