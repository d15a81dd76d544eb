/*
 * Finds one service by its own GUID and sends plain codes to component services, all through the
 * service manager.
 */
#include "api/service/ServiceLookup.h"

#include "api/service/SvcEnum.h"
#include "api/service/api_service.h"
#include "api/service/koServiceFactory.h"

namespace {

constexpr FourCC kComponentServiceType = makeFourCC("qb03");
constexpr int kComponentAppExit = 30;

}

void* lookupServiceByGuid(const GUID& own)
{
    if (KORRIN_API_SVC == nullptr)
        return nullptr;
    koServiceFactory* factory = KORRIN_API_SVC->factoryByGuid(own);
    if (factory == nullptr)
        return nullptr;
    // Without a service manager, or for an unknown GUID, nothing is acquired.
    return factory->acquireInterface(1);
}

void broadcastComponentCode(int code)
{
    SvcEnum components(kComponentServiceType);
    // Each component is taken with a recorded lock and released right after its call, so no lock
    // record is left behind by the broadcast.
    while (void* component = components.getNext(1)) {
        tellComponentNoThrow(static_cast<Dispatchable*>(component), code);
        components.release(component);
    }
}

void broadcastAppExit()
{
    broadcastComponentCode(kComponentAppExit);
}
