#pragma once

#include "base/MemBlock.h"

// Pointer lists grow by this many slots at a time, so appending is amortised.
inline constexpr int kPtrListGrowth = 128;

// An untyped list of non-null pointers. It never owns what they point to.
class PtrListRoot
{
public:
    explicit PtrListRoot(int initialSlots = 0);
    ~PtrListRoot();
    PtrListRoot(const PtrListRoot&) = delete;
    PtrListRoot& operator=(const PtrListRoot&) = delete;

    int getNumItems() const { return nitems; }
    int getNumSlots() const { return nslots; }

    // Never shrinks.
    void setMinimumSize(int _nslots);
    // Appends item, then moves it to pos unless pos is -1. Null items are
    // refused. Returns item, or null when it could not be added.
    void* addItem(void* item, int pos = -1, int increment = kPtrListGrowth);
    // Grows the slot array once, to exactly what the two lists need.
    void appendFrom(const PtrListRoot* from);
    void copyFrom(const PtrListRoot* from);

    void* enumItem(int i) const;
    int indexOf(const void* p) const;
    // to -1 means the end; the item lands before the one that was at to.
    void moveItem(int from, int to);
    void removeAt(int i);
    // Removes the first occurrence of p; returns how many occurrences remain.
    int removeFirst(const void* p);
    void removeLast();
    // Frees the slot array; the pointed-to objects are untouched.
    void removeAll();

protected:
    void** slotArray() const { return items; }

private:
    bool growTo(int slots);

    int nitems = 0;
    int nslots = 0;
    void** items = nullptr;
};

template <class T>
class PtrList : public PtrListRoot
{
public:
    using PtrListRoot::PtrListRoot;

    T* addItem(T* item, int pos = -1, int increment = kPtrListGrowth)
    {
        return static_cast<T*>(PtrListRoot::addItem(const_cast<void*>(static_cast<const void*>(item)), pos, increment));
    }
    T* enumItem(int i) const { return static_cast<T*>(PtrListRoot::enumItem(i)); }

    T* const* begin() const { return reinterpret_cast<T* const*>(slotArray()); }
    T* const* end() const { return begin() + getNumItems(); }
};

// Deletes its items when it is destroyed.
template <class T>
class AutoDeletePtrList : public PtrList<T>
{
public:
    using PtrList<T>::PtrList;

    virtual ~AutoDeletePtrList()
    {
        // Each item leaves the list before it is deleted, so a destructor
        // that removes its object from the list finds it already gone.
        while (T* item = this->enumItem(0)) {
            this->removeAt(0);
            delete item;
        }
        this->removeAll();
    }
};

// A copy of a list's pointers to walk while the list itself may change
// (listeners that remove themselves, services that unregister during a
// broadcast).
class PtrListSnapshot
{
public:
    explicit PtrListSnapshot(const PtrListRoot& list, bool reversed = false);

    bool atEnd() const { return position >= count(); }
    void* current() const;
    void* next(bool advance = true);

private:
    int count() const { return block.getSize() / static_cast<int>(sizeof(void*)); }

    MemBlock block;
    int position = 0;
};
