/*
 * Computes 64-bit FNV-1a. The one-shot form continues from the offset basis, so hashing blocks in
 * turn equals hashing them joined.
 */
#include "base/Fnv1a.h"

uint64_t fnv1a64(const void* data, size_t length)
{
    return fnv1a64Continue(kFnv1a64OffsetBasis, data, length);
}

uint64_t fnv1a64Continue(uint64_t hash, const void* data, size_t length)
{
    if (!data)
        return hash;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}
