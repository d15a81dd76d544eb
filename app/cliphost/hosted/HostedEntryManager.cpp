/*
 * Owns every collection and every handle given out for entries and generations, and finds handles
 * by address. openCollection reuses the collection for the same module and name and reapplies its
 * policy. setRoot and applyStorageMode pass changes on to each collection. close sweeps retired
 * generations and drops all entries once, after which the destructor deletes the collections and
 * handles. Handle release runs only on the owner thread.
 */
#include "cliphost/hosted/HostedEntryManager.h"

#include "base/Directories.h"
#include "base/string/EncodedStr.h"
#include "cliphost/ReserveOneMore.h"
#include "cliphost/hosted/HostedCollection.h"
#include "cliphost/hosted/HostedFolderNames.h"
#include "cliphost/hosted/HostedFolderSweep.h"
#include "cliphost/hosted/HostedGenerationState.h"
#include "cliphost/hosted/HostedHandles.h"
#include "cliphost/hosted/HostedStorageMode.h"
#include "entries/classes/ClipboardEntry.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

bool samePathIgnoringCase(const std::string& a, const std::string& b)
{
    const EncodedStr wideA(a.c_str());
    const EncodedStr wideB(b.c_str());
    // Compares the UTF-16 forms ordinally, ignoring case.
    return CompareStringOrdinal(wideA.wideOrDefault(L""), -1, wideB.wideOrDefault(L""), -1, TRUE) == CSTR_EQUAL;
}

template <class Handle>
const void* handleAddress(const Handle* handle)
{
    // Compares handles through their Dispatchable base, so an address passed as that base pointer
    // matches.
    return static_cast<const Dispatchable*>(handle);
}

template <class Handle>
typename std::vector<Handle*>::const_iterator findHandle(const std::vector<Handle*>& list, const void* address)
{
    return std::find_if(list.begin(), list.end(),
                        [address](const Handle* handle) { return handleAddress(handle) == address; });
}

}

HostedEntryManager::HostedEntryManager(HostObjectRegistry* registry)
    : m_registry(registry), m_ownerThreadId(GetCurrentThreadId())
{
}

HostedEntryManager::~HostedEntryManager()
{
    // close runs first so entries are dropped before their collections are deleted.
    close();
    for (HostedCollection* collection : m_collections)
        delete collection;
    for (HostedEntryHandle* handle : m_entryHandles)
        delete handle;
    for (HostedGenerationHandle* handle : m_generationHandles)
        delete handle;
}

HostedCollection* HostedEntryManager::openCollection(const char* module, const char* name, int maxEntries,
                                                     uint32_t maxBytes, int requestedMode, int liveMode)
{
    if (!usable() || m_registry == nullptr || module == nullptr || *module == '\0' || name == nullptr ||
        *name == '\0')
        return nullptr;
    HostedCollection* collection = nullptr;
    for (HostedCollection* existing : m_collections) {
        // Module and name are compared case-sensitively.
        if (existing->module() == module && existing->name() == name) {
            collection = existing;
            break;
        }
    }
    if (collection == nullptr) {
        // Space is reserved before allocating, so push_back cannot fail after new has succeeded.
        if (!reserveOneMore(m_collections))
            return nullptr;
        collection = new (std::nothrow) HostedCollection(this, module, name);
        if (collection == nullptr)
            return nullptr;
        m_collections.push_back(collection);
    }
    // Reopening replaces the policy with the new arguments.
    collection->setPolicy(maxEntries, maxBytes, requestedMode, liveMode);
    collection->resolveStorageMode();
    return collection;
}

void HostedEntryManager::releaseEntryHandle(const void* handle, const char* key)
{
    if (handle == nullptr || !onOwnerThread())
        return;
    const auto found = findHandle(m_entryHandles, handle);
    if (found == m_entryHandles.end())
        return;
    HostedEntryHandle* entryHandle = *found;
    // If keyMismatch reports a different key, the handle stays alive.
    if (entryHandle->record() && keyMismatch(entryHandle->record()->key, key))
        return;
    m_entryHandles.erase(found);
    delete entryHandle;
}

void HostedEntryManager::releaseGenerationHandle(const void* handle, const char* key)
{
    if (handle == nullptr || !onOwnerThread())
        return;
    const auto found = findHandle(m_generationHandles, handle);
    if (found == m_generationHandles.end())
        return;
    HostedGenerationHandle* generationHandle = *found;
    // The generation's owner is checked the same way before the handle is deleted.
    if (generationHandle->state() && keyMismatch(generationHandle->owner(), key))
        return;
    m_generationHandles.erase(found);
    delete generationHandle;
}

