/*
 * Checks single built-in pages and plugin pages inside the running dialog. Tests set shared
 * settings, or environment variables that the test plugin config_pages.koc reads, then run the
 * dialog with a script and compare what the script captured with the settings, the registry, files
 * in the scratch folder or the plugin's log. Seams let the restart and the sound-file picker be
 * recorded instead of performed, and the renderer lab supplies a plugin renderer for the Facets
 * page.
 */
#include "ConfigDialogTestSupport.h"

#include "api/service/KocLoader.h"
#include "autostart/AutostartEntries.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "cliphost/render/RendererLab.h"
#include "clipui/ConfigDialogSeam.h"
#include "clipui/MainSettings.h"
#include "clipui/ProgramObjects.h"
#include "clipui/RestartApplication.h"
#include "clipui/notices/NoticeActions.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"
#include "clipui/updates/AppUpdateState.h"
#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigDialog.h"
#include "dialogs/config/ConfigDialogIds.h"
#include "dialogs/config/ConfigWorkingCopy.h"
#include "dialogs/config/SoundFileDialog.h"
#include "dialogs/config/UpdatesPage.h"
#include "fixtures/TestPluginFolder.h"
#include "fixtures/UserRegistryValue.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/WideStrings.h"
#include "fixtures/WindowCapture.h"
#include "update/PendingLists.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Counts the pixels that colorsClose judges within 8 of colour; used to detect grey text drawn in
// a list with no rows.
int countPixels(const WindowCapture& capture, COLORREF colour)
{
    int count = 0;
    for (int y = 0; y < capture.height(); ++y) {
        for (int x = 0; x < capture.width(); ++x)
            count += colorsClose(capture.at(x, y), colour, 8) ? 1 : 0;
    }
    return count;
}

std::string pluginsLog()
{
    // The test plugin writes its log to this variable; if the variable is unset, the zero-filled
    // buffer stays empty.
    char buffer[4096] = {};
    GetEnvironmentVariableA("QUIBO_CONFIG_PAGES_LOG", buffer, sizeof(buffer));
    return buffer;
}

TEST_F(ConfigDialogTest, TheIconChooserFollowsTheTrayBoxAndWraps)
{
    // Tray off, the tray warning already shown and icon 29, so one press of Next wraps to 0 and,
    // in the second run, one press of Previous wraps back to 29.
    g_settings.systray = 0;
    g_settings.warned = 1;
    g_settings.icon = 29;
    bool offDisabled = false;
    bool onEnabled = false;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        HWND page = shownPage(dialog);
        offDisabled = !isItemEnabled(page, kNextIconButton) && !isItemEnabled(page, kPreviousIconButton);
        // Ticking the tray box enables both icon buttons.
        pressButton(page, kSystrayCheck);
        onEnabled = isItemEnabled(page, kNextIconButton) && isItemEnabled(page, kPreviousIconButton);
        pressButton(page, kNextIconButton);
        postCommand(dialog, IDOK);
    }));
    EXPECT_TRUE(offDisabled);
    EXPECT_TRUE(onEnabled);
    EXPECT_EQ(g_settings.systray, 1);
    EXPECT_EQ(g_settings.icon, 0);

    ASSERT_TRUE(runWith([&](HWND dialog) {
        pressButton(shownPage(dialog), kPreviousIconButton);
        postCommand(dialog, IDOK);
    }));
    EXPECT_EQ(g_settings.icon, 29);
}

