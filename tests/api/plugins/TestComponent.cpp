// A component library for the loader tests. Built several times with
// different definitions:
//   PLUGIN_NAME          its name in the event log
//   PLUGIN_ID            a number; its component GUID's first field and its service's answer
//   PLUGIN_VERSION       what KOC_getVersion answers (8 when not given)
//   PLUGIN_WITHOUT_INIT  leaves KOC_init out
//   PLUGIN_NULL_COMPONENT  KOC_getKoComponent answers null
//   PLUGIN_SDK_VERSION   exports quibo_sdk_version answering it
//   PLUGIN_MIN_HOST      exports quibo_min_host_version answering it
//   PLUGIN_FORMER_NAMES  exports quibo_former_names answering it
//   PLUGIN_FORMER_NAMES_BLANK_ITEM  and " ; ;" after it (one blank item)
// It talks to the program only by dispatch codes, as a plug-in from another
// compiler would, and records what happens to it in the environment
// variable QUIBO_KOC_TEST_LOG as "name:event;" (the test reads it back).

#include "api/service/api_service.h"
#include "api/service/koComponent.h"
#include "api/service/koServiceFactory.h"
#include "fixtures/PluginServiceFactory.h"

#include <windows.h>

#include <cstring>
#include <string>

#ifndef PLUGIN_VERSION
#define PLUGIN_VERSION 8
#endif

namespace {

void logEvent(const char* event)
{
    appendToTestLog("QUIBO_KOC_TEST_LOG", std::string(PLUGIN_NAME) + ":" + event + ";");
}

// The service type 'tplg' with the common suffix of four-character codes.
constexpr GUID kPluginServiceType = {0x74706C67, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};

// Answers code 10 with the plug-in's number.
class PluginService : public Dispatchable
{
public:
    virtual ~PluginService() = default;
    int dispatch(int code, void* result, void**, int) override
    {
        if (code != 10)
            return 0;
        dispatchResult(result, static_cast<int>(PLUGIN_ID));
        return 1;
    }
};

PluginService g_service;

PluginServiceFactory g_factory(kPluginServiceType, PLUGIN_NAME, &g_service);
api_service* g_services = nullptr;

class TestComponent : public koComponent
{
public:
    virtual ~TestComponent() = default;
    int dispatch(int code, void* result, void** params, int count) override
    {
        switch (code) {
        case COMPONENT_GUID:
            dispatchResult(result, GUID{static_cast<unsigned long>(PLUGIN_ID), 0x6B6F, 0x6300, {0}});
            return 1;
        case PUBLISH_SERVICES:
            logEvent("publish");
            if (params != nullptr && count >= 1) {
                g_services = dispatchParam<api_service*>(params, 0);
                if (g_services != nullptr)
                    g_services->addFactory(&g_factory);
            }
            return 1;
        case ALL_COMPONENTS_LOADED:
            logEvent("loaded");
            return 1;
        case COMPONENTS_SHUT_DOWN:
            logEvent("shutdown");
            return 1;
        case UNLOAD:
            logEvent("unload");
            if (g_services != nullptr)
                g_services->removeFactory(&g_factory);
            g_services = nullptr;
            return 1;
        default:
            return 0;
        }
    }
};

TestComponent g_component;

}

extern "C" {

#ifndef PLUGIN_WITHOUT_INIT
__declspec(dllexport) int KOC_init(HINSTANCE)
{
    logEvent("init");
    return 1;
}
#endif

__declspec(dllexport) koComponent* KOC_getKoComponent()
{
#ifdef PLUGIN_NULL_COMPONENT
    return nullptr;
#else
    return &g_component;
#endif
}

__declspec(dllexport) int KOC_getVersion()
{
    return PLUGIN_VERSION;
}

#ifdef PLUGIN_SDK_VERSION
__declspec(dllexport) int quibo_sdk_version()
{
    return PLUGIN_SDK_VERSION;
}
#endif

#ifdef PLUGIN_MIN_HOST
__declspec(dllexport) const char* quibo_min_host_version()
{
    return PLUGIN_MIN_HOST;
}
#endif

#ifdef PLUGIN_FORMER_NAMES
__declspec(dllexport) const char* quibo_former_names()
{
#ifdef PLUGIN_FORMER_NAMES_BLANK_ITEM
    return PLUGIN_FORMER_NAMES " ; ;";
#else
    return PLUGIN_FORMER_NAMES;
#endif
}
#endif

}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        logEvent("attach");
    else if (reason == DLL_PROCESS_DETACH)
        logEvent("detach");
    return TRUE;
}
