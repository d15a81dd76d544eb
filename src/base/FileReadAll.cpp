/*
 * Reads a whole existing file into a MemBlock with a single ReadFile call. Files larger than
 * maxBytes are refused. The block is emptied at the start and emptied again when the read falls
 * short.
 */
#include "base/FileOperations.h"

#include "base/ScopedHandles.h"

#include <climits>

bool fileReadAll(const char* path, MemBlock& block, long long maxBytes)
{
    block.resize(0);
    if (path == nullptr || maxBytes < 0)
        return false;

    ScopedHandle file(fileCreate(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;

    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || size.QuadPart > maxBytes)
        return false;
    // An empty file succeeds with the block left empty and no read issued.
    if (size.QuadPart == 0)
        return true;
    // A MemBlock and one ReadFile call both count in 32-bit signed sizes.
    if (size.QuadPart > INT_MAX) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return false;
    }

    const int bytes = static_cast<int>(size.QuadPart);
    if (block.resize(bytes, true) == nullptr)
        return false;
    DWORD read = 0;
    // A read that returns fewer bytes than the size reported is treated as failure.
    if (!ReadFile(file.get(), block.getMemory(), static_cast<DWORD>(bytes), &read, nullptr) || read != static_cast<DWORD>(bytes)) {
        block.resize(0);
        return false;
    }
    return true;
}
