/*
 * Opens, closes and frees the submenu windows of a menu chain. openSubmenu creates a child window
 * beside its opener item and attaches the child to the submenu's model. closeSubmenu closes a
 * child and everything below it, depth first: it hides the windows and cuts them off from their
 * models, but does not delete them. Deletion comes later: freeClosedSubmenus and
 * freeDeferredSubmenus delete a closed window only when none of its window procedures is running,
 * and park the others on the root. While windows are made, shown or hidden, a CaptureSuppression
 * on the root holds off capture handling.
 */
#include "wnd/menu/MenuWnd.h"

#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWndHost.h"
#include "wnd/menu/MenuWndInternal.h"

MenuWnd::CaptureSuppression::CaptureSuppression(MenuWnd* menu) : m_root(menu->rootMenu()), m_saved(m_root->m_suppressCapture)
{
    m_root->m_suppressCapture = true;
}

MenuWnd::CaptureSuppression::~CaptureSuppression()
{
    m_root->m_suppressCapture = m_saved;
    // Only the outermost scope, whose saved value is false, takes the capture back, and only while
    // the root still tracks and has a window.
    if (m_saved || !m_root->m_tracking || m_root->m_ended || m_root->m_hwnd == nullptr)
        return;
    if (GetCapture() != m_root->m_hwnd) {
        SetCapture(m_root->m_hwnd);
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
}

MenuWnd* MenuWnd::openChild() const
{
    return m_child != nullptr && !m_child->m_closed ? m_child : nullptr;
}

bool MenuWnd::openSubmenu(int index, bool selectFirst)
{
    MenuItem* item = m_model != nullptr ? m_model->itemAt(index) : nullptr;
    if (!MenuNav::isSelectable(item) || item->submenu == nullptr || m_hwnd == nullptr || !m_tracking || m_closed)
        return false;
    // If the same opener's submenu is already open, there is nothing to do and the call still
    // succeeds.
    if (openChild() != nullptr && m_childOpenerUid == item->uid)
        return true;
    const uint32_t openerUid = item->uid;
    MenuModel* const submodel = item->submenu;
    const int before = m_nav.selectedIndex();

    MenuWnd* child = nullptr;
    {
        const CaptureSuppression suppress(this);
        // The old child is closed and handed to the freeing logic first, so each menu has at most
        // one open child.
        closeSubmenu(false);
        rootMenu()->freeClosedSubmenus();
        m_nav.select(index);
        scrollSelectionIntoView();

        RECT opener;
        // If the opener row is scrolled out of view or has no rect, the whole menu window serves
        // as the anchor.
        if (!isItemVisible(index) || !itemScreenRect(index, &opener))
            GetWindowRect(m_hwnd, &opener);
        RECT window;
        GetWindowRect(m_hwnd, &window);
        child = new MenuWnd;
        child->m_parent = this;
        // m_opening lets checkChildOpener, if it runs during creation, drop the child's model when
        // the opener changes in the meantime.
        m_opening = child;
        m_openingUid = openerUid;
        // The child is asked for a spot at this window's right edge minus the horizontal frame
        // padding, and at the opener's top minus the vertical padding. placeBesideOpener then
        // settles the final place.
        const bool created = child->createWindow(submodel, m_hwnd, window.right - m_padX, opener.top - m_padY, m_host);
        m_opening = nullptr;
        // Without its model the opener went while the submenu measured.
        if (!created || child->m_model == nullptr) {
            // The child is unlinked from this menu before it is deleted.
            child->m_parent = nullptr;
            delete child;
            return false;
        }
        m_child = child;
        m_childOpenerUid = openerUid;
        child->placeBesideOpener();
        child->showWindow();
    }
    // Tracking, the listener and the selection are set up only after the suppression scope has
    // ended and the capture is back.
    child->m_tracking = true;
    // The digit-row id range is inherited from the root, so digit keys work at every level.
    child->m_digitIdLo = rootMenu()->m_digitIdLo;
    child->m_digitIdHi = rootMenu()->m_digitIdHi;
    // The watch relays the submenu model's changes to the child, replacing any listener the model
    // had before.
    child->m_watch = new ModelWatch(child);
    submodel->setListener(child->m_watch);
    child->m_nav.attach(submodel);
    NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPSTART, child->m_hwnd, OBJID_CLIENT, CHILDID_SELF);

    // Hosts hear of the opener before the submenu's first item; either may
    // end the menu.
    if (m_nav.selectedIndex() != before)
        reportHighlight();
    if (selectFirst && child->m_tracking && child->m_nav.selectFirst()) {
        child->scrollSelectionIntoView();
        child->reportHighlight();
    }
    return true;
}

