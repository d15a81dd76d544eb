/*
 * Loads one component library and drives its component through its stages. Loading runs in a fixed
 * order: open the module, ask the accept predicate, look up the three exports, check the ABI
 * version, call KOC_init, get the component and hand it the service manager. Any failure or
 * rejection leaves m_component null, which the later calls check, while the module stays open
 * until the destructor.
 */
#include "api/service/koContainer.h"

#include "api/service/api_service.h"
#include "base/ConsoleLog.h"

namespace {

void logLoadFailure(const char* format, const char* path)
{
    consoleLog(StringPrintf(format, path).getValue(), CONSOLE_ERROR, "koContainer");
}

template <class Fn>
Fn exportOf(Library& library, const char* name)
{
    return reinterpret_cast<Fn>(library.findSymbol(name));
}

}

koContainer::koContainer(const char* path, PluginAcceptPredicate accept) : m_library(path)
{
    load(accept);
}

void koContainer::load(const PluginAcceptPredicate& accept)
{
    m_library.openModule();
    const char* path = m_library.name();
    // An empty predicate accepts every library.
    if (accept && !accept(path, m_library.module()))
        return;

    m_init = exportOf<KOC_initFn>(m_library, "KOC_init");
    m_getComponent = exportOf<KOC_getKoComponentFn>(m_library, "KOC_getKoComponent");
    m_getVersion = exportOf<KOC_getVersionFn>(m_library, "KOC_getVersion");
    if (m_init == nullptr || m_getComponent == nullptr || m_getVersion == nullptr) {
        logLoadFailure("KOC Failed To Load (invalid KOC):\n%s\n", path);
        return;
    }
    // Checked before KOC_init runs, so a library that returns 7 where 8 is expected executes
    // nothing but KOC_getVersion.
    if (m_getVersion() != kComponentAbiVersion) {
        logLoadFailure("KOC Failed To Load (version out of date):\n%s\n", path);
        return;
    }
    m_init(m_library.module());

    koComponent* component = m_getComponent();
    if (component == nullptr) {
        logLoadFailure("KOC_getKoComponent Failed:\n%s\n", path);
        return;
    }
    m_component = component;
    dispatchCallNoResult(m_component, koComponent::PUBLISH_SERVICES, KORRIN_API_SVC);
}

koContainer::~koContainer()
{
    if (m_component != nullptr && !m_stopped)
        tellComponentNoThrow(m_component, koComponent::UNLOAD);
    // The component pointer comes from the library, so it is cleared before the module is closed.
    m_component = nullptr;
    m_library.closeModule();
}

GUID koContainer::componentGuid() const
{
    if (m_component == nullptr)
        return INVALID_GUID;
    return dispatchCall(m_component, koComponent::COMPONENT_GUID, INVALID_GUID);
}

void koContainer::notifyAllLoaded()
{
    if (m_component != nullptr)
        dispatchCallNoResult(m_component, koComponent::ALL_COMPONENTS_LOADED);
}

void koContainer::notifyShutdown()
{
    if (m_component != nullptr && !m_stopped)
        tellComponentNoThrow(m_component, koComponent::COMPONENTS_SHUT_DOWN);
}

void koContainer::stop()
{
    if (m_component == nullptr || m_stopped)
        return;
    // Set before the message is sent, so a stop reached again while UNLOAD is handled returns
    // early.
    m_stopped = true;
    tellComponentNoThrow(m_component, koComponent::UNLOAD);
}
