#pragma once

#include <windows.h>

// The hotkey-conflict dialog: the hotkeys whose registration failed (another
// program or Windows holds the combination), each to change, disable, skip
// for this opening, or make low-level. UI thread only.

// Runs it modally without an owner window; it ends at once when nothing
// failed. True when anything was changed or acknowledged in it.
bool showHotkeyConflictDialog();
// The dialog while it is open, else null: the shell brings it forward
// instead of opening the configuration dialog over it.
HWND hotkeyConflictDialogWindow();
