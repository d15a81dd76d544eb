/*
 * Makes or moves an entry folder under a parent, trying its own name first and then
 * numberedFolderName's variants 1 to 65535 until one is free. Each loop goes on only while the
 * failure is a name clash; any other error ends it with false and an empty result path.
 */
#include "entries/folder/FolderPlacement.h"

#include "base/Directories.h"
#include "base/FileOperations.h"
#include "base/PathText.h"
#include "entries/folder/EntryFolderNames.h"

#include <windows.h>

namespace {

// After this number, with every name taken, both functions return false.
constexpr int kMaxNumberedName = 65535;

bool nameTaken(DWORD error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

// Moving onto an existing folder is refused as access denied as well.
bool moveTargetTaken(DWORD error)
{
    return nameTaken(error) || error == ERROR_ACCESS_DENIED;
}

} // namespace

String folderWithSeparator(const char* parent)
{
    // A parent given with or without a trailing backslash ends up with exactly one.
    return StringFromPieces(pathWithoutTrailingSeparator(parent).getValue(), "\\");
}

bool createFolderWithVariants(const char* parent, const char* name, String& created)
{
    created = "";
    const String base = StringFromPieces(folderWithSeparator(parent).getValue(), name);
    for (int number = 0; number <= kMaxNumberedName; ++number) {
        const String path = number == 0 ? base : numberedFolderName(base.getValue(), number);
        if (createDirectory(path.getValue(), nullptr)) {
            created = path;
            return true;
        }
        if (!nameTaken(GetLastError()))
            return false;
    }
    return false;
}

bool moveFolderWithVariants(const char* folder, const char* parent, String& moved)
{
    moved = "";
    // The trailing separator is stripped so that getFilenamePart yields the folder's own name:
    // "C:\a\b\" gives "b".
    const String source = pathWithoutTrailingSeparator(folder);
    const String name = getFilenamePart(source.getValue());
    if (name.isEmpty())
        return false;
    const String base = StringFromPieces(folderWithSeparator(parent).getValue(), name.getValue());
    for (int number = 0; number <= kMaxNumberedName; ++number) {
        const String path = number == 0 ? base : numberedFolderName(base.getValue(), number);
        // With MOVEFILE_WRITE_THROUGH the call returns only once the move has been flushed to
        // disk.
        if (fileMoveEx(source.getValue(), path.getValue(), MOVEFILE_WRITE_THROUGH)) {
            moved = path;
            return true;
        }
        if (!moveTargetTaken(GetLastError()))
            return false;
    }
    return false;
}
