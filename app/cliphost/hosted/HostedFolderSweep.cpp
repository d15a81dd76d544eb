/*
 * Tidies the hosted-entry folders at start-up. sweepHostedEntryFolders visits each module's
 * HostedEntries folder. For each collection folder it unlinks reparse points, deletes the whole
 * folder when the clamped mode is non-zero, and otherwise lets sweepCollectionFolder keep only
 * what the PUBLISHED record names. removeCollectionFolder deletes the PUBLISHED file before the
 * generation folders, so an interrupted delete leaves no record naming a missing generation.
 */
#include "cliphost/hosted/HostedFolderSweep.h"

#include "base/DebugOutput.h"
#include "base/Directories.h"
#include "base/DirectoryScan.h"
#include "base/FileOperations.h"
#include "base/string/StringFunctions.h"
#include "cliphost/hosted/HostedFolderNames.h"
#include "cliphost/hosted/HostedStorageMode.h"
#include "cliphost/hosted/PublishedRecord.h"

#include <windows.h>

namespace {

bool isPlainDirectory(const std::string& path)
{
    const DWORD attributes = fileGetAttributes(path.c_str());
    // Reparse points count as not plain, so the recursive deletes below never descend through a
    // junction or symbolic link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

void sweepCollectionFolder(const std::string& folder)
{
    const std::string withSeparator = folder + "\\";
    PublishedRecord record;
    const PublishedFileState state = readPublishedFile(withSeparator, record);
    // A damaged record is only logged; the keep test below then spares every generation folder.
    if (state == PublishedFileState::Damaged)
        DebugString("Quibo: the record of hosted entries in %s cannot be read; its generations are kept",
                    folder.c_str());
    // For any state other than Valid the published name stays empty, so without a record no
    // generation matches and every one is deleted.
    const std::string published = state == PublishedFileState::Valid ? record.published : std::string();
    for (const std::string& generation : listFolder(folder, false)) {
        const std::string path = folder + "\\" + generation;
        const bool keep = state == PublishedFileState::Damaged ||
                          (!published.empty() && sameFolderNameIgnoringCase(generation, published) &&
                           isDirectory(path.c_str()));
        // A kept generation still loses its Transient subfolder.
        if (keep)
            removeDirectory((path + "\\" + kTransientSubfolder).c_str(), true);
        else
            removeDirectory(path.c_str(), true);
    }
    // Every loose file except PUBLISHED goes, temporary files of an interrupted replace among
    // them.
    for (const std::string& file : listFolder(folder, true)) {
        if (!strEqualNoCase(file.c_str(), kPublishedFileName))
            fileDelete((folder + "\\" + file).c_str());
    }
    // Only a folder left with no subfolders and no files is removed, so a folder with nothing
    // published disappears entirely.
    if (listFolder(folder, false).empty() && listFolder(folder, true).empty())
        removeDirectory(folder.c_str(), false);
}

}

bool removeCollectionFolder(const std::string& folder)
{
    std::string withSeparator = folder;
    if (withSeparator.empty() || withSeparator.back() != '\\')
        withSeparator += '\\';
    const std::string published = withSeparator + kPublishedFileName;
    // A missing PUBLISHED file is fine, but one that exists and cannot be deleted returns false
    // before any generation folder is touched.
    if (fileGetAttributes(published.c_str()) != INVALID_FILE_ATTRIBUTES && !fileDelete(published.c_str()))
        return false;
    return removeDirectory(folder.c_str(), true);
}

std::vector<std::string> listFolder(const std::string& folder, bool files)
{
    std::vector<std::string> names;
    DirectoryScan scan(folder.c_str(), "", true);
    while (scan.advance()) {
        const char* name = scan.currentName();
        if (name != nullptr && scan.currentIsDirectory() != files)
            names.emplace_back(name);
    }
    return names;
}

void sweepHostedEntryFolders(const char* rootText, int liveMode)
{
    // Without a root there is no data folder, so nothing is swept.
    if (rootText == nullptr || *rootText == '\0')
        return;
    std::string root = rootText;
    // The root gets a trailing backslash so every path below can be joined by plain concatenation.
    if (root.back() != '\\')
        root += '\\';
    const int mode = clampStorageMode(liveMode);
    for (const std::string& module : listFolder(root, false)) {
        const std::string hosted = root + module + "\\" + kHostedEntriesFolder;
        if (!isDirectory(hosted.c_str()))
            continue;
        for (const std::string& collection : listFolder(hosted, false)) {
            const std::string folder = hosted + "\\" + collection;
            // A reparse point is only unlinked, never followed.
            if (!isPlainDirectory(folder))
                removeDirectory(folder.c_str(), true);
            else if (mode != 0)
                removeCollectionFolder(folder);
            else
                sweepCollectionFolder(folder);
        }
        // The HostedEntries folder is removed with the non-recursive call, so it goes only when
        // every collection folder inside it has gone.
        removeDirectory(hosted.c_str(), false);
    }
}
