#pragma once

#include <cstddef>
#include <cstdint>

// The framework allocator. Every block carries its requested size in a
// 32-bit header just in front of the address handed out, which is what lets
// memRealloc carry over and zero-fill the right number of bytes. Sizes that
// the header cannot hold are refused like a full heap.

inline constexpr size_t kMemMaxBlockSize = UINT32_MAX;

void* memAlloc(size_t size, bool zeroFill);
void* memAllocRecords(size_t records, size_t recordsize);
void memFree(void* p);

// Size 0 frees p and gives null; a null p allocates. When the heap cannot
// give the new size, null is returned and p stays allocated and unchanged.
void* memRealloc(void* p, size_t size, bool zeroFillGrowth);

void memCopy(void* dest, const void* src, size_t n);
void memMove(void* dest, const void* src, size_t n);
void memCopy32(void* dest, const void* src, size_t count);
