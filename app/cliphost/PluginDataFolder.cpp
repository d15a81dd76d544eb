#include "cliphost/PluginDataFolder.h"

#include "base/Directories.h"
#include "datafolder/DataFolder.h"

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
