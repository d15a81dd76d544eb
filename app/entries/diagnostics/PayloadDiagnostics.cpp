/*
 * Keeps the program's payload diagnostics: counters for requests, outcomes, reloads, decodes,
 * releases and generation lifetimes, and lists of live reference, holder and payload records. The
 * registry in use is reached through an atomic pointer that setPayloadDiagnostics swaps. Each
 * counted change happens under m_lock and raises m_counts.version, so a reader can tell whether a
 * snapshot from counts() is new. Counters saturate, and records draw ids from one increasing
 * counter where 0 means no record.
 */
#include "entries/diagnostics/PayloadDiagnostics.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<PayloadDiagnostics*> installedRegistry{nullptr};

// Saturating, so a counter at UINT64_MAX stays there instead of wrapping to 0.
void increment(uint64_t& counter)
{
    saturatingAdd(counter, 1);
}

void gaugeCreated(PayloadGauge& gauge)
{
    increment(gauge.created);
    increment(gauge.live);
    // peak only rises, holding the highest live count seen.
    gauge.peak = std::max(gauge.peak, gauge.live);
}

void gaugeReleased(PayloadGauge& gauge)
{
    increment(gauge.released);
    // live never goes below zero, even for more releases than creations.
    if (gauge.live > 0)
        --gauge.live;
}

// Linear search for the first record with the id; the removed record is copied out when asked for.
template <typename Record>
bool eraseRecord(std::vector<Record>& records, uint64_t id, Record* removed = nullptr)
{
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (it->id == id) {
            if (removed)
                *removed = *it;
            records.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace

PayloadDiagnostics* payloadDiagnostics()
{
    return installedRegistry.load();
}

void setPayloadDiagnostics(PayloadDiagnostics* registry)
{
    // Swaps in the new pointer; the previous registry is neither returned nor freed.
    installedRegistry.exchange(registry);
}

// A null clock falls back to the default clock.
PayloadDiagnostics::PayloadDiagnostics(PayloadDiagnosticsClock* clock)
    : m_clock(clock ? clock : &defaultPayloadDiagnosticsClock())
{
}

bool PayloadDiagnostics::takeRecordId(uint64_t* id)
{
    // A counter at 0 or at its maximum gives no id, so 0 never goes out as a record id and the
    // counter never wraps.
    if (m_nextRecordId == 0 || m_nextRecordId == UINT64_MAX)
        return false;
    *id = m_nextRecordId++;
    return true;
}

// Sums, over distinct generations, the largest counted size among the references to each, so two
// readers of one generation count once. References to generation 7 at 100 and 150 and to
// generation 9 at 40 sum to 190. The peak is raised only, never lowered.
void PayloadDiagnostics::recomputeReferencedPeak()
{
    uint64_t sum = 0;
    for (size_t i = 0; i < m_references.size(); ++i) {
        const uint64_t generation = m_references[i].generationId;
        bool seenBefore = false;
        for (size_t j = 0; j < i && !seenBefore; ++j)
            seenBefore = m_references[j].generationId == generation;
        if (seenBefore)
            continue;
        uint64_t largest = 0;
        for (size_t j = i; j < m_references.size(); ++j) {
            if (m_references[j].generationId == generation)
                largest = std::max(largest, m_references[j].countedSize);
        }
        saturatingAdd(sum, largest);
    }
    if (sum > m_counts.referencedBytesPeak)
        m_counts.referencedBytesPeak = sum;
}

void PayloadDiagnostics::countRequest(const ContentRequest& request)
{
    // Only requests without a purpose are counted, so the common case never
    // takes the lock.
    if (request.purpose != ContentPurpose::Unspecified || request.surface >= kPayloadSurfaces)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    increment(m_counts.unspecifiedPurposeRequests[request.surface]);
    increment(m_counts.version);
}

void PayloadDiagnostics::countOutcome(uint32_t status)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Statuses out of range are dropped after taking the lock, without touching version.
    if (status >= kResolutionStatuses)
        return;
    increment(m_counts.outcomes[status]);
    increment(m_counts.version);
}

void PayloadDiagnostics::countCacheHit()
{
    std::lock_guard<std::mutex> guard(m_lock);
    increment(m_counts.cacheHits);
    increment(m_counts.version);
}

void PayloadDiagnostics::countCell(const ContentRequest& request, uint32_t status, uint32_t reason)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Cells are counted by purpose and surface; a reason not below kLoadStatuses counts in total
    // and status only.
    if (request.purpose >= kPayloadPurposes || request.surface >= kPayloadSurfaces || status >= kResolutionStatuses)
        return;
    PayloadRequestCell& cell = m_counts.cells[request.purpose][request.surface];
    increment(cell.total);
    increment(cell.byStatus[status]);
    if (reason < kLoadStatuses)
        increment(cell.byReason[reason]);
    increment(m_counts.version);
}

