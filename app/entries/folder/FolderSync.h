#pragma once

#include "base/string/String.h"

#include <cstdint>

class ClipboardEntry;

// What a save or a load last found in an entry's folder: its MAIN file
// under this name beside a FACETS.ACTIVE of the entry's current facets.
// While the entry still matches it (the same folder and storage class, MAIN
// still wanted under that name, FACETS.ACTIVE still current, no stale
// payload, META and view cache not dirty), its folder holds everything a
// save would write, and the save makes no file call at all. So a history
// save costs file work only for the entries that changed.
//
// A file deleted or changed behind the program's back is therefore not
// noticed by a save until the entry changes; the next start reads the
// folder again.
struct FolderSyncMark
{
    // Empty: nothing is known of the folder.
    String folderPath;
    int storageClass = 0;
    // MAIN's name in the folder.
    String mainFile;
    // The time a save mirrored into a private folder's creation time.
    uint64_t stampedTime = 0;
    // What MAIN's wanted name was last made from (the winning slot, the
    // type and the format name) when it matched mainFile: while these stay,
    // a check needs not make the name again, so that a save of a large
    // history costs no string per unchanged entry.
    mutable bool nameMatched = false;
    mutable int matchedWinner = 0;
    mutable uint32_t matchedType = 0;
    mutable String matchedFormat;
};

// The folder holds what the entry wants it to, with MAIN under mainFile.
void noteFolderInSync(ClipboardEntry& entry, const char* mainFile);
// Something moved or rewrote the folder's files outside a save.
void forgetFolderSync(ClipboardEntry& entry);
// A save would find nothing to write.
bool folderInSync(const ClipboardEntry& entry);
