/*
 * Keeps the table of function pointers that the welcome code calls for plug-in downloads, plug-in
 * update checks, versions and names. g_calls starts as realCalls, which holds the program's own
 * functions. setPluginInstallCalls replaces entries one at a time and keeps any the caller leaves
 * null; a null table restores all of the program's own functions. componentDisplayNames walks each
 * service of the component type, asks it for its component and that component's display name, and
 * gathers the non-empty names once each, ignoring ASCII case.
 */
#include "clipui/welcome/PluginInstallCalls.h"

#include "api/service/Dispatchable.h"
#include "api/service/SvcEnum.h"
#include "api/service/koComponent.h"
#include "clipui/PluginChangesAtStart.h"
#include "clipui/plugins/LoadedPluginFiles.h"
#include "update/AsciiText.h"

namespace {

// The component service every plug-in publishes, and its code that hands
// out the component object.
constexpr FourCC kWelcomeComponentServiceType = makeFourCC("qb03");
// The code that dispatchCall sends to a component service to get its component object.
constexpr int kWelcomeComponentGetComponent = 10;

bool hasNameIgnoringCase(const std::vector<std::string>& names, const char* name)
{
    for (const std::string& present : names) {
        if (asciiEqualNoCase(present.c_str(), name))
            return true;
    }
    return false;
}

std::vector<std::string> componentDisplayNames()
{
    std::vector<std::string> names;
    SvcEnum services(kWelcomeComponentServiceType);
    while (void* service = services.getNext(1)) {
        koComponent* component = dispatchCall(static_cast<Dispatchable*>(service), kWelcomeComponentGetComponent,
                                              static_cast<koComponent*>(nullptr));
        const char* name = component != nullptr
                               ? dispatchCall(component, koComponent::DISPLAY_NAME, static_cast<const char*>(nullptr))
                               : nullptr;
        // Duplicates are skipped without regard to ASCII case, so "Text" after "text" is dropped
        // and the first spelling is kept.
        if (name != nullptr && *name != '\0' && !hasNameIgnoringCase(names, name))
            names.emplace_back(name);
        // Each service is released even when it gave no component or no name.
        services.release(service);
    }
    return names;
}

PluginInstallCalls realCalls()
{
    PluginInstallCalls calls;
    calls.startDownload = startPluginDownload;
    calls.downloadInFlight = isPluginDownloadInFlight;
    calls.startCheck = startPluginUpdateCheck;
    calls.checkRunning = isPluginUpdateCheckRunning;
    calls.resultCount = pluginUpdateResultCount;
    calls.results = pluginUpdateResults;
    calls.clearResults = clearPluginUpdateResults;
    calls.acknowledgeUpdates = acknowledgePluginUpdates;
    calls.installedVersion = installedPluginVersion;
    calls.loadedFileNames = loadedPluginFileNames;
    calls.componentNames = componentDisplayNames;
    calls.postStartupNotices = postStartupNotices;
    return calls;
}

// Holds the program's own functions from static initialisation, so callers get working entries
// before any override.
PluginInstallCalls g_calls = realCalls();

template <class Member>
void keepInstallCallUnlessNull(Member& installed, Member given)
{
    // A null given entry keeps the installed one, so a partial table overrides only what it sets,
    // and overrides from earlier calls stay in place.
    if (given != nullptr)
        installed = given;
}

}

void setPluginInstallCalls(const PluginInstallCalls* calls)
{
    // A null table discards every override and brings back the program's own functions.
    if (calls == nullptr) {
        g_calls = realCalls();
        return;
    }
    keepInstallCallUnlessNull(g_calls.startDownload, calls->startDownload);
    keepInstallCallUnlessNull(g_calls.downloadInFlight, calls->downloadInFlight);
    keepInstallCallUnlessNull(g_calls.startCheck, calls->startCheck);
    keepInstallCallUnlessNull(g_calls.checkRunning, calls->checkRunning);
    keepInstallCallUnlessNull(g_calls.resultCount, calls->resultCount);
    keepInstallCallUnlessNull(g_calls.results, calls->results);
    keepInstallCallUnlessNull(g_calls.clearResults, calls->clearResults);
    keepInstallCallUnlessNull(g_calls.acknowledgeUpdates, calls->acknowledgeUpdates);
    keepInstallCallUnlessNull(g_calls.installedVersion, calls->installedVersion);
    keepInstallCallUnlessNull(g_calls.loadedFileNames, calls->loadedFileNames);
    keepInstallCallUnlessNull(g_calls.componentNames, calls->componentNames);
    keepInstallCallUnlessNull(g_calls.postStartupNotices, calls->postStartupNotices);
}

const PluginInstallCalls& pluginInstallCalls()
{
    return g_calls;
}
