#pragma once

#include "base/string/String.h"

#include <windows.h>

// The main window serves the install requests handed to this instance one
// at a time, from a queue: a request handed over in WM_COPYDATA is checked
// and queued, and MSG_INSTALL_REQUEST_QUEUED posted to the main window
// serves it: the user confirms it, a thread of its own fetches the plug-in's
// catalog manifest, MSG_INSTALL_REQUEST_FETCHED hands it back, and the
// plug-in download installs it.

// The main window's WM_COPYDATA: a valid request is queued; true when it was.
bool onInstallRequestCopyData(const COPYDATASTRUCT* data);
// Queues the request for this instance's main window and posts it
// MSG_INSTALL_REQUEST_QUEUED; false when it could not.
bool queueInstallRequest(const char* identifier);
// The main window's MSG_INSTALL_REQUEST_QUEUED and
// MSG_INSTALL_REQUEST_FETCHED; true when they were this code's.
bool onInstallRequestMessage(UINT message, WPARAM wParam, LPARAM lParam);
// The catalog's button: a request file chosen by the user, queued when it
// is valid.
void openInstallRequestFile(HWND owner);

// A request is between its confirmation and the end of its install.
bool isInstallRequestBusy();

// The boxes of the confirmation and install flow: no owner, titled "Quibo",
// brought to the foreground once they show. The button pressed.
int messageBoxToFront(const char* text, unsigned flags);

// Where openInstallRequestFile lets the user choose the file: the system's
// open dialog, or a test's choice. False when none was chosen. Null puts
// the system's back; returns the one installed before.
using InstallRequestFileChooser = bool (*)(HWND owner, String& path);
InstallRequestFileChooser setInstallRequestFileChooser(InstallRequestFileChooser chooser);
