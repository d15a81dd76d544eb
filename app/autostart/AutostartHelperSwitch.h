#pragma once

#include <windows.h>

// The install helper's switches for the machine-wide entry.
inline constexpr char kSetSystemAutostartSwitch[] = "--set-system";
inline constexpr char kRemoveSystemAutostartSwitch[] = "--remove-system";

// Asks, before the helper's elevation prompt, whether to go on (OK and
// Cancel); true on OK.
bool confirmAutostartHelper(HWND owner, const char* text, const char* caption);

// Runs the helper with an autostart switch; true when it is done. A helper
// that ran and failed, and a start that failed for another reason than a
// declined elevation prompt, are told in a message with the result.
bool runAutostartHelperSwitch(HWND owner, const char* helperSwitch, const char* argument);
