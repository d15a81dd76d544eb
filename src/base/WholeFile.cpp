/*
 * Reads a whole file into a MemBlock, or writes one out, in a single call. readWholeFileUpTo opens
 * the file with full sharing, checks its size against the limit, and reads it with one ReadFile.
 * It hands the buffer to out only when the byte count matches, and maps system errors to the Read
 * statuses. writeWholeFile creates or truncates the file, and can delete it when the write or
 * close fails.
 */
#include "base/WholeFile.h"

#include "base/FileOperations.h"
#include "base/ScopedHandles.h"

#include <windows.h>

namespace {

uint32_t readStatusFromError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ReadNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return ReadAccessDenied;
    default:
        return ReadOtherError;
    }
}

WholeFileRead failed(uint32_t status)
{
    return WholeFileRead{status, 0};
}

} // namespace

WholeFileRead readWholeFile(const char* path, MemBlock& out)
{
    return readWholeFileUpTo(path, 0x7FFFFFFFUL, out);
}

WholeFileRead readWholeFileUpTo(const char* path, uint32_t limit, MemBlock& out)
{
    // out is emptied first, so a failed read never leaves old contents in it.
    out = MemBlock();
    if (!path || !*path)
        return failed(ReadNotFound);
    ScopedHandle file(fileCreate(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return failed(readStatusFromError(GetLastError()));
    DWORD high = 0;
    const DWORD size = GetFileSize(file.get(), &high);
    if (size == INVALID_FILE_SIZE)
        return failed(readStatusFromError(GetLastError()));
    // Files of 2^31 bytes or more, empty files and files over limit all give ReadBadSize. The 2^31
    // bound keeps the size valid as an int for resize.
    if (high != 0 || size == 0 || size >= 0x80000000UL || size > limit)
        return failed(ReadBadSize);
    MemBlock bytes;
    if (!bytes.resize(static_cast<int>(size), true))
        return failed(ReadOutOfMemory);
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.getMemory(), size, &read, nullptr)) {
        const DWORD error = GetLastError();
        // Reaching the end of the file early is reported as ReadBadSize, the same as a short read.
        return failed(error == ERROR_HANDLE_EOF ? ReadBadSize : readStatusFromError(error));
    }
    if (read != size)
        return failed(ReadBadSize);
    out = std::move(bytes);
    return WholeFileRead{ReadOk, read};
}

bool isFileReadable(const char* path, MemBlock& scratch)
{
    return readWholeFile(path, scratch).status == ReadOk;
}

bool writeWholeFile(const char* path, const void* bytes, int64_t size, bool deleteOnFail)
{
    // Sizes above 32 bits are refused because WriteFile takes a DWORD count. A zero size with null
    // bytes is allowed and only creates or truncates the file.
    if (!path || !*path || size < 0 || (size > 0 && !bytes) || size > 0xFFFFFFFFLL)
        return false;
    HANDLE file = fileCreate(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool wrote = size == 0 ||
                       (WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size);
    // The close result counts too: success needs both the write and the close.
    const bool closed = CloseHandle(file) != FALSE;
    if (wrote && closed)
        return true;
    // With deleteOnFail set, the file that CREATE_ALWAYS left partly written or empty is removed.
    if (deleteOnFail)
        fileDelete(path);
    return false;
}
