#pragma once

// The plug-in catalog's state kept by the shell: whether the embedded
// browser may be used ("-no-webview2" turns it off) and the catalog
// window's placement in the main section of the settings.

void setWebView2Enabled(int enabled);
bool isWebView2Enabled();
void readPluginBrowserPlacement(const char* settingsFile, const char* section);
void writePluginBrowserPlacement(const char* settingsFile, const char* section);

// The catalog window's last placement, in memory for the run; width and
// height 0: none saved. UI thread only.
struct PluginBrowserPlacement
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Both "pluginbrowser_x" and "pluginbrowser_y" were there.
    bool positionKnown = false;
};

PluginBrowserPlacement& pluginBrowserPlacement();
// Writes the placement at once through a settings edit session; nothing
// happens when none can be opened (the next settings save writes it).
void savePluginBrowserPlacementNow();
