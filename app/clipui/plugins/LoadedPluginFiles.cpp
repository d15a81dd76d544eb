/*
 * Finds the plug-ins the component loader holds, either by component GUID or by file name, by
 * scanning the loader's containers on each call. The path and GUID helpers are thin wrappers over
 * these two lookups. Without a loader every lookup finds nothing.
 */
#include "clipui/plugins/LoadedPluginFiles.h"

#include "api/service/KocLoader.h"
#include "clipui/ProgramObjects.h"
#include "clipui/plugins/PluginLoadFilter.h"
#include "update/AsciiText.h"

koContainer* findLoadedPlugin(const GUID& guid)
{
    if (g_componentLoader == nullptr || guid == INVALID_GUID)
        return nullptr;
    // The first container with a matching GUID wins.
    for (koContainer* container : g_componentLoader->containers()) {
        if (container->componentGuid() == guid)
            return container;
    }
    return nullptr;
}

koContainer* findLoadedPluginFile(const char* fileName)
{
    if (g_componentLoader == nullptr || fileName == nullptr)
        return nullptr;
    for (koContainer* container : g_componentLoader->containers()) {
        // Only the last path element is compared, ignoring case, so a library at "C:\x\Foo.koc"
        // matches "foo.koc".
        if (asciiEqualNoCase(fileNamePart(container->libraryPath()).getValueSafe(), fileName))
            return container;
    }
    return nullptr;
}

std::vector<std::string> loadedPluginFileNames()
{
    std::vector<std::string> names;
    if (g_componentLoader == nullptr)
        return names;
    for (koContainer* container : g_componentLoader->containers())
        names.emplace_back(fileNamePart(container->libraryPath()).getValueSafe());
    return names;
}

String loadedPluginLibraryPath(const GUID& guid)
{
    const koContainer* container = findLoadedPlugin(guid);
    // The path is copied into the returned String, so the caller does not depend on the container.
    return container != nullptr ? String(container->libraryPath()) : String();
}

GUID loadedPluginComponentGuid(const char* fileName)
{
    const koContainer* container = findLoadedPluginFile(fileName);
    return container != nullptr ? container->componentGuid() : INVALID_GUID;
}
