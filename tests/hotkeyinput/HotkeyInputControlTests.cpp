#include "HotkeyInputTestSupport.h"

#include "clipui/hotkeyinput/HotkeyInputControl.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/dialogs/DialogScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The hotkey input control in a real dialog, with real keys: SendInput
// reaches it through the dialog's own modal loop, as a keyboard's would, so
// that TranslateMessage, IsDialogMessage and the key state are all in play.

namespace {

constexpr unsigned kCtrlShiftV = 0x356;
constexpr unsigned kStartValue = VK_F9;

std::wstring joined(std::initializer_list<std::wstring> parts)
{
    std::wstring text;
    for (const std::wstring& part : parts)
        text += (text.empty() ? L"" : L" + ") + part;
    return text;
}

std::wstring ctrlShiftVText()
{
    return joined({modifierName(VK_CONTROL), modifierName(VK_SHIFT), sentKeyName('V')});
}

struct KeyCase
{
    const char* name;
    std::vector<KeyEvent> keys;
    unsigned value;
    std::function<std::wstring()> text;
    // Of the key's press.
    WORD notification;
};

// What a case left on the control, read by the script.
struct KeyOutcome
{
    bool sent = false;
    bool toldOncePerKey = false;
    unsigned value = 0;
    std::wstring text;
    WORD notification = 0;
    int textBoxClicks = 0;
    bool focusKept = false;
};

// Runs the dialog without a button and, once its control has the focus for
// keys, the script with both, then Cancel; false when it never showed.
bool typeIntoDialog(HotkeyTestDialog& dialog, const std::function<void(HWND window, HWND control)>& script)
{
    DialogScript driver(kTestDialogCaption, [&](HWND window) {
        if (!readyForKeys(window, kTestControl))
            return;
        script(window, GetDlgItem(window, kTestControl));
        postCommand(window, IDCANCEL);
    });
    dialog.run(false);
    return driver.found();
}

}

