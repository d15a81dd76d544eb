/*
 * Wraps malloc, calloc, realloc and free so that every block starts with a 16-byte prefix whose
 * last 4 bytes record the size the caller asked for. memAlloc and memRealloc build the prefix
 * through userAddress. memFree and memRealloc find the real block start again through blockStart,
 * so any pointer passed to them must come from this allocator. memRealloc reads the recorded size
 * to know how many bytes to carry over and how much new tail to zero. The copy helpers check both
 * pointers before handing off to the C library.
 */
#include "base/Memory.h"

#include "base/Assert.h"
#include "base/DebugOutput.h"

#include <cstdlib>
#include <cstring>

namespace {

// The size header sits in the 4 bytes right in front of the caller's address,
// but the prefix is a full 16 bytes: with only 4 the caller's address would
// be 4 mod 16, and pointer, double and SSE-aligned data on x64 need malloc's
// own alignment.
constexpr size_t kPrefixBytes = 16;

// The size recorded for a user address p, read or written in place.
uint32_t& headerOf(void* p)
{
    return *reinterpret_cast<uint32_t*>(static_cast<char*>(p) - sizeof(uint32_t));
}

void* blockStart(void* p)
{
    return static_cast<char*>(p) - kPrefixBytes;
}

void* userAddress(void* block, size_t size)
{
    void* p = static_cast<char*>(block) + kPrefixBytes;
    headerOf(p) = static_cast<uint32_t>(size);
    return p;
}

// Both checks run, so a call with two null pointers reports both.
bool checkedPair(const void* dest, const void* src)
{
    bool ok = KO_ASSERT(dest != NULL);
    ok = KO_ASSERT(src != NULL) && ok;
    return ok;
}

} // namespace

void* memAlloc(size_t size, bool zeroFill)
{
    if (!KO_ASSERT(size > 0))
        return nullptr;
    if (size > kMemMaxBlockSize)
        return nullptr;
    // Example: a 100-byte request takes 116 bytes from the heap and hands out the address 16 bytes
    // in.
    void* block = zeroFill ? std::calloc(1, size + kPrefixBytes) : std::malloc(size + kPrefixBytes);
    if (!block)
        return nullptr;
    return userAddress(block, size);
}

void* memAllocRecords(size_t records, size_t recordsize)
{
    bool ok = KO_ASSERT(records > 0);
    ok = KO_ASSERT(recordsize > 0) && ok;
    if (!ok)
        return nullptr;
    // Dividing instead of multiplying keeps records * recordsize from wrapping: with recordsize 8,
    // more than UINT32_MAX / 8 records is refused.
    if (records > kMemMaxBlockSize / recordsize)
        return nullptr;
    return memAlloc(records * recordsize, true);
}

void memFree(void* p)
{
    if (p)
        std::free(blockStart(p));
}

void* memRealloc(void* p, size_t size, bool zeroFillGrowth)
{
    if (size == 0) {
        memFree(p);
        return nullptr;
    }
    if (!p)
        return memAlloc(size, zeroFillGrowth);

    // Read before realloc, because the block may move or be released.
    const size_t oldSize = headerOf(p);
    void* result = nullptr;
    if (size <= kMemMaxBlockSize) {
        if (void* block = std::realloc(blockStart(p), size + kPrefixBytes))
            result = userAddress(block, size);
    }
    // When realloc fails the old block is still valid, so a fresh block plus a copy of the smaller
    // of the old and new sizes is tried; the old block is freed only after the copy.
    if (!result) {
        result = size <= kMemMaxBlockSize ? memAlloc(size, false) : nullptr;
        if (!result) {
            DebugString("Failed to realloc to %zu bytes", size);
            return nullptr;
        }
        std::memcpy(result, p, oldSize < size ? oldSize : size);
        memFree(p);
    }
    // Growing from 10 to 16 bytes zeroes bytes 10 to 15, which realloc leaves undefined.
    if (zeroFillGrowth && size > oldSize)
        std::memset(static_cast<char*>(result) + oldSize, 0, size - oldSize);
    return result;
}

void memCopy(void* dest, const void* src, size_t n)
{
    if (n == 0)
        return;
    if (!checkedPair(dest, src))
        return;
    std::memcpy(dest, src, n);
}

void memMove(void* dest, const void* src, size_t n)
{
    if (!checkedPair(dest, src))
        return;
    std::memmove(dest, src, n);
}

void memCopy32(void* dest, const void* src, size_t count)
{
    if (count == 0)
        return;
    if (!checkedPair(dest, src))
        return;
    std::memcpy(dest, src, count * sizeof(uint32_t));
}
