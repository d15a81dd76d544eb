/*
 * Drives the whole configuration dialog through scripted runs and checks what OK, Apply, Cancel
 * and Exit leave in the shared settings. Most tests either work a page's controls through messages
 * or, after a WM_NULL round trip, write straight into configWorkingCopy(), then post a closing
 * command. Results are stored in locals inside the script and asserted after runWith returns. The
 * tests cover page-list navigation, the clamping of numeric limits, re-probing of changed hotkeys,
 * a storage-mode change held back by a busy bundle job, and a start page that persists between
 * openings.
 */
#include "ConfigDialogTestSupport.h"

#include "cliphost/PendingStorageMode.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ConfigDialogSeam.h"
#include "clipui/MainSettings.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/ProgramObjects.h"
#include "clipui/notices/Notices.h"
#include "clipui/updates/UpdateSettings.h"
#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigDialog.h"
#include "dialogs/config/ConfigDialogApply.h"
#include "dialogs/config/ConfigDialogIds.h"
#include "dialogs/config/ConfigPageIds.h"
#include "dialogs/config/ConfigWorkingCopy.h"
#include "entries/storage/StorageClass.h"
#include "fixtures/WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// The rows expected with no plugin loaded: the nine built-in pages, one separator and the catalog
// row.
const std::vector<std::wstring> kRowsWithoutPlugins = {
    L"General", L"Hotkeys", L"Popup",   L"Theme", L"Notifications", L"Security/Privacy",
    L"Facets",  L"Plugins", L"Updates", L"---",   L"Get Plugins..."};

// Clicks the centre of a row with real mouse messages, so the list box changes its own selection
// the way a user's click would, unlike a programmatic LB_SETCURSEL. LB_GETITEMRECT returns the row
// in list client coordinates, which is the form WM_LBUTTONDOWN expects.
void clickListRow(HWND dialog, int row)
{
    HWND list = GetDlgItem(dialog, kConfigPageList);
    RECT item = {};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
}

TEST_F(ConfigDialogTest, WithoutPluginPagesTheSeparatorCannotBeChosen)
{
    std::vector<std::wstring> rows;
    int afterClick = -1;
    int afterKeyboard = -1;
    int afterCatalog = -1;
    bool catalogShown = false;
    std::wstring caption;
    bool facetsShown = false;
    bool hotkeysShown = false;
    std::wstring hotkeysCaption;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        rows = listRows(dialog, kConfigPageList);
        // Facets is chosen first so that each later check can tell whether the selection went back
        // to it.
        choosePage(dialog, kFacetsPageRow);
        facetsShown = shownPage(dialog) != nullptr;
        clickListRow(dialog, kFirstSeparatorRow);
        afterClick = selectedListRow(dialog, kConfigPageList);
        // The keyboard reaches the separator; the selection goes back.
        selectListRow(dialog, kConfigPageList, kFirstSeparatorRow);
        afterKeyboard = selectedListRow(dialog, kConfigPageList);
        caption = itemText(dialog, kConfigPageGroup);
        // The last row opens the catalog (modal: closed from another
        // thread) and goes back to the page.
        std::thread closer([&catalogShown] {
            // Runs on its own thread because selecting the last row blocks the script in the
            // catalog's modal loop until this thread cancels it.
            HWND catalog = waitForDialog(L"Quibo Plugins");
            catalogShown = catalog != nullptr;
            if (catalog != nullptr)
                PostMessageW(catalog, WM_COMMAND, IDCANCEL, 0);
        });
        // Returns only once the catalog has been cancelled, so joining afterwards cannot wait
        // forever as long as the catalog appeared.
        selectListRow(dialog, kConfigPageList, kFirstPluginPageRow);
        closer.join();
        afterCatalog = selectedListRow(dialog, kConfigPageList);
        choosePage(dialog, kHotkeysPageRow);
        hotkeysShown = shownPage(dialog) != nullptr;
        hotkeysCaption = itemText(dialog, kConfigPageGroup);
        postCommand(dialog, IDCANCEL);
    }));
    EXPECT_EQ(rows, kRowsWithoutPlugins);
    EXPECT_TRUE(facetsShown);
    EXPECT_EQ(afterClick, kFacetsPageRow);
    EXPECT_EQ(afterKeyboard, kFacetsPageRow);
    EXPECT_EQ(caption, L"Facets");
    EXPECT_EQ(afterCatalog, kFacetsPageRow);
    EXPECT_TRUE(catalogShown);
    // boxes is the fixture's scripted responder; none of these steps may show a message box.
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(hotkeysShown);
    EXPECT_EQ(hotkeysCaption, L"Hotkeys");
    // configDialogWindow is null again once the dialog has closed.
    EXPECT_EQ(configDialogWindow(), nullptr);
}

