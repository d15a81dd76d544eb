/*
 * Tests the welcome flow shown after a major upgrade or a replaced installation. They check how
 * the stored major and the pending migration names choose its mode, and how install.ini's
 * migration list is taken over by its stamp. They also check the decision table by check outcome,
 * and whole dialog runs. The dialog runs use InstallFlowTest's fake operations, with downloads
 * held until the script releases them. A DialogScript finds the dialog by its caption, drives its
 * buttons with sent commands so each status can be read straight after, and ends it with a posted
 * command. The restarts, notices, acknowledgements and saved settings are then checked.
 */
#include "welcome/InstallFlowTestSupport.h"

#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/SettingsLoadSave.h"
#include "clipui/plugins/StartupPluginChecks.h"
#include "clipui/welcome/WelcomeDialogIds.h"
#include "clipui/welcome/WelcomeFlow.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/dialogs/DialogScript.h"
#include "update/PendingLists.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The zeroed result keeps the name terminated when it is truncated. As the tests expect, status 1
// reads "Up to date" and 3 "Needs a newer Quibo". 2 reads "Update available", or "Reinstall
// available" for a migration row. 5 reads "Not available", and 0 is blank, or "Could not be
// checked" for a migration row.
WelcomeRow row(const char* name, int status, bool migration = false)
{
    WelcomeRow result = {};
    std::strncpy(result.name, name, sizeof(result.name) - 1);
    result.status = status;
    result.migration = migration;
    return result;
}

// Reads the flow's pending migration names in their stored order.
std::vector<std::string> migrationNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < migrationNameCount(); ++i)
        names.emplace_back(migrationNameAt(i));
    return names;
}

// Two list columns, read back as "name|status".
std::vector<std::wstring> welcomeRows(HWND dialog)
{
    // Each text is cut at 255 characters; the row "Beta" with status 2 reads back as "Beta|Update
    // available".
    std::vector<std::wstring> rows;
    HWND list = GetDlgItem(dialog, kWelcomeList);
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::wstring text;
        for (int column = 0; column < 2; ++column) {
            wchar_t buffer[256] = {};
            LVITEMW item = {};
            item.iSubItem = column;
            item.pszText = buffer;
            item.cchTextMax = 256;
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            text += (column == 0 ? L"" : L"|") + std::wstring(buffer);
        }
        rows.push_back(text);
    }
    return rows;
}

// The caption DialogScript looks for; both titles seen below share it.
constexpr wchar_t kWelcomeCaption[] = L"Welcome to Quibo";

// What the dialog says when it opens.
struct WelcomeTexts
{
    std::wstring title;
    std::wstring text;
    std::wstring install;
    std::wstring notNow;
    std::vector<std::wstring> rows;
};

WelcomeTexts welcomeTexts(HWND dialog)
{
    return {itemText(dialog, kWelcomeTitle), itemText(dialog, kWelcomeText), itemText(dialog, kWelcomeInstall),
            itemText(dialog, kWelcomeNotNow), welcomeRows(dialog)};
}

class WelcomeFlowTest : public InstallFlowTest
{
protected:
    // The settings the flow starts from: the stored major and the migration
    // names, as the shell loads them.
    void loadSettings(const std::string& keys)
    {
        // The section header is prepended, so keys are given as "name=value\r\n" lines.
        ASSERT_TRUE(writeTestFile(settings.file("settings.ini"), "[quibo]\r\n" + keys));
        readMigrationState(settings.file("settings.ini").c_str(), "quibo");
    }

    // Reads where the flow saves, the routed settings file, not the file loadSettings writes.
    std::string savedValue(const std::string& key) { return iniValue(routedSettingsFile(), "quibo", key); }

    // Starts the flow with a check that is running, as the program does.
    void startWithCheck()
    {
        // An answer of 1 leaves the check running, so the flow waits with its dialog pending.
        operations->fake().checkAnswer = 1;
        ASSERT_TRUE(startWelcomeUpdateCheck(nullptr));
        ASSERT_TRUE(isWelcomeDialogPending());
    }

