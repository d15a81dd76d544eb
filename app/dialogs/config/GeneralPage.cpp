#include "dialogs/config/BuiltInPages.h"

#include "base/PathText.h"
#include "base/Utf8Conversions.h"
#include "base/string/EncodedStr.h"
#include "base/string/String.h"
#include "clipui/ConfigDialogSeam.h"
#include "clipui/MainSettings.h"
#include "clipui/tray/TrayState.h"
#include "datafolder/ProgramFolder.h"
#include "dialogs/config/ConfigDialogIds.h"
#include "dialogs/config/ConfigWorkingCopy.h"
#include "dialogs/config/SoundFileDialog.h"

#include <cwchar>
#include <cwctype>

namespace {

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

constexpr GeneralCheckbox kGeneralCheckboxes[] = {
    {kIgnoreTextCheck, &MainSettings::notextentries},
    {kIgnoreBitmapCheck, &MainSettings::nobmpentries},
    {kIgnoreFileListCheck, &MainSettings::nofileentries},
    {kIgnoreOtherCheck, &MainSettings::nootherentries},
    {kClearLastOnResetCheck, &MainSettings::clearlastonreset},
    {kPlaySoundCheck, &MainSettings::play_wav_copy},
    {kSystrayCheck, &MainSettings::systray},
};

// While the page fills its controls, their notifications are not changes.
bool g_filling = false;

MainSettings& working()
{
    return configWorkingCopy().settings;
}

void changed()
{
    if (!g_filling)
        markConfigChanged();
}

bool isChecked(HWND page, int id)
{
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

void showIcon(HWND page)
{
    SendDlgItemMessageW(page, kIconPicture, STM_SETICON, reinterpret_cast<WPARAM>(trayIconImage(working().icon)), 0);
}

void enableDependentControls(HWND page)
{
    const BOOL tray = working().systray != 0;
    EnableWindow(GetDlgItem(page, kPreviousIconButton), tray);
    EnableWindow(GetDlgItem(page, kNextIconButton), tray);
    EnableWindow(GetDlgItem(page, kIconPicture), tray);
    EnableWindow(GetDlgItem(page, kSoundFileButton), working().play_wav_copy != 0);
}

void centreIconPicture(HWND page)
{
    RECT group = {};
    GetWindowRect(GetDlgItem(page, kIconGroup), &group);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&group), 2);
    const int x = (group.left + group.right - kIconPictureSize) / 2;
    const int y = (group.top + group.bottom - kIconPictureSize) / 2 + kIconPictureDrop;
    SetWindowPos(GetDlgItem(page, kIconPicture), nullptr, x, y, kIconPictureSize, kIconPictureSize,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void fillGeneralPage(HWND page)
{
    g_filling = true;
    const MainSettings& s = working();
    SetDlgItemInt(page, kHistorySizeEdit, static_cast<UINT>(s.historysize), FALSE);
    for (const GeneralCheckbox& box : kGeneralCheckboxes)
        CheckDlgButton(page, box.id, s.*box.member != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(page, kPasteCtrlVRadio, kPasteShiftInsRadio,
                     s.alternatepastekey != 0 ? kPasteShiftInsRadio : kPasteCtrlVRadio);
    HWND combo = GetDlgItem(page, kAutostartCombo);
    for (const wchar_t* row : {L"Off", L"For me only (this user)", L"For everyone (requires admin)"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(configWorkingCopy().autostartMode), 0);
    centreIconPicture(page);
    showIcon(page);
    enableDependentControls(page);
    g_filling = false;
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
            g_settings.warned = IsDlgButtonChecked(dialog, kTrayOffDontShowCheck) == BST_CHECKED ? 1 : 0;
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
    working().systray = isChecked(page, kSystrayCheck) ? 1 : 0;
    enableDependentControls(page);
    if (working().systray == 0 && g_settings.warned == 0)
        DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTrayOffNoticeDialog), GetAncestor(page, GA_ROOT),
                        trayOffNoticeProc, 0);
}

void stepIcon(HWND page, int step)
{
    working().icon = ((working().icon + step) % kIconCount + kIconCount) % kIconCount;
    showIcon(page);
}

// A bare file name is one of the program folder's sounds.
String soundDialogStart()
{
    const char* file = working().wav_copy.getValueSafe();
    bool hasSeparator = false;
    for (const char* p = file; *p != '\0'; ++p)
        hasSeparator = hasSeparator || isDirSeparator(*p, true);
    if (hasSeparator)
        return String(file);
    return joinPath(g_baseFolder.getValueSafe(), file);
}

void chooseSound(HWND page)
{
    String chosen;
    if (!chooseSoundFile(GetAncestor(page, GA_ROOT), soundDialogStart().getValueSafe(), chosen))
        return;
    const EncodedStr wide(chosen.getValueSafe());
    wchar_t longPath[MAX_PATH * 4] = {};
    const DWORD length = GetLongPathNameW(wide.wideOrDefault(L""), longPath, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4)
        return;
    String utf8;
    if (!wideToUtf8(longPath, utf8))
        return;
    working().wav_copy = utf8;
    markConfigChanged();
}

bool onGeneralCommand(HWND page, int id, int code)
{
    for (const GeneralCheckbox& box : kGeneralCheckboxes) {
        if (box.id != id || code != BN_CLICKED)
            continue;
        if (id == kSystrayCheck) {
            onTrayBox(page);
        } else {
            working().*box.member = isChecked(page, id) ? 1 : 0;
            enableDependentControls(page);
        }
        changed();
        return true;
    }
    switch (id) {
    case kHistorySizeEdit:
        if (code != EN_CHANGE)
            return false;
        working().historysize = static_cast<int>(GetDlgItemInt(page, kHistorySizeEdit, nullptr, FALSE));
        changed();
        return true;
    case kPasteCtrlVRadio:
    case kPasteShiftInsRadio:
        working().alternatepastekey = isChecked(page, kPasteShiftInsRadio) ? 1 : 0;
        changed();
        return true;
    case kPreviousIconButton:
    case kNextIconButton:
        stepIcon(page, id == kNextIconButton ? 1 : -1);
        changed();
        return true;
    case kSoundFileButton:
        chooseSound(page);
        return true;
    case kAutostartCombo: {
        if (code != CBN_SELCHANGE)
            return false;
        const int row = static_cast<int>(SendDlgItemMessageW(page, kAutostartCombo, CB_GETCURSEL, 0, 0));
        configWorkingCopy().autostartMode = row < 0 ? 0 : row;
        changed();
        return true;
    }
    default:
        return false;
    }
}

}

INT_PTR CALLBACK generalPageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        fillGeneralPage(page);
        return FALSE;
    case WM_COMMAND:
        return onGeneralCommand(page, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}
