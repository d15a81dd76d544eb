/*
 * Gathers the entries a plug-in adds to one generation of a collection, then publishes or drops
 * them as a set. Each add call checks admitEntry, builds a private-storage entry for the
 * generation's folder, opens a facet update on it and returns a new entry handle. That entry stays
 * pending, and blocks further adds, until finishEntry commits it into m_entries; addFacet and
 * setEntryInfo act only on the pending entry's handle. publish and publishIncomplete pass
 * m_entries to the collection and end the state, after which the calls return 0 or null.
 */
#include "cliphost/hosted/HostedGenerationState.h"

#include "base/Directories.h"
#include "base/TimeFunctions.h"
#include "base/TopDownDibSection.h"
#include "cliphost/ReserveOneMore.h"
#include "cliphost/hosted/HostedCollection.h"
#include "cliphost/hosted/HostedEntryManager.h"
#include "cliphost/hosted/HostedHandles.h"
#include "cliphost/render/EntryRendererViews.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/facets/FacetUpdate.h"
#include "entries/storage/WithPrivateStorage.h"

#include <cstring>
#include <new>

namespace {

// Facets of one hosted entry besides its main format, and their bytes.
constexpr uint32_t kMaxHostedFacets = kMaxUpdateRecords - 1;
constexpr uint64_t kMaxHostedFacetBytes = kMaxFacetBytes;

}

HostedGenerationState::HostedGenerationState(HostedEntryManager* manager, HostedCollection* collection,
                                             std::shared_ptr<HostedStoragePolicy> policy, std::string folderName,
                                             std::string folderPath)
    : m_manager(manager), m_collection(collection), m_policy(std::move(policy)),
      m_folderName(std::move(folderName)), m_folderPath(std::move(folderPath))
{
}

HostedGenerationState::~HostedGenerationState() = default;

void HostedGenerationState::setFolder(std::string name, std::string path)
{
    m_folderName = std::move(name);
    m_folderPath = std::move(path);
}

bool HostedGenerationState::keptInMemory() const
{
    // A missing policy counts as memory storage, so the byte limit applies then too.
    return !m_policy || m_policy->storageClass == StorageClass::Memory;
}

bool HostedGenerationState::admitEntry(uint64_t size) const
{
    // Only one entry can be open at a time: m_pending refuses a second add until finishEntry or
    // dropPending clears it.
    if (!m_active || m_pending)
        return false;
    // A maxEntries of 0 or less sets no count limit.
    if (m_collection->maxEntries() > 0 && entryCount() >= m_collection->maxEntries())
        return false;
    const uint64_t limit = m_collection->maxBytes();
    // A maxBytes of 0 means no limit, and the byte limit binds only entries kept in memory: with a
    // limit of 1000 and 900 used, a 100-byte entry is admitted but a 101-byte one is not.
    return limit == 0 || !keptInMemory() || m_bytesUsed + size <= limit;
}

QuiboClipboardEntry* HostedGenerationState::addText(const char* text, int length)
{
    if (text == nullptr || length < 0 || !admitEntry(static_cast<uint64_t>(length)))
        return nullptr;
    // strnlen stops at an embedded NUL, so the stored text can be shorter than length, while the
    // full length is still charged to the budget.
    const std::string copy(text, strnlen(text, static_cast<size_t>(length)));
    return addEntry(new (std::nothrow) WithPrivateStorage<ClipboardEntry>(m_folderPath.c_str(), m_policy, copy.c_str()),
                    static_cast<uint64_t>(length));
}

QuiboClipboardEntry* HostedGenerationState::addBitmap(int width, int height, const void* pixels)
{
    uint64_t size = 0;
    // Dimensions that bitmapByteSize rejects end the add before anything is allocated.
    if (pixels == nullptr || !bitmapByteSize(width, height, &size) || !admitEntry(size))
        return nullptr;
    return addEntry(new (std::nothrow)
                        WithPrivateStorage<ClipboardBitmapEntry>(m_folderPath.c_str(), m_policy, width, height, pixels),
                    size);
}