// A page taller or wider than the frame's group box covers OK, Cancel and
// Apply.
TEST_F(ConfigDialogTest, EveryBuiltInPageFitsInsideTheGroupBox)
{
    // Both rectangles come from GetWindowRect in screen coordinates, so the page can be compared
    // directly with the group box.
    struct Placed
    {
        RECT page;
        RECT group;
    };
    std::vector<Placed> placed;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        // Rows 0 to kBuiltInConfigPageCount - 1 are the built-in pages, in list order; the
        // separator and plugin rows come after them.
        for (int row = 0; row < kBuiltInConfigPageCount; ++row) {
            choosePage(dialog, row);
            Placed p = {};
            GetWindowRect(shownPage(dialog), &p.page);
            GetWindowRect(GetDlgItem(dialog, kConfigPageGroup), &p.group);
            placed.push_back(p);
        }
        postCommand(dialog, IDCANCEL);
    }));
    ASSERT_EQ(placed.size(), static_cast<size_t>(kBuiltInConfigPageCount));
    for (int row = 0; row < kBuiltInConfigPageCount; ++row) {
        SCOPED_TRACE(row);
        const Placed& p = placed[row];
        // A positive width shows that a page window was found: GetWindowRect on a null handle
        // fails and leaves the zeroed rectangle in place.
        EXPECT_GT(p.page.right, p.page.left);
        EXPECT_LE(p.page.right, p.group.right);
        EXPECT_LE(p.page.bottom, p.group.bottom);
    }
}

TEST_F(ConfigDialogTest, OkHoldsTheNumbersToTheirLimits)
{
    // Each case writes one out-of-range value into the working copy and names the member and the
    // value that OK must clamp it to.
    struct Case
    {
        const char* name;
        std::function<void(MainSettings&)> enter;
        int MainSettings::*member;
        int expected;
    };
    const std::vector<Case> cases = {
        {"historysize 2", [](MainSettings& s) { s.historysize = 2; }, &MainSettings::historysize, 4},
        {"historysize 5000", [](MainSettings& s) { s.historysize = 5000; }, &MainSettings::historysize, 1024},
        {"memoryhistorymb 0", [](MainSettings& s) { s.memoryhistorymb = 0; }, &MainSettings::memoryhistorymb, 1},
        {"memoryhistorymb 9000", [](MainSettings& s) { s.memoryhistorymb = 9000; }, &MainSettings::memoryhistorymb,
         8192},
        {"menuwidth 1", [](MainSettings& s) { s.menuwidth = 1; }, &MainSettings::menuwidth, 5},
        {"menuwidth 300", [](MainSettings& s) { s.menuwidth = 300; }, &MainSettings::menuwidth, 200},
        {"menuwidthgfx 10", [](MainSettings& s) { s.menuwidthgfx = 10; }, &MainSettings::menuwidthgfx, 32},
        {"menuheightgfx 500", [](MainSettings& s) { s.menuheightgfx = 500; }, &MainSettings::menuheightgfx, 128},
        {"ageclearminutes 0", [](MainSettings& s) { s.ageclearminutes = 0; }, &MainSettings::ageclearminutes, 1440},
    };
    // One OK applies the cases of different keys together: a key's low
    // case goes in the first round, its high case in the second.
    for (const int round : {0, 1}) {
        // The cases chosen for this round, at most one per member, since keyTaken skips a member
        // that already has a case in the round.
        std::vector<const Case*> taken;
        for (const Case& c : cases) {
            bool keyTaken = false;
            for (const Case* t : taken)
                keyTaken = keyTaken || t->member == c.member;
            // A case is second when the case just before it in the table has the same member.
            // Round 0 takes historysize 2, memoryhistorymb 0, menuwidth 1 and the single cases for
            // menuwidthgfx, menuheightgfx and ageclearminutes; round 1 takes historysize 5000,
            // memoryhistorymb 9000 and menuwidth 300.
            const bool second = &c != &cases.front() && (&c)[-1].member == c.member;
            if (!keyTaken && second == (round == 1))
                taken.push_back(&c);
        }
        // Fresh defaults for each round, so round 1 does not start from the values round 0
        // clamped.
        g_settings = MainSettings();
        ASSERT_TRUE(runWith([&](HWND dialog) {
            // SendMessage blocks until the dialog's thread has processed the message, so the
            // dialog has finished starting up before the working copy is written from the script.
            SendMessageW(dialog, WM_NULL, 0, 0);
            for (const Case* c : taken)
                c->enter(configWorkingCopy().settings);
            postCommand(dialog, IDOK);
        }));
        for (const Case* c : taken)
            EXPECT_EQ(g_settings.*(c->member), c->expected) << c->name;
    }
}

