#pragma once

#include "autostart/AutostartEntries.h"

#include <windows.h>

// Puts the mode the user chose into the registry and answers the mode in
// force afterwards, which is what the configuration dialog then shows. The
// machine-wide entry is added or removed only through the install helper,
// after a question; a Cancel, a declined elevation prompt or a failed helper
// leaves the machine's entry as it was (the failure told in a message).
// owner is the configuration dialog, which owns the questions and messages.
AutostartMode applyAutostartMode(AutostartMode mode, HWND owner);
