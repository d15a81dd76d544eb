#include "NoticeTestSupport.h"

#include "base/DebugOutput.h"
#include "clipui/ClipboardUI.h"
#include "clipui/DialogIds.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/hotkeyinput/HotkeyConflictDialog.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"
#include "fixtures/dialogs/DialogScript.h"
#include "fixtures/dialogs/SetHotkeyPicks.h"
#include "hotkeys/HotkeyList.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned kCtrlAltShift = MOD_CONTROL | MOD_ALT | MOD_SHIFT;

// Another program's window holding a combination.
class OtherProgramHotkey
{
public:
    OtherProgramHotkey(unsigned modifiers, unsigned key)
    {
        m_window = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        m_registered = RegisterHotKey(m_window, 1, modifiers, key) != FALSE;
    }
    ~OtherProgramHotkey()
    {
        if (m_registered)
            UnregisterHotKey(m_window, 1);
        DestroyWindow(m_window);
    }
    bool registered() const { return m_registered; }

private:
    HWND m_window = nullptr;
    bool m_registered = false;
};

// The configuration dialog's stand-in writes one debug line while it runs;
// this runs a step at that moment.
class WhileTheDialogRuns : public DebugOutputSink
{
public:
    void write(const char* text) override
    {
        if (std::strstr(text, "configuration dialog") == nullptr)
            return;
        ++runs;
        if (step)
            step();
    }
    int runs = 0;
    std::function<void()> step;
};

class HotkeyConflictNotice : public ShellNoticeTest
{
};

} // namespace

TEST_F(HotkeyConflictNotice, TheTextNamesUpToSixHotkeysInByteOrder)
{
    EXPECT_STREQ(hotkeyConflictText(nullptr, 0).getValue(),
                 "A Quibo hotkey couldn't be registered (another app may already use it). Click here to resolve it.");
    const String one[] = {"Search clipboard"};
    EXPECT_STREQ(hotkeyConflictText(one, 1).getValue(),
                 "This Quibo hotkey couldn't be registered: Search clipboard. Click here to resolve.");
    const String eight[] = {"h", "g", "f", "e", "d", "c", "b", "a"};
    EXPECT_STREQ(hotkeyConflictText(eight, 8).getValue(),
                 "These Quibo hotkeys couldn't be registered: a, b, c, d, e, f, +2 more. Click here to resolve.");
}

TEST_F(HotkeyConflictNotice, ACombinationTakenAtStartIsNamedUntilAcknowledged)
{
    OtherProgramHotkey other(kCtrlAltShift, VK_F14);
    ASSERT_TRUE(other.registered());
    writeSettings("hotkey1_key=125\r\nhotkey1_mod=7\r\nhotkey2_key=0\r\nhotkey3_key=0\r\n");
    startUi();

    EXPECT_EQ(liveNoticeTitle(kNoticeHotkeyConflict), "Hotkey conflict detected");
    EXPECT_EQ(liveNoticeText(kNoticeHotkeyConflict),
              "This Quibo hotkey couldn't be registered: Open paste menu. Click here to resolve.");
    EXPECT_NE(g_noticeRaised & kRaisedHotkeyConflict, 0u);
    NotificationRecord* record = g_notificationManager->find(kNoticeHotkeyConflict);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, static_cast<uint32_t>(kNotificationCollapsible));

    // The same failure does not raise it again once it was closed.
    g_notificationManager->close(kNoticeHotkeyConflict);
    refreshHotkeyConflictNotice();
    EXPECT_FALSE(g_notificationManager->exists(kNoticeHotkeyConflict));

    postNotice(kNoticeHotkeyConflict, "Hotkey conflict detected", g_conflictText.getValue());
    acknowledgeHotkeyConflict(hotkeyList(), g_hwnd, kHotkeyPasteMenu);
    refreshHotkeyConflictNotice();
    EXPECT_FALSE(g_notificationManager->exists(kNoticeHotkeyConflict));
    EXPECT_EQ(g_noticeRaised & kRaisedHotkeyConflict, 0u);
    EXPECT_TRUE(g_conflictText.isEmpty());
}

TEST_F(HotkeyConflictNotice, ABindingThatFailsOnlyAfterTheConfigurationDialogRaisesItAgain)
{
    writeSettings("hotkey1_key=125\r\nhotkey1_mod=7\r\nhotkey2_key=0\r\nhotkey3_key=0\r\n");
    startUi();
    EXPECT_FALSE(g_notificationManager->exists(kNoticeHotkeyConflict));

    // Raised and dismissed once before, for another failure.
    g_noticeRaised |= kRaisedHotkeyConflict;
    g_conflictText = "This Quibo hotkey couldn't be registered: Open paste menu. Click here to resolve.";

    std::unique_ptr<OtherProgramHotkey> other;
    WhileTheDialogRuns watch;
    watch.step = [&] { other = std::make_unique<OtherProgramHotkey>(kCtrlAltShift, VK_F14); };
    DebugOutputSink* previous = setDebugOutputSink(&watch);
    ui->showConfigurationDialog();
    setDebugOutputSink(previous);

    ASSERT_EQ(watch.runs, 1);
    ASSERT_TRUE(other->registered());
    EXPECT_EQ(liveNoticeText(kNoticeHotkeyConflict),
              "This Quibo hotkey couldn't be registered: Open paste menu. Click here to resolve.");

    // A conflict the dialog itself reported stays as the dialog raised it.
    g_notificationManager->close(kNoticeHotkeyConflict);
    watch.step = [] { reportHotkeyConflicts(1u << kHotkeyPasteMenu, false); };
    previous = setDebugOutputSink(&watch);
    ui->showConfigurationDialog();
    setDebugOutputSink(previous);
    EXPECT_TRUE(g_conflictRaisedByDialog);
}