    ScratchFolder settings;
};

}

// The program's major is 2 here. A missing stored major counts as older unless
// initHostMajorVersion stored it. A migration count of 2 with only entry 2 present still gives a
// reinstall mode, and the last case leaves one.koc as the only name.
TEST_F(WelcomeFlowTest, StoredMajorAndMigrationNamesDecideTheMode)
{
    const struct
    {
        const char* keys;
        bool firstRun;
        int mode;
    } cases[] = {
        // A fresh installation: the first run stores the program's major.
        {"", true, kWelcomeNone},
        {"welcomeshownmajor=2\r\n", false, kWelcomeNone},
        {"", false, kWelcomeMajorUpgrade},
        {"welcomeshownmajor=1\r\n", false, kWelcomeMajorUpgrade},
        {"welcomeshownmajor=1\r\nmigration_pending_count=2\r\nmigration_pending_2=two.koc\r\n", false,
         kWelcomeMajorUpgradeAndReinstall},
        {"welcomeshownmajor=2\r\nmigration_pending_count=1\r\nmigration_pending_1=one.koc\r\n", false,
         kWelcomeReinstall},
    };
    for (const auto& c : cases) {
        // Each case starts from forgotten state, and its check list is cleared before the flow
        // starts.
        forgetWelcomeState();
        if (c.firstRun)
            initHostMajorVersion();
        loadSettings(c.keys);
        operations->fake().checksStarted.clear();
        EXPECT_EQ(welcomeMode(welcomeShownMajor(), 2, migrationNameCount()), c.mode) << c.keys;
        EXPECT_EQ(startWelcomeUpdateCheck(nullptr), c.mode != kWelcomeNone) << c.keys;
        EXPECT_EQ(operations->fake().checksStarted,
                  c.mode != kWelcomeNone ? std::vector<int>{kPluginCheckWelcome} : std::vector<int>{})
            << c.keys;
        EXPECT_EQ(isWelcomeDialogPending(), c.mode != kWelcomeNone) << c.keys;
    }
    // Only the names of the last case loaded remain.
    EXPECT_EQ(migrationNames(), std::vector<std::string>{"one.koc"});
}

TEST_F(WelcomeFlowTest, InstallIniStampDecidesWhetherItsListIsTakenOver)
{
    ASSERT_TRUE(writeTestFile(pluginFolder() + "\\present.koc", "x"));
    const std::string installIni = settings.file("install.ini");
    ASSERT_TRUE(writeTestFile(installIni, "[quibo]\r\nmigrate_stamp=first\r\nmigrate_count=5\r\n"
                                          "migrate_plugin_1=a.koc\r\nmigrate_plugin_2=present.koc\r\n"
                                          "migrate_plugin_3=refrell.koc\r\nmigrate_plugin_4=notes.txt\r\n"
                                          "migrate_plugin_5=b.koc\r\n"));
    // Of the five listed names only a.koc and b.koc are taken, and present.koc already lies in the
    // plug-in folder. They are saved renumbered from 1, so b.koc becomes entry 2 of 2.
    ingestInstallIniFrom(installIni.c_str());
    EXPECT_EQ(migrationNames(), (std::vector<std::string>{"a.koc", "b.koc"}));
    EXPECT_EQ(savedValue("migration_ingested_stamp"), "first");
    EXPECT_EQ(savedValue("migration_pending_count"), "2");
    EXPECT_EQ(savedValue("migration_pending_2"), "b.koc");

    ASSERT_TRUE(writeTestFile(installIni, "[quibo]\r\nmigrate_stamp=first\r\nmigrate_count=1\r\n"
                                          "migrate_plugin_1=c.koc\r\n"));
    // The same stamp again: the new list is ignored and the old names stay.
    ingestInstallIniFrom(installIni.c_str());
    EXPECT_EQ(migrationNames(), (std::vector<std::string>{"a.koc", "b.koc"}));

    ASSERT_TRUE(writeTestFile(installIni, "[quibo]\r\nmigrate_stamp=second\r\nmigrate_count=1\r\n"
                                          "migrate_plugin_1=c.koc\r\n"));
    // A new stamp replaces the whole list and is saved in place of the old one.
    ingestInstallIniFrom(installIni.c_str());
    EXPECT_EQ(migrationNames(), std::vector<std::string>{"c.koc"});
    EXPECT_EQ(savedValue("migration_ingested_stamp"), "second");

    // A name that arrived in the folder since is dropped when the flow
    // starts, and pending plug-in changes hold the whole flow back.
    ASSERT_TRUE(writeTestFile(pluginFolder() + "\\c.koc", "x"));
    loadSettings("welcomeshownmajor=1\r\nmigration_pending_count=1\r\nmigration_pending_1=c.koc\r\n");
    setPluginChangesPending(true);
    EXPECT_FALSE(startWelcomeUpdateCheck(nullptr));
    setPluginChangesPending(false);
    EXPECT_TRUE(migrationNames().empty());
    // Held back by the pending changes: no check started and no dialog waits.
    EXPECT_TRUE(operations->fake().checksStarted.empty());
    EXPECT_FALSE(isWelcomeDialogPending());
}

