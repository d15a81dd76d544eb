/*
 * Builds and edits the item list of one menu level. Every insert goes through insert, which clamps
 * the position, links the item back to this model and gives it a fresh uid. Every change then ends
 * in notifyChanged, which bumps the revision and calls the one listener. Lookups scan the list in
 * order. Removal deletes the item, and the item's destructor deletes its submenu model, so a whole
 * subtree goes with one call; the model's own destructor frees its items without telling the
 * listener.
 */
#include "wnd/menu/MenuModel.h"

#include <algorithm>

MenuItem::MenuItem(uint32_t id, const char* text, uint32_t flags, bool ownerDrawn, uint64_t userData)
    : id(id), text(safeCStr(text)), flags(flags), ownerDrawn(ownerDrawn), userData(userData)
{
}

MenuItem::~MenuItem()
{
    // Deleting the submenu model deletes its items, whose destructors delete their own submenus in
    // turn.
    delete submenu;
}

void MenuItem::setText(const char* newText)
{
    text = safeCStr(newText);
    // An item not yet inserted has no model, so its changes are silent.
    if (model != nullptr)
        model->notifyChanged();
}

void MenuItem::setOwnerDrawn(bool drawn)
{
    ownerDrawn = drawn;
    if (model != nullptr)
        model->notifyChanged();
}

MenuModel::~MenuModel()
{
    // Each item leaves the list before it is deleted, so the list never holds a pointer to a
    // destroyed item. No notifyChanged is called here.
    while (MenuItem* item = m_items.enumItem(0)) {
        m_items.removeAt(0);
        delete item;
    }
    m_items.removeAll();
}

MenuItem* MenuModel::insert(int position, uint32_t id, const char* text, uint32_t flags, bool ownerDrawn, uint64_t userData)
{
    // For example, with 3 items a position of -2 becomes 0, and 7 becomes 3, which is an append.
    position = std::clamp(position, 0, count());
    auto* item = new MenuItem(id, text, flags, ownerDrawn, userData);
    item->model = this;
    // Pre-increment makes the first uid 1, so 0 stays free to mean "not inserted"; indexOfUid and
    // the menu selection both treat 0 as no item.
    item->uid = ++m_uidCounter;
    // If the list refuses the item, it is freed and the listener hears nothing.
    if (m_items.addItem(item, position) == nullptr) {
        delete item;
        return nullptr;
    }
    notifyChanged();
    return item;
}

MenuItem* MenuModel::insertItem(int position, uint32_t id, const char* text, uint32_t flags, uint64_t userData)
{
    return insert(position, id, text, flags, false, userData);
}

MenuItem* MenuModel::insertOwnerDrawnItem(int position, uint32_t id, const char* text, uint32_t flags, uint64_t userData)
{
    return insert(position, id, text, flags, true, userData);
}

MenuItem* MenuModel::appendItem(uint32_t id, const char* text, uint32_t flags, uint64_t userData)
{
    return insert(count(), id, text, flags, false, userData);
}

MenuItem* MenuModel::appendOwnerDrawnItem(uint32_t id, const char* text, uint32_t flags, uint64_t userData)
{
    return insert(count(), id, text, flags, true, userData);
}

MenuItem* MenuModel::insertSeparator(int position)
{
    // Separators carry id 0 and the separator flag, so id lookups skip them.
    return insert(position, 0, "", kMenuItemSeparator, false, 0);
}

MenuItem* MenuModel::appendSeparator()
{
    return insertSeparator(count());
}

MenuItem* MenuModel::insertSubmenu(int position, const char* text, uint32_t flags)
{
    // The listener hears of the item before its submenu is attached; an open
    // window re-lays out after the message anyway, when both are in place.
    MenuItem* item = insert(position, 0, text, flags, false, 0);
    if (item != nullptr)
        item->submenu = new MenuModel;
    return item;
}

MenuItem* MenuModel::appendSubmenu(const char* text, uint32_t flags)
{
    return insertSubmenu(count(), text, flags);
}

int MenuModel::indexOfId(uint32_t id) const
{
    return indexInIdRange(id, id);
}

MenuItem* MenuModel::findById(uint32_t id) const
{
    return itemAt(indexOfId(id));
}

int MenuModel::indexInIdRange(uint32_t lo, uint32_t hi) const
{
    // This is a linear scan that returns the first hit. For example, the range 100..109 returns
    // the lowest position whose item has an id in it. Separators are excluded even when 0 lies in
    // the range.
    for (int i = 0; i < count(); ++i) {
        const MenuItem* item = itemAt(i);
        if (!item->isSeparator() && item->id >= lo && item->id <= hi)
            return i;
    }
    return -1;
}

int MenuModel::indexOfUid(uint32_t uid) const
{
    // No inserted item has uid 0, so 0 can never match.
    if (uid < 1)
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (itemAt(i)->uid == uid)
            return i;
    }
    return -1;
}

int MenuModel::indexOfItem(const MenuItem* item) const
{
    return m_items.indexOf(item);
}

bool MenuModel::removeAt(int index)
{
    // A failed lookup arrives here as -1 and must come back as null from itemAt, which makes
    // removeById and removeItem return false.
    MenuItem* item = itemAt(index);
    if (item == nullptr)
        return false;
    m_items.removeAt(index);
    delete item;
    notifyChanged();
    return true;
}

bool MenuModel::removeById(uint32_t id)
{
    return removeAt(indexOfId(id));
}

bool MenuModel::removeItem(MenuItem* item)
{
    return removeAt(indexOfItem(item));
}

bool MenuModel::modifyById(uint32_t id, const char* text, uint32_t flags)
{
    MenuItem* item = findById(id);
    if (item == nullptr)
        return false;
    // Text and flags are replaced together under one notification. The flags are overwritten
    // whole, so the caller passes the complete set.
    item->text = safeCStr(text);
    item->flags = flags;
    notifyChanged();
    return true;
}

void MenuModel::notifyChanged()
{
    // The revision rises on every change, so a watcher that saved an earlier value can tell
    // whether anything changed since.
    ++m_revision;
    if (m_listener != nullptr)
        m_listener->onModelChanged(this);
}
