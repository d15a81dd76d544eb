/*
 * Shows a modal information dialog built from the IDD_ABOUT_STORAGE resource, with the program's
 * window icons. It closes when endDialogOnOkOrCancel reports OK or Cancel, and any other message
 * gets default handling.
 */
#include "clipui/DialogLook.h"
#include "dialogs/config/ConfigPageIds.h"
#include "dialogs/config/PrivacyDialogs.h"

namespace {

INT_PTR CALLBACK storageInfoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        setWindowIcons(dialog);
        return TRUE;
    case WM_COMMAND:
        return endDialogOnOkOrCancel(dialog, wParam) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

}

void showStorageInfoDialog(HWND owner)
{
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUT_STORAGE), owner, storageInfoProc, 0);
}
