#include "clipmon/ClipboardMonitor.h"

#include "base/IniFile.h"
#include "base/LongPathName.h"
#include "clipmon/HistoryFileDialogs.h"
#include "clipmon/HistoryIndex.h"
#include "clipmon/bundle/ZipBundleSignature.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/storage/StorageProviders.h"

namespace {

bool usablePath(const String& path)
{
    return !path.isEmpty() && LongPathName(path.getValue()).isValid();
}

}

void ClipboardMonitor::saveHistoryInteractively()
{
    if (m_jobBusy)
        return;
    String path;
    if (chooseHistoryFile(m_window, HistoryFileDialogKind::Save, path) && usablePath(path))
        startBundleExport(path.getValue());
}

void ClipboardMonitor::loadHistoryInteractively()
{
    if (m_jobBusy)
        return;
    String path;
    if (!chooseHistoryFile(m_window, HistoryFileDialogKind::Load, path) || !usablePath(path) || m_jobBusy)
        return;
    if (isZipBundle(path.getValue()))
        startBundleImport(path.getValue());
    else if (!loadHistoryFile(path.getValue()))
        showFailedStart("Load Clipboard History", "Load failed: not a Quibo history file");
}

bool ClipboardMonitor::loadHistoryFile(const char* path)
{
    // An empty or foreign file would read as an index of no entries, and
    // loading it would empty the history and delete every entry folder.
    const IniFile ini(path);
    if (!ini.hasValue("quibo", "entries") && !ini.hasValue("quibo", "schemaversion"))
        return false;
    const int count = readIndexEntryCount("quibo", path);
    std::vector<String> loaded;
    // The entries are built before the history is replaced: a file whose
    // entries all fail leaves the history as it is.
    const HistoryList built = ini.getInt("quibo", "schemaversion", 0) < kHistorySchemaVersion
                                  ? buildLegacyEntries("quibo", path, count, LegacyFileReferences::LocalDrivesOnly)
                                  : buildIndexEntries("quibo", path, count, loaded);
    if (count > 0 && built.empty())
        return false;
    dropHistoryKeepingFolders();
    for (const std::shared_ptr<ClipboardEntry>& entry : built)
        insertEntryShared(entry, -1, true);
    if (currentStorageMode() == StorageMode::Permanent) {
        saveHistory(false);
        removeUnusedEntryFolders();
    }
    onHistoryReplaced();
    return true;
}
