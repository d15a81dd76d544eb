#pragma once

#include <windows.h>

// The main window serves the install requests handed to this instance one
// at a time, from a queue: a request handed over in WM_COPYDATA is checked
// and queued, and MSG_INSTALL_REQUEST_QUEUED posted to the main window
// serves it.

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
