#include "clipui/catalog/PluginBrowserSettings.h"

#include "base/IniFile.h"
#include "configsection/ConfigStore.h"

namespace {

constexpr char kPlacementSection[] = "quibo";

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
    const IniFile ini(settingsFile);
    g_placement.width = ini.getInt(section, "pluginbrowser_width", 0);
    g_placement.height = ini.getInt(section, "pluginbrowser_height", 0);
    // A position written empty, or only half of one, is no position.
    g_placement.positionKnown = ini.hasValue(section, "pluginbrowser_x") && ini.hasValue(section, "pluginbrowser_y");
    g_placement.x = ini.getInt(section, "pluginbrowser_x", 0);
    g_placement.y = ini.getInt(section, "pluginbrowser_y", 0);
}

void writePluginBrowserPlacement(const char* settingsFile, const char* section)
{
    const IniFile ini(settingsFile);
    ini.setInt(section, "pluginbrowser_width", g_placement.width);
    ini.setInt(section, "pluginbrowser_height", g_placement.height);
    if (g_placement.positionKnown) {
        ini.setInt(section, "pluginbrowser_x", g_placement.x);
        ini.setInt(section, "pluginbrowser_y", g_placement.y);
    } else {
        ini.setString(section, "pluginbrowser_x", "");
        ini.setString(section, "pluginbrowser_y", "");
    }
}

PluginBrowserPlacement& pluginBrowserPlacement()
{
    return g_placement;
}

void savePluginBrowserPlacementNow()
{
    const uint32_t token = beginConfigEdit(false);
    if (token == 0)
        return;
    writePluginBrowserPlacement(configWorkingCopyPath(), kPlacementSection);
    commitConfigEdit(token);
}
