#include "api/service/FrameworkStart.h"

#include "api/application/api_applicationI.h"
#include "api/service/StaticServices.h"
#include "api/service/api_serviceI.h"
#include "api/service/koServiceBase.h"
#include "api/timer/KernelServices.h"
#include "api/timer/timer_api.h"
#include "api/utf8/StringConverterSource.h"
#include "api/utf8/Win32UTF8_Svc.h"
#include "base/DebugOutput.h"

namespace {

// The framework's own static service modules. They are defined here, in the
// file that every program starting the framework links, because a static
// library only contributes the object files that something references: a
// module alone in its own file would silently drop out of the link. Their
// places in the lists come from their positions, not from this order.
KernelServices g_kernelServices;
Win32UTF8_Svc g_win32Utf8Services;

constexpr GUID kApplicationApiGuid = {0x23B96771, 0x09D7, 0x46D3, {0x9A, 0xE2, 0x20, 0xDC, 0xEA, 0x6C, 0x86, 0xEA}};

using ApplicationApiService = koServiceBase<api_application, api_applicationI>;

api_applicationI* g_application = nullptr;
api_serviceI* g_serviceManager = nullptr;
ApplicationApiService* g_applicationApiService = nullptr;

void stopModules(const PtrList<StaticServices>& modules)
{
    for (StaticServices* module : modules)
        module->stopModule();
}

}

int startFrameworkApis(HINSTANCE instance, const GUID& appGuid, const char* commandLine)
{
    noteFrameworkStart();

    g_application = new api_applicationI(instance);
    KORRIN_API_APP = g_application;
    g_application->setCommandLine(commandLine);
    g_application->setAppGuid(appGuid);

    g_serviceManager = new api_serviceI;
    KORRIN_API_SVC = g_serviceManager;
    // EncodedStr, below the services, reaches the string converters through
    // this; it finds none whenever there is no service manager.
    setTextConverterSource(&stringConverterServices());

    g_applicationApiService = new ApplicationApiService(serviceTypeFromFourCC(SERVICE_TYPE_UNIQUE), "Application API",
                                                        kApplicationApiGuid, g_application);
    KORRIN_API_SVC->addFactory(g_applicationApiService);

    const PtrList<StaticServices>& system = staticServiceList(StaticServiceList::System);
    const PtrList<StaticServices>& user = staticServiceList(StaticServiceList::User);
    DebugString("Auto-initializing %d service modules (system pass)\n", system.getNumItems());
    runStaticServicePass(system, StaticServiceList::System);
    DebugString("Auto-initializing %d service modules (user pass)\n", user.getNumItems());
    runStaticServicePass(user, StaticServiceList::User);

    g_application->completeStartup();
    return 1;
}

int stopFrameworkApis()
{
    stopModules(staticServiceList(StaticServiceList::User));
    stopModules(staticServiceList(StaticServiceList::System));

    KORRIN_API_TIMER = nullptr;

    // Taken out of the registry before it goes: a registry entry left behind
    // would point a later framework start (or anyone enumerating 'uniq') at
    // a deleted factory.
    if (g_applicationApiService != nullptr && KORRIN_API_SVC != nullptr)
        KORRIN_API_SVC->removeFactory(g_applicationApiService);
    delete g_applicationApiService;
    g_applicationApiService = nullptr;

    KORRIN_API_SVC = nullptr;
    delete g_serviceManager;
    g_serviceManager = nullptr;

    KORRIN_API_APP = nullptr;
    delete g_application;
    g_application = nullptr;
    return 1;
}
