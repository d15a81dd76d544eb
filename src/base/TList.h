#pragma once

#include "base/Assert.h"
#include "base/Memory.h"

#include <cstring>
#include <type_traits>

namespace korrin {

// A list of plain values (timer ids, window handles) on the framework
// allocator, growing by 32 values at a time.
template <class T>
class TList
{
    static_assert(std::is_trivially_copyable_v<T>, "TList holds plain values that are copied as bytes");

public:
    static constexpr int kGrowth = 32;

    TList() = default;
    virtual ~TList() { memFree(items); }
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    int getNumItems() const { return nitems; }
    int getNumSlots() const { return nslots; }

    // Returns the stored element, or null when the list could not grow.
    T* addItem(const T& value)
    {
        if (!KO_ASSERT(nitems <= nslots))
            return nullptr;
        if (!items) {
            items = static_cast<T*>(memAllocRecords(kGrowth, sizeof(T)));
            if (!items)
                return nullptr;
            nslots = kGrowth;
        } else if (nitems == nslots) {
            T* grown = static_cast<T*>(memAllocRecords(static_cast<size_t>(nslots) + kGrowth, sizeof(T)));
            if (!grown)
                return nullptr;
            std::memcpy(static_cast<void*>(grown), items, sizeof(T) * nitems);
            memFree(items);
            items = grown;
            nslots += kGrowth;
        }
        std::memcpy(static_cast<void*>(items + nitems), &value, sizeof(T));
        return &items[nitems++];
    }

    T& operator[](int n)
    {
        bool ok = KO_ASSERT(items != NULL);
        ok = KO_ASSERT(n >= 0 && n < nitems) && ok;
        if (!ok) {
            // The check only reports; the caller carries on, so it gets a
            // scratch value rather than memory outside the list.
            static T scratch{};
            scratch = T{};
            return scratch;
        }
        return items[n];
    }

    // Removes the first element whose bytes equal value's; 1 when one was removed.
    int removeItem(const T& value)
    {
        for (int i = 0; i < nitems; ++i) {
            if (std::memcmp(&items[i], &value, sizeof(T)) == 0) {
                std::memmove(static_cast<void*>(items + i), items + i + 1, sizeof(T) * (nitems - i - 1));
                --nitems;
                return 1;
            }
        }
        return 0;
    }

private:
    int nitems = 0;
    int nslots = 0;
    T* items = nullptr;
};

} // namespace korrin