TEST_F(ConfigDialogTest, TheTrayNoticeSetsWarnedAtOnce)
{
    g_settings.warned = 0;
    int warnedWhileOpen = -1;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        // Posted, since the click opens a modal notice.
        CheckDlgButton(shownPage(dialog), kSystrayCheck, BST_UNCHECKED);
        // Unticked first, so the posted command finds the box off, as a user's click would leave
        // it.
        postCommand(shownPage(dialog), kSystrayCheck);
        HWND notice = waitForDialog(L"Quibo - Notice : System Tray OFF");
        if (notice == nullptr)
            return;
        // Ticking "Don't show" sets warned in g_settings at once, while the notice is still open.
        pressButton(notice, kTrayOffDontShowCheck);
        warnedWhileOpen = g_settings.warned;
        postCommand(notice, IDOK);
        postCommand(dialog, IDCANCEL);
    }));
    EXPECT_EQ(warnedWhileOpen, 1);
    // Cancel drops the working copy, not the answer to the notice.
    EXPECT_EQ(g_settings.warned, 1);
    EXPECT_EQ(g_settings.systray, 1);
}

TEST_F(ConfigDialogTest, AnEmptyPluginListSaysSoAndOffersNothing)
{
    std::vector<std::wstring> rows;
    int greyPixels = 0;
    bool uninstall = true;
    bool about = true;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        choosePage(dialog, kPluginsPageRow);
        HWND page = shownPage(dialog);
        rows = listRows(page, kPluginList);
        HWND list = GetDlgItem(page, kPluginList);
        // Forces the list to paint now, so that the capture contains the placeholder text.
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        greyPixels = countPixels(WindowCapture(list), GetSysColor(COLOR_GRAYTEXT));
        uninstall = isItemEnabled(page, kUninstallPluginButton);
        about = isItemEnabled(page, kAboutPluginButton);
        postCommand(dialog, IDCANCEL);
    }));
    EXPECT_TRUE(rows.empty());
    // "No plugins installed" is drawn in grey text.
    EXPECT_GT(greyPixels, 0);
    EXPECT_FALSE(uninstall);
    EXPECT_FALSE(about);
}

TEST_F(ConfigDialogTest, TheUpdateStatusSaysWhatTheLastCheckFound)
{
    struct Case
    {
        AppUpdateState state;
        bool autoChecks;
        const char* text;
    };
    AppUpdateState running;
    running.checkRunning = true;
    AppUpdateState available;
    available.updateAvailable = true;
    // These states feed both the updateStatusText cases and the open page below.
    available.availableVersion = "2.1.0.0";
    available.lastCheck = AppUpdateCheckOutcome::Answered;
    AppUpdateState answered;
    answered.lastCheck = AppUpdateCheckOutcome::Answered;
    AppUpdateState failed;
    failed.lastCheck = AppUpdateCheckOutcome::Failed;
    const std::vector<Case> cases = {
        {running, true, "Checking for updates..."},
        {available, true, "Version 2.1.0.0 is available."},
        {answered, true, "Quibo is up to date."},
        {failed, true, "The last update check failed."},
        {AppUpdateState(), true, "Quibo has not checked for updates yet."},
        {answered, false, "Automatic update checks are off."},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(updateStatusText(c.state, c.autoChecks).getValueSafe(), c.text) << c.text;

    // The open page follows the state each second.
    std::wstring before;
    std::wstring after;
    bool installBefore = true;
    bool installAfter = false;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        choosePage(dialog, kUpdatesPageRow);
        HWND page = shownPage(dialog);
        before = itemText(page, kUpdateStatusText);
        installBefore = isItemEnabled(page, kInstallNowButton);
        // A round trip to the page's thread, so the page is fully built before the state changes.
        SendMessageW(page, WM_NULL, 0, 0);
        // The page picks up the published state on its own; waitUntil allows five seconds for
        // that.
        publishAppUpdateState(available);
        waitUntil([&] { return itemText(page, kUpdateStatusText) != before; }, 5000);
        after = itemText(page, kUpdateStatusText);
        installAfter = isItemEnabled(page, kInstallNowButton);
        postCommand(dialog, IDCANCEL);
    }));
    EXPECT_EQ(before, L"Quibo has not checked for updates yet.");
    EXPECT_FALSE(installBefore);
    EXPECT_EQ(after, L"Version 2.1.0.0 is available.");
    // Install Now is enabled only while an update is available.
    EXPECT_TRUE(installAfter);
}

