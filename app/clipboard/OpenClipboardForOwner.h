#pragma once

#include <windows.h>

// Opens the clipboard for the program's own window. A null owner is a
// programming error: the clipboard would take the null owner, and a later
// EmptyClipboard would leave it without one, so that no data can be set.
bool openClipboardForOwner(HWND ownerWindow);
