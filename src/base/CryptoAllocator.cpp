// libtomcrypt and libtommath are compiled (scripts/build-deps.sh) to allocate
// through these hooks, so that keys and big numbers live on the framework
// allocator like everything else. The libraries may ask for zero bytes on
// empty input; the framework allocator treats that as a programming error,
// so such requests get the smallest real block instead of an assertion box.

#include "base/Memory.h"

#include <cstddef>

namespace {

size_t atLeastOne(size_t n)
{
    return n == 0 ? 1 : n;
}

} // namespace

extern "C" {

void* korrin_ltc_malloc(size_t n)
{
    return memAlloc(atLeastOne(n), false);
}

void* korrin_ltc_calloc(size_t n, size_t s)
{
    return memAllocRecords(atLeastOne(n), atLeastOne(s));
}

void* korrin_ltc_realloc(void* p, size_t n)
{
    return memRealloc(p, atLeastOne(n), false);
}

void korrin_ltc_free(void* p)
{
    memFree(p);
}

void* korrin_mp_malloc(size_t size)
{
    return memAlloc(atLeastOne(size), false);
}

void* korrin_mp_calloc(size_t nmemb, size_t size)
{
    return memAllocRecords(atLeastOne(nmemb), atLeastOne(size));
}

void* korrin_mp_realloc(void* mem, size_t /*oldsize*/, size_t newsize)
{
    return memRealloc(mem, atLeastOne(newsize), false);
}

void korrin_mp_free(void* mem, size_t /*size*/)
{
    memFree(mem);
}

} // extern "C"
