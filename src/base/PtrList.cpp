/*
 * A growable array of non-null untyped pointers: items holds nslots slots, and the first nitems of
 * them are in use. Removing an item or the whole list never deletes what the pointers point to.
 * Growth goes through memRealloc with zero-filled growth, and a failed growth leaves the list
 * unchanged. PtrListSnapshot copies the pointers at one moment, forward or reversed, into its own
 * MemBlock, so stepping through it is unaffected by later changes to the list.
 */
#include "base/PtrList.h"

#include "base/Assert.h"
#include "base/Memory.h"

#include <algorithm>

PtrListRoot::PtrListRoot(int initialSlots)
{
    setMinimumSize(initialSlots);
}

PtrListRoot::~PtrListRoot()
{
    removeAll();
}

bool PtrListRoot::growTo(int slots)
{
    // memRealloc keeps the old array when it fails, so returning false leaves items and nslots as
    // they were.
    void* grown = memRealloc(items, static_cast<size_t>(slots) * sizeof(void*), true);
    if (!grown)
        return false;
    items = static_cast<void**>(grown);
    nslots = slots;
    return true;
}

void PtrListRoot::setMinimumSize(int _nslots)
{
    if (!KO_ASSERT(_nslots >= 0) || _nslots == 0)
        return;
    if (_nslots > nslots)
        growTo(_nslots);
}

void* PtrListRoot::addItem(void* item, int pos, int increment)
{
    bool ok = KO_ASSERT(increment > 0);
    ok = KO_ASSERT(nitems <= nslots) && ok;
    ok = KO_ASSERTX(item != NULL, "can't put NULLs into ptrlists") && ok;
    if (!ok)
        return nullptr;

    // A full list grows by increment slots; for example, 16 slots with increment 8 become 24.
    if (!items || nitems >= nslots) {
        if (!growTo(nslots + increment))
            return nullptr;
    }
    items[nitems++] = item;
    // pos -1 appends. Any other pos moves the new item there through moveItem, which treats an
    // out-of-range pos as the end.
    if (pos != -1)
        moveItem(nitems - 1, pos);
    return item;
}

void PtrListRoot::appendFrom(const PtrListRoot* from)
{
    bool ok = KO_ASSERT(from != NULL);
    ok = KO_ASSERT(from != this) && ok;
    if (!ok || from->nitems == 0)
        return;
    void** mem = from->items;
    if (!KO_ASSERT(mem != NULL))
        return;
    const int needed = nitems + from->nitems;
    // Grows once to the exact total, so appending 5 items to a list of 3 items in 4 slots asks for
    // 8 slots.
    if (needed > nslots && !growTo(needed))
        return;
    std::copy_n(mem, from->nitems, items + nitems);
    nitems = needed;
}

void PtrListRoot::copyFrom(const PtrListRoot* from)
{
    bool ok = KO_ASSERT(from != NULL);
    ok = KO_ASSERT(from != this) && ok;
    if (!ok)
        return;
    removeAll();
    appendFrom(from);
}

void* PtrListRoot::enumItem(int i) const
{
    if (!items || i < 0 || i >= nitems)
        return nullptr;
    return items[i];
}

int PtrListRoot::indexOf(const void* p) const
{
    for (int i = 0; i < nitems; ++i) {
        if (items[i] == p)
            return i;
    }
    return -1;
}

void PtrListRoot::moveItem(int from, int to)
{
    if (from < 0 || from >= nitems)
        return;
    if (to < 0 || to > nitems)
        to = nitems;
    // The item is lifted out and reinserted in front of the item now at to. Example: moving index
    // 0 to 3 in [A,B,C,D] gives [B,C,A,D].
    void* item = items[from];
    std::copy(items + from + 1, items + nitems, items + from);
    // The gap closed in front of to.
    if (to > from)
        --to;
    std::copy_backward(items + to, items + nitems - 1, items + nitems);
    items[to] = item;
}

void PtrListRoot::removeAt(int i)
{
    if (i < 0 || i >= nitems)
        return;
    std::copy(items + i + 1, items + nitems, items + i);
    // Clears the vacated last slot.
    items[--nitems] = nullptr;
}

int PtrListRoot::removeFirst(const void* p)
{
    if (!p)
        return 0;
    const int i = indexOf(p);
    if (i < 0)
        return 0;
    removeAt(i);
    // Counts the further copies of p still in the list; earlier positions cannot hold one, because
    // i was the first.
    return static_cast<int>(std::count(items + i, items + nitems, p));
}

void PtrListRoot::removeLast()
{
    if (nitems > 0)
        items[--nitems] = nullptr;
}

void PtrListRoot::removeAll()
{
    // Only the slot array is freed; the objects the pointers point to are untouched.
    memFree(items);
    items = nullptr;
    nitems = 0;
    nslots = 0;
}

PtrListSnapshot::PtrListSnapshot(const PtrListRoot& list, bool reversed)
    : block(list.getNumItems() * static_cast<int>(sizeof(void*)))
{
    void** copy = static_cast<void**>(block.getMemory());
    // An empty list gives a zero-sized block with no memory, so nothing is copied.
    if (!copy)
        return;
    const int n = list.getNumItems();
    for (int i = 0; i < n; ++i)
        copy[i] = list.enumItem(reversed ? n - 1 - i : i);
}

void* PtrListSnapshot::current() const
{
    if (atEnd())
        return nullptr;
    return static_cast<void* const*>(block.getMemory())[position];
}

void* PtrListSnapshot::next(bool advance)
{
    if (advance && !atEnd())
        ++position;
    return current();
}
