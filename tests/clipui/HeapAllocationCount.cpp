/*
 * Replaces the global operator new and delete so that a HeapAllocationCount can count allocations.
 * The constructor zeroes the counter and registers its thread; new increments the counter only on
 * that thread; the destructor unregisters it. Delete only frees.
 */
#include "HeapAllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The thread counted; 0 while none is.
std::atomic<DWORD> g_countedThread{0};
// Atomic because operator new runs on every thread.
std::atomic<long> g_allocations{0};

}

void* operator new(std::size_t size)
{
    // Read once so the check compares one value.
    const DWORD counted = g_countedThread.load();
    if (counted != 0 && counted == GetCurrentThreadId())
        ++g_allocations;
    // A zero-size request still gets a distinct block.
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

// GCC takes free() inside a replaced operator delete for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
#pragma GCC diagnostic pop

HeapAllocationCount::HeapAllocationCount()
{
    g_allocations = 0;
    g_countedThread = GetCurrentThreadId();
}

HeapAllocationCount::~HeapAllocationCount()
{
    g_countedThread = 0;
}

long HeapAllocationCount::count() const
{
    return g_allocations.load();
}
