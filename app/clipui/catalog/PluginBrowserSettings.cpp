/*
 * Holds the catalog's WebView2 switch and window placement for the run. The placement is read and
 * written under the "pluginbrowser_" keys of the given settings file and section.
 */
#include "clipui/catalog/PluginBrowserSettings.h"

#include "base/IniFile.h"
#include "clipui/SavedPlacement.h"
#include "configsection/ConfigStore.h"

namespace {

constexpr char kPlacementSection[] = "quibo";
constexpr char kPlacementPrefix[] = "pluginbrowser_";

int g_webView2Enabled = 1;
PluginBrowserPlacement g_placement;

}

void setWebView2Enabled(int enabled)
{
    g_webView2Enabled = enabled;
}

bool isWebView2Enabled()
{
    return g_webView2Enabled != 0;
}

void readPluginBrowserPlacement(const char* settingsFile, const char* section)
{
    g_placement = readSavedPlacement(IniFile(settingsFile), section, kPlacementPrefix);
}

void writePluginBrowserPlacement(const char* settingsFile, const char* section)
{
    writeSavedPlacement(IniFile(settingsFile), section, kPlacementPrefix, g_placement);
}

PluginBrowserPlacement& pluginBrowserPlacement()
{
    return g_placement;
}

void savePluginBrowserPlacementNow()
{
    const uint32_t token = beginConfigEdit(false);
    // A token of 0 means no edit session could be opened; the placement then stays in memory only.
    if (token == 0)
        return;
    writePluginBrowserPlacement(configWorkingCopyPath(), kPlacementSection);
    // The write goes to the working copy and is committed only afterward.
    commitConfigEdit(token);
}