TEST_F(ConfigDialogTest, PluginPagesAreSortedAndHearOfOpeningLeavingAndOk)
{
    // Empties the log before the plugin loads, so only this run's entries are compared.
    SetEnvironmentVariableA("QUIBO_CONFIG_PAGES_LOG", "");
    TestPluginFolder plugins({"config_pages.koc"});
    ASSERT_EQ(plugins.loadedCount(), 1);
    std::vector<std::wstring> rows;
    std::vector<std::wstring> pluginRows;
    std::string logAtOpening;
    std::string logAfterLeaving;
    std::wstring caption;
    bool pageShown = false;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        rows = listRows(dialog, kConfigPageList);
        logAtOpening = pluginsLog();
        choosePage(dialog, kFirstPluginPageRow);
        caption = itemText(dialog, kConfigPageGroup);
        pageShown = FindWindowExW(dialog, nullptr, L"STATIC", L"plugin page") != nullptr;
        choosePage(dialog, kPluginsPageRow);
        logAfterLeaving = pluginsLog();
        pluginRows = listRows(shownPage(dialog), kPluginList);
        postCommand(dialog, IDOK);
    }));
    // The two plugin pages sit between two separators, sorted by caption, and the catalog row
    // reads More Plugins... once plugins are present.
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"General", L"Hotkeys", L"Popup", L"Theme", L"Notifications",
                                                L"Security/Privacy", L"Facets", L"Plugins", L"Updates", L"---",
                                                L"Alpha", L"beta", L"---", L"More Plugins..."}));
    // One entry for each plugin page as the dialog opens; the later expectations add one entry for
    // Alpha after its page is left, and one per page after OK, in page order.
    EXPECT_EQ(logAtOpening, "30:Alpha;30:beta;");
    EXPECT_EQ(caption, L"Alpha");
    EXPECT_TRUE(pageShown);
    // The window was gone before the page heard of it.
    EXPECT_EQ(logAfterLeaving, "30:Alpha;30:beta;70:Alpha;");
    EXPECT_EQ(pluginRows, (std::vector<std::wstring>{L"Config Pages 1.2 (beta)"}));
    EXPECT_EQ(pluginsLog(), "30:Alpha;30:beta;70:Alpha;40:Alpha;40:beta;");

    // Cleared before the Cancel run, so the log afterwards holds only what this run wrote.
    SetEnvironmentVariableA("QUIBO_CONFIG_PAGES_LOG", "");
    ASSERT_TRUE(runWith([&](HWND dialog) { postCommand(dialog, IDCANCEL); }));
    // Cancel is not told.
    EXPECT_EQ(pluginsLog(), "30:Alpha;30:beta;");
}

}

namespace {

// Restarts requested through the seam in the current case.
int g_restarts = 0;

bool recordRestart()
{
    // Counts the request and reports success without restarting anything.
    ++g_restarts;
    return true;
}

std::string fileText(const std::string& path)
{
    // Reads the whole file as bytes; a missing file yields an empty string.
    std::ifstream in(toWide(path).c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ConfigDialogTest, APluginPageWithoutAWindowLeavesTheAreaEmpty)
{
    // config_pages.koc reads this variable and creates no window for the page named beta.
    SetEnvironmentVariableA("QUIBO_CONFIG_PAGES_NO_WINDOW", "beta");
    TestPluginFolder plugins({"config_pages.koc"});
    ASSERT_EQ(plugins.loadedCount(), 1);
    bool emptyArea = false;
    std::wstring caption;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        // The second plugin row is beta, since Alpha sorts before it.
        choosePage(dialog, kFirstPluginPageRow + 1);
        emptyArea = shownPage(dialog) == nullptr &&
                    FindWindowExW(dialog, nullptr, L"STATIC", L"plugin page") == nullptr;
        caption = itemText(dialog, kConfigPageGroup);
        postCommand(dialog, IDCANCEL);
    }));
    // Cleared so that later tests get a window for both pages.
    SetEnvironmentVariableA("QUIBO_CONFIG_PAGES_NO_WINDOW", nullptr);
    EXPECT_TRUE(emptyArea);
    EXPECT_EQ(caption, L"beta");
}