TEST_F(WelcomeFlowTest, DecisionsByStageModeAndCheckOutcome)
{
    const struct
    {
        int mode;
        int stage;
        int results;
        int failed;
        int hits;
        bool show;
        bool mark;
        bool replay;
    } cases[] = {
        {kWelcomeMajorUpgrade, kWelcomeCheckDone, 1, 0, 0, true, false, false},
        {kWelcomeMajorUpgrade, kWelcomeCheckDone, 0, 0, 3, false, true, true},
        {kWelcomeMajorUpgrade, kWelcomeCheckDone, 0, 1, 0, false, false, true},
        {kWelcomeReinstall, kWelcomeCheckDone, 0, 0, 1, true, false, false},
        {kWelcomeReinstall, kWelcomeCheckDone, 0, 0, 0, false, false, true},
        {kWelcomeMajorUpgradeAndReinstall, kWelcomeCheckDone, 0, 2, 1, true, false, false},
        {kWelcomeMajorUpgradeAndReinstall, kWelcomeCheckDone, 0, 0, 0, false, true, true},
        {kWelcomeMajorUpgrade, kWelcomeNoCheck, 0, 0, 0, false, true, true},
        {kWelcomeReinstall, kWelcomeNoCheck, 0, 0, 0, false, false, true},
        {kWelcomeMajorUpgradeAndReinstall, kWelcomeCheckTimedOut, 2, 0, 1, false, false, true},
    };
    for (const auto& c : cases) {
        // Worked rows: a major upgrade with one result shows the dialog. With no results but three
        // hits it marks the major and replays the notices. One failed check leaves the major
        // unmarked, so the welcome returns. A timed-out check never shows the dialog, even with
        // two results.
        const WelcomeDecision decision = decideWelcome(c.mode, c.stage, c.results, c.failed, c.hits);
        const std::string label = std::to_string(c.mode) + "/" + std::to_string(c.stage) + "/" +
                                  std::to_string(c.results) + "/" + std::to_string(c.failed) + "/" +
                                  std::to_string(c.hits);
        EXPECT_EQ(decision.showDialog, c.show) << label;
        // A reinstall alone never marks the major, so its expected mark is cleared in every case.
        EXPECT_EQ(decision.markMajorShown, c.mark && c.mode != kWelcomeReinstall) << label;
        EXPECT_EQ(decision.replayNotices, c.replay) << label;
        EXPECT_FALSE(decision.restart) << label;
        EXPECT_FALSE(decision.acknowledgeUpdates) << label;
    }
}

