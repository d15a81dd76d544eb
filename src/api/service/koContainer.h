#pragma once

#include "api/service/Library.h"
#include "api/service/koComponent.h"
#include "base/Guid.h"

#include <functional>

// Decides whether a loaded plug-in library may stay: (full UTF-8 path, module
// handle or null when the load failed). May be empty.
using PluginAcceptPredicate = std::function<bool(const char* path, HMODULE module)>;

// One component library: loads it, checks it and publishes its component.
// The library stays loaded until the container is deleted, also when the
// component could not be had.
class koContainer
{
public:
    koContainer(const char* path, PluginAcceptPredicate accept);
    // Tells the component to unload, then frees the library.
    virtual ~koContainer();
    koContainer(const koContainer&) = delete;
    koContainer& operator=(const koContainer&) = delete;

    koComponent* component() const { return m_component; }
    GUID componentGuid() const;
    const char* libraryPath() const { return m_library.name(); }
    HMODULE module() const { return m_library.module(); }

    void notifyAllLoaded();
    void notifyShutdown();
    // Tells the component to unload now, for the rest of the run (another
    // plug-in replaces it); later stages and the unload at deletion skip it
    // and only its library is freed.
    void stop();
    bool isStopped() const { return m_stopped; }

private:
    void load(const PluginAcceptPredicate& accept);

    Library m_library;
    KOC_initFn m_init = nullptr;
    KOC_getKoComponentFn m_getComponent = nullptr;
    KOC_getVersionFn m_getVersion = nullptr;
    koComponent* m_component = nullptr;
    bool m_stopped = false;
};
