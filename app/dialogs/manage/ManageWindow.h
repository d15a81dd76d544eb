#pragma once

// The Search & Manage window: the history list with its type filters and
// live search, and the actions on the selected entries. One window at a
// time; it runs on the UI thread, modally in the program. Where the members
// live:
//   ManageWindow.cpp       opening, closing, the frame's messages, layout,
//                          splitter, search toggles, placement, buttons
//   ManageHistoryList.cpp  filling the list in slices, rows, the pending
//                          selection, clicks, drag and drop, row repair
//   ManageSearch.cpp       search jobs on the worker, the background pass
//   ManageActions.cpp      the More menu and the actions on entries
//   CombineDialog.cpp, EditEntryDialog.cpp  the two dialogs of the actions

#include "base/string/String.h"
#include "search/SearchWorker.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

class ClipboardEntry;
class MenuModel;

// Messages and timers of the window.
enum ManageWindowMessage : UINT
{
    // ClipboardMonitor: the history list changed (no parameters).
    kManageHistoryChanged = 0x800,
    // The next slice of a fill of the list.
    kManageFillContinue = WM_APP + 0x31,
    // A report of the search worker (lParam: the SearchReport, taken).
    kManageSearchReport = WM_APP + 0x32,
};
inline constexpr UINT_PTR MANAGESEARCH_TIMERID = 0x4D53;
inline constexpr UINT kManageSearchTickMs = 15;
// A slice of a fill stops after this long and resumes on the next message.
inline constexpr DWORD kManageFillSliceMs = 10;

// Commands of the More menu.
enum ManageMenuCommand : int
{
    kManageCmdSetCurrent = 40001,
    kManageCmdEdit = 40002,
    kManageCmdDelete = 40003,
    kManageCmdMoveToTop = 40004,
    kManageCmdSelectAll = 40005,
    kManageCmdClearAll = 40006,
    kManageCmdImport = 40007,
    kManageCmdExport = 40008,
    kManageCmdCombine = 40009,
};

// How the window was opened: to manage the history (button "&Close"), or to
// choose an entry to paste ("&Paste", above other windows).
enum class ManageMode : int
{
    Manage,
    Paste,
};

// What the entry menu offers, from the window's state.
struct EntryMenuState
{
    int selectedRows = 0;
    bool hasCurrentEntry = false;
    bool currentIsText = false;
    bool pasteMode = false;
    bool bundleJobRunning = false;
};
// The window's own items of the More menu (plug-in items follow them).
void fillEntryMenu(MenuModel& model, const EntryMenuState& state);

// The result the dialog ends with.
inline constexpr INT_PTR kManageEndedWithCurrent = 1;
inline constexpr INT_PTR kManageEndedOtherwise = 2;

// Runs the window modally (the program) and returns how it ended.
INT_PTR runManageWindow(HWND parent, ManageMode mode);
// Creates it without a loop of its own: the caller pumps, and the window
// destroys itself where the modal one would end (tests, benchmarks).
HWND createManageWindow(HWND parent, ManageMode mode);
// The open window; null when none.
HWND manageWindowHandle();
// How the last window ended (for one created without a loop).
INT_PTR lastManageWindowResult();
// The window's quick pass has listed every row it will list (the
// background pass may add more); false while it fills or without a window.
bool manageListFilled();
// No search runs: the quick pass and the background pass are over.
bool manageSearchIdle();

// Installs the window as the shell's Search & Manage window.
void installManageWindow();

// Separator text of the combine: backslash sequences as typed, at most
// size - 1 bytes, NUL-terminated.
size_t unescapeSeparator(const char* text, char* buffer, size_t size);
// 0: nothing to do; 1: the clipboard's entry was deleted and entries remain;
// 2: it was deleted and none remain.
int clipboardAfterDelete(const std::vector<ClipboardEntry*>& deleted, const ClipboardEntry* clipboardEntry,
                         int remaining);
