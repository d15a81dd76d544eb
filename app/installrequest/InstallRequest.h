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

// The tag of a request handed over in WM_COPYDATA: "UIBO" in memory order.
inline constexpr ULONG_PTR kInstallRequestCopyDataTag = 'U' | ('I' << 8) | ('B' << 16) | ('O' << 24);

// Hands the request to the main window of the running instance
// (WM_COPYDATA, tag "UIBO", answered within 5000 ms); true when it accepted.
bool forwardInstallRequest(HWND window, const char* identifier);
