#pragma once

#include <cstddef>

// An owned byte buffer on the framework allocator.
class MemBlock
{
public:
    // Zero-filled; initialData, when given, supplies all size bytes.
    explicit MemBlock(int size = 0, const void* initialData = nullptr);
    ~MemBlock();
    MemBlock(const MemBlock&) = delete;
    MemBlock& operator=(const MemBlock&) = delete;
    MemBlock(MemBlock&& other) noexcept;
    MemBlock& operator=(MemBlock&& other) noexcept;

    // Keeps the contents; growth is zero-filled unless noZeroFill is set. After
    // a failed allocation the block is empty (null memory, size 0).
    void* resize(int newsize, bool noZeroFill = false);
    // Copies datalen bytes to offsetby; the source may overlap the block.
    void copyIn(const void* data, int datalen, int offsetby = 0);
    void zeroFill();

    int getSize() const { return size; }
    void* getMemory() const { return mem; }

private:
    void* mem = nullptr;
    int size = 0;
};
