#pragma once

#include <windows.h>

// What the configuration dialog asks of the plug-in management: the plug-in
// catalog and the plug-ins' update check. This version of the program has
// neither; each says so or changes nothing. (The program's own update check
// is clipui/updates/AppUpdateCheck.h.)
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
// Starts a check of the plug-ins (mode 1: from the configuration dialog);
// -1 busy or failed, 0 nothing to ask, 1 started.
int startPluginUpdateCheck(int mode);
