/*
 * Tests the security configuration page: storage modes and the controls each enables, purge types
 * as a bit mask, the memory limit, and age clearing as a number and a unit turned into minutes. A
 * second fixture puts entries of known age into a real monitor to check the line counting what age
 * clearing would delete. Confirmation and about dialogs are answered by DialogScript from its own
 * thread while page.click waits for them. Every case checks both the working copy and the
 * markConfigChanged count.
 */
#include "PageTestSupport.h"

#include "clipui/ProgramObjects.h"
#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigPageIds.h"
#include "dialogs/config/PageControls.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/clipmon/MonitorFixture.h"
#include "fixtures/dialogs/DialogScript.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace {

class SecurityPage : public ConfigPageTest
{
};

// From the mask case below, text is bit 1, bitmaps 2, files 4 and others 16.
constexpr int kPurgeBoxes[] = {IDC_PURGE_TEXT, IDC_PURGE_BITMAPS, IDC_PURGE_FILES, IDC_PURGE_OTHERS};

// The enabled states expected of each group: the purge box, the four type boxes, the two session
// choices and the memory limit edit.
struct StorageStates
{
    bool purge;
    bool purgeTypes;
    bool sessionChoices;
    bool memoryLimit;
};

void expectStates(const OpenPage& page, const StorageStates& states)
{
    EXPECT_EQ(page.enabled(IDC_PURGE_ON_EXIT), states.purge);
    for (int id : kPurgeBoxes)
        EXPECT_EQ(page.enabled(id), states.purgeTypes) << id;
    EXPECT_EQ(page.enabled(IDC_STORAGE_TRANSIENT), states.sessionChoices);
    EXPECT_EQ(page.enabled(IDC_STORAGE_MEMORY), states.sessionChoices);
    EXPECT_EQ(page.enabled(IDC_MEMORY_LIMIT), states.memoryLimit);
}

} // namespace

TEST_F(SecurityPage, TheStorageChoicesGiveTheModeAndTheirEnabledStates)
{
    // Mode 2 opens with the session choice and memory under it ticked; purging is ticked, yet it
    // and its types stay disabled, since only mode 0 enables them.
    working().storagemode = 2;
    working().purgetypes = 1;
    const OpenPage page(IDD_SECURITY_PAGE, securityPageProc);
    ASSERT_NE(page.page(), nullptr);
    EXPECT_TRUE(page.ticked(IDC_STORAGE_SESSION));
    EXPECT_TRUE(page.ticked(IDC_STORAGE_MEMORY));
    EXPECT_FALSE(page.ticked(IDC_STORAGE_TRANSIENT));
    expectStates(page, {false, false, true, true});
    EXPECT_EQ(changes(), 0);

    // Mode 0 is across sessions, 1 transient and 2 in memory. The session button has no mode of
    // its own: it restores the sub-choice last ticked, 2 the first time and 1 after transient was
    // chosen. Each click counts one change.
    const struct
    {
        const char* name;
        int button;
        int mode;
        StorageStates states;
    } clicks[] = {
        {"across sessions", IDC_STORAGE_PERMANENT, 0, {true, true, false, false}},
        {"session only with memory ticked before", IDC_STORAGE_SESSION, 2, {false, false, true, true}},
        {"transient", IDC_STORAGE_TRANSIENT, 1, {false, false, true, false}},
        {"across sessions again", IDC_STORAGE_PERMANENT, 0, {true, true, false, false}},
        {"session only with transient ticked", IDC_STORAGE_SESSION, 1, {false, false, true, false}},
        {"memory", IDC_STORAGE_MEMORY, 2, {false, false, true, true}},
    };
    int expectedChanges = 0;
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.name);
        page.click(c.button);
        EXPECT_EQ(working().storagemode, c.mode);
        expectStates(page, c.states);
        EXPECT_EQ(changes(), ++expectedChanges);
    }
}

