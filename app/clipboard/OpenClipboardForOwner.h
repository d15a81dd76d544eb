#pragma once

#include "base/ScopedHandles.h"

#include <windows.h>

// The one way the program opens the clipboard: for one of its own windows,
// closed when the returned owner goes (or closes it). A null owner is a
// programming error: the clipboard would take the null owner, and a later
// EmptyClipboard would leave it without one, so that no data can be set.
ScopedClipboard openClipboardForOwner(HWND ownerWindow);
