#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"

#include <windows.h>

#include <cstdio>

// File operations on UTF-8 paths. Each path goes through LongPathName (limit
// 260 unless noted); a path it refuses fails the operation without touching
// the file system, with its last error (87, 1113 or 123). Functions ending
// in W take UTF-16 paths for the same behaviour. Failures are results and
// the thread's last error, never a message.

int fileCopy(const char* src, const char* dst, bool failIfExists);
int fileCopyW(const wchar_t* src, const wchar_t* dst, bool failIfExists);
// Creates dst's missing parent folders first (dst limit 248); overwrites.
int fileCopyMakingFolders(const char* src, const char* dst);
int fileMove(const char* src, const char* dst);
int fileMoveEx(const char* src, const char* dst, DWORD flags);
int fileDelete(const char* path);
int fileDeleteW(const wchar_t* path);
// _wunlink: 0 on success, -1 for an invalid path, 1 for a null or empty one.
int fileUnlink(const char* path);

// INVALID_HANDLE_VALUE for an invalid path.
HANDLE fileCreate(const char* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                  DWORD flags, HANDLE templateFile);
HANDLE fileCreateW(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
// INVALID_FILE_ATTRIBUTES for an invalid path.
DWORD fileGetAttributes(const char* path);
DWORD fileGetAttributesW(const wchar_t* path);
int fileGetAttributesEx(const char* path, GET_FILEEX_INFO_LEVELS level, void* record);
// INVALID_HANDLE_VALUE for an invalid pattern.
HANDLE fileFindFirst(const char* pattern, WIN32_FIND_DATAW* record);
HANDLE fileFindFirstW(const wchar_t* pattern, WIN32_FIND_DATAW* record);

// _waccess; -1 for a null, empty or invalid path.
int fileAccess(const char* path, int mode);
bool fileExists(const char* path);
// True when the path opens for reading.
bool fileExistsByOpen(const char* path);

// _wfopen with the mode converted from UTF-8; null on any failure.
FILE* fileOpen(const char* path, const char* mode);
int fileClose(FILE* stream);
size_t fileRead(void* buffer, size_t size, size_t count, FILE* stream);
size_t fileWrite(const void* buffer, size_t size, size_t count, FILE* stream);
// 64-bit offsets, so that files of 2 GiB and more are measured right.
int fileSeek(FILE* stream, long long offset, int origin);
long long fileTell(FILE* stream);
// The size by seeking to the end and back; the position stays. -1 on failure.
long long fileLength(FILE* stream);
// Writes text in text mode ("w+t": line feeds become CR LF); 1 only when the
// file opened, took every byte and closed without error.
int fileWriteText(const char* path, const char* text);

// The whole file into block (emptied first); fails for a file larger than
// maxBytes, one that cannot be opened, sized or read in full.
bool fileReadAll(const char* path, MemBlock& block, long long maxBytes);

// Renames the file open as handle (opened with delete access) to path,
// replacing an existing file when replace is set: the way to swap a file
// atomically through its own handle.
bool fileRenameByHandleW(HANDLE handle, const wchar_t* path, bool replace);

struct FileStat
{
    unsigned sizeHigh = 0;
    unsigned sizeLow = 0;
    long long modifiedTime = 0;  // seconds since 1970
    int readOnly = 0;            // 1 when the file is not writable
};
int getFileStat(const char* path, FileStat* record);

// The final path of an open file as UTF-8, without a long-path prefix.
bool getFinalPathOfHandle(HANDLE handle, String& out);