TEST(HotkeyInputControl, KeysPressedInADialogBecomeTheValueAndItsText)
{
    const std::vector<KeyCase> cases = {
        {"Ctrl+Shift+V", keyPress({VK_CONTROL, VK_SHIFT, 'V'}), kCtrlShiftV, ctrlShiftVText, HKN_CHANGED},
        // Delete shares its scan code with the keypad's, so the value keeps
        // the extended flag that tells them apart.
        {"Ctrl+Delete", keyPress({VK_CONTROL, VK_DELETE}), 0xA2E,
         [] { return joined({modifierName(VK_CONTROL), sentKeyName(VK_DELETE)}); }, HKN_CHANGED},
        {"Win+Backspace", keyPress({VK_LWIN, VK_BACK}), 0x1008, [] { return joined({L"WIN", sentKeyName(VK_BACK)}); },
         HKN_CHANGED},
        {"Volume Up", keyPress({VK_VOLUME_UP}), VK_VOLUME_UP, [] { return std::wstring(L"Volume Up"); }, HKN_CHANGED},
        // Typing gives the last key, never the characters typed.
        {"typing", {keyDown('A'), keyUp('A'), keyDown('B'), keyUp('B')}, 'B', [] { return sentKeyName('B'); },
         HKN_CHANGED},
        {"Ctrl+Alt+K", keyPress({VK_CONTROL, VK_MENU, 'K'}), 0x64B,
         [] { return joined({modifierName(VK_CONTROL), modifierName(VK_MENU), sentKeyName('K')}); }, HKN_CHANGED},
        // The mnemonic of "&Text" is captured, not clicked.
        {"Alt+T", keyPress({VK_MENU, 'T'}), 0x454, [] { return joined({modifierName(VK_MENU), sentKeyName('T')}); },
         HKN_CHANGED},
        {"Backspace", keyPress({VK_BACK}), 0, [] { return std::wstring(L"None"); }, HKN_CLEARED},
    };
    std::vector<KeyOutcome> outcomes(cases.size());
    std::wstring textAfterTyping;
    HotkeyTestDialog dialog;
    DialogScript script(kTestDialogCaption, [&](HWND window) {
        HWND control = GetDlgItem(window, kTestControl);
        if (!readyForKeys(window, kTestControl))
            return;
        for (size_t i = 0; i < cases.size(); ++i) {
            const KeyCase& c = cases[i];
            KeyOutcome& outcome = outcomes[i];
            SendMessageW(control, WM_SETHOTKEY, kStartValue, 0);
            // Every key event the control handles tells the dialog once.
            const size_t expected = dialog.notificationCount() + c.keys.size();
            outcome.sent = sendKeys(c.keys);
            outcome.toldOncePerKey = dialog.notificationCount() == expected;
            dialog.passBarrier(window);
            outcome.value = controlValue(control);
            outcome.text = windowText(control);
            const std::vector<HotkeyTestDialog::Notification> told = dialog.notifications();
            outcome.notification = told.size() == expected ? told[expected - c.keys.size()].code : 0;
            outcome.textBoxClicks = dialog.textBoxClicks();
            outcome.focusKept = focusOf(window) == control;
        }
        // Nor can anything be typed or deleted as text.
        SendMessageW(control, WM_CHAR, 'x', 0);
        SendMessageW(control, WM_CLEAR, 0, 0);
        textAfterTyping = windowText(control);
        postCommand(window, IDCANCEL);
    });
    dialog.run(false);
    ASSERT_TRUE(script.found());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const KeyOutcome& outcome = outcomes[i];
        EXPECT_TRUE(outcome.sent);
        EXPECT_TRUE(outcome.toldOncePerKey);
        EXPECT_EQ(outcome.value, cases[i].value);
        EXPECT_EQ(outcome.text, cases[i].text());
        EXPECT_EQ(outcome.notification, cases[i].notification);
        EXPECT_EQ(outcome.textBoxClicks, 0);
        EXPECT_TRUE(outcome.focusKept);
    }
    EXPECT_EQ(textAfterTyping, L"None");
}

TEST(HotkeyInputControl, AModifierHeldAloneShowsItsNameAndFocusLossBringsTheValueBack)
{
    struct
    {
        std::wstring setText;
        unsigned setValue = 0;
        size_t toldOfSet = 1;
        std::wstring whileHeld;
        unsigned valueWhileHeld = 0;
        LRESULT valueInsideNotification = -1;
        std::wstring afterRelease;
        bool focusMoved = false;
        std::wstring afterFocusLoss;
        unsigned valueAfterFocusLoss = 0;
        std::vector<WORD> codes;
    } seen;
    HotkeyTestDialog dialog;
    const bool found = typeIntoDialog(dialog, [&](HWND window, HWND control) {
        const size_t before = dialog.notificationCount();
        SendMessageW(control, WM_SETHOTKEY, kCtrlShiftV, 0);
        seen.setText = windowText(control);
        seen.setValue = controlValue(control);
        seen.toldOfSet = dialog.notificationCount() - before;

        sendKeys({keyDown(VK_CONTROL)});
        seen.whileHeld = windowText(control);
        seen.valueWhileHeld = controlValue(control);
        const std::vector<HotkeyTestDialog::Notification> told = dialog.notifications();
        if (!told.empty())
            seen.valueInsideNotification = told.back().valueInside;
        sendKeys({keyUp(VK_CONTROL)});
        seen.afterRelease = windowText(control);

        seen.focusMoved = focusControl(window, kTestTextBox);
        seen.afterFocusLoss = windowText(control);
        seen.valueAfterFocusLoss = controlValue(control);
        for (const HotkeyTestDialog::Notification& notification : dialog.notifications())
            seen.codes.push_back(notification.code);
    });
    ASSERT_TRUE(found);

    // WM_SETHOTKEY shows the value and tells nobody.
    EXPECT_EQ(seen.setText, ctrlShiftVText());
    EXPECT_EQ(seen.setValue, kCtrlShiftV);
    EXPECT_EQ(seen.toldOfSet, 0u);
    // Held, Ctrl shows alone; only inside the notification does the control
    // answer with the held modifiers.
    EXPECT_EQ(seen.whileHeld, modifierName(VK_CONTROL));
    EXPECT_EQ(seen.valueWhileHeld, kCtrlShiftV);
    EXPECT_EQ(seen.valueInsideNotification, 0x200);
    EXPECT_EQ(seen.afterRelease, L"None");
    // The focus leaving ends the capture with the value from before.
    EXPECT_TRUE(seen.focusMoved);
    EXPECT_EQ(seen.afterFocusLoss, ctrlShiftVText());
    EXPECT_EQ(seen.valueAfterFocusLoss, kCtrlShiftV);
    EXPECT_EQ(seen.codes, (std::vector<WORD>{HKN_CHANGED, HKN_CHANGED, HKN_CHANGED}));
}