TEST_F(ConfigDialogTest, UninstallAsksAndRestartsOnlyWhenTheRemovalWasQueued)
{
    TestPluginFolder plugins({"config_pages.koc"});
    ASSERT_EQ(plugins.loadedCount(), 1);
    // g_componentLoader is shared, so the previous loader is kept and restored at the end.
    KocLoader* previous = g_componentLoader;
    g_componentLoader = plugins.loader();
    // realRestart holds the seam's previous function so that it can be put back afterwards.
    const RestartApplicationFn realRestart = setRestartApplicationSeam(recordRestart);
    // The data folder is the scratch folder (portable): the removal list
    // lands there.
    const std::string removalList = scratch.file(kPendingRemovalListName);
    const std::string question = "Remove the plugin \"Config Pages\"?\n\nThis permanently deletes it from Quibo. Quibo "
                                 "will restart now to finish removing it.";
    struct Case
    {
        const char* name;
        int answer;
        bool listHeld;
        std::vector<std::string> shown;
        int restarts;
        bool listed;
    };
    const std::vector<Case> cases = {
        {"declined", IDNO, false, {question}, 0, false},
        // A list another program holds cannot be rewritten: nothing is
        // queued, so nothing restarts.
        {"list held", IDYES, true, {question, "Quibo could not queue the plugin for removal. Nothing was changed."}, 0, false},
        {"queued", IDYES, false, {question}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no removal list.
        DeleteFileW(toWide(removalList).c_str());
        // Opened with no sharing when listHeld is set, so the dialog cannot open the list to
        // rewrite it for as long as the handle stays open.
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.listHeld)
            held = CreateFileW(toWide(removalList).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        g_restarts = 0;
        ScriptedMessageBoxes answers({c.answer});
        bool stillOpen = false;
        ASSERT_TRUE(runWith([&](HWND dialog) {
            choosePage(dialog, kPluginsPageRow);
            pressButton(shownPage(dialog), kUninstallPluginButton);
            // The dialog stays open whatever the answer, because the restart goes only through the
            // seam.
            stillOpen = IsWindowVisible(dialog) != FALSE;
            postCommand(dialog, IDCANCEL);
        }));
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        EXPECT_EQ(answers.shownTexts(), c.shown);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(g_restarts, c.restarts);
        const std::string listed = fileText(removalList);
        // The list names the plugin's file only when the removal was queued.
        EXPECT_EQ(listed.find("config_pages.koc") != std::string::npos, c.listed) << listed;
    }
    DeleteFileW(toWide(removalList).c_str());
    setRestartApplicationSeam(realRestart);
    g_componentLoader = previous;
}

TEST_F(ConfigDialogTest, TheNoticesConfigureActionsOpenTheirPages)
{
    // Filled by noticeActions; the second action of each update notice is the one the cases call
    // as Configure.
    NotificationAction actions[kMaxNotificationActions];
    struct Case
    {
        const char* name;
        std::function<void()> act;
        const wchar_t* page;
    };
    const std::vector<Case> cases = {
        {"update notice, Configure",
         [&] {
             ASSERT_EQ(noticeActions(kNoticeAppUpdate, actions), 2);
             actions[1].callback(actions[1].context, nullptr, 1);
         },
         L"Updates"},
        {"plug-in updates notice, Configure",
         [&] {
             ASSERT_EQ(noticeActions(kNoticePluginUpdates, actions), 2);
             actions[1].callback(actions[1].context, nullptr, 1);
         },
         L"Updates"},
        {"filtering disabled notice", [] { onNoticeClicked(kNoticeFilteringDisabled); }, L"Security/Privacy"},
        {"incompatible plug-ins notice", [] { onNoticeClicked(kNoticeIncompatiblePlugins); }, L"Plugins"},
    };
    for (const Case& c : cases) {
        // Starts each case on General, so the case's action has to move the start page.
        openConfigDialogAtPage(nullptr, kGeneralPageRow);
        // Runs while the dialog is closed, so it sets the page the next run opens on.
        c.act();
        std::wstring page;
        ASSERT_TRUE(runWith([&](HWND dialog) {
            page = itemText(dialog, kConfigPageGroup);
            postCommand(dialog, IDCANCEL);
        })) << c.name;
        EXPECT_EQ(page, c.page) << c.name;
    }
}

}

