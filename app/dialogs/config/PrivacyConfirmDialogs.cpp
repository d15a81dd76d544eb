/*
 * Shows one of three modal yes/no confirmations. confirmationDialog picks the resource, the button
 * ids and the don't-ask setting for the kind of confirmation asked for. confirmPrivacyChoice
 * passes the address of that description to the dialog, which keeps it in DWLP_USER. The
 * description lives on confirmPrivacyChoice's stack and stays valid because DialogBoxParamW
 * returns only after the dialog has ended.
 */
#include "clipui/DialogLook.h"
#include "dialogs/config/ConfigPageIds.h"
#include "dialogs/config/PageControls.h"
#include "dialogs/config/PrivacyDialogs.h"

namespace {

// The three confirmations differ only in their resource, their buttons and
// the don't-ask value they set.
struct ConfirmationDialog
{
    int resource;
    int confirmButton;
    int declineButton;
    int dontAskBox;
    // A member pointer into MainSettings; it is set to 1 on the working copy when the user
    // confirms with the box ticked.
    int MainSettings::*dontAsk;
};

ConfirmationDialog confirmationDialog(PrivacyConfirmation confirmation)
{
    switch (confirmation) {
    case PrivacyConfirmation::DisableFiltering:
        return {IDD_DISABLE_FILTERING, IDC_DISABLE_FILTERING_YES, IDC_DISABLE_FILTERING_NO,
                IDC_DISABLE_FILTERING_DONT_ASK, &MainSettings::sensitive_disable_confirm_dontask};
    case PrivacyConfirmation::ClearOnLock:
        return {IDD_CLEAR_ON_LOCK, IDC_CLEAR_ON_LOCK_YES, IDC_CLEAR_ON_LOCK_NO, IDC_CLEAR_ON_LOCK_DONT_ASK,
                &MainSettings::clearonlock_confirm_dontask};
    case PrivacyConfirmation::HideFromCapture:
    // Any other value falls back to the hide-from-capture dialog.
    default:
        return {IDD_HIDE_FROM_CAPTURE, IDC_HIDE_FROM_CAPTURE_YES, IDC_HIDE_FROM_CAPTURE_NO,
                IDC_HIDE_FROM_CAPTURE_DONT_ASK, &MainSettings::hidefromcapture_confirm_dontask};
    }
}

INT_PTR CALLBACK confirmationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        setWindowIcons(dialog);
        return TRUE;
    case WM_COMMAND: {
        const auto* confirmation = reinterpret_cast<const ConfirmationDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
        const int id = LOWORD(wParam);
        // Messages can arrive before WM_INITDIALOG has stored the pointer; those are left
        // unhandled.
        if (confirmation == nullptr)
            return FALSE;
        if (id == confirmation->confirmButton) {
            if (isTicked(dialog, confirmation->dontAskBox))
                workingSettings().*confirmation->dontAsk = 1;
            EndDialog(dialog, kPrivacyConfirmed);
            return TRUE;
        }
        // Closing the window or pressing Escape arrives as IDCANCEL and declines, just like the No
        // button.
        if (id == confirmation->declineButton || id == IDCANCEL) {
            EndDialog(dialog, kPrivacyDeclined);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

}

int confirmPrivacyChoice(HWND owner, PrivacyConfirmation confirmation)
{
    const ConfirmationDialog dialog = confirmationDialog(confirmation);
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(dialog.resource), owner,
                                           confirmationProc, reinterpret_cast<LPARAM>(&dialog));
    // Any other result, including -1 when the dialog cannot be created, counts as declined.
    return result == kPrivacyConfirmed ? kPrivacyConfirmed : kPrivacyDeclined;
}
