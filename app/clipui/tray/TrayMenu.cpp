/*
 * Answers mouse messages from the notification-area icon by building menus and tracking them at
 * the cursor. A left-button release shows the clipboard history on its own. A right-button release
 * builds the full tray menu: a history submenu with file and clear commands, plug-in items, items
 * for the current entry, and the program's commands. Both paths end in trackTrayMenu, which hands
 * the history rows to a history menu host and then resets the plug-in menu handlers and trims the
 * working set. g_trayDoubleClick links the double-click handler to a button release that arrives
 * while the configuration dialog runs.
 */
#include "clipui/tray/TrayState.h"

#include "base/HotkeyText.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/BoundClipboardUI.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/ProgramObjects.h"
#include "clipui/HistoryMenuHost.h"
#include "clipui/PluginMenuHooks.h"
#include "clipui/PopupMenuParams.h"
#include "entries/classes/ClipboardEntry.h"
#include "liveclipboard/LiveCaptureResult.h"
#include "wnd/DisplayAffinity.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"

// True only while onTrayCallback runs the configuration dialog; a WM_LBUTTONUP that comes in
// meanwhile is swallowed instead of opening the history menu.
bool g_trayDoubleClick = false;

namespace {

// The id given to the "Clipboard History" submenu item in showTrayMenu.
constexpr uint32_t kTrayHistorySubmenu = 16;

void trimWorkingSet()
{
    // Passing (SIZE_T)-1 for both sizes asks Windows to remove as many pages as it can from the
    // process's working set; this runs after every tray menu closes.
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

// A label with the bound hotkey's text after a tab, when the binding has a
// key.
String labelWithHotkey(const char* label, int hotkeyId)
{
    // The hotkey setting arrays are indexed one past the hotkey id, so kHotkeyClearHistory reads
    // hotkey_key[kHotkeyClearHistory + 1].
    const int slot = hotkeyId + 1;
    String text(label);
    String keys;
    hotkeyToText(static_cast<unsigned>(g_settings.hotkey_key[slot]), static_cast<unsigned>(g_settings.hotkey_mod[slot]),
                 keys);
    // An empty key text leaves the label bare, so a command with no bound key shows no tab.
    if (!keys.isEmpty()) {
        text.cat("\t");
        text.cat(keys.getValue());
    }
    return text;
}

// The history rows of a tray menu, for the host that draws them.
int historyRowCount(const MenuModel& model)
{
    int rows = 0;
    // Only top-level items of the given model are looked at, and only ids inside the inclusive
    // history range count; separators and commands add nothing.
    for (int i = 0; i < model.count(); ++i) {
        const uint32_t id = model.itemAt(i)->id;
        rows += id >= CMD_FIRST_HISTORY_ENTRY && id <= CMD_LAST_HISTORY_ENTRY ? 1 : 0;
    }
    return rows;
}

// Tracks a tray menu at the cursor, its history rows (of rowsModel) drawn
// by the history menu's host; the chosen command reaches the main window as
// WM_COMMAND, so a chosen row is put on the clipboard without a paste.
void trackTrayMenu(ClipboardUI& ui, MenuModel& model, const MenuModel& rowsModel, LiveCaptureResult& live)
{
    ui.m_menuOpen = 0;
    POINT cursor = {};
    GetCursorPos(&cursor);
    // The row count comes from rowsModel, which is the history submenu for the tray menu and the
    // tracked model itself for the left-click menu.
    QuiboHistoryMenuHost host(&ui, &live, historyRowCount(rowsModel));
    MenuTrackParams params;
    params.owner = g_hwnd;
    params.x = cursor.x;
    params.y = cursor.y;
    params.digitIdLo = CMD_FIRST_HISTORY_ENTRY;
    params.digitIdHi = CMD_LAST_HISTORY_ENTRY;
    params.host = &host;
    resolveMenuAppearance(&params);
    // The chosen command reaches the main window as WM_COMMAND, so a chosen history row is put on
    // the clipboard without a paste.
    ui.trackHistoryRows(model, params, host);
    // This runs after tracking returns, so the handlers that plug-in items rely on stay in place
    // for as long as the menu is open.
    pluginMenuHooks().resetHandlers();
    trimWorkingSet();
}

void showLeftClickMenu(ClipboardUI& ui)
{
    // The owner window is brought to the foreground before the menu is built, which is the usual
    // order for a notification-area menu.
    SetForegroundWindow(g_hwnd);
    MenuModel model;
    // Any plug-in menus still open are closed before the new one is filled.
    pluginMenuHooks().closeMenus();
    LiveCaptureResult live;
    ui.showHistoryMenu(&model, 0, 0, 0, &live, 0);
    // The same model is passed twice because here the history rows sit at its top level.
    trackTrayMenu(ui, model, model, live);
}

void fillHistorySubmenu(ClipboardUI& ui, MenuModel& submenu, LiveCaptureResult& live)
{
    // The separator goes in first and the history after it. The four commands below are then
    // inserted at indexes 0 to 3, ahead of the separator, so the submenu reads: commands,
    // separator, history.
    submenu.appendSeparator();
    ui.showHistoryMenu(&submenu, 0, 0, 1, &live, 0);
    // Save and load are grayed only while the monitor reports a busy job; with no monitor they
    // stay enabled.
    const bool jobRuns = g_clipboardMonitor != nullptr && g_clipboardMonitor->jobBusy();
    const uint32_t fileFlags = jobRuns ? static_cast<uint32_t>(kMenuItemGrayed) : 0u;
    submenu.insertItem(0, CMD_SAVE_HISTORY, "&Save History...", fileFlags);
    submenu.insertItem(1, CMD_LOAD_HISTORY, "&Load History...", fileFlags);
    submenu.insertItem(2, CMD_CLEAR_HISTORY, labelWithHotkey("&Clear Entire History", kHotkeyClearHistory).getValue());
    submenu.insertItem(3, CMD_CLEAR_BITMAPS, labelWithHotkey("Clear &Bitmap Entries", kHotkeyClearBitmaps).getValue());
}

// The facet menu providers' items for the current clipboard entry, after a
// separator that goes again when none adds anything.
void addCurrentEntryItems(MenuModel& model)
{
    const std::shared_ptr<ClipboardEntry> current =
        g_clipboardMonitor != nullptr ? g_clipboardMonitor->currentEntry() : nullptr;
    // With no monitor or no current entry, nothing is added, not even the separator.
    if (!current)
        return;
    MenuItem* separator = model.appendSeparator();
    // The slot is the view state's winner, or -1 when the entry has no view state.
    const int slot = current->viewState ? current->viewState->winner : -1;
    // When the providers add no items, the separator is removed, so the menu never ends up with
    // two separators in a row.
    if (pluginMenuHooks().addFacetMenuItems(&model, current.get(), slot, FacetMenuTray, g_hwnd) == 0)
        model.removeItem(separator);
}

void showTrayMenu(ClipboardUI& ui)
{
    ui.m_manageNoTarget = 1;
    SetForegroundWindow(g_hwnd);
    MenuModel model;
    pluginMenuHooks().closeMenus();
    MenuItem* history = model.appendSubmenu("Clipboard &History");
    history->id = kTrayHistorySubmenu;
    LiveCaptureResult live;
    // The same live capture is filled while the history submenu is built and is then handed to the
    // host in trackTrayMenu.
    fillHistorySubmenu(ui, *history->submenu, live);
    model.appendItem(CMD_MANAGE, "&Search && Manage");
    model.appendItem(CMD_CLEAR_CURRENT, "C&lear Current");
    pluginMenuHooks().addTrayMenuItems(&model);
    addCurrentEntryItems(model);
    model.appendSeparator();
    model.appendItem(CMD_ENABLED, "&Enabled", g_settings.enabled != 0 ? static_cast<uint32_t>(kMenuItemChecked) : 0u);
    model.appendItem(CMD_CONFIGURE, "&Configure");
    model.appendItem(CMD_ABOUT, "&About");
    model.appendSeparator();
    model.appendItem(CMD_EXIT, "E&xit");
    // The submenu is passed as rowsModel because the tray menu keeps its history rows there, not
    // at its top level.
    trackTrayMenu(ui, model, *history->submenu, live);
}

}

LRESULT onTrayCallback(LPARAM mouseMessage)
{
    ClipboardUI* ui = boundClipboardUI();
    // With no bound UI, the callback does nothing and returns 0.
    if (ui == nullptr)
        return 0;
    switch (mouseMessage) {
    case WM_LBUTTONUP:
        if (g_trayDoubleClick) {
            // The button-up of the double click that opened the dialog.
            SetForegroundWindow(nullptr);
            g_trayDoubleClick = false;
            return 0;
        }
        showLeftClickMenu(*ui);
        return 0;
    case WM_LBUTTONDBLCLK:
        g_trayDoubleClick = true;
        // The flag is raised only for the time the dialog runs and is cleared once it returns; 1
        // is returned for the double click, else 0.
        ui->showConfigurationDialog();
        g_trayDoubleClick = false;
        return 1;
    case WM_RBUTTONUP:
        showTrayMenu(*ui);
        return 0;
    default:
        return 0;
    }
}

bool applyHideFromCapture(HWND window)
{
    return setExcludedFromCapture(window, g_settings.hidefromcapture != 0);
}

