#pragma once

#include <cstdint>

enum FileHashResult : int
{
    FileHashOk = 0,
    FileHashNotFound = 1,    // ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND
    FileHashNotRegular = 2,  // a folder, or not a plain file
    FileHashReadError = 3,   // any other error
};

// Size and FNV-1a 64 of a file, read in blocks of 65536 bytes.
FileHashResult hashFile(const char* path, uint64_t* size, uint64_t* hash);