// One sequence without resets in between: what an extended key such as
// Delete or Insert leaves behind must not outlive its own value.
TEST(HotkeyInputControl, AnExtendedKeyLeavesNothingHeldForTheKeysAfterIt)
{
    struct
    {
        bool sent = false;
        unsigned valueAfterBackspace = 1;
        std::wstring textAfterBackspace;
        WORD backspaceCode = 0;
        LRESULT valueInsideCapture = -1;
    } seen;
    HotkeyTestDialog dialog;
    const bool found = typeIntoDialog(dialog, [&](HWND window, HWND control) {
        seen.sent = sendKeys(keyPress({VK_DELETE})) && sendKeys(keyPress({VK_BACK}));
        dialog.passBarrier(window);
        seen.valueAfterBackspace = controlValue(control);
        seen.textAfterBackspace = windowText(control);
        const std::vector<HotkeyTestDialog::Notification> afterBackspace = dialog.notifications();
        if (afterBackspace.size() >= 2)
            seen.backspaceCode = afterBackspace[afterBackspace.size() - 2].code;
        seen.sent = sendKeys(keyPress({VK_INSERT})) && sendKeys({keyDown(VK_CONTROL)}) && seen.sent;
        const std::vector<HotkeyTestDialog::Notification> told = dialog.notifications();
        if (!told.empty())
            seen.valueInsideCapture = told.back().valueInside;
        seen.sent = sendKeys({keyUp(VK_CONTROL)}) && seen.sent;
    });
    ASSERT_TRUE(found);

    EXPECT_TRUE(seen.sent);
    EXPECT_EQ(seen.valueAfterBackspace, 0u);
    EXPECT_EQ(seen.textAfterBackspace, L"None");
    EXPECT_EQ(seen.backspaceCode, HKN_CLEARED);
    EXPECT_EQ(seen.valueInsideCapture, 0x200);
}

namespace {

std::vector<std::pair<HWND, HWND>> g_picks;

void recordPick(HWND dialog, HWND control)
{
    g_picks.emplace_back(dialog, control);
}

}

