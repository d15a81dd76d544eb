#pragma once

#include "base/ScopedHandles.h"

#include <windows.h>

// The one way the program opens the clipboard: for one of its own windows,
// closed when the returned owner goes (or closes it), so a caller keeps the
// owner for as long as it works on the clipboard. A null owner is a
// programming error: the clipboard would take the null owner, and a later
// EmptyClipboard would leave it without one, so that no data can be set.
[[nodiscard]] ScopedClipboard openClipboardFor(HWND ownerWindow);