TEST_F(ConfigDialogTest, TheHistorySizeTypedOnTheGeneralPageIsClampedAtOk)
{
    // Typed into the General page's edit: 2 is raised to 4 and 5000 is lowered to 1024, the same
    // limits OK applies to the working copy.
    for (const auto& [typed, expected] : std::vector<std::pair<std::wstring, int>>{{L"2", 4}, {L"5000", 1024}}) {
        ASSERT_TRUE(runWith([&](HWND dialog) {
            setItemText(shownPage(dialog), kHistorySizeEdit, typed);
            postCommand(dialog, IDOK);
        }));
        EXPECT_EQ(g_settings.historysize, expected);
    }
}

TEST_F(ConfigDialogTest, CancelDropsTheChangeAndApplyAppliesIt)
{
    bool enabledByChange = false;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        // The first run ticks the box and then cancels: the change enables Apply, yet
        // notextentries stays 0.
        pressButton(shownPage(dialog), kIgnoreTextCheck);
        enabledByChange = isItemEnabled(dialog, kApplyButton);
        postCommand(dialog, IDCANCEL);
    }));
    EXPECT_TRUE(enabledByChange);
    EXPECT_EQ(g_settings.notextentries, 0);

    bool enabledAtOpening = true;
    bool enabledAfterApply = true;
    bool enabledAfterSwitch = true;
    int appliedWhileOpen = -1;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        // Apply starts disabled, because nothing differs yet from the settings in force.
        enabledAtOpening = isItemEnabled(dialog, kApplyButton);
        pressButton(shownPage(dialog), kIgnoreTextCheck);
        // Sent rather than posted, so Apply has finished when this returns and the global can be
        // read straight away.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kApplyButton, BN_CLICKED), 0);
        appliedWhileOpen = g_settings.notextentries;
        enabledAfterApply = isItemEnabled(dialog, kApplyButton);
        // Leaving the General page and coming back builds it again; Apply must stay disabled,
        // because the rebuilt page matches what was applied.
        choosePage(dialog, kUpdatesPageRow);
        choosePage(dialog, kGeneralPageRow);
        enabledAfterSwitch = isItemEnabled(dialog, kApplyButton);
        postCommand(dialog, IDCANCEL);
    }));
    EXPECT_FALSE(enabledAtOpening);
    EXPECT_EQ(appliedWhileOpen, 1);
    EXPECT_FALSE(enabledAfterApply);
    EXPECT_FALSE(enabledAfterSwitch);
    // Cancel after Apply keeps what Apply already applied.
    EXPECT_EQ(g_settings.notextentries, 1);
}

// Hotkey 7 and hotkey 1 have failed to register and been acknowledged; the
// test changes hotkey 7 to Ctrl+Shift+F8.
constexpr int kChangedSlot = 7;
constexpr UINT kNewModifiers = MOD_CONTROL | MOD_SHIFT;
constexpr UINT kNewKey = VK_F8;

