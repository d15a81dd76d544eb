/*
 * Resolves the collection's folder under the manager root, tracks the generation folder names it
 * holds, and reads, writes and purges the PUBLISHED record and the generation folders it names.
 * collectionFolder decides once the root is set and caches its answer, and every method here does
 * nothing while it returns null. writePublished copies the in-memory published state into
 * m_diskRecord after a successful write, and loadPublishedRecordOnce and loadPublishedGeneration
 * carry state the other way. purgeFolder deletes the record and every folder not kept, and it
 * retires the folders it could not delete.
 */
#include "cliphost/hosted/HostedCollection.h"

#include "base/Directories.h"
#include "base/FileOperations.h"
#include "base/PathText.h"
#include "base/string/StringFunctions.h"
#include "cliphost/hosted/HostedEntryManager.h"
#include "cliphost/hosted/HostedFileSystem.h"
#include "cliphost/hosted/HostedFolderNames.h"
#include "cliphost/hosted/HostedFolderSweep.h"
#include "cliphost/hosted/HostedGenerationState.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/folder/EntryFolder.h"

#include <algorithm>
#include <cstring>

namespace {

// Only entry folders with this prefix are loaded from a published generation.
constexpr char kEntryFolderPrefix[] = "CLIP-";

bool containsName(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&name](const std::string& n) { return sameFolderNameIgnoringCase(n, name); });
}

bool isPublishedEntryName(const std::string& name)
{
    // The prefix is compared case-sensitively, so "CLIP-1" can pass but "clip-1" never does.
    return name.compare(0, std::strlen(kEntryFolderPrefix), kEntryFolderPrefix) == 0 &&
           isValidFileName(name.c_str());
}

bool pathExists(const std::string& path)
{
    return fileGetAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}

const char* HostedCollection::collectionFolder()
{
    // Once resolved, the cached answer stands for the rest of the run.
    if (m_folderResolved)
        return m_folderAvailable ? m_folderPath.c_str() : nullptr;
    // Before the root is known, nothing is cached, so a later call tries again.
    if (m_manager == nullptr || !m_manager->rootSet() || m_manager->root().empty())
        return nullptr;
    m_folderResolved = true;
    // From here on the answer is final, even when it is null.
    if (!isHostedModuleFolderName(m_module.c_str()))
        return nullptr;
    const std::string path = hostedCollectionPath(m_manager->root(), m_module.c_str(), m_name.c_str());
    // The path ends with a backslash, which is stripped before its attributes are read.
    const std::string bare = path.substr(0, path.size() - 1);
    const DWORD attributes = fileGetAttributes(bare.c_str());
    // An existing file or reparse point refuses the folder. A path that does not exist yet is
    // accepted and created later.
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0))
        return nullptr;
    m_folderPath = path;
    m_folderAvailable = true;
    return m_folderPath.c_str();
}

std::string HostedCollection::newGenerationName()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Picks the first free name for the current local time, skipping every name already held.
    return firstFreeGenerationName(now, [this](const std::string& name) { return hasFolderName(name); });
}

bool HostedCollection::hasFolderName(const std::string& name) const
{
    return containsName(m_folderNames, name);
}

void HostedCollection::forgetFolderName(const std::string& name)
{
    if (name.empty())
        return;
    // Removes every case-insensitive match.
    m_folderNames.erase(std::remove_if(m_folderNames.begin(), m_folderNames.end(),
                                       [&name](const std::string& n) { return sameFolderNameIgnoringCase(n, name); }),
                        m_folderNames.end());
}

void HostedCollection::addFolderName(const std::string& name)
{
    // There is no duplicate check here; retireGeneration checks hasFolderName itself.
    m_folderNames.push_back(name);
}

bool HostedCollection::writePublished()
{
    if (collectionFolder() == nullptr || !createDirectoryTree(m_folderPath.c_str()))
        return false;
    PublishedRecord record;
    record.module = m_module;
    record.key = m_name;
    record.published = m_publishedName;
    for (const auto& published : m_publishedEntries) {
        ClipboardEntry* entry = HostedEntryRecord::entry(published);
        const String folder = entry != nullptr ? entry->folderName() : String();
        // Entries without a folder name are left out of the record.
        if (!folder.isEmpty())
            record.entries.emplace_back(folder.getValue());
    }
    record.incomplete = m_incomplete;
    record.received = m_received;
    record.expected = m_expected;
    record.publishedTime = m_publishedTime;
    record.lastAttemptFailed = m_lastAttemptFailed;
    record.lastAttemptReceived = m_lastAttemptReceived;
    record.lastAttemptExpected = m_lastAttemptExpected;
    record.lastAttemptTime = m_lastAttemptTime;
    // The entries a record names for the first time reach the disk before
    // the record does.
    if (!m_publishedName.empty() && !m_publishedPath.empty() &&
        !sameFolderNameIgnoringCase(m_publishedName, m_diskPublishedName))
        flushGenerationFiles(m_publishedPath);
    // On failure, m_diskRecord and m_diskPublishedName still describe the previous record.
    if (!writePublishedRecord(m_folderPath, record))
        return false;
    m_diskRecord = std::move(record);
    m_diskRecordValid = true;
    m_diskPublishedName = m_publishedName;
    return true;
}

void HostedCollection::loadPublishedRecordOnce()
{
    if (m_recordLoadTried)
        return;
    m_recordLoadTried = true;
    PublishedRecord record;
    // There is one attempt per run, even if the read fails.
    if (collectionFolder() == nullptr || !readPublishedRecord(m_folderPath, m_module.c_str(), m_name.c_str(), record))
        return;
    m_diskRecord = std::move(record);
    m_diskRecordValid = true;
    m_diskPublishedName = m_diskRecord.published;
    // The disk's published name is reserved so no new generation takes it.
    if (!m_diskPublishedName.empty())
        addFolderName(m_diskPublishedName);
}

