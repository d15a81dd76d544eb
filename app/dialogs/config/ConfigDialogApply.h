#pragma once

#include "base/string/String.h"

#include <windows.h>

// OK and Apply: tells the plug-in pages, then writes the working copy back
// into the settings in a fixed order, each change applied to the running
// program as it goes (hotkeys probed, storage mode changed, history trimmed
// and expired, notices, tray and autostart brought in line). The working
// copy, and with it the shown page, then holds the values as applied: the
// numbers within their limits, the storage and autostart modes in force.
// The caller disables Apply or ends the dialog.
void applyConfigWorkingCopy(HWND dialog);

// The capture sound's path with a separator after a drive colon that lacks
// one: "C:x.wav" is "C:\x.wav".
String normaliseSoundPath(const char* path);

// The limits Apply holds the numbers to.
inline constexpr int kMinHistorySize = 4;
inline constexpr int kMaxHistorySize = 1024;
inline constexpr int kMinMemoryHistoryMb = 1;
inline constexpr int kMaxMemoryHistoryMb = 8192;
inline constexpr int kMinMenuWidth = 5;
inline constexpr int kMaxMenuWidth = 200;
inline constexpr int kMinMenuWidthGfx = 32;
inline constexpr int kMaxMenuWidthGfx = 1024;
inline constexpr int kMinMenuHeightGfx = 16;
inline constexpr int kMaxMenuHeightGfx = 128;

// The notice of a storage-mode change refused while a bundle job runs.
inline constexpr char kStorageModeBusyText[] =
    "Storage mode unchanged: a clipboard import or export is in progress. Change the setting again once it finishes.";