// Gives slot 7 Ctrl+Alt+F7, so that Ctrl+Shift+F8 is a real change, marks slots 7 and 1 as
// low-level and acknowledged, and empties the conflict text so that only this run's probe can fill
// it.
void flagHotkeys()
{
    g_settings.hotkey_key[kChangedSlot] = VK_F7;
    g_settings.hotkey_mod[kChangedSlot] = MOD_CONTROL | MOD_ALT;
    for (const int slot : {kChangedSlot, 1}) {
        g_settings.hotkey_lowlevel[slot] = 1;
        g_settings.hotkey_conflict_acked[slot] = 1;
    }
    g_conflictText = String();
}

// Another program holds both hotkey 7's new combination and hotkey 1's, on
// the calling thread.
bool takeBothCombinations()
{
    // With a null window, each hotkey belongs to the calling thread under ids 1 and 2. Because of
    // &&, a failure of the second registration leaves id 1 registered until
    // releaseBothCombinations runs.
    return RegisterHotKey(nullptr, 1, kNewModifiers, kNewKey) &&
           RegisterHotKey(nullptr, 2, static_cast<UINT>(g_settings.hotkey_mod[1]),
                          static_cast<UINT>(g_settings.hotkey_key[1]));
}

void releaseBothCombinations()
{
    // Must run on the same thread that registered the hotkeys, because a null window ties them to
    // that thread.
    UnregisterHotKey(nullptr, 1);
    UnregisterHotKey(nullptr, 2);
}

// Only the changed hotkey lost its flags and was probed.
void expectOnlyTheChangedHotkeyProbed()
{
    EXPECT_EQ(g_settings.hotkey_key[kChangedSlot], static_cast<int>(kNewKey));
    EXPECT_EQ(g_settings.hotkey_mod[kChangedSlot], static_cast<int>(kNewModifiers));
    EXPECT_EQ(g_settings.hotkey_lowlevel[kChangedSlot], 0);
    EXPECT_EQ(g_settings.hotkey_conflict_acked[kChangedSlot], 0);
    EXPECT_EQ(g_settings.hotkey_lowlevel[1], 1);
    EXPECT_EQ(g_settings.hotkey_conflict_acked[1], 1);
    const std::string conflict = g_conflictText.getValueSafe();
    // hotkeyName takes the slot minus one, so slot 7 is named by index 6 and slot 1 by index 0.
    // The conflict text must name the changed hotkey and not hotkey 1, whose combination was also
    // taken but whose flags were kept.
    EXPECT_NE(conflict.find(hotkeyName(kChangedSlot - 1)), std::string::npos) << conflict;
    EXPECT_EQ(conflict.find(hotkeyName(0)), std::string::npos) << conflict;
}

TEST_F(ConfigDialogTest, OnlyTheChangedHotkeyLosesItsFlagsAndIsProbed)
{
    flagHotkeys();
    ASSERT_TRUE(takeBothCombinations());
    ASSERT_TRUE(runWith([&](HWND dialog) {
        SendMessageW(dialog, WM_NULL, 0, 0);
        // Only slot 7 of the working copy changes; slot 1 keeps its flagged combination.
        configWorkingCopy().settings.hotkey_key[kChangedSlot] = kNewKey;
        configWorkingCopy().settings.hotkey_mod[kChangedSlot] = kNewModifiers;
        postCommand(dialog, IDOK);
    }));
    // Released only after runWith returns, so OK's probe found both combinations taken.
    releaseBothCombinations();
    expectOnlyTheChangedHotkeyProbed();
}

TEST_F(ConfigDialogTest, AHotkeyTypedOnTheHotkeysPageLosesItsFlagsAndIsProbedAtOk)
{
    flagHotkeys();
    openConfigDialogAtPage(nullptr, kHotkeysPageRow);
    bool typed = false;
    bool taken = false;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        HWND control = GetDlgItem(shownPage(dialog), IDC_HOTKEY_PASTE_SECOND);
        // The keys go through real key events to the hotkey control; typed is true only if the
        // control was ready and every key was sent.
        typed = readyForKeys(dialog, control) && sendKeys(keyPress({VK_CONTROL, VK_SHIFT, kNewKey}));
        // Taken only now: held before, the combination would swallow the
        // keys typed.
        taken = takeBothCombinations();
        // Posted, because OK closes the dialog and runs the probe on the dialog's thread.
        postCommand(dialog, IDOK);
        // Waits until the dialog is gone, so the probe has run while both combinations were held,
        // and then releases them on this script thread, the one that registered them.
        waitUntil([] { return configDialogHandle() == nullptr; }, 10000);
        releaseBothCombinations();
    }));
    ASSERT_TRUE(typed);
    ASSERT_TRUE(taken);
    expectOnlyTheChangedHotkeyProbed();
}

