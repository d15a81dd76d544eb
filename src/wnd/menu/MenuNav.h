#pragma once

#include "base/string/String.h"

#include <cstdint>

class MenuItem;
class MenuModel;

// The selection of one menu level. It follows the item, not the position:
// the uid is kept, and the index is only where the item was last seen.
class MenuNav
{
public:
    // Answers a typed character with an item, for the keys a menu's builder
    // gives its items on top of their mnemonics.
    class AcceleratorSource
    {
    public:
        // An item index for the character; -1 for none.
        virtual int indexForChar(int c) = 0;
        virtual ~AcceleratorSource() = default;
    };

    enum CharKind
    {
        kCharNothing = 0,
        kCharInvoke = 1,
        kCharOpenSubmenu = 2,
        // The typed prefix fits several items: the first is selected.
        kCharSelected = 3,
    };
    struct CharResult
    {
        CharKind kind = kCharNothing;
        int index = -1;
    };

    // Sets the model and clears the selection and the typed prefix.
    void attach(MenuModel* model);
    void detach() { attach(nullptr); }
    void clearSelection();
    void resetPrefix();

    MenuModel* model() const { return m_model; }

    // Exists, is no separator and has neither disabled bit.
    static bool isSelectable(const MenuItem* item);

    // -1 without a model or selection, or when the item is gone.
    int selectedIndex() const;
    MenuItem* selectedItem() const;
    // Only an index in range whose item is selectable.
    bool select(int index);
    bool selectFirst();
    bool selectLast();

    // Moves count selectable items; past either end the walk stops, or with
    // wrap goes on at the other end. A walk that stops early lands on the
    // last selectable item it reached; false when it reached none.
    bool step(int direction, bool wrap, int count);
    bool next(bool wrap) { return step(+1, wrap, 1); }
    bool prev(bool wrap) { return step(-1, wrap, 1); }
    bool pageDown() { return step(+1, false, kPageItems); }
    bool pageUp() { return step(-1, false, kPageItems); }

    // After a model change: a selected item that vanished passes the
    // selection to the nearest selectable item around its old position.
    void revalidate();

    // A typed character: a digit addresses the rows whose command ids lie in
    // idLo..idHi (none when idLo is below 0), then come the mnemonics, the
    // source's accelerators and type-to-search over the collected prefix.
    CharResult handleChar(int c, int idLo, int idHi, AcceleratorSource* source);
    const String& typedPrefix() const { return m_typedPrefix; }

    // The index of the n-th selectable item (1-based, wrapping around the
    // number of selectable items); -1 for a null model, n below 1 or none.
    static int nthSelectableIndex(const MenuModel* model, int n);

    static constexpr int kPageItems = 10;

private:
    CharResult choose(int index);
    bool digitRow(int c, int idLo, int idHi, CharResult* result);
    CharResult searchTyped(int c);

    MenuModel* m_model = nullptr;
    uint32_t m_selectedUid = 0;
    int m_cachedIndex = -1;
    String m_typedPrefix;
};
