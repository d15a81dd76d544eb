#pragma once

#include "base/string/String.h"
#include "wnd/notify/NotificationManager.h"

#include <cstdint>

// Every notice of the program goes through here to the notification popups:
// a notice of a known kind (NoticeKinds.h) with postNotice, any other
// notification with showNotification, and the progress notifications of long
// jobs. While a notice dialog is open, the screen is full or a popup cannot
// be shown, notices wait in one queue; during the user's quiet time they are
// held back. UI thread only.
//
// Where the functions live:
//   NoticeQueue.cpp           the queue, showing, closing, flushing, quiet wait
//   ProgressNotifications.cpp progress notifications
//   NoticeCallbacks.cpp       clicks, actions, dismissal, relevance
//   NoticePlacement.cpp       corner and display, the display choice combo
//   StartupWarnings.cpp       start-up warnings, the outdated-plug-ins notice,
//                             stale notices, re-enabling
//   HotkeyConflictNotice.cpp  the hotkey-conflict notice
//   SensitiveNotice.cpp       the sensitive-content notice and its reminder

// The shell's notification manager: created by ClipboardUI's constructor and
// deleted first by its destructor; null before, after and when it could not
// be made.
extern NotificationManager* g_notificationManager;
void createNotificationManager();
void deleteNotificationManager();

// Shows a notice of a kind, or queues it.
void postNotice(int kind, const char* title, const char* text);
// Shows or queues a notification without kind behaviour; the callbacks and
// context go to the notification manager unchanged. A severity above 3
// becomes 0. Its id (from kFirstNotificationId on), or 0 when it was
// neither shown nor queued.
uint32_t showNotification(const char* title, const char* text, uint32_t severity,
                          NotificationClickCallback click, NotificationCloseCallback dismiss, void* context);
// Drops the first queued record of the kind or id and closes its popup.
void closeNotice(uint32_t kindOrId);

// A progress notification with a "Cancel" action calling cancel (none
// without one); a negative percent runs a marquee. Its id, 0 on failure.
uint32_t showProgressNotification(const char* title, const char* text, int percent,
                                  NotificationActionCallback cancel, void* context);
// A null text keeps the text shown.
void updateProgressNotification(uint32_t id, const char* text, int percent);
// At most two actions per notification.
bool addProgressNotificationAction(uint32_t id, const char* label, NotificationActionCallback handler, void* context);
void clearProgressNotificationActions(uint32_t id);

// The flush timer of the main window fired.
void flushNoticeQueue();
// The quiet-wait timer of the main window fired.
void onQuietWaitTimer();
// At the end of ClipboardUI: the queued kinds may be raised again, the
// records go and both timers stop.
void clearNoticeQueue();
// Queued records, oldest first (kind or id).
int queuedNoticeCount();
uint32_t queuedNoticeAt(int index, String* title, String* text);

// What the notification manager asks and reports.
bool onNoticeClicked(int kind);
void onNoticeDismissed(int kind);
bool isNoticeRelevant(int kind);
void noticePlacement(RECT* workArea, int* corner);
// Lays the open popups out again after the corner or display changed.
void relayoutNotifications();

// Start-up warnings: filtering disabled, incompatible plug-ins, the hotkey
// conflict and the Windows clipboard history, each raised once.
void postStartupWarnings();
// The outdated-plug-ins notice with the files listed now (none when there
// are none): shown, or the one open updated in place.
void postOutdatedPluginsNotice();
// Closes the notices that no longer apply and refreshes the conflict notice.
void dropStaleNotices();
// Every dismissal, warning setting and acknowledgement is forgotten.
void reenableDismissedNotices();

// The hotkey-conflict notice for the failed, unacknowledged hotkeys.
void refreshHotkeyConflictNotice();
// Probes the bindings of the mask (bit N for id N) and, when asked, the
// number hotkeys, and raises the conflict notice for those that fail.
void reportHotkeyConflicts(uint32_t slotMask, bool includeNumberHotkeys);
// The body of the conflict notice for these hotkey names.
String hotkeyConflictText(const String* names, int count);

// Sensitive content on the clipboard: the notice, the tray badge and the
// reminder follow it.
void setSensitiveContentPresent(bool present);
void rearmSensitiveReminderTimer();
void onSensitiveReminderTimer();

// Process-wide notice state.
extern uint32_t g_noticeRaised;
extern String g_conflictText;
extern bool g_conflictRaisedByDialog;
extern bool g_quietWaiting;
extern int g_noticeDialogDepth;
extern bool g_sensitiveDialogOpen;
extern bool g_sensitivePresent;
extern uint32_t g_nextNotificationId;
