/*
 * Runs the modal "About sensitive-content filtering" dialog on a copy of the caller's
 * SensitiveFilteringChoice, whose address is kept in DWLP_USER from WM_INITDIALOG on. The layout
 * switches between two heights. With the filter off, an explanatory line and an enable button
 * appear, the interval box is disabled and OK and Cancel move down. Enabling the filter switches
 * to the shorter layout. OK reads the interval row into the copy, and runSensitiveFilteringDialog
 * copies it back only in that case.
 */
#include "clipui/DialogLook.h"
#include "clipui/ReminderIntervals.h"
#include "dialogs/config/ConfigPageIds.h"
#include "dialogs/config/PageControls.h"
#include "dialogs/config/PrivacyDialogs.h"

namespace {

// The two layouts in dialog units: with the filter off the dialog grows by
// the line that says so and its "&Enable detection" button.
constexpr int kOkLeft = 141;
constexpr int kCancelLeft = 195;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonsTopFilterOn = 140;
constexpr int kButtonsTopFilterOff = 176;
constexpr int kClientHeightFilterOn = 160;
constexpr int kClientHeightFilterOff = 196;

// Only valid once WM_INITDIALOG has stored the pointer; every caller runs from that point on.
SensitiveFilteringChoice& filteringChoiceOf(HWND dialog)
{
    return *reinterpret_cast<SensitiveFilteringChoice*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void placeFilteringButton(HWND dialog, int id, int left, int top)
{
    RECT box = {left, top, left + kButtonWidth, top + kButtonHeight};
    // MapDialogRect turns the dialog units into pixels for the dialog's font before the button is
    // moved and sized.
    MapDialogRect(dialog, &box);
    SetWindowPos(GetDlgItem(dialog, id), nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Resizes the client area to its height in dialog units around the
// window's vertical centre.
void setFilteringClientHeight(HWND dialog, int dialogUnits)
{
    RECT wanted = {0, 0, 0, dialogUnits};
    MapDialogRect(dialog, &wanted);
    RECT window = {};
    RECT client = {};
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // The frame is whatever the window adds around its client area: a 330-pixel window with a
    // 300-pixel client gives 30. If the wanted height maps to 392 pixels, the window becomes 422
    // high and its top moves so that the old centre stays the centre.
    const int frame = (window.bottom - window.top) - (client.bottom - client.top);
    const int height = frame + wanted.bottom;
    const int centre = (window.top + window.bottom) / 2;
    SetWindowPos(dialog, nullptr, window.left, centre - height / 2, window.right - window.left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void applyFilteringLayout(HWND dialog, bool filterOn)
{
    // The off-only line and button are hidden once the filter is on, and an interval can only be
    // chosen while it is on. The two heights differ by 36 dialog units.
    showItems(dialog, {IDC_ABOUT_FILTERING_OFF_TEXT, IDC_ABOUT_FILTERING_ENABLE}, !filterOn);
    enableItems(dialog, {IDC_ABOUT_FILTERING_INTERVAL}, filterOn);
    const int top = filterOn ? kButtonsTopFilterOn : kButtonsTopFilterOff;
    placeFilteringButton(dialog, IDOK, kOkLeft, top);
    placeFilteringButton(dialog, IDCANCEL, kCancelLeft, top);
    setFilteringClientHeight(dialog, filterOn ? kClientHeightFilterOn : kClientHeightFilterOff);
}

void initialiseFilteringDialog(HWND dialog, SensitiveFilteringChoice& choice)
{
    setWindowIcons(dialog);
    HWND intervals = GetDlgItem(dialog, IDC_ABOUT_FILTERING_INTERVAL);
    for (const ReminderInterval& interval : kReminderIntervals)
        addComboRow(intervals, interval.label);
    // The rows are added first, then the selection is set to the row that reminderIntervalRow
    // gives for the stored minutes.
    SendMessageW(intervals, CB_SETCURSEL, static_cast<WPARAM>(reminderIntervalRow(choice.reminderMinutes)), 0);
    applyFilteringLayout(dialog, choice.filterOn != 0);
}

void takeFilteringChoice(HWND dialog, SensitiveFilteringChoice& choice)
{
    const int row = comboSelection(dialog, IDC_ABOUT_FILTERING_INTERVAL);
    // With no selection, or a row past kReminderIntervals, the minutes stay as they were; the
    // filter state is not read here.
    if (row >= 0 && row < kReminderIntervalCount)
        choice.reminderMinutes = kReminderIntervals[row].minutes;
}

INT_PTR CALLBACK filteringProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        initialiseFilteringDialog(dialog, filteringChoiceOf(dialog));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ABOUT_FILTERING_ENABLE:
            // Enabling only changes the dialog's copy and its layout, so Cancel afterwards still
            // discards it. The dialog offers no way to turn the filter off.
            filteringChoiceOf(dialog).filterOn = 1;
            applyFilteringLayout(dialog, true);
            // Focus moves to the interval box, which was disabled until now.
            SetFocus(GetDlgItem(dialog, IDC_ABOUT_FILTERING_INTERVAL));
            return TRUE;
        case IDOK:
            takeFilteringChoice(dialog, filteringChoiceOf(dialog));
            EndDialog(dialog, kPrivacyConfirmed);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, kPrivacyDeclined);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

}

int runSensitiveFilteringDialog(HWND owner, SensitiveFilteringChoice* choice)
{
    // With no choice to edit, no dialog is shown.
    if (choice == nullptr)
        return kPrivacyDeclined;
    // The dialog changes its own copy, so that Cancel after "&Enable
    // detection" leaves the caller's as it was.
    SensitiveFilteringChoice edited = *choice;
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUT_FILTERING), owner,
                                           filteringProc, reinterpret_cast<LPARAM>(&edited));
    // Any result but OK, including a failed DialogBoxParamW, leaves *choice untouched.
    if (result != kPrivacyConfirmed)
        return kPrivacyDeclined;
    *choice = edited;
    return kPrivacyConfirmed;
}
