#pragma once

class NotificationManager;

// The shell's notification manager: created by ClipboardUI's constructor and
// deleted first by its destructor; null before, after and when it could not
// be made. UI thread only.
extern NotificationManager* g_notificationManager;

// Creates the manager with the default placement (the bottom right of the
// primary monitor). The popups' look (the theme's colour variant,
// notif_screenreader and the "icon" choice) is installed by start-up, which
// sees the theme above this layer (startup/ShellNotificationLook.h).
void createNotificationManager();
void deleteNotificationManager();

// Shows a notice as a plain notification whose id is the notice kind; a
// notice refused while the screen is full is dropped.
void postNotice(int kind, const char* title, const char* text);
