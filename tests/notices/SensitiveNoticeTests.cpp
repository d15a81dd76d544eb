/*
 * Tests the sensitive-content notice and the Windows clipboard history notice, together with their
 * modal dialogs. A dialog observer gets each dialog as it opens. clickThrough records the dialog's
 * look and reminder line, then posts clicks for the controls in g_clicks, which the dialog's own
 * loop handles after the observer returns. holdSensitiveText creates a real ClipboardMonitor and
 * puts text it marks sensitive on the system clipboard. measureHeading checks that a dialog
 * heading fits its text, and WindowsHistoryNotice sets the user's clipboard history registry value
 * for its tests.
 */
#include "NoticeTestSupport.h"

#include "clipmon/CaptureSettings.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/ProgramObjects.h"
#include "clipui/notices/NoticeDialogs.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"
#include "clipui/notices/WindowsClipboardHistory.h"
#include "clipui/tray/TrayIcon.h"
#include "clipui/tray/TrayState.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/UserRegistryValue.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the test's observer does with the next notice dialog: the controls
// it clicks, in order.
std::vector<int> g_clicks;
// Counts how many notice dialogs the observer was called for.
int g_dialogsSeen = 0;
// Set only by the sensitive dialog, which is the one with a reminder line.
std::string g_reminderLine;
// When set, the history dialog's don't-ask box is clicked before the controls in g_clicks.
bool g_checkDontAsk = false;
// The dialog carries the shell's look: the application icon in its title
// bar, the large one beside a bold title.
bool g_shellLook = false;

void clickThrough(HWND dialog, int resource)
{
    ++g_dialogsSeen;
    // Any dialog other than the sensitive one is taken to be the history dialog for control ids.
    const int iconId = resource == kSensitiveContentDialog ? kSensitiveIcon : kWindowsHistoryIcon;
    const int titleId = resource == kSensitiveContentDialog ? kSensitiveTitle : kWindowsHistoryTitle;
    LOGFONTW title = {};
    HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, titleId, WM_GETFONT, 0, 0));
    // The shell look needs three things: a big icon on the dialog, an icon in the icon control,
    // and a bold title font.
    g_shellLook = SendMessageW(dialog, WM_GETICON, ICON_BIG, 0) != 0 &&
                  SendDlgItemMessageW(dialog, iconId, STM_GETICON, 0, 0) != 0 && font != nullptr &&
                  GetObjectW(font, sizeof(title), &title) != 0 && title.lfWeight == FW_BOLD;
    wchar_t line[256] = {};
    if (resource == kSensitiveContentDialog) {
        GetDlgItemTextW(dialog, kSensitiveReminderLine, line, 256);
        g_reminderLine.assign(line, line + wcslen(line));
    }
    // Clicks are posted, not sent, so they run in order inside the dialog's modal loop once the
    // observer returns.
    if (g_checkDontAsk)
        PostMessageW(GetDlgItem(dialog, kWindowsHistoryDontAskCheck), BM_CLICK, 0, 0);
    for (int control : g_clicks)
        PostMessageW(GetDlgItem(dialog, control), BM_CLICK, 0, 0);
}

void putText(HWND owner, const wchar_t* text)
{
    // ASSERT_TRUE in a void helper returns only from the helper, and the test goes on.
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // Counts the terminating null, so 14 characters take (14 + 1) × 2 = 30 bytes.
    const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text, bytes);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

class SensitiveNotice : public ShellNoticeTest
{
protected:
    void SetUp() override
    {
        ShellNoticeTest::SetUp();
        setNoticeDialogObserver(clickThrough);
        g_clicks.clear();
        g_dialogsSeen = 0;
        g_checkDontAsk = false;
        g_shellLook = false;
    }

    void TearDown() override
    {
        setNoticeDialogObserver(nullptr);
        stopUi();
        // The UI is stopped before the monitor is deleted, and the base TearDown runs last.
        delete g_clipboardMonitor;
        g_clipboardMonitor = nullptr;
        ShellNoticeTest::TearDown();
    }

    // The monitor, with password-like text left unrecorded on the clipboard.
    void holdSensitiveText()
    {
        // The monitor exists before the UI starts. Its marks are forgotten and refreshed so the
        // text just put down is judged again.
        g_clipboardMonitor = new ClipboardMonitor();
        startUi();
        putText(g_hwnd, L"password=hunter2");
        g_clipboardMonitor->forgetClipboardMarks();
        g_clipboardMonitor->refreshLiveClipboardState();
        ASSERT_TRUE(g_clipboardMonitor->sensitiveClipboardMark().valid);
        ASSERT_TRUE(g_sensitivePresent);
    }
};

} // namespace

