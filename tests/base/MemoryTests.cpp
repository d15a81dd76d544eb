/*
 * Tests the heap wrappers and MemBlock. memAlloc, memRealloc and memAllocRecords return blocks
 * preceded by a 32-bit size word, which sizeHeader reads just before the returned pointer.
 * Zero-filling, growth, shrinking and failure are checked against that header and against byte
 * patterns. The copy helpers assert on null pointers only when there is something to copy.
 * MemBlock owns a resizable buffer and offers bounded copyIn and move semantics.
 */
#include "base/MemBlock.h"
#include "base/Memory.h"
#include "fixtures/CapturedAssertions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

uint32_t sizeHeader(const void* p)
{
    uint32_t size;
    // Reads the 4 bytes just before the pointer; memcpy avoids an unaligned typed read.
    std::memcpy(&size, static_cast<const char*>(p) - sizeof(size), sizeof(size));
    return size;
}

// Checks the bytes in the half-open range from, to.
bool allZero(const void* p, size_t from, size_t to)
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (size_t i = from; i < to; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

// Writes 1, 2, 3 and onward, wrapping after 255, so a moved or cut-short copy shows at once.
void fillPattern(void* p, size_t n)
{
    auto* bytes = static_cast<unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(i + 1);
}

bool hasPattern(const void* p, size_t n)
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        if (bytes[i] != static_cast<unsigned char>(i + 1))
            return false;
    }
    return true;
}

} // namespace

