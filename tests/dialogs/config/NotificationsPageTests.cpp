/*
 * Tests for the notifications page: how it fills its controls from the working copy, what each
 * choice writes back, and how the re-enable-prompts button works. The second fixture points the
 * portable, base-folder and multi-user globals at a scratch folder for one test, so that resetting
 * the don't-ask flags can be read back from a real settings file. The globals are restored in
 * TearDown. That test then opens the security page within the same working-copy session to show
 * the reset reached the working copy.
 */
#include "PageTestSupport.h"

#include "clipui/MainSettings.h"
#include "configsection/ConfigStore.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigPageIds.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/dialogs/DialogScript.h"
#include "fixtures/dialogs/ScriptedMessageBoxes.h"

#include <string>

namespace {

class NotificationsPage : public ConfigPageTest
{
};

// The settings file of a scratch folder is the one re-enabling writes.
class NotificationsPageWithSettingsFile : public ConfigPageTest
{
protected:
    // The three globals are saved before being overridden, so TearDown can put them back. The
    // canonical config path is registered only after the globals point at the scratch folder.
    void SetUp() override
    {
        ConfigPageTest::SetUp();
        m_portable = g_portable;
        m_baseFolder = g_baseFolder;
        m_multiuser = g_multiuser;
        g_portable = 1;
        g_baseFolder = m_scratch.path().c_str();
        g_multiuser = 1;
        setCanonicalConfigPath(getSettingsFilePath(-1));
    }
    // Runs in the reverse order of SetUp: the canonical path is cleared first, then the globals
    // are restored, and the base TearDown runs last.
    void TearDown() override
    {
        setCanonicalConfigPath(nullptr);
        g_portable = m_portable;
        g_baseFolder = m_baseFolder;
        g_multiuser = m_multiuser;
        ConfigPageTest::TearDown();
    }

    // Reads the key from the "quibo" section of the settings file. A missing key yields
    // "<absent>", so a test can tell a missing key apart from a stored "0". Values longer than 63
    // characters come back truncated to the buffer.
    static std::string storedSetting(const char* key)
    {
        char value[64] = {};
        GetPrivateProfileStringA("quibo", key, "<absent>", value, sizeof(value), getSettingsFilePath(1));
        return value;
    }

private:
    ScratchFolder m_scratch;
    int m_portable = 0;
    String m_baseFolder;
    int m_multiuser = 0;
};

} // namespace