TEST_F(SensitiveNotice, ItFollowsTheClipboardWithTheBadgeAndTheReminder)
{
    startUi();
    setSensitiveContentPresent(true);
    EXPECT_EQ(liveNoticeTitle(kNoticeSensitiveContent), "Sensitive content detected");
    EXPECT_EQ(g_notificationManager->find(kNoticeSensitiveContent)->severity, 2u);
    // The default interval is 60 minutes, so the reminder timer runs at 60 × 60000 = 3,600,000 ms.
    EXPECT_EQ(timers.delay(kSensitiveReminderTimer), 60 * 60000);
    ASSERT_NE(g_trayIcon, nullptr);
    EXPECT_EQ(g_trayIcon->badge(), kTrayBadgeSensitive);

    setSensitiveContentPresent(false);
    EXPECT_FALSE(g_notificationManager->exists(kNoticeSensitiveContent));
    EXPECT_EQ(timers.delay(kSensitiveReminderTimer), -1);
    EXPECT_EQ(g_trayIcon->badge(), kTrayBadgeNone);
}

TEST_F(SensitiveNotice, TheReminderRunsByTheIntervalAndRemindsUnlessTheDialogIsOpen)
{
    startUi();
    // The timer delay is minutes × 60000, so 240 gives 14,400,000 ms. Each round ends the state so
    // the next one re-arms.
    for (int minutes : {15, 240, 1440}) {
        g_settings.sensitiveremindinterval = minutes;
        setSensitiveContentPresent(true);
        EXPECT_EQ(timers.delay(kSensitiveReminderTimer), minutes * 60000);
        setSensitiveContentPresent(false);
    }
    // An interval of 0 arms no reminder timer.
    g_settings.sensitiveremindinterval = 0;
    setSensitiveContentPresent(true);
    EXPECT_EQ(timers.delay(kSensitiveReminderTimer), -1);

    // The notice is closed first, so only the reminder can bring it back.
    g_notificationManager->close(kNoticeSensitiveContent);
    g_sensitiveDialogOpen = true;
    // While the sensitive dialog is open the reminder posts nothing.
    onSensitiveReminderTimer();
    EXPECT_FALSE(g_notificationManager->exists(kNoticeSensitiveContent));
    g_sensitiveDialogOpen = false;
    onSensitiveReminderTimer();
    // The reminder reuses the sensitive notice's id with a different title.
    EXPECT_EQ(liveNoticeTitle(kNoticeSensitiveContent), "Clipboard still contains sensitive content");
}

