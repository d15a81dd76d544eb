#pragma once

#include <windows.h>

// A hidden window of the program: a window class of its own, registered with
// an ANSI window procedure, and one popup window of it that is never shown
// and only receives messages (the main window, the clipboard listener). The
// title, which other instances may look for with the wide functions, is
// stored by the wide default procedure, so that it keeps every character.
// Null when the window could not be made.
HWND createHiddenWindow(HINSTANCE instance, const char* className, WNDPROC procedure, const wchar_t* title);

// Destroys the window and unregisters its class.
void destroyHiddenWindow(HWND window, HINSTANCE instance, const char* className);
