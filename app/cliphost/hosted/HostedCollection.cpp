/*
 * Keeps one collection's storage policy and mode, its retired generations and the answers to its
 * queries. setPolicy, onRootSet and applyStorageMode derive the effective mode from the requested
 * and live modes. resolveStorageMode then loads the PUBLISHED record once and, in mode 0, the
 * published generation, and it answers 2 while no folder is available. Retired generations pile up
 * through retireGeneration, and sweepRetiredGenerations removes each one only once no entry of it
 * is in use, the disk record no longer names it and its folder is gone. Every query answers zero
 * or null unless usable.
 */
#include "cliphost/hosted/HostedCollection.h"

#include "base/Directories.h"
#include "cliphost/hosted/HostedEntryManager.h"
#include "cliphost/hosted/HostedFolderNames.h"
#include "cliphost/hosted/HostedGenerationState.h"
#include "cliphost/hosted/HostedHandles.h"
#include "cliphost/hosted/HostedStorageMode.h"
#include "entries/classes/ClipboardEntry.h"

#include <algorithm>

namespace {

// These are the limits setPolicy falls back to when it is given zero or less entries or zero
// bytes.
constexpr int kDefaultMaxEntries = 1024;
constexpr uint64_t kDefaultMaxBytes = 0x20000000;

// Either out pointer may be null, and both are zeroed first so a refusal never leaves stale
// values.
void zeroOuts(int* received, int* expected)
{
    if (received != nullptr)
        *received = 0;
    if (expected != nullptr)
        *expected = 0;
}

// Null records and records without a shared entry are skipped.
void giveStorageClass(const HostedRecordList& records, int mode)
{
    for (const auto& record : records) {
        if (record && record->sharedEntry)
            record->sharedEntry->setStorageClass(mode);
    }
}

}

HostedCollection::HostedCollection(HostedEntryManager* manager, const char* module, const char* name)
    : m_manager(manager), m_module(module), m_name(name)
{
}

HostedCollection::~HostedCollection() = default;

bool HostedCollection::usable() const
{
    return m_manager != nullptr && m_manager->usable();
}

void HostedCollection::setPolicy(int maxEntries, uint32_t maxBytes, int requested, int live)
{
    // For example, setPolicy(0, 0, r, l) yields 1024 entries and 0x20000000 bytes.
    m_maxEntries = maxEntries > 0 ? maxEntries : kDefaultMaxEntries;
    m_maxBytes = maxBytes != 0 ? maxBytes : kDefaultMaxBytes;
    m_requestedMode = clampStorageMode(requested);
    m_liveMode = clampStorageMode(live);
    m_effectiveMode = moreVolatileMode(m_requestedMode, m_liveMode);
}

int HostedCollection::resolveStorageMode()
{
    // Loading the record first puts the disk's published name into the folder names before any
    // generation name is chosen; the load runs only once per run.
    if (collectionFolder() != nullptr)
        loadPublishedRecordOnce();
    const int mode = m_effectiveMode;
    // Every mode other than 2 needs a folder. Without one the answer is 2, but m_effectiveMode is
    // left as it is, so a later root can restore it.
    if (mode != 2 && !m_folderAvailable)
        return 2;
    // Only mode 0 loads the published generation from disk.
    if (mode == 0)
        loadPublishedGenerationOnce();
    return mode;
}

void HostedCollection::loadPublishedGenerationOnce()
{
    if (m_generationLoadTried)
        return;
    m_generationLoadTried = true;
    // The disk generation is not loaded once the collection changed, was cleared or has a purge
    // pending, so older state on disk cannot replace what is in memory.
    if (!m_changed && !m_cleared && !m_purgePending)
        loadPublishedGeneration();
}

void HostedCollection::onRootSet(int live)
{
    m_liveMode = live;
    m_effectiveMode = moreVolatileMode(m_requestedMode, m_liveMode);
    // A clear made before the folder was known purges the folder now, with nothing kept as in use.
    if (m_purgePending) {
        m_purgePending = false;
        if (collectionFolder() != nullptr)
            purgeFolder(false);
    }
    const int mode = resolveStorageMode();
    // A generation begun before the root was known gets its folder now, and
    // never the folder of the generation an earlier run published.
    if (m_currentGeneration && m_folderAvailable) {
        const std::string& current = m_currentGeneration->folderName();
        // An empty name means the generation began without a folder. The same name as the disk's
        // published generation would mean writing into the folder of an earlier run.
        if (current.empty() || sameFolderNameIgnoringCase(current, m_diskPublishedName)) {
            forgetFolderName(current);
            const std::string name = newGenerationName();
            if (!name.empty()) {
                addFolderName(name);
                m_currentGeneration->setFolder(name, m_folderPath + name + "\\");
            }
        }
    }
    // The storage class is updated even when the folder stays the same.
    if (m_currentGeneration)
        m_currentGeneration->policy()->storageClass = static_cast<uint32_t>(mode);
}

