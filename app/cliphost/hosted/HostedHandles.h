#pragma once

#include "cliphost/HostObjectRegistry.h"
#include "cliphost/hosted/HostedEntryRecord.h"
#include "cliphost/hosted/QuiboHostedEntryInterfaces.h"

#include <memory>
#include <string>

class ClipboardEntry;
class HostedEntryManager;
class HostedGenerationState;

// A null or empty key passes; any other must equal the owner module's name
// byte for byte.
bool keyMismatch(const std::string& owner, const char* key);

// The handles plug-ins hold for a generation and for one hosted entry.
// Small objects owned by the manager's lists until released (host codes
// 1410 and 1400) or until the manager goes; each keeps its state or record
// alive, and with it a retired generation's folder.

class HostedGenerationHandle : public QuiboHostedEntryGenerationI
{
public:
    HostedGenerationHandle(HostedEntryManager* manager, std::shared_ptr<HostedGenerationState> state)
        : m_manager(manager), m_state(std::move(state))
    {
    }
    ~HostedGenerationHandle() override = default;
    HostedGenerationHandle(const HostedGenerationHandle&) = delete;
    HostedGenerationHandle& operator=(const HostedGenerationHandle&) = delete;

    QuiboClipboardEntry* addText(const char* text, int length, const char* key) override;
    QuiboClipboardEntry* addBitmap(int width, int height, const void* pixels, const char* key) override;
    QuiboClipboardEntry* addFileList(const char* files, const char* key) override;
    QuiboClipboardEntry* addGeneric(const char* format, const void* data, int length, const char* key) override;
    int addFacet(void* entry, const char* format, const void* data, int length, const char* key) override;
    int setEntryInfo(void* entry, uint32_t time, const char* title, const char* key) override;
    int finishEntry(void* entry, int flag, const char* key) override;
    int getEntryCount(const char* key) override;
    int isActive(const char* key) override;
    int publish(const char* key) override;
    int publishIncomplete(int expected, const char* key) override;
    void discard(const char* key) override;

    const std::shared_ptr<HostedGenerationState>& state() const { return m_state; }
    // The owner module of the generation; empty without a state.
    std::string owner() const;

private:
    // The state when the manager is open, this is its owner thread and the
    // key passes; else null.
    HostedGenerationState* checked(const char* key) const;

    HostedEntryManager* m_manager;
    std::shared_ptr<HostedGenerationState> m_state;
};

class HostedEntryHandle : public QuiboClipboardEntryI
{
public:
    HostedEntryHandle(HostedEntryManager* manager, std::shared_ptr<HostedEntryRecord> record)
        : m_manager(manager), m_record(std::move(record))
    {
    }
    ~HostedEntryHandle() override = default;
    HostedEntryHandle(const HostedEntryHandle&) = delete;
    HostedEntryHandle& operator=(const HostedEntryHandle&) = delete;

    int getType(const char* key) override;
    const char* getLabel(const char* key) override;
    uint32_t getTime(const char* key) override;
    const char* getTitle(const char* key) override;
    int getFormatCount(const char* key) override;
    const char* getFormatName(int j, const char* key) override;
    int getWinnerIndex(const char* key) override;
    QuiboContentAccess* openContent(int source, int* status, const char* key) override;
    QuiboContentAccess* openFacetContent(int j, int source, int* status, const char* key) override;
    int isValid(const char* key) override;

    const std::shared_ptr<HostedEntryRecord>& record() const { return m_record; }

    // The entry when the manager is open, this is its owner thread, the key
    // passes and the record is not removed; else null.
    ClipboardEntry* resolve(const char* key) const;

private:
    // Steps 1 and 2 of both content codes: the entry, or null with the
    // status (HostClosing once the manager closed, else HostRefused).
    ClipboardEntry* resolveForContent(int* status, const char* key) const;
    // Step 3: a content request of the source kind under the owner's name
    // in the host's registry; false with the registry's status.
    bool requestContent(int source, int* status, HostObjectRegistry::ContentRequestResolution& request) const;

    HostedEntryManager* m_manager;
    std::shared_ptr<HostedEntryRecord> m_record;
};
