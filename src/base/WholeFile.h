#pragma once

#include "base/MemBlock.h"

#include <cstdint>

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

struct WholeFileRead
{
    uint32_t status = ReadOk;
    uint32_t bytesRead = 0;
};

// The whole file into out (emptied first), for every payload read of the
// entry model. The file is shared for reading, writing and deleting.
WholeFileRead readWholeFile(const char* path, MemBlock& out);
// The same for a file that may hold at most limit bytes: a larger one is
// refused by its size (ReadBadSize) before any memory is taken for it.
WholeFileRead readWholeFileUpTo(const char* path, uint32_t limit, MemBlock& out);
// True exactly when readWholeFile succeeds; the bytes are left in scratch.
bool isFileReadable(const char* path, MemBlock& scratch);
// Creates or truncates the file and writes every byte in one write; true
// only when all were written and the file closed. After a failed write or
// close the file is deleted when deleteOnFail is set.
bool writeWholeFile(const char* path, const void* bytes, int64_t size, bool deleteOnFail);