void HostedCollection::loadPublishedGeneration()
{
    if (collectionFolder() == nullptr || !m_diskRecordValid)
        return;
    // A failure recorded during this run outranks the one stored on disk.
    if (!m_attemptFailedThisRun) {
        m_lastAttemptFailed = m_diskRecord.lastAttemptFailed;
        m_lastAttemptReceived = m_diskRecord.lastAttemptReceived;
        m_lastAttemptExpected = m_diskRecord.lastAttemptExpected;
        m_lastAttemptTime = m_diskRecord.lastAttemptTime;
    }
    const std::string generation = m_folderPath + m_diskPublishedName + "\\";
    if (m_diskPublishedName.empty() || !isDirectory(generation.c_str()))
        return;
    auto policy = std::make_shared<HostedStoragePolicy>();
    // All loaded entries share one policy with the Permanent class.
    policy->storageClass = StorageClass::Permanent;
    HostedRecordList loaded;
    for (const std::string& name : m_diskRecord.entries) {
        const std::string folder = generation + name;
        // Names without the prefix, and names whose folders are missing, are skipped.
        if (!isPublishedEntryName(name) || !isDirectory(folder.c_str()))
            continue;
        const std::shared_ptr<ClipboardEntry> entry =
            ownHostedEntry(makeEmptyHostedEntry(findMainFileTypeQuiet(folder.c_str()), generation.c_str(), policy));
        // An entry that fails to load is dropped, but its folder is still named in the record, so
        // the cleanup below leaves it.
        if (!entry || !entry->loadFromFolder(folder.c_str()))
            continue;
        if (auto record = makeHostedRecord(entry, m_module))
            loaded.push_back(std::move(record));
    }
    // Stray entry folders and the transient ones are no part of it.
    for (const std::string& folder : listFolder(generation, false)) {
        // Folders in the generation that the record does not name are deleted.
        if (!containsName(m_diskRecord.entries, folder))
            removeDirectory((generation + folder).c_str(), true);
    }
    m_publishedEntries = std::move(loaded);
    m_publishedName = m_diskPublishedName;
    m_publishedPath = generation;
    m_publishedPolicy = policy;
    m_incomplete = m_diskRecord.incomplete;
    m_received = m_diskRecord.received;
    m_expected = m_diskRecord.expected;
    m_publishedTime = m_diskRecord.publishedTime;
}

void HostedCollection::purgeFolder(bool keepInUse)
{
    if (collectionFolder() == nullptr)
        return;
    const std::string published = m_folderPath + kPublishedFileName;
    hostedFileSystem().deleteFile(published.c_str());
    // With keepInUse, the folders still holding entries are spared.
    std::vector<std::string> kept = keepInUse ? folderNamesInUse() : std::vector<std::string>();
    // If PUBLISHED survived its deletion, the disk state is kept and so is its generation folder.
    if (pathExists(published)) {
        // A record that could not be deleted still names its generation,
        // which must then stay with it.
        if (!m_diskPublishedName.empty())
            kept.push_back(m_diskPublishedName);
    } else {
        m_diskRecordValid = false;
        m_diskPublishedName.clear();
        m_diskRecord = PublishedRecord();
    }
    const std::string current = m_currentGeneration ? m_currentGeneration->folderName() : std::string();
    for (const std::string& folder : listFolder(m_folderPath, false)) {
        if (containsName(kept, folder))
            continue;
        // After deletion, the names of the published and current generations stay reserved.
        if (removeDirectory((m_folderPath + folder).c_str(), true)) {
            if (!sameFolderNameIgnoringCase(folder, m_publishedName) &&
                (current.empty() || !sameFolderNameIgnoringCase(folder, current)))
                forgetFolderName(folder);
        } else {
            // A folder that could not be deleted is retired with no entries, so a later sweep can
            // try again.
            retireGeneration(folder, m_folderPath + folder + "\\", HostedRecordList(), nullptr);
        }
    }
    // Loose files other than PUBLISHED are deleted; a PUBLISHED that survived is left in place.
    for (const std::string& file : listFolder(m_folderPath, true)) {
        if (!strEqualNoCase(file.c_str(), kPublishedFileName))
            fileDelete((m_folderPath + file).c_str());
    }
}

std::vector<std::string> HostedCollection::folderNamesInUse() const
{
    HostedRecordList records = m_publishedEntries;
    if (m_currentGeneration)
        records.insert(records.end(), m_currentGeneration->entries().begin(), m_currentGeneration->entries().end());
    for (const RetiredGeneration& generation : m_retired)
        records.insert(records.end(), generation.entries.begin(), generation.entries.end());
    std::vector<std::string> names;
    for (const auto& record : records) {
        const ClipboardEntry* entry = record ? record->sharedEntry.get() : nullptr;
        // Memory-class entries have no folder to keep.
        if (entry == nullptr || entry->storageClass == StorageClass::Memory)
            continue;
        const std::string path = entry->folderPath.getValueSafe();
        if (path.size() <= m_folderPath.size() ||
            strCompareNoCaseN(path.c_str(), m_folderPath.c_str(), static_cast<int>(m_folderPath.size())) != 0)
            continue;
        const std::string rest = path.substr(m_folderPath.size());
        const std::string first = rest.substr(0, rest.find('\\'));
        if (!first.empty() && !containsName(names, first))
            names.push_back(first);
    }
    return names;
}
