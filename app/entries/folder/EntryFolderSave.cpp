/*
 * Saves an entry to its folder on disk. ensureEntryFolder creates the folder when it is first
 * needed. saveEntryFolder then runs saveMainAndFacetsActive, writes the view-cache files PREFIX,
 * SNIPPET and THUMB, and writes META when it is dirty. The save returns early when the folder is
 * already in sync, and it stops at the first step that fails. Steps that fail keep their dirty
 * flags, so a later save tries them again. Every file write goes through writeFolderFile, which
 * writes a temporary file and then swaps it in.
 */
#include "entries/classes/ClipboardEntry.h"

#include "base/Directories.h"
#include "base/FileOperations.h"
#include "base/WholeFile.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/folder/EntryFolder.h"
#include "entries/folder/EntryFolderNames.h"
#include "entries/folder/EntryMeta.h"
#include "entries/folder/FolderPlacement.h"
#include "entries/folder/FolderSaveSteps.h"
#include "entries/folder/FolderSync.h"
#include "entries/folder/FolderTemporaries.h"
#include "entries/folder/MainFile.h"
#include "entries/folder/SnippetFile.h"
#include "entries/folder/ThumbFile.h"
#include "entries/storage/StorageProviders.h"

#include <windows.h>

#include <algorithm>

namespace {

String folderFile(const ClipboardEntry& entry, const char* name)
{
    // Joins the folder path, a backslash and the file name.
    return StringFromPieces(entry.folderPath.getValue(), "\\", name);
}

// A whole-file write of the folder, never in place: the bytes go to a
// temporary file that then takes the file's place, so a crash leaves the old
// file whole (META keeps the title and the sensitive flag that decides the
// privacy markers on write-back). A failed write leaves the old file too; its
// dirty flag stays, so the next save tries again. A new file of a
// session-only folder is held.
bool writeFolderFile(ClipboardEntry& entry, const char* name, const void* bytes, int64_t size)
{
    const String temporary = folderTemporaryPath(entry.folderPath.getValue(), name);
    if (!writeWholeFile(temporary.getValue(), bytes, size, true))
        return false;
    reachFolderSaveStep(FolderSaveStep::CacheFileWritten, name);
    if (!replaceFolderFile(entry, temporary.getValue(), name)) {
        // When the swap fails, the temporary is removed so it does not stay behind in the folder.
        fileDelete(temporary.getValue());
        return false;
    }
    reachFolderSaveStep(FolderSaveStep::CacheFileReplaced, name);
    return true;
}

void deleteFolderFile(ClipboardEntry& entry, const char* name)
{
    // Nothing is deleted here for a session-only folder.
    if (entry.storageClass != StorageClass::SessionOnly)
        fileDelete(folderFile(entry, name).getValue());
}

bool saveMetaFile(ClipboardEntry& entry)
{
    String text;
    // A false result means there is nothing worth keeping, so META is removed and the save counts
    // as done.
    if (!buildMetaText(entry, text)) {
        // A held META goes with its handle; a new one is then held anew.
        releaseHeldFolderFile(entry, "META");
        fileDelete(folderFile(entry, "META").getValue());
        entry.metaDirty = false;
        return true;
    }
    if (!writeFolderFile(entry, "META", text.getValue(), text.len())) {
        // For a large payload, a failed META write also marks the view cache dirty, so its files
        // are written again at the next save.
        if (entry.isLargePayload())
            entry.viewCacheDirty = true;
        return false;
    }
    entry.metaDirty = false;
    return true;
}

} // namespace

String mainFormatNameOf(const ClipboardEntry& entry)
{
    // An entry without its own main format name falls back to defaultFormatName().
    return entry.mainFormatName.isEmpty() ? String(entry.defaultFormatName()) : entry.mainFormatName;
}

String wantedMainFileName(const ClipboardEntry& entry, int winner)
{
    // A negative winner is clamped to slot 0; for example, -1 names "MAIN.0.<type>.<name>".
    return mainFileName(std::max(winner, 0), entry.typeCode(), mainFormatNameOf(entry).getValue());
}

bool findMainFileInfo(ClipboardEntry& entry, MainFileInfo& info)
{
    // info is reset first, so any false return leaves it at its defaults.
    info = MainFileInfo();
    String path;
    if (!findMainFile(entry, path))
        return false;
    // This relies on findMainFile returning the folder path, one separator, and then the file
    // name.
    const char* name = path.getValue() + entry.folderPath.len() + 1;
    if (!parseMainFileName(name, &info.slot, &info.type, &info.formatName))
        return false;
    info.path = path;
    return true;
}

