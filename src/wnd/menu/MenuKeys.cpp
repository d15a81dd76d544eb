#include "wnd/menu/MenuWnd.h"

#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWndHost.h"

// Keys reach the root from the loop and act on the innermost open menu.
void MenuWnd::onKeyDown(UINT virtualKey, bool shift)
{
    MenuWnd* menu = innermostMenu();
    switch (virtualKey) {
    case VK_RETURN:
    case VK_SPACE: {
        const int index = menu->m_nav.selectedIndex();
        if (index >= 0)
            menu->invokeIndex(index);
        return;
    }
    case VK_ESCAPE:
    case VK_LEFT:
        close(0);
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
    if (m_nav.selectedIndex() == previousIndex)
        return;
    scrollSelectionIntoView();
    InvalidateRect(m_hwnd, nullptr, FALSE);
    reportHighlight();
}
