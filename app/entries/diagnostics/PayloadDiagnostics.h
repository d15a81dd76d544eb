/*
 * Declares a registry that adds payload activity into one PayloadDiagnosticsCounts block and keeps
 * vectors of reference, holder and payload records. Each record is found by an id taken from one
 * shared counter. Callers reach the registry through a process-wide pointer, usually via
 * withPayloadDiagnostics, which does nothing when none is installed. The register and add calls
 * return ids, and the unregister, remove and grow calls take those ids back. counts() and the
 * record accessors return copies, and timestamps come from the injected clock.
 */
#pragma once

#include "entries/content/ContentRequest.h"
#include "entries/diagnostics/PayloadDiagnosticsClock.h"

#include <cstdint>
#include <mutex>
#include <vector>

// The payload diagnostics registry: a passive accumulator of what happens to
// payloads (requests and outcomes, cache hits, reloads, releases, content
// generations, facet decodes, live references, holders and payload buffers).
// It changes nothing in its callers' behaviour, and every caller works
// unchanged when no registry is installed. Counters saturate instead of
// wrapping.

inline constexpr int kPayloadPurposes = 11;
// These sizes fix the dimensions of the counter arrays below; for example cells holds 11 × 13 =
// 143 request cells, one for each pair of purpose and surface.
inline constexpr int kPayloadSurfaces = 13;
inline constexpr int kResolutionStatuses = 5;
inline constexpr int kLoadStatuses = 6;

// Events created and released, plus a current level and its high-water mark; the counts keep one
// gauge each for holders, references and payloads.
struct PayloadGauge
{
    uint64_t created = 0;
    uint64_t released = 0;
    uint64_t live = 0;
    uint64_t peak = 0;
};

// One row per purpose in the reloads array of the counts.
struct PayloadReloadRow
{
    uint64_t attempts = 0;
    uint64_t loaded = 0;
    uint64_t failed = 0;
    uint64_t bytesLoaded = 0;
    uint64_t micros = 0;
};

// One cell per purpose and surface; byStatus is sized by kResolutionStatuses and byReason by
// kLoadStatuses.
struct PayloadRequestCell
{
    uint64_t total = 0;
    uint64_t byStatus[kResolutionStatuses] = {};
    uint64_t byReason[kLoadStatuses] = {};
};

struct PayloadGenerationCounts
{
    uint64_t created = 0;
    uint64_t createdBytes = 0;
    uint64_t destroyed = 0;
    uint64_t destroyedBytes = 0;
};

// Kept while a reference is registered and found by the id that registerReference returned; the
// bool flags are stored as single bytes.
struct PayloadReferenceRecord
{
    uint64_t id = 0;
    ContentRequest request;
    uint64_t time = 0;
    uint64_t entryId = 0;
    uint64_t revision = 0;
    uint64_t generationId = 0;
    uint64_t byteSize = 0;
    uint64_t countedSize = 0;
    uint32_t form = 0;
    uint32_t facet = 0;
    uint8_t reloaded = 0;
    uint8_t fromCache = 0;
};

struct PayloadHolderRecord
{
    uint64_t id = 0;
    ContentRequest request;
    uint64_t time = 0;
    uint64_t value = 0;
};

// Kept while a payload buffer is registered; owner, kind, subKind, size and bytes take the
// addPayload arguments of the same names.
struct PayloadRecord
{
    uint64_t id = 0;
    uint64_t owner = 0;
    uint32_t kind = 0;
    uint64_t time = 0;
    uint32_t subKind = 0;
    uint64_t size = 0;
    uint64_t bytes = 0;
    uint64_t grownSize = 0;
    uint64_t grownBytes = 0;
    uint64_t growCount = 0;
    uint8_t grown = 0;
};

// Everything the registry counts, copied out under its lock.
struct PayloadDiagnosticsCounts
{
    uint64_t version = 0;
    PayloadGauge holders;
    PayloadGauge references;
    PayloadGauge payloads;
    PayloadReloadRow reloads[kPayloadPurposes];
    PayloadRequestCell cells[kPayloadPurposes][kPayloadSurfaces];
    PayloadGenerationCounts generationsByKind[2];   // 0 main content, 1 facet
    PayloadGenerationCounts generations;
    uint64_t releases = 0;
    uint64_t releasedBytes = 0;
    uint64_t loadFailures[kLoadStatuses] = {};
    uint64_t cacheHits = 0;
    uint64_t outcomes[kResolutionStatuses] = {};
    uint64_t unspecifiedPurposeRequests[kPayloadSurfaces] = {};
    uint64_t referencedBytesPeak = 0;
    uint64_t decodeAttempts = 0;
    uint64_t decodeSuccesses = 0;
    uint64_t decodedBytes = 0;
    uint64_t decodeFailures[6] = {};
    uint64_t livePayloadBytes = 0;
    uint64_t livePayloadBytesPeak = 0;
    uint64_t removalReasons[6] = {};
    uint64_t evictions = 0;
    uint64_t payloadRegistrationFailures = 0;
    uint64_t referenceRegistrationFailures = 0;
    uint64_t facetUpdateFailures = 0;
};

