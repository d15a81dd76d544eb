/*
 * Applies the shared file-name rule with the one common length limit.
 */
#include "update/PluginFileName.h"

#include "update/DownloadUrlPolicy.h"

bool isStageablePluginName(const char* name)
{
    return isValidPluginFileName(name, kPluginFileNameLimit);
}
