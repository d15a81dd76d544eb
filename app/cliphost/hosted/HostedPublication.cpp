/*
 * Manages the life of a collection's generations. beginGeneration abandons any unpublished current
 * generation, then creates a new state with its own storage policy and folder name and returns a
 * handle to it. publishGeneration retires the previously published generation, records the counts
 * and timestamps, and takes over the current generation's folder and policy; in mode 0 it also
 * rewrites the record on disk and removes the folder that record named before. recordFailedAttempt
 * updates only the attempt fields, and endGeneration retires a current generation unless it is the
 * one that was just published.
 */
#include "cliphost/hosted/HostedCollection.h"

#include "base/Directories.h"
#include "base/TimeFunctions.h"
#include "cliphost/hosted/HostedEntryManager.h"
#include "cliphost/hosted/HostedFolderNames.h"
#include "cliphost/hosted/HostedGenerationState.h"
#include "cliphost/hosted/HostedHandles.h"

#include <new>

namespace {

uint32_t secondsNow()
{
    return fileTimeToUnixTime(fileTimeNow());
}

}

QuiboHostedEntryGeneration* HostedCollection::beginGeneration()
{
    if (!usable())
        return nullptr;
    // The mode is read once and stored in the new policy as its storageClass.
    const int mode = resolveStorageMode();
    sweepRetiredGenerations();
    if (m_currentGeneration) {
        // An earlier generation that was never published is abandoned.
        const std::shared_ptr<HostedGenerationState> old = std::move(m_currentGeneration);
        m_currentGeneration.reset();
        // The old generation is deactivated before it is retired, which drops its pending entry.
        old->deactivate();
        if (old->folderCreated()) {
            retireGeneration(old->folderName(), old->folderPath(), old->entries(), old->policy());
        } else {
            forgetFolderName(old->folderName());
            retireGeneration(std::string(), std::string(), old->entries(), old->policy());
        }
    }
    std::string name;
    std::string path;
    // A collection without a folder, one kept in memory, gets a generation with an empty name and
    // path.
    if (collectionFolder() != nullptr) {
        name = newGenerationName();
        if (name.empty())
            return nullptr;
        // Example: a folder path "C\" and a name "g" give "C\g\".
        path = m_folderPath + name + "\\";
    }
    std::shared_ptr<HostedStoragePolicy> policy(new (std::nothrow) HostedStoragePolicy);
    if (!policy)
        return nullptr;
    policy->storageClass = static_cast<uint32_t>(mode);
    std::shared_ptr<HostedGenerationState> state(
        new (std::nothrow) HostedGenerationState(m_manager, this, policy, name, path));
    if (!state)
        return nullptr;
    // If this fails, the old generation has already been retired and no new one becomes current.
    HostedGenerationHandle* handle = m_manager->makeGenerationHandle(state);
    if (handle == nullptr)
        return nullptr;
    // The name is registered only after every allocation has succeeded, so a failure leaves no
    // name behind.
    if (!name.empty())
        addFolderName(name);
    m_currentGeneration = std::move(state);
    return handle;
}

void HostedCollection::publishGeneration(const HostedRecordList& entries, bool incomplete, int received,
                                         int expected)
{
    m_changed = true;
    // Saved because it is overwritten at the m_publishedName assignment below, yet the disk
    // cleanup still needs it.
    const std::string oldName = m_publishedName;
    if (!m_publishedEntries.empty() || !m_publishedName.empty())
        retireGeneration(m_publishedName, m_publishedPath, m_publishedEntries, m_publishedPolicy);
    m_publishedEntries = entries;
    m_incomplete = incomplete;
    // The counts are kept only for an incomplete publication; a complete one stores 0 and 0.
    m_received = incomplete ? received : 0;
    m_expected = incomplete ? expected : 0;
    // A successful publish is also the last attempt, so the failure fields are cleared and both
    // times are set to the same second.
    const uint32_t now = secondsNow();
    m_publishedTime = now;
    m_lastAttemptFailed = false;
    m_lastAttemptReceived = 0;
    m_lastAttemptExpected = 0;
    m_lastAttemptTime = now;
    // Without a current generation, the published name, path and policy stay as they were.
    if (m_currentGeneration) {
        m_publishedName = m_currentGeneration->folderName();
        m_publishedPath = m_currentGeneration->folderPath();
        m_publishedPolicy = m_currentGeneration->policy();
    }
    if (resolveStorageMode() == 0) {
        // The record on disk goes first: the generation it named before is
        // deleted only once a new record names another, so that a crash in
        // between leaves a record and the folder it names.
        const std::string namedBefore = m_diskPublishedName;
        if (writePublished() && !namedBefore.empty() && !isRetiredName(namedBefore) &&
            !sameFolderNameIgnoringCase(namedBefore, m_publishedName) &&
            !sameFolderNameIgnoringCase(namedBefore, oldName)) {
            // If removal fails, the folder is retired by name with no entries.
            if (removeDirectory((m_folderPath + namedBefore).c_str(), true))
                forgetFolderName(namedBefore);
            else
                retireGeneration(namedBefore, m_folderPath + namedBefore + "\\", HostedRecordList(), nullptr);
        }
    }
    sweepRetiredGenerations();
}

void HostedCollection::recordFailedAttempt(int received, int expected)
{
    // The published entries and counts are left untouched; only the attempt fields change.
    m_attemptFailedThisRun = true;
    m_lastAttemptFailed = true;
    m_lastAttemptReceived = received;
    m_lastAttemptExpected = expected;
    m_lastAttemptTime = secondsNow();
    if (resolveStorageMode() == 0)
        writePublished();
}

void HostedCollection::endGeneration(const HostedGenerationState* state)
{
    // Only the current generation is ended; any other state pointer is ignored.
    if (state == nullptr || state != m_currentGeneration.get())
        return;
    const std::shared_ptr<HostedGenerationState> ended = std::move(m_currentGeneration);
    m_currentGeneration.reset();
    // Just published: its entries are the published ones, also when it has
    // no folder name (a collection kept in memory).
    if (ended->policy() == m_publishedPolicy ||
        (!m_publishedName.empty() && sameFolderNameIgnoringCase(m_publishedName, ended->folderName())))
        return;
    // Same split as in beginGeneration: a created folder is retired with it, otherwise only the
    // name is freed.
    if (ended->folderCreated()) {
        retireGeneration(ended->folderName(), ended->folderPath(), ended->entries(), ended->policy());
    } else {
        forgetFolderName(ended->folderName());
        retireGeneration(std::string(), std::string(), ended->entries(), ended->policy());
    }
    sweepRetiredGenerations();
}