TEST_F(WelcomeFlowTest, EndsWithoutDialogOnTimeOutOrWithNothingToOffer)
{
    // The check takes too long: the notices come, the major stays unmarked,
    // and the check's late answer is an ordinary one.
    loadSettings("welcomeshownmajor=1\r\n");
    startWithCheck();
    // KillTimer succeeds only for a timer that exists, proving the flow set its time-out on
    // g_hwnd; the handler is then called directly, and the timer cannot fire again.
    EXPECT_TRUE(KillTimer(g_hwnd, kWelcomeCheckTimer)) << "no time-out set";
    onWelcomeCheckTimer();
    EXPECT_FALSE(isWelcomeDialogPending());
    EXPECT_EQ(operations->fake().noticesReplayed, 1);
    {
        // Cancels the dialog if it appears; found() staying false shows the late answer opened
        // none and replayed nothing more.
        DialogScript never(kWelcomeCaption, [](HWND dialog) { postCommand(dialog, IDCANCEL); });
        showWelcomeDialog({row("Alpha", 2)}, 0, 1, 0);
        EXPECT_FALSE(never.found());
    }
    EXPECT_EQ(welcomeShownMajor(), 1);
    EXPECT_EQ(operations->fake().noticesReplayed, 1);

    // A check that failed and found nothing: notices, and the welcome comes
    // back at the next start.
    startWithCheck();
    showWelcomeDialog({row("Alpha", 0)}, 1, 0, 0);
    EXPECT_FALSE(isWelcomeDialogPending());
    EXPECT_EQ(operations->fake().noticesReplayed, 2);
    EXPECT_EQ(welcomeShownMajor(), 1);

    // Nothing to check at all: decided at once, the major marked and saved.
    operations->fake().checkAnswer = 0;
    EXPECT_TRUE(startWelcomeUpdateCheck(nullptr));
    EXPECT_FALSE(isWelcomeDialogPending());
    EXPECT_EQ(operations->fake().noticesReplayed, 3);
    EXPECT_EQ(welcomeShownMajor(), 2);
    EXPECT_EQ(savedValue("welcomeshownmajor"), "2");
}

