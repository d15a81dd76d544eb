#pragma once

#include <windows.h>

// The program's about box: version, web site, donation and feedback links
// and the licences of the program and the libraries it uses. One at a time.

// The open about box; null while none is open.
extern HWND g_aboutWindow;

// Runs the about box modally without an owner. The dialog's result: IDOK
// or IDCANCEL, or the control of the link that ended it (the web site's,
// or the donation line's for "send feedback").
INT_PTR showAboutBox();
// The main window's request: an open about box comes to the front, else
// one is run.
void showOrRaiseAboutBox();
