#pragma once

#include "base/string/String.h"

#include <windows.h>

#include <string>
#include <vector>

class koContainer;

// The plug-in files the component loader holds, looked up by their
// component's GUID or by their file name. UI thread only.

// The loaded plug-in whose component has guid; null for none and for the
// null GUID.
koContainer* findLoadedPlugin(const GUID& guid);
// The loaded plug-in whose file name is fileName (ignoring case); null when
// none is.
koContainer* findLoadedPluginFile(const char* fileName);

// The file names (last path element) of the loaded plug-in files.
std::vector<std::string> loadedPluginFileNames();

// The library path of the loaded plug-in whose component has guid; empty
// for none and for the null GUID.
String loadedPluginLibraryPath(const GUID& guid);
// The component GUID of the loaded plug-in whose file name is fileName
// (ignoring case); INVALID_GUID when none is.
GUID loadedPluginComponentGuid(const char* fileName);
