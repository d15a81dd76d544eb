#pragma once

#include "cliphost/hosted/HostedEntryRecord.h"
#include "entries/storage/HostedStoragePolicy.h"

#include <cstdint>
#include <memory>
#include <string>

class ClipboardEntry;
class FacetUpdate;
class HostedCollection;
class HostedEntryManager;
class QuiboClipboardEntry;

// A generation being built: entries are added one at a time, each pending
// until it is finished, then the whole is published or discarded. Held by
// its collection while it is current and by its generation handles. Its
// operations assume the caller passed the handle checks (owner thread, open
// manager, key).
class HostedGenerationState
{
public:
    HostedGenerationState(HostedEntryManager* manager, HostedCollection* collection,
                          std::shared_ptr<HostedStoragePolicy> policy, std::string folderName, std::string folderPath);
    ~HostedGenerationState();
    HostedGenerationState(const HostedGenerationState&) = delete;
    HostedGenerationState& operator=(const HostedGenerationState&) = delete;

    QuiboClipboardEntry* addText(const char* text, int length);
    QuiboClipboardEntry* addBitmap(int width, int height, const void* pixels);
    QuiboClipboardEntry* addFileList(const char* files);
    QuiboClipboardEntry* addGeneric(const char* format, const void* data, int length);
    int addFacet(const void* entryHandle, const char* format, const void* data, int length);
    int setEntryInfo(const void* entryHandle, uint32_t time, const char* title);
    int finishEntry(const void* entryHandle, int flag);
    int entryCount() const { return static_cast<int>(m_entries.size()); }
    bool active() const { return m_active; }
    int publish();
    int publishIncomplete(int expected);
    void discard();

    // Taken over by a new generation, the collection's clear or the
    // manager's close: the pending entry abandoned, the generation inactive.
    void deactivate();
    void dropPending();
    // Creates the generation folder once; true when it exists.
    bool ensureFolder();

    HostedCollection* collection() const { return m_collection; }
    const std::shared_ptr<HostedStoragePolicy>& policy() const { return m_policy; }
    const std::string& folderName() const { return m_folderName; }
    const std::string& folderPath() const { return m_folderPath; }
    bool folderCreated() const { return m_folderCreated; }
    const HostedRecordList& entries() const { return m_entries; }
    const std::shared_ptr<HostedEntryRecord>& pending() const { return m_pending; }
    // The folder name and path given once the root is known.
    void setFolder(std::string name, std::string path);

private:
    // Every add: the generation active, nothing pending, the entry limit and,
    // for a generation kept in memory, the byte limit.
    bool admitEntry(uint64_t size) const;
    bool keptInMemory() const;
    QuiboClipboardEntry* addEntry(ClipboardEntry* entry, uint64_t size);
    // The pending record when the handle designates it; else empty.
    std::shared_ptr<HostedEntryRecord> pendingRecordFor(const void* entryHandle) const;
    void endActive();

    HostedEntryManager* m_manager;
    HostedCollection* m_collection;
    std::shared_ptr<HostedStoragePolicy> m_policy;
    std::string m_folderName;
    std::string m_folderPath;
    bool m_folderCreated = false;
    bool m_active = true;
    HostedRecordList m_entries;
    std::shared_ptr<HostedEntryRecord> m_pending;
    std::unique_ptr<FacetUpdate> m_pendingUpdate;
    uint64_t m_bytesUsed = 0;
    uint32_t m_pendingFacetCount = 0;
    uint64_t m_pendingFacetBytes = 0;
};
