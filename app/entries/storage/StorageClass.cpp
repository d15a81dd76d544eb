/*
 * Moves an entry between storage classes through setStorageClass, which dispatches on the current
 * and the requested class. A folder entry going to memory copies every payload facet into memory
 * backings before its folder is deleted. A memory entry going to a folder gets a disk facet
 * container and is saved, rolling back on failure. Moves between permanent and session-only go to
 * moveToTransient and moveOutOfTransient; any other transition returns false.
 */
#include "entries/classes/ClipboardEntry.h"

#include "entries/folder/EntryFolder.h"
#include "entries/storage/StorageClass.h"
#include "entries/storage/TransientFolder.h"

#include <algorithm>

namespace {

const ContentRequest kStorageChangeRequest = makeContentRequest(ContentPurpose::Hold, ContentSurface::EntryModel);

// The container and class switch first so that ensureEntryFolder and saveFolder act on disk
// storage.
bool toDisk(ClipboardEntry& entry, int storage)
{
    const std::shared_ptr<FacetState> before = entry.facetState;
    entry.facetsContainer = std::make_unique<DiskClipFacetsContainer>();
    entry.storageClass = storage;
    if (ensureEntryFolder(entry) && entry.saveFolder()) {
        entry.releaseLargePayload(false);
        return true;
    }
    // Rollback: the facet state from before is restored and the saved id and revision are zeroed.
    // Held files and written folder files are removed, and the entry goes back to memory with
    // metadata and view cache marked dirty.
    const std::shared_ptr<FacetState> discarded = entry.facetState;
    entry.facetState = before;
    releaseDroppedBackings(discarded.get(), before.get());
    entry.savedFacetStateId = 0;
    entry.savedFacetRevision = 0;
    entry.releaseHeldFiles();
    entry.deleteFolderFiles();
    entry.useMemoryStorage();
    entry.metaDirty = true;
    entry.viewCacheDirty = true;
    return false;
}

// The view snapshot of a large payload can stand for it only when its
// summary is valid, its prefix complete and its cache fresh.
bool largeViewComplete(ClipboardEntry& entry)
{
    return entry.hashValid && entry.prefixBytes.getSize() == std::min(entry.winnerBytes, 4096) &&
           !entry.residentCacheStale();
}

bool toMemory(ClipboardEntry& entry)
{
    // File-list entries cannot move to memory; the entry stays on disk.
    if (entry.typeCode() == FileListEntryType)
        return false;
    ContentResult content;
    entry.resolveContent(content, kStorageChangeRequest, false);
    if (content.status != ContentOk || content.ref.isEmpty())
        return false;
    // Served from the weak cache, the payload lives only as long as another
    // reader holds it; a memory entry has no file to read it back from.
    if (content.ref.fromCache())
        entry.adoptContent(content.ref);
    // A large payload whose view snapshot is incomplete is reloaded first. If that fails, the
    // payload is released and the entry stays on disk.
    if (entry.isLargePayload() && !largeViewComplete(entry)) {
        bool applied = false;
        if (!entry.reloadKeepingView(&applied)) {
            entry.releaseLargePayload(false);
            return false;
        }
    }

    const std::shared_ptr<FacetState> state = entry.facetState;
    std::shared_ptr<FacetState> memoryState;
    if (!state || state->count() == 0) {
        memoryState = emptyFacetState();
    } else {
        std::vector<FacetRecord> records = state->records();
        for (int slot = 0; slot < static_cast<int>(records.size()); ++slot) {
            FacetRecord& record = records[static_cast<size_t>(slot)];
            // The winner and non-payload records keep their backing; every other payload facet is
            // read into a MemoryFacetBacking. Any failure returns before the entry is changed,
            // since only the copied records are touched.
            if (slot == state->winner() || record.type != FacetPayload)
                continue;
            MemBlock bytes;
            uint32_t status = 0;
            if (!readFacetBytes(record, bytes, &status))
                return false;
            record.backing = MemoryFacetBacking::make(bytes.getMemory(), bytes.getSize());
            if (!record.backing)
                return false;
        }
        // The rebuilt state keeps the old state's id.
        memoryState = rebuildFacetStateKeepingId(*state, std::move(records));
    }
    if (!memoryState)
        return false;

    // The disk backings close their held files when the old state goes, so
    // the folder can be removed after it.
    entry.releaseHeldFiles();
    std::shared_ptr<FacetState> old = entry.facetState;
    entry.facetState = memoryState;
    releaseDroppedBackings(old.get(), memoryState.get());
    old.reset();
    entry.deleteFolderFiles();
    entry.useMemoryStorage();
    entry.metaDirty = true;
    entry.viewCacheDirty = true;
    return true;
}

} // namespace

void ClipboardEntry::useMemoryStorage()
{
    facetsContainer = std::make_unique<MemoryClipFacetsContainer>();
    storageClass = StorageClass::Memory;
}

bool ClipboardEntry::setStorageClass(int storage)
{
    // Asking for the current class succeeds at once with no work.
    if (storage == storageClass)
        return true;
    const bool toFolder = StorageClass::hasFolder(storage);
    switch (storageClass) {
    // An undecided entry has no folder yet, so a folder class is only recorded and nothing on disk
    // is touched.
    case StorageClass::Undecided:
        if (storage == StorageClass::Memory) {
            useMemoryStorage();
            return true;
        }
        if (toFolder) {
            storageClass = storage;
            return true;
        }
        return false;
    case StorageClass::Permanent:
    case StorageClass::SessionOnly:
        if (storage == StorageClass::Memory)
            return toMemory(*this);
        if (toFolder)
            return storage == StorageClass::SessionOnly ? moveToTransient(*this) : moveOutOfTransient(*this);
        return false;
    case StorageClass::Memory:
        if (toFolder)
            return toDisk(*this, storage);
        return false;
    default:
        return false;
    }
}
