#pragma once

#include "cliphost/hosted/HostedEntryRecord.h"
#include "cliphost/hosted/PublishedRecord.h"
#include "cliphost/hosted/QuiboHostedEntryInterfaces.h"
#include "entries/storage/HostedStoragePolicy.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HostedEntryManager;
class HostedGenerationState;

// A generation the collection no longer publishes or builds, kept while
// something still holds one of its entries, or while its folder could not
// be deleted yet, or while the PUBLISHED file on disk still names it.
struct RetiredGeneration
{
    std::string name;
    std::string path;
    HostedRecordList entries;
    std::shared_ptr<HostedStoragePolicy> policy;
};

// One collection of a plug-in's hosted entries: its published generation,
// the generation under construction, the retired ones, its storage policy
// and its folder. Owned by the manager for the whole run; the plug-in keeps
// the pointer it was given. Owner thread only: every operation a plug-in
// reaches refuses on another thread and after the manager closed.
//
// Where its members live:
//   policy, storage mode, retiring, sweeping, clear, queries   HostedCollection.cpp
//   folders, PUBLISHED, loading, purging                       HostedCollectionFolder.cpp
//   beginning, publishing and ending generations               HostedPublication.cpp
class HostedCollection : public QuiboHostedEntryCollectionI
{
public:
    HostedCollection(HostedEntryManager* manager, const char* module, const char* name);
    // Releases its members; deletes no folder.
    ~HostedCollection() override;
    HostedCollection(const HostedCollection&) = delete;
    HostedCollection& operator=(const HostedCollection&) = delete;

    QuiboHostedEntryGeneration* beginGeneration() override;
    int getPublishedCount() override;
    QuiboClipboardEntry* getPublishedEntry(int index) override;
    int getIncompleteProgress(int* received, int* expected) override;
    uint32_t getPublishedTime() override;
    int getFailedAttempt(int* received, int* expected) override;
    uint32_t getLastAttemptTime() override;
    int countUnrecordedEntries() override;
    void clear() override;

    const std::string& module() const { return m_module; }
    const std::string& name() const { return m_name; }

    // Policy and storage mode.
    void setPolicy(int maxEntries, uint32_t maxBytes, int requested, int live);
    int resolveStorageMode();
    void onRootSet(int live);
    void applyStorageMode(int oldMode, int newMode);
    int maxEntries() const { return m_maxEntries; }
    uint64_t maxBytes() const { return m_maxBytes; }
    int effectiveMode() const { return m_effectiveMode; }

    // Retired generations.
    void retireGeneration(const std::string& name, const std::string& path, const HostedRecordList& entries,
                          const std::shared_ptr<HostedStoragePolicy>& policy);
    void sweepRetiredGenerations();
    void dropAllEntries();
    const std::vector<RetiredGeneration>& retired() const { return m_retired; }

    // Generations (HostedPublication.cpp).
    void publishGeneration(const HostedRecordList& entries, bool incomplete, int received, int expected);
    void recordFailedAttempt(int received, int expected);
    void endGeneration(const HostedGenerationState* state);
    void noteChanged() { m_changed = true; }
    const std::shared_ptr<HostedGenerationState>& currentGeneration() const { return m_currentGeneration; }
    const HostedRecordList& publishedEntries() const { return m_publishedEntries; }

    // Folders (HostedCollectionFolder.cpp). The collection folder ends with a
    // backslash; empty while it has none.
    const char* collectionFolder();
    bool folderAvailable() const { return m_folderAvailable; }
    const std::string& folderPath() const { return m_folderPath; }
    std::string newGenerationName();
    bool hasFolderName(const std::string& name) const;
    void forgetFolderName(const std::string& name);
    void addFolderName(const std::string& name);
    // True when the record on disk was replaced.
    bool writePublished();
    void loadPublishedRecordOnce();
    void loadPublishedGeneration();
    void loadPublishedGenerationOnce();
    void purgeFolder(bool keepInUse);
    std::vector<std::string> folderNamesInUse() const;
    const std::string& diskPublishedName() const { return m_diskPublishedName; }
    const std::string& publishedName() const { return m_publishedName; }

    // Every record the collection holds, for the renderer bindings released
    // at shutdown.
    void collectRecords(HostedRecordList& out) const;

private:
    // The manager is open and this is its owner thread.
    bool usable() const;
    void setPolicyStorageClass(int mode);
    void applyEntryStorage(int mode, bool includeRetired);
    // Deletes a generation folder unless the PUBLISHED file on disk names it.
    bool deleteGenerationFolder(const std::string& name, const std::string& path);
    bool isRetiredName(const std::string& name) const;

    HostedEntryManager* m_manager;
    std::string m_module;
    std::string m_name;
    int m_maxEntries = 0;
    uint64_t m_maxBytes = 0;
    int m_effectiveMode = 2;
    int m_requestedMode = 2;
    int m_liveMode = 2;
    std::string m_folderPath;
    bool m_folderResolved = false;
    bool m_folderAvailable = false;
    bool m_recordLoadTried = false;
    bool m_generationLoadTried = false;
    bool m_changed = false;
    bool m_attemptFailedThisRun = false;
    bool m_cleared = false;
    bool m_purgePending = false;
    PublishedRecord m_diskRecord;
    bool m_diskRecordValid = false;
    std::string m_diskPublishedName;
    std::string m_publishedName;
    std::string m_publishedPath;
    std::vector<std::string> m_folderNames;
    std::vector<RetiredGeneration> m_retired;
    HostedRecordList m_publishedEntries;
    std::shared_ptr<HostedGenerationState> m_currentGeneration;
    std::shared_ptr<HostedStoragePolicy> m_publishedPolicy;
    bool m_incomplete = false;
    int32_t m_received = 0;
    int32_t m_expected = 0;
    uint32_t m_publishedTime = 0;
    bool m_lastAttemptFailed = false;
    int32_t m_lastAttemptReceived = 0;
    int32_t m_lastAttemptExpected = 0;
    uint32_t m_lastAttemptTime = 0;
};
