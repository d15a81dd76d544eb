#pragma once

#include "api/timer/TimerClient.h"
#include "base/string/String.h"
#include "clipmon/PasteRetryState.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class ClipboardEntry;
class EntryPreview;
class MenuModel;
class QuiboHistoryMenuHost;
struct MenuTrackParams;
struct LiveCaptureResult;

// The program's user interface, bound to the hidden main window: every
// message of that window reaches handleMessage. One per process, created by
// the start-up after the main window and ClipboardMonitor, deleted in the
// shutdown sequence. UI thread only; menus, dialogs and message boxes run
// nested message loops inside the handlers, so handlers re-enter and the
// guards below tell them what is open.
//
// Where the members live:
//   ClipboardUI.cpp           construction and destruction, the stop steps,
//                             the configuration and manage windows, quitting
//   MainWindowMessages.cpp    the main window's messages, commands and
//                             window timers
//   HistoryMenu.cpp           the popup history menu: building, placing and
//                             tracking it, the restore of a row
//   HistoryMenuPreview.cpp    the preview of the highlighted item, the
//                             object's timers
//   PasteSequence.cpp         the paste sequence's deferred callbacks, the
//                             keystroke and the follow-ups
//   PasteTarget.cpp           the paste target's edit control and its checks
//   PlainTextPaste.cpp        the plain-text paste and the full entry's
//                             return to the clipboard
//   HotkeyActions.cpp         the program's hotkeys, the search window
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
    // Kills the plain-text restore's timer and forgets the entry it waits
    // to write back.
    void stopPlaintextRestore();
    // Kills the preview timer, forgets the highlighted item and closes the
    // preview.
    void resetPreview();

    void showConfigurationDialog();
    void showManageWindow(HWND parent);
    // The Search & Manage window for a search; with takeTarget the
    // foreground window receives what is chosen in it.
    void showSearchWindow(int takeTarget);
    void toggleEnabled();

    // The popup history menu (HistoryMenu.cpp). With pastePopup the popup of
    // the history hotkey: its own model, tracked here at the caret or the
    // configured place, and the chosen entry pasted. Without, only the given
    // model is filled (the tray's menus). countTopItems: the plug-ins' items
    // at the top count for the default selection; traySubmenu: the model is
    // the tray menu's "Clipboard &History"; liveRecord: where the live
    // clipboard is read to (null for an own record); plainText: the popup
    // pastes plain text.
    void showHistoryMenu(MenuModel* model, int pastePopup, int countTopItems, int traySubmenu,
                         LiveCaptureResult* liveRecord, int plainText);
    // Tracks a menu whose history rows the host draws (the popup, the tray's
    // menus): the host gets its one view repair while the menu is open, and
    // the preview is hidden when it closes. The chosen command id, 0 for
    // none.
    uint32_t trackHistoryRows(MenuModel& model, const MenuTrackParams& params, QuiboHistoryMenuHost& host);

    // The paste sequence (PasteSequence.cpp): the focus goes back to the
    // target and, with paste, the keystroke follows.
    void startPasteSequence(int paste);
    // Pastes what the clipboard holds into the foreground window; inside the
    // popup only asks its own sequence to paste.
    void pasteToForegroundWindow();
    // The text goes on the clipboard and is pasted into the foreground
    // window.
    void putOnClipboardAndPaste(const char* text);
    // Notes the target's focused edit control, its selection and whether it
    // is an in-place rename box (PasteTarget.cpp).
    void classifyPasteTarget(HWND target);

    // The preview of the highlighted menu item (HistoryMenuPreview.cpp). The
    // anchor is the item's lines across the whole menu window on screen:
    // the preview goes beside it, never over the menu.
    void armEntryPreview(const std::shared_ptr<ClipboardEntry>& entry, const RECT& anchor);
    // The same for an entry a plug-in hosts, which is not in the history.
    void armHostedEntryPreview(const std::shared_ptr<ClipboardEntry>& entry, const RECT& anchor);
    void armTransientPreview(ClipboardEntry* entry, const char* header, const RECT& anchor);
    void hidePreview();
    // TAB in the menu: the preview at once, or its next view.
    void onPreviewKey(bool backwards);
    // The popup's one view-cache repair, once its first paint is done.
    void armMenuViewRepair();

    void onTimer(int id) override;

    // The Search & Manage window was opened without a paste target; it then
    // offers "&Close" instead of "&Paste".
    int m_manageNoTarget = 0;

    // The paste and the popup (HistoryMenu.cpp, PasteSequence.cpp).
    // The window that receives the paste; null when none.
    HWND m_pasteTarget = nullptr;
    // The edit control that had the focus in the target: its parent and the
    // selection it had.
    HWND m_targetEditParent = nullptr;
    int m_targetSelStart = 0;
    int m_targetSelEnd = 0;
    // The chosen entry is on the clipboard and is to be pasted.
    int m_pasteRequested = 0;
    // The next activation of the target does nothing (a tray choice).
    int m_skipNextActivation = 0;
    // The popup of a hotkey is being tracked.
    int m_menuOpen = 0;
    int m_countTopItems = 0;
    int m_plaintextPopup = 0;
    // Plug-in items inserted at the top of the open popup.
    int m_topItemCount = 0;
    int m_renameViaF2 = 0;
    int m_renameViaShiftF6 = 0;
    int m_targetIsDialog = 0;
    // The full entry goes back on the clipboard after a plain-text paste.
    PasteRetryState m_pendingPlaintextRestore;

    // The highlighted menu item, for the preview: a history entry, an entry
    // a plug-in hosts, or the live clipboard's row (its entry, not owned,
    // and its status line).
    std::shared_ptr<ClipboardEntry> m_curmenuitemhilight;
    std::shared_ptr<ClipboardEntry> m_curmenuitemhilighthosted;
    ClipboardEntry* m_transientmenuitemhilight = nullptr;
    String m_transientmenuitemhilightheader;
    RECT m_previewAnchor = {};
    bool m_previewDark = false;
    int m_previewThemeMode = 0;
    // The open preview; owned.
    EntryPreview* m_entrypreview = nullptr;

