#pragma once

#include <windows.h>

// Keeping a window out of screenshots and screen recordings.

// The one call the exclusion makes. Wine refuses every affinity, so tests
// install a recording one to see the order of attempts.
using DisplayAffinitySetter = bool (*)(HWND window, DWORD affinity);
// Null puts SetWindowDisplayAffinity back.
void setDisplayAffinitySetter(DisplayAffinitySetter setter);

inline constexpr DWORD kAffinityNone = 0x00;          // WDA_NONE
inline constexpr DWORD kAffinityMonitor = 0x01;       // WDA_MONITOR
inline constexpr DWORD kAffinityExcludeCapture = 0x11;  // WDA_EXCLUDEFROMCAPTURE

// On: excluded from capture, or, on systems before Windows 10 2004 that
// lack that, shown black in captures; off: captured as usual. False for a
// null window or when no affinity could be set.
bool setExcludedFromCapture(HWND window, bool on);
