/*
 * Stores records back to back at offset cur × recordSize. The stack does not keep recordSize, so
 * callers must pass the same value on every call.
 */
#include "base/ValueStack.h"

#include "base/Assert.h"
#include "base/Memory.h"

#include <cstring>

ValueStack::~ValueStack()
{
    memFree(stack);
}

int ValueStack::push(const void* record, int recordSize, int growBy)
{
    if (growBy <= 0)
        growBy = kDefaultGrowth;
    // Grows by growBy records at a time: with 32 records of 8 bytes the buffer goes to 256 bytes,
    // then 512, and so on.
    if (!stack || cur >= slots) {
        const int newSlots = stack ? slots + growBy : growBy;
        void* grown = memRealloc(stack, static_cast<size_t>(newSlots) * recordSize, true);
        // On failure the record is dropped and the unchanged count is returned, so a caller sees
        // the failure by the count not rising.
        if (!grown)
            return cur;
        stack = static_cast<unsigned char*>(grown);
        slots = newSlots;
    }
    std::memcpy(stack + static_cast<size_t>(cur) * recordSize, record, static_cast<size_t>(recordSize));
    return ++cur;
}

int ValueStack::pop(void* out, int recordSize)
{
    KO_ASSERT(cur >= 0);
    if (cur <= 0)
        return 0;
    if (!KO_ASSERT(stack != NULL))
        return 0;
    --cur;
    if (out)
        std::memcpy(out, stack + static_cast<size_t>(cur) * recordSize, static_cast<size_t>(recordSize));
    return 1;
}

void* ValueStack::top(int recordSize) const
{
    KO_ASSERT(cur >= 0);
    if (cur <= 0)
        return nullptr;
    // The pointer points into the buffer, and a later push that reallocates can move it.
    return stack + static_cast<size_t>(cur - 1) * recordSize;
}