namespace {

TEST_F(ConfigDialogTest, TheFacetsOrderIsKeptAcrossPagesAndAdoptedAtApply)
{
    // A freshly rebuilt registry, so that no custom order from an earlier test is present.
    rendererRegistry() = RendererRegistry();
    rebuildRendererRegistry();
    std::vector<std::wstring> opened;
    std::vector<std::wstring> moved;
    std::vector<std::wstring> back;
    std::wstring enabledCaption;
    bool enabledBox = true;
    bool ticked = false;
    bool upAtFirst = true;
    bool resetBefore = true;
    bool resetAfter = false;
    bool applyAfterMove = false;
    bool liveBeforeApply = true;
    bool liveAfterApply = false;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        choosePage(dialog, kFacetsPageRow);
        HWND page = shownPage(dialog);
        opened = listRows(page, kFacetList);
        enabledCaption = itemText(page, kFacetEnabledCheck);
        enabledBox = isItemEnabled(page, kFacetEnabledCheck);
        ticked = isChecked(page, kFacetEnabledCheck);
        upAtFirst = isItemEnabled(page, kFacetMoveUpButton);
        resetBefore = isItemEnabled(page, kFacetResetButton);
        selectListRow(page, kFacetList, 1);
        pressButton(page, kFacetMoveUpButton);
        moved = listRows(page, kFacetList);
        resetAfter = isItemEnabled(page, kFacetResetButton);
        applyAfterMove = isItemEnabled(dialog, kApplyButton);
        choosePage(dialog, kGeneralPageRow);
        choosePage(dialog, kFacetsPageRow);
        back = listRows(shownPage(dialog), kFacetList);
        // The live registry has no custom order until Apply adopts the page's order.
        liveBeforeApply = rendererRegistry().hasCustomRendererOrder();
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kApplyButton, BN_CLICKED), 0);
        liveAfterApply = rendererRegistry().hasCustomRendererOrder();
        postCommand(dialog, IDCANCEL);
    }));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(enabledCaption, L"Enabled (fixed)");
    EXPECT_FALSE(enabledBox);
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(upAtFirst);
    EXPECT_FALSE(resetBefore);
    ASSERT_EQ(moved.size(), 2u);
    // The first three characters, such as "1. ", hold a row's position, which changes with the
    // move, so only the names are compared.
    EXPECT_EQ(moved[0].substr(3), opened[1].substr(3));
    EXPECT_EQ(moved[1].substr(3), opened[0].substr(3));
    EXPECT_TRUE(resetAfter);
    EXPECT_TRUE(applyAfterMove);
    EXPECT_EQ(back, moved);
    EXPECT_FALSE(liveBeforeApply);
    EXPECT_TRUE(liveAfterApply);
    // Reset so that the adopted order does not reach later tests.
    rendererRegistry() = RendererRegistry();
}

}

