#pragma once

#include <windows.h>

// A plug-in can be installed from outside the program: the catalog hands out
// a link "quibo:install?v=1&manifest=<id>" or a ".quiboplugin" file holding
// one. A newly started instance reads it from its command line and hands it
// to the instance already running, which serves it.

// The request identifier (the plug-in's catalog id): 1 to 63 characters,
// each a lower-case ASCII letter, a digit, '-' or '_', in a zeroed record.
inline constexpr int kInstallRequestSize = 64;
using InstallRequestId = char[kInstallRequestSize];

bool isValidInstallRequestId(const char* identifier);
// The link (trailing white space ignored) into identifier; false when it is
// not a request link or its identifier is not valid.
bool parseInstallRequestUri(const char* text, int length, InstallRequestId identifier);
// A request file of at most 4096 bytes holding a request link.
bool readInstallRequestFile(const char* path, InstallRequestId identifier);

// The first request among the arguments of the process command line after
// the program name: 0 none, 1 found (identifier filled), 2 invalid. An
// argument beginning with "quibo:" is a link, an existing-looking path with
// the extension "quiboplugin" a request file; others are skipped.
int parseCommandLineInstallRequest(InstallRequestId identifier);

// Hands the request to the main window of the running instance
// (WM_COPYDATA, tag "UIBO", answered within 5000 ms); true when it accepted.
bool forwardInstallRequest(HWND window, const char* identifier);
// The main window's WM_COPYDATA: a valid request is queued; true when it was.
bool onInstallRequestCopyData(const COPYDATASTRUCT* data);
// Queues the request for this instance's main window and posts it message
// 0x730; false when it could not.
bool queueInstallRequest(const char* identifier);
// The main window's messages 0x730 and 0x731; true when they were this
// code's.
bool onInstallRequestMessage(UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr UINT kInstallRequestQueuedMessage = 0x730;
inline constexpr UINT kInstallRequestFetchedMessage = 0x731;
