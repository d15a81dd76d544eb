#include "clipui/catalog/PluginBrowserSettings.h"

// There is no catalog yet; its placement keys stay as they are in the file.

namespace {
int g_webView2Enabled = 1;
}

void setWebView2Enabled(int enabled)
{
    g_webView2Enabled = enabled;
}

bool isWebView2Enabled()
{
    return g_webView2Enabled != 0;
}

void readPluginBrowserPlacement(const char*, const char*) {}
void writePluginBrowserPlacement(const char*, const char*) {}