TEST(HotkeyInputControl, ThePickerButtonShowsWithTheFocusAndOnlyAClickCallsThePicker)
{
    g_picks.clear();
    const HotkeyPickerCallback previous = installHotkeyPickerCallback(recordPick);
    struct
    {
        HWND dialog = nullptr;
        HWND control = nullptr;
        std::wstring buttonText;
        int rightMargin = 0;
        int buttonWidth = 0;
        bool fullHeight = false;
        bool shownWithFocus = false;
        bool hiddenWithoutFocus = false;
        bool shownAgain = false;
        size_t picksAfterReleaseAlone = 1;
        bool picked = false;
    } seen;
    HotkeyTestDialog dialog;
    DialogScript script(kTestDialogCaption, [&](HWND window) {
        seen.dialog = window;
        seen.control = GetDlgItem(window, kTestControl);
        HWND button = GetWindow(seen.control, GW_CHILD);
        seen.buttonText = windowText(button);
        seen.rightMargin = HIWORD(SendMessageW(seen.control, EM_GETMARGINS, 0, 0));
        RECT buttonRect = {};
        RECT controlClient = {};
        GetClientRect(button, &buttonRect);
        GetClientRect(seen.control, &controlClient);
        seen.buttonWidth = buttonRect.right;
        seen.fullHeight = buttonRect.bottom == controlClient.bottom;
        seen.shownWithFocus = focusControl(window, kTestControl) && IsWindowVisible(button);
        seen.hiddenWithoutFocus = focusControl(window, kTestTextBox) && !IsWindowVisible(button);
        seen.shownAgain = focusControl(window, kTestControl) && IsWindowVisible(button);
        // Pressed elsewhere and released over the button, the mouse clicked
        // nothing.
        releaseOverWindow(button);
        dialog.passBarrier(window);
        seen.picksAfterReleaseAlone = g_picks.size();
        clickWindow(button);
        // The click was posted before the barrier, so the picker ran by then.
        seen.picked = dialog.passBarrier(window);
        postCommand(window, IDCANCEL);
    });
    dialog.run(true);
    installHotkeyPickerCallback(previous);
    ASSERT_TRUE(script.found());

    EXPECT_EQ(seen.buttonText, L"...");
    EXPECT_EQ(seen.rightMargin, 18);
    EXPECT_EQ(seen.buttonWidth, 18);
    EXPECT_TRUE(seen.fullHeight);
    EXPECT_TRUE(seen.shownWithFocus);
    EXPECT_TRUE(seen.hiddenWithoutFocus);
    EXPECT_TRUE(seen.shownAgain);
    EXPECT_EQ(seen.picksAfterReleaseAlone, 0u);
    EXPECT_TRUE(seen.picked);
    EXPECT_EQ(g_picks, (std::vector<std::pair<HWND, HWND>>{{seen.dialog, seen.control}}));
}

namespace {

constexpr LONG_PTR kPluginData = 0x5EED;

WNDPROC g_belowPluginProc = nullptr;
bool g_pluginSawFinalMessage = false;

// A plug-in's own subclass, put on the edit after it became the control.
LRESULT CALLBACK pluginEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY)
        g_pluginSawFinalMessage = true;
    return CallWindowProcW(g_belowPluginProc, window, message, wParam, lParam);
}

int childCount(HWND window)
{
    int count = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        ++count;
    return count;
}

}

// What plug-ins get: an edit of their own, whose window data and later
// subclasses stay theirs.
TEST(HotkeyInputControl, APluginEditKeepsItsOwnWindowDataAndSubclass)
{
    HWND parent = CreateWindowExW(0, L"STATIC", L"plug-in page", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(edit, nullptr);
    SetWindowLongPtrW(edit, GWLP_USERDATA, kPluginData);

    attachHotkeyInputWithButton(edit);
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_USERDATA), kPluginData);
    SendMessageW(edit, WM_KEYDOWN, 'V', sentKeyData('V'));
    EXPECT_EQ(controlValue(edit), static_cast<unsigned>('V'));
    EXPECT_EQ(windowText(edit), sentKeyName('V'));

    // A second attach finds the control it made: one "..." button, one
    // state, and keys still reach it once.
    EXPECT_TRUE(installHotkeyInputControl(edit, true));
    EXPECT_EQ(childCount(edit), 1);
    SendMessageW(edit, WM_KEYDOWN, 'K', sentKeyData('K'));
    EXPECT_EQ(controlValue(edit), static_cast<unsigned>('K'));
    EXPECT_EQ(windowText(edit), sentKeyName('K'));
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_USERDATA), kPluginData);

    g_pluginSawFinalMessage = false;
    g_belowPluginProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pluginEditProc)));
    DestroyWindow(parent);
    EXPECT_TRUE(g_pluginSawFinalMessage);
}
