// A plug-in with two configuration pages, "beta" and "Alpha" (registered in
// that order), whose pages are child windows, and a component service with
// the version "1.2" and the beta flag. The dialog's codes 30, 40 and 70 are
// logged to QUIBO_CONFIG_PAGES_LOG as "<code>:<page>;". While
// QUIBO_CONFIG_PAGES_INI names a settings file, code 40 also logs what its
// "appupdate_getbetas" holds then, as "40:<page>=<value>;". The page that
// QUIBO_CONFIG_PAGES_NO_WINDOW names makes no window.

#include "fixtures/PluginServiceFactory.h"

#include <windows.h>

#include <string>

namespace {

// Identifies the component that g_component registers, alongside the factories listed there.
constexpr GUID kComponentGuid = {0x5A1C3E90, 0x2B7D, 0x4F61, {0x9E, 0x0A, 0x4C, 0x33, 0x71, 0x8D, 0x20, 0x15}};
// 'qb02' and 'qb03' with the common suffix of four-character codes.
constexpr GUID kConfigPageType = {0x71623032, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};
constexpr GUID kComponentType = {0x71623033, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};

void log(int code, const char* page)
{
    // Builds one log entry: for example, code 30 on page "beta" appends "30:beta;".
    appendToTestLog("QUIBO_CONFIG_PAGES_LOG", std::to_string(code) + ":" + page + ";");
}

// Returns an empty string when QUIBO_CONFIG_PAGES_INI is unset or empty. Otherwise it returns "="
// plus the key's value, or "=none" when the file or key gives nothing. For example, a stored "1"
// makes code 40 on "Alpha" log "40:Alpha=1;".
std::string settingSeen()
{
    char file[MAX_PATH] = {};
    if (GetEnvironmentVariableA("QUIBO_CONFIG_PAGES_INI", file, MAX_PATH) == 0)
        return "";
    char value[64] = {};
    // The value is cut to 63 characters so that it fits the buffer with its terminator.
    GetPrivateProfileStringA("quibo", "appupdate_getbetas", "none", value, sizeof(value), file);
    return std::string("=") + value;
}

class ConfigPage : public Dispatchable
{
public:
    explicit ConfigPage(const char* name) : m_name(name) {}
    virtual ~ConfigPage() = default;

    // Each handled code returns 1 and any other code returns 0, so the caller can tell an unknown
    // code from a handled one.
    int dispatch(int code, void* result, void** params, int) override
    {
        switch (code) {
        case 10:
            dispatchResult(result, m_name);
            return 1;
        case 20: {
            if (makesNoWindow()) {
                // The no-window page still reports the call as handled, but it hands back a null
                // HWND instead of a window.
                dispatchResult(result, static_cast<HWND>(nullptr));
                return 1;
            }
            HWND parent = dispatchParam<HWND>(params, 0);
            // The static child is created without WS_VISIBLE, so it stays hidden until something
            // shows it. Its parent is the HWND given as the first parameter.
            HWND page = CreateWindowExW(0, L"STATIC", L"plugin page", WS_CHILD, 0, 0, 100, 40, parent, nullptr,
                                        nullptr, nullptr);
            dispatchResult(result, page);
            return 1;
        }
        case 30:
            log(code, m_name);
            return 1;
        case 40:
            // The temporary string lives until the end of the full expression, so the c_str
            // pointer stays valid while log runs.
            log(code, (std::string(m_name) + settingSeen()).c_str());
            return 1;
        case 70:
            // Logs "alive" instead of the page name while the HWND passed in is still a window.
            // The log therefore shows whether the page window was gone by the time of this call.
            log(code, IsWindow(dispatchParam<HWND>(params, 0)) ? "alive" : m_name);
            return 1;
        default:
            return 0;
        }
    }

private:
    bool makesNoWindow() const
    {
        char name[64] = {};
        return GetEnvironmentVariableA("QUIBO_CONFIG_PAGES_NO_WINDOW", name, sizeof(name)) != 0 &&
               std::string(name) == m_name;
    }

    // The pointer is stored, not copied, so the text must outlive the page; the globals below pass
    // string literals.
    const char* m_name;
};

// Declared ahead because the service below hands back the component, which is defined only after
// the service's factory.
koComponent* theComponent();

class ComponentService : public Dispatchable
{
public:
    virtual ~ComponentService() = default;

    int dispatch(int code, void* result, void**, int) override
    {
        switch (code) {
        case 10:
            dispatchResult(result, theComponent());
            return 1;
        case 40:
            dispatchResult(result, "1.2");
            return 1;
        case 50:
            dispatchResult(result, 1);
            return 1;
        default:
            return 0;
        }
    }
};

ConfigPage g_beta("beta");
ConfigPage g_alpha("Alpha");
PluginServiceFactory g_betaFactory(kConfigPageType, "beta page", &g_beta);
PluginServiceFactory g_alphaFactory(kConfigPageType, "Alpha page", &g_alpha);

class NamedComponent : public TestPluginComponent
{
public:
    using TestPluginComponent::TestPluginComponent;
    int dispatch(int code, void* result, void** params, int count) override
    {
        // Only the display name is answered here; every other code falls through to
        // TestPluginComponent.
        if (code == DISPLAY_NAME) {
            dispatchResult(result, "Config Pages");
            return 1;
        }
        return TestPluginComponent::dispatch(code, result, params, count);
    }
};

ComponentService g_componentService;
PluginServiceFactory g_componentFactory(kComponentType, "Config Pages component", &g_componentService);
// Globals in one translation unit are initialized in definition order, so the pages, the service
// and all three factories exist before this list refers to them.
NamedComponent g_component(kComponentGuid, {&g_betaFactory, &g_alphaFactory, &g_componentFactory});

koComponent* theComponent()
{
    return &g_component;
}

}

QUIBO_TEST_PLUGIN_EXPORTS(g_component)
