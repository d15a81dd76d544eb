/*
 * Copies settings of older versions into the new settings files on a non-portable run and records
 * what it did in g_legacySettingsMigration. migrateLegacySettingsFrom takes one source: the
 * roaming folder when both roaming files exist and neither new file does, else the Windows
 * folder's file, else the program folder. Only the roaming route sets cleanupPending.
 * cleanupLegacySettingsCopies later removes the roaming files, the bitmaps the old history lists
 * and the emptied folders, but only when confirmed and only once.
 */
#include "datafolder/LegacySettingsMigration.h"

#include "base/Directories.h"
#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "base/MemBlock.h"
#include "base/PathText.h"
#include "base/SystemFolders.h"
#include "clipmon/HistorySize.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"

#include <algorithm>

LegacySettingsMigration g_legacySettingsMigration;
int g_legacySettingsCopied = 0;

namespace {

// Room for one path read from the old history.
constexpr int kEntryPathBufferSize = 65535;

bool exists(const String& path)
{
    return !path.isEmpty() && fileExists(path.getValue());
}

bool copyWithoutOverwrite(const String& from, const String& to)
{
    // True for a nonzero result of fileCopy.
    return fileCopy(from.getValue(), to.getValue(), true) != 0;
}

// Both roaming files are copied, or neither stays behind, so that the next
// start tries again.
void migrateRoaming(const LegacySettingsLocations& places)
{
    LegacySettingsMigration& record = g_legacySettingsMigration;
    if (!copyWithoutOverwrite(places.roamingPerUserFile, places.newPerUserFile)) {
        // A failed first copy removes any partial per-user file.
        fileDelete(places.newPerUserFile.getValue());
        return;
    }
    if (!copyWithoutOverwrite(places.roamingSharedFile, places.newSharedFile)) {
        // A failed second copy removes both new files, so neither stays behind.
        fileDelete(places.newSharedFile.getValue());
        fileDelete(places.newPerUserFile.getValue());
        return;
    }
    record.oldFolder = places.roamingFolder;
    record.oldSettingsFile = places.roamingSharedFile;
    record.oldPerUserFile = places.roamingPerUserFile;
    // Only the roaming route leaves old files to clean up later.
    record.cleanupPending = 1;
}

// The program folder's files stay where they are: they may be the live
// settings of a portable copy of the same program ("-p"), which reads them
// from there.
void migrateProgramFolder(const LegacySettingsLocations& places)
{
    LegacySettingsMigration& record = g_legacySettingsMigration;
    // Each file is copied only when its source exists and its target does not; either copy sets
    // copied.
    if (exists(places.baseSharedFile) && !exists(places.newSharedFile) &&
        copyWithoutOverwrite(places.baseSharedFile, places.newSharedFile))
        record.copied = 1;
    if (exists(places.basePerUserFile) && !exists(places.newPerUserFile) &&
        copyWithoutOverwrite(places.basePerUserFile, places.newPerUserFile))
        record.copied = 1;
}

bool sameFolder(const char* a, const char* b)
{
    const String left = pathWithoutTrailingSeparator(normalizePath(a).getValue());
    const String right = pathWithoutTrailingSeparator(normalizePath(b).getValue());
    // Both paths are normalized and lose any trailing separator first; an empty left side never
    // matches.
    return !left.isEmpty() && iniNamesEqual(left.getValue(), right.getValue());
}

// The bitmaps of the old history lived as files in the old "Storage" folder;
// only those the history lists, and only inside that folder, are removed.
void deleteOldStorageBitmaps(const String& perUserFile, const String& storageFolder)
{
    IniFile old(perUserFile.getValue());
    MemBlock buffer(kEntryPathBufferSize);
    char* path = static_cast<char*>(buffer.getMemory());
    // Without the buffer nothing is deleted.
    if (path == nullptr)
        return;
    // No history ever held more entries; a damaged count reads no further.
    const int entries = std::min(old.getInt("quibo", "entries", 0), kMaxHistorySize);
    for (int i = 0; i < entries; ++i) {
        // With entries 3, entry0 to entry2 are checked; only an entry whose "entryN_type" is 1 has
        // its "entryN" path read.
        if (old.getInt("quibo", StringPrintf("entry%d_type", i).getValue(), -1) != 1)
            continue;
        old.getStringBuf("quibo", StringPrintf("entry%d", i).getValue(), path, buffer.getSize(), "");
        // Only an absolute path whose parent is the Storage folder is deleted.
        if (isAbsolutePath(path) && sameFolder(parentPath(path).getValue(), storageFolder.getValue()))
            fileDelete(path);
    }
}

}

