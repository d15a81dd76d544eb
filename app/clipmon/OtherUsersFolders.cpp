/*
 * Lists the entry folder names that the other users' indexes claim. It scans the settings file's
 * folder for "quibo_*.ini" files other than this user's own, then reads the "quibo" section of
 * each.
 */
#include "clipmon/OtherUsersFolders.h"

#include "base/DirectoryScan.h"
#include "base/IniFile.h"
#include "clipmon/HistoryIndex.h"

#include <cstring>

std::vector<String> otherUsersFolderNames()
{
    std::vector<String> names;
    const char* settingsFile = historySettingsFile();
    const char* separator = settingsFile != nullptr ? std::strrchr(settingsFile, '\\') : nullptr;
    // If the settings path has no backslash, there is no folder to scan, and the list stays empty.
    if (separator == nullptr)
        return names;
    String folder;
    folder.setN(settingsFile, static_cast<size_t>(separator - settingsFile + 1));
    DirectoryScan scan(folder.getValue(), "quibo_*.ini", true);
    std::vector<String> files;
    while (scan.advance()) {
        const char* name = scan.currentName();
        // Directories are skipped, and this user's own file is excluded by iniNamesEqual. The
        // paths are gathered first, so the scan is finished before any file is read.
        if (name != nullptr && !scan.currentIsDirectory() && !iniNamesEqual(name, separator + 1))
            files.push_back(StringFromPieces(folder.getValue(), name));
    }
    for (const String& file : files)
        readIndexFolderNames("quibo", file.getValue(), names);
    return names;
}
