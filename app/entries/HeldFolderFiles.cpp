/*
 * Keeps open handles on the files of an entry's folder, only for entries of storage class 1 that
 * have a folder. holdFolderFiles opens every MAIN file whose name parses, then the META, THUMB,
 * SNIPPET and PREFIX files, then the facet files. A file already held is not opened twice, and
 * releaseHeldFiles closes all of them.
 */
#include "entries/ClipboardEntry.h"

#include "base/DirectoryScan.h"
#include "entries/EntryFolder.h"
#include "entries/MainFile.h"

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
    // Linear search, comparing full paths without regard to case.
    for (const HeldFile& held : entry.transientHandles) {
        if (held.path().equalsNoCase(path.getValue()))
            return true;
    }
    return false;
}

void holdFolderFile(ClipboardEntry& entry, const char* name)
{
    // Skips other storage classes, entries with no folder, empty names and files already held.
    if (entry.storageClass != 1 || entry.folderPath.isEmpty() || !name || !*name || holdsFolderFile(entry, name))
        return;
    HeldFile held = HeldFile::open(folderFile(entry, name).getValue());
    // A file that cannot be opened is passed over without an error.
    if (held.isHeld())
        entry.transientHandles.push_back(std::move(held));
}

void ClipboardEntry::holdFolderFiles()
{
    if (storageClass != 1 || folderPath.isEmpty())
        return;
    // The names are gathered first, and the scan's scope ends before any file is opened.
    std::vector<String> mains;
    {
        DirectoryScan scan(folderPath.getValue(), "MAIN.*", true);
        for (int more = scan.advance(); more; more = scan.advance()) {
            const char* name = scan.currentName();
            // Directories and MAIN.* names that do not parse as MAIN files are left out.
            if (name && !scan.currentIsDirectory() && parseMainFileName(name, nullptr, nullptr, nullptr))
                mains.emplace_back(name);
        }
    }
    for (const String& name : mains)
        holdFolderFile(*this, name.getValue());
    for (const char* name : {"META", "THUMB", "SNIPPET", "PREFIX"})
        holdFolderFile(*this, name);
    facetsContainer->holdFacetFiles();
}

void ClipboardEntry::releaseHeldFiles()
{
    transientHandles.clear();
    facetsContainer->closeHeldFiles();
}
