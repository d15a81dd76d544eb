// A clipboard-monitor plug-in that declines every capture it is asked about
// and says who it is when asked why. It talks to the program only by
// dispatch codes, as a plug-in from another compiler would, and appends the
// codes it receives to the environment variable QUIBO_QB01_TEST_LOG as
// "code;" (the test reads it back).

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
TestPluginComponent g_component(GUID{0x71623031, 0x7465, 0x7374, {0}}, {&g_factory});

}

QUIBO_TEST_PLUGIN_EXPORTS(g_component)
