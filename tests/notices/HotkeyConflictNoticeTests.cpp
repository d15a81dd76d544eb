#include "NoticeTestSupport.h"

#include "base/DebugOutput.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"
#include "hotkeys/HotkeyList.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>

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
