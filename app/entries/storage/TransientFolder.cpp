/*
 * Moves an entry's folder into or out of a "Transient\" folder under its storage root, and after
 * each move rebuilds the disk facet backings so they name files at the new place. placeFolder
 * updates the path, storage class and container folder, and reopenFacetBackings then swaps in a
 * rebuilt facet state that keeps its id. When the backings cannot be rebuilt, each move tries to
 * put the folder back and reopen there, then reports false. Leaving transient storage first makes
 * the held files permanent and gives up if any is refused.
 */
#include "entries/storage/TransientFolder.h"

#include "base/Directories.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/facets/DiskFacetBacking.h"
#include "entries/folder/FolderPlacement.h"
#include "entries/payload/RememberedPayloadPath.h"

#include <algorithm>
#include <vector>

namespace {

// The "Transient\" subfolder of root, joined after the separator from folderWithSeparator;
// moveOutOfTransient rebuilds the same path to move a folder back.
String transientFolderOf(const char* root)
{
    return StringFromPieces(folderWithSeparator(root).getValue(), "Transient\\");
}

void placeFolder(ClipboardEntry& entry, const String& folder, int storage)
{
    // Its backings name the files of the folder's old place; the next index
    // written in the new place is held again.
    entry.indexedFacetState.reset();
    forgetFolderSync(entry);
    // Must run while entry.folderPath still holds the old place, since the next line overwrites
    // it.
    followFolderMove(entry, entry.folderPath, folder);
    entry.folderPath = folder;
    entry.storageClass = storage;
    // The container learns the new folder and whether the storage class is SessionOnly.
    entry.facetsContainer->setFolder(folder.getValue(), storage == StorageClass::SessionOnly);
}

// Makes the entry's held files permanent, then the container's, then those
// of the disk facet backings, and stops at the first the system refuses to
// keep: that one and those after it stay held, since closing them would
// delete them.
bool keepHeldFiles(ClipboardEntry& entry)
{
    bool kept = true;
    for (HeldFile& held : entry.transientHandles) {
        if (!held.keep()) {
            kept = false;
            break;
        }
    }
    auto& handles = entry.transientHandles;
    handles.erase(std::remove_if(handles.begin(), handles.end(), [](const HeldFile& held) { return !held.isHeld(); }),
                  handles.end());
    // A refusal among the entry's own handles skips the container and the backings entirely.
    if (!kept || !entry.facetsContainer->keepHeldFiles())
        return false;
    if (entry.facetState) {
        for (const FacetRecord& record : entry.facetState->records()) {
            if (asDiskBacking(record.backing) && !record.backing->keepFile())
                return false;
        }
    }
    return true;
}

} // namespace

bool reopenFacetBackings(ClipboardEntry& entry)
{
    // A local copy keeps the old state alive while it is rebuilt from.
    const std::shared_ptr<FacetState> state = entry.facetState;
    // Needs a facet state, a folder and a class other than Memory; for these there is nothing on
    // disk to reopen.
    if (!state || entry.folderPath.isEmpty() || entry.storageClass == StorageClass::Memory)
        return false;
    const bool hold = entry.storageClass == StorageClass::SessionOnly;
    // The records are copied, so a failure part-way leaves the live state untouched.
    std::vector<FacetRecord> records = state->records();
    std::vector<std::shared_ptr<FacetBacking>> made;
    bool ok = true;
    for (FacetRecord& record : records) {
        // Only payload facets on disk backings are reopened; other records are carried over
        // unchanged.
        if (record.type != FacetPayload || !asDiskBacking(record.backing))
            continue;
        const char* name = record.backing->fileName();
        std::shared_ptr<FacetBacking> backing =
            name && *name ? DiskFacetBacking::open(entry.folderPath.getValue(), name, record.bytes, hold) : nullptr;
        if (!backing) {
            ok = false;
            break;
        }
        // Kept so that the new backings can be released without deleting their files if the
        // rebuild fails.
        made.push_back(backing);
        record.backing = std::move(backing);
    }
    std::shared_ptr<FacetState> reopened = ok ? rebuildFacetStateKeepingId(*state, std::move(records)) : nullptr;
    if (!reopened) {
        // Backings made held would take their files along when dropped.
        for (const std::shared_ptr<FacetBacking>& backing : made)
            backing->keepFile();
        return false;
    }
    // The old backings name the same files: they must not mark them for
    // deletion, so the state is replaced without releaseDroppedBackings.
    entry.facetState = reopened;
    return true;
}

bool markTransientInPlace(ClipboardEntry& entry)
{
    // Re-placing at the same folder with storage class 1 resets the indexed state and container
    // before the backings are reopened.
    placeFolder(entry, entry.folderPath, 1);
    if (!reopenFacetBackings(entry)) {
        // The backings could not be reopened, so the placement is redone with class 0 at the same
        // folder.
        placeFolder(entry, entry.folderPath, 0);
        return false;
    }
    entry.holdFolderFiles();
    return true;
}

bool moveToTransient(ClipboardEntry& entry)
{
    const char* root = entry.storageRoot();
    // Only a permanent entry with a folder, a folder name and a non-empty storage root can move.
    if (entry.storageClass != StorageClass::Permanent || entry.folderPath.isEmpty() || !root || !*root ||
        entry.folderName().isEmpty())
        return false;
    const String transient = transientFolderOf(root);
    // The result is not checked; a missing folder shows up as a failed move on the next step.
    createDirectory(transient.getValue(), nullptr);
    const String original = entry.folderPath;
    String moved;
    if (!moveFolderWithVariants(original.getValue(), transient.getValue(), moved))
        return markTransientInPlace(entry);
    // moved receives the path the move reports, which is used instead of one built here.
    placeFolder(entry, moved, 1);
    if (reopenFacetBackings(entry)) {
        entry.holdFolderFiles();
        return true;
    }
    String back;
    // Rolls back to the storage root with class 0; the result of reopening there is ignored and
    // false is returned either way.
    if (moveFolderWithVariants(moved.getValue(), root, back)) {
        placeFolder(entry, back, 0);
        reopenFacetBackings(entry);
    }
    return false;
}

bool moveOutOfTransient(ClipboardEntry& entry)
{
    // Any other class is not transient, so there is nothing to do and the call succeeds.
    if (entry.storageClass != StorageClass::SessionOnly)
        return true;
    // An entry without a folder has no files to move: it drops to Undecided with an unwritten main
    // file and no container folder.
    if (entry.folderPath.isEmpty()) {
        entry.mainFileWritten = false;
        entry.storageClass = StorageClass::Undecided;
        entry.facetsContainer->setFolder("", false);
        return true;
    }
    // Files must be made permanent before the move, as the header notes that closing held files
    // would delete them.
    if (!keepHeldFiles(entry))
        return false;
    const char* root = entry.storageRoot();
    String moved;
    if (!root || !*root || !moveFolderWithVariants(entry.folderPath.getValue(), root, moved))
        return false;
    placeFolder(entry, moved, 0);
    if (reopenFacetBackings(entry)) {
        // Only entries with private storage get their folder time stamped.
        if (entry.hasPrivateStorage())
            entry.stampFolderTime();
        return true;
    }
    String back;
    // Rolls back into the transient folder with class 1 and holds the files again; false is
    // returned even when the rollback succeeds.
    if (moveFolderWithVariants(moved.getValue(), transientFolderOf(root).getValue(), back)) {
        placeFolder(entry, back, 1);
        reopenFacetBackings(entry);
        entry.holdFolderFiles();
    }
    return false;
}