TEST_F(SensitiveNotice, TheReminderLineNamesTheInterval)
{
    // Intervals under an hour read in minutes; whole hours and a day read as words.
    const std::pair<int, const char*> cases[] = {
        {0, "Recurring reminders are turned off."},
        {15, "Quibo will remind you every 15m while this stays on the clipboard."},
        {60, "Quibo will remind you every hour while this stays on the clipboard."},
        {240, "Quibo will remind you every 4 hours while this stays on the clipboard."},
        {480, "Quibo will remind you every 8 hours while this stays on the clipboard."},
        {720, "Quibo will remind you every 12 hours while this stays on the clipboard."},
        {1440, "Quibo will remind you every day while this stays on the clipboard."},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(sensitiveReminderLine(c.first).getValue(), c.second);
}

TEST_F(SensitiveNotice, ClearingFromTheDialogEmptiesTheClipboardAndEndsTheState)
{
    holdSensitiveText();
    g_clicks = {kSensitiveClearButton};
    // The click opens the dialog modally; when the Clear button ends it, the click reports false.
    EXPECT_FALSE(onNoticeClicked(kNoticeSensitiveContent));
    EXPECT_EQ(g_dialogsSeen, 1);
    EXPECT_EQ(g_reminderLine, "Quibo will remind you every hour while this stays on the clipboard.");
    EXPECT_TRUE(g_shellLook);
    EXPECT_FALSE(g_sensitiveDialogOpen);
    EXPECT_EQ(IsClipboardFormatAvailable(CF_UNICODETEXT), FALSE);
    EXPECT_FALSE(g_sensitivePresent);
    EXPECT_FALSE(g_notificationManager->exists(kNoticeSensitiveContent));
    EXPECT_TRUE(messageBoxes.boxes.empty());

    // Nothing sensitive is left: a click opens nothing.
    onNoticeClicked(kNoticeSensitiveContent);
    EXPECT_EQ(g_dialogsSeen, 1);
}

TEST_F(SensitiveNotice, TextReplacedMeanwhileIsLeftAloneAndTheDialogCloses)
{
    holdSensitiveText();
    // The clipboard changes after the mark was taken, so Clear leaves the new text alone and
    // closes without a message.
    putText(g_hwnd, L"something else");
    g_clicks = {kSensitiveClearButton};
    onNoticeClicked(kNoticeSensitiveContent);
    EXPECT_EQ(g_dialogsSeen, 1);
    EXPECT_FALSE(g_sensitiveDialogOpen);
    EXPECT_TRUE(messageBoxes.boxes.empty());
    EXPECT_NE(IsClipboardFormatAvailable(CF_UNICODETEXT), FALSE);
    // Whether anything sensitive is left is the monitor's next capture's to say.
    EXPECT_TRUE(g_sensitivePresent);
}

TEST_F(SensitiveNotice, AClipboardThatCannotBeOpenedKeepsTheDialogOpenWithAMessage)
{
    holdSensitiveText();
    // The thread holds the clipboard open so Clear must fail. Stage 1 means it holds the clipboard
    // and stage 2 lets it close it.
    std::atomic<int> stage{0};
    std::thread holder([&] {
        if (OpenClipboard(nullptr) == FALSE)
            return;
        stage = 1;
        while (stage != 2)
            Sleep(5);
        CloseClipboard();
    });
    while (stage == 0)
        Sleep(5);
    // A failed Clear keeps the dialog open, so IDCANCEL follows to end it.
    g_clicks = {kSensitiveClearButton, IDCANCEL};
    onNoticeClicked(kNoticeSensitiveContent);
    // The clipboard is released only after the dialog has returned.
    stage = 2;
    holder.join();

    ASSERT_EQ(messageBoxes.boxes.size(), 1u);
    EXPECT_EQ(messageBoxes.boxes[0].text,
              "Quibo could not clear the clipboard. It may be in use by another application. Try again.");
    EXPECT_EQ(messageBoxes.boxes[0].caption, "Quibo - Clipboard not cleared");
    EXPECT_EQ(messageBoxes.boxes[0].style, static_cast<unsigned>(MB_ICONERROR));
    EXPECT_TRUE(g_sensitivePresent);
    EXPECT_NE(IsClipboardFormatAvailable(CF_UNICODETEXT), FALSE);
}

TEST_F(SensitiveNotice, SavingAnywayRecordsTheHeldBackText)
{
    holdSensitiveText();
    // The sensitive text is held back from the history until Save is clicked.
    ASSERT_EQ(g_clipboardMonitor->entryCount(), 0);
    g_clicks = {kSensitiveSaveButton};
    onNoticeClicked(kNoticeSensitiveContent);
    ASSERT_EQ(g_clipboardMonitor->entryCount(), 1);
    EXPECT_STREQ(g_clipboardMonitor->entryAt(0)->textValue().getValue(), "password=hunter2");
    EXPECT_FALSE(g_sensitivePresent);
}

namespace {

// How a notice dialog's heading is laid out, as the dialog shows it.
struct HeadingLayout
{
    // The heading's text as read from its control.
    std::wstring text;
    // The height its text needs at its width, in its own font, and the
    // height it has.
    int needed = 0;
    int height = 0;
    // The heading overlaps no control below it, and every control lies
    // within the dialog's client area.
    bool clearOfOthers = true;
    bool allInside = true;
};

// Written by the measuring observer and read by the test after each dialog closes.
HeadingLayout g_heading;

// Converts the child's screen rectangle to the dialog's client coordinates by mapping both
// corners.
RECT childRect(HWND child, HWND dialog)
{
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void measureHeading(HWND dialog, int resource)
{
    HWND heading = GetDlgItem(dialog, resource == kSensitiveContentDialog ? kSensitiveTitle : kWindowsHistoryTitle);
    g_heading = HeadingLayout();
    wchar_t text[256] = {};
    GetWindowTextW(heading, text, 256);
    g_heading.text = text;
    const RECT rect = childRect(heading, dialog);
    g_heading.height = rect.bottom - rect.top;
    HDC dc = GetDC(heading);
    // The heading's own font is selected for measuring and the previous one restored afterwards.
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(heading, WM_GETFONT, 0, 0)));
    // The width is fixed to the heading's, so DT_CALCRECT with word breaks returns the height the
    // wrapped text needs.
    RECT needed = {0, 0, rect.right - rect.left, 0};
    DrawTextW(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(heading, dc);
    g_heading.needed = needed.bottom - needed.top;
    RECT client = {};
    GetClientRect(dialog, &client);
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT place = childRect(child, dialog);
        RECT overlap = {};
        // Only controls whose top is at or below the heading's top count as overlapping it.
        if (child != heading && place.top >= rect.top && IntersectRect(&overlap, &place, &rect))
            g_heading.clearOfOthers = false;
        if (place.left < client.left || place.top < client.top || place.right > client.right ||
            place.bottom > client.bottom)
            g_heading.allInside = false;
    }
    // The cancel is posted to close the dialog once its loop resumes.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

}

TEST_F(SensitiveNotice, TheHeadingIsTallEnoughForItsWholeText)
{
    holdSensitiveText();
    // Replaces the click-through observer so the dialogs are measured instead.
    setNoticeDialogObserver(measureHeading);
    struct Case
    {
        const char* dialog;
        std::function<void()> open;
        const wchar_t* heading;
    } const cases[] = {
        {"sensitive content", [] { openSensitiveContentDialog(); }, L"Sensitive content on the clipboard"},
        {"Windows clipboard history", [] { runWindowsHistoryDialog(); }, L"Windows clipboard history is also enabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Reset per case so one dialog's results cannot pass for the next.
        g_heading = HeadingLayout();
        c.open();
        EXPECT_EQ(g_heading.text, c.heading);
        ASSERT_GT(g_heading.needed, 0);
        EXPECT_GE(g_heading.height, g_heading.needed);
        EXPECT_TRUE(g_heading.clearOfOthers);
        EXPECT_TRUE(g_heading.allInside);
    }
}

class WindowsHistoryNotice : public SensitiveNotice
{
protected:
    // The user's EnableClipboardHistory value, which the tests set through this member.
    ScopedUserRegistryValue historySwitch{L"Software\\Microsoft\\Clipboard", L"EnableClipboardHistory"};
};

TEST_F(WindowsHistoryNotice, TheWarningComesOnceWhileWindowsKeepsAHistory)
{
    ASSERT_TRUE(historySwitch.setDword(0));
    startUi();
    // With history off, no warning is posted.
    postStartupWarnings();
    EXPECT_FALSE(g_notificationManager->exists(kNoticeWindowsHistory));

    ASSERT_TRUE(historySwitch.setDword(1));
    postStartupWarnings();
    EXPECT_EQ(liveNoticeTitle(kNoticeWindowsHistory), "Windows clipboard history is also enabled");
    // Closing the notice leaves its raised bit set, so checking again posts nothing. Clearing
    // g_noticeRaised then leaves only don't-ask to stop it.
    g_notificationManager->close(kNoticeWindowsHistory);
    postStartupWarnings();
    EXPECT_FALSE(g_notificationManager->exists(kNoticeWindowsHistory));

    g_noticeRaised = 0;
    g_settings.historynotice_dontask = 1;
    postStartupWarnings();
    EXPECT_FALSE(g_notificationManager->exists(kNoticeWindowsHistory));
}

TEST_F(WindowsHistoryNotice, TheDialogTurnsWindowsHistoryOffAndRemembersDontAsk)
{
    ASSERT_TRUE(historySwitch.setDword(1));
    startUi();
    g_checkDontAsk = true;
    g_clicks = {kWindowsHistoryTurnOffButton};
    // With the Turn off button, the click reports true and the don't-ask choice is kept in memory
    // and in the settings file.
    EXPECT_TRUE(onNoticeClicked(kNoticeWindowsHistory));
    EXPECT_EQ(g_dialogsSeen, 1);
    EXPECT_TRUE(g_shellLook);
    EXPECT_FALSE(isWindowsClipboardHistoryOn());
    EXPECT_EQ(g_settings.historynotice_dontask, 1);
    // The dialog depth drops back to 0 once the dialog ends.
    EXPECT_EQ(g_noticeDialogDepth, 0);
    EXPECT_TRUE(messageBoxes.boxes.empty());
    EXPECT_EQ(storedSetting("historynotice_dontask"), "1");

    // Keeping it on changes nothing.
    ASSERT_TRUE(historySwitch.setDword(1));
    g_checkDontAsk = false;
    g_clicks = {kWindowsHistoryKeepButton};
    onNoticeClicked(kNoticeWindowsHistory);
    EXPECT_TRUE(isWindowsClipboardHistoryOn());
    EXPECT_EQ(g_settings.historynotice_dontask, 1);
}
