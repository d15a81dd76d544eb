#pragma once

#include "api/service/Dispatchable.h"

#include <windows.h>

// The component object of a plug-in library. The program reaches it only by
// these codes.
class koComponent : public Dispatchable
{
public:
    enum : int
    {
        // The component's display name (UTF-8).
        DISPLAY_NAME = 100,
        COMPONENT_GUID = 120,
        // One parameter: the service manager, into which the component
        // registers its service factories.
        PUBLISH_SERVICES = 210,
        ALL_COMPONENTS_LOADED = 400,
        COMPONENTS_SHUT_DOWN = 410,
        UNLOAD = 1000,
    };
};

// The exports of a component library, looked up by name.
inline constexpr int kComponentAbiVersion = 8;
using KOC_initFn = int (*)(HINSTANCE module);
using KOC_getKoComponentFn = koComponent* (*)();
using KOC_getVersionFn = int (*)();
