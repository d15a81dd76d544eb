/*
 * Builds the data-folder path: "Quibo\" under the local application-data folder, or the base
 * folder.
 */
#include "datafolder/DataFolder.h"

#include "base/Directories.h"
#include "base/PathText.h"
#include "base/SystemFolders.h"
#include "base/string/StringFunctions.h"
#include "datafolder/ProgramFolder.h"

namespace {

constexpr int kFolderBufferSize = 8192;

// Adds a backslash unless the folder is empty or already ends with a separator; an empty folder
// stays empty.
String withTrailingBackslash(const char* folder)
{
    String result(folder);
    if (!result.isEmpty() && !isDirSeparator(result.lastChar(), true))
        result.cat("\\");
    return result;
}

// The product folder and whether the system knew the local folder; the
// folder is created when it was known.
bool localProductFolder(String& out)
{
    char local[kFolderBufferSize] = {};
    const bool found = getLocalAppDataDir(local, sizeof(local)) && local[0] != '\0';
    // When the system does not know the folder, local is empty and out becomes just "Quibo\".
    out = withTrailingBackslash(local);
    out.cat("Quibo\\");
    if (found && !isDirectory(out.getValue()))
        createDirectoryTree(out.getValue());
    return found;
}

}

void getLocalAppDataFolder(char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return;
    String folder;
    localProductFolder(folder);
    strCopyN(buffer, folder.getValue(), static_cast<size_t>(size - 1));
    buffer[size - 1] = '\0';
}

void getDataFolder(String& out)
{
    // Portable mode, or an unknown local folder, leads to the base folder.
    if (!g_portable && localProductFolder(out))
        return;
    out = withTrailingBackslash(g_baseFolder.getValue());
}
