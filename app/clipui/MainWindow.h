#pragma once

#include <windows.h>

// The hidden main window: class QUIBO_CLASS, the title of getMainWindowTitle
// (together the marker of a running instance), never shown. The handle goes
// to g_hwnd. It lives until the process ends.
HWND createMainWindow();

// WM_COPYDATA is an install request handed over by another instance; every
// other message goes to the ClipboardUI stored in the window's user data,
// or to DefWindowProcA while there is none.
LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
