#pragma once

#include "base/MemBlock.h"

#include <cstdint>

struct WholeFileRead
{
    uint32_t status = 0;      // ReadStatus
    uint32_t bytesRead = 0;
};

// The whole file into out (emptied first), for every payload read of the
// entry model. The file is shared for reading, writing and deleting.
WholeFileRead readWholeFile(const char* path, MemBlock& out);
// True exactly when readWholeFile succeeds; the bytes are left in scratch.
bool isFileReadable(const char* path, MemBlock& scratch);
// readWholeFile with a load status; with allowEmpty an existing empty file
// succeeds with size 0.
bool readPayloadFile(const char* path, MemBlock& out, bool allowEmpty, int64_t* size, uint32_t* loadStatus);
// Creates or truncates the file and writes every byte in one write; true
// only when all were written and the file closed. After a failed write or
// close the file is deleted when deleteOnFail is set.
bool writeWholeFile(const char* path, const void* bytes, int64_t size, bool deleteOnFail);
