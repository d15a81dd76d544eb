/*
 * Loads the WebView2 loader library lazily, once for each path, and offers two calls through the
 * functions it binds: an availability check that asks for the installed runtime's version, and
 * environment creation with a user data folder. Both calls bind on first use.
 * setWebView2LoaderPath unbinds, and the next call binds again from the new path.
 */
#include "pluginbrowser/WebView2Loader.h"

#include "api/application/api_applicationI.h"
#include "base/LongPathName.h"
#include "base/ScopedHandles.h"
#include "base/string/EncodedStr.h"
#include "base/string/String.h"
#include "clipui/catalog/PluginBrowserSettings.h"

namespace {

struct BoundLoader
{
    String pathOverride;
    // Set before the load is attempted, so a failed bind is not retried on every call until the
    // path changes.
    bool tried = false;
    ScopedLibrary module;
    CreateWebView2EnvironmentFn createEnvironment = nullptr;
    GetWebView2BrowserVersionFn browserVersion = nullptr;
};

BoundLoader g_loader;

String loaderPath()
{
    if (!g_loader.pathOverride.isEmpty())
        return g_loader.pathOverride;
    return StringPrintf("%s\\%s", programFolder(), kWebView2LoaderFileName);
}

// Binds the loader once; a loader that cannot be loaded, or lacks one of
// its functions, stays unbound until the path changes.
bool bindLoader()
{
    if (g_loader.tried)
        return g_loader.createEnvironment != nullptr && g_loader.browserVersion != nullptr;
    g_loader.tried = true;
    const String path = loaderPath();
    const LongPathName file(path.getValueSafe());
    if (!file.isValid())
        return false;
    // A full path: the loader of the program folder, or nothing.
    g_loader.module.reset(LoadLibraryExW(file.wideForm(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!g_loader.module.isValid())
        return false;
    g_loader.createEnvironment = reinterpret_cast<CreateWebView2EnvironmentFn>(
        reinterpret_cast<void*>(GetProcAddress(g_loader.module.get(), kCreateEnvironmentFunction)));
    g_loader.browserVersion = reinterpret_cast<GetWebView2BrowserVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(g_loader.module.get(), kBrowserVersionFunction)));
    return g_loader.createEnvironment != nullptr && g_loader.browserVersion != nullptr;
}

}

bool isWebView2Available()
{
    if (!isWebView2Enabled() || !bindLoader())
        return false;
    LPWSTR version = nullptr;
    const HRESULT result = g_loader.browserVersion(nullptr, &version);
    // A null or empty version string counts as no runtime, even when the call reports success.
    const bool available = SUCCEEDED(result) && version != nullptr && *version != L'\0';
    if (version != nullptr)
        CoTaskMemFree(version);
    return available;
}

HRESULT createWebView2Environment(const char* userDataFolder,
                                  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler)
{
    if (!bindLoader())
        return E_FAIL;
    // A null folder becomes an empty string; the browser folder and the options are passed as
    // null.
    const EncodedStr folder(userDataFolder != nullptr ? userDataFolder : "");
    return g_loader.createEnvironment(nullptr, folder.wideOrDefault(L""), nullptr, handler);
}

void setWebView2LoaderPath(const char* path)
{
    // Clears the function pointers before freeing the module, so none of them points into an
    // unloaded library. It also clears tried, so the next call binds from the new path. A null or
    // empty path restores the default, the loader in the program folder.
    g_loader.createEnvironment = nullptr;
    g_loader.browserVersion = nullptr;
    g_loader.module.reset();
    g_loader.tried = false;
    g_loader.pathOverride = path != nullptr ? path : "";
}
