#pragma once

#include <string>

// "PluginsData\" in the program's data folder, where each plug-in keeps its
// own folder; created when missing. Empty when there is no data folder.
std::string pluginDataRoot();
