/*
 * Resolves an entry's main content, or one of its facets, into a ContentRef, and manages which
 * content generation the entry keeps resident. Main content is looked for in a fixed order: the
 * resident generation, then the weak cache if its id still matches, then a reload from the payload
 * file, which becomes current. A facet uses its record's own weak cache and, after a read, stores
 * the hash it took into a rebuilt facet state. A large payload is dropped again after a read when
 * pinning, staleness and a probe of the payload file allow it, leaving only the weak cache.
 */
#include "entries/classes/ClipboardEntry.h"

#include "base/Fnv1a.h"
#include "entries/diagnostics/PayloadDiagnostics.h"

#include <algorithm>

namespace {

// Stays 0 unless withPayloadDiagnostics runs the callback; elapsedMicros treats a 0 as no
// measurement.
uint64_t diagnosticsClock()
{
    uint64_t now = 0;
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) { now = registry.nowMicros(); });
    return now;
}

// A missing reading or a clock that went backwards gives 0 instead of a wrapped value: start 100
// and end 90 give 0, start 100 and end 250 give 150.
uint64_t elapsedMicros(uint64_t start, uint64_t end)
{
    return (start == 0 || end == 0 || end < start) ? 0 : end - start;
}

void countOutcome(uint32_t status)
{
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) { registry.countOutcome(status); });
}

void countCell(const ContentRequest& request, uint32_t status, uint32_t reason)
{
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) { registry.countCell(request, status, reason); });
}

void countReload(const ContentRequest& request, const std::shared_ptr<ContentGeneration>& generation,
                 uint32_t loadStatus, uint64_t micros)
{
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) {
        registry.countReload(request, generation != nullptr, loadStatus, generation ? generation->byteSize() : 0,
                             micros);
    });
}

// Returns the same result so each exit fits in one line; the reference is whatever was set before,
// empty on every failure path.
ContentResult& finish(ContentResult& result, uint32_t status)
{
    result.status = status;
    return result;
}

// No reason is counted for cells whose reason is out of the table.
constexpr uint32_t kNoReason = 6;

} // namespace

// An installed view state's flag decides; without one, the winner's byte count must be strictly
// above kLargePayloadBytes.
bool ClipboardEntry::isLargePayload() const
{
    return viewState ? viewState->large : winnerBytes > kLargePayloadBytes;
}

// Resolves and then lets a large payload go again, so the returned reference may be the only thing
// keeping the generation alive.
ContentResult& ClipboardEntry::getContent(ContentResult& result, const ContentRequest& request)
{
    return resolveContent(result, request, true);
}

ContentResult& ClipboardEntry::resolveContent(ContentResult& result, const ContentRequest& request,
                                              bool releaseIfLargeAfter)
{
    // Reset first, so every early return leaves an empty reference beside its status.
    result.ref.reset();
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) { registry.countRequest(request); });
    // File-list entries are refused before any cache lookup or load.
    if (typeCode() == FileListEntryType) {
        countOutcome(ContentNotSupported);
        return finish(result, ContentNotSupported);
    }

    std::shared_ptr<ContentGeneration> generation = currentContent;
    bool fromCache = false;
    bool reloaded = false;
    // The weak cache is used only when its id is nonzero and equals the generation it still points
    // to; an older generation there is ignored and a reload follows.
    if (!generation && cachedContentId != 0) {
        std::shared_ptr<ContentGeneration> cached = contentCache.lock();
        if (cached && cached->generationId() == cachedContentId) {
            generation = std::move(cached);
            fromCache = true;
            withPayloadDiagnostics([](PayloadDiagnostics& registry) { registry.countCacheHit(); });
        }
    }
    if (!generation) {
        const uint64_t start = diagnosticsClock();
        // Starts as reason 5, so a load that neither succeeds nor sets a status is counted as
        // another error.
        uint32_t loadStatus = LoadOtherError;
        try {
            loadMainPayload(generation, loadStatus);
        } catch (...) {
            loadStatus = LoadNotInstalled;
            generation.reset();
        }
        // Counted on success and on failure alike, with the load status as reason and the elapsed
        // time.
        countReload(request, generation, loadStatus, elapsedMicros(start, diagnosticsClock()));
        if (!generation) {
            countOutcome(ContentUnavailable);
            return finish(result, ContentUnavailable);
        }
        reloaded = true;
    }

    ContentRef ref(generation, request, id, contentRevision, reloaded, fromCache);
    // An empty reference is reported as unavailable, like a failed load.
    if (ref.isEmpty()) {
        countOutcome(ContentUnavailable);
        return finish(result, ContentUnavailable);
    }
    // Only a reloaded generation becomes current; a cache hit is handed out without becoming
    // resident again.
    if (reloaded)
        adoptContent(ref);
    // Runs after adoption, so a freshly loaded large payload can be released at once while the
    // reference still holds it.
    if (releaseIfLargeAfter)
        releaseLargePayload(false);
    countOutcome(ContentOk);
    result.ref = std::move(ref);
    return finish(result, ContentOk);
}

