#pragma once

#include <windows.h>

// The plug-ins' notifications, shown by the shell's notification manager.
// Every notification a plug-in opens gets an id of its own, apart from the
// ids of the program's notices; 0 says it could not be shown. UI thread.

// Called with the id the show call returned. A click callback that answers
// non-zero closes the popup; so does an action callback. The cancel callback
// of a progress notification is called when its "Cancel" is pressed;
// without one, "Cancel" closes the notification.
using PluginNoticeCallback = int (*)(void* context, int id);
using PluginNoticeActionCallback = int (*)(void* context, int id, int actionIndex);

// Code 440.
void showNoticeForPlugin(const char* title, const char* text);
// Code 580: severity 0 to 3 (anything else shows as information). The owner
// window is not needed by the popups, which stack in the screen's corner.
int showNoticeExForPlugin(const char* title, const char* text, int severity, PluginNoticeCallback click,
                          void* context, HWND owner);
// Code 590.
void closeNoticeForPlugin(int id);
// Codes 850 and 860: a negative percent runs a marquee.
int showProgressForPlugin(const char* title, const char* text, int percent, PluginNoticeCallback cancel,
                          void* context);
void updateProgressForPlugin(int id, const char* text, int percent);
// Codes 950 and 940: 1 when the action was added (two at most).
int addNoticeActionForPlugin(int id, const char* label, PluginNoticeActionCallback callback, void* context);
void clearNoticeActionsForPlugin(int id);
