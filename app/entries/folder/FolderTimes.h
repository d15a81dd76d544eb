#pragma once

#include <cstdint>

// The times an entry folder carries: its creation time holds the entry's
// time, its last-write time when the entry last moved to the top. Wine
// keeps no folder creation time (SetFileTime reports success and drops it),
// so tests of the entry rules install a recording store instead.
class FolderTimes
{
public:
    virtual ~FolderTimes() = default;
    virtual bool setCreationTime(const char* folder, uint64_t fileTime) = 0;
    virtual bool creationTime(const char* folder, uint64_t* fileTime) = 0;
    virtual bool setLastWriteTime(const char* folder, uint64_t fileTime) = 0;
};

FolderTimes& folderTimes();
// Null puts the real store back; returns the store installed before (null
// for the real one).
FolderTimes* setFolderTimes(FolderTimes* times);

