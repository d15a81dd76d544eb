#pragma once

#include "clipui/pluginupdates/PluginUpdateCheck.h"

#include <windows.h>

// What the configuration dialog asks of the plug-in management: the plug-in
// catalog (pluginbrowser/PluginBrowserDialog.h) and the plug-ins' update
// check, clipui/pluginupdates/PluginUpdateCheck.h's. (The program's own update
// check is clipui/updates/AppUpdateCheck.h.)
// UI thread only.

// The answers of the plug-in catalog.
enum PluginBrowserResult : int
{
    kPluginBrowserNothing = 0,
    kPluginBrowserRestart = 1,
    kPluginBrowserAppUpdate = 2,
};

// Shows the plug-in catalog owned by the dialog; one of PluginBrowserResult.
int showPluginBrowser(HWND owner);