// Facet slots are resolved separately from the main content; the winning slot is answered like an
// absent record.
ContentResult& ClipboardEntry::resolveFacetContent(ContentResult& result, int slot, const ContentRequest& request)
{
    result.ref.reset();
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) { registry.countRequest(request); });
    // A local copy keeps the state alive even when facetState is replaced further down.
    const std::shared_ptr<FacetState> state = facetState;
    const FacetRecord* record = state ? state->record(slot) : nullptr;
    if (!record || slot == state->winner()) {
        countOutcome(ContentMissing);
        countCell(request, ContentMissing, kNoReason);
        return finish(result, ContentMissing);
    }
    // Name-only facets carry no bytes to return.
    if (record->type == FacetNameOnly) {
        countOutcome(ContentNotSupported);
        countCell(request, ContentNotSupported, kNoReason);
        return finish(result, ContentNotSupported);
    }
    // Anything other than a payload facet with a backing is counted with reason 0, no file.
    if (record->type != FacetPayload || !record->backing) {
        countOutcome(ContentUnavailable);
        countCell(request, ContentUnavailable, LoadNoFile);
        return finish(result, ContentUnavailable);
    }

    // A live weak cache skips the read entirely.
    std::shared_ptr<ContentGeneration> generation = record->cache.lock();
    const bool fromCache = generation != nullptr;
    if (fromCache) {
        withPayloadDiagnostics([](PayloadDiagnostics& registry) { registry.countCacheHit(); });
    } else {
        const uint64_t start = diagnosticsClock();
        uint32_t loadStatus = LoadOtherError;
        MemBlock bytes;
        // The stored hash is kept; without one, FNV-1a 64 is taken over the bytes just read.
        uint64_t hash = record->hash;
        if (readFacetBytes(*record, bytes, &loadStatus)) {
            if (!record->hasHash)
                hash = fnv1a64(bytes.getMemory(), static_cast<size_t>(bytes.getSize()));
            generation = makeFacetGeneration(record->name.getValue(), std::move(bytes));
            // A read that succeeded but gave no generation is counted as reason 4.
            if (!generation)
                loadStatus = LoadNotInstalled;
        }
        countReload(request, generation, loadStatus, elapsedMicros(start, diagnosticsClock()));
        if (!generation) {
            countOutcome(ContentUnavailable);
            countCell(request, ContentUnavailable, loadStatus);
            return finish(result, ContentUnavailable);
        }
        record->cache = generation;
        if (!record->hasHash) {
            // Keep the hash that was just taken, so that later reads can
            // check the bytes against it.
            std::vector<FacetRecord> records = state->records();
            FacetRecord& updated = records[static_cast<size_t>(slot)];
            updated.bytes = generation->byteSize();
            updated.hash = hash;
            updated.hasHash = true;
            if (std::shared_ptr<FacetState> hashed = buildFacetState(std::move(records), state->winner()))
                facetState = std::move(hashed);
        }
    }
    // A pinned entry keeps each facet generation it hands out, so the weak caches cannot expire
    // while it stays pinned.
    if (pinned)
        holdContent(generation);

    // For a facet, reloaded is simply the opposite of fromCache.
    ContentRef ref(generation, request, id, contentRevision, !fromCache, fromCache);
    if (ref.isEmpty()) {
        countOutcome(ContentUnavailable);
        countCell(request, ContentUnavailable, LoadNotInstalled);
        return finish(result, ContentUnavailable);
    }
    countOutcome(ContentOk);
    countCell(request, ContentOk, kNoReason);
    result.ref = std::move(ref);
    return finish(result, ContentOk);
}

void ClipboardEntry::adoptContent(const ContentRef& ref)
{
    // A null generation is ignored; makeCurrent needs a non-null one.
    if (ref.generation())
        makeCurrent(ref.generation());
}