TEST(Memory, BlockCarriesItsSizeInTheHeaderAndMallocAlignment)
{
    void* p = memAlloc(10, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(sizeHeader(p), 10u);
    // The pointer handed out stays 16-byte aligned, even with the header in front of it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);

    p = memRealloc(p, 300, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(sizeHeader(p), 300u);
    // Shrinking also updates the header to the new size.
    p = memRealloc(p, 3, false);
    EXPECT_EQ(sizeHeader(p), 3u);
    memFree(p);
}

TEST(Memory, AllocZeroIsRefusedWithAssertion)
{
    CapturedAssertions assertions;
    // A zero size asserts and returns null, even when zero-fill is asked for.
    EXPECT_EQ(memAlloc(0, true), nullptr);
    EXPECT_TRUE(assertions.fired("size > 0"));
}

TEST(Memory, ZeroFillOnRequest)
{
    auto* p = static_cast<unsigned char*>(memAlloc(4096, true));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allZero(p, 0, 4096));
    memFree(p);

    // memRealloc on null acts as a fresh allocation, zero-filled here.
    void* fresh = memRealloc(nullptr, 64, true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(sizeHeader(fresh), 64u);
    EXPECT_TRUE(allZero(fresh, 0, 64));
    memFree(fresh);
}

TEST(Memory, ReallocToZeroFreesAndGivesNull)
{
    void* p = memAlloc(16, false);
    // Size zero frees the block and returns null, and does nothing with a null block; memFree
    // accepts null.
    EXPECT_EQ(memRealloc(p, 0, true), nullptr);
    EXPECT_EQ(memRealloc(nullptr, 0, true), nullptr);
    memFree(nullptr);
}

TEST(Memory, ReallocKeepsOldBytesAndZeroFillsGrowth)
{
    // Small growth usually stays in place; the large ones move the block.
    for (size_t newSize : {size_t{20}, size_t{4096}, size_t{1} << 20}) {
        SCOPED_TRACE(newSize);
        void* p = memAlloc(10, false);
        ASSERT_NE(p, nullptr);
        fillPattern(p, 10);
        p = memRealloc(p, newSize, true);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(hasPattern(p, 10));
        // Bytes past the old size, up to the new one, come back zeroed.
        EXPECT_TRUE(allZero(p, 10, newSize));
        memFree(p);
    }
}

TEST(Memory, ShrinkingKeepsThePrefix)
{
    void* p = memAlloc(100, false);
    fillPattern(p, 100);
    // Shrinking from 100 to 7 keeps the first 7 pattern bytes.
    p = memRealloc(p, 7, true);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(hasPattern(p, 7));
    memFree(p);
}

TEST(Memory, FailedReallocKeepsOldBlockAndReportsIt)
{
    CapturedDebugOutput output;
    void* p = memAlloc(32, false);
    ASSERT_NE(p, nullptr);
    fillPattern(p, 32);

    // Beyond what the 32-bit size header can describe: the heap is never asked.
    const size_t impossible = size_t{1} << 40;
    // The failure returns null and leaves p valid and unchanged, so the caller still owns it.
    EXPECT_EQ(memRealloc(p, impossible, true), nullptr);

    // The message gives the requested size in decimal: 2^40 is 1099511627776.
    EXPECT_TRUE(output.contains("Failed to realloc to 1099511627776 bytes"));
    EXPECT_EQ(sizeHeader(p), 32u);
    EXPECT_TRUE(hasPattern(p, 32));
    memFree(p);

    // memAlloc refuses the same size.
    EXPECT_EQ(memAlloc(impossible, false), nullptr);
}

TEST(Memory, AllocRecordsIsZeroFilledAndChecksItsArguments)
{
    // 5 records of 8 bytes: the header says 40 and every byte is zero.
    auto* records = static_cast<uint64_t*>(memAllocRecords(5, sizeof(uint64_t)));
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(sizeHeader(records), 40u);
    EXPECT_TRUE(allZero(records, 0, 40));
    memFree(records);

    CapturedAssertions assertions;
    EXPECT_EQ(memAllocRecords(0, 8), nullptr);
    EXPECT_TRUE(assertions.fired("records > 0"));
    EXPECT_EQ(memAllocRecords(8, 0), nullptr);
    EXPECT_TRUE(assertions.fired("recordsize > 0"));
    // A product that overflows is refused, not wrapped round to a small block.
    EXPECT_EQ(memAllocRecords(SIZE_MAX / 2, 4), nullptr);
}

TEST(Memory, CopyFunctions)
{
    const uint32_t source[4] = {1, 2, 3, 0xDEADBEEF};
    uint32_t target[4] = {};
    // Copies 3 32-bit words, so target[3] keeps its zero.
    memCopy32(target, source, 3);
    EXPECT_EQ(target[2], 3u);
    EXPECT_EQ(target[3], 0u);

    char text[] = "abcdef";
    // An overlapping move: copying "abcd" two places to the right gives "ababcd".
    memMove(text + 2, text, 4);
    EXPECT_STREQ(text, "ababcd");

    char copy[4] = {};
    memCopy(copy, "xyz", 3);
    EXPECT_STREQ(copy, "xyz");
}

TEST(Memory, CopyFunctionsAssertOnNullButNotForZeroCount)
{
    CapturedAssertions assertions;
    // A zero count with null pointers is allowed, and no assertion fires.
    memCopy(nullptr, nullptr, 0);
    memCopy32(nullptr, nullptr, 0);
    EXPECT_EQ(assertions.count(), 0);

    char buffer[4];
    memCopy(nullptr, "abc", 3);
    EXPECT_TRUE(assertions.fired("dest != NULL"));
    assertions.clear();
    memMove(buffer, nullptr, 3);
    EXPECT_TRUE(assertions.fired("src != NULL"));
    assertions.clear();
    // With a non-zero count, both the null destination and the null source assert, two in all.
    memCopy32(nullptr, nullptr, 1);
    EXPECT_EQ(assertions.count(), 2);
}

TEST(MemBlock, ConstructsZeroFilledOrFromData)
{
    // The size-only constructor zero-fills.
    MemBlock zeroed(8);
    ASSERT_NE(zeroed.getMemory(), nullptr);
    EXPECT_EQ(zeroed.getSize(), 8);
    EXPECT_TRUE(allZero(zeroed.getMemory(), 0, 8));

    MemBlock copied(4, "wxyz");
    EXPECT_EQ(std::memcmp(copied.getMemory(), "wxyz", 4), 0);

    MemBlock empty;
    // A default block has no memory and size 0.
    EXPECT_EQ(empty.getMemory(), nullptr);
    EXPECT_EQ(empty.getSize(), 0);
}

TEST(MemBlock, ResizeKeepsContentsAndZeroFillsUnlessTold)
{
    MemBlock block(4, "abcd");
    // Growing from 4 to 12 keeps "abcd" and zeroes bytes 4 to 11.
    block.resize(12);
    EXPECT_EQ(std::memcmp(block.getMemory(), "abcd", 4), 0);
    EXPECT_TRUE(allZero(block.getMemory(), 4, 12));

    block.resize(2);
    EXPECT_EQ(block.getSize(), 2);
    EXPECT_EQ(std::memcmp(block.getMemory(), "ab", 2), 0);

    // Resizing to 0 frees the memory and returns null.
    EXPECT_EQ(block.resize(0), nullptr);
    EXPECT_EQ(block.getMemory(), nullptr);
    EXPECT_EQ(block.getSize(), 0);
}

TEST(MemBlock, NegativeSizeAssertsAndEmptiesTheBlock)
{
    CapturedAssertions assertions;
    MemBlock block(16);
    // A negative size asserts and empties the block rather than keeping the old 16 bytes.
    EXPECT_EQ(block.resize(-5), nullptr);
    EXPECT_TRUE(assertions.fired("newsize >= 0"));
    EXPECT_EQ(block.getSize(), 0);
}

TEST(MemBlock, CopyInChecksBoundsAndAllowsOverlap)
{
    MemBlock block(8, "01234567");
    // Copies the block's own first 4 bytes to offset 2; the ranges overlap, and "0123" lands over
    // "2345".
    block.copyIn(block.getMemory(), 4, 2);
    EXPECT_EQ(std::memcmp(block.getMemory(), "01012367", 8), 0);

    CapturedAssertions assertions;
    // 6 + 3 runs past the 8-byte end, so it asserts and writes nothing; a negative offset does the
    // same.
    block.copyIn("xyz", 3, 6);
    EXPECT_TRUE(assertions.fired("ptr + offsetby + datalen <= ptr + size"));
    block.copyIn("xyz", 3, -1);
    EXPECT_TRUE(assertions.fired("offsetby >= 0"));
    EXPECT_EQ(std::memcmp(block.getMemory(), "01012367", 8), 0);

    block.copyIn(nullptr, 0, 100);
    block.zeroFill();
    EXPECT_TRUE(allZero(block.getMemory(), 0, 8));

    MemBlock empty;
    // An empty block has no memory to copy into, so it asserts.
    empty.copyIn("a", 1, 0);
    EXPECT_TRUE(assertions.fired("mem != NULL"));
}

TEST(MemBlock, MoveHandsOverTheBytes)
{
    MemBlock first(3, "abc");
    void* bytes = first.getMemory();
    // The move hands over the same pointer and leaves the source empty.
    MemBlock second(std::move(first));
    EXPECT_EQ(second.getMemory(), bytes);
    EXPECT_EQ(first.getMemory(), nullptr);
    EXPECT_EQ(first.getSize(), 0);
}
