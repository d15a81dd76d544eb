/*
 * Removes leftovers from the history storage root: the session folder, temporary files, entry
 * folders that nothing uses, and folders left by an interrupted import. An entry folder counts as
 * in use when another user of the data folder, the history or an open snapshot names it, each
 * compared with sameFolderName. The import journal is read only when the settings file is known,
 * and it is deleted once its folders have been judged.
 */
#include "clipmon/HistoryCleanup.h"

#include "base/Directories.h"
#include "base/DirectoryScan.h"
#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "base/MemBlock.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipmon/HistoryIndex.h"
#include "clipmon/OtherUsersFolders.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/storage/StorageProviders.h"

#include <vector>

namespace {

// The longest journal line kept, in bytes; longer lines are cut to this length, not dropped.
constexpr int kJournalLineLimit = 511;
// A journal lists a few folder names; anything far larger is not one.
constexpr long long kJournalByteLimit = 16 * 1024 * 1024;

String storageRoot()
{
    const char* root = currentStorageRoot();
    // A null root becomes an empty string, which every caller takes as having no root.
    return String(root != nullptr ? root : "");
}

// The names of the directories (or plain files) of folder that match mask.
std::vector<String> listNames(const char* folder, const char* mask, bool directories)
{
    std::vector<String> names;
    DirectoryScan scan(folder, mask, true);
    while (scan.advance()) {
        const char* name = scan.currentName();
        if (name != nullptr && scan.currentIsDirectory() == directories)
            names.emplace_back(name);
    }
    return names;
}

void splitJournalLines(const char* text, int size, std::vector<String>& lines)
{
    int start = 0;
    // Running on to i == size flushes a last line that has no line break. A CR LF pair yields an
    // empty piece, which is skipped, so "a\r\nb" gives "a" and "b".
    for (int i = 0; i <= size; ++i) {
        if (i < size && text[i] != '\r' && text[i] != '\n')
            continue;
        const int length = i - start;
        if (length > 0) {
            String line;
            line.setN(text + start, static_cast<size_t>(length < kJournalLineLimit ? length : kJournalLineLimit));
            lines.push_back(std::move(line));
        }
        start = i + 1;
    }
}

bool listedIn(const std::vector<String>& names, const char* name)
{
    for (const String& listed : names) {
        if (sameFolderName(listed.getValue(), name))
            return true;
    }
    return false;
}

}

void sweepTransientFolder()
{
    const String root = storageRoot();
    if (root.isEmpty())
        return;
    const String transient = StringFromPieces(root.getValue(), "Transient");
    std::vector<String> folders;
    DirectoryScan scan(transient.getValue(), "*", true);
    while (scan.advance()) {
        const char* name = scan.currentName();
        if (name != nullptr && scan.currentIsDirectory())
            folders.emplace_back(name);
    }
    // A scan that ended on any other error may have missed folders. Then nothing is removed
    // recursively, and only an empty Transient folder can go.
    if (scan.endError() != ERROR_NO_MORE_FILES && scan.endError() != ERROR_FILE_NOT_FOUND) {
        removeDirectory(transient.getValue(), false);
        return;
    }
    for (const String& name : folders)
        removeDirectory(StringPrintf("%s\\%s", transient.getValue(), name.getValue()).getValue(), true);
    removeDirectory(transient.getValue(), false);
}

void sweepTempFiles()
{
    const String root = storageRoot();
    if (root.isEmpty())
        return;
    for (const String& name : listNames(root.getValue(), "qbhf*", true))
        removeDirectory(StringFromPieces(root.getValue(), name.getValue()).getValue(), true);
    for (const String& name : listNames(root.getValue(), "qbh*.tmp", false))
        fileDelete(StringFromPieces(root.getValue(), name.getValue()).getValue());
}

String importJournalPath()
{
    const String root = storageRoot();
    if (root.isEmpty())
        return String("");
    // The file name is appended straight to the root text, with no separator added.
    return StringPrintf("%simport.journal", root.getValue());
}

bool ClipboardMonitor::isFolderInUse(const char* name) const
{
    // Reads the other users' folder names on every call; removeUnusedEntryFolders reads them once
    // and passes them to the overload instead.
    return isFolderInUse(name, otherUsersFolderNames());
}

bool ClipboardMonitor::isFolderInUse(const char* name, const std::vector<String>& otherUsers) const
{
    if (listedIn(otherUsers, name))
        return true;
    for (const auto& entry : m_history) {
        if (sameFolderName(entry->folderName().getValue(), name))
            return true;
    }
    for (const auto& entry : openSnapshotEntries()) {
        if (sameFolderName(entry->folderName().getValue(), name))
            return true;
    }
    return false;
}

void ClipboardMonitor::removeUnusedEntryFolders()
{
    const String root = storageRoot();
    if (root.isEmpty())
        return;
    const std::vector<String> otherUsers = otherUsersFolderNames();
    std::vector<String> unused;
    for (const String& name : listNames(root.getValue(), "CLIP-*", true)) {
        // Folders are only collected here. They are removed after every name has been checked.
        if (!isFolderInUse(name.getValue(), otherUsers))
            unused.push_back(StringFromPieces(root.getValue(), name.getValue()));
    }
    for (const String& folder : unused)
        removeDirectory(folder.getValue(), true);
}

void ClipboardMonitor::purgeDiskHistory()
{
    // Entry folders go before the index is cleared, and only those that no other user, history
    // entry or open snapshot still names.
    removeUnusedEntryFolders();
    const char* settingsFile = historySettingsFile();
    if (settingsFile == nullptr)
        return;
    const IniFile ini(settingsFile);
    // The entry count and the removal of every index key go into one batch when a batch could be
    // started, and are written one at a time otherwise.
    const bool batch = ini.beginBatch();
    ini.setString("quibo", "entries", "0");
    clearIndexKeysFrom("quibo", 0, settingsFile);
    if (batch)
        ini.endBatch();
}

void ClipboardMonitor::recoverImportJournal()
{
    const String journal = importJournalPath();
    const char* settingsFile = historySettingsFile();
    // Without the index the journal cannot tell a finished import's folders
    // from an interrupted one's: it waits for a run that has both.
    if (journal.isEmpty() || settingsFile == nullptr || !fileExists(journal.getValue()))
        return;
    std::vector<String> journalNames;
    MemBlock bytes;
    // When the read fails, no names are listed, and the journal is still deleted below.
    if (fileReadAll(journal.getValue(), bytes, kJournalByteLimit))
        splitJournalLines(static_cast<const char*>(bytes.getMemory()), bytes.getSize(), journalNames);

    // The folders of the other users of the data folder are not this
    // journal's to judge.
    std::vector<String> indexNames = otherUsersFolderNames();
    readIndexFolderNames("quibo", settingsFile, indexNames);
    const String root = storageRoot();
    for (const String& name : journalNames) {
        // The journal is a file in the root like any other: a line naming
        // something other than one folder of the root is not acted on.
        if (!isEntryFolderName(name.getValue()) || listedIn(indexNames, name.getValue()))
            continue;
        // A folder goes only when neither this index nor another user lists it: the folders of a
        // finished import are in the index and are kept.
        removeDirectory(StringFromPieces(root.getValue(), name.getValue()).getValue(), true);
    }
    fileDelete(journal.getValue());
}
