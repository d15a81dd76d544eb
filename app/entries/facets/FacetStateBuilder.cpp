/*
 * Builds the next facet state from a mutable copy of a current one. Records can be added, removed,
 * or given a main-format winner. build passes a copy of the records through buildFacetState's
 * validity check, so the builder stays usable afterwards. The running total counts only the
 * payload bytes added through this builder.
 */
#include "entries/facets/FacetStateBuilder.h"

#include <algorithm>

FacetStateBuilder::FacetStateBuilder(const FacetState& state) : m_records(state.records()), m_winner(state.winner())
{
}

bool FacetStateBuilder::addPayload(const char* name, const void* bytes, int64_t size, uint64_t hash)
{
    // The overflow test comes before the add, so m_total plus size never wraps.
    if (!name || !*name || !bytes || size < 1 || m_total > UINT64_MAX - static_cast<uint64_t>(size))
        return false;
    std::shared_ptr<FacetBacking> backing = MemoryFacetBacking::make(bytes, size);
    if (!backing)
        return false;
    try {
        FacetRecord record;
        record.name = name;
        record.type = FacetPayload;
        record.bytes = static_cast<uint64_t>(size);
        record.hash = hash;
        record.hasHash = true;
        record.backing = std::move(backing);
        m_records.push_back(std::move(record));
    } catch (...) {
        return false;
    }
    m_total += static_cast<uint64_t>(size);
    return true;
}

bool FacetStateBuilder::addNameOnly(const char* name)
{
    if (!name || !*name)
        return false;
    try {
        FacetRecord record;
        record.name = name;
        m_records.push_back(std::move(record));
    } catch (...) {
        return false;
    }
    return true;
}

bool FacetStateBuilder::remove(int slot)
{
    if (slot < 0 || slot >= count() || slot == m_winner)
        return false;
    // Erasing shifts later slots down, so winner 3 becomes 2 after slot 1 is removed.
    m_records.erase(m_records.begin() + slot);
    if (m_winner > slot)
        --m_winner;
    return true;
}

bool FacetStateBuilder::insertMain(const char* name, int position)
{
    if (m_winner >= 0 || !name || !*name)
        return false;
    // For example, position 10 with 3 records inserts at 3, the end.
    const int at = std::clamp(position, 0, count());
    try {
        FacetRecord record;
        record.name = name;
        m_records.insert(m_records.begin() + at, std::move(record));
    } catch (...) {
        return false;
    }
    m_winner = at;
    return true;
}

std::shared_ptr<FacetState> FacetStateBuilder::build() const
{
    return buildFacetState(m_records, m_winner);
}
