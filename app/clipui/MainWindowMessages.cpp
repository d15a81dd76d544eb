/*
 * Dispatches the hidden main window's messages for ClipboardUI: system notifications, hotkeys,
 * tray callbacks, menu commands and the program's own MSG_ messages. Most menu commands are turned
 * into SendMessageA calls to the same window, so each of those actions runs through handleMessage
 * and its g_uiBusy gate. WM_TIMER ids go through onWindowTimer, and unknown messages and ids go to
 * DefWindowProcA.
 */
#include "clipui/ClipboardUI.h"

#include "clipboard/ClipboardOpener.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/InstallRequestQueue.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/PluginMenuHooks.h"
#include "clipui/ProgramObjects.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/about/AboutBox.h"
#include "clipui/updates/AppUpdateCheck.h"
#include "clipui/notices/Notices.h"
#include "clipui/tray/TrayState.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/menu/MenuWnd.h"
#include "wnd/theme/ThemeResolution.h"

#include <wtsapi32.h>

#include <cstring>

namespace {

// The WM_SETTINGCHANGE wParam on which the cached menu fonts are released.
constexpr WPARAM kNonClientMetricsChanged = 42;

void clearCurrentClipboard()
{
    // EmptyClipboard runs only when opening the clipboard for the main window succeeded.
    if (const ScopedClipboard clipboard = openClipboardFor(g_hwnd))
        EmptyClipboard();
}

}

LRESULT ClipboardUI::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While g_uiBusy is set, hotkeys, commands and the program's messages from MSG_CONFIGURE to
    // MSG_TRAY are dropped and answered with 0. All other messages still pass.
    if (g_uiBusy != 0 && (message == WM_HOTKEY || message == WM_COMMAND || (message >= MSG_CONFIGURE && message <= MSG_TRAY)))
        return 0;
    // A registered message has no fixed number to switch on.
    if (message == taskbarCreatedMessage() && message != 0) {
        onTaskbarCreated();
        return 0;
    }
    switch (message) {
    case WM_SETTINGCHANGE:
        if (wParam == kNonClientMetricsChanged)
            releaseMenuFonts();
        // lParam may be null. The section name ImmersiveColorSet makes the light-theme setting be
        // read again.
        if (lParam != 0 && std::strcmp(reinterpret_cast<const char*>(lParam), "ImmersiveColorSet") == 0)
            readAppsUseLightTheme();
        // Default processing still runs after the program's own reaction.
        return DefWindowProcA(g_hwnd, message, wParam, lParam);
    case WM_COMMAND:
        onCommand(LOWORD(wParam));
        return 0;
    case WM_TIMER:
        return onWindowTimer(wParam, lParam);
    case WM_THEMECHANGED:
        releaseMenuFonts();
        return DefWindowProcA(g_hwnd, message, wParam, lParam);
    case WM_HOTKEY:
        return onHotkey(wParam, lParam);
    case WM_WTSSESSION_CHANGE:
        // Only a session lock runs clearOnLock; other session changes are ignored.
        if (wParam == WTS_SESSION_LOCK)
            clearOnLock();
        return 0;
    case WM_CLOSE:
        // A close from outside (a task manager, a session tool) ends the
        // program in order, as Exit does: the default would destroy the
        // window that marks the running instance and leave the program
        // running without it.
        quit();
        return 0;
    case MSG_CONFIGURE:
        showConfigurationDialog();
        return 0;
    case MSG_QUIT:
        quit();
        return 0;
    case MSG_ABOUT:
        showOrRaiseAboutBox();
        return 0;
    case MSG_MANAGE:
        showManageWindow(nullptr);
        return 0;
    case MSG_SEARCH:
        showSearchWindow(0);
        return 0;
    case MSG_TOGGLE_ENABLED:
        toggleEnabled();
        return 0;
    case MSG_TRAY:
        return onTrayCallback(lParam);
    case MSG_APP_CHECK_DONE:
        onAppUpdateCheckDone(wParam, lParam);
        return 0;
    case MSG_PLUGIN_CHECK_DONE:
        onPluginUpdateCheckDone(wParam, lParam);
        return 0;
    case MSG_INSTALL_REQUEST_QUEUED:
    case MSG_INSTALL_REQUEST_FETCHED:
        onInstallRequestMessage(message, wParam, lParam);
        return 0;
    case MSG_CLOSE_MENU:
        closeActiveMenu();
        // The active menu is closed first, then default handling runs.
        return DefWindowProcA(g_hwnd, message, wParam, lParam);
    default:
        return DefWindowProcA(g_hwnd, message, wParam, lParam);
    }
}

