/*
 * Owns one byte buffer from the framework allocator and keeps its size beside the pointer. The
 * constructor sizes the buffer through resize and then copies any initial data in. The destructor
 * and move assignment return the buffer with memFree. A moved-from block is left null with size 0,
 * so its destructor frees nothing. resize and copyIn keep mem and size in agreement: a failed
 * resize leaves an empty block, and a failed copy leaves the block unchanged.
 */
#include "base/MemBlock.h"

#include "base/Assert.h"
#include "base/Memory.h"

#include <cstring>
#include <utility>

MemBlock::MemBlock(int size, const void* initialData)
{
    resize(size);
    // A size below 1 leaves nothing to copy; if resize failed, the null check in copyIn stops the
    // copy.
    if (initialData && size >= 1)
        copyIn(initialData, size);
}

MemBlock::~MemBlock()
{
    memFree(mem);
}

MemBlock::MemBlock(MemBlock&& other) noexcept
    : mem(std::exchange(other.mem, nullptr)), size(std::exchange(other.size, 0))
{
}

MemBlock& MemBlock::operator=(MemBlock&& other) noexcept
{
    // Without this check a self-move would free the memory it then keeps.
    if (this != &other) {
        memFree(mem);
        mem = std::exchange(other.mem, nullptr);
        size = std::exchange(other.size, 0);
    }
    return *this;
}

void* MemBlock::resize(int newsize, bool noZeroFill)
{
    if (!KO_ASSERT(newsize >= 0))
        newsize = 0;
    if (newsize == size)
        return mem;
    if (newsize == 0) {
        memFree(mem);
        mem = nullptr;
        size = 0;
        return nullptr;
    }
    // memRealloc zero-fills only the grown tail, so the old contents survive whether or not
    // noZeroFill is set.
    void* grown = memRealloc(mem, static_cast<size_t>(newsize), !noZeroFill);
    if (!grown) {
        // memRealloc keeps the old block on failure; a block whose size
        // disagrees with its memory would be worse than an empty one.
        memFree(mem);
        mem = nullptr;
        size = 0;
        return nullptr;
    }
    mem = grown;
    size = newsize;
    return mem;
}

void MemBlock::copyIn(const void* data, int datalen, int offsetby)
{
    if (datalen <= 0)
        return;
    char* ptr = static_cast<char*>(mem);
    bool ok = KO_ASSERT(mem != NULL);
    ok = KO_ASSERT(offsetby >= 0) && ok;
    // Checked as sizes rather than pointers: pointer arithmetic past the
    // block is undefined.
    ok = ok && koAssertCheck(static_cast<long long>(offsetby) + datalen <= size,
                             "ptr + offsetby + datalen <= ptr + size", __FILE__, __LINE__);
    if (!ok)
        return;
    memMove(ptr + offsetby, data, static_cast<size_t>(datalen));
}

void MemBlock::zeroFill()
{
    if (mem)
        std::memset(mem, 0, static_cast<size_t>(size));
}