TEST_F(SecurityPage, ThePurgeBoxesAndTheMemoryLimit)
{
    // Mode 0 with purging off: the purge box is enabled but its types are not, and the session
    // choices and memory limit are disabled while transient stays ticked.
    working().storagemode = 0;
    working().purgetypes = 0;
    working().purgetypesmask = 2;
    working().memoryhistorymb = 512;
    const OpenPage page(IDD_SECURITY_PAGE, securityPageProc);
    EXPECT_TRUE(page.ticked(IDC_STORAGE_PERMANENT));
    EXPECT_TRUE(page.ticked(IDC_STORAGE_TRANSIENT));
    EXPECT_TRUE(page.ticked(IDC_PURGE_BITMAPS));
    EXPECT_FALSE(page.ticked(IDC_PURGE_TEXT));
    EXPECT_EQ(itemText(page.page(), IDC_MEMORY_LIMIT), L"512");
    expectStates(page, {true, false, false, false});

    // Ticking purge enables the types. Each type box toggles its bit: 2 plus text's 1 is 3, plus
    // others' 16 is 19, minus bitmaps' 2 is 17, plus files' 4 is 21.
    page.click(IDC_PURGE_ON_EXIT);
    EXPECT_EQ(working().purgetypes, 1);
    expectStates(page, {true, true, false, false});
    page.click(IDC_PURGE_TEXT);
    EXPECT_EQ(working().purgetypesmask, 3);
    page.click(IDC_PURGE_OTHERS);
    EXPECT_EQ(working().purgetypesmask, 19);
    page.click(IDC_PURGE_BITMAPS);
    EXPECT_EQ(working().purgetypesmask, 17);
    page.click(IDC_PURGE_FILES);
    EXPECT_EQ(working().purgetypesmask, 21);

    // The limit takes 9000 as typed; one purge click, four type clicks and one text make six
    // changes.
    page.setText(IDC_MEMORY_LIMIT, L"9000");
    EXPECT_EQ(working().memoryhistorymb, 9000);
    EXPECT_EQ(changes(), 6);
}

