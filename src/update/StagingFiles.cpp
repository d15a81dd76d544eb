#include "update/StagingFiles.h"

#include "base/FileOperations.h"

bool isNotFoundError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool deleteIfPresent(const char* path)
{
    return fileDelete(path) != 0 || isNotFoundError(GetLastError());
}

bool pathExists(const char* path)
{
    return fileGetAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

String stagedPath(const char* stagingFolder, const char* name, const char* suffix)
{
    return StringFromPieces(stagingFolder, name, suffix);
}
