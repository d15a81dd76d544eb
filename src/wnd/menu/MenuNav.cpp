/*
 * Keeps the selection and handles typing for one menu level, working on the model alone. The
 * selection is held as the item's uid. selectedIndex looks that uid up each time, so the selection
 * survives inserts and moves, and revalidate passes it to a neighbour when the item is removed.
 * step walks over selectable items only. handleChar tries, in order, digit rows, mnemonics, the
 * accelerator source and type-to-search. The search prefix is cleared whenever one of these picks
 * an item.
 */
#include "wnd/menu/MenuNav.h"

#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuText.h"

#include <algorithm>
#include <cctype>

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
    // uid 0 means no selection, since inserted items start at uid 1.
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
    // The cached index only records where the item was last seen; revalidate starts from it after
    // a removal.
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
    // Any negative direction counts as -1, and anything else as +1.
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
            // For example, with the items [A, separator, B, C], A selected and a count of 2: the
            // separator is a miss, B is step 1, and C is step 2, so C is selected.
            if (++steps == count)
                break;
        } else if (++misses >= items) {
            break;
        }
    }
    // A walk that reaches no selectable item leaves the old selection untouched.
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
    // The start is clamped into 0..items-1. On an empty model it is -1, the loop never runs, and
    // the selection stays cleared. For example, if the item at 2 was removed and 4 items remain,
    // the tries go 2, 3, 1, 4 (out of range), then 0.
    const int start = std::min(std::max(m_cachedIndex, 0), items - 1);
    m_cachedIndex = -1;
    // The later neighbour wins a tie: it is the item that moved up into the
    // removed one's place.
    for (int d = 0; d < items; ++d) {
        // select rejects any index out of range, so the search may step past either end.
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
    // For example, with 3 selectable items, n = 5 gives (4 % 3) + 1 = 2, which is the second
    // selectable item.
    int wanted = (n - 1) % selectable + 1;
    for (int i = 0; i < model->count(); ++i) {
        if (isSelectable(model->itemAt(i)) && --wanted == 0)
            return i;
    }
    return -1;
}

MenuNav::CharResult MenuNav::choose(int index)
{
    // The item is selected before the result is returned. A submenu opener reports
    // kCharOpenSubmenu instead of kCharInvoke.
    select(index);
    const MenuItem* item = m_model->itemAt(index);
    return CharResult{item->submenu != nullptr ? kCharOpenSubmenu : kCharInvoke, index};
}

// The digit keys count rows from the first item in the id range (the history
// rows below any fixed items). Once such a row exists, a digit past the end
// means nothing: it never falls back to a mnemonic.
bool MenuNav::digitRow(int c, int idLo, int idHi, CharResult* result)
{
    if (c < '1' || c > '9' || idLo < 0 || idHi < idLo)
        return false;
    const int first = m_model->indexInIdRange(static_cast<uint32_t>(idLo), static_cast<uint32_t>(idHi));
    if (first < 0)
        return false;
    // For example, if the first row in the range is at 4, typing '3' targets 6. If 6 is past the
    // end or unselectable, the key is consumed with kCharNothing.
    const int target = first + (c - '1');
    if (!isSelectable(m_model->itemAt(target))) {
        *result = CharResult{};
        return true;
    }
    resetPrefix();
    *result = choose(target);
    return true;
}

MenuNav::CharResult MenuNav::searchTyped(int c)
{
    const char typed[2] = {static_cast<char>(c), '\0'};
    // A prefix that fits nothing starts over with the character alone.
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass tries the stored prefix plus the new character. After a reset, the second
        // pass tries the character alone. For example, with the prefix "fo", typing "x" tries
        // "fox", and if that fits nothing, tries "x".
        const String candidate = StringFromPieces(m_typedPrefix.getValueSafe(), typed);
        int matches = 0;
        int first = -1;
        for (int i = 0; i < m_model->count(); ++i) {
            const MenuItem* item = m_model->itemAt(i);
            if (isSelectable(item) && menuTextStartsWith(item->text.getValue(), candidate.getValue())) {
                if (matches++ == 0)
                    first = i;
            }
        }
        // A single match is chosen outright, as a mnemonic would be.
        if (matches == 1) {
            resetPrefix();
            return choose(first);
        }
        // Several matches keep the longer prefix and highlight the first one, waiting for more
        // characters.
        if (matches > 1) {
            m_typedPrefix = candidate;
            select(first);
            return CharResult{kCharSelected, first};
        }
        // An empty prefix means the first pass already tried the character alone, so a second pass
        // would only repeat it.
        if (m_typedPrefix.isEmpty())
            return CharResult{};
        resetPrefix();
    }
    return CharResult{};
}

MenuNav::CharResult MenuNav::handleChar(int c, int idLo, int idHi, AcceleratorSource* source)
{
    if (m_model == nullptr)
        return CharResult{};
    CharResult digit;
    if (digitRow(c, idLo, idHi, &digit))
        return digit;

    // Mnemonics are matched without regard to case, one byte at a time.
    const int upper = std::toupper(static_cast<unsigned char>(c));
    for (int i = 0; i < m_model->count(); ++i) {
        const MenuItem* item = m_model->itemAt(i);
        if (!isSelectable(item))
            continue;
        const int offset = menuMnemonicOffset(item->text.getValue());
        if (offset >= 0 && std::toupper(static_cast<unsigned char>(item->text.getValue()[offset])) == upper) {
            resetPrefix();
            return choose(i);
        }
    }

    if (source != nullptr) {
        const int index = source->indexForChar(c);
        // The source's host may have closed this menu, taking its model.
        if (m_model == nullptr)
            return CharResult{};
        // The returned index must still name a selectable item in the current model; -1 or a stale
        // index falls through to the search.
        if (isSelectable(m_model->itemAt(index))) {
            resetPrefix();
            return choose(index);
        }
    }
    return searchTyped(c);
}
