/*
 * Reads and sets an entry folder's creation and last-write times through FolderTimes.
 * folderTimes() returns the store setFolderTimes installed, or else SystemFolderTimes, which opens
 * the folder itself and calls GetFileTime or SetFileTime. The times are 64-bit FILETIME values,
 * split into and joined from two 32-bit halves.
 */
#include "entries/folder/FolderTimes.h"

#include "base/FileOperations.h"
#include "base/ScopedHandles.h"

#include <windows.h>

namespace {

// 0x0000000100000002 gives a high half of 1 and a low half of 2.
FILETIME toFileTime(uint64_t value)
{
    FILETIME time{};
    time.dwLowDateTime = static_cast<DWORD>(value);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}

// A folder opened for its attributes needs backup semantics.
HANDLE openFolder(const char* folder, DWORD access)
{
    // Every share mode is allowed, so a folder others hold open still opens. OPEN_EXISTING makes a
    // missing folder fail rather than be created.
    return fileCreate(folder, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

class SystemFolderTimes : public FolderTimes
{
public:
    bool setCreationTime(const char* folder, uint64_t fileTime) override
    {
        ScopedHandle handle(openFolder(folder, FILE_WRITE_ATTRIBUTES));
        const FILETIME time = toFileTime(fileTime);
        // The null arguments leave the access and write times unchanged. ScopedHandle closes the
        // folder on return.
        return handle && SetFileTime(handle.get(), &time, nullptr, nullptr);
    }
    bool creationTime(const char* folder, uint64_t* fileTime) override
    {
        ScopedHandle handle(openFolder(folder, FILE_READ_ATTRIBUTES));
        FILETIME created{};
        if (!handle || !GetFileTime(handle.get(), &created, nullptr, nullptr))
            return false;
        *fileTime = (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
        return true;
    }
    bool setLastWriteTime(const char* folder, uint64_t fileTime) override
    {
        ScopedHandle handle(openFolder(folder, FILE_WRITE_ATTRIBUTES));
        const FILETIME time = toFileTime(fileTime);
        // Only the last-write time is set; the creation and access times are left as they are.
        return handle && SetFileTime(handle.get(), nullptr, nullptr, &time);
    }
};

SystemFolderTimes systemTimes;
FolderTimes* installedTimes = nullptr;

} // namespace

FolderTimes& folderTimes()
{
    return installedTimes ? *installedTimes : systemTimes;
}

FolderTimes* setFolderTimes(FolderTimes* times)
{
    FolderTimes* previous = installedTimes;
    installedTimes = times;
    return previous;
}

