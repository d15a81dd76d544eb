/*
 * Drives the Set hotkey dialog from a script on a second thread while the test thread runs the
 * dialog modally. Each DialogScript is given the caption of the window it works on. It clicks,
 * presses keys, reads the dialog's state into a local seen record, then posts a command that ends
 * the dialog. The test thread reads seen and the request only after the run returns. The third
 * test reaches the picker through the test dialog's "..." button, with pickHotkeyForControl
 * installed as the picker callback.
 */
#include "HotkeyInputTestSupport.h"

#include "clipui/DialogIds.h"
#include "clipui/hotkeyinput/HotkeyInputControl.h"
#include "clipui/hotkeyinput/SetHotkeyDialog.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/dialogs/DialogScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Caption the scripts and waitForDialog use to find the Set hotkey dialog.
constexpr wchar_t kSetHotkeyCaption[] = L"Quibo - Set hotkey";

// The boxes Win, Ctrl, Shift and Alt, ticked or not.
std::vector<bool> ticked(HWND dialog)
{
    std::vector<bool> boxes;
    // This list's order fixes the order of every expected vector below; for example, {false, true,
    // false, true} means Ctrl and Alt.
    for (int id : {IDC_SET_HOTKEY_WIN, IDC_SET_HOTKEY_CTRL, IDC_SET_HOTKEY_SHIFT, IDC_SET_HOTKEY_ALT})
        boxes.push_back(isChecked(dialog, id));
    return boxes;
}

}

TEST(SetHotkeyDialog, WinTickedAndVPressedAloneGivesWinV)
{
    // Filled on the script's thread and read only after the dialog has returned. okAtFirst starts
    // true, so a script that stops before reading it fails the check that OK began disabled.
    struct
    {
        bool icon = false;
        bool okAtFirst = true;
        bool focusBack = false;
        unsigned value = 0;
        std::wstring text;
        bool okAfter = false;
    } seen;
    HotkeyPickRequest request;
    DialogScript script(kSetHotkeyCaption, [&](HWND dialog) {
        HWND field = GetDlgItem(dialog, IDC_SET_HOTKEY_KEY);
        seen.icon = SendMessageW(dialog, WM_GETICON, ICON_BIG, 0) != 0;
        seen.okAtFirst = isItemEnabled(dialog, IDOK);
        if (!readyForKeys(dialog, IDC_SET_HOTKEY_KEY))
            return;
        // Clicking the Win box moves focus to the box. The wait shows that the dialog gives focus
        // back to the key field, where the next key press must land.
        clickButton(dialog, IDC_SET_HOTKEY_WIN);
        seen.focusBack = waitUntil(
            [&] { return isChecked(dialog, IDC_SET_HOTKEY_WIN) && focusOf(dialog) == field; }, 10000);
        // Only V is pressed, with no real modifier held, so the Win in the result comes from the
        // ticked box alone.
        pressKeys({'V'});
        seen.value = controlValue(field);
        seen.text = windowText(field);
        seen.okAfter = isItemEnabled(dialog, IDOK);
        postCommand(dialog, IDOK);
    });
    EXPECT_EQ(runSetHotkeyDialog(nullptr, request), IDOK);
    ASSERT_TRUE(script.found());
    EXPECT_TRUE(seen.icon);
    EXPECT_FALSE(seen.okAtFirst);
    EXPECT_TRUE(seen.focusBack);
    // 0x1056 splits into 0x56, the code of 'V', in the low byte and 0x10 in the high byte, which
    // the text check pairs with WIN.
    EXPECT_EQ(seen.value, 0x1056u);
    EXPECT_EQ(seen.text, L"WIN + " + sentKeyName('V'));
    EXPECT_TRUE(seen.okAfter);
    // After OK the dialog writes the pick back into the request as MOD_ flags and a virtual key.
    EXPECT_EQ(request.modifiers, static_cast<unsigned>(MOD_WIN));
    EXPECT_EQ(request.key, static_cast<unsigned>('V'));
}