class PayloadDiagnostics
{
public:
    // Without a clock the default performance-counter clock is used.
    explicit PayloadDiagnostics(PayloadDiagnosticsClock* clock = nullptr);
    // Copying is deleted because the instance owns a mutex and is shared through the process-wide
    // pointer.
    PayloadDiagnostics(const PayloadDiagnostics&) = delete;
    PayloadDiagnostics& operator=(const PayloadDiagnostics&) = delete;

    void countRequest(const ContentRequest& request);
    void countOutcome(uint32_t status);
    void countCacheHit();
    void countCell(const ContentRequest& request, uint32_t status, uint32_t reason);
    void countReload(const ContentRequest& request, bool loaded, uint32_t loadStatus, uint64_t bytes,
                     uint64_t micros);
    void countLoadFailure(uint32_t loadStatus);
    void countRelease(uint64_t bytes);
    void countGenerationCreated(uint32_t facetFlag, uint64_t bytes);
    void countGenerationGrowth(uint32_t facetFlag, uint64_t bytes);
    void countGenerationDestroyed(uint32_t facetFlag, uint64_t bytes);
    void countDecode(bool success, uint32_t code, uint64_t bytes);
    void countFacetUpdateFailure();
    void countRemovalReason(uint32_t reason);

    // PayloadDiagnosticsTicket treats a returned id of 0 as no registration and makes an empty
    // ticket from it.
    uint64_t registerReference(const ContentRequest& request, uint64_t entryId, uint64_t revision, uint32_t form,
                               uint32_t facetFlag, uint64_t generationId, uint64_t byteSize, uint64_t countedSize,
                               bool reloaded, bool fromCache);
    uint64_t registerHolder(const ContentRequest& request, uint64_t value);
    bool unregisterReference(uint64_t id);
    bool unregisterHolder(uint64_t id);
    void updateReferencedBytes(uint64_t generationId, uint64_t countedSize);

    uint64_t addPayload(uint64_t owner, uint32_t kind, uint32_t subKind, uint64_t size, uint64_t bytes);
    bool growPayload(uint64_t id, uint64_t size, uint64_t bytes);
    bool removePayload(uint64_t id, uint32_t reason, bool evicted);

    // Forwards to the clock without taking m_lock; this needs m_clock to be set.
    uint64_t nowMicros() { return m_clock->nowMicros(); }

    PayloadDiagnosticsCounts counts() const;
    std::vector<PayloadReferenceRecord> referenceRecords() const;
    std::vector<PayloadHolderRecord> holderRecords() const;
    std::vector<PayloadRecord> payloadRecords() const;

private:
    bool takeRecordId(uint64_t* id);
    void recomputeReferencedPeak();

    PayloadDiagnosticsClock* m_clock;
    // Mutable so that the const accessors can lock it.
    mutable std::mutex m_lock;
    // Ids start at 1, which leaves 0 free to mean no record to the tickets.
    uint64_t m_nextRecordId = 1;
    PayloadDiagnosticsCounts m_counts;
    std::vector<PayloadReferenceRecord> m_references;
    std::vector<PayloadHolderRecord> m_holders;
    std::vector<PayloadRecord> m_payloads;
};

// The process-wide registry, or null when none is installed.
PayloadDiagnostics* payloadDiagnostics();
void setPayloadDiagnostics(PayloadDiagnostics* registry);

// Runs fn with the installed registry, if any. Counting is lost, never the
// payload operation: whatever the registry raises is swallowed.
template <typename Fn>
void withPayloadDiagnostics(Fn&& fn)
{
    // A null registry means diagnostics are off, so fn is never called.
    PayloadDiagnostics* registry = payloadDiagnostics();
    if (!registry)
        return;
    // Any exception from fn, bad_alloc included, ends here; the payload operation that called this
    // carries on.
    try {
        fn(*registry);
    } catch (...) {
    }
}

// Adds with saturation at the largest value.
inline void saturatingAdd(uint64_t& counter, uint64_t value)
{
    // Comparing against UINT64_MAX - value avoids the wrap itself; for example, counter =
    // UINT64_MAX - 2 plus 5 gives UINT64_MAX, not 2.
    counter = (counter > UINT64_MAX - value) ? UINT64_MAX : counter + value;
}
