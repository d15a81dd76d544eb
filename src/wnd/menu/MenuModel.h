#pragma once

#include "base/PtrList.h"
#include "base/string/String.h"

#include <cstdint>

class MenuModel;

// Item flags, a bit set.
enum MenuItemFlag : uint32_t
{
    kMenuItemChecked = 1,
    // The check mark is drawn as a bullet.
    kMenuItemRadio = 2,
    // Either bit disables the item: grey text, never selectable.
    kMenuItemDisabled = 4,
    kMenuItemGrayed = 8,
    // Drawn in the bold font.
    kMenuItemDefault = 16,
    kMenuItemSeparator = 32,
    // An owner-drawn item whose host paints its own alpha; without it a
    // translucent menu makes the item's rectangle opaque after the host drew.
    kMenuItemOwnAlpha = 64,
};

inline constexpr uint32_t kMenuItemDisabledMask = kMenuItemDisabled | kMenuItemGrayed;

// One row of a menu. Its text is UTF-8: a single "&" marks the next
// character as the mnemonic, "&&" shows one "&", and a TAB splits it into
// the left-aligned label and the right-aligned column.
class MenuItem
{
public:
    MenuItem(uint32_t id, const char* text, uint32_t flags, bool ownerDrawn, uint64_t userData);
    // Deletes the owned submenu, recursively.
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    // Both tell the owning model's listener.
    void setText(const char* text);
    void setOwnerDrawn(bool ownerDrawn);

    bool isSeparator() const { return (flags & kMenuItemSeparator) != 0; }
    bool isDisabled() const { return (flags & kMenuItemDisabledMask) != 0; }

    // The owning model; null until the item is inserted.
    MenuModel* model = nullptr;
    // Unique within the model, given at insertion; 0 before.
    uint32_t uid = 0;
    // Separators carry 0.
    uint32_t id = 0;
    String text;
    uint32_t flags = 0;
    // The menu window's host measures and draws the item.
    bool ownerDrawn = false;
    MenuModel* submenu = nullptr;
    // The builder's own value, never read here.
    uint64_t userData = 0;
};

// Told of every change of the one model it watches.
class MenuModelListener
{
public:
    virtual void onModelChanged(MenuModel* model) = 0;
    virtual ~MenuModelListener() = default;
};

// The ordered items of one menu level. It knows nothing of windows: an open
// menu window watches it through the listener and lays itself out again
// after a change. Positions are 0-based; -1 means absent.
class MenuModel
{
public:
    MenuModel() = default;
    // Deletes every item; the listener is not told.
    ~MenuModel();
    MenuModel(const MenuModel&) = delete;
    MenuModel& operator=(const MenuModel&) = delete;

    // The position is clamped to 0..count; a null text is stored as empty.
    MenuItem* insert(int position, uint32_t id, const char* text, uint32_t flags, bool ownerDrawn, uint64_t userData);
    MenuItem* insertItem(int position, uint32_t id, const char* text, uint32_t flags = 0, uint64_t userData = 0);
    MenuItem* insertOwnerDrawnItem(int position, uint32_t id, const char* text, uint32_t flags = 0, uint64_t userData = 0);
    MenuItem* appendItem(uint32_t id, const char* text, uint32_t flags = 0, uint64_t userData = 0);
    MenuItem* appendOwnerDrawnItem(uint32_t id, const char* text, uint32_t flags = 0, uint64_t userData = 0);
    MenuItem* insertSeparator(int position);
    MenuItem* appendSeparator();
    // An item with id 0 owning a new empty model, which the caller fills.
    MenuItem* insertSubmenu(int position, const char* text, uint32_t flags = 0);
    MenuItem* appendSubmenu(const char* text, uint32_t flags = 0);

    int count() const { return m_items.getNumItems(); }
    MenuItem* itemAt(int index) const { return m_items.enumItem(index); }

    // Lookups by command id skip separators and find the first match.
    int indexOfId(uint32_t id) const;
    MenuItem* findById(uint32_t id) const;
    int indexInIdRange(uint32_t lo, uint32_t hi) const;
    int indexOfUid(uint32_t uid) const;
    int indexOfItem(const MenuItem* item) const;

    // Each deletes the item (and its submenu tree); false when not found.
    bool removeById(uint32_t id);
    bool removeItem(MenuItem* item);
    bool modifyById(uint32_t id, const char* text, uint32_t flags);

    uint32_t revision() const { return m_revision; }
    MenuModelListener* listener() const { return m_listener; }
    void setListener(MenuModelListener* listener) { m_listener = listener; }

    // Counts the change and tells the listener.
    void notifyChanged();

private:
    bool removeAt(int index);

    PtrList<MenuItem> m_items;
    uint32_t m_revision = 0;
    uint32_t m_uidCounter = 0;
    MenuModelListener* m_listener = nullptr;
};
