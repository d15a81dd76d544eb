/*
 * Checks that the big-number library allocates through the framework allocator, by reading the
 * size header kept just before a block. It also checks that arithmetic still gives the right
 * result on that memory.
 */
#include "base/Memory.h"

#include <gtest/gtest.h>
#include <tommath.h>

#include <cstdint>
#include <cstring>

namespace {

// Reads the four bytes just before the block, where the framework allocator is expected to store
// the block's size.
uint32_t frameworkSizeHeader(const void* p)
{
    uint32_t size = 0;
    std::memcpy(&size, static_cast<const char*>(p) - sizeof(size), sizeof(size));
    return size;
}

} // namespace

TEST(CryptoAllocator, BigNumbersLiveOnTheFrameworkAllocator)
{
    mp_int n;
    ASSERT_EQ(MP_OKAY, mp_init_size(&n, 40));
    // The header must equal the digit buffer's size in bytes: alloc digits times the digit width.
    EXPECT_EQ(sizeof(mp_digit) * size_t(n.alloc), frameworkSizeHeader(n.dp));
    ASSERT_EQ(MP_OKAY, mp_read_radix(&n, "123456789012345678901234567890123456789", 10));
    ASSERT_EQ(MP_OKAY, mp_mul(&n, &n, &n));
    char text[200];
    ASSERT_EQ(MP_OKAY, mp_to_radix(&n, text, sizeof(text), nullptr, 10));
    // The square of the 39-digit number read above, computed in place.
    EXPECT_STREQ("15241578753238836750495351562566681945005334557625361987875019051998750190521", text);
    mp_clear(&n);
}
