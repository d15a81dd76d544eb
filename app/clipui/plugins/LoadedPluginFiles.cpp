#include "clipui/plugins/LoadedPluginFiles.h"

#include "api/service/KocLoader.h"
#include "clipui/ProgramObjects.h"
#include "clipui/plugins/PluginLoadFilter.h"
#include "update/AsciiText.h"

String loadedPluginLibraryPath(const GUID& guid)
{
    if (g_componentLoader == nullptr || guid == INVALID_GUID)
        return String();
    for (koContainer* container : g_componentLoader->containers()) {
        if (container->componentGuid() == guid)
            return String(container->libraryPath());
    }
    return String();
}

GUID loadedPluginComponentGuid(const char* fileName)
{
    if (g_componentLoader == nullptr || fileName == nullptr)
        return INVALID_GUID;
    for (koContainer* container : g_componentLoader->containers()) {
        if (asciiEqualNoCase(fileNamePart(container->libraryPath()).getValueSafe(), fileName))
            return container->componentGuid();
    }
    return INVALID_GUID;
}
