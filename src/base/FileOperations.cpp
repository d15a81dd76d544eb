/*
 * Wraps Win32 and CRT file calls so that each UTF-8 or UTF-16 path is first checked and converted
 * by LongPathName; a refused path returns the failure value without a system call. Copies and
 * moves go through onBothPaths, which converts the source and then the destination before running
 * the operation given as a lambda. The stat and final-path queries fill plain records or UTF-8
 * strings.
 */
#include "base/FileOperations.h"

#include "base/Directories.h"
#include "base/LongPathName.h"
#include "base/MemBlock.h"

#include <io.h>
#include <sys/stat.h>

namespace {

// The operation on the wide forms of a copy's or a move's two paths once
// LongPathName accepts both. The destination is made only after the source
// is accepted, so a refused source leaves its own last error.
template <class Path, class Operation>
int onBothPaths(Path src, Path dst, int dstLimit, Operation operation)
{
    LongPathName from(src, LongPathName::kDefaultLimit);
    if (!from.isValid())
        return 0;
    LongPathName to(dst, dstLimit);
    if (!to.isValid())
        return 0;
    // The lambda's bool becomes the 1 or 0 these functions return.
    return operation(from, to) ? 1 : 0;
}

int copyFile(const LongPathName& from, const LongPathName& to, bool failIfExists)
{
    return CopyFileW(from.wideForm(), to.wideForm(), failIfExists ? TRUE : FALSE) ? 1 : 0;
}

} // namespace

int fileCopy(const char* src, const char* dst, bool failIfExists)
{
    return onBothPaths(src, dst, LongPathName::kDefaultLimit,
                       [&](const LongPathName& from, const LongPathName& to) { return copyFile(from, to, failIfExists); });
}

int fileCopyW(const wchar_t* src, const wchar_t* dst, bool failIfExists)
{
    return onBothPaths(src, dst, LongPathName::kDefaultLimit,
                       [&](const LongPathName& from, const LongPathName& to) { return copyFile(from, to, failIfExists); });
}

int fileCopyMakingFolders(const char* src, const char* dst)
{
    // Here the destination is limited to 248 because its parents are created as directories. The
    // copy starts only once every parent exists.
    return onBothPaths(src, dst, LongPathName::kDirectoryLimit, [](const LongPathName& from, const LongPathName& to) {
        return createParentDirectoriesLong(to) && copyFile(from, to, false);
    });
}

// MoveFileW fails when dst already exists; fileMoveEx's flags can allow replacing it.
int fileMove(const char* src, const char* dst)
{
    return onBothPaths(src, dst, LongPathName::kDefaultLimit, [](const LongPathName& from, const LongPathName& to) {
        return MoveFileW(from.wideForm(), to.wideForm()) != FALSE;
    });
}

int fileMoveEx(const char* src, const char* dst, DWORD flags)
{
    return onBothPaths(src, dst, LongPathName::kDefaultLimit, [flags](const LongPathName& from, const LongPathName& to) {
        return MoveFileExW(from.wideForm(), to.wideForm(), flags) != FALSE;
    });
}

int fileDelete(const char* path)
{
    LongPathName name(path);
    if (!name.isValid())
        return 0;
    return DeleteFileW(name.wideForm()) ? 1 : 0;
}

int fileDeleteW(const wchar_t* path)
{
    LongPathName name(path, LongPathName::kDefaultLimit);
    if (!name.isValid())
        return 0;
    return DeleteFileW(name.wideForm()) ? 1 : 0;
}

int fileUnlink(const char* path)
{
    // With nothing to unlink, the call counts as done and returns 1 rather than _wunlink's 0.
    if (path == nullptr || *path == '\0')
        return 1;
    LongPathName name(path);
    // -1 matches _wunlink's own failure value, but here the last error comes from LongPathName
    // rather than from errno.
    if (!name.isValid())
        return -1;
    return _wunlink(name.wideForm());
}

