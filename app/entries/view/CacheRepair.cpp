#include "entries/classes/ClipboardEntry.h"

namespace {

// The generation kind each entry type keeps as its main content.
bool kindFitsType(uint32_t kind, uint32_t type)
{
    switch (type) {
    case TextEntryType:
        return kind == ContentGeneration::TextKind;
    case BitmapEntryType:
        return kind == ContentGeneration::BitmapKind;
    case GenericEntryType:
        return kind == ContentGeneration::GenericKind;
    default:
        return false;
    }
}

// Whether ref holds the entry's current main content.
bool holdsCurrentContent(ClipboardEntry& entry, const ContentRef& ref)
{
    const std::shared_ptr<ContentGeneration>& generation = ref.generation();
    if (!generation || ref.entryId() != entry.id || ref.revision() != entry.contentRevision ||
        !kindFitsType(generation->kind(), entry.typeCode()) || generation->generationId() == 0)
        return false;
    if (entry.currentContent)
        return entry.currentContent->generationId() == generation->generationId();
    // Served from the weak cache: the generation is still the entry's own,
    // so it becomes current again instead of being read a second time.
    const std::shared_ptr<ContentGeneration> cached = entry.contentCache.lock();
    if (!cached || cached != generation || entry.cachedContentId != generation->generationId())
        return false;
    entry.adoptContent(ref);
    return true;
}

} // namespace

int ClipboardEntry::repairCache()
{
    if (!needsCacheRepair())
        return 1;
    const bool fileList = typeCode() == FileListEntryType;
    if (!residentCacheStale() || fileList)
        return saveEntryFolder(0) ? 1 : 0;

    ContentResult content;
    resolveContent(content, makeContentRequest(ContentPurpose::View, ContentSurface::EntryModel), false);
    if (content.status != ContentOk || content.ref.isEmpty()) {
        // The payload cannot be reached: keep the entry out of further
        // repairs rather than read it again and again.
        cacheStale = -1;
        return 0;
    }
    if (!holdsCurrentContent(*this, content.ref))
        return 0;

    bool snapshotApplied = false;
    if (!reloadKeepingView(&snapshotApplied)) {
        releaseLargePayload(false);
        return 0;
    }
    const bool stillStale = residentCacheStale();
    if (stillStale)
        cacheStale = -1;
    if (storageClass == StorageClass::Memory) {
        releaseLargePayload(snapshotApplied);
        return stillStale ? 0 : 1;
    }
    const bool saved = saveEntryFolder(snapshotApplied ? 1 : 0);
    releaseLargePayload(snapshotApplied);
    return saved && !stillStale ? 1 : 0;
}
