#pragma once

#include "api/timer/TimerClient.h"

#include <windows.h>

// The program's user interface, bound to the hidden main window: every
// message of that window reaches handleMessage. One per process, created by
// the start-up after the main window and ClipboardMonitor, deleted in the
// shutdown sequence. UI thread only; menus, dialogs and message boxes run
// nested message loops inside the handlers, so handlers re-enter and the
// guards below tell them what is open.
class ClipboardUI : public TimerClientDI
{
public:
    // Loads the settings (and with them the history) and starts the timers.
    ClipboardUI();
    // Saves the settings (without the history index).
    ~ClipboardUI() override;
    ClipboardUI(const ClipboardUI&) = delete;
    ClipboardUI& operator=(const ClipboardUI&) = delete;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The last step of the start before the clipboard is listened to: the
    // history optimisation, once per installation.
    void finishStart();

    // Stop steps of the shutdown, before the object is deleted.
    void stopAgeClearTimer();
    void stopSessionNotifications();

    void showConfigurationDialog();
    void showManageWindow(HWND parent);
    void toggleEnabled();

    // The Search & Manage window was opened without a paste target; it then
    // offers "&Close" instead of "&Paste".
    int m_manageNoTarget = 0;

private:
    void onCommand(int id);
    LRESULT onWindowTimer(WPARAM id, LPARAM lParam);
    void quit();
    void postHistoryLoadNotices();
    // With "clearonlock" on, locking the session empties the history and the
    // clipboard without asking.
    void clearOnLock();

    bool m_sessionNotifications = false;
};

// Menus of the shell being tracked; the age limit waits while one is open.
extern int g_menuDepth;
// A modal dialog of the shell runs that takes no commands meanwhile.
extern int g_uiBusy;

// Brings a window that is already open to the front, also when another
// thread owns the foreground.
void bringWindowToFront(HWND window);