TEST_F(WelcomeFlowTest, MajorUpgradeDialogRefusedRoundAndFailedDownloads)
{
    FakePluginOperations& fake = operations->fake();
    fake.componentNames = {"Alpha", "Beta", "Gamma", "Delta"};
    // The rejected file's row, given as "old_tool", is listed under the file's own name,
    // Old_Tool.koc.
    addRejectedPlugin("C:\\quibo\\plugins64\\Old_Tool.koc", -1, "", 1);
    fake.results = {updateResult("Beta", "beta.koc", "beta.koc"), updateResult("Tool", "", "old_tool.koc")};
    // Both downloads fail and are held until the script releases them, so each status in between
    // can be read.
    fake.completions = {kPluginDownloadFailed, kPluginDownloadFailed};
    fake.completeAtOnce = false;
    loadSettings("welcomeshownmajor=1\r\n");
    startWithCheck();
    RecordedRestarts restarts;

    WelcomeTexts shown;
    std::wstring busy, downloading, progress, failed;
    bool enabledAfterBusy = false, disabledWhileDownloading = false, enabledAfterFailure = false;
    // The script runs inside showWelcomeDialog, so the completions are released through the scope
    // while the dialog is open.
    FakeOperationsScope* completions = operations.get();
    DialogScript script(kWelcomeCaption, [&](HWND dialog) {
        shown = welcomeTexts(dialog);
        // Another plug-in download runs: the dialog stays usable.
        fake.downloadInFlight = true;
        SendMessageW(dialog, WM_COMMAND, kWelcomeInstall, 0);
        busy = itemText(dialog, kWelcomeStatus);
        enabledAfterBusy = isItemEnabled(dialog, kWelcomeInstall) && isItemEnabled(dialog, kWelcomeNotNow);
        fake.downloadInFlight = false;
        SendMessageW(dialog, WM_COMMAND, kWelcomeInstall, 0);
        downloading = itemText(dialog, kWelcomeStatus);
        disabledWhileDownloading = !isItemEnabled(dialog, kWelcomeInstall) && !isItemEnabled(dialog, kWelcomeNotNow);
        // Neither button nor Esc ends the dialog while downloading.
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        SendMessageW(dialog, WM_COMMAND, kWelcomeNotNow, 0);
        // One download was waiting. Its failed completion starts the second, which completeAll
        // leaves queued, so the status reads 1 of 2 until the next release.
        completions->completePendingDownloads();
        progress = itemText(dialog, kWelcomeStatus);
        completions->completePendingDownloads();
        failed = itemText(dialog, kWelcomeStatus);
        enabledAfterFailure = isItemEnabled(dialog, kWelcomeInstall) && isItemEnabled(dialog, kWelcomeNotNow);
        // Posted, so the dialog ends after the script returns.
        postCommand(dialog, IDCANCEL);
    });
    // "gamma" is shown as Gamma, the casing of the component names, and Delta's status 0 leaves
    // its status column blank.
    showWelcomeDialog({row("Alpha", 1), row("Beta", 2), row("gamma", 3), row("Delta", 0), row("old_tool", 2)}, 0, 2, 0);

    ASSERT_TRUE(script.found());
    EXPECT_EQ(shown.title, L"Welcome to Quibo 2.0");
    EXPECT_EQ(shown.text, L"Quibo 2.0 is a major update, and updates are available for your plugins with fixes and new "
                          L"features specially meant for version 2.0. Updating them now is highly recommended.");
    EXPECT_EQ(shown.install, L"&Update all");
    EXPECT_EQ(shown.notNow, L"&Not now");
    EXPECT_EQ(shown.rows,
              (std::vector<std::wstring>{L"Alpha|Up to date", L"Beta|Update available", L"Gamma|Needs a newer Quibo",
                                         L"Delta|", L"Old_Tool.koc|Update available"}));
    EXPECT_EQ(busy, L"Another plugin operation is in progress. Try again in a moment.");
    EXPECT_TRUE(enabledAfterBusy);
    EXPECT_EQ(downloading, L"Downloading plugin updates...");
    EXPECT_TRUE(disabledWhileDownloading);
    EXPECT_EQ(progress, L"Updating plugin 1 of 2...");
    EXPECT_EQ(failed, L"2 updates could not be downloaded. Please try again later.");
    EXPECT_TRUE(enabledAfterFailure);

    // Closed after the failed round: notices, nothing marked or acknowledged.
    EXPECT_FALSE(isWelcomeDialogPending());
    EXPECT_EQ(fake.noticesReplayed, 1);
    EXPECT_EQ(fake.acknowledged, 0);
    EXPECT_EQ(welcomeShownMajor(), 1);
    EXPECT_EQ(restarts.count(), 0);
    // The results stay, as nothing acknowledged or cleared them.
    EXPECT_EQ(fake.results.size(), 2u);
}