TEST_F(ConfigDialogTest, TheSoundPathGetsTheSeparatorAfterItsDrive)
{
    // A backslash is inserted after a drive letter and colon only when one is missing, lower-case
    // drives included; a plain file name and the empty string pass through unchanged.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"C:x.wav", "C:\\x.wav"},
        {"C:\\x.wav", "C:\\x.wav"},
        {"click.wav", "click.wav"},
        {"d:sounds\\a.wav", "d:\\sounds\\a.wav"},
        {"", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_STREQ(normaliseSoundPath(path).getValueSafe(), expected) << path;

    ASSERT_TRUE(runWith([&](HWND dialog) {
        SendMessageW(dialog, WM_NULL, 0, 0);
        // The working copy receives the drive-relative form, which OK must store normalised.
        configWorkingCopy().settings.wav_copy = "C:x.wav";
        postCommand(dialog, IDOK);
    }));
    EXPECT_STREQ(g_settings.wav_copy.getValueSafe(), "C:\\x.wav");
}

TEST_F(ConfigDialogTest, ExitQuitsWithoutApplying)
{
    INT_PTR result = 0;
    {
        DialogScript driver(kConfigCaption, [&](HWND dialog) {
            pressButton(shownPage(dialog), kIgnoreTextCheck);
            // Exit ends the dialog with kConfigExitResult and applies nothing, so the tick made
            // just before is lost.
            postCommand(dialog, kExitQuiboButton);
        });
        result = runConfigDialog();
        ASSERT_TRUE(driver.found());
    }
    EXPECT_EQ(result, kConfigExitResult);
    EXPECT_EQ(g_settings.notextentries, 0);
}

TEST_F(ConfigDialogTest, TheStartPageSurvivesAndOpenAtPageSwitchesAnOpenDialog)
{
    std::wstring first;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        // The page last shown is remembered, so the second run opens on Updates.
        choosePage(dialog, kUpdatesPageRow);
        postCommand(dialog, IDCANCEL);
    }));
    ASSERT_TRUE(runWith([&](HWND dialog) {
        first = itemText(dialog, kConfigPageGroup);
        postCommand(dialog, IDCANCEL);
    }));
    EXPECT_EQ(first, L"Updates");

    // Closed: the row becomes the start page.
    openConfigDialogAtPage(nullptr, kSecurityPageRow);
    std::wstring started;
    std::wstring switched;
    int selected = -1;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        started = itemText(dialog, kConfigPageGroup);
        postCommand(dialog, IDCANCEL);
    }));
    EXPECT_EQ(started, L"Security/Privacy");

    ASSERT_TRUE(runWith([&](HWND dialog) {
        // The host's code 1420 and the notices call from the UI thread; a
        // timer brings the call there.
        SetTimer(dialog, 77, 0, [](HWND, UINT, UINT_PTR id, DWORD) {
            // Killed on its first firing, so the switch happens only once; the id is the one the
            // callback receives.
            KillTimer(configDialogWindow(), id);
            openConfigDialogAtPage(nullptr, kPluginsConfigPageRow);
        });
        // Allows up to five seconds for the timer's call to move the open dialog to the Plugins
        // row.
        waitUntil([&] { return selectedListRow(dialog, kConfigPageList) == kPluginsPageRow; }, 5000);
        switched = itemText(dialog, kConfigPageGroup);
        selected = selectedListRow(dialog, kConfigPageList);
        postCommand(dialog, IDCANCEL);
    }));
    EXPECT_EQ(switched, L"Plugins");
    EXPECT_EQ(selected, kPluginsPageRow);
}

}

