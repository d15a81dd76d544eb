/*
 * Performs the file steps of applying queued plug-in changes. These are deleting a plug-in file
 * and classifying why it failed, replacing or deleting a queued list, deleting a link without
 * touching its target, and holding the staging folder open while refusing reparse points. Three of
 * the four reset their Windows error out parameter to ERROR_SUCCESS before reporting through it.
 */
#include "installhelper/PluginChangeFiles.h"

#include "base/FileInUse.h"
#include "base/FileOperations.h"
#include "base/LongPathName.h"
#include "update/StagingFiles.h"
#include "update/VerifiedInstall.h"

#include <cstring>

PluginEntryResult removePluginFile(const char* path, DWORD& windowsError)
{
    windowsError = ERROR_SUCCESS;
    // A nonzero result from fileDelete means the file was deleted; otherwise GetLastError carries
    // the cause.
    if (fileDelete(path) != 0)
        return PluginEntryResult::Done;
    windowsError = GetLastError();
    // A file that is already missing counts as removed, so a retried line succeeds.
    if (isNotFoundError(windowsError)) {
        windowsError = ERROR_SUCCESS;
        return PluginEntryResult::Done;
    }
    if (windowsError == ERROR_SHARING_VIOLATION || windowsError == ERROR_LOCK_VIOLATION)
        return PluginEntryResult::InUse;
    // Access denied can also come from a file another process holds open, so only then is the
    // long-path form probed for use; an invalid path or a negative probe leaves the result Failed.
    if (windowsError == ERROR_ACCESS_DENIED) {
        const LongPathName file(path);
        if (file.isValid() && fileIsInUseW(file.wideForm()))
            return PluginEntryResult::InUse;
    }
    return PluginEntryResult::Failed;
}

bool rewriteQueuedList(const char* path, const char* text, DWORD& windowsError)
{
    windowsError = ERROR_SUCCESS;
    // An empty remainder means no line is left queued, so the list file is removed rather than
    // left empty; a list that is already absent counts as success.
    if (text == nullptr || *text == '\0') {
        if (deleteIfPresent(path))
            return true;
        windowsError = GetLastError();
        return false;
    }
    return writeFileAtomically(path, text, static_cast<uint32_t>(std::strlen(text)), &windowsError);
}

bool deleteWithoutFollowing(const char* path)
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens the link itself, and the wide share mode lets the open
    // succeed while others have the file open.
    ScopedHandle file(fileCreate(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file)
        return isNotFoundError(GetLastError());
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    // Marking the handle for deletion removes the entry when the last handle closes, here when the
    // ScopedHandle goes out of scope.
    return SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
}

bool holdFolderWithoutFollowing(const char* path, ScopedHandle& folder, DWORD& windowsError)
{
    windowsError = ERROR_SUCCESS;
    folder.reset();
    const DWORD attributes = fileGetAttributes(path);
    // A missing folder is not an error: the result is true with no handle, and the list reads
    // later find nothing.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        windowsError = GetLastError();
        if (isNotFoundError(windowsError)) {
            windowsError = ERROR_SUCCESS;
            return true;
        }
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        windowsError = kErrorStoppedOnSymlink;
        return false;
    }
    // Backup semantics are needed to open a directory, and leaving out FILE_SHARE_DELETE keeps it
    // from being renamed or deleted while held.
    folder.reset(fileCreate(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!folder) {
        windowsError = GetLastError();
        return false;
    }
    // Checking the opened handle catches a path swapped for a link between the attribute read and
    // the open.
    if (isReparsePointHandle(folder.get())) {
        folder.reset();
        windowsError = kErrorStoppedOnSymlink;
        return false;
    }
    return true;
}
