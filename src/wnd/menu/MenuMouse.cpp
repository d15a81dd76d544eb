/*
 * Handles the mouse for a chain of open menu windows. Each window forwards its messages to the
 * root, which looks up the menu under the point. A move hovers, a press opens a submenu at once,
 * and a release invokes the item there. Hovering selects at once unless the pointer is heading
 * into the open submenu; in that case, and whenever a submenu is involved, a timer is armed
 * instead. When the timer fires, onSubmenuDelay opens or closes the submenu only if the pointer
 * still rests on that item. The root keeps the last two cursor positions for the aim test.
 */
#include "wnd/menu/MenuWnd.h"

#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWndInternal.h"
#include "wnd/menu/SubmenuAim.h"

namespace {

bool isKnown(POINT point)
{
    // A point counts as unknown only when both coordinates hold the sentinel.
    return !(point.x == kUnknownPosition && point.y == kUnknownPosition);
}

}

POINT MenuWnd::toClient(POINT screen) const
{
    POINT client = screen;
    // Without a window, the point comes back unconverted.
    if (m_hwnd != nullptr)
        ScreenToClient(m_hwnd, &client);
    return client;
}

// Every menu window of the chain hands its mouse messages to the root (which
// holds the capture anyway), and the root acts on the menu under the point.
void MenuWnd::onMouse(UINT message, POINT screen)
{
    MenuWnd* root = rootMenu();
    if (root != this) {
        root->onMouse(message, screen);
        return;
    }
    const bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
    switch (message) {
    case WM_MOUSEMOVE:
        // A repeated move to the same point is dropped, so m_previousCursor always differs from
        // m_lastCursor and the aim test sees a real direction.
        if (screen.x == m_lastCursor.x && screen.y == m_lastCursor.y)
            return;
        m_previousCursor = m_lastCursor;
        m_lastCursor = screen;
        if (MenuWnd* target = menuAtScreenPoint(screen))
            target->hoverStep(screen);
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        MenuWnd* target = menuAtScreenPoint(screen);
        // A press anywhere else ends the menu, whichever button it was.
        if (target == nullptr) {
            close(0);
            return;
        }
        // A right press is ignored here only when it lands inside a menu; a right press outside
        // still closed the menu above.
        if (right && !m_rightButtonSelects)
            return;
        const int index = target->hitTest(target->toClient(screen));
        const MenuItem* item = target->m_model != nullptr ? target->m_model->itemAt(index) : nullptr;
        // A press opens a submenu immediately, without the show delay. A plain item acts only on
        // release.
        if (MenuNav::isSelectable(item) && item->submenu != nullptr)
            target->openSubmenu(index, false);
        return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        // This check comes before the hit test, so an ignored right release never closes the menu.
        if (right && !m_rightButtonSelects)
            return;
        MenuWnd* target = menuAtScreenPoint(screen);
        if (target == nullptr) {
            close(0);
            return;
        }
        // The release acts on whichever menu of the chain lies under the point, not only the
        // deepest one.
        target->invokeIndex(target->hitTest(target->toClient(screen)));
        return;
    }
    default:
        return;
    }
}

void MenuWnd::hoverStep(POINT screen)
{
    // Hovering in a child re-selects each opener up the chain, so every parent highlights the item
    // whose submenu is open again, even after the pointer crossed other rows.
    reselectOpenersAbove();
    // The hosts told by the re-selection may have ended tracking.
    if (!m_tracking || m_closed)
        return;
    const POINT client = toClient(screen);
    const int index = hitTest(client);

    if (aimsAtOpenChild(screen)) {
        // On its way to the submenu the pointer crosses other items: they
        // wait for the show delay instead of taking the selection.
        armPendingSubmenu(index);
    } else {
        const int before = m_nav.selectedIndex();
        // A miss on a separator, a disabled row or empty space clears the selection.
        if (!m_nav.select(index))
            m_nav.clearSelection();
        const MenuItem* item = m_model != nullptr ? m_model->itemAt(index) : nullptr;
        // The timer is also armed while a child is open. When it fires, the pending item either
        // opens its own submenu or closes the open one.
        if ((item != nullptr && item->submenu != nullptr) || openChild() != nullptr)
            armPendingSubmenu(index);
        else
            dropPendingSubmenu();
        afterHoverSelection(before);
        // The host heard of the highlight and may have closed this menu.
        if (!m_tracking || m_closed)
            return;
    }
    // Auto-scroll is checked on every move, whether or not the selection changed.
    updateAutoScroll(client);
}

