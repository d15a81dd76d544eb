/*
 * Implements immutable facet states, their byte backings and the checks that guard them. Each
 * state and each backing takes a non-zero id from its own atomic counter, and a state built with
 * an id from disk pushes the counter past it. New states are admitted only if their records pass
 * validateFacetRecords, and rebuildFacetStateKeepingId lets only backings change. readFacetBytes
 * reads a payload and checks its size and hash, while releaseDroppedBackings marks backings that a
 * replacement state no longer uses.
 */
#include "entries/facets/FacetState.h"

#include "base/Fnv1a.h"
#include "entries/content/PayloadLoadStatus.h"

#include <cstring>

namespace {

std::atomic<uint64_t> nextFacetStateId{1};
std::atomic<uint64_t> nextFacetBackingId{1};

uint64_t takeId(std::atomic<uint64_t>& counter)
{
    // Id 0 is reserved, so a counter that wraps onto it draws again.
    uint64_t id = counter.fetch_add(1);
    while (id == 0)
        id = counter.fetch_add(1);
    return id;
}

// Raises the counter above an id read from disk (compare-and-swap until it
// is greater), so that later ids never repeat it.
uint64_t keepStateId(uint64_t id)
{
    uint64_t counter = nextFacetStateId.load();
    // compare_exchange_weak reloads counter on failure, so the loop ends once the counter exceeds
    // id, whichever thread raised it. For example, counter 5 and id 9 leave the counter at 10.
    while (counter <= id && !nextFacetStateId.compare_exchange_weak(counter, id + 1)) {
    }
    return id;
}

} // namespace

FacetBacking::FacetBacking(uint64_t size) : m_id(takeId(nextFacetBackingId)), m_size(size) {}

MemoryFacetBacking::MemoryFacetBacking(std::vector<unsigned char>&& bytes)
    : FacetBacking(bytes.size()), m_bytes(std::move(bytes))
{
}

std::shared_ptr<FacetBacking> MemoryFacetBacking::make(const void* bytes, int64_t size)
{
    // A null pointer or a size below 1 gives null, and so does an allocation failure, which is
    // caught.
    if (!bytes || size < 1)
        return nullptr;
    try {
        const unsigned char* first = static_cast<const unsigned char*>(bytes);
        std::vector<unsigned char> copy(first, first + size);
        if (static_cast<int64_t>(copy.size()) != size)
            return nullptr;
        return std::make_shared<MemoryFacetBacking>(std::move(copy));
    } catch (...) {
        return nullptr;
    }
}

bool MemoryFacetBacking::read(uint32_t* status, uint64_t* size, MemBlock& out)
{
    out = MemBlock();
    *size = 0;
    if (m_bytes.empty()) {
        *status = 1;
        return false;
    }
    // MemBlock takes an int size, so 2^31 bytes or more report status 4 before the cast.
    if (m_bytes.size() >= 0x80000000ULL) {
        *status = 4;
        return false;
    }
    MemBlock copy(static_cast<int>(m_bytes.size()), m_bytes.data());
    if (copy.getSize() != static_cast<int>(m_bytes.size())) {
        *status = 4;
        return false;
    }
    out = std::move(copy);
    *size = m_bytes.size();
    *status = 0;
    return true;
}

FacetState::FacetState(std::vector<FacetRecord>&& records, int winner, uint64_t id)
    : m_id(id == 0 ? takeId(nextFacetStateId) : keepStateId(id)), m_winner(winner), m_records(std::move(records))
{
}

const FacetRecord* FacetState::record(int i) const
{
    if (i < 0 || i >= count())
        return nullptr;
    return &m_records[static_cast<size_t>(i)];
}

const std::shared_ptr<FacetState>& emptyFacetState()
{
    // Built once and shared by every entry without facets. Its id comes from the counter like any
    // other.
    static const std::shared_ptr<FacetState> empty = std::make_shared<FacetState>(std::vector<FacetRecord>(), -1);
    return empty;
}