void HostedCollection::applyStorageMode(int oldMode, int newMode)
{
    m_liveMode = clampStorageMode(newMode);
    m_effectiveMode = moreVolatileMode(m_requestedMode, m_liveMode);
    const int mode = resolveStorageMode();
    setPolicyStorageClass(mode);
    // Retired entries take the new class only when leaving mode 0.
    applyEntryStorage(mode, oldMode == 0 && mode != 0);
    // Mode 0 rewrites PUBLISHED; leaving mode 0 purges the folder but keeps the folders whose
    // entries are still in use.
    if (mode == 0)
        writePublished();
    else if (oldMode == 0)
        purgeFolder(true);
    // Entries may have been released since the last sweep, so their generations can go now.
    sweepRetiredGenerations();
}

void HostedCollection::setPolicyStorageClass(int mode)
{
    const auto storageClass = static_cast<uint32_t>(mode);
    if (m_publishedPolicy)
        m_publishedPolicy->storageClass = storageClass;
    if (m_currentGeneration)
        m_currentGeneration->policy()->storageClass = storageClass;
    for (RetiredGeneration& generation : m_retired) {
        if (generation.policy)
            generation.policy->storageClass = storageClass;
    }
}

void HostedCollection::applyEntryStorage(int mode, bool includeRetired)
{
    // Mode 2 creates no folders.
    if (mode != 2) {
        if (!m_publishedPath.empty())
            createDirectoryTree(m_publishedPath.c_str());
        if (m_currentGeneration)
            m_currentGeneration->ensureFolder();
    }
    giveStorageClass(m_publishedEntries, mode);
    if (m_currentGeneration)
        giveStorageClass(m_currentGeneration->entries(), mode);
    if (includeRetired) {
        for (const RetiredGeneration& generation : m_retired)
            giveStorageClass(generation.entries, mode);
    }
}

void HostedCollection::retireGeneration(const std::string& name, const std::string& path,
                                        const HostedRecordList& entries,
                                        const std::shared_ptr<HostedStoragePolicy>& policy)
{
    // A generation with no name, path or entries leaves nothing to keep.
    if (name.empty() && path.empty() && entries.empty())
        return;
    for (RetiredGeneration& generation : m_retired) {
        // Names are merged case-insensitively, and the first policy given wins.
        if (sameFolderNameIgnoringCase(generation.name, name)) {
            generation.entries.insert(generation.entries.end(), entries.begin(), entries.end());
            if (!generation.policy)
                generation.policy = policy;
            return;
        }
    }
    m_retired.push_back(RetiredGeneration{name, path, entries, policy});
    // Reserving the name keeps newGenerationName from handing it out again.
    if (!name.empty() && !hasFolderName(name))
        addFolderName(name);
}

bool HostedCollection::isRetiredName(const std::string& name) const
{
    return std::any_of(m_retired.begin(), m_retired.end(), [&name](const RetiredGeneration& generation) {
        return sameFolderNameIgnoringCase(generation.name, name);
    });
}