TEST_F(SecurityPage, AgeClearingShowsItsMinutesInTheLargestWholeUnit)
{
    // Unit rows 0, 1 and 2 are minutes, hours and days, and the page shows the largest unit that
    // divides the minutes: 2880 is 2 days, 120 is 2 hours, 90 stays minutes and 0 is 0 minutes.
    // Showing them must not alter the stored value.
    const struct
    {
        int minutes;
        const wchar_t* number;
        int unitRow;
    } cases[] = {
        {2880, L"2", 2},
        {120, L"2", 1},
        {90, L"90", 0},
        {0, L"0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        working().ageclearminutes = c.minutes;
        const OpenPage page(IDD_SECURITY_PAGE, securityPageProc);
        EXPECT_EQ(itemText(page.page(), IDC_AGE_NUMBER), c.number);
        EXPECT_EQ(page.selectedRow(IDC_AGE_UNIT), c.unitRow);
        EXPECT_EQ(working().ageclearminutes, c.minutes);
    }
}

TEST_F(SecurityPage, AgeClearingTakesTheNumberTimesItsUnitWithinTheLargestWholeNumberOfUnits)
{
    // With age clearing off, 90 minutes fills the number and unit, but both stay disabled until
    // the box is ticked.
    working().ageclear = 0;
    working().ageclearminutes = 90;
    const OpenPage page(IDD_SECURITY_PAGE, securityPageProc);
    EXPECT_FALSE(page.enabled(IDC_AGE_NUMBER));
    EXPECT_FALSE(page.enabled(IDC_AGE_UNIT));
    page.click(IDC_AGE_CLEAR);
    EXPECT_EQ(working().ageclear, 1);
    EXPECT_TRUE(page.enabled(IDC_AGE_NUMBER));
    EXPECT_TRUE(page.enabled(IDC_AGE_UNIT));

    // A new unit keeps the number and rescales it: 90 hours is 5400 minutes; then 3 hours is 180
    // and 3 days is 4320.
    page.selectRow(IDC_AGE_UNIT, 1);
    EXPECT_EQ(working().ageclearminutes, 90 * 60);
    page.setText(IDC_AGE_NUMBER, L"3");
    EXPECT_EQ(working().ageclearminutes, 180);
    page.selectRow(IDC_AGE_UNIT, 2);
    EXPECT_EQ(working().ageclearminutes, 3 * 1440);
    // More days than minutes fit: the largest whole number of days that do.
    const int largestDays = 0x7fffffff / 1440;
    for (const wchar_t* text : {L"2000000", L"99999999999999"}) {
        page.setText(IDC_AGE_NUMBER, text);
        EXPECT_EQ(working().ageclearminutes, largestDays * 1440) << text;
    }
    // The edit still holds the long number, so minutes store the largest int itself; text that is
    // no number stores 0. The tick, three unit choices and four texts make eight changes.
    page.selectRow(IDC_AGE_UNIT, 0);
    EXPECT_EQ(working().ageclearminutes, 0x7fffffff);
    page.setText(IDC_AGE_NUMBER, L"x");
    EXPECT_EQ(working().ageclearminutes, 0);
    EXPECT_EQ(changes(), 8);
}

// Entries of known age in a real monitor: what age clearing would delete.
class SecurityPagePreview : public MonitorTest
{
protected:
    // Publishes the fixture's monitor as g_clipboardMonitor while the case runs, and clears it
    // before MonitorTest tears the monitor down.
    void SetUp() override
    {
        MonitorTest::SetUp();
        g_clipboardMonitor = m_monitor.get();
        // Timestamps are in FILETIME units, hence the shift of 120 * kMinute below.
        for (int i = 0; i < 3; ++i)
            m_monitor->insertEntryOwned(new ClipboardEntry(std::to_string(i).c_str()), 0, true);
        // The oldest is two hours old.
        m_monitor->entryAt(2)->timestamp -= 120 * kMinute;
    }
    void TearDown() override
    {
        g_clipboardMonitor = nullptr;
        MonitorTest::TearDown();
    }

    // Declared here since this fixture derives from MonitorTest and not ConfigPageTest.
    WorkingCopySession m_session;
};

TEST_F(SecurityPagePreview, TheLineCountsTheEntriesAgeClearingWouldDelete)
{
    // At sixty minutes only the 120-minute entry is old enough, so one.
    working().ageclear = 1;
    working().ageclearminutes = 60;
    const OpenPage page(IDD_SECURITY_PAGE, securityPageProc);
    EXPECT_EQ(itemText(page.page(), IDC_AGE_PREVIEW), L"(1 entry will be deleted)");

    // The clock moves on: the next tick of the page's timer tells.
    m_monitor->entryAt(1)->timestamp -= 90 * kMinute;
    // Timer id 1 makes the page count again; entryAt(1), now 90 minutes old, is past the hour too.
    SendMessageW(page.page(), WM_TIMER, 1, 0);
    EXPECT_EQ(itemText(page.page(), IDC_AGE_PREVIEW), L"(2 entries will be deleted)");

    // In minutes, 100 is past the 120-minute entry's age only, so one; 5000 is past none.
    page.selectRow(IDC_AGE_UNIT, 0);
    page.setText(IDC_AGE_NUMBER, L"100");
    EXPECT_EQ(itemText(page.page(), IDC_AGE_PREVIEW), L"(1 entry will be deleted)");
    page.setText(IDC_AGE_NUMBER, L"5000");
    EXPECT_EQ(itemText(page.page(), IDC_AGE_PREVIEW), L"(0 entries will be deleted)");

    // Unticking age clearing empties the line rather than showing a count.
    page.click(IDC_AGE_CLEAR);
    EXPECT_EQ(itemText(page.page(), IDC_AGE_PREVIEW), L"");

    // What OK and Apply send once they have expired old entries.
    working().ageclear = 1;
    working().ageclearminutes = 60;
    // The page refills from the working copy: ticked again at 60 minutes, the 120- and 90-minute
    // entries both count.
    SendMessageW(page.page(), kShowAppliedValuesMessage, 0, 0);
    EXPECT_EQ(itemText(page.page(), IDC_AGE_PREVIEW), L"(2 entries will be deleted)");
}

TEST_F(SecurityPage, UntickingTheFilterAsksFirst)
{
    // Filter on and asking allowed, so unticking must open the confirmation first.
    working().ignoresensitive = 1;
    working().sensitive_disable_confirm_dontask = 0;
    const OpenPage page(IDD_SECURITY_PAGE, securityPageProc);
    ASSERT_TRUE(page.ticked(IDC_IGNORE_SENSITIVE));
    {
        // Declining leaves the box ticked, the value 1 and the count at zero.
        DialogScript keep(L"Quibo - Disable sensitive-content filtering?",
                          [](HWND dialog) { clickButton(dialog, IDC_DISABLE_FILTERING_NO); });
        page.click(IDC_IGNORE_SENSITIVE);
        EXPECT_TRUE(keep.found());
    }
    EXPECT_TRUE(page.ticked(IDC_IGNORE_SENSITIVE));
    EXPECT_EQ(working().ignoresensitive, 1);
    EXPECT_EQ(changes(), 0);
    {
        DialogScript disable(L"Quibo - Disable sensitive-content filtering?", [](HWND dialog) {
            clickButton(dialog, IDC_DISABLE_FILTERING_DONT_ASK);
            // The box must show ticked before the confirm click, so the choice not to ask again is
            // set when the dialog closes.
            waitUntil([&] { return isChecked(dialog, IDC_DISABLE_FILTERING_DONT_ASK); }, 10000);
            clickButton(dialog, IDC_DISABLE_FILTERING_YES);
        });
        page.click(IDC_IGNORE_SENSITIVE);
        EXPECT_TRUE(disable.found());
    }
    EXPECT_FALSE(page.ticked(IDC_IGNORE_SENSITIVE));
    EXPECT_EQ(working().ignoresensitive, 0);
    // The choice not to ask again goes only to the working copy, g_settings keeps 0, and both
    // values together count as one change.
    EXPECT_EQ(working().sensitive_disable_confirm_dontask, 1);
    EXPECT_EQ(g_settings.sensitive_disable_confirm_dontask, 0);
    EXPECT_EQ(changes(), 1);

    // Asked not to ask: ticking and unticking just set the value.
    page.click(IDC_IGNORE_SENSITIVE);
    EXPECT_EQ(working().ignoresensitive, 1);
    page.click(IDC_IGNORE_SENSITIVE);
    EXPECT_EQ(working().ignoresensitive, 0);
    EXPECT_EQ(changes(), 3);
}

TEST_F(SecurityPage, ClearOnLockAndHideFromCaptureAreConfirmedWhenTicked)
{
    // Both boxes share one flow: declining or cancelling leaves the box unticked, and confirming
    // with the don't-ask box ticked stores both values.
    const struct
    {
        const char* name;
        int box;
        const wchar_t* caption;
        int confirm;
        int decline;
        int dontAskBox;
        int MainSettings::*setting;
        int MainSettings::*dontAsk;
    } cases[] = {
        {"clear on lock", IDC_CLEAR_ON_LOCK, L"Quibo - Clear history when the computer locks?", IDC_CLEAR_ON_LOCK_YES,
         IDC_CLEAR_ON_LOCK_NO, IDC_CLEAR_ON_LOCK_DONT_ASK, &MainSettings::clearonlock,
         &MainSettings::clearonlock_confirm_dontask},
        {"hide from capture", IDC_HIDE_FROM_CAPTURE, L"Quibo - Hide Quibo from screen capture?",
         IDC_HIDE_FROM_CAPTURE_YES, IDC_HIDE_FROM_CAPTURE_NO, IDC_HIDE_FROM_CAPTURE_DONT_ASK,
         &MainSettings::hidefromcapture, &MainSettings::hidefromcapture_confirm_dontask},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        working().*c.setting = 0;
        working().*c.dontAsk = 0;
        const OpenPage page(IDD_SECURITY_PAGE, securityPageProc);
        const int before = changes();
        // Both the decline button and IDCANCEL leave the box unticked, its value 0 and the change
        // count where it was.
        for (int button : {c.decline, static_cast<int>(IDCANCEL)}) {
            DialogScript cancel(c.caption, [&](HWND dialog) { postCommand(dialog, button); });
            page.click(c.box);
            EXPECT_TRUE(cancel.found()) << button;
            EXPECT_FALSE(page.ticked(c.box)) << button;
            EXPECT_EQ(working().*c.setting, 0) << button;
        }
        EXPECT_EQ(changes(), before);
        {
            DialogScript confirm(c.caption, [&](HWND dialog) {
                clickButton(dialog, c.dontAskBox);
                waitUntil([&] { return isChecked(dialog, c.dontAskBox); }, 10000);
                clickButton(dialog, c.confirm);
            });
            page.click(c.box);
            EXPECT_TRUE(confirm.found());
        }
        EXPECT_TRUE(page.ticked(c.box));
        EXPECT_EQ(working().*c.setting, 1);
        EXPECT_EQ(working().*c.dontAsk, 1);
        // Unticking never asks, nor ticking once the user said not to.
        page.click(c.box);
        EXPECT_EQ(working().*c.setting, 0);
        page.click(c.box);
        EXPECT_EQ(working().*c.setting, 1);
        // Confirming, unticking and ticking again make three changes on top of the count before.
        EXPECT_EQ(changes(), before + 3);
    }
}

TEST_F(SecurityPage, AboutFilteringSwitchesItsLayoutAndReturnsTheInterval)
{
    // Filter off and an interval of 60, which opens as row 2 of the interval list.
    working().ignoresensitive = 0;
    working().sensitiveremindinterval = 60;
    const OpenPage page(IDD_SECURITY_PAGE, securityPageProc);

    struct Layout
    {
        bool offTextShown = false;
        bool enableShown = false;
        bool intervalEnabled = false;
        int intervalRow = -1;
        RECT ok = {};
        RECT cancel = {};
        int clientHeight = 0;
        int centre = 0;
    };
    // Reads what the two layouts differ in: which texts show, the interval list, OK and Cancel in
    // client coordinates, the client height and the window's vertical centre.
    auto layoutOf = [](HWND dialog) {
        Layout layout;
        layout.offTextShown = IsWindowVisible(GetDlgItem(dialog, IDC_ABOUT_FILTERING_OFF_TEXT)) != FALSE;
        layout.enableShown = IsWindowVisible(GetDlgItem(dialog, IDC_ABOUT_FILTERING_ENABLE)) != FALSE;
        layout.intervalEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_ABOUT_FILTERING_INTERVAL)) != FALSE;
        layout.intervalRow =
            static_cast<int>(SendDlgItemMessageW(dialog, IDC_ABOUT_FILTERING_INTERVAL, CB_GETCURSEL, 0, 0));
        for (auto [id, rect] : {std::pair<int, RECT*>{IDOK, &layout.ok}, {IDCANCEL, &layout.cancel}}) {
            GetWindowRect(GetDlgItem(dialog, id), rect);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(rect), 2);
        }
        RECT client = {};
        GetClientRect(dialog, &client);
        layout.clientHeight = client.bottom;
        RECT window = {};
        GetWindowRect(dialog, &window);
        layout.centre = (window.top + window.bottom) / 2;
        return layout;
    };
    // Turns dialog units into this dialog's pixels, so the expected positions hold whatever its
    // font.
    auto dialogRect = [](HWND dialog, int left, int top, int right, int bottom) {
        RECT rect = {left, top, right, bottom};
        MapDialogRect(dialog, &rect);
        return rect;
    };
    Layout off;
    Layout on;
    RECT expectedOffOk = {}, expectedOnOk = {}, expectedOnCancel = {}, expectedOffHeight = {}, expectedOnHeight = {};
    {
        // Reads the off layout, presses Enable, waits for that button to hide, reads the on
        // layout, then picks row 3 and posts OK.
        DialogScript script(L"Quibo - About sensitive-content filtering", [&](HWND dialog) {
            off = layoutOf(dialog);
            expectedOffOk = dialogRect(dialog, 141, 176, 191, 190);
            expectedOffHeight = dialogRect(dialog, 0, 0, 0, 196);
            clickButton(dialog, IDC_ABOUT_FILTERING_ENABLE);
            waitUntil([&] { return !IsWindowVisible(GetDlgItem(dialog, IDC_ABOUT_FILTERING_ENABLE)); }, 10000);
            on = layoutOf(dialog);
            expectedOnOk = dialogRect(dialog, 141, 140, 191, 154);
            expectedOnCancel = dialogRect(dialog, 195, 140, 245, 154);
            expectedOnHeight = dialogRect(dialog, 0, 0, 0, 160);
            selectComboRow(dialog, IDC_ABOUT_FILTERING_INTERVAL, 3);
            postCommand(dialog, IDOK);
        });
        page.click(IDC_ABOUT_FILTERING);
        ASSERT_TRUE(script.found());
    }
    // Off, OK sits at dialog units 141,176 in a client 196 high; on, OK and Cancel rise to 140,
    // the client shrinks to 160, and the window's centre moves by one pixel at most.
    EXPECT_TRUE(off.offTextShown);
    EXPECT_TRUE(off.enableShown);
    EXPECT_FALSE(off.intervalEnabled);
    EXPECT_EQ(off.intervalRow, 2);
    EXPECT_TRUE(EqualRect(&off.ok, &expectedOffOk));
    EXPECT_EQ(off.clientHeight, expectedOffHeight.bottom);

    EXPECT_FALSE(on.offTextShown);
    EXPECT_FALSE(on.enableShown);
    EXPECT_TRUE(on.intervalEnabled);
    EXPECT_TRUE(EqualRect(&on.ok, &expectedOnOk));
    EXPECT_TRUE(EqualRect(&on.cancel, &expectedOnCancel));
    EXPECT_EQ(on.clientHeight, expectedOnHeight.bottom);
    EXPECT_LE(std::abs(on.centre - off.centre), 1);

    // OK applies both: Enable turns the filter on and row 3 stores 240, counted as one change.
    EXPECT_EQ(working().ignoresensitive, 1);
    EXPECT_TRUE(page.ticked(IDC_IGNORE_SENSITIVE));
    EXPECT_EQ(working().sensitiveremindinterval, 240);
    EXPECT_EQ(changes(), 1);

    // Cancel keeps everything, "&Enable detection" included.
    working().ignoresensitive = 0;
    {
        // Enable and row 6 are chosen, then cancelled, so the filter stays off, the interval stays
        // 240 and no change is counted.
        DialogScript script(L"Quibo - About sensitive-content filtering", [&](HWND dialog) {
            clickButton(dialog, IDC_ABOUT_FILTERING_ENABLE);
            selectComboRow(dialog, IDC_ABOUT_FILTERING_INTERVAL, 6);
            postCommand(dialog, IDCANCEL);
        });
        page.click(IDC_ABOUT_FILTERING);
        EXPECT_TRUE(script.found());
    }
    EXPECT_EQ(working().ignoresensitive, 0);
    EXPECT_EQ(working().sensitiveremindinterval, 240);
    EXPECT_EQ(changes(), 1);
}

TEST_F(SecurityPage, AboutStorageOpensAndCloses)
{
    const OpenPage page(IDD_SECURITY_PAGE, securityPageProc);
    {
        DialogScript script(L"Quibo - About history storage", [&](HWND dialog) { postCommand(dialog, IDOK); });
        page.click(IDC_ABOUT_STORAGE);
        EXPECT_TRUE(script.found());
    }
    // #32770 is the standard dialog window class; no dialog with that caption may remain after OK.
    EXPECT_EQ(FindWindowW(L"#32770", L"Quibo - About history storage"), nullptr);
    EXPECT_EQ(changes(), 0);
}
