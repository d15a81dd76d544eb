#include "base/ThreadRandom.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <ctime>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kWholeRange = 0xFFFFFFFFu;

std::vector<unsigned> draw(int count)
{
    std::vector<unsigned> values;
    for (int i = 0; i < count; ++i)
        values.push_back(threadRandom(kWholeRange));
    return values;
}

}

TEST(ThreadRandom, BelowTwoGivesZeroAndOtherwiseStaysBelowN)
{
    EXPECT_EQ(threadRandom(0), 0u);
    EXPECT_EQ(threadRandom(1), 0u);

    std::set<unsigned> seen;
    for (int i = 0; i < 2000; ++i) {
        unsigned value = threadRandom(10);
        ASSERT_LT(value, 10u);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 10u);
}

TEST(ThreadRandom, ThreadSeedsMT19937FromTimeThreadIdAndProcessId)
{
    std::time_t before = 0;
    std::time_t after = 0;
    uint32_t threadId = 0;
    std::vector<unsigned> drawn;
    // A fresh thread, so that its first call is the one that seeds.
    std::thread([&] {
        before = std::time(nullptr);
        drawn = draw(8);
        after = std::time(nullptr);
        threadId = GetCurrentThreadId();
    }).join();

    bool matched = false;
    for (std::time_t t = before; t <= after && !matched; ++t) {
        std::mt19937 reference(static_cast<uint32_t>(t) + threadId * 456u + GetCurrentProcessId() * 123u);
        std::vector<unsigned> expected;
        for (int i = 0; i < 8; ++i)
            expected.push_back(static_cast<uint32_t>(reference()) % kWholeRange);
        matched = expected == drawn;
    }
    EXPECT_TRUE(matched);
}

TEST(ThreadRandom, ThreadsStartedTogetherDrawDifferentSequences)
{
    // Started back to back, both threads seed within the same second.
    // (std::latch is avoided: its atomic wait hangs now and then under
    // MinGW's threads in Wine.)
    std::vector<unsigned> first;
    std::vector<unsigned> second;
    std::thread a([&] { first = draw(16); });
    std::thread b([&] { second = draw(16); });
    a.join();
    b.join();
    ASSERT_EQ(first.size(), 16u);
    EXPECT_NE(first, second);
}
