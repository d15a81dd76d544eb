/*
 * Renames an open file by building a FILE_RENAME_INFO record and handing it to
 * SetFileInformationByHandle. The record is the fixed header followed by the long-path wide name,
 * without its terminator.
 */
#include "base/FileOperations.h"

#include "base/LongPathName.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace {

// FILE_RENAME_INFO on x64: flags, root directory, name length, then the name.
constexpr size_t kRenameHeaderBytes = 24;
// FileName starts inside the 24 header bytes, so copying nameBytes at FileName stays within the
// record of 24 + nameBytes bytes.
static_assert(offsetof(FILE_RENAME_INFO, FileName) <= kRenameHeaderBytes);

}

bool fileRenameByHandleW(HANDLE handle, const wchar_t* path, bool replace)
{
    LongPathName name(path, LongPathName::kDefaultLimit);
    if (!name.isValid())
        return false;

    const size_t nameBytes = std::wcslen(name.wideForm()) * sizeof(wchar_t);
    // The whole record size must fit the DWORD that SetFileInformationByHandle takes.
    if (nameBytes + kRenameHeaderBytes > UINT32_MAX) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    const DWORD recordBytes = static_cast<DWORD>(kRenameHeaderBytes + nameBytes);
    MemBlock record(static_cast<int>(recordBytes));
    FILE_RENAME_INFO* info = static_cast<FILE_RENAME_INFO*>(record.getMemory());
    if (info == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    // The length is in bytes: a 4-character name gives 8, and the record is 32 bytes.
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, name.wideForm(), nameBytes);
    return SetFileInformationByHandle(handle, FileRenameInfo, info, recordBytes) != FALSE;
}
