#pragma once

#include <windows.h>

// Counts the C++ heap allocations (calls of operator new) that the thread
// which made it makes while it lives; other threads are not counted. The
// suite replaces the global operator new for it. One at a time.
class HeapAllocationCount
{
public:
    HeapAllocationCount();
    ~HeapAllocationCount();
    HeapAllocationCount(const HeapAllocationCount&) = delete;
    HeapAllocationCount& operator=(const HeapAllocationCount&) = delete;

    long count() const;
};
