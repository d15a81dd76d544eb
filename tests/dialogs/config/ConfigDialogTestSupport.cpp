/*
 * Supplies the fixture and helpers that drive the configuration dialog in tests. SetUp resets the
 * shared settings and update state, points the portable data folder at the scratch folder,
 * installs the hotkey controls and then the dialog, and sets the start page back to row 0.
 * TearDown undoes each of these steps. runWith creates a DialogScript that waits for the dialog's
 * caption, then runs the dialog modally, so every action in the script happens while the dialog is
 * open and its results can be read once it has closed.
 */
#include "ConfigDialogTestSupport.h"

#include "clipui/ConfigDialogSeam.h"
#include "clipui/MainSettings.h"
#include "clipui/hotkeyinput/HotkeyInputControl.h"
#include "clipui/hotkeyinput/SetHotkeyDialog.h"
#include "clipui/updates/AppUpdateState.h"
#include "clipui/updates/UpdateSettings.h"
#include "configsection/ConfigStore.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "dialogs/config/ConfigDialog.h"
#include "dialogs/config/ConfigDialogIds.h"
#include "fixtures/WideStrings.h"

void ConfigDialogTest::SetUp()
{
    // Default-constructed settings keep one test's changes from reaching the next; TearDown resets
    // them again.
    g_settings = MainSettings();
    resetUpdateSettings();
    publishAppUpdateState(AppUpdateState());
    g_portable = 1;
    g_baseFolder = scratch.path().c_str();
    g_multiuser = 0;
    setCanonicalConfigPath(getSettingsFilePath(-1));
    // As the start installs them: the hotkey controls first, then the dialog.
    installHotkeyInputServices();
    installConfigDialog();
    // The start page otherwise survives between runs, as the start-page test shows, so each test
    // opens on the first row unless it asks for another.
    openConfigDialogAtPage(nullptr, 0);
}

void ConfigDialogTest::TearDown()
{
    setConfigDialogCalls(nullptr);
    installHotkeyPickerCallback(nullptr);
    setCanonicalConfigPath(nullptr);
    g_multiuser = 1;
    g_portable = 0;
    g_baseFolder = nullptr;
    g_settings = MainSettings();
    resetUpdateSettings();
    publishAppUpdateState(AppUpdateState());
}

std::string ConfigDialogTest::setting(const char* key, const std::string& def) const
{
    // Reads from the [quibo] section of the scratch folder's quibo.ini. A missing key yields def,
    // which is "<absent>" by default, and a value longer than 255 characters is cut to fit the
    // buffer.
    wchar_t value[256] = {};
    GetPrivateProfileStringW(L"quibo", toWide(key).c_str(), toWide(def).c_str(), value, 256,
                             toWide(scratch.file("quibo.ini")).c_str());
    return toUtf8(value);
}

HWND shownPage(HWND dialog)
{
    // #32770 is the window class of dialogs, so this finds the first child dialog of the frame,
    // which is the built-in page.
    return FindWindowExW(dialog, nullptr, L"#32770", nullptr);
}

void choosePage(HWND dialog, int row)
{
    selectListRow(dialog, kConfigPageList, row);
    // The selection change is sent: the page is built when it returns.
}

bool runWith(const DialogScript::Script& script)
{
    // The script is created before the modal loop starts so that it can watch for the caption
    // while runConfigDialog blocks; found() reports whether the window ever appeared.
    DialogScript driver(kConfigCaption, script);
    runConfigDialog();
    return driver.found();
}

void pressButton(HWND dialog, int id)
{
    // Sent to the button itself, so the page has handled the click notification before this
    // returns.
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}
