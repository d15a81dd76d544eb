#include "clipmon/ClipboardMonitor.h"

#include "base/IniFile.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/HistoryIndex.h"
#include "clipmon/HistorySnapshotData.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/storage/StorageProviders.h"

bool ClipboardMonitor::saveHistoryIndex(const char* section, const char* iniPath)
{
    if (currentStorageMode() != StorageMode::Permanent)
        return true;
    const bool result = writeHistoryIndex(m_history, section, iniPath);
    m_dirty = false;
    return result;
}

void ClipboardMonitor::saveHistory(bool interactive)
{
    // The interactive save is the Save dialog of the history files.
    if (interactive) {
        saveHistoryInteractively();
        return;
    }
    if (currentStorageMode() != StorageMode::Permanent)
        return;
    const char* settingsFile = historySettingsFile();
    if (settingsFile == nullptr)
        return;
    const IniFile ini(settingsFile);
    // Every key of the index would rewrite the whole file; the batch writes
    // the section once.
    const bool batch = ini.beginBatch();
    writeHistoryIndex(m_history, "quibo", settingsFile);
    if (batch)
        ini.endBatch();
    m_dirty = false;
}

void ClipboardMonitor::changeStorageMode(int oldMode, int newMode)
{
    if (newMode == StorageMode::SessionOnly || newMode == StorageMode::Memory) {
        // Entries a plug-in or a view still reads leave the permanent
        // folders as well, so that the purge below finds nothing of theirs.
        if (oldMode == StorageMode::Permanent) {
            for (const auto& entry : openSnapshotEntries()) {
                if (entry->storageClass == StorageClass::Permanent)
                    entry->setStorageClass(newMode);
            }
        }
        for (const auto& entry : m_history) {
            if (entry->storageClass != newMode)
                entry->setStorageClass(newMode);
        }
        if (oldMode == StorageMode::Permanent)
            purgeDiskHistory();
        return;
    }
    if (newMode != StorageMode::Permanent)
        return;
    int changed = 0;
    for (const auto& entry : m_history) {
        if (entry->storageClass != StorageClass::Permanent && entry->setStorageClass(StorageClass::Permanent))
            ++changed;
    }
    if (changed > 0)
        saveHistory(false);
    else
        markDirty();
}

HistoryList ClipboardMonitor::openSnapshotEntries() const
{
    HistoryList entries;
    for (HistorySnapshotData* snapshot : m_openSnapshots) {
        for (int i = 0; i < HistorySnapshotData::count(snapshot); ++i)
            entries.push_back(HistorySnapshotData::entryRefAt(snapshot, i));
    }
    return entries;
}
