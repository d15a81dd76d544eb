/*
 * Defines the main window handle; createMainWindow assigns it.
 */
#include "clipui/MainWindowHandle.h"

HWND g_hwnd = nullptr;
