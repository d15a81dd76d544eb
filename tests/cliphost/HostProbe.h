#pragma once

#include "api/service/Dispatchable.h"
#include "cliphost/HostProbeCodes.h"
#include "fixtures/TestPluginFolder.h"

#include <windows.h>

#include <cstdint>
#include <string>

// The real plug-in "host_probe.koc", loaded from a plugins64 folder by the
// component loader for the life of the object, and its service, through
// which the tests have the plug-in find and call the host.
class HostProbe
{
public:
    HostProbe();

    bool loaded() const { return m_folder.loadedCount() == 1 && m_service != nullptr; }
    const ScratchFolder& scratch() const { return m_folder.scratch(); }
    // Frees the plug-in library; the probe answers nothing afterwards.
    void unload();

    void* findByGuid() { return ask<void*>(PROBE_FIND_BY_GUID, nullptr); }
    void* findByTypeCode() { return ask<void*>(PROBE_FIND_BY_TYPE_CODE, nullptr); }
    void* findByTypeGuid() { return ask<void*>(PROBE_FIND_BY_TYPE_GUID, nullptr); }
    bool describeFactory(std::string& name, GUID& type, GUID& own);
    int returnToFactory() { return ask(PROBE_RETURN_TO_FACTORY, -1); }
    int returnToRegistry() { return ask(PROBE_RETURN_TO_REGISTRY, -1); }

    // Has the plug-in call the host it found last, on this thread or on a
    // thread of its own, with params as given; answers what dispatch
    // returned.
    int call(int code, void* result, void** params, int count);
    int callOnWorker(int code, void* result, void** params, int count);
    DWORD lastWorkerThread() { return static_cast<DWORD>(ask(PROBE_WORKER_THREAD_ID, 0)); }

    // The same with each argument passed by address, read by the host with
    // the width of its type here; the result variable starts as preset.
    template <class R, class... Args>
    R host(int code, R preset, Args... args)
    {
        void* params[sizeof...(Args) + 1] = {static_cast<void*>(&args)...};
        call(code, &preset, params, static_cast<int>(sizeof...(Args)));
        return preset;
    }
    template <class R, class... Args>
    R hostOnWorker(int code, R preset, Args... args)
    {
        void* params[sizeof...(Args) + 1] = {static_cast<void*>(&args)...};
        callOnWorker(code, &preset, params, static_cast<int>(sizeof...(Args)));
        return preset;
    }

    // Has the plug-in call an object the host handed it, in the manner of
    // host(); answers the result.
    int callObject(void* object, int code, void* result, void** params, int count);
    int callObjectOnWorker(void* object, int code, void* result, void** params, int count);
    template <class R, class... Args>
    R object(void* target, int code, R preset, Args... args)
    {
        void* params[sizeof...(Args) + 1] = {static_cast<void*>(&args)...};
        callObject(target, code, &preset, params, static_cast<int>(sizeof...(Args)));
        return preset;
    }
    template <class R, class... Args>
    R objectOnWorker(void* target, int code, R preset, Args... args)
    {
        void* params[sizeof...(Args) + 1] = {static_cast<void*>(&args)...};
        callObjectOnWorker(target, code, &preset, params, static_cast<int>(sizeof...(Args)));
        return preset;
    }

    // The plug-in publishes its object (0 to 2) under name with code 1330.
    int publish(const char* name, int object) { return ask(PROBE_PUBLISH, -1, name, object); }
    int closingNotices(int object) { return ask(PROBE_CLOSING_NOTICES, -1, object); }
    uint64_t objectAddress(int object) { return ask(PROBE_OBJECT_ADDRESS, uint64_t(0), object); }

private:
    template <class R, class... Args>
    R ask(int code, R preset, Args... args)
    {
        return dispatchCall(m_service, code, preset, args...);
    }

    TestPluginFolder m_folder;
    Dispatchable* m_service = nullptr;
};