namespace {

TEST_F(ConfigDialogTest, AStorageModeChangeWaitsForTheBundleJobAndTheRestApplies)
{
    ClipboardMonitor monitor;
    // Marked busy before the dialog opens, so the job is already running when OK tries to apply
    // the new storage mode.
    monitor.setJobBusy(true);
    g_clipboardMonitor = &monitor;
    // Empties the queue so that the count afterwards covers this run only.
    clearNoticeQueue();
    ASSERT_TRUE(runWith([&](HWND dialog) {
        SendMessageW(dialog, WM_NULL, 0, 0);
        configWorkingCopy().settings.storagemode = 2;
        configWorkingCopy().settings.historysize = 50;
        postCommand(dialog, IDOK);
    }));
    // Detached before the checks, so the global never points at this stack object after the test.
    g_clipboardMonitor = nullptr;
    monitor.setJobBusy(false);
    EXPECT_EQ(g_settings.storagemode, 0);
    EXPECT_EQ(g_settings.historysize, 50);
    ASSERT_EQ(queuedNoticeCount(), 1);
    String title;
    String text;
    EXPECT_EQ(queuedNoticeAt(0, &title, &text), 1u);
    EXPECT_STREQ(title.getValueSafe(), "Quibo");
    EXPECT_STREQ(text.getValueSafe(), kStorageModeBusyText);
    clearNoticeQueue();
}

}

namespace {

TEST_F(ConfigDialogTest, PluginsSeeTheStorageModeChosenWhileTheDialogIsOpen)
{
    g_settings.storagemode = 0;
    int whileOpen = -1;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        SendMessageW(dialog, WM_NULL, 0, 0);
        configWorkingCopy().settings.storagemode = 2;
        // While the dialog is open, pendingStorageMode follows the working copy; after Cancel it
        // falls back to the mode in force.
        whileOpen = pendingStorageMode();
        postCommand(dialog, IDCANCEL);
    }));
    EXPECT_EQ(whileOpen, 2);
    EXPECT_EQ(pendingStorageMode(), 0);
}

}

namespace {

// A number typed on a page, what the page shows once Apply has applied it,
// and the setting in force.
struct AppliedNumber
{
    const char* name;
    int row;
    int id;
    const wchar_t* typed;
    const wchar_t* shown;
    int MainSettings::*member;
    int applied;
};

// All rows are typed and applied in table order within a single run, so each row leaves its
// clamped value in force for the rows after it; the last history row leaves 1024.
const AppliedNumber kAppliedNumbers[] = {
    {"history 1", kGeneralPageRow, kHistorySizeEdit, L"1", L"4", &MainSettings::historysize, 4},
    {"history 99999", kGeneralPageRow, kHistorySizeEdit, L"99999", L"1024", &MainSettings::historysize, 1024},
    // Past 32 bits: the largest setting, held to the limit like any other.
    {"history 3000000000", kGeneralPageRow, kHistorySizeEdit, L"3000000000", L"1024", &MainSettings::historysize, 1024},
    {"menu width 0", kPopupPageRow, IDC_MENU_WIDTH, L"0", L"5", &MainSettings::menuwidth, 5},
    {"menu width 300", kPopupPageRow, IDC_MENU_WIDTH, L"300", L"200", &MainSettings::menuwidth, 200},
    {"item width 10", kPopupPageRow, IDC_GRAPHICAL_WIDTH, L"10", L"32", &MainSettings::menuwidthgfx, 32},
    {"item width 5000", kPopupPageRow, IDC_GRAPHICAL_WIDTH, L"5000", L"1024", &MainSettings::menuwidthgfx, 1024},
    {"item height 0", kPopupPageRow, IDC_GRAPHICAL_HEIGHT, L"0", L"16", &MainSettings::menuheightgfx, 16},
    {"item height 500", kPopupPageRow, IDC_GRAPHICAL_HEIGHT, L"500", L"128", &MainSettings::menuheightgfx, 128},
    {"memory 0", kSecurityPageRow, IDC_MEMORY_LIMIT, L"0", L"1", &MainSettings::memoryhistorymb, 1},
    {"memory 9000", kSecurityPageRow, IDC_MEMORY_LIMIT, L"9000", L"8192", &MainSettings::memoryhistorymb, 8192},
    // An age out of range is a day: "1" with "Days".
    {"age 0 minutes", kSecurityPageRow, IDC_AGE_NUMBER, L"0", L"1", &MainSettings::ageclearminutes, 1440},
    {"age 4000000000 days", kSecurityPageRow, IDC_AGE_NUMBER, L"4000000000", L"1", &MainSettings::ageclearminutes,
     1440},
};

// The age-unit combo row expected after any out-of-range age has been applied.
constexpr int kDaysRow = 2;

// Sent, so the Apply handler has finished and the page already shows the applied values when this
// returns.
void apply(HWND dialog)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kApplyButton, BN_CLICKED), 0);
}

