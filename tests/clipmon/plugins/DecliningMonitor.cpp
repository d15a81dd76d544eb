// A clipboard-monitor plug-in that declines every capture it is asked about
// and says who it is when asked why. It talks to the program only by
// dispatch codes, as a plug-in from another compiler would, and appends the
// codes it receives to the environment variable QUIBO_QB01_TEST_LOG as
// "code;" (the test reads it back).

#include "api/service/api_service.h"
#include "api/service/koComponent.h"
#include "api/service/koServiceFactory.h"
#include "fixtures/PluginServiceFactory.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// 'qb01' with the common suffix of four-character codes.
constexpr GUID kClipboardMonitorType = {0x71623031, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};

void logCode(int code)
{
    appendToTestLog("QUIBO_QB01_TEST_LOG", std::to_string(code) + ";");
}

class DecliningMonitor : public Dispatchable
{
public:
    virtual ~DecliningMonitor() = default;
    int dispatch(int code, void* result, void** params, int count) override
    {
        logCode(code);
        switch (code) {
        case 10:
        case 20:
        case 30:
        case 40:
        case 60:
        case 80:
            if (result != nullptr)
                *static_cast<int*>(result) = 0;
            return 1;
        case 100:
            if (params == nullptr || count < 4)
                return 0;
            std::snprintf(*static_cast<char**>(params[0]), static_cast<size_t>(*static_cast<int*>(params[1])), "%s",
                          "Declining Test Monitor");
            std::snprintf(*static_cast<char**>(params[2]), static_cast<size_t>(*static_cast<int*>(params[3])), "%s",
                          "Test plug-ins decline everything.");
            return 1;
        default:
            return 0;
        }
    }
};

DecliningMonitor g_monitor;

PluginServiceFactory g_factory(kClipboardMonitorType, "Declining Test Monitor", &g_monitor);
api_service* g_services = nullptr;

class Component : public koComponent
{
public:
    virtual ~Component() = default;
    int dispatch(int code, void* result, void** params, int count) override
    {
        switch (code) {
        case COMPONENT_GUID:
            dispatchResult(result, GUID{0x71623031, 0x7465, 0x7374, {0}});
            return 1;
        case PUBLISH_SERVICES:
            if (params != nullptr && count >= 1) {
                g_services = dispatchParam<api_service*>(params, 0);
                if (g_services != nullptr)
                    g_services->addFactory(&g_factory);
            }
            return 1;
        case ALL_COMPONENTS_LOADED:
        case COMPONENTS_SHUT_DOWN:
            return 1;
        case UNLOAD:
            if (g_services != nullptr)
                g_services->removeFactory(&g_factory);
            g_services = nullptr;
            return 1;
        default:
            return 0;
        }
    }
};

Component g_component;

}

extern "C" {

__declspec(dllexport) int KOC_init(HINSTANCE)
{
    return 1;
}

__declspec(dllexport) koComponent* KOC_getKoComponent()
{
    return &g_component;
}

__declspec(dllexport) int KOC_getVersion()
{
    return 8;
}

}
