/*
 * Small helpers of the clipboard reader: they copy one format's global memory into a MemBlock,
 * judge a history marker's first DWORD and compare sequence numbers.
 */
#include "clipboard/ClipboardBytes.h"

#include "base/ScopedHandles.h"

#include <windows.h>

#include <cstring>

bool readClipboardBytes(uint32_t number, MemBlock& out, bool* noData)
{
    if (noData != nullptr)
        *noData = false;
    HANDLE data = GetClipboardData(number);
    if (data == nullptr) {
        if (noData != nullptr)
            *noData = true;
        return false;
    }
    const SIZE_T size = GlobalSize(data);
    // The upper bound keeps the size within the int that MemBlock::resize takes.
    if (size == 0 || size > 0x7FFFFFFF)
        return false;
    ScopedGlobalLock lock(data);
    if (!lock)
        return false;
    if (out.resize(static_cast<int>(size), true) == nullptr)
        return false;
    std::memcpy(out.getMemory(), lock.get(), size);
    return true;
}

bool isZeroDwordMarker(const void* bytes, size_t size)
{
    if (bytes == nullptr || size < 4)
        return true;
    uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof(value));
    return value == 0;
}

bool sequenceMatches(uint32_t recorded, uint32_t current)
{
    // A recorded 0 means nothing was recorded, so it never matches, even when the current number
    // is also 0.
    return recorded != 0 && recorded == current;
}
