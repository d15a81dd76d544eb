/*
 * Runs a popup menu's modal tracking. trackPopup resets the per-track state, creates and shows the
 * root window, takes capture and pumps its own loop until close marks the root ended. It then
 * tears down the submenus and the window and may post WM_COMMAND to the owner. close, rootMenu and
 * innermostMenu walk the m_parent/m_child chain, so any menu in it can end the whole menu or route
 * input to the deepest open one. Model changes only mark menus, and the loop relayouts them
 * between messages.
 */
#include "wnd/menu/MenuWnd.h"

#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWndHost.h"
#include "wnd/menu/MenuWndInternal.h"

namespace {

MenuWnd* g_activeMenu = nullptr;

}

void closeActiveMenu()
{
    if (g_activeMenu != nullptr)
        g_activeMenu->close(0);
}

uint32_t MenuWnd::trackPopup(MenuModel* model, const MenuTrackParams& params)
{
    // m_tracking stops a second track of this same object from inside its own loop.
    if (model == nullptr || m_tracking)
        return 0;
    // Ends any menu already tracking, so only one tracks at a time, then drops any window and
    // submenus left from an earlier track of this object.
    closeActiveMenu();
    destroyWindowState();

    m_owner = params.owner;
    m_returnOnly = params.returnOnly;
    m_rightButtonSelects = params.rightButtonSelects;
    m_digitIdLo = params.digitIdLo;
    m_digitIdHi = params.digitIdHi;
    m_ended = false;
    m_result = 0;
    m_needsRelayout = false;
    m_closed = false;
    m_lastCursor = unknownPosition();
    m_previousCursor = unknownPosition();
    m_anchor = POINT{params.x, params.y};
    m_align = params.align;
    m_useBand = params.useExclusionBand;
    m_bandTop = params.bandTop;
    m_bandBottom = params.bandBottom;

    uint32_t result = 0;
    {
        // The appearance scope covers creation, the loop and teardown, and ends before the
        // WM_COMMAND post.
        const ScopedMenuAppearance appearance(
            MenuAppearance{params.themeMode, params.variant, params.forceUnderlines, params.spacious});
        // A failed create returns 0 before tracking starts, so nothing is posted.
        if (!createWindow(model, params.owner, params.x, params.y, params.host))
            return 0;
        placeAtAnchor();
        showWindow();
        if (params.bringToFront)
            SetForegroundWindow(m_hwnd);

        m_tracking = true;
        // The real cursor position lets a wheel turned before any mouse move find the menu under
        // the cursor.
        GetCursorPos(&m_lastCursor);
        // The foreground watch timer closes the menu once another window takes the foreground from
        // this one.
        m_foregroundAtStart = GetForegroundWindow();
        SetTimer(m_hwnd, kForegroundWatchTimer, kForegroundWatchMs, nullptr);
        NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPSTART, m_hwnd, OBJID_CLIENT, CHILDID_SELF);

        // The previous active menu is restored after the loop, so a menu tracked from inside
        // another's loop hands the pointer back.
        MenuWnd* const previousActive = g_activeMenu;
        g_activeMenu = this;
        // watch lives in this frame, and its listener registration is removed before the block
        // ends.
        ModelWatch watch(this);
        model->setListener(&watch);
        m_nav.attach(model);
        if (params.initialIndex >= 0 && m_nav.select(params.initialIndex)) {
            scrollSelectionIntoView();
            reportHighlight();
        }
        InvalidateRect(m_hwnd, nullptr, FALSE);
        SetCapture(m_hwnd);
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        m_shiftDown = GetKeyState(VK_SHIFT) < 0;

        runLoop();

        // Clearing m_tracking first makes the mouse handling and highlight reports inert during
        // teardown, and keeps WM_NCDESTROY from calling close again.
        result = m_result;
        m_tracking = false;
        closeSubmenu(false);
        freeClosedSubmenus();
        freeDeferredSubmenus();
        g_activeMenu = previousActive;
        model->setListener(nullptr);
        m_nav.detach();
        destroyWindowState();
    }
    // A dismissal (0) posts nothing. IsWindow is checked because the owner may have been destroyed
    // while the loop ran.
    if (!m_returnOnly && result != 0 && m_owner != nullptr && IsWindow(m_owner))
        PostMessageW(m_owner, WM_COMMAND, result, 0);
    return result;
}

void MenuWnd::runLoop()
{
    // The close after the loop marks the root ended with 0 when a quit, a GetMessage error (-1) or
    // a lost window stopped it.
    while (!m_ended && m_hwnd != nullptr) {
        MSG msg;
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The quit belongs to the loop outside the menu.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1)
            break;
        handleLoopMessage(msg);
        // Relayout and freeing run between messages, outside every window procedure of the menus.
        if (!m_ended)
            relayoutMarked();
        freeClosedSubmenus();
        freeDeferredSubmenus();
    }
    if (!m_ended)
        close(0);
}

