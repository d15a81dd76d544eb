/*
 * Loads the history index, either at start-up or from a named section or file. When storage is not
 * permanent, start-up purges the disk history and temporary files and the list is only reset.
 * Otherwise the list is dropped without its folders, and an index older than the schema goes to
 * the migration. A current index is read as folder names, each loaded into an entry and appended
 * in index order. At start-up, CLIP-* folders that neither this index nor another user's index
 * lists are then loaded, deleted or counted, and adopted ones trigger a save of the index.
 */
#include "clipmon/ClipboardMonitor.h"

#include "base/Directories.h"
#include "base/DirectoryScan.h"
#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "base/TimeFunctions.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/FolderNameSet.h"
#include "clipmon/HistoryCleanup.h"
#include "clipmon/HistoryIndex.h"
#include "clipmon/OtherUsersFolders.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/EntryFactory.h"
#include "entries/folder/EntryFolder.h"
#include "entries/folder/FolderTimes.h"
#include "entries/storage/StorageProviders.h"
#include "entries/storage/StorageSettings.h"

namespace {

bool folderLastWriteTime(const char* folder, uint64_t* time)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!fileGetAttributesEx(folder, GetFileExInfoStandard, &data))
        return false;
    *time = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

// Where an adopted folder goes: before the first entry whose folder was
// last written earlier, so that the list keeps the order in which entries
// last reached the top; -1 (the end) when there is none.
int adoptionPosition(const HistoryList& history, const char* folder)
{
    uint64_t adopted = 0;
    if (!folderLastWriteTime(folder, &adopted))
        return -1;
    // Entries without a folder, or whose folder time cannot be read, are passed over. Example:
    // listed folders written at 50, 40 and 30 and an adopted one at 45 give position 1.
    for (size_t i = 0; i < history.size(); ++i) {
        uint64_t listed = 0;
        if (!history[i]->folderPath.isEmpty() && folderLastWriteTime(history[i]->folderPath.getValue(), &listed) &&
            listed < adopted)
            return static_cast<int>(i);
    }
    return -1;
}

}

void ClipboardMonitor::loadHistory(bool interactive, const char* section, const char* iniPath)
{
    // The interactive load is the Load dialog of the history files.
    if (interactive) {
        loadHistoryInteractively();
        return;
    }
    // Start-up is recognised only when both section and file are null.
    const HistoryLoadKind kind = section == nullptr && iniPath == nullptr ? HistoryLoadKind::StartUp : HistoryLoadKind::Named;
    if (iniPath == nullptr)
        iniPath = historySettingsFile();
    // Without a settings file (no shell installed its services) there is no
    // index to load.
    if (iniPath == nullptr)
        return;
    const String file = iniPath;
    // The section defaults to "quibo".
    readHistoryIndex(section != nullptr ? section : "quibo", file.getValue(), kind);
}

void ClipboardMonitor::readHistoryIndex(const char* section, const char* iniPath, HistoryLoadKind kind)
{
    const int mode = currentStorageMode();
    if (kind == HistoryLoadKind::StartUp) {
        if (mode != StorageMode::Permanent) {
            purgeDiskHistory();
            sweepTempFiles();
        }
        // The import journal is recovered at every start-up, whatever the storage mode.
        recoverImportJournal();
    }
    if (mode != StorageMode::Permanent) {
        onHistoryReplaced();
        return;
    }

    // The entries go without their folders: the index about to be read may
    // list the same folders.
    dropHistoryKeepingFolders();

    const int count = readIndexEntryCount(section, iniPath);
    // An older schema hands the whole load to the migration, which then owns the rest of this
    // load.
    if (IniFile(iniPath).getInt(section, "schemaversion", 0) < kHistorySchemaVersion) {
        migrateLegacyIndex(section, iniPath, count);
        return;
    }
    std::vector<String> loaded;
    for (const std::shared_ptr<ClipboardEntry>& entry : buildIndexEntries(section, iniPath, count, loaded))
        insertEntryShared(entry, -1, true);
    const char* root = currentStorageRoot();
    // Adoption runs only at start-up and needs a non-empty storage root.
    if (kind == HistoryLoadKind::StartUp && root != nullptr && *root != '\0')
        adoptUnlistedFolders(root, loaded);
    onHistoryReplaced();
}

