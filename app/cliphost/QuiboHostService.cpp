/*
 * Publishes the host to plug-ins: at framework start the static module creates the factory and
 * publishes it, and the factory then answers each request with whatever host exists at that
 * moment.
 */
#include "cliphost/QuiboHostService.h"

#include "api/service/api_service.h"
#include "base/Assert.h"
#include "cliphost/QuiboHostI.h"

#include <new>

QuiboHostGUIDService::QuiboHostGUIDService()
    : koServiceFactoryI(serviceTypeFromFourCC(SERVICE_TYPE_UNIQUE), kQuiboHostApiName, kQuiboHostApiGuid)
{
}

void* QuiboHostGUIDService::instance()
{
    QuiboHostI* host = QuiboHostI::current();
    // Returns the Dispatchable base rather than the QuiboHostI address, since plug-ins call
    // through that interface.
    return host != nullptr ? static_cast<Dispatchable*>(host) : nullptr;
}

QuiboHostGUIDServiceSvc::QuiboHostGUIDServiceSvc()
    : StaticServices(StaticServiceList::User, kHostApiModulePosition, kQuiboHostApiName)
{
}

void QuiboHostGUIDServiceSvc::startModule()
{
    const PtrList<StaticServices>* staticServiceMgr = &staticServiceList(StaticServiceList::User);
    // Without the user list or the API service, nothing is published.
    if (!KO_ASSERT(staticServiceMgr) || !KO_ASSERT(KORRIN_API_SVC != NULL))
        return;
    publishFactory(new (std::nothrow) QuiboHostGUIDService);
}
