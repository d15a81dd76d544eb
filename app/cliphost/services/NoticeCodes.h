#pragma once

#include <windows.h>

// The plug-ins' notifications, shown through the shell's notices like the
// program's own notifications, whose ids they share; 0 says it could neither
// be shown nor queued. A plug-in reaches only the notifications it opened.
// UI thread.

// Called with the id the show call returned. A click callback that answers
// non-zero closes the popup; so does an action callback. The cancel callback
// of a progress notification is called when its "Cancel" is pressed;
// without one, "Cancel" closes the notification.
using PluginNoticeCallback = int (*)(void* context, int id);
using PluginNoticeActionCallback = int (*)(void* context, int id, int actionIndex);

// Code 440.
void showNoticeForPlugin(const char* title, const char* text);
// Code 580: severity 0 to 3 (anything else shows as information). While the
// screen is full or a notice dialog is open the notification waits in the
// shell's queue and shows later under the same id. The owner window is not
// needed by the popups, which stack in the screen's corner.
int showNoticeExForPlugin(const char* title, const char* text, int severity, PluginNoticeCallback click,
                          void* context, HWND owner);
// Code 590: closes the notification, or drops it from the queue so that it
// never shows; no callback of it runs.
void closeNoticeForPlugin(int id);
// Codes 850 and 860: a negative percent runs a marquee.
int showProgressForPlugin(const char* title, const char* text, int percent, PluginNoticeCallback cancel,
                          void* context);
void updateProgressForPlugin(int id, const char* text, int percent);
// Codes 950 and 940: 1 when the action was added (two at most).
int addNoticeActionForPlugin(int id, const char* label, PluginNoticeActionCallback callback, void* context);
void clearNoticeActionsForPlugin(int id);
