/*
 * Runs the two modal dialogs that notices open: one about sensitive content on the clipboard and
 * one about Windows clipboard history. On WM_INITDIALOG both procedures give the dialog the shell
 * look and tell an optional observer the dialog's window and resource. The look stores a heap
 * DialogHeaderStyle in DWLP_USER, which commonDialogMessage frees on WM_DESTROY. The sensitive
 * dialog opens at most once at a time through g_sensitiveDialogOpen, and the history dialog raises
 * g_noticeDialogDepth while it runs.
 */
#include "clipui/notices/NoticeDialogs.h"

#include "base/string/EncodedStr.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipmon/SensitiveClipboardClear.h"
#include "clipui/DialogLook.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/ProgramObjects.h"
#include "clipui/ReminderIntervals.h"
#include "clipui/SettingsRouting.h"
#include "clipui/notices/Notices.h"
#include "clipui/notices/WindowsClipboardHistory.h"

namespace {

// Called with each dialog as it initialises; null means no observer.
NoticeDialogObserver g_noticeDialogObserver = nullptr;

// The large bold heading wraps where its line is too long for the dialog;
// it grows to show the lines it wraps to, at most this many more.
constexpr int kHeadingGrowthLines = 2;

// The text goes through EncodedStr to the wide API; if it has no wide form, the control gets empty
// text.
void setControlText(HWND dialog, int control, const char* text)
{
    const EncodedStr wide(text);
    SetDlgItemTextW(dialog, control, wide.wideOrDefault(L""));
}

// The shell's dialog look: its icons, and the header it keeps until the
// dialog is destroyed, as tall as its text.
void applyShellLook(HWND dialog, int titleId, int iconId)
{
    setWindowIcons(dialog);
    // The header is allocated here and stays with the dialog window until releaseShellLook frees
    // it.
    auto* header = new DialogHeaderStyle(applyDialogHeaderStyle(dialog, titleId, iconId));
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(header));
    growTextToFit(dialog, titleId, kHeadingGrowthLines);
}

// DWLP_USER is cleared before the header is freed. A dialog that never got a header holds 0, and
// deleting null does nothing.
void releaseShellLook(HWND dialog)
{
    auto* header = reinterpret_cast<DialogHeaderStyle*>(GetWindowLongPtrW(dialog, DWLP_USER));
    SetWindowLongPtrW(dialog, DWLP_USER, 0);
    if (header != nullptr)
        releaseDialogHeaderStyle(*header);
    delete header;
}

// What both dialogs answer alike: their white, and the end of their look.
INT_PTR commonDialogMessage(HWND dialog, UINT message, WPARAM wParam)
{
    // After the release, FALSE leaves WM_DESTROY to default handling.
    if (message == WM_DESTROY) {
        releaseShellLook(dialog);
        return FALSE;
    }
    return whiteDialogBrush(message, wParam);
}

void tellObserver(HWND dialog, int resource)
{
    if (g_noticeDialogObserver != nullptr)
        g_noticeDialogObserver(dialog, resource);
}

// Passes the monitor's sensitive mark, or a default mark when there is no monitor, to the clear
// and acts on the outcome. It may forget the sensitive state, end the dialog with the Clear id, or
// show the failure and leave the dialog open for another try.
void clearSensitiveClipboardFrom(HWND dialog)
{
    const SensitiveMark mark = g_clipboardMonitor != nullptr ? g_clipboardMonitor->sensitiveClipboardMark() : SensitiveMark();
    const SensitiveClearOutcome outcome = sensitiveClearOutcome(clearSensitiveClipboard(g_hwnd, mark));
    if (outcome.forgetState)
        setSensitiveContentPresent(false);
    if (outcome.closeDialog) {
        EndDialog(dialog, kSensitiveClearButton);
        return;
    }
    if (outcome.showFailure)
        showMessageBox(dialog,
                       "Quibo could not clear the clipboard. It may be in use by another application. Try again.",
                       "Quibo - Clipboard not cleared", MB_ICONERROR);
}

