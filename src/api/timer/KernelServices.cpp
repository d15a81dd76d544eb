#include "api/timer/KernelServices.h"

#include "api/service/ServiceLookup.h"
#include "api/service/koServiceFactoryTSingle.h"
#include "api/timer/TimerApi.h"
#include "base/DebugOutput.h"

KernelServices::KernelServices() : StaticServices(StaticServiceList::System, kKernelServicesModulePosition, "Kernel API Services")
{
}

void KernelServices::startModule()
{
    writeDebugOutput("Starting Timer API\n");
    publishFactory(new koServiceFactoryTSingle<timer_api, TimerApi>(serviceTypeFromFourCC(SERVICE_TYPE_UNIQUE), "Timer API",
                                                                    kTimerApiGuid, new TimerApi));
    KORRIN_API_TIMER = static_cast<timer_api*>(lookupServiceByGuid(kTimerApiGuid));
}

void KernelServices::stopModule()
{
    // Cleared before the service is deleted: every TimerClient still alive
    // then finds no timer service instead of a deleted one.
    KORRIN_API_TIMER = nullptr;
    StaticServices::stopModule();
}
