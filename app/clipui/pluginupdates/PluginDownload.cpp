#include "clipui/pluginupdates/PluginDownload.h"

#include <cstring>

// Plug-ins cannot be downloaded yet: every manifest is refused before
// anything is shown.
int validateManifest(const PluginManifestView&, PluginManifest* out, const char*, int, int, const char*)
{
    if (out != nullptr)
        std::memset(out, 0, sizeof *out);
    return kManifestInvalid;
}

int startPluginDownload(HWND, const PluginManifestView&, PluginDownloadCompletion, void*)
{
    return kPluginDownloadNotStarted;
}

bool isPluginDownloadInFlight()
{
    return false;
}