QuiboClipboardEntry* HostedGenerationState::addFileList(const char* files)
{
    if (files == nullptr)
        return nullptr;
    // The budget is charged the length of the list text, not the size of the files it names.
    const uint64_t size = std::strlen(files);
    if (!admitEntry(size))
        return nullptr;
    auto* entry = new (std::nothrow) WithPrivateStorage<ClipboardFileListEntry>(m_folderPath.c_str(), m_policy);
    if (entry != nullptr)
        entry->restoreFromPersistString(files);
    return addEntry(entry, size);
}

QuiboClipboardEntry* HostedGenerationState::addGeneric(const char* format, const void* data, int length)
{
    if (format == nullptr || *format == '\0' || length < 1 || data == nullptr ||
        !admitEntry(static_cast<uint64_t>(length)))
        return nullptr;
    return addEntry(new (std::nothrow)
                        WithPrivateStorage<GenericClipboardEntry>(m_folderPath.c_str(), m_policy, format, data, length),
                    static_cast<uint64_t>(length));
}

QuiboClipboardEntry* HostedGenerationState::addEntry(ClipboardEntry* newEntry, uint64_t size)
{
    // Ownership passes to the shared pointer at once, so every early return below deletes the
    // entry; a failed allocation ends here with null.
    const std::shared_ptr<ClipboardEntry> entry = ownHostedEntry(newEntry);
    if (!entry)
        return nullptr;
    entry->useMemoryStorage();
    entry->finalizeCapture(FinalizeReason::FacetsChanged, 0);
    const std::shared_ptr<HostedEntryRecord> record = makeHostedRecord(entry, m_collection->module());
    if (!record)
        return nullptr;
    // The update stays open in m_pendingUpdate until finishEntry commits it or dropPending
    // discards it.
    m_pendingUpdate = entry->beginFacetUpdate();
    if (!m_pendingUpdate)
        return nullptr;
    HostedEntryHandle* handle = m_manager->makeEntryHandle(record);
    if (handle == nullptr) {
        // Without a handle the update is dropped and the record goes out of scope; nothing has
        // been charged yet.
        m_pendingUpdate.reset();
        return nullptr;
    }
    m_pending = record;
    m_pendingFacetCount = 0;
    m_pendingFacetBytes = 0;
    // The budget is charged only after every step of the add has succeeded.
    m_bytesUsed += size;
    m_collection->noteChanged();
    return handle;
}

std::shared_ptr<HostedEntryRecord> HostedGenerationState::pendingRecordFor(const void* entryHandle) const
{
    const HostedEntryHandle* handle = m_manager->findEntryHandle(entryHandle);
    // Matching the record, not just finding a handle, refuses handles of entries that are already
    // finished and handles that belong to other generations.
    if (handle == nullptr || !m_pending || handle->record() != m_pending)
        return nullptr;
    return m_pending;
}

int HostedGenerationState::addFacet(const void* entryHandle, const char* format, const void* data, int length)
{
    if (!m_active || !m_pendingUpdate)
        return 0;
    const std::shared_ptr<HostedEntryRecord> record = pendingRecordFor(entryHandle);
    if (!record || format == nullptr || *format == '\0' || length <= 0 || data == nullptr)
        return 0;
    const auto bytes = static_cast<uint64_t>(length);
    // These caps count per entry, since addEntry resets both counters; unlike the byte limit
    // below, they apply whatever the storage class.
    if (m_pendingFacetCount >= kMaxHostedFacets || m_pendingFacetBytes + bytes > kMaxHostedFacetBytes)
        return 0;
    const uint64_t limit = m_collection->maxBytes();
    if (limit != 0 && keptInMemory() && m_bytesUsed + bytes > limit)
        return 0;
    if (!record->sharedEntry->addFacetToUpdate(*m_pendingUpdate, format, data, length))
        return 0;
    m_pendingFacetCount += 1;
    m_pendingFacetBytes += bytes;
    m_bytesUsed += bytes;
    return 1;
}