void MenuWnd::handleLoopMessage(MSG& msg)
{
    // m_shiftDown follows the key-down and key-up messages the loop sees after the start value
    // read in trackPopup.
    const bool isShift = msg.wParam == VK_SHIFT || msg.wParam == VK_LSHIFT || msg.wParam == VK_RSHIFT;
    switch (msg.message) {
    case WM_KEYDOWN:
        if (isShift)
            m_shiftDown = true;
        onKeyDown(static_cast<UINT>(msg.wParam), m_shiftDown);
        // TranslateMessage produces the WM_CHAR that onChar handles; it is skipped once the key
        // ended the menu.
        if (!m_ended)
            TranslateMessage(&msg);
        return;
    case WM_KEYUP:
        if (isShift)
            m_shiftDown = false;
        return;
    case WM_SYSKEYDOWN:
        // Alt dismisses the menu; every system key is kept from other windows.
        if (msg.wParam == VK_MENU)
            close(0);
        return;
    case WM_CHAR:
        // Only the characters a menu answers; the rest are dropped with the
        // other keyboard messages.
        if (msg.wParam >= 32 && msg.wParam <= 127)
            innermostMenu()->onChar(static_cast<int>(msg.wParam));
        return;
    case WM_MOUSEWHEEL: {
        // The wheel goes to the menu under the last cursor position, else to the innermost open
        // menu.
        MenuWnd* target = menuAtScreenPoint(m_lastCursor);
        if (target == nullptr)
            target = innermostMenu();
        target->onWheel(GET_WHEEL_DELTA_WPARAM(msg.wParam));
        return;
    }
    default:
        break;
    }
    // The menu keeps the keyboard: no other window sees a key while it runs.
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void MenuWnd::close(uint32_t result)
{
    MenuWnd* root = rootMenu();
    // A second close is ignored, so the first result stands.
    if (root->m_ended)
        return;
    // The whole chain closes from the root, whichever menu called.
    root->closeSubmenu(false);
    root->m_result = result;
    root->m_ended = true;
    if (root->m_hwnd == nullptr)
        return;
    NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPEND, root->m_hwnd, OBJID_CLIENT, CHILDID_SELF);
    ShowWindow(root->m_hwnd, SW_HIDE);
    // Wakes the loop when the close came from outside it.
    PostMessageW(root->m_hwnd, WM_NULL, 0, 0);
}

MenuWnd* MenuWnd::rootMenu()
{
    MenuWnd* menu = this;
    while (menu->m_parent != nullptr)
        menu = menu->m_parent;
    return menu;
}

MenuWnd* MenuWnd::innermostMenu()
{
    MenuWnd* menu = rootMenu();
    // A child that is closed but still linked is skipped.
    while (menu->m_child != nullptr && !menu->m_child->m_closed)
        menu = menu->m_child;
    return menu;
}

MenuWnd* MenuWnd::menuAtScreenPoint(POINT point)
{
    if (point.x == kUnknownPosition && point.y == kUnknownPosition)
        return nullptr;
    // The search runs from the innermost menu outward, so a submenu overlapping its parent wins.
    for (MenuWnd* menu = innermostMenu(); menu != nullptr; menu = menu->m_parent) {
        RECT rect;
        if (menu->m_hwnd != nullptr && GetWindowRect(menu->m_hwnd, &rect) && PtInRect(&rect, point))
            return menu;
    }
    return nullptr;
}

void MenuWnd::onModelChanged()
{
    // Only marks the menu; runLoop calls relayoutMarked after the current message.
    m_needsRelayout = true;
    checkChildOpener();
}

void MenuWnd::relayoutMarked()
{
    // The walk stops at the first closed menu.
    for (MenuWnd* menu = rootMenu(); menu != nullptr && !menu->m_closed; menu = menu->m_child) {
        if (menu->m_needsRelayout) {
            menu->m_needsRelayout = false;
            menu->relayout();
        }
    }
}

void MenuWnd::relayout()
{
    if (m_hwnd == nullptr || m_model == nullptr)
        return;
    RECT rect;
    GetWindowRect(m_hwnd, &rect);
    // The current top-left is the layout origin. The window then moves to the anchor for the root,
    // or beside its opener for a submenu.
    layout(rect.left, rect.top);
    if (m_parent == nullptr)
        placeAtAnchor();
    else
        placeBesideOpener();
    m_nav.revalidate();
    checkChildOpener();
    // The opener may have moved with this menu's new size.
    if (MenuWnd* child = openChild())
        child->placeBesideOpener();
    scrollSelectionIntoView();
    InvalidateRect(m_hwnd, nullptr, FALSE);
    NotifyWinEvent(EVENT_OBJECT_REORDER, m_hwnd, OBJID_CLIENT, CHILDID_SELF);
    reportHighlight();
}

void MenuWnd::reportHighlight()
{
    if (!m_tracking || m_hwnd == nullptr)
        return;
    const int index = m_nav.selectedIndex();
    MenuItem* item = m_nav.selectedItem();
    RECT rect;
    if (item != nullptr && itemScreenRect(index, &rect)) {
        // Accessible child ids are 1-based: index 0 is child 1, and CHILDID_SELF below stands for
        // no item.
        NotifyWinEvent(EVENT_OBJECT_FOCUS, m_hwnd, OBJID_CLIENT, index + 1);
        RECT window;
        GetWindowRect(m_hwnd, &window);
        if (m_host != nullptr)
            m_host->onHighlight(item, &rect, &window);
        return;
    }
    NotifyWinEvent(EVENT_OBJECT_FOCUS, m_hwnd, OBJID_CLIENT, CHILDID_SELF);
    if (m_host != nullptr)
        m_host->onHighlight(nullptr, nullptr, nullptr);
}

int MenuWnd::selectedIndex() const
{
    return m_tracking ? m_nav.selectedIndex() : -1;
}

bool MenuWnd::selectIndex(int index)
{
    if (!m_tracking || !m_nav.select(index))
        return false;
    scrollSelectionIntoView();
    InvalidateRect(m_hwnd, nullptr, FALSE);
    reportHighlight();
    return true;
}

bool MenuWnd::invokeIndex(int index)
{
    if (!m_tracking || m_model == nullptr)
        return false;
    const MenuItem* item = m_model->itemAt(index);
    if (!MenuNav::isSelectable(item))
        return false;
    // An item that holds a submenu has no command of its own.
    if (item->submenu != nullptr)
        return openSubmenu(index, false);
    // close ends the root from any menu of the chain, so a submenu item closes the whole menu with
    // its id.
    close(item->id);
    return true;
}