// Sets the strong pointer, the weak cache and its id together, so a later release can still find
// the same generation; a text entry also shares the generation's string.
void ClipboardEntry::makeCurrent(const std::shared_ptr<ContentGeneration>& generation)
{
    currentContent = generation;
    contentCache = generation;
    cachedContentId = generation->generationId();
    if (const TextContentGeneration* textGeneration = asTextGeneration(generation.get()))
        text = textGeneration->text();
}

// Returns 1 when a resident generation was dropped, 0 when there was none. The weak cache and its
// id keep pointing at it, so a reader still holding the generation lets resolveContent find it
// without a reload.
int ClipboardEntry::releaseResidentPayload()
{
    if (!currentContent)
        return 0;
    contentCache = currentContent;
    cachedContentId = currentContent->generationId();
    const uint64_t bytes = currentContent->byteSize();
    currentContent.reset();
    // The string is shared with the generation (and its readers); the entry
    // lets go of it instead of emptying it.
    if (typeCode() == TextEntryType && isLargePayload())
        text = std::make_shared<String>();
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) { registry.countRelease(bytes); });
    return 1;
}

// force only skips the displayable-text check; pinning, size, type, staleness and the payload
// probe still apply.
void ClipboardEntry::releaseLargePayload(bool force)
{
    if (!currentContent || pinned || !isLargePayload() || typeCode() == FileListEntryType)
        return;
    if (!force && !hasDisplayableText())
        return;
    // Until the next save rewrites it, MAIN holds the payload from before
    // the last change: the resident one is the only copy.
    if (mainFileStale || !probePayload())
        return;
    releaseResidentPayload();
}

// Unpinning drops the held facet generations and then tries to release a large resident payload.
void ClipboardEntry::setPinned(bool flag)
{
    if (pinned == flag)
        return;
    pinned = flag;
    if (!pinned) {
        heldContent.clear();
        releaseLargePayload(false);
    }
}

void ClipboardEntry::holdContent(const std::shared_ptr<ContentGeneration>& generation)
{
    // Null generations and duplicates are not added, so each generation is held at most once.
    if (!generation || std::find(heldContent.begin(), heldContent.end(), generation) != heldContent.end())
        return;
    heldContent.push_back(generation);
}

void ClipboardEntry::replaceFacetState(const std::shared_ptr<FacetState>& state)
{
    // The old state is kept alive until releaseDroppedBackings has compared it with the new one;
    // the held generations are dropped with it.
    const std::shared_ptr<FacetState> old = facetState;
    facetState = state;
    releaseDroppedBackings(old.get(), facetState.get());
    heldContent.clear();
}

// Publishes at most once per call and only in the mode that fits: first publication only at
// revision 0, pending content only after it, pending facets only when no content is pending. Each
// publication raises contentRevision by one, so the first takes it from 0 to 1.
void ClipboardEntry::commitPendingState(int mode, const std::shared_ptr<ResidentViewState>& view)
{
    if (!view)
        return;
    bool publish = false;
    if (mode == CommitFirstPublication) {
        publish = contentRevision == 0;
    } else if (mode == CommitPendingContent) {
        publish = contentRevision != 0 && pendingContent;
        if (publish) {
            makeCurrent(pendingContent);
            pendingContent.reset();
        }
    } else if (mode == CommitPendingFacets) {
        publish = contentRevision != 0 && pendingFacetState && !pendingContent;
    }
    if (!publish)
        return;
    // The first publication changes neither the content nor, without a
    // pending state, the facets: an index the folder holds for them stays
    // current through it.
    const bool indexCurrent = mode == CommitFirstPublication && !pendingFacetState && facetState &&
                              savedFacetStateId == facetState->id() && savedFacetRevision == contentRevision;

    uint64_t token = 0;
    if (pendingFacetState) {
        const std::shared_ptr<FacetState> pending = std::move(pendingFacetState);
        pendingFacetState.reset();
        token = pendingFacetToken;
        pendingFacetToken = 0;
        replaceFacetState(pending);
    }
    installView(view);
    ++contentRevision;
    // The saved index is recorded only for a nonzero token equal to the installed state's id;
    // otherwise a first publication only carries the saved revision forward to the new one.
    if (token != 0 && facetState && token == facetState->id()) {
        savedFacetStateId = token;
        savedFacetRevision = contentRevision;
    } else if (indexCurrent) {
        savedFacetRevision = contentRevision;
    }
}
