/*
 * Small helpers for the staging folder, where deleting a file that is already gone counts as
 * success and staged names are built by plain concatenation.
 */
#include "update/StagingFiles.h"

#include "base/FileOperations.h"
#include "base/PathText.h"
#include "update/StagingTransactions.h"

bool isNotFoundError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool deleteIfPresent(const char* path)
{
    // On failure, the last error left by fileDelete decides whether the file was only absent.
    return fileDelete(path) != 0 || isNotFoundError(GetLastError());
}

bool pathExists(const char* path)
{
    return fileGetAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

void deleteOlderStagedPayload(const char* pluginFolder, const char* name)
{
    if (pluginFolder != nullptr && pluginFolder[0] != '\0')
        fileDelete(StringFromPieces(joinPath(pluginFolder, name).getValue(), kStagedPayloadSuffix).getValue());
}

String stagedPath(const char* stagingFolder, const char* name, const char* suffix)
{
    return StringFromPieces(stagingFolder, name, suffix);
}