bool validateFacetRecords(const std::vector<FacetRecord>& records, int winner)
{
    const int count = static_cast<int>(records.size());
    if (count == 0)
        return winner == -1;
    if (winner < 0 || winner >= count)
        return false;
    for (int i = 0; i < count; ++i) {
        const FacetRecord& record = records[static_cast<size_t>(i)];
        if (record.name.isEmpty())
            return false;
        // A plain name carries no bytes, hash or backing, and the winner must be exactly such a
        // name-only record.
        const bool plainName = record.bytes == 0 && record.hash == 0 && !record.hasHash && !record.backing;
        if (i == winner && (record.type != FacetNameOnly || !plainName))
            return false;
        switch (record.type) {
        case FacetPayload:
            // A payload needs a backing whose size matches the recorded byte count.
            if (record.bytes == 0 || !record.backing || record.backing->size() != record.bytes)
                return false;
            break;
        case FacetNameOnly:
            if (!plainName)
                return false;
            break;
        case FacetUnavailable:
            if (record.backing)
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

std::shared_ptr<FacetState> buildFacetState(std::vector<FacetRecord> records, int winner)
{
    if (!validateFacetRecords(records, winner))
        return nullptr;
    try {
        return std::make_shared<FacetState>(std::move(records), winner);
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<FacetState> buildFacetStateWithId(std::vector<FacetRecord> records, int winner, uint64_t id)
{
    // Id 0 would make the constructor draw a new id, and 2^64 - 1 would make keepStateId set the
    // counter to id + 1, which wraps to 0.
    if (id == 0 || id == UINT64_MAX || !validateFacetRecords(records, winner))
        return nullptr;
    try {
        return std::make_shared<FacetState>(std::move(records), winner, id);
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<FacetState> rebuildFacetStateKeepingId(const FacetState& old, std::vector<FacetRecord> records)
{
    if (static_cast<int>(records.size()) != old.count())
        return nullptr;
    for (size_t i = 0; i < records.size(); ++i) {
        const FacetRecord& before = old.records()[i];
        FacetRecord& after = records[i];
        if (!after.name.equals(before.name.getValueSafe()) || after.type != before.type ||
            after.bytes != before.bytes)
            return nullptr;
        if (before.hasHash && (!after.hasHash || after.hash != before.hash))
            return nullptr;
        // When neither side has a hash, the stored hash values must still agree.
        if (!before.hasHash && !after.hasHash && after.hash != before.hash)
            return nullptr;
        // The weak cache follows its record, so generations already made stay reachable.
        after.cache = before.cache;
    }
    return buildFacetStateWithId(std::move(records), old.winner(), old.id());
}

void releaseDroppedBackings(const FacetState* oldState, const FacetState* newState)
{
    if (!oldState)
        return;
    for (const FacetRecord& record : oldState->records()) {
        if (!record.backing)
            continue;
        bool shared = false;
        if (newState) {
            for (const FacetRecord& kept : newState->records())
                shared = shared || kept.backing == record.backing;
        }
        if (!shared)
            record.backing->markForDeletion();
    }
}

bool readFacetBytes(const FacetRecord& record, MemBlock& out, uint32_t* loadStatus)
{
    out = MemBlock();
    if (record.type != FacetPayload || !record.backing) {
        *loadStatus = LoadNoFile;
        return false;
    }
    uint32_t readStatus = ReadOtherError;
    uint64_t size = 0;
    MemBlock bytes;
    if (!record.backing->read(&readStatus, &size, bytes)) {
        *loadStatus = loadStatusFromReadStatus(readStatus);
        return false;
    }
    // Both the reported size and the block's size must equal the recorded byte count.
    if (size != record.bytes || static_cast<uint64_t>(bytes.getSize()) != size) {
        *loadStatus = LoadBadSize;
        return false;
    }
    // A record without a hash skips the content check.
    if (record.hasHash && fnv1a64(bytes.getMemory(), static_cast<size_t>(size)) != record.hash) {
        *loadStatus = LoadMismatch;
        return false;
    }
    out = std::move(bytes);
    return true;
}