void PayloadDiagnostics::countReload(const ContentRequest& request, bool loaded, uint32_t loadStatus,
                                     uint64_t bytes, uint64_t micros)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (request.purpose >= kPayloadPurposes)
        return;
    // Reloads are tallied per purpose; failure reasons go to the shared loadFailures table.
    PayloadReloadRow& row = m_counts.reloads[request.purpose];
    increment(row.attempts);
    saturatingAdd(row.micros, micros);
    if (loaded) {
        increment(row.loaded);
        saturatingAdd(row.bytesLoaded, bytes);
    } else {
        increment(row.failed);
        if (loadStatus < kLoadStatuses)
            increment(m_counts.loadFailures[loadStatus]);
    }
    increment(m_counts.version);
}

void PayloadDiagnostics::countLoadFailure(uint32_t loadStatus)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (loadStatus >= kLoadStatuses)
        return;
    increment(m_counts.loadFailures[loadStatus]);
    increment(m_counts.version);
}

void PayloadDiagnostics::countRelease(uint64_t bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    increment(m_counts.releases);
    saturatingAdd(m_counts.releasedBytes, bytes);
    increment(m_counts.version);
}

void PayloadDiagnostics::countGenerationCreated(uint32_t facetFlag, uint64_t bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    increment(m_counts.generations.created);
    saturatingAdd(m_counts.generations.createdBytes, bytes);
    // Kind 0 or 1 also counts per kind; any other flag counts only in the totals.
    if (facetFlag <= 1) {
        increment(m_counts.generationsByKind[facetFlag].created);
        saturatingAdd(m_counts.generationsByKind[facetFlag].createdBytes, bytes);
    }
    increment(m_counts.version);
}

void PayloadDiagnostics::countGenerationGrowth(uint32_t facetFlag, uint64_t bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Growth adds bytes without counting another generation.
    saturatingAdd(m_counts.generations.createdBytes, bytes);
    if (facetFlag <= 1)
        saturatingAdd(m_counts.generationsByKind[facetFlag].createdBytes, bytes);
    increment(m_counts.version);
}

void PayloadDiagnostics::countGenerationDestroyed(uint32_t facetFlag, uint64_t bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    increment(m_counts.generations.destroyed);
    saturatingAdd(m_counts.generations.destroyedBytes, bytes);
    if (facetFlag <= 1) {
        increment(m_counts.generationsByKind[facetFlag].destroyed);
        saturatingAdd(m_counts.generationsByKind[facetFlag].destroyedBytes, bytes);
    }
    increment(m_counts.version);
}

void PayloadDiagnostics::countDecode(bool success, uint32_t code, uint64_t bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    increment(m_counts.decodeAttempts);
    saturatingAdd(m_counts.decodedBytes, bytes);
    // A failure code of 6 or more counts the attempt and bytes but no failure bucket.
    if (success)
        increment(m_counts.decodeSuccesses);
    else if (code < 6)
        increment(m_counts.decodeFailures[code]);
    increment(m_counts.version);
}

void PayloadDiagnostics::countFacetUpdateFailure()
{
    std::lock_guard<std::mutex> guard(m_lock);
    increment(m_counts.facetUpdateFailures);
    increment(m_counts.version);
}

void PayloadDiagnostics::countRemovalReason(uint32_t reason)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (reason >= 6)
        return;
    increment(m_counts.removalReasons[reason]);
    increment(m_counts.version);
}

uint64_t PayloadDiagnostics::registerReference(const ContentRequest& request, uint64_t entryId, uint64_t revision,
                                               uint32_t form, uint32_t facetFlag, uint64_t generationId,
                                               uint64_t byteSize, uint64_t countedSize, bool reloaded,
                                               bool fromCache)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PayloadReferenceRecord record;
    // Id exhaustion and a failing push_back both return 0 and count a registration failure.
    if (!takeRecordId(&record.id)) {
        increment(m_counts.referenceRegistrationFailures);
        increment(m_counts.version);
        return 0;
    }
    record.request = request;
    record.time = m_clock->nowMicros();
    record.entryId = entryId;
    record.revision = revision;
    record.generationId = generationId;
    record.byteSize = byteSize;
    record.countedSize = countedSize;
    record.form = form;
    record.facet = facetFlag;
    record.reloaded = reloaded ? 1 : 0;
    record.fromCache = fromCache ? 1 : 0;
    try {
        m_references.push_back(record);
    } catch (...) {
        increment(m_counts.referenceRegistrationFailures);
        increment(m_counts.version);
        return 0;
    }
    gaugeCreated(m_counts.references);
    // The referenced-bytes peak is recomputed over all live references after each addition.
    recomputeReferencedPeak();
    increment(m_counts.version);
    return record.id;
}

