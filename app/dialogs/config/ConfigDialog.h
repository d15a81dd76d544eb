#pragma once

#include <windows.h>

class ClipboardUI;

// The modal configuration dialog "Quibo - Configuration": a list of pages on
// the left (nine built-in, then the plug-ins' pages, then the catalog row)
// and the current page in the group box on the right. At most one exists.
// The pages change the working copy (ConfigWorkingCopy.h); OK and Apply
// apply it to the running program, Cancel drops it. UI thread only.
//
// Where the functions live:
//   ConfigDialogFrame.cpp   opening, the page list and switch, the frame's
//                           buttons, the calls installed into the shell
//   ConfigDialogApply.cpp   OK and Apply
//   PluginConfigPages.cpp   the plug-ins' pages

// Installs the dialog into the shell (run, window, mark changed, open at a
// page) and the pending storage mode into the plug-in host.
void installConfigDialog();

// Runs the dialog modally; its result (IDOK, IDCANCEL or the Exit button).
INT_PTR runConfigDialog();
// The open dialog, null while it is closed.
HWND configDialogHandle();
// Enables Apply of the open dialog (message kConfigChangedMessage).
void enableConfigApply();
// Selects row i of the open dialog's list and posts the selection change,
// so that the normal path switches the page; false when it is closed.
bool selectConfigPage(int row);
// The dialog open: switches to row i and brings the dialog forward. Closed:
// row i becomes the start page and, with an owner, the owner opens it.
void openConfigDialogOnPage(ClipboardUI* owner, int row);
// The storage mode as plug-ins see it: the working copy's while the dialog
// is open, else the setting.
int configPendingStorageMode();

// The page index the dialog shows, and opens at next time.
int currentConfigPageRow();
// The page window shown, null for none.
HWND currentConfigPageWindow();

// The row after the nine built-in pages: a separator when plug-in pages
// follow, and the first plug-in page's row.
inline constexpr int kFirstSeparatorRow = 9;
inline constexpr int kFirstPluginPageRow = 10;

// Sent by enableConfigApply, no parameters.
inline constexpr UINT kConfigChangedMessage = 0x1400;
// The one-off timer that brings the dialog forward a second after it opened.
inline constexpr UINT_PTR kBringForwardTimer = 0;
inline constexpr UINT kBringForwardDelayMs = 1000;
// Where a page sits in the group box, in dialog client pixels.
inline constexpr int kPageOffsetX = 10;
inline constexpr int kPageOffsetY = 14;

// The result of "Exit Quibo".
inline constexpr INT_PTR kConfigExitResult = 1011;
