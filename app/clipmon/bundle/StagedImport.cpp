/*
 * Carries a bundle extracted into a staging folder into the storage root in three steps that must
 * run in this order. readFolders fills m_names from the staged manifest and proves each folder
 * loads. chooseTargets gives each name a free target at the same index in m_targets, and moveIn
 * moves them pair by pair. Each step reports through a Failure that holds a log detail and a short
 * text for the notice. writeImportJournal records names one per line for the import's journal.
 */
#include "clipmon/bundle/StagedImport.h"

#include "base/Directories.h"
#include "base/FileOperations.h"
#include "base/ScopedHandles.h"
#include "clipmon/HistoryIndex.h"
#include "clipmon/bundle/BundleManifestIni.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/EntryFactory.h"
#include "entries/folder/EntryFolder.h"
#include "entries/folder/EntryFolderNames.h"

#include <windows.h>

#include <memory>

namespace {

// The highest number tried for a numbered name, so the search for a free name always ends.
constexpr int kMaxStagedTargetNumber = 65535;
const char kCannotAdd[] = "Import failed: couldn't add items to the history";
const char kNotABundle[] = "Import failed: not a valid Quibo bundle";

// A linear search that compares with sameFolderName, the folder names' own rule of equality.
bool stagedNameListed(const std::vector<String>& names, const char* name)
{
    for (const String& listed : names) {
        if (sameFolderName(listed.getValue(), name))
            return true;
    }
    return false;
}

}

bool StagedImport::readFolders(Failure& failure)
{
    std::vector<String> listed;
    String error;
    // A manifest that cannot be read means the file is not a bundle.
    if (!readBundleManifestIni(StringPrintf("%s\\manifest.ini", m_staging.getValue()).getValue(), listed, error)) {
        failure = {error, kNotABundle};
        return false;
    }
    // A name listed twice (as sameFolderName judges) is kept once, at its first place.
    for (const String& name : listed) {
        if (!stagedNameListed(m_names, name.getValue()))
            m_names.push_back(name);
    }
    for (const String& name : m_names) {
        const String folder = StringPrintf("%s\\%s", m_staging.getValue(), name.getValue());
        // A negative type means the folder has no recognisable main file.
        const int type = findMainFileTypeQuiet(folder.getValue());
        if (type < 0) {
            failure = {StringPrintf("staged entry '%s' is not a readable clip directory", name.getValue()),
                       kNotABundle};
            return false;
        }
        // The loaded entry is thrown away; it only proves the folder loads before anything moves.
        const std::unique_ptr<ClipboardEntry> trial(createEntryOfType(static_cast<uint32_t>(type)));
        if (!trial || !trial->loadFromFolder(folder.getValue())) {
            failure = {StringPrintf("entry '%s' failed to load", name.getValue()),
                       "Import failed: couldn't load items from the file"};
            return false;
        }
    }
    return true;
}

bool StagedImport::chooseTargets(Failure& failure)
{
    for (const String& name : m_names) {
        bool found = false;
        // Number 0 tries the folder's own name, then numbered names from 1 up. When "clip" exists
        // under the root, the first numberedFolderName("clip", n) that is free wins.
        for (int number = 0; number <= kMaxStagedTargetNumber && !found; ++number) {
            const String candidate = number == 0 ? name : numberedFolderName(name.getValue(), number);
            // Names already chosen by this import are checked too, so two staged folders never get
            // the same numbered name.
            if (!stagedNameListed(m_targets, candidate.getValue()) &&
                fileGetAttributes(StringFromPieces(m_root.getValue(), candidate.getValue()).getValue()) ==
                    INVALID_FILE_ATTRIBUTES) {
                m_targets.push_back(candidate);
                found = true;
            }
        }
        if (!found) {
            failure = {StringPrintf("no free directory name for '%s' in history root", name.getValue()), kCannotAdd};
            return false;
        }
    }
    return true;
}

bool StagedImport::moveIn(Failure& failure)
{
    // Index i pairs m_names with m_targets, so chooseTargets must have filled one target per name.
    for (size_t i = 0; i < m_names.size(); ++i) {
        const String from = StringPrintf("%s\\%s", m_staging.getValue(), m_names[i].getValue());
        const String to = StringFromPieces(m_root.getValue(), m_targets[i].getValue());
        if (fileMoveEx(from.getValue(), to.getValue(), MOVEFILE_WRITE_THROUGH))
            continue;
        // Read before the removals below, which would overwrite the thread's last error.
        const DWORD code = GetLastError();
        // Only targets 0 to i-1 are removed; the folder that failed to move is still in staging.
        for (size_t moved = 0; moved < i; ++moved)
            removeDirectory(StringFromPieces(m_root.getValue(), m_targets[moved].getValue()).getValue(), true);
        failure = {StringPrintf("moving '%s' into history failed (OS error %lu)", m_targets[i].getValue(), code),
                   kCannotAdd};
        return false;
    }
    return true;
}

// CREATE_ALWAYS truncates an old journal. An empty list gives an empty flushed file, and the
// handle closes on every return.
bool writeImportJournal(const String& path, const std::vector<String>& names)
{
    ScopedHandle file(fileCreate(path.getValue(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
    if (!file.isValid())
        return false;
    for (const String& name : names) {
        const String line = StringPrintf("%s\r\n", name.getValue());
        DWORD written = 0;
        // A short write counts as a failure, so a journal that is only half written is never
        // reported as good.
        if (!WriteFile(file.get(), line.getValue(), static_cast<DWORD>(line.len()), &written, nullptr) ||
            written != static_cast<DWORD>(line.len()))
            return false;
    }
    return FlushFileBuffers(file.get()) != FALSE;
}