void MenuWnd::reselectOpenersAbove()
{
    for (MenuWnd* menu = m_parent; menu != nullptr; menu = menu->m_parent) {
        if (!menu->m_tracking || menu->m_model == nullptr)
            continue;
        const int before = menu->m_nav.selectedIndex();
        // If the opener is gone, indexOfUid gives -1, select fails, and the old selection stays.
        menu->m_nav.select(menu->m_model->indexOfUid(menu->m_childOpenerUid));
        menu->dropPendingSubmenu();
        menu->afterHoverSelection(before);
    }
}

bool MenuWnd::aimsAtOpenChild(POINT screen)
{
    const MenuWnd* child = openChild();
    const POINT previous = rootMenu()->m_previousCursor;
    // The test needs an open child with a window and a known earlier position. Otherwise the hover
    // takes the selection at once.
    if (child == nullptr || child->m_hwnd == nullptr || !isKnown(previous))
        return false;
    RECT menu;
    RECT submenu;
    if (!GetWindowRect(m_hwnd, &menu) || !GetWindowRect(child->m_hwnd, &submenu))
        return false;
    return submenuAimHolds(previous, screen, menu, submenu);
}

void MenuWnd::armPendingSubmenu(int index)
{
    // Moving within the same pending item does not restart the timer, so the pointer's small
    // movements never postpone the submenu.
    if (m_pendingArmed && m_pendingSubmenu == index)
        return;
    m_pendingSubmenu = index;
    m_pendingArmed = true;
    // Arming again under the same timer id replaces the running timer, so only the last armed
    // index fires.
    SetTimer(m_hwnd, kSubmenuDelayTimer, submenuShowDelay(), nullptr);
}

void MenuWnd::dropPendingSubmenu()
{
    m_pendingSubmenu = -1;
    m_pendingArmed = false;
    if (m_hwnd != nullptr)
        KillTimer(m_hwnd, kSubmenuDelayTimer);
}

void MenuWnd::afterHoverSelection(int previousIndex)
{
    // Only a real change of selection repaints the menu and tells the host.
    if (m_nav.selectedIndex() == previousIndex)
        return;
    InvalidateRect(m_hwnd, nullptr, FALSE);
    reportHighlight();
}

// The show delay ran out: the pending item takes over only when the pointer
// still rests on it.
void MenuWnd::onSubmenuDelay()
{
    // The timer is one-shot: it is killed before anything else runs.
    KillTimer(m_hwnd, kSubmenuDelayTimer);
    if (!m_pendingArmed)
        return;
    const int pending = m_pendingSubmenu;
    m_pendingSubmenu = -1;
    m_pendingArmed = false;

    MenuWnd* root = rootMenu();
    const POINT last = root->m_lastCursor;
    // For example, if item 3 is pending but the pointer now rests on item 4, or in another menu,
    // nothing happens; the hover on item 4 has armed its own timer by then.
    if (root->menuAtScreenPoint(last) != this || hitTest(toClient(last)) != pending)
        return;
    const int before = m_nav.selectedIndex();
    if (!m_nav.select(pending))
        m_nav.clearSelection();
    afterHoverSelection(before);
    if (!m_tracking || m_closed)
        return;
    const MenuItem* item = m_model != nullptr ? m_model->itemAt(pending) : nullptr;
    // If the item has no submenu, or its submenu fails to open, any open child closes.
    if (item != nullptr && item->submenu != nullptr && openSubmenu(pending, false))
        return;
    closeSubmenu(false);
}
