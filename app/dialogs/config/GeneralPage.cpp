/*
 * Edits the General page's part of the settings working copy: the ignore and behaviour check
 * boxes, the paste key, the history size, the autostart mode, the tray icon and the copy sound.
 * generalPageProc passes messages to pageMessage, which calls fillGeneralPage at WM_INITDIALOG,
 * onGeneralCommand for each command, and showAppliedGeneralValues after OK or Apply. Filling and
 * reading the check boxes share one table that maps each box to a MainSettings member. Only the
 * tray box can open a notice, and that notice's "don't show" answer goes straight into g_settings.
 */
#include "dialogs/config/BuiltInPages.h"

#include "base/PathText.h"
#include "base/Utf8Conversions.h"
#include "base/string/EncodedStr.h"
#include "base/string/String.h"
#include "clipui/MainSettings.h"
#include "clipui/tray/TrayState.h"
#include "datafolder/ProgramFolder.h"
#include "dialogs/config/ConfigDialogIds.h"
#include "dialogs/config/ConfigWorkingCopy.h"
#include "dialogs/config/PageControls.h"
#include "dialogs/config/SoundFileDialog.h"

#include <cwchar>
#include <cwctype>

namespace {

// Icons are numbered 0 to 29, and stepIcon wraps within that range.
constexpr int kIconCount = 30;
constexpr int kIconPictureSize = 16;
// The picture sits this much below the centre of its group box, clear of
// the box's top line.
constexpr int kIconPictureDrop = 5;

struct GeneralCheckbox
{
    int id;
    int MainSettings::*member;
};

// The same pointer-to-member serves fillGeneralPage's tick and the click handler's store of 1 or
// 0. The systray entry is stored by onTrayBox instead.
constexpr GeneralCheckbox kGeneralCheckboxes[] = {
    {kIgnoreTextCheck, &MainSettings::notextentries},
    {kIgnoreBitmapCheck, &MainSettings::nobmpentries},
    {kIgnoreFileListCheck, &MainSettings::nofileentries},
    {kIgnoreOtherCheck, &MainSettings::nootherentries},
    {kClearLastOnResetCheck, &MainSettings::clearlastonreset},
    {kPlaySoundCheck, &MainSettings::play_wav_copy},
    {kSystrayCheck, &MainSettings::systray},
};

void showIcon(HWND page)
{
    SendDlgItemMessageW(page, kIconPicture, STM_SETICON,
                        reinterpret_cast<WPARAM>(trayIconImage(workingSettings().icon)), 0);
}

void enableDependentControls(HWND page)
{
    // The icon controls follow the systray setting, and the sound button follows the play-sound
    // setting.
    enableItems(page, {kPreviousIconButton, kNextIconButton, kIconPicture}, workingSettings().systray != 0);
    enableItems(page, {kSoundFileButton}, workingSettings().play_wav_copy != 0);
}

void centreIconPicture(HWND page)
{
    RECT group = {};
    GetWindowRect(GetDlgItem(page, kIconGroup), &group);
    // GetWindowRect gives screen coordinates. Mapping the rectangle's two corners into the page's
    // client coordinates lets SetWindowPos use them.
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&group), 2);
    // For example, a group from x 10 to 110 puts the 16-pixel picture at (10 + 110 - 16) / 2 = 52,
    // which is centred. y is worked out the same way, then lowered by 5.
    const int x = (group.left + group.right - kIconPictureSize) / 2;
    const int y = (group.top + group.bottom - kIconPictureSize) / 2 + kIconPictureDrop;
    SetWindowPos(GetDlgItem(page, kIconPicture), nullptr, x, y, kIconPictureSize, kIconPictureSize,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Apply holds the history size to its limits and leaves the autostart mode
// that could be put in force.
void showAppliedGeneralValues(HWND page)
{
    showItemNumber(page, kHistorySizeEdit, workingSettings().historysize);
    // The mode is used directly as the row index, so it relies on the rows fillGeneralPage adds in
    // mode order 0, 1, 2.
    SendDlgItemMessageW(page, kAutostartCombo, CB_SETCURSEL, static_cast<WPARAM>(configWorkingCopy().autostartMode), 0);
}

void fillGeneralPage(HWND page)
{
    const MainSettings& s = workingSettings();
    for (const GeneralCheckbox& box : kGeneralCheckboxes)
        tick(page, box.id, s.*box.member != 0);
    CheckRadioButton(page, kPasteCtrlVRadio, kPasteShiftInsRadio,
                     s.alternatepastekey != 0 ? kPasteShiftInsRadio : kPasteCtrlVRadio);
    HWND combo = GetDlgItem(page, kAutostartCombo);
    // This row order must match autostartMode's values, because CB_SETCURSEL and comboSelection
    // treat the mode as the row index.
    for (const wchar_t* row : {L"Off", L"For me only (this user)", L"For everyone (requires admin)"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    // Runs after the rows exist, so the CB_SETCURSEL inside it finds a row to select.
    showAppliedGeneralValues(page);
    centreIconPicture(page);
    showIcon(page);
    enableDependentControls(page);
}

INT_PTR CALLBACK trayOffNoticeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kTrayOffDontShowCheck) {
            // Not part of the working copy: the answer holds even when the
            // dialog is cancelled.
            g_settings.warned = isTicked(dialog, kTrayOffDontShowCheck) ? 1 : 0;
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void onTrayBox(HWND page)
{
    workingSettings().systray = isTicked(page, kSystrayCheck) ? 1 : 0;
    enableDependentControls(page);
    // The notice appears only when the box was just cleared and no earlier answer asked for it to
    // stop. It is modal and owned by the top-level window.
    if (workingSettings().systray == 0 && g_settings.warned == 0)
        DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTrayOffNoticeDialog), pageOwner(page),
                        trayOffNoticeProc, 0);
}

void stepIcon(HWND page, int step)
{
    // The double modulo keeps negative steps in range: icon 0 stepping -1 gives (-1 % 30 + 30) %
    // 30 = 29, and icon 29 stepping +1 gives 0.
    workingSettings().icon = ((workingSettings().icon + step) % kIconCount + kIconCount) % kIconCount;
    showIcon(page);
}

// A bare file name is one of the program folder's sounds.
String soundDialogStart()
{
    const char* file = workingSettings().wav_copy.getValueSafe();
    bool hasSeparator = false;
    // A single separator anywhere marks the value as a path, which is then used as it stands.
    for (const char* p = file; *p != '\0'; ++p)
        hasSeparator = hasSeparator || isDirSeparator(*p, true);
    if (hasSeparator)
        return String(file);
    // For example, a bare "ding.wav" opens the chooser at that name inside the program folder.
    return joinPath(g_baseFolder.getValueSafe(), file);
}

// True when a sound was chosen.
bool chooseSound(HWND page)
{
    String chosen;
    if (!chooseSoundFile(pageOwner(page), soundDialogStart().getValueSafe(), chosen))
        return false;
    const EncodedStr wide(chosen.getValueSafe());
    wchar_t longPath[MAX_PATH * 4] = {};
    // GetLongPathNameW returns 0 on failure, or the size it needs when the buffer is too small.
    // Both cases leave the setting unchanged, and false means the dialog is not marked changed.
    const DWORD length = GetLongPathNameW(wide.wideOrDefault(L""), longPath, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4)
        return false;
    String utf8;
    if (!wideToUtf8(longPath, utf8))
        return false;
    workingSettings().wav_copy = utf8;
    return true;
}

// True when the command changed the working copy.
bool onGeneralCommand(HWND page, int id, int code, HWND)
{
    for (const GeneralCheckbox& box : kGeneralCheckboxes) {
        // A check box id with another notification code is skipped here, then reaches the switch,
        // where default returns false.
        if (box.id != id || code != BN_CLICKED)
            continue;
        if (id == kSystrayCheck) {
            onTrayBox(page);
        } else {
            workingSettings().*box.member = isTicked(page, id) ? 1 : 0;
            enableDependentControls(page);
        }
        return true;
    }
    switch (id) {
    case kHistorySizeEdit:
        if (code != EN_CHANGE)
            return false;
        // Stored on every keystroke. itemNumber caps the value, and Apply then holds it to its
        // limits.
        workingSettings().historysize = itemNumber(page, kHistorySizeEdit);
        return true;
    case kPasteCtrlVRadio:
    case kPasteShiftInsRadio:
        // Both radios read the Shift+Insert one, so a click on either stores the pair's actual
        // state.
        workingSettings().alternatepastekey = isTicked(page, kPasteShiftInsRadio) ? 1 : 0;
        return true;
    case kPreviousIconButton:
    case kNextIconButton:
        stepIcon(page, id == kNextIconButton ? 1 : -1);
        return true;
    case kSoundFileButton:
        return chooseSound(page);
    case kAutostartCombo: {
        if (code != CBN_SELCHANGE)
            return false;
        const int row = comboSelection(page, kAutostartCombo);
        // No selection is stored as mode 0, Off.
        configWorkingCopy().autostartMode = row < 0 ? 0 : row;
        return true;
    }
    default:
        return false;
    }
}

}

INT_PTR CALLBACK generalPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // showAppliedGeneralValues is given because Apply can change the history size and the
    // autostart mode shown here.
    static constexpr PageBehaviour kBehaviour = {fillGeneralPage, onGeneralCommand, showAppliedGeneralValues};
    return pageMessage(kBehaviour, page, message, wParam, lParam);
}
