#pragma once

#include "net/Winsock.h"

#include <atomic>
#include <cstdint>

// Table size of every name cache the program makes.
inline constexpr int kNameCacheEntries = 64;
// The longest host name the cache and the connections keep, in bytes.
inline constexpr int kMaxHostNameLength = 255;

enum class NameLookup : int
{
    Failed = -1,
    Resolved = 0,
    Pending = 1, // ask again later
};

// Turns a host name into its IPv4 address (network order), INADDR_NONE when
// it has none. Called on the resolver thread with Winsock started. The
// program asks the system; a test installs one it controls.
class HostNameResolver
{
public:
    virtual ~HostNameResolver() = default;
    virtual uint32_t resolve(const char* name) = 0;
};

// The seconds that order the entries by their last use: the system's time in
// the program, a clock moved by hand in a test.
class NameCacheClock
{
public:
    virtual ~NameCacheClock() = default;
    virtual uint32_t seconds() = 0;
};

// Resolves host names for the non-blocking connections without ever
// blocking its owner: a lookup answers from the table, or records the name
// and starts a resolver thread, and the owner asks again on its next pump.
// There is no expiry: a failed name stays failed while the cache lives.
//
// One owner thread; the resolver thread is the only other one. There is no
// lock: the resolver stores an entry's address before it sets the entry's
// done flag, the owner hands an entry to the resolver only once its name is
// written, and otherwise the owner changes only entries that are done or
// empty (and the last-used time of any).
class ZRT_NameCache
{
public:
    explicit ZRT_NameCache(int entryCount);
    // Stops a running resolver after its current name and waits for it,
    // however long that takes: it writes into the table.
    ~ZRT_NameCache();
    ZRT_NameCache(const ZRT_NameCache&) = delete;
    ZRT_NameCache& operator=(const ZRT_NameCache&) = delete;

    // A dotted IPv4 address is answered at once, without a thread. Names
    // longer than kMaxHostNameLength fail.
    NameLookup lookupHost(const char* name, uint32_t* address);

    // Null puts the system's back. Set them before the first lookup: the
    // resolver thread reads the resolver.
    void setResolver(HostNameResolver* resolver);
    void setClock(NameCacheClock* clock);

private:
    struct Entry
    {
        // 0 for an empty slot. A fresh slot reaches the resolver when this
        // is stored.
        std::atomic<uint32_t> lastUsed{0};
        // A used slot whose done flag is clear is the resolver's to fill. A
        // replaced slot reaches the resolver when this is cleared.
        std::atomic<uint8_t> done{0};
        char name[kMaxHostNameLength + 1] = {};
        // Network order; INADDR_NONE while unknown or after a failure.
        uint32_t address = INADDR_NONE;
    };

    static DWORD WINAPI resolverMain(void* parameter);
    void resolvePass();
    void startResolver();
    // The first empty slot, else the finished one used longest ago; null
    // when every slot waits for the resolver.
    Entry* findFreeSlot();
    uint32_t now();

    Entry* m_entries = nullptr;
    int m_entryCount = 0;
    // Set while no resolver runs; setting it asks a running one to stop.
    std::atomic<bool> m_idle{true};
    ScopedHandle m_thread;
    HostNameResolver* m_resolver = nullptr;
    NameCacheClock* m_clock = nullptr;
};
