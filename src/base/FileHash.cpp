/*
 * Hashes a regular file with FNV-1a 64 by reading it through one 64 KiB buffer, carrying the value
 * from each block into the next while counting the size.
 */
#include "base/FileHash.h"

#include "base/FileOperations.h"
#include "base/Fnv1a.h"
#include "base/ScopedHandles.h"

#include <windows.h>

#include <vector>

namespace {

FileHashResult resultOfError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileHashNotFound : FileHashReadError;
}

} // namespace

FileHashResult hashFile(const char* path, uint64_t* size, uint64_t* hash)
{
    *size = 0;
    *hash = 0;
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!fileGetAttributesEx(path, GetFileExInfoStandard, &attributes))
        return resultOfError(GetLastError());
    if (attributes.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT))
        return FileHashNotRegular;
    // The wide sharing lets other processes keep writing to or deleting the file while it is read.
    ScopedHandle file(fileCreate(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return resultOfError(GetLastError());
    std::vector<unsigned char> block(65536);
    uint64_t total = 0;
    uint64_t value = kFnv1a64OffsetBasis;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), block.data(), static_cast<DWORD>(block.size()), &read, nullptr))
            return FileHashReadError;
        // A successful read of 0 bytes marks the end of the file.
        if (read == 0)
            break;
        value = fnv1a64Continue(value, block.data(), read);
        total += read;
    }
    *size = total;
    *hash = value;
    return FileHashOk;
}