TEST_F(WelcomeFlowTest, DecliningAcknowledgesMarksAndDropsOnlyCheckedNames)
{
    FakePluginOperations& fake = operations->fake();
    fake.results = {updateResult("Alpha", "alpha.koc", "alpha.koc")};
    loadSettings("welcomeshownmajor=1\r\nmigration_pending_count=4\r\nmigration_pending_1=found.koc\r\n"
                 "migration_pending_2=gone.koc\r\nmigration_pending_3=unchecked.koc\r\n"
                 "migration_pending_4=Newer.koc\r\n");
    startWithCheck();
    RecordedRestarts restarts;

    WelcomeTexts shown;
    DialogScript script(kWelcomeCaption, [&](HWND dialog) {
        shown = welcomeTexts(dialog);
        postCommand(dialog, kWelcomeNotNow);
    });
    // Migration rows are listed with ".koc" appended, in the casing of the stored names, so
    // "newer" reads "Newer.koc".
    showWelcomeDialog({row("found", 2, true), row("gone", 5, true), row("unchecked", 0, true), row("newer", 3, true)},
                      1, 1, 3);

    ASSERT_TRUE(script.found());
    EXPECT_EQ(shown.title, L"Welcome to Quibo 2.0");
    EXPECT_EQ(shown.text,
              L"Quibo 2.0 is a major update, and updates may be available for your plugins. Plugins from the "
              L"replaced installation are also listed to reinstall, now or anytime from the plugin browser.");
    EXPECT_EQ(shown.install, L"Install all");
    EXPECT_EQ(shown.notNow, L"No thanks");
    EXPECT_EQ(shown.rows,
              (std::vector<std::wstring>{L"found.koc|Reinstall available", L"gone.koc|Not available",
                                         L"unchecked.koc|Could not be checked", L"Newer.koc|Needs a newer Quibo"}));
    EXPECT_EQ(fake.acknowledged, 1);
    EXPECT_EQ(fake.noticesReplayed, 1);
    EXPECT_EQ(welcomeShownMajor(), 2);
    EXPECT_EQ(savedValue("welcomeshownmajor"), "2");
    // Found, gone and Newer were checked and are dropped; only the name that could not be checked
    // is kept and saved.
    EXPECT_EQ(migrationNames(), std::vector<std::string>{"unchecked.koc"});
    EXPECT_EQ(savedValue("migration_pending_count"), "1");
    EXPECT_EQ(restarts.count(), 0);
}

TEST_F(WelcomeFlowTest, ReinstallThatSucceedsRestartsAndDropsTheInstalledNames)
{
    FakePluginOperations& fake = operations->fake();
    fake.results = {updateResult("one", "", "one.koc", "one.koc"), updateResult("two", "", "two.koc", "two.koc")};
    // The first download is staged and the second fails.
    fake.completions = {kPluginDownloadStaged, kPluginDownloadFailed};
    fake.completeAtOnce = false;
    // The stored major is already 2, so only the reinstall is offered, under its own title.
    loadSettings("welcomeshownmajor=2\r\nmigration_pending_count=3\r\nmigration_pending_1=one.koc\r\n"
                 "migration_pending_2=two.koc\r\nmigration_pending_3=none.koc\r\n");
    startWithCheck();
    RecordedRestarts restarts;

    WelcomeTexts shown;
    std::wstring downloading;
    FakeOperationsScope* completions = operations.get();
    DialogScript script(kWelcomeCaption, [&](HWND dialog) {
        shown = welcomeTexts(dialog);
        SendMessageW(dialog, WM_COMMAND, kWelcomeInstall, 0);
        downloading = itemText(dialog, kWelcomeStatus);
        // Each release completes one download, because the second starts from the first one's
        // completion.
        completions->completePendingDownloads();
        completions->completePendingDownloads();
    });
    showWelcomeDialog({row("one", 2, true), row("two", 2, true), row("none", 5, true)}, 0, 2, 3);

    ASSERT_TRUE(script.found());
    EXPECT_EQ(shown.title, L"Reinstall your plugins");
    EXPECT_EQ(shown.text,
              L"This Quibo replaced a previous installation. Settings and history carried over; its plugins "
              L"were removed. Quibo can install matching builds now, or anytime from the plugin browser.");
    EXPECT_EQ(downloading, L"Downloading plugins...");
    // The one staged download restarts the program once, and no notices are replayed.
    EXPECT_EQ(restarts.count(), 1);
    EXPECT_EQ(fake.noticesReplayed, 0);
    EXPECT_FALSE(isWelcomeDialogPending());
    // Installed and unavailable names go; the one that failed stays.
    EXPECT_EQ(migrationNames(), std::vector<std::string>{"two.koc"});
    EXPECT_TRUE(fake.results.empty());
    EXPECT_EQ(welcomeShownMajor(), 2);
}
