/*
 * Builds the per-run seed once, at static initialization, by hashing a 32-byte block of time,
 * performance counter, process id, thread id and a variable's address. Ids join that seed with an
 * atomic counter.
 */
#include "entries/classes/EntryId.h"

#include "base/Fnv1a.h"
#include "base/TimeFunctions.h"

#include <windows.h>

#include <atomic>
#include <cstring>

namespace {

std::atomic<uint32_t> entryCounter{0};
const uint32_t entryIdSeed = makeEntryIdSeed();

} // namespace

uint32_t makeEntryIdSeed()
{
    unsigned char block[32] = {};
    // FILETIME's two halves lie in memory as the 64-bit count does.
    const uint64_t now = fileTimeNow();
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    const uint32_t process = GetCurrentProcessId();
    const uint32_t thread = GetCurrentThreadId();
    const uint64_t address = reinterpret_cast<uintptr_t>(&entryCounter);
    std::memcpy(block, &now, 8);
    std::memcpy(block + 8, &counter.QuadPart, 8);
    std::memcpy(block + 16, &process, 4);
    std::memcpy(block + 20, &thread, 4);
    std::memcpy(block + 24, &address, 8);
    const uint64_t hash = fnv1a64(block, sizeof(block));
    // XOR folds the high 32 bits of the hash into the low 32, and a seed of 0 becomes 1 so the
    // high half of an id is never zero.
    const uint32_t seed = static_cast<uint32_t>(hash ^ (hash >> 32));
    return seed != 0 ? seed : 1;
}

uint64_t newEntryId()
{
    // fetch_add returns the old value, so the first id's low half is 1, and concurrent callers
    // each get a distinct value.
    const uint32_t low = entryCounter.fetch_add(1) + 1;
    return (static_cast<uint64_t>(entryIdSeed) << 32) | low;
}