bool ensureEntryFolder(ClipboardEntry& entry)
{
    // There is nothing to do for an entry that already has a folder or uses memory storage.
    if (!entry.folderPath.isEmpty() || entry.storageClass == StorageClass::Memory)
        return true;
    // An undecided class is settled from defaultStorageClass(). Memory switches the entry to
    // memory storage, SessionOnly is kept, and every other value becomes Permanent.
    if (entry.storageClass == StorageClass::Undecided) {
        const int wanted = entry.defaultStorageClass();
        if (wanted == StorageClass::Memory) {
            entry.useMemoryStorage();
            return true;
        }
        entry.storageClass = wanted == StorageClass::SessionOnly ? StorageClass::SessionOnly : StorageClass::Permanent;
    }
    const char* root = entry.storageRoot();
    if (!root || !*root)
        return false;
    String parent = folderWithSeparator(root);
    // Session-only folders live under "Transient\" in the root. The directory's create result is
    // not checked, so an existing directory does no harm.
    if (entry.storageClass == StorageClass::SessionOnly) {
        parent = StringFromPieces(parent.getValue(), "Transient\\");
        createDirectory(parent.getValue(), nullptr);
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    String created;
    // The folder name comes from the current local time. The call returns the path it actually
    // created in created, which becomes the entry's folder.
    if (!createFolderWithVariants(parent.getValue(), entryFolderBaseName(now).getValue(), created))
        return false;
    entry.folderPath = created;
    // The facets container is given the new folder and told whether the folder is session-only.
    entry.facetsContainer->setFolder(created.getValue(), entry.storageClass == StorageClass::SessionOnly);
    return true;
}

bool ClipboardEntry::saveEntryFolder(int force)
{
    // An entry with private storage needs its own root. Saving is refused when that root is the
    // current history root, compared case-insensitively with a separator added to both.
    if (hasPrivateStorage()) {
        const char* own = storageRoot();
        const char* history = currentStorageRoot();
        if (!own || !*own)
            return false;
        if (history && *history &&
            folderWithSeparator(own).equalsNoCase(folderWithSeparator(history).getValue()))
            return false;
    } else if (unlisted) {
        return false;
    }
    if (folderInSync(*this)) {
        // When the folder is already in sync, only the large payload is released.
        releaseLargePayload(force != 0);
        return true;
    }
    // Whatever this save leaves undone, the folder is no longer known to
    // match until it succeeds.
    forgetFolderSync(*this);
    // Returns false if the folder could not be made, or if ensureEntryFolder settled on memory
    // storage.
    if (!ensureEntryFolder(*this) || storageClass == StorageClass::Memory || folderPath.isEmpty())
        return false;
    if (hasPrivateStorage())
        stampFolderTime();
    // The order is MAIN and FACETS.ACTIVE, then the view cache, then META. A failure stops the
    // save before the later steps, and their dirty flags stay set.
    if (!saveMainAndFacetsActive(*this) || !writeViewCacheFiles(*this))
        return false;
    if (metaDirty && !saveMetaFile(*this))
        return false;
    releaseLargePayload(force != 0);
    return true;
}

bool writeViewCacheFiles(ClipboardEntry& entry)
{
    // Returns true when there is nothing to write: the cache is clean, there is no folder, or the
    // entry uses memory storage.
    if (!entry.viewCacheDirty || entry.folderPath.isEmpty() || entry.storageClass == StorageClass::Memory)
        return true;
    // Without a valid hash the files are not written. The function returns false and
    // viewCacheDirty stays set.
    if (!entry.hashValid)
        return false;
    bool written = true;
    const uint32_t type = entry.typeCode();
    // Only payloads above kLargePayloadBytes keep PREFIX and SNIPPET; smaller ones have both
    // deleted.
    if (entry.winnerBytes > kLargePayloadBytes) {
        // The prefix is at most 4096 bytes; a winnerBytes of 10000 expects 4096. It is written
        // only when prefixBytes already holds exactly that many bytes.
        const int prefixLength = std::min(entry.winnerBytes, 4096);
        written = entry.prefixBytes.getSize() == prefixLength &&
                  writeFolderFile(entry, "PREFIX", entry.prefixBytes.getMemory(), prefixLength);
        if (type == TextEntryType || type == GenericEntryType) {
            MemBlock snippet;
            // A text entry uses its snippet as the head, and a generic entry uses an empty head.
            const String head = type == TextEntryType ? entry.snippet : String();
            // written is placed last so that SNIPPET is still tried after PREFIX fails.
            written = buildSnippetFile(head, entry.displayLine, snippet) &&
                      writeFolderFile(entry, "SNIPPET", snippet.getMemory(), snippet.getSize()) && written;
        } else {
            deleteFolderFile(entry, "SNIPPET");
        }
    } else {
        deleteFolderFile(entry, "SNIPPET");
        deleteFolderFile(entry, "PREFIX");
    }
    const std::shared_ptr<ResidentThumbnail> thumbnail = entry.viewThumbnail();
    MemBlock thumb;
    // THUMB is written when a thumbnail exists and builds; otherwise any old THUMB is deleted.
    if (thumbnail && buildThumbFile(*thumbnail, thumb))
        written = writeFolderFile(entry, "THUMB", thumb.getMemory(), thumb.getSize()) && written;
    else
        deleteFolderFile(entry, "THUMB");
    // The flag clears only when every write succeeded, so any failure rewrites all the files at
    // the next save.
    if (written)
        entry.viewCacheDirty = false;
    return written;
}

void ClipboardEntry::commitToHistory()
{
    // unlisted is cleared before saveFolder runs, because saveEntryFolder refuses an unlisted
    // entry that has no private storage.
    unlisted = false;
    saveFolder();
    commitPendingState(CommitFirstPublication, viewState);
}
