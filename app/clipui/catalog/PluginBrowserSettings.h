#pragma once

#include "clipui/SavedPlacement.h"

// The plug-in catalog's state kept by the shell: whether the embedded
// browser may be used ("-no-webview2" turns it off) and the catalog
// window's placement in the main section of the settings.

void setWebView2Enabled(int enabled);
bool isWebView2Enabled();
void readPluginBrowserPlacement(const char* settingsFile, const char* section);
void writePluginBrowserPlacement(const char* settingsFile, const char* section);

// The catalog window's last placement ("pluginbrowser_" keys), in memory
// for the run. UI thread only.
using PluginBrowserPlacement = SavedPlacement;
PluginBrowserPlacement& pluginBrowserPlacement();
// Writes the placement at once through a settings edit session; nothing
// happens when none can be opened (the next settings save writes it).
void savePluginBrowserPlacementNow();
