/*
 * Builds plug-in data paths under the data folder and creates directories on demand. A plug-in's
 * folder name is vetted first, so the result stays exactly one level below the root.
 */
#include "cliphost/PluginDataFolder.h"

#include "base/Directories.h"
#include "base/PathText.h"
#include "datafolder/DataFolder.h"

#include <cstring>

std::string pluginDataRoot()
{
    String dataFolder;
    getDataFolder(dataFolder);
    if (dataFolder.isEmpty())
        return std::string();
    const std::string root = std::string(dataFolder.getValue()) + "PluginsData\\";
    if (!isDirectory(root.c_str()))
        createDirectoryTree(root.c_str());
    return root;
}

bool isPluginDataFolderName(const char* name)
{
    if (!isValidFileName(name) || isReservedDeviceName(name))
        return false;
    const char last = name[std::strlen(name) - 1];
    return last != '.' && last != ' ';
}

std::string pluginDataFolder(const char* name)
{
    // A null or empty name asks for the root itself, while any other name must pass the
    // folder-name check.
    const bool named = name != nullptr && *name != '\0';
    if (named && !isPluginDataFolderName(name))
        return std::string();
    std::string folder = pluginDataRoot();
    if (folder.empty() || !named)
        return folder;
    folder += name;
    folder += '\\';
    if (!isDirectory(folder.c_str()))
        createDirectoryTree(folder.c_str());
    // Checked again after creation because createDirectoryTree's result is not used. A folder that
    // still does not exist gives an empty string.
    return isDirectory(folder.c_str()) ? folder : std::string();
}