uint64_t PayloadDiagnostics::registerHolder(const ContentRequest& request, uint64_t value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PayloadHolderRecord record;
    // Id exhaustion returns 0 here without counting a failure or changing version.
    if (!takeRecordId(&record.id))
        return 0;
    record.request = request;
    record.time = m_clock->nowMicros();
    record.value = value;
    m_holders.push_back(record);
    gaugeCreated(m_counts.holders);
    increment(m_counts.version);
    return record.id;
}

bool PayloadDiagnostics::unregisterReference(uint64_t id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // An unknown id, including 0, returns false and changes nothing.
    if (!eraseRecord(m_references, id))
        return false;
    gaugeReleased(m_counts.references);
    increment(m_counts.version);
    return true;
}

bool PayloadDiagnostics::unregisterHolder(uint64_t id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!eraseRecord(m_holders, id))
        return false;
    gaugeReleased(m_counts.holders);
    increment(m_counts.version);
    return true;
}

void PayloadDiagnostics::updateReferencedBytes(uint64_t generationId, uint64_t countedSize)
{
    // Generation id 0 is ignored before taking the lock.
    if (generationId == 0)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    bool changed = false;
    for (PayloadReferenceRecord& record : m_references) {
        // Every reference to the generation takes the new size; the peak is recomputed only when
        // one actually changed.
        if (record.generationId == generationId && record.countedSize != countedSize) {
            record.countedSize = countedSize;
            changed = true;
        }
    }
    if (!changed)
        return;
    recomputeReferencedPeak();
    increment(m_counts.version);
}

uint64_t PayloadDiagnostics::addPayload(uint64_t owner, uint32_t kind, uint32_t subKind, uint64_t size,
                                        uint64_t bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PayloadRecord record;
    if (!takeRecordId(&record.id)) {
        increment(m_counts.payloadRegistrationFailures);
        increment(m_counts.version);
        return 0;
    }
    record.owner = owner;
    record.kind = kind;
    record.time = m_clock->nowMicros();
    record.subKind = subKind;
    record.size = size;
    record.bytes = bytes;
    try {
        m_payloads.push_back(record);
    } catch (...) {
        increment(m_counts.payloadRegistrationFailures);
        increment(m_counts.version);
        return 0;
    }
    // The live byte total and its peak grow with each payload added.
    gaugeCreated(m_counts.payloads);
    saturatingAdd(m_counts.livePayloadBytes, bytes);
    m_counts.livePayloadBytesPeak = std::max(m_counts.livePayloadBytesPeak, m_counts.livePayloadBytes);
    increment(m_counts.version);
    return record.id;
}

bool PayloadDiagnostics::growPayload(uint64_t id, uint64_t size, uint64_t bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // An unknown id returns false; a match adds to the record's grown totals and to the live
    // bytes.
    for (PayloadRecord& record : m_payloads) {
        if (record.id != id)
            continue;
        saturatingAdd(record.grownSize, size);
        saturatingAdd(record.grownBytes, bytes);
        increment(record.growCount);
        record.grown = 1;
        saturatingAdd(m_counts.livePayloadBytes, bytes);
        m_counts.livePayloadBytesPeak = std::max(m_counts.livePayloadBytesPeak, m_counts.livePayloadBytes);
        increment(m_counts.version);
        return true;
    }
    return false;
}

bool PayloadDiagnostics::removePayload(uint64_t id, uint32_t reason, bool evicted)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PayloadRecord removed;
    if (!eraseRecord(m_payloads, id, &removed))
        return false;
    gaugeReleased(m_counts.payloads);
    // The live total loses the record's original and grown bytes together, clamped at 0 instead of
    // wrapping.
    uint64_t recordBytes = removed.bytes;
    saturatingAdd(recordBytes, removed.grownBytes);
    m_counts.livePayloadBytes = m_counts.livePayloadBytes > recordBytes ? m_counts.livePayloadBytes - recordBytes : 0;
    // Reasons of 6 or more are not counted, and an eviction is counted only with a valid reason.
    if (reason < 6) {
        increment(m_counts.removalReasons[reason]);
        if (evicted)
            increment(m_counts.evictions);
    }
    increment(m_counts.version);
    return true;
}

PayloadDiagnosticsCounts PayloadDiagnostics::counts() const
{
    // Returns a copy under the lock, so the snapshot stays consistent while counting goes on.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_counts;
}

std::vector<PayloadReferenceRecord> PayloadDiagnostics::referenceRecords() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_references;
}

std::vector<PayloadHolderRecord> PayloadDiagnostics::holderRecords() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_holders;
}

std::vector<PayloadRecord> PayloadDiagnostics::payloadRecords() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_payloads;
}
