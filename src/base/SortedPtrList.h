#pragma once

#include "base/Assert.h"
#include "base/PtrList.h"

#include <utility>

// A pointer list searched by bisection. It sorts lazily: items appended in
// key order keep it marked sorted, anything else only marks it, and the sort
// happens at the next search.
//
// compareItems (const T*, const T*) orders two items; compareKeyToItem
// (key, const T*) orders a search key against an item. Both answer like strcmp.
template <class T, auto compareItems, auto compareKeyToItem>
class SortedPtrList : public PtrList<T>
{
public:
    explicit SortedPtrList(bool autoSort = true) : auto_sort(autoSort) {}

    void setAutoSort(bool autoSort) { auto_sort = autoSort; }

    T* addItem(T* item, int pos = -1, int increment = kPtrListGrowth)
    {
        if (!item) {
            // Refused by the list with its assertion; never compared.
        } else if (pos != -1 || need_sorting || !auto_sort) {
            need_sorting = true;
        } else if (this->getNumItems() > 0) {
            need_sorting = compareItems(item, this->enumItem(this->getNumItems() - 1)) < 0;
        }
        return PtrList<T>::addItem(item, pos, increment);
    }

    void sort()
    {
        if (this->getNumItems() > 1)
            sortRange(0, this->getNumItems() - 1);
        need_sorting = false;
    }

    // The item whose key equals key, and its index when pos is given; null
    // when there is none.
    template <class Key>
    T* findItem(const Key& key, int* pos = nullptr)
    {
        KO_ASSERTX(!(!auto_sort && need_sorting), "must call sort() first if auto-sorting is disabled");
        if (need_sorting)
            sort();

        const int n = this->getNumItems();
        int bottom = 0;
        int top = n - 1;
        for (int steps = 0; steps <= n; ++steps) {
            if (bottom > top)
                return nullptr;
            const int mid = (bottom + top) / 2;
            T* item = this->enumItem(mid);
            const int order = compareKeyToItem(key, item);
            if (order == 0) {
                if (pos)
                    *pos = mid;
                return item;
            }
            if (order < 0)
                top = mid - 1;
            else
                bottom = mid + 1;
        }
        KO_ASSERTX(false, "binary search fucked up");
        return nullptr;
    }

private:
    T*& at(int i) { return reinterpret_cast<T**>(this->slotArray())[i]; }

    T* medianOfThree(T* a, T* b, T* c)
    {
        if (compareItems(a, b) < 0) {
            if (compareItems(b, c) < 0)
                return b;
            return compareItems(a, c) < 0 ? c : a;
        }
        if (compareItems(a, c) < 0)
            return a;
        return compareItems(b, c) < 0 ? c : b;
    }

    void sortRange(int lo, int hi)
    {
        // Recurses into the left part and loops over the right one.
        while (lo < hi) {
            T* pivot = medianOfThree(at(lo), at((lo + hi) / 2), at(hi));
            int i = lo;
            int j = hi;
            while (i <= j) {
                while (i < hi && compareItems(at(i), pivot) < 0)
                    ++i;
                while (j > lo && compareItems(at(j), pivot) > 0)
                    --j;
                if (i <= j) {
                    std::swap(at(i), at(j));
                    ++i;
                    --j;
                }
            }
            if (lo < j)
                sortRange(lo, j);
            lo = i;
        }
    }

    bool need_sorting = false;
    bool auto_sort = true;
};
