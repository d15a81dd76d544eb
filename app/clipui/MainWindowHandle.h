#pragma once

#include <windows.h>

// The hidden main window; null before it is created.
extern HWND g_hwnd;