INT_PTR CALLBACK sensitiveDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        applyShellLook(dialog, kSensitiveTitle, kSensitiveIcon);
        setControlText(dialog, kSensitiveReminderLine,
                       sensitiveReminderLine(g_settings.sensitiveremindinterval).getValue());
        tellObserver(dialog, kSensitiveContentDialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kSensitiveClearButton:
            clearSensitiveClipboardFrom(dialog);
            return TRUE;
        // Saves the marked clipboard text through the monitor when there is one, then ends the
        // dialog in either case.
        case kSensitiveSaveButton:
            if (g_clipboardMonitor != nullptr)
                g_clipboardMonitor->forceSaveClipboardText(g_clipboardMonitor->sensitiveClipboardMark());
            EndDialog(dialog, kSensitiveSaveButton);
            return TRUE;
        // OK and Cancel end the dialog with their own id.
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return commonDialogMessage(dialog, message, wParam);
    }
}

// The don't-ask box is read whichever button closed the dialog, and settings are committed only
// when its value changed.
void closeWindowsHistoryDialog(HWND dialog, int result)
{
    const int dontAsk = IsDlgButtonChecked(dialog, kWindowsHistoryDontAskCheck) == BST_CHECKED ? 1 : 0;
    if (dontAsk != g_settings.historynotice_dontask) {
        g_settings.historynotice_dontask = dontAsk;
        commitSettings();
    }
    EndDialog(dialog, result);
}

INT_PTR CALLBACK windowsHistoryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        applyShellLook(dialog, kWindowsHistoryTitle, kWindowsHistoryIcon);
        CheckDlgButton(dialog, kWindowsHistoryDontAskCheck,
                       g_settings.historynotice_dontask != 0 ? BST_CHECKED : BST_UNCHECKED);
        tellObserver(dialog, kWindowsHistoryDialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kWindowsHistoryTurnOffButton:
            // A failed change is reported, but the dialog still closes with the turn-off result.
            if (!turnOffWindowsClipboardHistory())
                showMessageBox(dialog,
                               "Quibo couldn't change the Windows setting. You can turn it off yourself in Windows "
                               "Settings > System > Clipboard.",
                               "Quibo", MB_ICONWARNING);
            closeWindowsHistoryDialog(dialog, kWindowsHistoryTurnOffButton);
            return TRUE;
        case kWindowsHistoryKeepButton:
        case IDCANCEL:
            closeWindowsHistoryDialog(dialog, LOWORD(wParam));
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return commonDialogMessage(dialog, message, wParam);
    }
}

}

// Zero or negative minutes mean reminders are off; any other value is shown through
// reminderIntervalLabel.
String sensitiveReminderLine(int minutes)
{
    if (minutes <= 0)
        return String("Recurring reminders are turned off.");
    return StringPrintf("Quibo will remind you every %s while this stays on the clipboard.",
                        reminderIntervalLabel(minutes));
}

// Returns without a dialog when one is already open, nothing sensitive is present, there is no
// monitor, or the monitor's mark is not valid. The dialog has no owner window, and the flag is
// cleared when the modal call returns.
void openSensitiveContentDialog()
{
    if (g_sensitiveDialogOpen || !g_sensitivePresent || g_clipboardMonitor == nullptr ||
        !g_clipboardMonitor->sensitiveClipboardMark().valid)
        return;
    g_sensitiveDialogOpen = true;
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kSensitiveContentDialog), nullptr, sensitiveDialogProc,
                    0);
    g_sensitiveDialogOpen = false;
}

// The depth stays raised for as long as the modal dialog runs.
void runWindowsHistoryDialog()
{
    ++g_noticeDialogDepth;
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kWindowsHistoryDialog), nullptr,
                    windowsHistoryDialogProc, 0);
    --g_noticeDialogDepth;
}

// Swaps in the observer and returns the previous one, so a caller can restore it.
NoticeDialogObserver setNoticeDialogObserver(NoticeDialogObserver observer)
{
    const NoticeDialogObserver previous = g_noticeDialogObserver;
    g_noticeDialogObserver = observer;
    return previous;
}
