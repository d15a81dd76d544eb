/*
 * Checks the notices raised at startup when sensitive-content filtering is off: when they appear,
 * when they close again, what a click on one opens, and how re-enabling dismissed notices clears
 * every stored acknowledgment. Each test works on the global settings and the global notification
 * manager, which the fixture leaves ready by starting the UI.
 */
#include "NoticeTestSupport.h"

#include "clipui/ConfigDialogSeam.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"
#include "hotkeys/HotkeyList.h"
#include "hotkeys/HotkeySettings.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class StartupWarnings : public ShellNoticeTest
{
protected:
    // The base SetUp runs first, so the UI starts on top of the notice fixture's prepared state
    // rather than before it.
    void SetUp() override
    {
        ShellNoticeTest::SetUp();
        startUi();
    }
};


} // namespace

TEST_F(StartupWarnings, DisabledFilteringIsWarnedOnceAndItsClickOpensTheSecurityPage)
{
    // ignoresensitive has not been cleared yet at this point, so posting the startup warnings
    // raises no filtering notice.
    postStartupWarnings();
    EXPECT_FALSE(g_notificationManager->exists(kNoticeFilteringDisabled));

    g_settings.ignoresensitive = 0;
    postStartupWarnings();
    EXPECT_EQ(liveNoticeTitle(kNoticeFilteringDisabled), "Sensitive content filtering is disabled");
    EXPECT_EQ(liveNoticeText(kNoticeFilteringDisabled),
              "Passwords and API keys you copy may be saved to Quibo history, which can leave you at risk. You can "
              "re-enable filtering in Configure, Security/Privacy.");
    // Once the user has closed the notice, posting the warnings again must not bring it back, so
    // the warning appears only once.
    g_notificationManager->close(kNoticeFilteringDisabled);
    postStartupWarnings();
    EXPECT_FALSE(g_notificationManager->exists(kNoticeFilteringDisabled));

    // It is static so the lambda below, which captures nothing, can still reach it.
    static std::vector<int> opened;
    opened.clear();
    ConfigDialogCalls calls;
    calls.openAtPage = [](ClipboardUI*, int row) { opened.push_back(row); };
    setConfigDialogCalls(&calls);
    // The click returns false, and it must ask the dialog for exactly one page, row 5, which the
    // next check compares against.
    EXPECT_FALSE(onNoticeClicked(kNoticeFilteringDisabled));
    // The seam is cleared before the checks so that nothing keeps a pointer to the local calls
    // once the test leaves its scope.
    setConfigDialogCalls(nullptr);
    EXPECT_EQ(opened, std::vector<int>{5});
}

TEST_F(StartupWarnings, StaleNoticesCloseWhenTheirCauseIsGone)
{
    g_settings.ignoresensitive = 0;
    postStartupWarnings();
    setSensitiveContentPresent(true);
    postNotice(kNoticeRecovered, "Recovered", "stays");
    ASSERT_TRUE(g_notificationManager->exists(kNoticeFilteringDisabled));
    ASSERT_TRUE(g_notificationManager->exists(kNoticeSensitiveContent));

    // While both causes still hold, dropping stale notices leaves both notices in place.
    dropStaleNotices();
    EXPECT_TRUE(g_notificationManager->exists(kNoticeFilteringDisabled));
    EXPECT_TRUE(g_notificationManager->exists(kNoticeSensitiveContent));

    // Removing both causes closes both notices. The recovered notice, which has no cause to check,
    // stays open.
    g_settings.ignoresensitive = 1;
    g_sensitivePresent = false;
    dropStaleNotices();
    EXPECT_FALSE(g_notificationManager->exists(kNoticeFilteringDisabled));
    EXPECT_FALSE(g_notificationManager->exists(kNoticeSensitiveContent));
    EXPECT_TRUE(g_notificationManager->exists(kNoticeRecovered));
}

// Re-enabling has to reset every kind of dismissal: the per-slot and numbered hotkey
// acknowledgments, the don't-ask flags, plugin hotkey settings, live hotkey registrations, and the
// raised-notice bits. It must also write the cleared values back to the stored settings.
TEST_F(StartupWarnings, ReenablingForgetsEveryDismissalAndSavesIt)
{
    MainSettings& s = g_settings;
    s.hotkey_conflict_acked[1] = 1;
    s.hotkeynums_conflict_acked = 1;
    s.warned = 1;
    s.historynotice_dontask = 1;
    s.sensitive_disable_confirm_dontask = 1;
    s.clearonlock_confirm_dontask = 1;
    s.hidefromcapture_confirm_dontask = 1;
    ASSERT_TRUE(setHotkeySetting("Some plugin", 3, MOD_CONTROL, VK_F13, 0));
    acknowledgeHotkeySetting("Some plugin", 3);
    HotkeyRequest request;
    request.window = g_hwnd;
    request.id = 40;
    request.name = "held";
    request.conflictAcknowledged = 1;
    addHotkey(hotkeyList(), request);
    g_noticeRaised = kRaisedFilteringDisabled | kRaisedWindowsHistory;

    reenableDismissedNotices();
    EXPECT_EQ(s.hotkey_conflict_acked[1], 0);
    EXPECT_EQ(s.hotkeynums_conflict_acked, 0);
    // Adding the five flags together checks that all of them are zero with a single comparison.
    EXPECT_EQ(s.warned + s.historynotice_dontask + s.sensitive_disable_confirm_dontask + s.clearonlock_confirm_dontask +
                  s.hidefromcapture_confirm_dontask,
              0);
    EXPECT_EQ(findHotkeySetting("Some plugin", 3)->conflictAcknowledged, 0);
    EXPECT_EQ(findHotkey(hotkeyList(), g_hwnd, 40)->conflictAcknowledged, 0);
    EXPECT_EQ(g_noticeRaised, 0u);
    // The stored strings show that the reset is saved and not only changed in memory.
    EXPECT_EQ(storedSetting("historynotice_dontask"), "0");
    EXPECT_EQ(storedSetting("hotkey1_conflict_acked"), "0");
    // The hotkey registered above is removed from the shared list so that later tests do not
    // inherit it.
    removeHotkey(hotkeyList(), g_hwnd, 40);
}
