#include "net/NameCache.h"

#include "base/string/StringFunctions.h"

#include <cstring>
#include <ctime>
#include <new>

namespace {

class SystemHostNameResolver : public HostNameResolver
{
public:
    uint32_t resolve(const char* name) override
    {
        const hostent* host = gethostbyname(name);
        if (host == nullptr || host->h_addrtype != AF_INET || host->h_length != sizeof(uint32_t) ||
            host->h_addr_list[0] == nullptr)
            return INADDR_NONE;
        uint32_t address = INADDR_NONE;
        std::memcpy(&address, host->h_addr_list[0], sizeof address);
        return address;
    }
};

class SystemNameCacheClock : public NameCacheClock
{
public:
    uint32_t seconds() override { return static_cast<uint32_t>(std::time(nullptr)); }
};

SystemHostNameResolver g_systemResolver;
SystemNameCacheClock g_systemClock;

} // namespace

ZRT_NameCache::ZRT_NameCache(int entryCount)
{
    if (entryCount <= 0)
        return;
    m_entries = new (std::nothrow) Entry[entryCount];
    if (m_entries != nullptr)
        m_entryCount = entryCount;
}

ZRT_NameCache::~ZRT_NameCache()
{
    m_idle.store(true, std::memory_order_release);
    if (m_thread)
        WaitForSingleObject(m_thread.get(), INFINITE);
    m_thread.reset();
    delete[] m_entries;
}

void ZRT_NameCache::setResolver(HostNameResolver* resolver)
{
    m_resolver = resolver;
}

void ZRT_NameCache::setClock(NameCacheClock* clock)
{
    m_clock = clock;
}

uint32_t ZRT_NameCache::now()
{
    return (m_clock != nullptr ? m_clock : &g_systemClock)->seconds();
}

NameLookup ZRT_NameCache::lookupHost(const char* name, uint32_t* address)
{
    *address = INADDR_NONE;
    if (name == nullptr || *name == '\0' || std::strlen(name) > kMaxHostNameLength)
        return NameLookup::Failed;
    const uint32_t numeric = inet_addr(name);
    if (numeric != INADDR_NONE) {
        *address = numeric;
        return NameLookup::Resolved;
    }

    const uint32_t time = now();
    for (int i = 0; i < m_entryCount; ++i) {
        Entry& entry = m_entries[i];
        if (entry.lastUsed.load(std::memory_order_relaxed) == 0 ||
            strCompareNoCaseN(entry.name, name, kMaxHostNameLength + 1) != 0)
            continue;
        // Every store of the time releases: the resolver may read any of
        // them as the one that published the name.
        entry.lastUsed.store(time, std::memory_order_release);
        if (entry.done.load(std::memory_order_acquire) == 0) {
            // A pass that had gone by its slot when it was added leaves it
            // to the next one, which starts here once that pass has ended.
            startResolver();
            return NameLookup::Pending;
        }
        if (entry.address == INADDR_NONE)
            return NameLookup::Failed;
        *address = entry.address;
        return NameLookup::Resolved;
    }

    Entry* slot = findFreeSlot();
    if (slot == nullptr)
        return NameLookup::Failed;
    // The slot is empty or done, so the resolver leaves it alone until it is
    // handed over, after its name is written: an empty slot by its time, a
    // replaced one by clearing its done flag (its time is not 0 before).
    const bool empty = slot->lastUsed.load(std::memory_order_relaxed) == 0;
    std::memcpy(slot->name, name, std::strlen(name) + 1);
    slot->address = INADDR_NONE;
    slot->lastUsed.store(time, std::memory_order_release);
    if (!empty)
        slot->done.store(0, std::memory_order_release);
    startResolver();
    return NameLookup::Pending;
}

ZRT_NameCache::Entry* ZRT_NameCache::findFreeSlot()
{
    Entry* oldest = nullptr;
    for (int i = 0; i < m_entryCount; ++i) {
        Entry& entry = m_entries[i];
        const uint32_t lastUsed = entry.lastUsed.load(std::memory_order_relaxed);
        if (lastUsed == 0)
            return &entry;
        if (entry.done.load(std::memory_order_acquire) != 0 &&
            (oldest == nullptr || lastUsed < oldest->lastUsed.load(std::memory_order_relaxed)))
            oldest = &entry;
    }
    return oldest;
}

void ZRT_NameCache::startResolver()
{
    if (!m_idle.load(std::memory_order_acquire))
        return;
    // The last pass has set the flag as its last step, so its thread has
    // ended or is about to.
    if (m_thread)
        WaitForSingleObject(m_thread.get(), INFINITE);
    m_thread.reset();
    m_idle.store(false, std::memory_order_relaxed);
    m_thread.reset(CreateThread(nullptr, 0, resolverMain, this, 0, nullptr));
    if (!m_thread)
        m_idle.store(true, std::memory_order_release);
}

DWORD WINAPI ZRT_NameCache::resolverMain(void* parameter)
{
    static_cast<ZRT_NameCache*>(parameter)->resolvePass();
    return 0;
}

void ZRT_NameCache::resolvePass()
{
    WSADATA data;
    const bool started = WSAStartup(MAKEWORD(1, 1), &data) == 0;
    HostNameResolver& resolver = m_resolver != nullptr ? *m_resolver : g_systemResolver;
    for (int i = 0; i < m_entryCount && !m_idle.load(std::memory_order_acquire); ++i) {
        Entry& entry = m_entries[i];
        // The time first: for a fresh slot it is what publishes the name.
        if (entry.lastUsed.load(std::memory_order_acquire) == 0 || entry.done.load(std::memory_order_acquire) != 0)
            continue;
        entry.address = started ? resolver.resolve(entry.name) : INADDR_NONE;
        entry.done.store(1, std::memory_order_release);
    }
    if (started)
        WSACleanup();
    m_idle.store(true, std::memory_order_release);
}
