#pragma once

#include <windows.h>

// Brings a window of this thread to the foreground, also when another
// thread owns the foreground: Windows lets only the foreground thread hand
// the foreground on, so for the call this thread shares that thread's input
// state.
void bringWindowToForeground(HWND window);
