#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint64_t kFnv1a64OffsetBasis = 0xcbf29ce484222325ULL;

// 64-bit FNV-1a over the bytes in order: the payload hash of every entry,
// fingerprint and facet. Null data or length 0 gives the offset basis.
uint64_t fnv1a64(const void* data, size_t length);
// Continues a hash over the next bytes, for data read in blocks.
uint64_t fnv1a64Continue(uint64_t hash, const void* data, size_t length);
