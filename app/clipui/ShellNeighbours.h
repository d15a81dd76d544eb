#pragma once

#include "base/string/String.h"
#include "clipui/catalog/PluginBrowserSettings.h"
#include "clipui/pluginupdates/PluginUpdateCheck.h"
#include "clipui/welcome/WelcomeFlow.h"

#include <windows.h>

class ClipboardUI;

// What start-up, the main window and shutdown call of the manage dialog and
// of the plug-in and update management where the work is a line or two
// (the plug-in folder, the update timers). The plug-in update check is
// pluginupdates/PluginUpdateCheck.h's, the welcome flow
// welcome/WelcomeFlow.h's, the catalog's settings
// catalog/PluginBrowserSettings.h's, the program's update check
// updates/AppUpdateCheck.h's; they are included here for the callers.

// The Search & Manage window, and its window while it is open (the
// configuration dialog goes through ConfigDialogSeam.h).
void runManageDialog(HWND parent);
HWND manageDialogWindow();

// Plug-in and update management at start-up and shutdown.
void ensurePluginFolder(const char* folder);
bool isPluginFolderWritable(const char* folder);
void stopAppUpdateTimer();
void stopPluginUpdateTimer();