// An invalid path gives the same INVALID_HANDLE_VALUE that CreateFileW returns on failure, so
// callers need only one test.
HANDLE fileCreate(const char* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                  DWORD flags, HANDLE templateFile)
{
    LongPathName name(path);
    if (!name.isValid())
        return INVALID_HANDLE_VALUE;
    return CreateFileW(name.wideForm(), access, share, security, disposition, flags, templateFile);
}

HANDLE fileCreateW(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile)
{
    LongPathName name(path, LongPathName::kDefaultLimit);
    if (!name.isValid())
        return INVALID_HANDLE_VALUE;
    return CreateFileW(name.wideForm(), access, share, security, disposition, flags, templateFile);
}

DWORD fileGetAttributes(const char* path)
{
    LongPathName name(path);
    if (!name.isValid())
        return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(name.wideForm());
}

DWORD fileGetAttributesW(const wchar_t* path)
{
    LongPathName name(path, LongPathName::kDefaultLimit);
    if (!name.isValid())
        return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(name.wideForm());
}

int fileGetAttributesEx(const char* path, GET_FILEEX_INFO_LEVELS level, void* record)
{
    LongPathName name(path);
    if (!name.isValid())
        return 0;
    return GetFileAttributesExW(name.wideForm(), level, record) ? 1 : 0;
}

HANDLE fileFindFirst(const char* pattern, WIN32_FIND_DATAW* record)
{
    LongPathName name(pattern);
    if (!name.isValid())
        return INVALID_HANDLE_VALUE;
    return FindFirstFileW(name.wideForm(), record);
}

HANDLE fileFindFirstW(const wchar_t* pattern, WIN32_FIND_DATAW* record)
{
    LongPathName name(pattern, LongPathName::kDefaultLimit);
    if (!name.isValid())
        return INVALID_HANDLE_VALUE;
    return FindFirstFileW(name.wideForm(), record);
}

int fileAccess(const char* path, int mode)
{
    if (path == nullptr || *path == '\0')
        return -1;
    LongPathName name(path);
    if (!name.isValid())
        return -1;
    return _waccess(name.wideForm(), mode);
}

bool fileExists(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    // Mode 0 asks _waccess about existence only, not about read or write rights.
    return fileAccess(path, 0) == 0;
}

int getFileStat(const char* path, FileStat* record)
{
    if (record == nullptr)
        return 0;
    LongPathName name(path);
    if (!name.isValid())
        return 0;
    struct _stat64 info;
    if (_wstat64(name.wideForm(), &info) != 0)
        return 0;
    // The 64-bit size is split into halves: 5 GiB (0x140000000) gives sizeHigh 1 and sizeLow
    // 0x40000000.
    const unsigned long long size = static_cast<unsigned long long>(info.st_size);
    record->sizeHigh = static_cast<unsigned>(size >> 32);
    record->sizeLow = static_cast<unsigned>(size & 0xFFFFFFFFu);
    record->modifiedTime = static_cast<long long>(info.st_mtime);
    // Only the write bit is read; a file without it counts as read-only.
    record->readOnly = (info.st_mode & _S_IWRITE) == 0 ? 1 : 0;
    return 1;
}

bool getFinalPathOfHandle(HANDLE handle, String& out)
{
    // Called with no buffer, it returns the length needed, terminator included.
    const DWORD needed = GetFinalPathNameByHandleW(handle, nullptr, 0, 0);
    if (needed == 0)
        return false;
    // MemBlock is sized in bytes, hence the multiplication by sizeof(wchar_t), with one character
    // kept spare.
    MemBlock buffer(static_cast<int>((needed + 1) * sizeof(wchar_t)));
    wchar_t* text = static_cast<wchar_t*>(buffer.getMemory());
    if (text == nullptr)
        return false;
    const DWORD written = GetFinalPathNameByHandleW(handle, text, needed + 1, 0);
    // On success the call returns the length without the terminator. A value above needed means
    // the path grew between the two calls and did not fit.
    if (written == 0 || written > needed)
        return false;
    // The text may carry a long-path prefix, which LongPathName accepts before converting it to
    // UTF-8.
    LongPathName name(text);
    if (!name.isValid())
        return false;
    out = name.utf8();
    return true;
}
