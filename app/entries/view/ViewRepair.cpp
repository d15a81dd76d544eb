/*
 * Decides whether a large entry's cached view must be repaired, and reloads an entry while trying
 * to keep its view. residentCacheStale and needsCacheRepair apply the shared cache checks and then
 * ask the per-type viewNeedsRepair. reloadKeepingView offers a snapshot of the current view to
 * finalizeCapture through snapshotSlot; when the reload fails, it puts the saved type state and
 * view back.
 */
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/EntryStateBackup.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/facets/FacetEngine.h"

#include <algorithm>

namespace {

bool viewShowsThumbnail(const ClipboardEntry& entry)
{
    return entry.viewState && entry.viewState->hasThumbnail;
}

} // namespace

bool ClipboardEntry::viewNeedsRepair()
{
    // In the base version only a text entry can need repair, and only when its snippet or display
    // line is empty.
    return typeCode() == TextEntryType && (snippet.isEmpty() || displayLine.isEmpty());
}

bool ClipboardBitmapEntry::viewNeedsRepair()
{
    return !viewShowsThumbnail(*this);
}

bool GenericClipboardEntry::viewNeedsRepair()
{
    if (!displayLineCached || displayLine.isEmpty())
        return true;
    return viewRenderable && viewKind == 1 && !viewShowsThumbnail(*this);
}

bool ClipboardEntry::residentCacheStale()
{
    if (!isLargePayload() || cacheStale < 0)
        return false;
    // Example: winnerBytes 10000 needs a 4096-byte prefix and winnerBytes 300 a 300-byte one; any
    // other size, a stale flag of 1, an invalid hash or a view format other than 1 marks the cache
    // stale.
    if (cacheStale == 1 || !hashValid || viewFormat != 1 ||
        prefixBytes.getSize() != std::min(winnerBytes, 4096))
        return true;
    return viewNeedsRepair();
}

bool ClipboardEntry::needsCacheRepair()
{
    if (!isLargePayload() || cacheStale < 0)
        return false;
    return residentCacheStale() || (storageClass != StorageClass::Memory && viewCacheDirty);
}

bool ClipboardEntry::reloadKeepingView(bool* snapshotApplied)
{
    if (snapshotApplied)
        *snapshotApplied = false;
    std::shared_ptr<TypeViewRepairState> repair = makeTypeViewRepairState();
    ViewSnapshot snapshot;
    makeViewSnapshot(snapshot, repair);
    const std::shared_ptr<ResidentViewState> kept = viewState;
    // A reload already in progress owns snapshotSlot, so a nested call fails at once without
    // changing the entry.
    if (snapshotSlot)
        return false;

    FacetEngine& engine = facetEngine();
    {
        EntryStateBackup backup(*this);
        snapshotSlot = &snapshot;
        bool finalized = false;
        try {
            finalized = finalizeCapture(FinalizeReason::Reload, 0);
        } catch (...) {
            finalized = false;
        }
        // Cleared before the result is checked, so the slot never outlives the local snapshot; an
        // exception from finalizeCapture counts as a failed reload.
        snapshotSlot = nullptr;
        const bool reloaded = finalized && (snapshot.applied || engine.computeEntryFacets(this) != 0);
        if (reloaded) {
            backup.disarm();
            if (snapshotApplied)
                *snapshotApplied = snapshot.applied;
            engine.invalidateEntryRenderers(this);
            return true;
        }
    }
    // Failure path: the type view values and the view taken before the reload are reinstalled, and
    // the thumbnail cache is dropped.
    applyTypeViewRepairState(repair.get());
    installView(kept);
    dropThumbnailCache();
    engine.invalidateEntryRenderers(this);
    return false;
}
