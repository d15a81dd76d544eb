/*
 * Runs the modal Combine dialog. It picks how joined entries are separated (newline, comma, tab,
 * space or custom text) and whether they are joined in reverse. The choices live in
 * g_combineOptions. WM_INITDIALOG shows them and only OK writes them back, so Cancel keeps the
 * last choices for the next opening. runCombineDialog reports whether OK closed the dialog.
 */
#include "base/string/EncodedStr.h"
#include "clipui/DialogLook.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageWindowState.h"

// Persists across openings; separator indexes kSeparatorButtons and must stay within 0 to 4.
CombineOptions g_combineOptions;

namespace {

// The order gives the separator index: newline 0, comma 1, tab 2, space 3, custom 4.
constexpr int kSeparatorButtons[] = {IDC_COMBINE_NEWLINE, IDC_COMBINE_COMMA, IDC_COMBINE_TAB, IDC_COMBINE_SPACE,
                                     IDC_COMBINE_CUSTOM};
constexpr int kCustomTextUnits = 256;
constexpr size_t kCustomTextBytes = 255;

void enableCustomText(HWND dialog)
{
    // The custom text field is editable only while the custom radio is ticked.
    EnableWindow(GetDlgItem(dialog, IDC_COMBINE_CUSTOM_TEXT),
                 IsDlgButtonChecked(dialog, IDC_COMBINE_CUSTOM) == BST_CHECKED ? TRUE : FALSE);
}

void storeOptions(HWND dialog)
{
    // If no radio is ticked, the separator keeps its previous value.
    for (int i = 0; i < static_cast<int>(std::size(kSeparatorButtons)); ++i) {
        if (IsDlgButtonChecked(dialog, kSeparatorButtons[i]) == BST_CHECKED) {
            g_combineOptions.separator = i;
            break;
        }
    }
    wchar_t custom[kCustomTextUnits] = {};
    GetDlgItemTextW(dialog, IDC_COMBINE_CUSTOM_TEXT, custom, kCustomTextUnits);
    String text;
    EncodedStr(custom).toUtf8String(text);
    // The custom text is kept to 255 bytes of UTF-8, after up to 256 wide units are read from the
    // field.
    if (text.len() > static_cast<int>(kCustomTextBytes))
        text.setN(text.getValueSafe(), static_cast<int>(kCustomTextBytes));
    g_combineOptions.custom = text;
    g_combineOptions.reverse = IsDlgButtonChecked(dialog, IDC_COMBINE_REVERSE) == BST_CHECKED;
}

INT_PTR CALLBACK combineDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        setWindowIcons(dialog);
        // The stored index is used unchecked, so it must be a valid position in kSeparatorButtons.
        CheckDlgButton(dialog, kSeparatorButtons[g_combineOptions.separator], BST_CHECKED);
        SetDlgItemTextW(dialog, IDC_COMBINE_CUSTOM_TEXT,
                        EncodedStr(g_combineOptions.custom.getValueSafe()).wideOrDefault(L""));
        CheckDlgButton(dialog, IDC_COMBINE_REVERSE, g_combineOptions.reverse ? BST_CHECKED : BST_UNCHECKED);
        enableCustomText(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            storeOptions(dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            // A click on any id between the first and the last separator button refreshes the
            // custom field; FALSE still leaves the message to default handling.
            if (LOWORD(wParam) >= IDC_COMBINE_NEWLINE && LOWORD(wParam) <= IDC_COMBINE_CUSTOM)
                enableCustomText(dialog);
            return FALSE;
        }
    default:
        return FALSE;
    }
}

}

bool runCombineDialog(HWND owner)
{
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MANAGE_COMBINE), owner, combineDialogProc,
                           0) == IDOK;
}
