#include "LargeAllocationLimit.h"

#include <cstdlib>
#include <new>

namespace {

// 0: no limit.
thread_local size_t t_limit = 0;
thread_local int t_refused = 0;

}

// The nothrow and array forms of the library call this one, so they fail
// alike; the library's operator delete frees with std::free.
void* operator new(std::size_t size)
{
    if (t_limit != 0 && size >= t_limit) {
        ++t_refused;
        throw std::bad_alloc();
    }
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

LargeAllocationLimit::LargeAllocationLimit(size_t bytes) : m_previous(t_limit)
{
    t_limit = bytes;
    t_refused = 0;
}

LargeAllocationLimit::~LargeAllocationLimit()
{
    t_limit = m_previous;
}

int LargeAllocationLimit::refused() const
{
    return t_refused;
}
