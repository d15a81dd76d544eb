#pragma once

#include "base/string/String.h"

#include <windows.h>

class TrayIcon;

// The program's icon in the notification area: whether it exists, which
// image, tip and badge it shows, and the main window's answers to its
// clicks. UI thread only.
//
// Where the functions live:
//   TrayState.cpp  images, icon, tip and badge
//   TrayMenu.cpp   the icon's callback, the left-click and tray menus,
//                  hiding menus from screen capture

// The icon, null while there is none.
extern TrayIcon* g_trayIcon;
// A double click on the icon runs the configuration dialog.
extern bool g_trayDoubleClick;

// The 30 images of the "icon" setting (resources 119 to 148 at 16 x 16),
// loaded once by ClipboardUI and destroyed at its end.
void loadTrayIconImages();
void destroyTrayIconImages();
HICON trayIconImage(int choice);

// Brings the icon in line with the settings and the clipboard; with
// recreate an existing icon is removed and added again.
void refreshTrayIcon(bool recreate);
// Hands the tray state to the icon as its badge: paused while monitoring is
// off, else sensitive while sensitive content is on the clipboard.
void refreshTrayState();
void deleteTrayIcon();
// The message the shell broadcasts to top-level windows when the taskbar is
// created again (Explorer restarted); registered once.
UINT taskbarCreatedMessage();
// Lets the shell's broadcast through to a window of a program running with
// higher rights than Explorer.
void allowTaskbarCreated(HWND window);
// Answers that broadcast: the icon, if the settings want one, is added again
// with its image, tip and badge.
void onTaskbarCreated();
// The tip for the current state of monitoring and the clipboard.
String trayTipText();

// The main window's tray callback (lParam the mouse message); 1 for the
// double click, else 0.
LRESULT onTrayCallback(LPARAM mouseMessage);

// Applies "hidefromcapture" to a window; false when the display affinity
// could not be set (with the setting on, the fallback's result).
bool applyHideFromCapture(HWND window);