void ClipboardUI::onCommand(int id)
{
    // Ids in the history range restore the entry at the offset from the first id; for example,
    // CMD_FIRST_HISTORY_ENTRY + 2 restores index 2.
    if (id >= CMD_FIRST_HISTORY_ENTRY && id <= CMD_LAST_HISTORY_ENTRY) {
        restoreHistoryEntry(id - CMD_FIRST_HISTORY_ENTRY);
        return;
    }
    switch (id) {
    case CMD_CONFIGURE:
        // Sent rather than called, so the action passes through handleMessage and its busy check.
        SendMessageA(g_hwnd, MSG_CONFIGURE, 0, 0);
        break;
    case CMD_EXIT:
        SendMessageA(g_hwnd, MSG_QUIT, 0, 0);
        break;
    case CMD_ABOUT:
        SendMessageA(g_hwnd, MSG_ABOUT, 0, 0);
        break;
    case CMD_MANAGE:
        SendMessageA(g_hwnd, MSG_MANAGE, 0, 0);
        break;
    case CMD_CLEAR_CURRENT:
        clearCurrentClipboard();
        break;
    case CMD_SAVE_HISTORY:
        // The monitor may not exist; each history command is skipped without it.
        if (g_clipboardMonitor != nullptr)
            g_clipboardMonitor->saveHistory(true);
        break;
    case CMD_LOAD_HISTORY:
        if (g_clipboardMonitor != nullptr)
            g_clipboardMonitor->loadHistory(true, nullptr, nullptr);
        break;
    case CMD_CLEAR_HISTORY:
        if (g_clipboardMonitor != nullptr)
            g_clipboardMonitor->clearHistory(true);
        break;
    case CMD_CLEAR_BITMAPS:
        if (g_clipboardMonitor != nullptr)
            g_clipboardMonitor->clearBitmapEntries(true);
        break;
    case CMD_SEARCH:
        SendMessageA(g_hwnd, MSG_SEARCH, 0, 0);
        break;
    case CMD_ENABLED:
        SendMessageA(g_hwnd, MSG_TOGGLE_ENABLED, 0, 0);
        break;
    case CMD_LIVE_CLIPBOARD:
        pasteLiveClipboard();
        break;
    default:
        // A command no plug-in owns ends the plug-in menus.
        if (!pluginMenuHooks().dispatchCommand(id))
            pluginMenuHooks().closeMenus();
        break;
    }
}

LRESULT ClipboardUI::onWindowTimer(WPARAM id, LPARAM lParam)
{
    switch (id) {
    case kAppUpdateTimer:
        onAppUpdateTimer();
        return 0;
    case kPluginUpdateTimer:
        onPluginUpdateTimer();
        return 0;
    case kWelcomeCheckTimer:
        onWelcomeCheckTimer();
        return 0;
    case kNoticeFlushTimer:
        flushNoticeQueue();
        return 0;
    case kQuietWaitTimer:
        onQuietWaitTimer();
        return 0;
    case kAgeClearTimer:
        // Old entries expire only while g_menuDepth is 0 and a monitor exists; otherwise this tick
        // does nothing.
        if (g_menuDepth == 0 && g_clipboardMonitor != nullptr)
            g_clipboardMonitor->expireOldEntries();
        return 0;
    default:
        // Timer ids not served here get default handling.
        return DefWindowProcA(g_hwnd, WM_TIMER, id, lParam);
    }
}
