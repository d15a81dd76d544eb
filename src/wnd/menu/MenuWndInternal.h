#pragma once

#include <windows.h>

// What the files of MenuWnd share and nobody else needs.

enum MenuWndTimer : UINT_PTR
{
    kAutoScrollTimer = 1,
    kTypedPrefixTimer = 2,
    kForegroundWatchTimer = 3,
    kSubmenuDelayTimer = 4,
};

inline constexpr UINT kAutoScrollMs = 60;
inline constexpr UINT kForegroundWatchMs = 100;
inline constexpr LONG kUnknownPosition = -32768;

inline POINT unknownPosition()
{
    return POINT{kUnknownPosition, kUnknownPosition};
}

// The window-created hook, called from MenuWnd::createWindow.
void callMenuWindowCreatedHook(HWND window);
