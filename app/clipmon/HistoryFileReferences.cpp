/*
 * Decides whether a path read from a loaded history file may be opened. The path must start with a
 * drive letter and a separator, name no reserved device in any element, and lie on a drive whose
 * type is local. The drive type comes from the test hook when one is set.
 */
#include "clipmon/HistoryFileReferences.h"

#include "base/PathText.h"

#include <string>

namespace {

DriveTypeQuery g_driveTypeQuery = nullptr;

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isLocalDriveType(UINT type)
{
    return type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_CDROM || type == DRIVE_RAMDISK;
}

// Windows maps a device name to the device in whichever folder it stands.
bool namesDevice(const char* path)
{
    std::string element;
    for (const char* p = path;; ++p) {
        // Each element is checked when its separator or the end is reached, so the last element is
        // checked too: "dir\NUL\x" and "dir\NUL" both name a device.
        if (*p == '\0' || isDirSeparator(*p, true)) {
            if (isReservedDeviceName(element.c_str()))
                return true;
            element.clear();
            if (*p == '\0')
                return false;
        } else {
            element += *p;
        }
    }
}

}

void setDriveTypeQuery(DriveTypeQuery query)
{
    g_driveTypeQuery = query;
}

bool isLocalDriveFileReference(const char* path)
{
    // "C:" alone fails here, since its third character is the terminator.
    if (path == nullptr || !isAsciiLetter(path[0]) || path[1] != ':' || !isDirSeparator(path[2], true))
        return false;
    if (namesDevice(path + 3))
        return false;
    // The drive root is built from the letter alone: "C:/x" gives L"C:\".
    const wchar_t root[] = {static_cast<wchar_t>(path[0]), L':', L'\\', L'\0'};
    const UINT type = g_driveTypeQuery != nullptr ? g_driveTypeQuery(root) : GetDriveTypeW(root);
    return isLocalDriveType(type);
}