void ClipboardMonitor::dropHistoryKeepingFolders()
{
    // The pin is released before the list is cleared, so no pinned entry outlives the list.
    setPinnedCurrent(nullptr);
    // The cleared list holds no flagged entries, so the deleters do not clear any payload.
    m_history.clear();
    historyListChanged();
    m_captureTracker.reset();
    m_currentEntryId = 0;
}

HistoryList ClipboardMonitor::buildIndexEntries(const char* section, const char* iniPath, int count,
                                                std::vector<String>& loaded)
{
    HistoryList built;
    const char* root = currentStorageRoot();
    if (root == nullptr || *root == '\0')
        return built;
    FolderNameSet loadedNames;
    for (const String& name : readIndexFolderNameList(section, iniPath, count)) {
        // The settings file is outside input as far as the storage root is
        // concerned: only a plain folder name of the root is read.
        if (!isEntryFolderName(name.getValue()) || loadedNames.contains(name.getValue()))
            continue;
        const String folder = StringFromPieces(root, name.getValue());
        const int type = findMainFileTypeQuiet(folder.getValue());
        // A folder with no main file that can be identified is skipped without deletion.
        if (type < 0)
            continue;
        ClipboardEntry* entry = createEntryOfType(static_cast<uint32_t>(type));
        if (entry == nullptr)
            continue;
        // An entry that fails to load or has private storage is deleted before it is wrapped, so
        // its folder is left alone.
        if (!entry->loadFromFolder(folder.getValue()) || entry->hasPrivateStorage()) {
            delete entry;
            continue;
        }
        built.push_back(wrapEntry(entry));
        // Only loaded folders go into loaded. A listed folder that failed is not in it, so the
        // start-up scan considers it again.
        loaded.push_back(name);
        loadedNames.add(name.getValue());
    }
    return built;
}

void ClipboardMonitor::adoptUnlistedFolders(const char* root, const std::vector<String>& loaded)
{
    const uint64_t now = fileTimeNow();
    FolderNameSet loadedNames;
    for (const String& name : loaded)
        loadedNames.add(name.getValue());
    // Folders another user's index lists are that user's history.
    FolderNameSet otherUsers;
    for (const String& name : otherUsersFolderNames())
        otherUsers.add(name.getValue());
    std::vector<String> names;
    // All names are collected before any folder is loaded or removed, so deletions do not run
    // during the scan.
    DirectoryScan scan(root, "CLIP-*", true);
    while (scan.advance()) {
        const char* name = scan.currentName();
        if (name != nullptr && scan.currentIsDirectory() && !loadedNames.contains(name) && !otherUsers.contains(name))
            names.emplace_back(name);
    }

    int adopted = 0;
    for (const String& name : names) {
        const String folder = StringFromPieces(root, name.getValue());
        int scanError = 0;
        const int type = findMainFileType(folder.getValue(), &scanError);
        ClipboardEntry* entry = type >= 0 ? createEntryOfType(static_cast<uint32_t>(type)) : nullptr;
        int invalid = 0;
        const bool loadedOk = entry != nullptr && entry->loadEntryFolder(folder.getValue(), &invalid);
        // Case 1 deletes the folder and counts it as corrupt. Case 2 keeps the folder, unloaded,
        // and counts it.
        switch (classifyFolderLoad(type, scanError, loadedOk, invalid)) {
        case 1:
            delete entry;
            removeDirectory(folder.getValue(), true);
            ++deletedCorruptFolderCount;
            break;
        case 2:
            delete entry;
            ++unloadedFolderCount;
            break;
        default:
            if (captureSettings().ageClear != 0 &&
                isOlderThanMinutes(entry->timestamp, now, captureSettings().ageClearMinutes)) {
                delete entry;
                removeDirectory(folder.getValue(), true);
                break;
            }
            // Adopted entries are placed by folder time and are not trimmed here.
            insertEntryOwned(entry, adoptionPosition(m_history, folder.getValue()), true);
            ++adopted;
            break;
        }
    }
    if (adopted > 0) {
        adoptedFolderCount += adopted;
        // The index is written so that adopted folders are listed from the next start on.
        saveHistory(false);
    }
}
