/*
 * noteFolderInSync records the folder, storage class, MAIN name and time on the entry's
 * FolderSyncMark, forgetFolderSync clears it, and folderInSync compares the entry with it. The
 * MAIN name check is cached in the mark's mutable fields, so a repeated check with the same
 * winner, type and format skips building the wanted name.
 */
#include "entries/folder/FolderSync.h"

#include "entries/classes/ClipboardEntry.h"
#include "entries/folder/EntryFolder.h"

void noteFolderInSync(ClipboardEntry& entry, const char* mainFile)
{
    FolderSyncMark& mark = entry.folderSync;
    mark.folderPath = entry.folderPath;
    mark.storageClass = entry.storageClass;
    mark.mainFile = mainFile;
    mark.stampedTime = entry.timestamp;
    // A new MAIN name clears the cache, so the next check builds and compares the name again.
    mark.nameMatched = false;
}

void forgetFolderSync(ClipboardEntry& entry)
{
    entry.folderSync = FolderSyncMark();
}

bool folderInSync(const ClipboardEntry& entry)
{
    const FolderSyncMark& mark = entry.folderSync;
    // Both are empty after forgetFolderSync, which makes every check fail until the next note.
    if (mark.folderPath.isEmpty() || mark.mainFile.isEmpty())
        return false;
    if (!entry.mainFileWritten || entry.mainFileStale || entry.metaDirty || entry.viewCacheDirty)
        return false;
    if (!mark.folderPath.equals(entry.folderPath.getValue()) || mark.storageClass != entry.storageClass)
        return false;
    // A private folder's creation time follows the entry's time at each save.
    if (entry.hasPrivateStorage() && mark.stampedTime != entry.timestamp)
        return false;
    const FacetState* state = entry.facetState.get();
    // The state id and the content revision must both match what was saved.
    if (state == nullptr || entry.savedFacetStateId != state->id() || entry.savedFacetRevision != entry.contentRevision)
        return false;
    // As the save compares MAIN's name before it moves the file.
    const int winner = state->winner();
    const uint32_t type = entry.typeCode();
    const char* format = entry.mainFormatName.isEmpty() ? entry.defaultFormatName() : entry.mainFormatName.getValue();
    if (mark.nameMatched && mark.matchedWinner == winner && mark.matchedType == type && mark.matchedFormat.equals(safeCStr(format)))
        return true;
    // Compared without case, as Windows file names are. A mismatch is not cached, so every later
    // check builds the name again.
    if (!wantedMainFileName(entry, winner).equalsNoCase(mark.mainFile.getValue()))
        return false;
    mark.nameMatched = true;
    mark.matchedWinner = winner;
    mark.matchedType = type;
    mark.matchedFormat = safeCStr(format);
    return true;
}
