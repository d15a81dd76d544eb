#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ContentGeneration;

// Where the bytes of one facet live.
class FacetBacking
{
public:
    virtual ~FacetBacking() = default;
    FacetBacking(const FacetBacking&) = delete;
    FacetBacking& operator=(const FacetBacking&) = delete;

    virtual bool isMemory() const = 0;
    virtual const char* fileName() const = 0;
    virtual void markForDeletion() = 0;
    // Makes a held file permanent; false when the system refused, the file
    // then still held unless its handle was already closed.
    virtual bool keepFile() = 0;
    // Reads the whole facet with the whole-file read statuses (0 ok, 1 not
    // found, 2 access denied or sharing violation, 3 empty, too large or
    // short, 4 out of memory, 5 other).
    virtual bool read(uint32_t* status, uint64_t* size, MemBlock& out) = 0;

    uint64_t id() const { return m_id; }
    uint64_t size() const { return m_size; }

protected:
    explicit FacetBacking(uint64_t size);

private:
    const uint64_t m_id;
    const uint64_t m_size;
};

class MemoryFacetBacking : public FacetBacking
{
public:
    // Null when there are no bytes to hold.
    static std::shared_ptr<FacetBacking> make(const void* bytes, int64_t size);

    bool isMemory() const override { return true; }
    const char* fileName() const override { return ""; }
    void markForDeletion() override {}
    bool keepFile() override { return true; }
    bool read(uint32_t* status, uint64_t* size, MemBlock& out) override;

    explicit MemoryFacetBacking(std::vector<unsigned char>&& bytes);

private:
    std::vector<unsigned char> m_bytes;
};

enum FacetRecordType : uint32_t
{
    FacetPayload = 0,      // bytes held by a backing
    FacetNameOnly = 1,     // also the main format's own record
    FacetUnavailable = 2,  // listed, but its data could not be kept
};

struct FacetRecord
{
    String name;
    uint32_t type = FacetNameOnly;
    uint64_t bytes = 0;
    uint64_t hash = 0;
    bool hasHash = false;
    std::shared_ptr<FacetBacking> backing;
    // The last generation made from this facet; it never keeps one alive.
    mutable std::weak_ptr<ContentGeneration> cache;
};

// An immutable set of an entry's facets; one record (the winner) stands for
// the main format itself. States are shared and never changed in place.
class FacetState
{
public:
    // id 0 takes a new id; a state made with an id read from disk keeps it
    // and raises the counter above it, so that no later state repeats it.
    FacetState(std::vector<FacetRecord>&& records, int winner, uint64_t id = 0);

    uint64_t id() const { return m_id; }
    int winner() const { return m_winner; }
    int count() const { return static_cast<int>(m_records.size()); }
    const std::vector<FacetRecord>& records() const { return m_records; }
    // Null when i is out of range.
    const FacetRecord* record(int i) const;

private:
    const uint64_t m_id;
    const int m_winner;
    const std::vector<FacetRecord> m_records;
};

// The one state of every entry without facets (no records, winner -1).
const std::shared_ptr<FacetState>& emptyFacetState();

bool validateFacetRecords(const std::vector<FacetRecord>& records, int winner);
// A new state with a new id; null when the records fail the validity check.
std::shared_ptr<FacetState> buildFacetState(std::vector<FacetRecord> records, int winner);
// The same with the given id, which is neither 0 nor 2^64 - 1.
std::shared_ptr<FacetState> buildFacetStateWithId(std::vector<FacetRecord> records, int winner, uint64_t id);
// A state with the old id and winner over new records that differ from the
// old ones only in their backings (and a hash a record gains): same count,
// and slot by slot the same name, type and bytes; a hash once taken keeps
// its value. The weak content caches are carried over. Null otherwise.
std::shared_ptr<FacetState> rebuildFacetStateKeepingId(const FacetState& old, std::vector<FacetRecord> records);

// Reads a payload record's bytes from its backing, checked against the
// record's size and hash. False with a load status; records of other types
// give false with status 0.
bool readFacetBytes(const FacetRecord& record, MemBlock& out, uint32_t* loadStatus);

// Marks for deletion every backing of the old state that the new one no
// longer shares; called whenever an entry replaces its state.
void releaseDroppedBackings(const FacetState* oldState, const FacetState* newState);
