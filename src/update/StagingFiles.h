#pragma once

#include "base/string/String.h"

#include <windows.h>

// The console log category of plug-in management.
inline constexpr char kPluginLogCategory[] = "quibo";

// File steps of the staging folder, where a file that is already gone counts
// as deleted.

// The last error says the file or its folder does not exist.
bool isNotFoundError(DWORD error);
// Deletes path; true when it was deleted or did not exist.
bool deleteIfPresent(const char* path);
// path exists (its attributes can be read).
bool pathExists(const char* path);
// Deletes name".incoming" in the plug-in folder, where older versions
// staged their payloads; nothing without a folder.
void deleteOlderStagedPayload(const char* pluginFolder, const char* name);
// stagingFolder + name + suffix: the folder ends with its separator.
String stagedPath(const char* stagingFolder, const char* name, const char* suffix);