void getLegacySettingsLocations(LegacySettingsLocations& out)
{
    const char* user = settingsUserName();
    // For a user name <user> this gives "quibo_<user>.ini".
    const String perUserName = StringPrintf("quibo_%s.ini", user);

    String windows;
    // Empty when the Windows folder is unknown; exists() is false for an empty path.
    out.windowsFile = getWindowsDirUtf8(windows) ? joinPath(windows.getValue(), "quibo.ini") : String();
    out.baseSharedFile = joinPath(g_baseFolder.getValue(), "quibo.ini");
    out.basePerUserFile = joinPath(g_baseFolder.getValue(), perUserName.getValue());

    String roaming;
    // An unknown roaming folder empties all three paths, so the roaming route cannot be taken.
    if (getRoamingAppDataDir(roaming) && !roaming.isEmpty()) {
        out.roamingFolder = joinPath(roaming.getValue(), "Quibo");
        out.roamingSharedFile = joinPath(out.roamingFolder.getValue(), "quibo.ini");
        out.roamingPerUserFile = joinPath(out.roamingFolder.getValue(), perUserName.getValue());
    } else {
        out.roamingFolder = nullptr;
        out.roamingSharedFile = nullptr;
        out.roamingPerUserFile = nullptr;
    }
    out.newSharedFile = getSettingsFilePath(0);
    out.newPerUserFile = getSettingsFilePath(1);
}

void migrateLegacySettings()
{
    LegacySettingsLocations places;
    getLegacySettingsLocations(places);
    migrateLegacySettingsFrom(places);
}

void migrateLegacySettingsFrom(const LegacySettingsLocations& places)
{
    // Each call starts from a fresh record.
    g_legacySettingsMigration = LegacySettingsMigration();
    if (!g_portable) {
        if (exists(places.roamingSharedFile) && exists(places.roamingPerUserFile) && !exists(places.newSharedFile) &&
            !exists(places.newPerUserFile)) {
            migrateRoaming(places);
        } else if (exists(places.windowsFile)) {
            // The Windows folder's file is deleted only after a successful copy; this route sets
            // neither copied nor cleanupPending.
            if (copyWithoutOverwrite(places.windowsFile, places.newSharedFile))
                fileDelete(places.windowsFile.getValue());
        } else {
            migrateProgramFolder(places);
        }
    }
    // Set only by the program-folder route.
    g_legacySettingsCopied = g_legacySettingsMigration.copied;
}

bool isLegacyCleanupPending()
{
    return g_legacySettingsMigration.cleanupPending != 0;
}

void cleanupLegacySettingsCopies(bool confirmed)
{
    LegacySettingsMigration& record = g_legacySettingsMigration;
    if (!record.cleanupPending)
        return;
    // Cleared before the confirmed check, so the cleanup runs at most once; unconfirmed, the files
    // stay.
    record.cleanupPending = 0;
    if (!confirmed)
        return;

    const String storage = joinPath(record.oldFolder.getValue(), "Storage");
    // The bitmaps are read from the per-user file before it is deleted, and each folder is removed
    // only after its files.
    deleteOldStorageBitmaps(record.oldPerUserFile, storage);
    fileDelete(record.oldPerUserFile.getValue());
    fileDelete(record.oldSettingsFile.getValue());
    removeDirectory(storage.getValue(), false);
    removeDirectory(record.oldFolder.getValue(), false);
}
