/*
 * Keeps an entry's timestamp and its folder's file times in step. touch and setHostedTime set the
 * timestamp and copy it to a permanent folder's creation time. touchFolder sets the folder's
 * last-write time to now. parseEntryFolderTime reads a time back from the folder's name.
 */
#include "entries/classes/ClipboardEntry.h"

#include "base/TimeFunctions.h"
#include "entries/folder/EntryFolder.h"
#include "entries/folder/EntryFolderNames.h"
#include "entries/folder/FolderTimes.h"

void ClipboardEntry::stampFolderTime()
{
    // Session-only folders and entries without a folder path do not get the creation time.
    if (storageClass == StorageClass::Permanent && !folderPath.isEmpty())
        folderTimes().setCreationTime(folderPath.getValue(), timestamp);
}

void ClipboardEntry::touch()
{
    timestamp = fileTimeNow();
    stampFolderTime();
}

void ClipboardEntry::touchFolder()
{
    if (!folderPath.isEmpty())
        folderTimes().setLastWriteTime(folderPath.getValue(), fileTimeNow());
}

bool ClipboardEntry::setHostedTime(uint64_t time)
{
    // Entries without private storage refuse the time and keep their timestamp.
    if (!hasPrivateStorage())
        return false;
    timestamp = time;
    stampFolderTime();
    return true;
}

bool parseEntryFolderTime(const ClipboardEntry& entry, String& out, const TIME_ZONE_INFORMATION* zone)
{
    return parseEntryFolderTimeText(entry.folderPath.getValue(), out, zone);
}
