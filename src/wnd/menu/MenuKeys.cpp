/*
 * Routes keyboard input for an open chain of menus. The root's onKeyDown finds the innermost open
 * menu and handles Enter, Space, Right, Escape and Left there. Every other key goes to onNavKey,
 * which moves the selection through m_nav or hands the key to the host. onChar lets m_nav match a
 * printable character against items, digit ids and host accelerators, then invokes an item, opens
 * a submenu or only selects. Each path that moves the selection ends in afterSelectionMove, which
 * scrolls, repaints and reports the highlight, in that order.
 */
#include "wnd/menu/MenuWnd.h"

#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWndAcceleratorSource.h"
#include "wnd/menu/MenuWndHost.h"
#include "wnd/menu/MenuWndInternal.h"

namespace {

// A typed prefix is forgotten after a pause, as in the system's menus.
constexpr UINT kTypedPrefixMs = 1500;

}

// Maps a typed character to an item index through the host's command lookup. It reads the
// navigator's model when one is given and m_model otherwise. It returns -1 when there is no host
// or no model source, when the host returns a negative id, or when the id is not in the model.
int MenuWndAcceleratorSource::indexForChar(int c)
{
    if (m_host == nullptr || (m_model == nullptr && m_nav == nullptr))
        return -1;
    const int id = m_host->commandForChar(c);
    const MenuModel* model = m_nav != nullptr ? m_nav->model() : m_model;
    return id >= 0 && model != nullptr ? model->indexOfId(static_cast<uint32_t>(id)) : -1;
}

// Keys reach the root from the loop and act on the innermost open menu.
void MenuWnd::onKeyDown(UINT virtualKey, bool shift)
{
    MenuWnd* menu = innermostMenu();
    switch (virtualKey) {
    case VK_RETURN:
    case VK_SPACE: {
        const int index = menu->m_nav.selectedIndex();
        const MenuItem* item = menu->m_nav.selectedItem();
        // A submenu opener opens its child instead of being invoked. A plain item is invoked only
        // when something is selected, since an index of -1 means no selection.
        if (item != nullptr && item->submenu != nullptr)
            menu->openSubmenu(index, true);
        else if (index >= 0)
            menu->invokeIndex(index);
        return;
    }
    case VK_RIGHT: {
        const MenuItem* item = menu->m_nav.selectedItem();
        if (item != nullptr && item->submenu != nullptr)
            menu->openSubmenu(menu->m_nav.selectedIndex(), true);
        return;
    }
    case VK_ESCAPE:
    case VK_LEFT:
        // One level at a time; the root's own level ends the menu.
        if (MenuWnd* parent = menu->m_parent) {
            parent->closeSubmenu(false);
            // The opener is the highlighted item again.
            parent->reportHighlight();
        } else {
            close(0);
        }
        return;
    default:
        menu->onNavKey(virtualKey, shift);
        return;
    }
}

void MenuWnd::onNavKey(UINT virtualKey, bool shift)
{
    const int before = m_nav.selectedIndex();
    switch (virtualKey) {
    case VK_PRIOR:
        m_nav.pageUp();
        break;
    case VK_NEXT:
        m_nav.pageDown();
        break;
    case VK_HOME:
        m_nav.selectFirst();
        break;
    case VK_END:
        m_nav.selectLast();
        break;
    case VK_UP:
        m_nav.prev(true);
        break;
    case VK_DOWN:
        m_nav.next(true);
        break;
    default:
        if (m_host != nullptr)
            m_host->onKey(static_cast<int>(virtualKey), shift);
        break;
    }
    afterSelectionMove(before);
}

void MenuWnd::afterSelectionMove(int previousIndex)
{
    // When nothing moved, the scroll, the repaint and a repeated highlight report to the host are
    // all skipped.
    if (m_nav.selectedIndex() == previousIndex)
        return;
    scrollSelectionIntoView();
    InvalidateRect(m_hwnd, nullptr, FALSE);
    reportHighlight();
}

void MenuWnd::onChar(int c)
{
    // Only codes 32 to 127 are matched; control characters and anything higher are dropped.
    if (c < 32 || c > 127)
        return;
    const int before = m_nav.selectedIndex();
    MenuWndAcceleratorSource accelerators(m_host, &m_nav);
    const MenuNav::CharResult result = m_nav.handleChar(c, m_digitIdLo, m_digitIdHi, &accelerators);
    switch (result.kind) {
    case MenuNav::kCharInvoke:
        invokeIndex(result.index);
        return;
    case MenuNav::kCharOpenSubmenu: {
        // The uid, not the index, is kept across afterSelectionMove. The host may change the model
        // when it hears of the highlight, so the opener is looked up again by uid below. A missing
        // item gives uid 0.
        const MenuItem* item = m_model->itemAt(result.index);
        const uint32_t uid = item != nullptr ? item->uid : 0;
        afterSelectionMove(before);
        // The host heard of the highlight and may have changed the model.
        if (m_tracking && !m_closed && m_model != nullptr)
            openSubmenu(m_model->indexOfUid(uid), true);
        return;
    }
    case MenuNav::kCharSelected:
        afterSelectionMove(before);
        if (m_hwnd != nullptr)
            SetTimer(m_hwnd, kTypedPrefixTimer, kTypedPrefixMs, nullptr);
        return;
    default:
        return;
    }
}