std::shared_ptr<HostedEntryRecord> HostedEntryManager::findEntryRecord(const void* handle) const
{
    // Unlike findEntryHandle, this refuses once the manager is not usable.
    if (handle == nullptr || !usable())
        return nullptr;
    HostedEntryHandle* found = findEntryHandle(handle);
    return found != nullptr ? found->record() : nullptr;
}

HostedEntryHandle* HostedEntryManager::findEntryHandle(const void* handle) const
{
    if (handle == nullptr)
        return nullptr;
    const auto found = findHandle(m_entryHandles, handle);
    return found != m_entryHandles.end() ? *found : nullptr;
}

HostedEntryHandle* HostedEntryManager::makeEntryHandle(const std::shared_ptr<HostedEntryRecord>& record)
{
    if (!record || !reserveOneMore(m_entryHandles))
        return nullptr;
    auto* handle = new (std::nothrow) HostedEntryHandle(this, record);
    if (handle != nullptr)
        m_entryHandles.push_back(handle);
    return handle;
}

HostedGenerationHandle* HostedEntryManager::makeGenerationHandle(const std::shared_ptr<HostedGenerationState>& state)
{
    if (!state || !reserveOneMore(m_generationHandles))
        return nullptr;
    auto* handle = new (std::nothrow) HostedGenerationHandle(this, state);
    if (handle != nullptr)
        m_generationHandles.push_back(handle);
    return handle;
}

void HostedEntryManager::setRoot(const char* root, int liveMode)
{
    if (!usable() || root == nullptr || *root == '\0')
        return;
    m_root = root;
    // A trailing backslash is added, so "D:\data" becomes "D:\data\".
    if (m_root.back() != '\\')
        m_root += '\\';
    m_rootSet = true;
    // The live mode is clamped once for all collections.
    const int live = clampStorageMode(liveMode);
    for (HostedCollection* collection : m_collections)
        collection->onRootSet(live);
}

void HostedEntryManager::applyStorageMode(int oldMode, int newMode)
{
    if (!usable())
        return;
    for (HostedCollection* collection : m_collections)
        collection->applyStorageMode(oldMode, newMode);
    // Leaving mode 0 also removes the collection folders that no collection opened in this run
    // uses.
    if (m_rootSet && !m_root.empty() && oldMode == 0 && clampStorageMode(newMode) != 0)
        deleteUnusedCollectionFolders();
}

void HostedEntryManager::deleteUnusedCollectionFolders()
{
    for (const std::string& module : listFolder(m_root, false)) {
        const std::string hosted = m_root + module + "\\" + kHostedEntriesFolder;
        if (!isDirectory(hosted.c_str()))
            continue;
        for (const std::string& folder : listFolder(hosted, false)) {
            const std::string path = hosted + "\\" + folder + "\\";
            // A folder is compared with the path each open collection resolved.
            const bool open = std::any_of(m_collections.begin(), m_collections.end(), [&](HostedCollection* c) {
                return c->folderAvailable() && samePathIgnoringCase(c->folderPath(), path);
            });
            if (!open)
                removeCollectionFolder(path);
        }
        removeDirectory(hosted.c_str(), false);
    }
}

void HostedEntryManager::close()
{
    // Runs only once, and only on the owner thread.
    if (!onOwnerThread() || m_closed)
        return;
    // The sweep runs before the entries are dropped, while the retired generations still hold
    // them.
    for (HostedCollection* collection : m_collections)
        collection->sweepRetiredGenerations();
    m_closed = true;
    for (HostedCollection* collection : m_collections)
        collection->dropAllEntries();
}

void HostedEntryManager::releaseRendererBindings()
{
    if (!onOwnerThread())
        return;
    HostedRecordList records;
    for (HostedCollection* collection : m_collections)
        collection->collectRecords(records);
    // Records held by handles are included even when no collection lists them.
    for (HostedEntryHandle* handle : m_entryHandles)
        records.push_back(handle->record());
    for (HostedGenerationHandle* handle : m_generationHandles) {
        if (const auto& state = handle->state()) {
            records.insert(records.end(), state->entries().begin(), state->entries().end());
            records.push_back(state->pending());
        }
    }
    for (const auto& record : records) {
        // Null records, such as a missing pending record, are skipped.
        if (record && record->sharedEntry)
            record->sharedEntry->rendererBindings.resetAll();
    }
}