void HostedCollection::sweepRetiredGenerations()
{
    // i advances only past kept generations, because an erase moves the next one into slot i.
    for (size_t i = 0; i < m_retired.size();) {
        RetiredGeneration& generation = m_retired[i];
        if (std::any_of(generation.entries.begin(), generation.entries.end(), hostedRecordInUse)) {
            ++i;
            continue;
        }
        generation.entries.clear();
        // The record on disk still names it: after a crash the next start
        // loads it, so its folder stays until a record names another.
        const bool namedOnDisk = !generation.name.empty() && !m_diskPublishedName.empty() &&
                                 sameFolderNameIgnoringCase(generation.name, m_diskPublishedName);
        // An empty path skips deletion. A failed delete keeps the generation for a later sweep.
        if (namedOnDisk || (!generation.path.empty() && !removeDirectory(generation.path.c_str(), true))) {
            ++i;
            continue;
        }
        // Once the folder is gone, its name may be reused.
        forgetFolderName(generation.name);
        m_retired.erase(m_retired.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void HostedCollection::dropAllEntries()
{
    // The retired lists keep their records after being marked, so the sweep still sees which ones
    // are in use.
    markRecordsRemoved(m_publishedEntries);
    m_publishedEntries.clear();
    if (m_currentGeneration) {
        markRecordsRemoved(m_currentGeneration->entries());
        m_currentGeneration->deactivate();
        m_currentGeneration.reset();
    }
    for (const RetiredGeneration& generation : m_retired)
        markRecordsRemoved(generation.entries);
}

void HostedCollection::clear()
{
    if (!usable())
        return;
    // Resetting the fields and marking the generation load as tried keeps the old disk generation
    // from coming back after a clear.
    dropAllEntries();
    m_incomplete = false;
    m_received = 0;
    m_expected = 0;
    m_publishedTime = 0;
    m_publishedName.clear();
    m_publishedPath.clear();
    m_publishedPolicy.reset();
    m_cleared = true;
    m_generationLoadTried = true;
    if (collectionFolder() != nullptr) {
        purgeFolder(false);
        sweepRetiredGenerations();
    } else {
        // Without a folder, the purge waits for onRootSet.
        m_purgePending = true;
    }
}

int HostedCollection::getPublishedCount()
{
    return usable() ? static_cast<int>(m_publishedEntries.size()) : 0;
}

QuiboClipboardEntry* HostedCollection::getPublishedEntry(int index)
{
    // Each call makes a new handle in the manager, even for the same index.
    if (!usable() || index < 0 || index >= static_cast<int>(m_publishedEntries.size()))
        return nullptr;
    return m_manager->makeEntryHandle(m_publishedEntries[static_cast<size_t>(index)]);
}

int HostedCollection::getIncompleteProgress(int* received, int* expected)
{
    zeroOuts(received, expected);
    // Answers 0 both when unusable and when the last publication was complete.
    if (!usable() || !m_incomplete)
        return 0;
    if (received != nullptr)
        *received = m_received;
    if (expected != nullptr)
        *expected = m_expected;
    return 1;
}

int HostedCollection::getFailedAttempt(int* received, int* expected)
{
    zeroOuts(received, expected);
    if (!usable() || !m_lastAttemptFailed)
        return 0;
    if (received != nullptr)
        *received = m_lastAttemptReceived;
    if (expected != nullptr)
        *expected = m_lastAttemptExpected;
    return 1;
}

uint32_t HostedCollection::getPublishedTime()
{
    return usable() ? m_publishedTime : 0;
}

uint32_t HostedCollection::getLastAttemptTime()
{
    return usable() ? m_lastAttemptTime : 0;
}

int HostedCollection::countUnrecordedEntries()
{
    // Only mode 0 records entries on disk, so every other mode reports none unrecorded.
    if (!usable() || m_effectiveMode != 0)
        return 0;
    // When there is no disk record, or it names another generation, every published entry counts
    // as unrecorded.
    if (!m_diskRecordValid || m_publishedName.empty() ||
        !sameFolderNameIgnoringCase(m_diskRecord.published, m_publishedName))
        return static_cast<int>(m_publishedEntries.size());
    int count = 0;
    for (const auto& record : m_publishedEntries) {
        ClipboardEntry* entry = HostedEntryRecord::entry(record);
        // An entry without a folder name can never be listed, so it always counts.
        const std::string folder = entry != nullptr ? entry->folderName().getValueSafe() : "";
        const bool listed =
            !folder.empty() && std::any_of(m_diskRecord.entries.begin(), m_diskRecord.entries.end(),
                                           [&folder](const std::string& name) {
                                               return sameFolderNameIgnoringCase(name, folder);
                                           });
        count += listed ? 0 : 1;
    }
    return count;
}

void HostedCollection::collectRecords(HostedRecordList& out) const
{
    out.insert(out.end(), m_publishedEntries.begin(), m_publishedEntries.end());
    if (m_currentGeneration) {
        out.insert(out.end(), m_currentGeneration->entries().begin(), m_currentGeneration->entries().end());
        // The pending record is added too, even if it is null.
        out.push_back(m_currentGeneration->pending());
    }
    for (const RetiredGeneration& generation : m_retired)
        out.insert(out.end(), generation.entries.begin(), generation.entries.end());
}