TEST(SetHotkeyDialog, TheBoxesFollowACapturedCombinationAndNothingIsRefusedWithoutAllowEmpty)
{
    struct
    {
        std::vector<bool> atFirst;
        unsigned valueAtFirst = 0;
        std::vector<bool> whileHeld;
        std::vector<bool> captured;
        unsigned capturedValue = 0;
        bool okWhenCaptured = false;
        std::vector<bool> cleared;
        std::wstring clearedText;
        // Starts true, so an early return fails the check that OK was disabled after clearing.
        bool okWhenCleared = true;
    } seen;
    HotkeyPickRequest request;
    // Preset Shift+F2, so the field should start at 0x171: Shift's flag 0x01 in the high byte
    // above F2's code 0x71, with only the Shift box ticked.
    request.modifiers = MOD_SHIFT;
    request.key = VK_F2;
    DialogScript script(kSetHotkeyCaption, [&](HWND dialog) {
        HWND field = GetDlgItem(dialog, IDC_SET_HOTKEY_KEY);
        seen.atFirst = ticked(dialog);
        seen.valueAtFirst = controlValue(field);
        if (!readyForKeys(dialog, IDC_SET_HOTKEY_KEY))
            return;
        // Ctrl and Alt are held before any other key, and the boxes already follow them.
        sendKeys({keyDown(VK_CONTROL), keyDown(VK_MENU)});
        seen.whileHeld = ticked(dialog);
        // After K goes down and everything is released, the boxes keep Ctrl and Alt. The value
        // becomes 0x64B: 0x06 (Ctrl 0x02 plus Alt 0x04) above 0x4B, the code of 'K'.
        sendKeys({keyDown('K'), keyUp('K'), keyUp(VK_MENU), keyUp(VK_CONTROL)});
        seen.captured = ticked(dialog);
        seen.capturedValue = controlValue(field);
        seen.okWhenCaptured = isItemEnabled(dialog, IDOK);
        // Backspace clears the combination: every box unticked, the text reads None, and OK is
        // disabled.
        pressKeys({VK_BACK});
        seen.cleared = ticked(dialog);
        seen.clearedText = windowText(field);
        seen.okWhenCleared = isItemEnabled(dialog, IDOK);
        // OK with nothing set does nothing, so Cancel ends the dialog.
        postCommand(dialog, IDOK);
        postCommand(dialog, IDCANCEL);
    });
    EXPECT_EQ(runSetHotkeyDialog(nullptr, request), IDCANCEL);
    ASSERT_TRUE(script.found());
    EXPECT_EQ(seen.atFirst, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(seen.valueAtFirst, 0x171u);
    EXPECT_EQ(seen.whileHeld, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(seen.captured, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(seen.capturedValue, 0x64Bu);
    EXPECT_TRUE(seen.okWhenCaptured);
    EXPECT_EQ(seen.cleared, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(seen.clearedText, L"None");
    EXPECT_FALSE(seen.okWhenCleared);
    // Cancel leaves the request as it came in, Shift+F2.
    EXPECT_EQ(request.modifiers, static_cast<unsigned>(MOD_SHIFT));
    EXPECT_EQ(request.key, static_cast<unsigned>(VK_F2));
}

TEST(SetHotkeyDialog, OpenedFromTheButtonItStartsFromTheControlAndMayClearIt)
{
    // The control's "..." button opens the picker through this callback. The previous callback is
    // put back after the run.
    const HotkeyPickerCallback previous = installHotkeyPickerCallback(pickHotkeyForControl);
    struct
    {
        std::wstring caption;
        std::vector<bool> boxes;
        unsigned fieldValue = 0;
        bool okWhenCleared = false;
        bool controlCleared = false;
        std::wstring controlText;
    } seen;
    HotkeyTestDialog dialog;
    DialogScript script(kTestDialogCaption, [&](HWND window) {
        HWND control = GetDlgItem(window, kTestControl);
        // 0x356 presets Ctrl+Shift+V: high byte 0x03 (Shift 0x01 plus Ctrl 0x02) and low byte
        // 0x56. The picker should therefore open with Ctrl and Shift ticked and the same value.
        SendMessageW(control, WM_SETHOTKEY, 0x356, 0);
        if (!focusControl(window, kTestControl))
            return;
        // The control's first child window is clicked as its button; the test dialog runs with the
        // button.
        clickWindow(GetWindow(control, GW_CHILD));
        HWND picker = waitForDialog(kSetHotkeyCaption);
        if (picker == nullptr)
            return;
        seen.caption = windowText(picker);
        seen.boxes = ticked(picker);
        seen.fieldValue = controlValue(GetDlgItem(picker, IDC_SET_HOTKEY_KEY));
        // Opened from the control, the picker keeps OK enabled with nothing set, so this OK ends
        // it and clears the control.
        if (readyForKeys(picker, IDC_SET_HOTKEY_KEY))
            pressKeys({VK_BACK});
        seen.okWhenCleared = isItemEnabled(picker, IDOK);
        postCommand(picker, IDOK);
        // Waits up to 10000 ms for the cleared value to reach the control and for focus to return
        // to it.
        seen.controlCleared =
            waitUntil([&] { return controlValue(control) == 0 && focusOf(window) == control; }, 10000);
        seen.controlText = windowText(control);
        postCommand(window, IDCANCEL);
    });
    // Runs on the test thread until the script posts IDCANCEL; its result is not checked.
    dialog.run(true);
    // Restored before the asserts, so a failing assert cannot leave this callback installed.
    installHotkeyPickerCallback(previous);
    ASSERT_TRUE(script.found());
    EXPECT_EQ(seen.caption, kSetHotkeyCaption);
    EXPECT_EQ(seen.boxes, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(seen.fieldValue, 0x356u);
    EXPECT_TRUE(seen.okWhenCleared);
    EXPECT_TRUE(seen.controlCleared);
    EXPECT_EQ(seen.controlText, L"None");
}
