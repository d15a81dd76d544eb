/*
 * Forwards each HostProbe request to the probe plug-in's service with dispatch codes through ask.
 * The constructor loads "host_probe.koc" from a test plug-in folder and then takes the first
 * service of the probe type.
 */
#include "cliphost/HostProbe.h"

#include "api/service/SvcEnum.h"

HostProbe::HostProbe() : m_folder({"host_probe.koc"})
{
    // loaded() checks this pointer as well as the folder count.
    m_service = static_cast<Dispatchable*>(SvcEnum(kHostProbeServiceType).getNext());
}

void HostProbe::unload()
{
    // The service lives in the plug-in library, so its pointer is dropped before the library is
    // freed.
    m_service = nullptr;
    m_folder.unload();
}

bool HostProbe::describeFactory(std::string& name, GUID& type, GUID& own)
{
    const char* text = nullptr;
    const bool found = ask(PROBE_DESCRIBE_FACTORY, 0, &text, &type, &own) == 1;
    // A null name from the plug-in becomes an empty string.
    name = text != nullptr ? text : "";
    return found;
}

int HostProbe::call(int code, void* result, void** params, int count)
{
    return ask(PROBE_CALL_HOST, -1, code, result, params, count);
}

int HostProbe::callOnWorker(int code, void* result, void** params, int count)
{
    return ask(PROBE_CALL_HOST_ON_WORKER, -1, code, result, params, count);
}

int HostProbe::callObject(void* object, int code, void* result, void** params, int count)
{
    return ask(PROBE_CALL_OBJECT, -1, static_cast<Dispatchable*>(object), code, result, params, count);
}

int HostProbe::callObjectOnWorker(void* object, int code, void* result, void** params, int count)
{
    return ask(PROBE_CALL_OBJECT_ON_WORKER, -1, static_cast<Dispatchable*>(object), code, result, params, count);
}
