/*
 * Implements the helpers the built-in pages share to read and set their controls, and pageMessage,
 * the common dispatch that fills a page, shows applied values and routes commands. g_pageFilling
 * is set around fill and showApplied, so the notifications those calls cause are not taken for
 * user edits. Each command for which the page reports a change marks the dialog changed.
 */
#include "dialogs/config/PageControls.h"

#include "base/string/EncodedStr.h"
#include "clipui/ConfigDialogSeam.h"
#include "dialogs/config/ConfigWorkingCopy.h"

namespace {

// The largest value an int setting can hold.
constexpr unsigned long long kLargestSetting = 0x7fffffff;

// Set while a page fills its controls: the changes they report are the
// page's own doing, not the user's.
bool g_pageFilling = false;

}

MainSettings& workingSettings()
{
    return configWorkingCopy().settings;
}

bool isTicked(HWND page, int id)
{
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

void tick(HWND page, int id, bool ticked)
{
    CheckDlgButton(page, id, ticked ? BST_CHECKED : BST_UNCHECKED);
}

void enableItems(HWND page, std::initializer_list<int> ids, bool enabled)
{
    for (int id : ids)
        EnableWindow(GetDlgItem(page, id), enabled ? TRUE : FALSE);
}

void showItems(HWND page, std::initializer_list<int> ids, bool shown)
{
    for (int id : ids)
        ShowWindow(GetDlgItem(page, id), shown ? SW_SHOWNA : SW_HIDE);
}

int itemNumber(HWND page, int id)
{
    wchar_t text[32] = {};
    GetDlgItemTextW(page, id, text, static_cast<int>(sizeof(text) / sizeof(text[0])));
    const wchar_t* digit = text;
    // Leading spaces are skipped and reading stops at the first character that is not a digit, so
    // "12ab" gives 12 and "abc" gives 0.
    while (*digit == L' ')
        ++digit;
    unsigned long long value = 0;
    for (; *digit >= L'0' && *digit <= L'9'; ++digit) {
        value = value * 10 + static_cast<unsigned long long>(*digit - L'0');
        // Checked after each digit, so the 64-bit value can't overflow. "99999999999" returns
        // 2147483647.
        if (value > kLargestSetting)
            return static_cast<int>(kLargestSetting);
    }
    return static_cast<int>(value);
}

void showItemNumber(HWND page, int id, int value)
{
    SetDlgItemInt(page, id, static_cast<UINT>(value), FALSE);
}

void setItemText(HWND page, int id, const char* text)
{
    const EncodedStr wide(text);
    SetDlgItemTextW(page, id, wide.wideOrDefault(L""));
}

void addComboRow(HWND combo, const char* label)
{
    const EncodedStr wide(label);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.wideOrDefault(L"")));
}

int comboSelection(HWND page, int id)
{
    return static_cast<int>(SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0));
}

HWND pageOwner(HWND page)
{
    HWND root = GetAncestor(page, GA_ROOT);
    // Falls back to the page itself when it has no root window.
    return root != nullptr ? root : page;
}

INT_PTR pageMessage(const PageBehaviour& behaviour, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        g_pageFilling = true;
        behaviour.fill(page);
        g_pageFilling = false;
        // The page list keeps the focus.
        return FALSE;
    case kShowAppliedValuesMessage:
        if (behaviour.showApplied != nullptr) {
            g_pageFilling = true;
            behaviour.showApplied(page);
            g_pageFilling = false;
        }
        return TRUE;
    case WM_COMMAND:
        // Commands that arrive while the page is filling are ignored, and so are commands the page
        // reports as no change. Both are still answered TRUE.
        if (!g_pageFilling && behaviour.command(page, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)))
            markConfigChanged();
        return TRUE;
    default:
        return FALSE;
    }
}
