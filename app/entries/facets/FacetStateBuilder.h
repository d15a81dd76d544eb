#pragma once

#include "entries/facets/FacetState.h"

#include <cstdint>
#include <memory>
#include <vector>

// A mutable copy of a facet state from which the next state is built.
class FacetStateBuilder
{
public:
    FacetStateBuilder() = default;
    // The state's records and winner; the total starts at 0.
    explicit FacetStateBuilder(const FacetState& state);

    // A payload record with a memory copy of the bytes; refused for an empty
    // name, no bytes, a size below 1 or a total that would overflow.
    bool addPayload(const char* name, const void* bytes, int64_t size, uint64_t hash);
    bool addNameOnly(const char* name);
    // Any slot but the winner's; a winner above it moves down by one.
    bool remove(int slot);
    // Only while there is no winner: a name-only record inserted at the
    // position (clamped to 0..count) becomes the winner.
    bool insertMain(const char* name, int position);
    // A new state with a new id, through the validity check; null otherwise.
    std::shared_ptr<FacetState> build() const;

    int count() const { return static_cast<int>(m_records.size()); }
    int winner() const { return m_winner; }
    uint64_t total() const { return m_total; }
    const std::vector<FacetRecord>& records() const { return m_records; }

private:
    std::vector<FacetRecord> m_records;
    int m_winner = -1;
    uint64_t m_total = 0;
};
