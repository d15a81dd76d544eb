#pragma once

#include "hotkeys/HookMatcher.h"

#include <windows.h>

#include <vector>

struct HotkeyList;

// The low-level mode of the hotkey list: a combination that RegisterHotKey
// cannot have (or that the user wants caught before any program sees it) is
// matched by a WH_KEYBOARD_LL hook on its own thread (HookThread.h), which
// posts the same WM_HOTKEY as Windows would. The hook's table, its modifier
// state and the pause flag are shared with the hook thread under one
// critical section; everything else here runs on the UI thread.

// Refreshes the hook table from the low-level records of the list, carrying
// over which keys are held, and starts, keeps or stops the hook thread and
// its watchdog. A record beyond the table's 64 combinations, or every
// low-level record when the hook cannot be installed, becomes failed.
void rebuildLowLevelHotkeys(HotkeyList& list);
// While paused the hook swallows its combinations without posting them, so
// that the program's own keystrokes and dialogs never trigger them.
void setHotkeysPaused(HotkeyList& list, bool paused);

// Every 60000 ms while the hook thread runs (skipped while paused):
// restarts a thread that ended, re-installs the hook of a running one, and
// releases entries whose key came up while the hook did not see it.
void runHotkeyWatchdog(HotkeyList& list);
// Called after the watchdog restarted the hook thread, whose restart can
// fail or heal low-level records; null for none.
void setHookRestartListener(void (*listener)());

// Stops the hook thread and the watchdog and empties the table and the
// modifier state (process exit, and tests).
void stopLowLevelHotkeys();

// The hook procedure of the hook thread.
LRESULT CALLBACK lowLevelKeyboardProc(int code, WPARAM wParam, LPARAM lParam);

// What the hook holds now, for diagnostics and tests.
std::vector<HookEntry> hookTableSnapshot();
bool hotkeysPaused();
bool hotkeyWatchdogArmed();
