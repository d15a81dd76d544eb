#pragma once

// The plug-in catalog's state kept by the shell: whether the embedded
// browser may be used ("-no-webview2" turns it off) and the catalog
// window's placement in the main section of the settings.

void setWebView2Enabled(int enabled);
bool isWebView2Enabled();
void readPluginBrowserPlacement(const char* settingsFile, const char* section);
void writePluginBrowserPlacement(const char* settingsFile, const char* section);