int HostedGenerationState::setEntryInfo(const void* entryHandle, uint32_t time, const char* title)
{
    if (!m_active)
        return 0;
    const std::shared_ptr<HostedEntryRecord> record = pendingRecordFor(entryHandle);
    if (!record)
        return 0;
    // A time of 0 keeps the entry's own time and a null title keeps its title, so either can be
    // set alone.
    if (time != 0)
        record->sharedEntry->setHostedTime(unixTimeToFileTime(time));
    if (title != nullptr)
        record->sharedEntry->setTitle(title);
    return 1;
}

int HostedGenerationState::finishEntry(const void* entryHandle, int flag)
{
    if (!m_active || !m_pendingUpdate)
        return 0;
    const std::shared_ptr<HostedEntryRecord> record = pendingRecordFor(entryHandle);
    if (!record)
        return 0;
    // Read before the pending state is cleared, since that state is needed no further.
    const uint32_t facets = m_pendingFacetCount;
    ClipboardEntry* entry = record->sharedEntry.get();
    const int committed = entry->commitFacetUpdate(*m_pendingUpdate, flag);
    // The update and the pending slot are cleared whatever the commit returned, so a failed entry
    // frees the generation for the next add.
    m_pendingUpdate.reset();
    m_pending.reset();
    if (committed == -1) {
        // Marking the record removed makes its handle give no entry from now on.
        record->removed = true;
        return 0;
    }
    if (facets == 0)
        computeEntryFacets(entry, nullptr);
    refreshHostedLabel(*record);
    // Entries are built in memory (useMemoryStorage in addEntry); only here, and only when the
    // folder exists, are they moved to the policy's storage class, so a folder that cannot be made
    // leaves them in memory.
    if (m_policy && m_policy->storageClass != StorageClass::Memory && ensureFolder())
        entry->setStorageClass(static_cast<int>(m_policy->storageClass));
    // The slot is reserved first so push_back cannot fail; if the reserve fails, the finished
    // entry is marked removed and dropped.
    if (!reserveOneMore(m_entries)) {
        record->removed = true;
        return 0;
    }
    m_entries.push_back(record);
    return 1;
}

bool HostedGenerationState::ensureFolder()
{
    // A failed create is tried again on the next call, since m_folderCreated stays false.
    if (!m_folderCreated && !m_folderPath.empty() && createDirectoryTree(m_folderPath.c_str()))
        m_folderCreated = true;
    return m_folderCreated;
}

void HostedGenerationState::dropPending()
{
    if (m_pending) {
        m_pending->removed = true;
        m_pending.reset();
    }
    m_pendingUpdate.reset();
}

void HostedGenerationState::deactivate()
{
    dropPending();
    // Unlike endActive, this ends the state without telling the collection.
    m_active = false;
}

void HostedGenerationState::endActive()
{
    dropPending();
    m_active = false;
    m_collection->endGeneration(this);
}

int HostedGenerationState::publish()
{
    if (!m_active)
        return 0;
    // A pending entry blocks a complete publish; it must be finished first, while
    // publishIncomplete drops it.
    if (m_pending)
        return 4;
    const int count = entryCount();
    // A complete publish passes the same count as both gathered and promised.
    m_collection->publishGeneration(m_entries, false, count, count);
    endActive();
    return 1;
}

int HostedGenerationState::publishIncomplete(int expected)
{
    if (!m_active)
        return 0;
    // A pending entry is abandoned, never published.
    dropPending();
    const int count = entryCount();
    // The promised count never falls below the gathered one: expecting 5 with 3 entries publishes
    // 3 of 5, and expecting 2 with 3 publishes 3 of 3.
    const int promised = std::max(expected, count);
    // A generation with no entries is never published; the collection only records a failed
    // attempt, and 3 is returned instead of 2.
    if (count < 1)
        m_collection->recordFailedAttempt(count, promised);
    else
        m_collection->publishGeneration(m_entries, true, count, promised);
    endActive();
    return count < 1 ? 3 : 2;
}

void HostedGenerationState::discard()
{
    // Does nothing once the state has ended, so it may follow publish or publishIncomplete.
    if (m_active)
        endActive();
}
