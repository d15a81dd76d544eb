/*
 * Runs the modal editor for the text of one history entry. runEditEntryDialog passes a pointer to
 * a copy of the text as lParam, and the procedure keeps it in DWLP_USER. On OK the edit control's
 * whole text is read, converted to UTF-8 and written into that copy, and only then is the caller's
 * string replaced. A read or conversion failure shows a message and keeps the dialog open, so the
 * entry is unchanged unless OK succeeds.
 */
#include "base/string/EncodedStr.h"
#include "clipui/DialogLook.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/tray/TrayState.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageWindowState.h"

#include <vector>

namespace {

// The same cap sets the control's limit and rejects longer text when reading, so whatever the
// control accepts can be read back.
constexpr int kEditTextLimit = 0x3FFFFFFE;

// The control's whole text; false when it could not be read in full.
bool readEditText(HWND edit, std::vector<wchar_t>& out)
{
    // A length of 0 is valid for empty text, so the last error is cleared first and only a nonzero
    // error marks a failure.
    SetLastError(0);
    const int length = GetWindowTextLengthW(edit);
    if ((length == 0 && GetLastError() != 0) || length > kEditTextLimit)
        return false;
    // One extra unit holds the terminator.
    out.assign(static_cast<size_t>(length) + 1, L'\0');
    SetLastError(0);
    const int read = GetWindowTextW(edit, out.data(), length + 1);
    // A count that differs from the length read just before means the text was not read in full.
    if (read != length || (read == 0 && GetLastError() != 0))
        return false;
    return true;
}

INT_PTR CALLBACK editDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        setWindowIcons(dialog);
        applyHideFromCapture(dialog);
        HWND edit = GetDlgItem(dialog, IDC_EDIT_ENTRY_TEXT);
        SendMessageW(edit, EM_SETLIMITTEXT, kEditTextLimit, 0);
        // lParam points to the String owned by runEditEntryDialog, which outlives the modal
        // dialog.
        const String& text = *reinterpret_cast<String*>(lParam);
        SetWindowTextW(edit, EncodedStr(text.getValueSafe()).wideOrDefault(L""));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            std::vector<wchar_t> wide;
            if (!readEditText(GetDlgItem(dialog, IDC_EDIT_ENTRY_TEXT), wide)) {
                showMessageBox(dialog, "The edited text could not be read. The history entry was not changed.", "Quibo",
                               MB_ICONHAND);
                return TRUE;
            }
            String text;
            if (EncodedStr(wide.data()).toUtf8String(text) < 0) {
                showMessageBox(dialog, "The edited text could not be converted. The history entry was not changed.",
                               "Quibo", MB_ICONHAND);
                return TRUE;
            }
            *reinterpret_cast<String*>(GetWindowLongPtrW(dialog, DWLP_USER)) = text;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}

bool runEditEntryDialog(HWND owner, String& text)
{
    // Edits go into a copy, so Cancel or a failed read leaves the caller's text as it was.
    String edited = text;
    if (DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MANAGE_EDIT), owner, editDialogProc,
                        reinterpret_cast<LPARAM>(&edited)) != IDOK)
        return false;
    text = edited;
    return true;
}