namespace {

TEST_F(ConfigDialogTest, TheGeneralPageShowsTheAutostartModeInForceAfterApply)
{
    ScopedRegistryValue run(HKEY_CURRENT_USER, kAutostartRunKey, kAutostartValueName);
    ScopedRegistryValue approval(HKEY_CURRENT_USER, kAutostartApprovalKey, kAutostartValueName);
    // Both values are removed, so autostart begins Off.
    run.remove();
    approval.remove();
    ASSERT_EQ(queryAutostartMode(), AutostartMode::Off);
    // The machine's entry is not written (the test program lives in a
    // folder anyone may change, which is refused; a question would be
    // cancelled): "Off" stays in force and is shown.
    ScriptedMessageBoxes answers({IDCANCEL});
    int afterEveryone = -1;
    int afterMe = -1;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        HWND page = shownPage(dialog);
        selectComboRow(page, kAutostartCombo, static_cast<int>(AutostartMode::ForEveryone));
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kApplyButton, BN_CLICKED), 0);
        // The combo falls back to Off, the mode still in force after the machine-wide write was
        // refused.
        afterEveryone = static_cast<int>(SendDlgItemMessageW(page, kAutostartCombo, CB_GETCURSEL, 0, 0));
        selectComboRow(page, kAutostartCombo, static_cast<int>(AutostartMode::ForMe));
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kApplyButton, BN_CLICKED), 0);
        afterMe = static_cast<int>(SendDlgItemMessageW(page, kAutostartCombo, CB_GETCURSEL, 0, 0));
        postCommand(dialog, IDCANCEL);
    }));
    // Only the machine-wide attempt shows a message box; the per-user mode applies without one.
    EXPECT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(afterEveryone, static_cast<int>(AutostartMode::Off));
    EXPECT_EQ(afterMe, static_cast<int>(AutostartMode::ForMe));
    EXPECT_EQ(queryAutostartMode(), AutostartMode::ForMe);
}

}

namespace {

TEST_F(ConfigDialogTest, PluginPagesHearOfOkBeforeTheProgramAppliesItsSettings)
{
    SetEnvironmentVariableA("QUIBO_CONFIG_PAGES_LOG", "");
    // The plugin reads this settings file when it is told of OK; "none" in its log, together with
    // the key saved afterwards, shows that the plugin heard of OK before the program wrote its
    // settings.
    SetEnvironmentVariableA("QUIBO_CONFIG_PAGES_INI", scratch.file("quibo.ini").c_str());
    TestPluginFolder plugins({"config_pages.koc"});
    ASSERT_EQ(plugins.loadedCount(), 1);
    ASSERT_TRUE(runWith([&](HWND dialog) {
        SendMessageW(dialog, WM_NULL, 0, 0);
        configWorkingCopy().appupdate_getbetas = 1;
        postCommand(dialog, IDOK);
    }));
    // Unset, so later tests do not make the plugin read the file.
    SetEnvironmentVariableA("QUIBO_CONFIG_PAGES_INI", nullptr);
    EXPECT_EQ(pluginsLog(), "30:Alpha;30:beta;40:Alpha=none;40:beta=none;");
    EXPECT_EQ(setting("appupdate_getbetas"), "1");
}

}

namespace {

std::string g_soundDialogStart;
std::string g_soundDialogAnswer;

bool recordSoundDialog(HWND, const char* startPath, String& chosen)
{
    // Records the starting path it was given, or an empty string for null, and answers with the
    // prepared file; returning true reports that a file was chosen.
    g_soundDialogStart = startPath != nullptr ? startPath : "";
    chosen = g_soundDialogAnswer.c_str();
    return true;
}

TEST_F(ConfigDialogTest, TheSoundFileDialogStartsInTheProgramFolderAndItsChoiceIsKept)
{
    const std::string wave = scratch.file("chime.wav");
    // An empty wave file, so the chosen path names a file that exists.
    HANDLE file = CreateFileW(toWide(wave).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    g_soundDialogAnswer = wave;
    setSoundFileDialog(recordSoundDialog);
    g_settings.play_wav_copy = 1;
    bool changed = false;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        pressButton(shownPage(dialog), kSoundFileButton);
        changed = isItemEnabled(dialog, kApplyButton);
        postCommand(dialog, IDOK);
    }));
    setSoundFileDialog(nullptr);
    // The default "click.wav" names a file of the program folder.
    EXPECT_EQ(g_soundDialogStart, scratch.file("click.wav"));
    EXPECT_TRUE(changed);
    EXPECT_STREQ(g_settings.wav_copy.getValueSafe(), wave.c_str());
}

}

