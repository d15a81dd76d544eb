#pragma once

#include <windows.h>

// The plug-ins' application codes that reach the shell. UI thread.

// What the application codes ask of the running program: to quit 100 ms
// later, and to start a new instance and quit (true when it was started).
// Tests stand in for them, so that a test program neither ends nor starts
// itself again; null puts the program's own back.
struct ApplicationRequests
{
    void (*requestShutdown)() = nullptr;
    bool (*restart)() = nullptr;
};
void setApplicationRequests(const ApplicationRequests* requests);

// Code 10: the application quits 100 ms later.
void requestShutdownForPlugin();
// Code 830: 1 when a new instance was started and this one quits, else 0.
int restartForPlugin();
// Codes 920, 960 and 1480 on a plug-in's window; nothing for one that is
// not a window.
void setWindowIconsForPlugin(HWND window);
void bringToFrontForPlugin(HWND window);
void excludeFromCaptureForPlugin(HWND window);
// Code 1420: page 1 is the plug-ins page of the configuration dialog; any
// other page does nothing.
void openConfigPageForPlugin(int page);
// Code 150: an edit control of the plug-in's page becomes the program's
// hotkey input control.
void attachHotkeyEditForPlugin(HWND edit);
