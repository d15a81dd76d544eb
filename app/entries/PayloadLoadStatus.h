#pragma once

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

// Whole-file read status.
enum ReadStatus : uint32_t
{
    ReadOk = 0,
    ReadNotFound = 1,        // empty path, not found or invalid name
    ReadAccessDenied = 2,    // access denied, sharing or lock violation
    ReadBadSize = 3,         // empty file, 2 GiB or larger, or short read
    ReadOutOfMemory = 4,
    ReadOtherError = 5,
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