TEST_F(ConfigDialogTest, AfterApplyThePagesShowTheValuesAsApplied)
{
    // Memory storage and graphical items, so that their limits can be
    // typed; an age limit of 90 minutes. A bundle job keeps the storage
    // mode as it is.
    g_settings.storagemode = StorageMode::Memory;
    g_settings.usegfxmenu = 1;
    g_settings.ageclear = 1;
    g_settings.ageclearminutes = 90;
    ClipboardMonitor monitor;
    // The busy job is what makes Apply refuse the storage-mode change below, while the numbers
    // still apply.
    monitor.setJobBusy(true);
    g_clipboardMonitor = &monitor;
    clearNoticeQueue();
    struct Seen
    {
        std::wstring shown;
        int applied = -1;
        int unitRow = -1;
    };
    std::vector<Seen> seen;
    bool permanentShown = true;
    bool memoryShown = false;
    int pendingMode = -1;
    std::wstring historyWhenBack;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        for (const AppliedNumber& c : kAppliedNumbers) {
            choosePage(dialog, c.row);
            HWND page = shownPage(dialog);
            setItemText(page, c.id, c.typed);
            apply(dialog);
            Seen s;
            s.shown = itemText(page, c.id);
            s.applied = g_settings.*c.member;
            // Read for every case but checked only for the age cases, where an out-of-range value
            // must also switch the unit to days.
            s.unitRow = static_cast<int>(SendDlgItemMessageW(page, IDC_AGE_UNIT, CB_GETCURSEL, 0, 0));
            seen.push_back(s);
        }
        // Refused while the job runs: the page goes back to the mode in
        // force, and so does what plug-ins are told of.
        HWND page = shownPage(dialog);
        // Asks for permanent storage, which Apply must refuse while the job is busy.
        pressButton(page, IDC_STORAGE_PERMANENT);
        apply(dialog);
        permanentShown = isChecked(page, IDC_STORAGE_PERMANENT);
        // Memory mode shows with both the session button and the memory button ticked.
        memoryShown = isChecked(page, IDC_STORAGE_SESSION) && isChecked(page, IDC_STORAGE_MEMORY);
        pendingMode = pendingStorageMode();
        // The page built again shows the applied value too.
        choosePage(dialog, kGeneralPageRow);
        historyWhenBack = itemText(shownPage(dialog), kHistorySizeEdit);
        postCommand(dialog, IDCANCEL);
    }));
    g_clipboardMonitor = nullptr;
    monitor.setJobBusy(false);
    // Drops the busy notices that Apply queued, so they do not reach later tests.
    clearNoticeQueue();
    ASSERT_EQ(seen.size(), std::size(kAppliedNumbers));
    for (size_t i = 0; i < seen.size(); ++i) {
        const AppliedNumber& c = kAppliedNumbers[i];
        EXPECT_EQ(seen[i].shown, c.shown) << c.name;
        EXPECT_EQ(seen[i].applied, c.applied) << c.name;
        if (c.id == IDC_AGE_NUMBER) {
            EXPECT_EQ(seen[i].unitRow, kDaysRow) << c.name;
        }
    }
    EXPECT_FALSE(permanentShown);
    EXPECT_TRUE(memoryShown);
    EXPECT_EQ(pendingMode, StorageMode::Memory);
    EXPECT_EQ(g_settings.storagemode, StorageMode::Memory);
    // Built again from the settings, the General page shows 1024, the last history value the table
    // applied.
    EXPECT_EQ(historyWhenBack, L"1024");
}

}
