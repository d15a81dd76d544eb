#include "WinsockTest.h"

#include "net/NameCache.h"

#include "fixtures/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace {

// Names of the form "host-N" resolve to 10.0.N/256.N%256; the rest to
// nothing. While the gate is closed each call waits for it (bounded, so a
// fault cannot hang the suite).
class ScriptedResolver : public HostNameResolver
{
public:
    ScriptedResolver() : m_entered(CreateEventW(nullptr, FALSE, FALSE, nullptr)), m_gate(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}

    uint32_t resolve(const char* name) override
    {
        m_threadId = GetCurrentThreadId();
        ++m_calls;
        SetEvent(m_entered.get());
        WaitForSingleObject(m_gate.get(), kNetWaitMs);
        int n = 0;
        char rest = 0;
        if (std::sscanf(name, "host-%d%c", &n, &rest) != 1 || n < 0)
            return INADDR_NONE;
        return addressOf(n);
    }

    static uint32_t addressOf(int n) { return htonl(0x0A000000u | static_cast<uint32_t>(n)); }

    void closeGate() { ResetEvent(m_gate.get()); }
    void openGate() { SetEvent(m_gate.get()); }
    bool waitEntered() { return WaitForSingleObject(m_entered.get(), kNetWaitMs) == WAIT_OBJECT_0; }
    int calls() const { return m_calls; }
    DWORD threadId() const { return m_threadId; }

private:
    ScopedHandle m_entered;
    ScopedHandle m_gate;
    std::atomic<int> m_calls{0};
    std::atomic<DWORD> m_threadId{0};
};

// Fails the first time it is asked and would answer every later time.
class ChangingResolver : public HostNameResolver
{
public:
    uint32_t resolve(const char*) override { return m_calls++ == 0 ? INADDR_NONE : inet_addr("10.1.2.3"); }
    int calls() const { return m_calls; }

private:
    std::atomic<int> m_calls{0};
};

class ManualClock : public NameCacheClock
{
public:
    uint32_t seconds() override { return now; }
    uint32_t now = 1000;
};

std::string hostName(int n)
{
    return "host-" + std::to_string(n);
}

// Asks until the name is no longer pending: each lookup starts a new pass
// when the last one has ended.
NameLookup settledLookup(ZRT_NameCache& cache, const char* name, uint32_t* address)
{
    NameLookup result = NameLookup::Pending;
    waitUntil(
        [&] {
            result = cache.lookupHost(name, address);
            return result != NameLookup::Pending;
        },
        kNetWaitMs);
    return result;
}

using NameCache = WinsockTest;

} // namespace

TEST_F(NameCache, DottedAddressIsAnsweredAtOnceWithoutTheResolver)
{
    ScriptedResolver resolver;
    ZRT_NameCache cache(kNameCacheEntries);
    cache.setResolver(&resolver);
    uint32_t address = 0;
    EXPECT_EQ(cache.lookupHost("10.0.0.1", &address), NameLookup::Resolved);
    EXPECT_EQ(address, inet_addr("10.0.0.1"));
    EXPECT_EQ(resolver.calls(), 0);
}

TEST_F(NameCache, FirstLookupIsPendingThenTheAddressComesInAnyLetterCase)
{
    ZRT_NameCache cache(kNameCacheEntries);
    uint32_t address = 0;
    EXPECT_EQ(cache.lookupHost("localhost", &address), NameLookup::Pending);
    EXPECT_EQ(address, INADDR_NONE);
    ASSERT_EQ(settledLookup(cache, "localhost", &address), NameLookup::Resolved);
    EXPECT_EQ(address, inet_addr("127.0.0.1"));
    for (const char* name : {"LOCALHOST", "LocalHost"}) {
        address = 0;
        EXPECT_EQ(cache.lookupHost(name, &address), NameLookup::Resolved) << name;
        EXPECT_EQ(address, inet_addr("127.0.0.1")) << name;
    }
}

TEST_F(NameCache, UnresolvableNameFailsOnEveryLaterLookup)
{
    ZRT_NameCache cache(kNameCacheEntries);
    uint32_t address = 0;
    EXPECT_EQ(cache.lookupHost("quibo-no-such-host.invalid", &address), NameLookup::Pending);
    EXPECT_EQ(settledLookup(cache, "quibo-no-such-host.invalid", &address), NameLookup::Failed);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cache.lookupHost("Quibo-No-Such-Host.invalid", &address), NameLookup::Failed);

    // The failure is remembered, not asked again, while the cache lives.
    ChangingResolver changing;
    ZRT_NameCache remembering(kNameCacheEntries);
    remembering.setResolver(&changing);
    EXPECT_EQ(settledLookup(remembering, "flaky", &address), NameLookup::Failed);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(remembering.lookupHost("flaky", &address), NameLookup::Failed);
    EXPECT_EQ(changing.calls(), 1);
}