namespace {

// Index of the first row containing part, or -1 when no row does.
int rowContaining(const std::vector<std::wstring>& rows, const std::wstring& part)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].find(part) != std::wstring::npos)
            return static_cast<int>(i);
    }
    return -1;
}

TEST_F(ConfigDialogTest, APluginRendererIsSwitchedOffAndTheOrderResetOnTheFacetsPage)
{
    RendererLab lab;
    ASSERT_TRUE(lab.loaded());
    // The lab's renderer 1 is offered by provider 0, so the registry rebuilt below lists it as R1,
    // next to two built-in renderers.
    lab.setRenderer(1, labRenderer(1));
    lab.offer(0, {1});
    rendererRegistry() = RendererRegistry();
    rebuildRendererRegistry();
    std::vector<std::wstring> rows;
    std::wstring caption;
    bool boxEnabled = false;
    std::wstring provider;
    std::wstring role;
    std::vector<std::wstring> switched;
    std::vector<std::wstring> reset;
    bool resetAfterMove = false;
    bool resetAfterReset = true;
    ASSERT_TRUE(runWith([&](HWND dialog) {
        choosePage(dialog, kFacetsPageRow);
        HWND page = shownPage(dialog);
        rows = listRows(page, kFacetList);
        // Rows read "n. name", so the lab renderer is found by its name wherever it sorts.
        const int lab = rowContaining(rows, L"R1");
        // Without the lab row the run is cancelled, and the size assertion after it reports the
        // failure.
        if (lab < 0) {
            postCommand(dialog, IDCANCEL);
            return;
        }
        selectListRow(page, kFacetList, lab);
        caption = itemText(page, kFacetEnabledCheck);
        boxEnabled = isItemEnabled(page, kFacetEnabledCheck);
        provider = itemText(page, kFacetProviderText);
        role = itemText(page, kFacetRoleText);
        // Unticking disables the renderer: its row gains " (disabled)" and keeps its place.
        pressButton(page, kFacetEnabledCheck);
        switched = listRows(page, kFacetList);
        selectListRow(page, kFacetList, 1);
        pressButton(page, kFacetMoveUpButton);
        resetAfterMove = isItemEnabled(page, kFacetResetButton);
        // Reset brings back the order seen right after switching the renderer off, and disables
        // the Reset button itself.
        pressButton(page, kFacetResetButton);
        reset = listRows(page, kFacetList);
        resetAfterReset = isItemEnabled(page, kFacetResetButton);
        postCommand(dialog, IDOK);
    }));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], L"1. R1");
    EXPECT_EQ(caption, L"&Enabled");
    EXPECT_TRUE(boxEnabled);
    EXPECT_EQ(provider, L"Lab 0");
    EXPECT_EQ(role, L"Primary");
    ASSERT_EQ(switched.size(), 3u);
    EXPECT_EQ(switched[0], L"1. R1 (disabled)");
    EXPECT_TRUE(resetAfterMove);
    EXPECT_FALSE(resetAfterReset);
    EXPECT_EQ(reset, switched);
    int index = -1;
    bool enabled = true;
    // After OK the registry holds the renderer as disabled and has no custom order, because Reset
    // undid the move.
    ASSERT_TRUE(rendererRegistry().findRenderer(labGuid(1), &index, &enabled));
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(rendererRegistry().hasCustomRendererOrder());
    rendererRegistry() = RendererRegistry();
}

}
