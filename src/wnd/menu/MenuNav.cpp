#include "wnd/menu/MenuNav.h"

#include "wnd/menu/MenuModel.h"

#include <algorithm>

void MenuNav::attach(MenuModel* model)
{
    m_model = model;
    clearSelection();
    resetPrefix();
}

void MenuNav::clearSelection()
{
    m_selectedUid = 0;
    m_cachedIndex = -1;
}

void MenuNav::resetPrefix()
{
    m_typedPrefix = nullptr;
}

bool MenuNav::isSelectable(const MenuItem* item)
{
    return item != nullptr && !item->isSeparator() && !item->isDisabled();
}

int MenuNav::selectedIndex() const
{
    if (m_model == nullptr || m_selectedUid == 0)
        return -1;
    return m_model->indexOfUid(m_selectedUid);
}

MenuItem* MenuNav::selectedItem() const
{
    return m_model != nullptr ? m_model->itemAt(selectedIndex()) : nullptr;
}

bool MenuNav::select(int index)
{
    if (m_model == nullptr)
        return false;
    const MenuItem* item = m_model->itemAt(index);
    if (!isSelectable(item))
        return false;
    m_selectedUid = item->uid;
    m_cachedIndex = index;
    return true;
}

bool MenuNav::selectFirst()
{
    if (m_model == nullptr)
        return false;
    for (int i = 0; i < m_model->count(); ++i) {
        if (select(i))
            return true;
    }
    return false;
}

bool MenuNav::selectLast()
{
    if (m_model == nullptr)
        return false;
    for (int i = m_model->count() - 1; i >= 0; --i) {
        if (select(i))
            return true;
    }
    return false;
}

bool MenuNav::step(int direction, bool wrap, int count)
{
    if (m_model == nullptr || m_model->count() == 0 || count < 1)
        return false;
    const int items = m_model->count();
    const int dir = direction < 0 ? -1 : 1;
    int position = selectedIndex();
    if (position < 0)
        position = dir > 0 ? -1 : items;

    int lastReached = -1;
    int steps = 0;
    int misses = 0;
    for (;;) {
        position += dir;
        if (position < 0 || position >= items) {
            if (!wrap)
                break;
            position = position < 0 ? items - 1 : 0;
        }
        if (isSelectable(m_model->itemAt(position))) {
            lastReached = position;
            misses = 0;
            if (++steps == count)
                break;
        } else if (++misses >= items) {
            break;
        }
    }
    if (lastReached < 0)
        return false;
    return select(lastReached);
}

void MenuNav::revalidate()
{
    if (m_model == nullptr || m_selectedUid == 0)
        return;
    const int found = m_model->indexOfUid(m_selectedUid);
    if (found >= 0) {
        m_cachedIndex = found;
        return;
    }
    m_selectedUid = 0;
    const int items = m_model->count();
    const int start = std::min(std::max(m_cachedIndex, 0), items - 1);
    m_cachedIndex = -1;
    // The later neighbour wins a tie: it is the item that moved up into the
    // removed one's place.
    for (int d = 0; d < items; ++d) {
        if (select(start + d))
            return;
        if (d > 0 && select(start - d))
            return;
    }
}

int MenuNav::nthSelectableIndex(const MenuModel* model, int n)
{
    if (model == nullptr || n < 1)
        return -1;
    int selectable = 0;
    for (int i = 0; i < model->count(); ++i)
        selectable += isSelectable(model->itemAt(i)) ? 1 : 0;
    if (selectable == 0)
        return -1;
    int wanted = (n - 1) % selectable + 1;
    for (int i = 0; i < model->count(); ++i) {
        if (isSelectable(model->itemAt(i)) && --wanted == 0)
            return i;
    }
    return -1;
}
