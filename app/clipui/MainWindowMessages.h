#pragma once

#include "liveclipboard/LiveClipboardMenu.h"

#include <windows.h>

// The main window's private messages, timers and commands, and the timers
// and deferred callbacks of ClipboardUI, all in one place: a number used
// twice would route one to the other's handler. The handlers are
// ClipboardUI::handleMessage, ClipboardUI::onWindowTimer and
// ClipboardUI::onCommand (MainWindowMessages.cpp), ClipboardUI::onTimer and
// ClipboardUI::onDeferredCallback.

// Private messages. Another instance of the program sends the first two
// (hand-over, restart), so their numbers must stay as they are; any program
// on the desktop can post them all.
enum MainWindowMessage : UINT
{
    // Open the configuration: another instance was started.
    MSG_CONFIGURE = WM_USER,
    // End the program in order: a restarting instance asks.
    MSG_QUIT = WM_USER + 1,
    MSG_ABOUT = WM_USER + 2,
    MSG_MANAGE = WM_USER + 3,
    MSG_SEARCH = WM_USER + 4,
    MSG_TOGGLE_ENABLED = WM_USER + 5,
    // The notification-area icon's callback; the last of the range that a
    // busy modal dialog swallows (MSG_CONFIGURE to MSG_TRAY).
    MSG_TRAY = WM_USER + 10,
    // An update check of the program or of its plug-ins finished.
    MSG_APP_CHECK_DONE = 0x720,
    MSG_PLUGIN_CHECK_DONE = 0x721,
    // An install request waits in the queue (InstallRequestQueue.h).
    MSG_INSTALL_REQUEST_QUEUED = 0x730,
    MSG_INSTALL_REQUEST_FETCHED = 0x731,
    // Close the popup menu being tracked.
    MSG_CLOSE_MENU = 0x1400,
};

// Window timers (WM_TIMER ids).
enum MainWindowTimer : UINT_PTR
{
    kAppUpdateTimer = 0x4155,
    kPluginUpdateTimer = 0x5055,
    kWelcomeCheckTimer = 0x5557,
    kAgeClearTimer = 0x4147,
    // The notice queue's flush and the wait for the end of quiet time
    // (clipui/notices).
    kNoticeFlushTimer = 0x544F,
    kQuietWaitTimer = 0x464F,
};

// The program and plug-in update timers fire hourly.
inline constexpr UINT kUpdateCheckTimerMs = 3600000;

// Commands (WM_COMMAND, low word of wParam), shared by the popup history
// menu, the tray menu and the Search & Manage window.
enum ShellCommand : int
{
    // The history entry at index id - CMD_FIRST_HISTORY_ENTRY.
    CMD_FIRST_HISTORY_ENTRY = 2048,
    CMD_LAST_HISTORY_ENTRY = 3071,
    CMD_CONFIGURE = 3072,
    CMD_EXIT = 3073,
    CMD_ABOUT = 3074,
    CMD_MANAGE = 3075,
    CMD_CLEAR_CURRENT = 3077,
    CMD_SAVE_HISTORY = 3078,
    CMD_LOAD_HISTORY = 3079,
    CMD_CLEAR_HISTORY = 3080,
    CMD_CLEAR_BITMAPS = 3081,
    CMD_SEARCH = 3082,
    CMD_ENABLED = 3083,
    // The live-clipboard row of the popup.
    CMD_LIVE_CLIPBOARD = kLiveClipboardCommand,
    // Items of plug-ins: CMD_FIRST_PLUGIN_ITEM + the plug-in command index.
    CMD_FIRST_PLUGIN_ITEM = 4096,
};

// The history entries the popup can list: one id each below the shell
// commands.
inline constexpr int kMaxHistoryMenuRows = CMD_LAST_HISTORY_ENTRY - CMD_FIRST_HISTORY_ENTRY + 1;

// Timers of the ClipboardUI object (TimerClientDI ids).
enum ClipboardUITimer : int
{
    // One shot, 500 ms after a highlight: the preview of the highlighted
    // menu item.
    kPreviewTimer = 65,
    kSensitiveReminderTimer = 66,
    kPlaintextRestoreTimer = 67,
    // One shot, 0 ms, armed by the first paint of a popup history menu that
    // shows an entry whose view cache needs repair: the menu's one repair
    // runs once the menu is on screen.
    kMenuViewRepairTimer = 68,
};

// Deferred callbacks of the ClipboardUI object (the first value; the second
// is always 0).
enum ClipboardUICallback : int
{
    // Gives the focus back to the paste target, then asks for the keys.
    kActivateTargetCallback = 1,
    kSendPasteKeysCallback = 3,
    kPasteNextOfAllCallback = 64,
};