TEST_F(NameCache, WithEveryEntryFinishedANewNameReplacesTheOneUsedLongestAgo)
{
    ScriptedResolver resolver;
    ManualClock clock;
    ZRT_NameCache cache(kNameCacheEntries);
    cache.setResolver(&resolver);
    cache.setClock(&clock);
    uint32_t address = 0;
    for (int i = 0; i < kNameCacheEntries; ++i)
        ASSERT_EQ(cache.lookupHost(hostName(i).c_str(), &address), NameLookup::Pending);
    ASSERT_TRUE(waitUntil(
        [&] {
            for (int i = 0; i < kNameCacheEntries; ++i) {
                if (cache.lookupHost(hostName(i).c_str(), &address) != NameLookup::Resolved)
                    return false;
            }
            return true;
        },
        kNetWaitMs));

    // Used in order, then host-0 once more: host-1 is the one used longest
    // ago.
    for (int i = 0; i < kNameCacheEntries; ++i) {
        clock.now = 2000 + i;
        ASSERT_EQ(cache.lookupHost(hostName(i).c_str(), &address), NameLookup::Resolved);
    }
    clock.now = 3000;
    ASSERT_EQ(cache.lookupHost("host-0", &address), NameLookup::Resolved);

    clock.now = 3001;
    EXPECT_EQ(cache.lookupHost("host-64", &address), NameLookup::Pending);
    EXPECT_EQ(settledLookup(cache, "host-64", &address), NameLookup::Resolved);
    EXPECT_EQ(address, ScriptedResolver::addressOf(64));
    for (int i = 0; i < kNameCacheEntries; ++i) {
        if (i == 1)
            continue;
        EXPECT_EQ(cache.lookupHost(hostName(i).c_str(), &address), NameLookup::Resolved) << hostName(i);
        EXPECT_EQ(address, ScriptedResolver::addressOf(i)) << hostName(i);
    }
    EXPECT_EQ(resolver.calls(), kNameCacheEntries + 1);
    EXPECT_EQ(cache.lookupHost("host-1", &address), NameLookup::Pending);
}

TEST_F(NameCache, WithEveryEntryPendingANewNameIsRefusedAtOnce)
{
    ScriptedResolver resolver;
    resolver.closeGate();
    ZRT_NameCache cache(kNameCacheEntries);
    cache.setResolver(&resolver);
    uint32_t address = 0;
    ASSERT_EQ(cache.lookupHost("host-0", &address), NameLookup::Pending);
    // The resolver holds the first name, so every other stays pending.
    ASSERT_TRUE(resolver.waitEntered());
    for (int i = 1; i < kNameCacheEntries; ++i)
        ASSERT_EQ(cache.lookupHost(hostName(i).c_str(), &address), NameLookup::Pending);
    EXPECT_EQ(cache.lookupHost("host-64", &address), NameLookup::Failed);

    // A refusal is not remembered: once entries are finished the name gets
    // a slot.
    resolver.openGate();
    EXPECT_EQ(settledLookup(cache, "host-63", &address), NameLookup::Resolved);
    EXPECT_EQ(cache.lookupHost("host-64", &address), NameLookup::Pending);
    EXPECT_EQ(settledLookup(cache, "host-64", &address), NameLookup::Resolved);
}

TEST_F(NameCache, DestructorWaitsForAResolverStillRunning)
{
    ScriptedResolver resolver;
    resolver.closeGate();
    auto* cache = new ZRT_NameCache(kNameCacheEntries);
    cache->setResolver(&resolver);
    uint32_t address = 0;
    ASSERT_EQ(cache->lookupHost("host-1", &address), NameLookup::Pending);
    ASSERT_TRUE(resolver.waitEntered());
    ScopedHandle resolverThread(OpenThread(SYNCHRONIZE | THREAD_TERMINATE, FALSE, resolver.threadId()));
    ASSERT_TRUE(resolverThread.isValid());

    struct Deletion
    {
        ZRT_NameCache* cache;
        HANDLE resolverThread;
        bool resolverHadEnded = false;
    } deletion{cache, resolverThread.get()};
    ScopedHandle deleter(CreateThread(
        nullptr, 0,
        [](void* parameter) -> DWORD {
            auto* d = static_cast<Deletion*>(parameter);
            delete d->cache;
            d->resolverHadEnded = WaitForSingleObject(d->resolverThread, 0) == WAIT_OBJECT_0;
            return 0;
        },
        &deletion, 0, nullptr));
    ASSERT_TRUE(deleter.isValid());
    // A destructor that waits cannot return before the gate opens, however
    // long this lasts; one that does not wait gets the time to show it.
    if (WaitForSingleObject(deleter.get(), 200) == WAIT_OBJECT_0) {
        // The resolver must not wake up into the freed table.
        TerminateThread(resolverThread.get(), 1);
        FAIL() << "the cache was freed while its resolver was running";
    }
    resolver.openGate();
    ASSERT_EQ(WaitForSingleObject(deleter.get(), kNetWaitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(deletion.resolverHadEnded);
}
