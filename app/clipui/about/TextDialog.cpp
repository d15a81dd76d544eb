/*
 * Shows a UTF-8 text in a modal dialog's edit control. showTextDialog converts it with
 * editControlText and passes the wide string by pointer, which stays alive because DialogBoxParamW
 * returns only when the dialog ends.
 */
#include "clipui/about/TextDialog.h"

#include "base/string/EncodedStr.h"
#include "clipui/DialogLook.h"
#include "clipui/about/AboutDialogIds.h"

namespace {

INT_PTR CALLBACK textDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        setWindowIcons(dialog);
        const auto* text = reinterpret_cast<const std::wstring*>(lParam);
        HWND edit = GetDlgItem(dialog, kTextEdit);
        SetWindowTextW(edit, text->c_str());
        SetFocus(edit);
        // Puts the caret at the start with no selection.
        SendMessageW(edit, EM_SETSEL, 0, 0);
        SetForegroundWindow(dialog);
        // The focus is set.
        return FALSE;
    }
    case WM_COMMAND:
        return endDialogOnOkOrCancel(dialog, wParam) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

}

std::wstring editControlText(const char* utf8)
{
    const EncodedStr wide(utf8);
    const wchar_t* text = wide.wideOrDefault(L"");
    std::wstring shown;
    // E.g. "a\r\nb\nc" becomes "a\r\nb\r\nc": each CR of the text is dropped, and each LF gets one
    // CR in front of it.
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        if (*p == L'\r')
            continue;
        if (*p == L'\n')
            shown += L'\r';
        shown += *p;
    }
    return shown;
}

void showTextDialog(HWND owner, const char* utf8)
{
    const std::wstring text = editControlText(utf8);
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTextDialog), owner, textDialogProc,
                    reinterpret_cast<LPARAM>(&text));
}