TEST_F(NotificationsPage, FillsItsControlsFromTheWorkingCopy)
{
    // Each case pairs stored values with the combo rows the page should select. For example,
    // interval 30 selects row 2 and 1440 selects row 6. Corner values 5 and -1 both land on row 0.
    const struct
    {
        int interval;
        int intervalRow;
        int corner;
        int cornerRow;
    } cases[] = {
        {30, 2, 5, 0},
        {0, 0, 3, 3},
        {1440, 6, 1, 1},
        {240, 3, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        working().sensitiveremindinterval = c.interval;
        working().notif_corner = c.corner;
        // historynotice_dontask 1 shows the Windows history notice box unticked, screen reader 1
        // shows its box ticked, and respect_focus 0 shows its box unticked.
        working().historynotice_dontask = 1;
        working().notif_screenreader = 1;
        working().respect_focus = 0;
        // A fresh page is opened for each case, and none of the openings may count a change.
        const OpenPage page(IDD_NOTIFICATIONS_PAGE, notificationsPageProc);
        ASSERT_NE(page.page(), nullptr);
        EXPECT_EQ(page.selectedRow(IDC_REMINDER_INTERVAL), c.intervalRow);
        EXPECT_EQ(page.selectedRow(IDC_NOTICE_CORNER), c.cornerRow);
        EXPECT_FALSE(page.ticked(IDC_WINDOWS_HISTORY_NOTICE));
        EXPECT_TRUE(page.ticked(IDC_SCREEN_READER_MODE));
        EXPECT_FALSE(page.ticked(IDC_RESPECT_FOCUS));
        EXPECT_EQ(changes(), 0);
    }
    const OpenPage page(IDD_NOTIFICATIONS_PAGE, notificationsPageProc);
    const wchar_t* labels[] = {L"Off", L"15m", L"hour", L"4 hours", L"8 hours", L"12 hours", L"day"};
    HWND intervals = GetDlgItem(page.page(), IDC_REMINDER_INTERVAL);
    ASSERT_EQ(SendMessageW(intervals, CB_GETCOUNT, 0, 0), 7);
    for (int row = 0; row < 7; ++row) {
        wchar_t text[32] = {};
        SendMessageW(intervals, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, labels[row]);
    }
}

TEST_F(NotificationsPage, TurningOnDetectionEnablesTheReminder)
{
    // With ignoresensitive at 0, the reminder combo starts disabled and the turn-on button is
    // shown. One click sets the flag to 1, enables the combo, hides the button and counts one
    // change.
    working().ignoresensitive = 0;
    const OpenPage page(IDD_NOTIFICATIONS_PAGE, notificationsPageProc);
    EXPECT_FALSE(page.enabled(IDC_REMINDER_INTERVAL));
    EXPECT_TRUE(page.visible(IDC_TURN_ON_DETECTION));

    page.click(IDC_TURN_ON_DETECTION);
    EXPECT_EQ(working().ignoresensitive, 1);
    EXPECT_TRUE(page.enabled(IDC_REMINDER_INTERVAL));
    EXPECT_FALSE(page.visible(IDC_TURN_ON_DETECTION));
    EXPECT_EQ(changes(), 1);
}

TEST_F(NotificationsPage, ChoicesSetTheirValues)
{
    working().sensitiveremindinterval = 60;
    working().notif_corner = 0;
    // Selecting row 0 of the monitor combo below must replace this stored identifier with an empty
    // string.
    working().notif_monitor = "\\\\?\\DISPLAY#gone";
    const OpenPage page(IDD_NOTIFICATIONS_PAGE, notificationsPageProc);
    page.selectRow(IDC_REMINDER_INTERVAL, 4);
    EXPECT_EQ(working().sensitiveremindinterval, 480);
    page.selectRow(IDC_REMINDER_INTERVAL, 0);
    EXPECT_EQ(working().sensitiveremindinterval, 0);
    page.selectRow(IDC_NOTICE_CORNER, 3);
    EXPECT_EQ(working().notif_corner, 3);
    // Row 0 follows the primary monitor.
    page.selectRow(IDC_NOTICE_MONITOR, 0);
    EXPECT_STREQ(working().notif_monitor.getValueSafe(), "");
    page.click(IDC_WINDOWS_HISTORY_NOTICE);
    EXPECT_EQ(working().historynotice_dontask, 1);
    page.click(IDC_SCREEN_READER_MODE);
    EXPECT_EQ(working().notif_screenreader, 1);
    page.click(IDC_RESPECT_FOCUS);
    EXPECT_EQ(working().respect_focus, 0);
    // Seven changes in total: two interval choices, one corner, one monitor and three box clicks.
    EXPECT_EQ(changes(), 7);

    // A choice of no row changes nothing.
    page.selectRow(IDC_NOTICE_CORNER, -1);
    EXPECT_EQ(working().notif_corner, 3);
    EXPECT_EQ(changes(), 7);
}

TEST_F(NotificationsPageWithSettingsFile, ReenablingPromptsReachesTheWorkingCopySoTheConfirmationsAskAgain)
{
    // Every don't-ask flag is set in both g_settings and the working copy, so a reset shows up in
    // both.
    for (int MainSettings::*key : kDontAskKeys) {
        g_settings.*key = 1;
        working().*key = 1;
    }
    // The filter starts on, so the security page click at the end is an unticking that triggers
    // its confirmation.
    working().ignoresensitive = 1;
    {
        // Declining leaves every flag at 1 in the working copy and in g_settings.
        ScriptedMessageBoxes boxes({IDNO});
        const OpenPage page(IDD_NOTIFICATIONS_PAGE, notificationsPageProc);
        page.click(IDC_REENABLE_PROMPTS);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Re-enable all notices and confirmations you previously dismissed "
                                         "(including hotkey-conflict warnings)?\n\nThis takes effect immediately.");
        EXPECT_EQ(boxes.shown()[0].caption, "Quibo");
        EXPECT_EQ(boxes.shown()[0].style, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
        for (int MainSettings::*key : kDontAskKeys)
            EXPECT_EQ(working().*key, 1);
        EXPECT_EQ(g_settings.historynotice_dontask, 1);
    }
    {
        // Accepting writes 0 for every key to g_settings, to the working copy and to the settings
        // file, and ticks the history notice box on the open page.
        ScriptedMessageBoxes boxes({IDYES});
        const OpenPage page(IDD_NOTIFICATIONS_PAGE, notificationsPageProc);
        EXPECT_FALSE(page.ticked(IDC_WINDOWS_HISTORY_NOTICE));
        page.click(IDC_REENABLE_PROMPTS);
        for (size_t i = 0; i < std::size(kDontAskKeys); ++i) {
            SCOPED_TRACE(kDontAskNames[i]);
            EXPECT_EQ(g_settings.*kDontAskKeys[i], 0);
            EXPECT_EQ(working().*kDontAskKeys[i], 0);
            EXPECT_EQ(storedSetting(kDontAskNames[i]), "0");
        }
        EXPECT_TRUE(page.ticked(IDC_WINDOWS_HISTORY_NOTICE));
        // It acted at once: nothing is left for OK to apply.
        EXPECT_EQ(changes(), 0);
    }
    // Within the same opening, unticking the filter asks again.
    const OpenPage security(IDD_SECURITY_PAGE, securityPageProc);
    // The script matches the confirmation by its caption and answers No. found() proves the prompt
    // was shown, and the filter stays on.
    DialogScript keepFiltering(L"Quibo - Disable sensitive-content filtering?",
                               [](HWND dialog) { clickButton(dialog, IDC_DISABLE_FILTERING_NO); });
    security.click(IDC_IGNORE_SENSITIVE);
    EXPECT_TRUE(keepFiltering.found());
    EXPECT_EQ(working().ignoresensitive, 1);
    EXPECT_TRUE(security.ticked(IDC_IGNORE_SENSITIVE));
}
