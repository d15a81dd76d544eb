// The test plug-in "host_probe.koc": finds the program's host object in the
// service registry and calls it for the tests (see HostProbeCodes.h). It also
// publishes a component service ('qb03') that answers only its version and
// beta flag. It links nothing of the program: every call is a dispatch.

#include "cliphost/HostProbeCodes.h"
#include "fixtures/PluginServiceFactory.h"

#include <windows.h>

#include <cstdint>

namespace {

constexpr GUID kHostGuid = {0xABAEECFD, 0x1B9E, 0x4C90, {0x97, 0x3E, 0x3E, 0xFE, 0x68, 0x85, 0xEC, 0xA8}};
constexpr FourCC kUniqueType = makeFourCC("uniq");
// 'qhpr' and 'qb03' with the common suffix of four-character codes.
constexpr GUID kProbeType = {kHostProbeServiceType, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};
constexpr GUID kComponentType = {0x71623033, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};
constexpr GUID kUniqueTypeGuid = {kUniqueType, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};

// The service manager while the plug-in is loaded.
api_service* services();
koServiceFactory* g_hostFactory = nullptr;
Dispatchable* g_host = nullptr;
DWORD g_workerThreadId = 0;

// An object the plug-in publishes under a requester name; it counts how
// often the host tells it that it closes.
class PublishedObject : public Dispatchable
{
public:
    virtual ~PublishedObject() = default;
    int dispatch(int code, void*, void**, int) override
    {
        if (code != 10)
            return 0;
        ++closingNotices;
        return 1;
    }
    int closingNotices = 0;
};

PublishedObject g_objects[kHostProbeObjects];

// Holds one host at a time: the one held before goes back first.
Dispatchable* takeHost(koServiceFactory* factory)
{
    if (g_host != nullptr && services() != nullptr)
        services()->releaseLocked(g_host);
    g_hostFactory = factory;
    g_host = factory != nullptr ? static_cast<Dispatchable*>(factory->acquireInterface(1)) : nullptr;
    return g_host;
}

koServiceFactory* findHostFactoryByType(bool byGuid)
{
    if (services() == nullptr)
        return nullptr;
    for (int i = 0;; ++i) {
        koServiceFactory* factory =
            byGuid ? services()->factoryOfTypeAt(kUniqueTypeGuid, i) : services()->factoryOfTypeCodeAt(kUniqueType, i);
        if (factory == nullptr)
            return nullptr;
        if (factory->ownGuid() == kHostGuid)
            return factory;
    }
}

// One call of the host or of an object it handed out.
struct CallRequest
{
    Dispatchable* target;
    int code;
    void* result;
    void** params;
    int count;
    int returned;
};

void callTarget(CallRequest& request)
{
    request.returned = request.target != nullptr
                           ? request.target->dispatch(request.code, request.result, request.params, request.count)
                           : -1;
}

DWORD WINAPI callOnWorker(void* context)
{
    g_workerThreadId = GetCurrentThreadId();
    callTarget(*static_cast<CallRequest*>(context));
    return 0;
}

// The call on this thread, or on a thread of the plug-in's own, waited for.
int runCall(CallRequest& request, bool onWorker)
{
    if (!onWorker) {
        callTarget(request);
    } else if (HANDLE thread = CreateThread(nullptr, 0, callOnWorker, &request, 0, nullptr)) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    return request.returned;
}

PublishedObject* objectAt(void** params)
{
    const int index = dispatchParam<int>(params, 0);
    return index >= 0 && index < kHostProbeObjects ? &g_objects[index] : nullptr;
}

class HostProbe : public Dispatchable
{
public:
    virtual ~HostProbe() = default;
    int dispatch(int code, void* result, void** params, int) override
    {
        switch (code) {
        case PROBE_FIND_BY_GUID:
            dispatchResult(result, takeHost(services() != nullptr ? services()->factoryByGuid(kHostGuid) : nullptr));
            return 1;
        case PROBE_FIND_BY_TYPE_CODE:
        case PROBE_FIND_BY_TYPE_GUID:
            dispatchResult(result, takeHost(findHostFactoryByType(code == PROBE_FIND_BY_TYPE_GUID)));
            return 1;
        case PROBE_DESCRIBE_FACTORY: {
            koServiceFactory* factory = services() != nullptr ? services()->factoryByGuid(kHostGuid) : nullptr;
            if (factory != nullptr) {
                *dispatchParam<const char**>(params, 0) = factory->displayName();
                *dispatchParam<GUID*>(params, 1) = factory->factoryTypeGuid();
                *dispatchParam<GUID*>(params, 2) = factory->ownGuid();
            }
            dispatchResult(result, factory != nullptr ? 1 : 0);
            return 1;
        }
        case PROBE_RETURN_TO_FACTORY:
            // The lock taken with the host goes first, or the registry would
            // keep a record of an interface given back.
            if (services() != nullptr && g_host != nullptr)
                services()->dropLockRecord(g_host);
            dispatchResult(result, g_hostFactory != nullptr ? g_hostFactory->returnInterface(g_host) : 0);
            g_host = nullptr;
            return 1;
        case PROBE_RETURN_TO_REGISTRY:
            dispatchResult(result, services() != nullptr ? services()->releaseLocked(g_host) : 0);
            g_host = nullptr;
            return 1;
        case PROBE_CALL_HOST:
        case PROBE_CALL_HOST_ON_WORKER: {
            CallRequest request = {g_host, dispatchParam<int>(params, 0), dispatchParam<void*>(params, 1),
                                   dispatchParam<void**>(params, 2), dispatchParam<int>(params, 3), -1};
            dispatchResult(result, runCall(request, code == PROBE_CALL_HOST_ON_WORKER));
            return 1;
        }
        case PROBE_CALL_OBJECT:
        case PROBE_CALL_OBJECT_ON_WORKER: {
            CallRequest request = {dispatchParam<Dispatchable*>(params, 0), dispatchParam<int>(params, 1),
                                   dispatchParam<void*>(params, 2), dispatchParam<void**>(params, 3),
                                   dispatchParam<int>(params, 4), -1};
            dispatchResult(result, runCall(request, code == PROBE_CALL_OBJECT_ON_WORKER));
            return 1;
        }
        case PROBE_WORKER_THREAD_ID:
            dispatchResult(result, static_cast<int>(g_workerThreadId));
            return 1;
        case PROBE_PUBLISH: {
            const char* name = dispatchParam<const char*>(params, 0);
            PublishedObject* object = objectAt(params + 1);
            uint64_t value = reinterpret_cast<uint64_t>(static_cast<Dispatchable*>(object));
            int status = -1;
            void* args[] = {&name, &value};
            if (g_host != nullptr)
                g_host->dispatch(1330, &status, args, 2);
            dispatchResult(result, status);
            return 1;
        }
        case PROBE_CLOSING_NOTICES:
            dispatchResult(result, objectAt(params) != nullptr ? objectAt(params)->closingNotices : -1);
            return 1;
        case PROBE_OBJECT_ADDRESS:
            dispatchResult(result, reinterpret_cast<uint64_t>(static_cast<Dispatchable*>(objectAt(params))));
            return 1;
        default:
            return 0;
        }
    }
};

// Answers its version and beta flag and nothing else.
class ComponentService : public Dispatchable
{
public:
    virtual ~ComponentService() = default;
    int dispatch(int code, void* result, void**, int) override
    {
        switch (code) {
        case 40:
            dispatchResult(result, "1.2.3");
            return 1;
        case 50:
            dispatchResult(result, 1);
            return 1;
        default:
            return 0;
        }
    }
};

HostProbe g_probe;
ComponentService g_componentService;
PluginServiceFactory g_probeFactory(kProbeType, "Host Probe", &g_probe);
PluginServiceFactory g_componentFactory(kComponentType, "Host Probe Component", &g_componentService);

TestPluginComponent g_component(GUID{kHostProbeServiceType, 0x7465, 0x7374, {0}}, {&g_probeFactory, &g_componentFactory});

api_service* services()
{
    return g_component.services();
}

}

QUIBO_TEST_PLUGIN_EXPORTS(g_component)
