/*
 * Manages the HeldFile handles a session-only entry keeps on files in its folder; closing such a
 * handle deletes the file. Names are joined to folderPath and compared case-insensitively, and
 * holdFolderFile opens at most one handle per name. Renaming makes the old file permanent before
 * moving it, and replacing lets the old handle go first. Either way the resulting name is held
 * again afterwards.
 */
#include "entries/classes/ClipboardEntry.h"

#include "base/DirectoryScan.h"
#include "base/FileOperations.h"
#include "entries/folder/EntryFolder.h"
#include "entries/folder/MainFile.h"

#include <vector>

namespace {

String folderFile(const ClipboardEntry& entry, const char* name)
{
    return StringFromPieces(entry.folderPath.getValue(), "\\", name);
}

} // namespace

bool holdsFolderFile(const ClipboardEntry& entry, const char* name)
{
    const String path = folderFile(entry, name);
    // A linear scan; the first handle whose path equals the joined path ignoring case counts.
    for (const HeldFile& held : entry.transientHandles) {
        if (held.path().equalsNoCase(path.getValue()))
            return true;
    }
    return false;
}

void holdFolderFile(ClipboardEntry& entry, const char* name)
{
    // Only session-only entries with a folder hold files; an empty name or one already held is
    // ignored. A file that cannot be opened is simply not held.
    if (entry.storageClass != StorageClass::SessionOnly || entry.folderPath.isEmpty() || !name || !*name ||
        holdsFolderFile(entry, name))
        return;
    HeldFile held = HeldFile::open(folderFile(entry, name).getValue());
    if (held.isHeld())
        entry.transientHandles.push_back(std::move(held));
}

void releaseHeldFolderFile(ClipboardEntry& entry, const char* name)
{
    const String path = folderFile(entry, name);
    auto& held = entry.transientHandles;
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (it->path().equalsNoCase(path.getValue())) {
            held.erase(it);
            return;
        }
    }
}

bool renameFolderFile(ClipboardEntry& entry, const char* from, const char* to)
{
    const String source = folderFile(entry, from);
    const String target = folderFile(entry, to);
    const bool held = holdsFolderFile(entry, from);
    if (held) {
        for (auto it = entry.transientHandles.begin(); it != entry.transientHandles.end(); ++it) {
            if (it->path().equalsNoCase(source.getValue())) {
                // Keeping first is needed because erasing a delete-on-close handle would delete
                // the file about to be renamed. A failed keep returns false with the file still
                // held.
                if (!it->keep())
                    return false;
                entry.transientHandles.erase(it);
                break;
            }
        }
    }
    const bool moved = fileMoveEx(source.getValue(), target.getValue(), MOVEFILE_WRITE_THROUGH) != 0;
    // Whichever name the file ends up with is held again, so it stays session-only after a
    // successful or failed move.
    if (held)
        holdFolderFile(entry, moved ? to : from);
    return moved;
}

bool replaceFolderFile(ClipboardEntry& entry, const char* temporaryPath, const char* name)
{
    const String target = folderFile(entry, name);
    // The old file's handle goes before the move so the delete-on-close handle no longer covers
    // the name being replaced.
    releaseHeldFolderFile(entry, name);
    const bool moved =
        fileMoveEx(temporaryPath, target.getValue(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    // If the move failed and no file is left at the name, opening fails and nothing is held.
    holdFolderFile(entry, name);
    return moved;
}

void ClipboardEntry::holdFolderFiles()
{
    if (storageClass != StorageClass::SessionOnly || folderPath.isEmpty())
        return;
    std::vector<String> mains;
    {
        // Names are collected and the scan closed before any file is opened; only names that
        // parseMainFileName accepts are held.
        DirectoryScan scan(folderPath.getValue(), "MAIN.*", true);
        for (int more = scan.advance(); more; more = scan.advance()) {
            const char* name = scan.currentName();
            if (name && !scan.currentIsDirectory() && parseMainFileName(name, nullptr, nullptr, nullptr))
                mains.emplace_back(name);
        }
    }
    for (const String& name : mains)
        holdFolderFile(*this, name.getValue());
    // FACETS.ACTIVE too: a killed program leaves nothing of the entry.
    for (const char* name : {"META", "THUMB", "SNIPPET", "PREFIX", "FACETS.ACTIVE"})
        holdFolderFile(*this, name);
    facetsContainer->holdFacetFiles();
}

void ClipboardEntry::releaseHeldFiles()
{
    // Clearing the vector closes every handle, which deletes each held file not kept meanwhile.
    transientHandles.clear();
    facetsContainer->closeHeldFiles();
}
