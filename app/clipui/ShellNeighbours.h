#pragma once

#include "base/string/String.h"

#include <windows.h>

class ClipboardUI;

// What start-up, the main window and shutdown call of the popup
// presentation, the plug-in host, the configuration and manage dialogs and
// the plug-in and update management, whose subsystems are not part of the
// program yet. Each does the least a user can live with: plug-ins are not
// checked for updates, and the welcome dialog is not there to open (the
// queued plug-in changes are settled by PluginChangesAtStart.h, the
// program's update check is updates/AppUpdateCheck.h's).
// Where the real work is a line or two (the plug-in folder, the update
// timers) it is done.

// One recall of a history entry, for the donation prompt.

// The Search & Manage window, and its window while it is open (the
// configuration dialog goes through ConfigDialogSeam.h).
void runManageDialog(HWND parent);
HWND manageDialogWindow();

// Plug-in and update management at start-up and shutdown.
void setWebView2Enabled(int enabled);
void ensurePluginFolder(const char* folder);
bool isPluginFolderWritable(const char* folder);
void ingestInstallIni();
int startWelcomeUpdateCheck(ClipboardUI* ui);
// The periodic plug-in update check, scheduled by the start-up notices:
// today only its timer is set.
void schedulePluginUpdateCheck();
void stopAppUpdateTimer();
void stopPluginUpdateTimer();

// Plug-in and update management for the notices: the welcome dialog after
// a major upgrade holds the start-up notices back (there is none yet).
bool isWelcomeDialogPending();

// Plug-in and update management in the main window.
void onPluginUpdateCheckDone(WPARAM wParam, LPARAM lParam);
void onPluginUpdateTimer();
void onWelcomeCheckTimer();
// An install request that reached this instance: the user is told that
// plug-ins cannot be installed by this version.
void serveInstallRequest(const char* identifier);
