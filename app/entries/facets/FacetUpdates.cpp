/*
 * Stages formats into a copy of an entry's facet state and installs the result on commit.
 * beginFacetUpdate records the entry's id, contentRevision and FacetState, and copies that state's
 * records into a builder. stageFacetInUpdate adds records to the builder within the record and
 * byte bounds. commitFacetUpdate first checks that the entry has not moved on, adds the main
 * format's record when the builder has no winner, builds the new state and passes it to
 * finalizeFacetChange. Any refusal marks the update failed, and an update can be committed only
 * once.
 */
#include "entries/classes/ClipboardEntry.h"

#include "base/Fnv1a.h"
#include "entries/facets/FacetEngine.h"
#include "entries/facets/FacetUpdate.h"

namespace {

uint64_t payloadBytesOf(const FacetState& state, bool* overflow)
{
    uint64_t total = 0;
    for (int slot = 0; slot < state.count(); ++slot) {
        const FacetRecord& record = *state.record(slot);
        if (slot == state.winner() || record.type != FacetPayload)
            continue;
        // The flag is set, but the sum still wraps; beginFacetUpdate discards the total whenever
        // the flag is set.
        if (total > UINT64_MAX - record.bytes)
            *overflow = true;
        total += record.bytes;
    }
    return total;
}

bool updateIsStale(const ClipboardEntry& entry, const FacetUpdate& update)
{
    // Any change since beginFacetUpdate counts as stale: a different entry, a new content
    // revision, a lost or replaced state, or a state with a different id.
    return entry.id != update.entryId || entry.contentRevision != update.token || !entry.facetState ||
           entry.facetState != update.base || entry.facetState->id() != update.baseId;
}

} // namespace

std::unique_ptr<FacetUpdate> ClipboardEntry::beginFacetUpdate()
{
    bool overflow = false;
    const uint64_t baseBytes = facetState ? payloadBytesOf(*facetState, &overflow) : 0;
    if (overflow)
        return nullptr;
    std::unique_ptr<FacetUpdate> update;
    try {
        update = std::make_unique<FacetUpdate>();
    } catch (...) {
        return nullptr;
    }
    update->entryId = id;
    update->token = contentRevision;
    update->base = facetState;
    update->baseId = facetState ? facetState->id() : 0;
    update->baseBytes = baseBytes;
    // The base's records are copied here, on the entry's thread: a record's
    // generation cache changes whenever the entry hands out a facet, so the
    // copy must not be taken where the staging may run.
    try {
        if (facetState)
            update->staged.emplace(*facetState);
        else
            update->staged.emplace();
    } catch (...) {
        return nullptr;
    }
    return update;
}

bool ClipboardEntry::addFacetToUpdate(FacetUpdate& update, const char* name, const void* bytes, int64_t size)
{
    if (updateIsStale(*this, update)) {
        update.failed = true;
        return false;
    }
    return stageFacetInUpdate(update, name, bytes, size);
}

bool stageFacetInUpdate(FacetUpdate& update, const char* name, const void* bytes, int64_t size)
{
    auto refuse = [&update]() {
        update.failed = true;
        return false;
    };
    if (update.committed || update.failed || !update.staged || !name || !*name || size < 0 || (size > 0 && !bytes))
        return refuse();
    FacetStateBuilder& staged = *update.staged;
    // A builder without a winner gets the main record inserted at commit, so one record stays
    // reserved for it. With no winner and 31 staged records, 31 + 1 + 1 exceeds 32 and the facet
    // is refused.
    const int reserved = staged.winner() < 0 ? 1 : 0;
    const uint64_t newSize = static_cast<uint64_t>(size);
    if (staged.count() + reserved + 1 > kMaxUpdateRecords || update.baseBytes > kMaxFacetBytes)
        return refuse();
    const uint64_t left = kMaxFacetBytes - update.baseBytes;
    // The check uses two comparisons so that no subtraction can underflow. With 60 MiB of base
    // payload, 4 MiB is left; once 3 MiB is staged, a 2 MiB facet is refused.
    if (staged.total() > left || newSize > left - staged.total())
        return refuse();
    // Only a payload carries bytes and their FNV-1a hash; a size of 0 stages a record with a name
    // only.
    const bool added = size >= 1 ? staged.addPayload(name, bytes, size, fnv1a64(bytes, static_cast<size_t>(size)))
                                 : staged.addNameOnly(name);
    if (!added)
        return refuse();
    return true;
}

int ClipboardEntry::commitFacetUpdate(FacetUpdate& update, int mainPosition)
{
    if (update.committed)
        return -1;
    // The flag is set before the checks, so even a refused commit uses up the update, and any
    // second call returns -1.
    update.committed = true;
    if (update.failed || updateIsStale(*this, update))
        return -1;
    const bool nameWasEmpty = mainFormatName.isEmpty();
    const String mainName = nameWasEmpty ? standardMainFormatName(*this) : mainFormatName;
    // The builder started as a copy of the base, so an equal count means nothing was staged. In
    // that case only a missing main name is filled in, and the result is 2.
    if (!update.staged || update.staged->count() == (update.base ? update.base->count() : 0)) {
        if (!nameWasEmpty)
            return 0;
        mainFormatName = mainName;
        return 2;
    }
    FacetStateBuilder& staged = *update.staged;
    const bool insertMain = staged.winner() < 0;
    if (insertMain && !staged.insertMain(mainName.getValue(), mainPosition))
        return -1;
    std::shared_ptr<FacetState> next = staged.build();
    if (!next)
        return -1;
    const String previousName = mainFormatName;
    if (insertMain)
        mainFormatName = mainName;
    pendingFacetState = next;
    pendingFacetToken = 0;
    if (!finalizeFacetChange()) {
        mainFormatName = previousName;
        return -1;
    }
    facetEngine().computeEntryFacets(this);
    saveFolder();
    if (!insertMain)
        return 0;
    // 0 means the winner was kept; 1 means the main record was inserted under the recorded name; 2
    // means the name was also set from standardMainFormatName.
    return nameWasEmpty ? 2 : 1;
}
