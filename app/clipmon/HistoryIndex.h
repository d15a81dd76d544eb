#pragma once

#include "base/string/String.h"
#include "liveclipboard/HistoryList.h"

#include <vector>

// The history index: in one INI section of one file, "entries" (the count),
// "schemaversion" ("3") and, for index 0 (newest) upward, "entry%d_dir", the
// name of the entry's folder under the storage root. Entries that are
// session-only or kept in memory have no "entry%d_dir". Older versions kept
// the entries themselves in the section ("entry%d", "entry%d_type", ...);
// those keys are read once for the migration and deleted as the index is
// written.

inline constexpr int kHistorySchemaVersion = 3;

// How the index is read: the start-up load (the settings file's main
// section), or a load of a section or file the caller names. A history file
// the user opens is read by the Load dialog's own reader.
enum class HistoryLoadKind : int
{
    StartUp,
    Named,
};

// Which files the entries of an older index may be read from: the program's
// own settings file names its own data folder, wherever that is; a history
// file the user loads may come from anywhere, so only files on a local drive
// are read from it (see HistoryFileReferences.h).
enum class LegacyFileReferences : int
{
    AnyPath,
    LocalDrivesOnly,
};

// Writes the index of the history into section of iniPath, saving each
// entry's folder on the way, and deletes the keys of a longer earlier
// history. False when a folder could not be saved (the keys are written all
// the same).
bool writeHistoryIndex(const HistoryList& history, const char* section, const char* iniPath);
// The keys of writeHistoryIndex for the folder names of the entries in
// index order (empty: the entry has no folder that outlives the run): the
// count, the schema and the folder keys, with every key of the index it
// replaces that the new one does not set deleted. It lists the section's keys
// once and deletes only keys the section holds.
void writeIndexKeys(const char* section, const char* iniPath, const std::vector<String>& folderNames);
// Deletes the older keys of one index.
void clearLegacyEntryKeys(const char* section, int index, const char* iniPath);
// Deletes "entry%d_dir" and the older keys of every index from `from`
// upward that the section holds.
void clearIndexKeysFrom(const char* section, int from, const char* iniPath);

// "entries" of the index. The history never holds more than its largest
// size, so a count beyond that (a damaged or hand-edited file) is read as
// that size, and a negative one as 0: the loader then reads no more than
// 1024 numbers, and a folder listed beyond them is taken over at start-up
// like any folder the index does not list.
int readIndexEntryCount(const char* section, const char* iniPath);
// "entry%d_dir" of one index, cut to the reader's buffer of 299 bytes.
String readIndexFolderName(const char* section, int index, const char* iniPath);
// "entry%d_dir" of each index below count, as readIndexFolderName gives it
// (empty where the index has none), from one read of the section: the
// index of the largest history costs one read, not one per entry.
std::vector<String> readIndexFolderNameList(const char* section, const char* iniPath, int count);
// The folder names an index lists, in index order, without empty values.
void readIndexFolderNames(const char* section, const char* iniPath, std::vector<String>& names);

// A folder name read from the index or the import journal is one folder
// directly under the storage root: no separator, drive or stream colon, no
// "..", wildcard or control character, no trailing dot or space (which
// Windows drops, so that " " names the root itself), and no device name.
bool isEntryFolderName(const char* name);
// Case-insensitive, as the file system compares folder names.
bool sameFolderName(const char* a, const char* b);

// The settings file of the history: the file of the shell's current
// routing, through the capture services; null without one (then there is no
// index to read or write).
const char* historySettingsFile();