TEST_F(HotkeyConflictNotice, TheDialogsReportNamesEveryProbedConflictAndDuplicate)
{
    OtherProgramHotkey other(kCtrlAltShift, VK_F14);
    ASSERT_TRUE(other.registered());
    writeSettings("hotkey1_key=125\r\nhotkey1_mod=7\r\nhotkey2_key=0\r\nhotkey3_key=127\r\nhotkey3_mod=7\r\n"
                  "hotkey8_key=127\r\nhotkey8_mod=7\r\nhotkey9_key=128\r\nhotkey9_mod=7\r\n");
    startUi();
    unregisterHotkeys();

    reportHotkeyConflicts((1u << kHotkeyPasteMenu) | (1u << kHotkeySearch) | (1u << kHotkeyManage), false);
    EXPECT_TRUE(g_conflictRaisedByDialog);
    EXPECT_EQ(liveNoticeText(kNoticeHotkeyConflict),
              "These Quibo hotkeys couldn't be registered: Manage history, Open paste menu, Search clipboard. Click "
              "here to resolve.");
    registerHotkeys();
}

TEST_F(HotkeyConflictNotice, InQuietTimeTheConflictWaitsUntilQuietTimeEnds)
{
    OtherProgramHotkey other(kCtrlAltShift, VK_F14);
    ASSERT_TRUE(other.registered());
    writeSettings("hotkey1_key=125\r\nhotkey1_mod=7\r\nhotkey2_key=0\r\nhotkey3_key=0\r\n");
    s_quiet = true;
    startUi();
    EXPECT_FALSE(g_notificationManager->exists(kNoticeHotkeyConflict));
    EXPECT_EQ(g_noticeRaised & kRaisedHotkeyConflict, 0u);
    EXPECT_EQ(timers.delay(kQuietWaitTimer), 3000);

    SendMessageW(g_hwnd, WM_TIMER, kQuietWaitTimer, 0);
    EXPECT_FALSE(g_notificationManager->exists(kNoticeHotkeyConflict));

    s_quiet = false;
    SendMessageW(g_hwnd, WM_TIMER, kQuietWaitTimer, 0);
    EXPECT_EQ(liveNoticeText(kNoticeHotkeyConflict),
              "This Quibo hotkey couldn't be registered: Open paste menu. Click here to resolve.");
    EXPECT_EQ(timers.delay(kQuietWaitTimer), -1);
}

TEST_F(HotkeyConflictNotice, ItsActionOpensTheConflictDialogWhereTheBindingIsChanged)
{
    OtherProgramHotkey other(kCtrlAltShift, VK_F9);
    ASSERT_TRUE(other.registered());
    writeSettings("hotkey1_key=120\r\nhotkey1_mod=7\r\nhotkey2_key=0\r\nhotkey3_key=0\r\n");
    startUi();
    ASSERT_TRUE(g_notificationManager->exists(kNoticeHotkeyConflict));

    struct
    {
        std::vector<std::wstring> rows;
        bool picked = false;
    } seen;
    DialogScript script(hotkeyConflictDialogWindow, [&](HWND dialog) {
        seen.rows = listRows(dialog, IDC_CONFLICT_LIST);
        clickButton(dialog, IDC_CONFLICT_CHANGE);
        HWND picker = nextPicker(L"Quibo - Set hotkey for Open paste menu", nullptr);
        if (picker == nullptr)
            return;
        seen.picked = pickByBoxes(picker, {IDC_SET_HOTKEY_CTRL, IDC_SET_HOTKEY_ALT, IDC_SET_HOTKEY_SHIFT}, VK_F10);
        postCommand(picker, IDOK);
    });
    onNoticeClicked(kNoticeHotkeyConflict);
    ASSERT_TRUE(script.found());
    EXPECT_TRUE(seen.picked);

    wchar_t keyName[64] = {};
    GetKeyNameTextW(static_cast<LONG>(MapVirtualKeyW(VK_F9, MAPVK_VK_TO_VSC) << 16), keyName, 64);
    EXPECT_EQ(seen.rows, std::vector<std::wstring>{L"Ctrl + Alt + Shift + " + std::wstring(keyName) +
                                                   L" (Open paste menu)"});
    // The new binding works, is kept in the settings file, and the notice
    // has nothing left to say.
    EXPECT_EQ(g_settings.hotkey_key[1], VK_F10);
    EXPECT_EQ(g_settings.hotkey_mod[1], 7);
    const HotkeyRecord* binding = findHotkey(hotkeyList(), g_hwnd, kHotkeyPasteMenu);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->registered, 1);
    EXPECT_EQ(storedSetting("hotkey1_key"), "121");
    EXPECT_FALSE(g_notificationManager->exists(kNoticeHotkeyConflict));
}