protected:
    int onDeferredCallback(int p1, int p2) override;

private:
    void onCommand(int id);
    LRESULT onWindowTimer(WPARAM id, LPARAM lParam);
    LRESULT onHotkey(WPARAM id, LPARAM lParam);
    void restoreHistoryEntry(int index);
    // One recall of a history entry, for the donation prompt.
    void countRecall();
    // The paste sequence's steps (PasteSequence.cpp, PasteTarget.cpp).
    void activateTarget();
    void sendPasteKeys();
    void pasteNextOfAll();
    // False when the keystroke must not go: the target lost the foreground
    // to another thread, is hidden or stays cloaked.
    bool targetReadyForKeys(HWND target);
    void abandonPaste();
    void restoreTargetEdit();
    // The plain-text paste (PlainTextPaste.cpp): the entry's text on the
    // clipboard, the full entry back later; the write's state.
    uint32_t pastePlainText(const std::shared_ptr<ClipboardEntry>& entry, uint32_t historyWrite);
    bool wantsPlainText();
    void pasteLiveClipboard();
    void runPlaintextRestoreStep();
    void quit();
    void postHistoryLoadNotices();
    // With "clearonlock" on, locking the session empties the history and the
    // clipboard without asking.
    void clearOnLock();
    void onPreviewTimer();
    void startPreviewDelay(const RECT& anchor);

    bool m_sessionNotifications = false;
    // The host of the history menu being tracked, for its view repair.
    QuiboHistoryMenuHost* m_historyMenuHost = nullptr;
};

// Menus and modal dialogs of the shell being tracked; the age limit and the
// history's deferred work wait while one is open.
extern int g_menuDepth;
// A modal dialog of the shell runs that takes no commands meanwhile.
extern int g_uiBusy;

// Brings a window that is already open to the front, also when another
// thread owns the foreground.
void bringWindowToFront(HWND window);
