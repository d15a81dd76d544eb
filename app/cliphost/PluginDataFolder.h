#pragma once

#include <string>

// "PluginsData\" in the program's data folder, where each plug-in keeps its
// own folder; created when missing. Empty when there is no data folder.
// Hosted entries and the plug-ins' own data folders (code 840) both take
// their root from here.
std::string pluginDataRoot();

// A name one folder inside the root may have: one valid path component that
// is no device name and does not end in a dot or a blank (the system would
// drop those, and two names would meet in one folder).
bool isPluginDataFolderName(const char* name);

// The root, or with a non-empty name the root + name + "\", created when
// missing. Empty when there is no data folder, for a name that is not one
// folder, or when the folder could not be made.
std::string pluginDataFolder(const char* name);
