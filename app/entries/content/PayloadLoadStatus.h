#pragma once

#include "base/WholeFile.h"

#include <cstdint>

// Load status of a payload reload (also the reason codes of the payload
// diagnostics).
enum LoadStatus : uint32_t
{
    LoadNoFile = 0,          // no payload file
    LoadAccessDenied = 1,    // access denied, sharing or lock violation
    LoadBadSize = 2,         // empty, 2 GiB or larger, or shorter than its size
    LoadMismatch = 3,        // type, size, hash, dimensions, UTF-8 or DIB do not match
    LoadNotInstalled = 4,    // not turned into a generation or not installed
    LoadOtherError = 5,
};

// Maps a whole-file read status to a load status.
inline uint32_t loadStatusFromReadStatus(uint32_t readStatus)
{
    switch (readStatus) {
    case ReadNotFound:
        return LoadNoFile;
    case ReadAccessDenied:
        return LoadAccessDenied;
    case ReadBadSize:
        return LoadBadSize;
    case ReadOutOfMemory:
        return LoadNotInstalled;
    default:
        return LoadOtherError;
    }
}
