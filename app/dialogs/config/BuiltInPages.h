#pragma once

#include <windows.h>

// The nine built-in pages of the configuration dialog, in the order of the
// page list's rows 0 to 8. Each page is a child dialog created from its
// resource with its procedure; it reads and changes configWorkingCopy() and
// calls markConfigChanged() after a change. A row without a procedure shows
// an empty page area.
struct BuiltInConfigPage
{
    int dialogId;
    DLGPROC proc;
    const wchar_t* title;
};

inline constexpr int kBuiltInConfigPageCount = 9;

enum ConfigPageRow : int
{
    kGeneralPageRow = 0,
    kHotkeysPageRow = 1,
    kPopupPageRow = 2,
    kThemePageRow = 3,
    kNotificationsPageRow = 4,
    kSecurityPageRow = 5,
    kFacetsPageRow = 6,
    kPluginsPageRow = 7,
    kUpdatesPageRow = 8,
};

// Row 0 to 8; null for any other row.
const BuiltInConfigPage* builtInConfigPage(int row);

// The page procedures, each in its page's own file.
INT_PTR CALLBACK generalPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK hotkeysPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK popupPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK themePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK notificationsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK securityPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK facetsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK pluginsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK updatesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
