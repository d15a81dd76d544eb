#pragma once

#include "cliphost/hosted/HostedEntryRecord.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HostObjectRegistry;
class HostedCollection;
class HostedEntryHandle;
class HostedGenerationHandle;
class HostedGenerationState;

// Owns every hosted-entry collection of the plug-ins and every handle given
// out for their generations and entries. One exists per host object, bound
// to its registry; it works only on the thread that made it, and every
// operation refuses (null, 0, nothing) on another thread and, but for the
// releases, once it is closed.
class HostedEntryManager
{
public:
    explicit HostedEntryManager(HostObjectRegistry* registry);
    // Closes, then deletes the collections and the handles.
    ~HostedEntryManager();
    HostedEntryManager(const HostedEntryManager&) = delete;
    HostedEntryManager& operator=(const HostedEntryManager&) = delete;

    // Host code 1390: the collection of the module and name (case matters),
    // made at its first opening; every opening replaces its policy.
    HostedCollection* openCollection(const char* module, const char* name, int maxEntries, uint32_t maxBytes,
                                     int requestedMode, int liveMode);
    // Host codes 1400 and 1410. They work after close too; a handle not
    // registered, or whose owner the key does not match, is left alone.
    void releaseEntryHandle(const void* handle, const char* key);
    void releaseGenerationHandle(const void* handle, const char* key);
    // The record of a registered entry handle; the caller checks the key.
    std::shared_ptr<HostedEntryRecord> findEntryRecord(const void* handle) const;

    // Once at start-up, after the sweep of the hosted-entry folders: the
    // plug-in data root and the program's storage mode.
    void setRoot(const char* root, int liveMode);
    // After the program's storage mode changed from oldMode to newMode.
    void applyStorageMode(int oldMode, int newMode);
    // Sweeps the retired generations, closes, then removes every entry from
    // the collections. Owner thread only.
    void close();
    // Releases the renderer instances every hosted entry still held has
    // bound, while the plug-ins that made them are loaded.
    void releaseRendererBindings();

    // For the collections and handles.
    bool onOwnerThread() const { return GetCurrentThreadId() == m_ownerThreadId; }
    bool closed() const { return m_closed; }
    bool usable() const { return onOwnerThread() && !m_closed; }
    bool rootSet() const { return m_rootSet; }
    const std::string& root() const { return m_root; }
    HostObjectRegistry* registry() const { return m_registry; }
    HostedEntryHandle* makeEntryHandle(const std::shared_ptr<HostedEntryRecord>& record);
    HostedGenerationHandle* makeGenerationHandle(const std::shared_ptr<HostedGenerationState>& state);
    // The registered entry handle at that address, else null.
    HostedEntryHandle* findEntryHandle(const void* handle) const;

    int collectionCount() const { return static_cast<int>(m_collections.size()); }
    int entryHandleCount() const { return static_cast<int>(m_entryHandles.size()); }
    int generationHandleCount() const { return static_cast<int>(m_generationHandles.size()); }

private:
    // Deletes the folders of collections not opened in this run (the
    // program left the persistent mode).
    void deleteUnusedCollectionFolders();

    HostObjectRegistry* m_registry;
    DWORD m_ownerThreadId;
    bool m_closed = false;
    bool m_rootSet = false;
    std::string m_root;
    std::vector<HostedCollection*> m_collections;
    std::vector<HostedEntryHandle*> m_entryHandles;
    std::vector<HostedGenerationHandle*> m_generationHandles;
};
