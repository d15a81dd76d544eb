#pragma once

// Where an entry keeps its files (ClipboardEntry::storageClass). The
// storage mode ("storagemode", currentStorageMode) is the class new entries
// get, with the same values. Plain int constants, not an enum class: the
// classes are stored and compared as the integers of the settings file and
// of plug-ins' storage policies.
namespace StorageClass {
enum : int
{
    // Not decided yet: the first folder save decides (by the storage mode).
    Undecided = -1,
    // A folder under the storage root.
    Permanent = 0,
    // A folder under "Transient\" of the storage root, its files held open
    // with delete-on-close so that they go with the process.
    SessionOnly = 1,
    // No folder: everything stays in memory.
    Memory = 2,
};

// Permanent and session-only entries keep their files in a folder.
inline bool hasFolder(int storage)
{
    return storage == Permanent || storage == SessionOnly;
}
}

// The storage mode takes the same values.
namespace StorageMode = StorageClass;