void MenuWnd::closeSubmenu(bool detachModel)
{
    MenuWnd* child = m_child;
    if (child == nullptr || child->m_closed)
        return;
    {
        const CaptureSuppression suppress(this);
        // The opener and with it the submenu's model may be gone already.
        if (detachModel) {
            // The model pointers are cleared before the recursive close, so nothing below touches
            // a model that may already be gone.
            child->m_model = nullptr;
            child->m_nav.detach();
        }
        // Grandchildren are closed before this child.
        child->closeSubmenu(detachModel);
        child->m_closed = true;
        child->m_tracking = false;
        child->m_needsRelayout = false;
        child->dropPendingSubmenu();
        // The listener is cleared only if it is still this child's watch, so a listener set by
        // someone else is kept.
        if (child->m_model != nullptr && child->m_model->listener() == child->m_watch)
            child->m_model->setListener(nullptr);
        delete child->m_watch;
        child->m_watch = nullptr;
        child->m_nav.detach();
        // A closed menu is never drawn or asked again: it keeps no pointer
        // into a model that may go before the menu is freed.
        child->m_model = nullptr;
        child->releaseAccessible();
        m_childOpenerUid = 0;
        if (child->m_hwnd != nullptr) {
            KillTimer(child->m_hwnd, kAutoScrollTimer);
            KillTimer(child->m_hwnd, kTypedPrefixTimer);
            KillTimer(child->m_hwnd, kSubmenuDelayTimer);
            NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPEND, child->m_hwnd, OBJID_CLIENT, CHILDID_SELF);
            ShowWindow(child->m_hwnd, SW_HIDE);
        }
    }
    // The opener row is repainted now that its submenu is gone.
    if (m_hwnd != nullptr)
        InvalidateRect(m_hwnd, nullptr, FALSE);
}

void MenuWnd::checkChildOpener()
{
    // If the opener vanished or got a different submenu model while the child was being created,
    // the child loses its model, and openSubmenu then discards it.
    if (m_opening != nullptr && m_opening->m_model != nullptr) {
        const MenuItem* opener = m_model != nullptr ? m_model->itemAt(m_model->indexOfUid(m_openingUid)) : nullptr;
        if (opener == nullptr || opener->submenu != m_opening->m_model)
            m_opening->m_model = nullptr;
    }
    if (openChild() == nullptr)
        return;
    MenuItem* opener = m_model != nullptr ? m_model->itemAt(m_model->indexOfUid(m_childOpenerUid)) : nullptr;
    // An opener that is gone, or whose submenu model was replaced, means the child's model can no
    // longer be trusted, so the child is detached. An opener that is still present but now
    // disabled closes its submenu normally.
    if (opener == nullptr || opener->submenu != m_child->m_model)
        closeSubmenu(true);
    else if (!MenuNav::isSelectable(opener))
        closeSubmenu(false);
}

bool MenuWnd::isBusy() const
{
    // Walks down from this menu through each child link.
    for (const MenuWnd* menu = this; menu != nullptr; menu = menu->m_child) {
        if (menu->m_windowProcDepth > 0)
            return true;
    }
    return false;
}

// A menu is never destroyed inside one of its own window procedures: the
// code that closed it may still be running there. Such a menu waits on the
// root until the loop has finished the message.
void MenuWnd::freeClosedSubmenus()
{
    MenuWnd* root = rootMenu();
    MenuWnd* deepest = innermostMenu();
    // closeSubmenu leaves a closed child linked through m_child, so the closed window still hangs
    // off the deepest menu that remains open.
    MenuWnd* closed = deepest->m_child;
    if (closed == nullptr || !closed->m_closed)
        return;
    deepest->m_child = nullptr;
    const CaptureSuppression suppress(root);
    // A closed menu whose window procedure is running, or whose children's are, waits on the
    // root's list.
    if (closed->isBusy())
        root->m_deferredFree.push_back(closed);
    else
        delete closed;
}

void MenuWnd::freeDeferredSubmenus()
{
    const CaptureSuppression suppress(this);
    std::vector<MenuWnd*> waiting;
    // The list is swapped out first, so menus that are still busy go back onto the emptied list
    // for a later call.
    waiting.swap(m_deferredFree);
    for (MenuWnd* menu : waiting) {
        if (menu->isBusy())
            m_deferredFree.push_back(menu);
        else
            delete menu;
    }
}
