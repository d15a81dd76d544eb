/*
 * Tests for the application update check, with the loopback server acting as the product site.
 * offer writes reply files and points the site address at them; check starts the check and pumps
 * until it is no longer running. A test window stands in as g_hwnd, and its procedure hands
 * MSG_APP_CHECK_DONE to onAppUpdateCheckDone. Tests then inspect the update state, queued notices,
 * scripted boxes, the routed settings file and the server's request log. Some tests need no
 * fixture: they cover the due-time rule and the file-name rule, check a forged message from a
 * child process, and run two starts beside install.ini in a child.
 */
#include "clipui/ShellTestSupport.h"

#include "api/application/api_application.h"
#include "api/service/FrameworkStart.h"
#include "base/ScopedHandles.h"
#include "base/SystemFolders.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/MainSettings.h"
#include "clipui/SettingsLoadSave.h"
#include "clipui/SettingsRouting.h"
#include "clipui/SettingsSession.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"
#include "clipui/updates/AppUpdateCheck.h"
#include "clipui/updates/AppUpdateState.h"
#include "clipui/updates/UpdateSettings.h"
#include "net/FileDownload.h"
#include "update/ProductSite.h"
#include "update/SignatureSidecar.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/LoopbackServer.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/TimerTestSupport.h"
#include "fixtures/WideStrings.h"
#include "fixtures/dialogs/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Far beyond what a check against the machine itself needs.
constexpr DWORD kCheckWaitMs = 30000;
// Where the test setup program writes the arguments it was started with.
constexpr wchar_t kSetupRecordVariable[] = L"QUIBO_ARG_RECORDER_OUT";

// The main window as far as the check is concerned: it hands the check's
// message to its handler, as the shell's window does.
LRESULT CALLBACK checkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the check's message is handled; everything else goes to default processing.
    if (message == MSG_APP_CHECK_DONE) {
        onAppUpdateCheckDone(wParam, lParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::string distFolder()
{
    return testProgramFolder() + "\\loopback-dist";
}

// downloadToFile requires a progress sink, and the log fetch has no use for progress.
class IgnoredProgress : public FileDownloadProgress
{
public:
    void onProgress(int64_t, int64_t) override {}
};

// The requests of the server's log whose request line holds the token, in
// order, by request line.
std::vector<std::string> loggedRequests(const LoopbackServer& server, const std::string& token)
{
    ScratchFolder folder;
    const std::string file = folder.file("log.bin");
    // A manual-reset event that is created unsignalled and never set, passed to downloadToFile for
    // its handle argument.
    const ScopedHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    IgnoredProgress progress;
    String error;
    std::vector<std::string> lines;
    std::string body;
    if (downloadToFile(server.url("/log?token=" + token).c_str(), file.c_str(), never.get(), progress, error) !=
            FileDownloadEnd::Done ||
        !readTestFile(file, &body)) {
        ADD_FAILURE() << "no log: " << error.getValueSafe();
        return lines;
    }
    // The log holds requests separated by NUL bytes, and only each request's first line is kept.
    // For example, "GET /a HTTP/1.0\r\nHost: x\0GET /b ..." gives "GET /a HTTP/1.0" and "GET /b
    // ...". A last entry without a trailing NUL is taken up to the end of the body.
    size_t at = 0;
    while (at < body.size()) {
        const size_t end = body.find('\0', at);
        const std::string request = body.substr(at, end - at);
        lines.push_back(request.substr(0, request.find("\r\n")));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return lines;
}

class AppUpdateCheckTest : public ShellSettingsTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that the settings sit on the scratch folder before any
        // check can save to them.
        ShellSettingsTest::SetUp();
        SKIP_WITHOUT_LOOPBACK_SERVER(server);
        resetUpdateSettings();
        resetAppUpdateCheck();
        clearNoticeQueue();
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = checkWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QuiboUpdateCheckTestWindow";
        // In later tests the class is already registered and this call fails; the existing class
        // has the same procedure, so CreateWindowW still works.
        RegisterClassW(&windowClass);
        window = CreateWindowW(L"QuiboUpdateCheckTestWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        g_hwnd = window;
        static int serial = 0;
        // Process id, tick count and a serial make the token unique to this test, so reply files
        // and server log lookups never match another test's.
        token = "t" + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(GetTickCount()) + "x" +
                std::to_string(++serial);
    }

    void TearDown() override
    {
        // Waits out any running check before destroying the window and resetting state it may
        // still touch.
        pumpUntilCheckEnds();
        if (window != nullptr) {
            KillTimer(window, kAppUpdateTimer);
            DestroyWindow(window);
        }
        g_hwnd = nullptr;
        setProductSiteAddress(nullptr);
        clearNoticeQueue();
        resetAppUpdateCheck();
        resetUpdateSettings();
        for (const std::string& file : replyFiles)
            DeleteFileW(toWide(file).c_str());
        ShellSettingsTest::TearDown();
    }

    // The web host answers the stable channel with stable and the beta
    // channel with beta; an empty reply is a 404.
    void offer(const std::string& stable, const std::string& beta = "")
    {
        // Including replyFiles.size() gives a second offer in the same test fresh names; for
        // example, a first stable-only offer writes "<token>_stable_0", and the next writes
        // "<token>_stable_1".
        const std::string stableName = stable.empty() ? "" : token + "_stable_" + std::to_string(replyFiles.size());
        const std::string betaName = beta.empty() ? "" : token + "_beta_" + std::to_string(replyFiles.size());
        for (const auto& [name, text] : {std::pair{stableName, stable}, std::pair{betaName, beta}}) {
            if (name.empty())
                continue;
            replyFiles.push_back(distFolder() + "\\" + name + ".reply");
            ASSERT_TRUE(writeTestFile(replyFiles.back(), text));
        }
        // A channel with no reply leaves its name empty in the address, for example
        // "/site/<token>-<token>_stable_0-", and so gets a 404.
        setProductSiteAddress(server.url("/site/" + token + "-" + stableName + "-" + betaName).c_str());
    }

    bool pumpUntilCheckEnds()
    {
        return pumpUntil([] { return !isAppUpdateCheckRunning(); }, kCheckWaitMs);
    }

    void check(bool interactive, bool betas = false)
    {
        startAppUpdateCheck(interactive, betas);
        // Asserting that the check is running right after the start shows the check is
        // asynchronous; the pump then carries it to its end.
        ASSERT_TRUE(isAppUpdateCheckRunning());
        ASSERT_TRUE(pumpUntilCheckEnds());
    }

    // The texts of the queued update notices.
    std::vector<std::string> updateNotices()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < queuedNoticeCount(); ++i) {
            String title;
            String text;
            // Only notices of the app-update kind are collected, and each must carry the update
            // title.
            if (queuedNoticeAt(i, &title, &text) == kNoticeAppUpdate) {
                EXPECT_STREQ(title.getValueSafe(), "Quibo update available");
                texts.emplace_back(text.getValueSafe());
            }
        }
        return texts;
    }

    std::vector<std::string> requests() { return loggedRequests(server, token); }

    LoopbackServer server;
    HWND window = nullptr;
    std::string token;
    std::vector<std::string> replyFiles;
    ScriptedMessageBoxes boxes;
};

TEST_F(AppUpdateCheckTest, OwnVersionClearsTheFlagSilently)
{
    offer("2.1;stable64/quibo-setup.exe;;00");
    check(false);
    EXPECT_TRUE(isAppUpdateAvailable());
    EXPECT_STREQ(availableAppVersion(), "2.1");
    clearNoticeQueue();

    // After the 2.1 offer set the flag, this reply clears it with an Answered outcome and shows no
    // notice and no box, even though the check is interactive.
    offer("2.0.0.1;stable64/quibo-setup.exe;;00");
    check(true);
    EXPECT_FALSE(isAppUpdateAvailable());
    EXPECT_EQ(appUpdateState().lastCheck, AppUpdateCheckOutcome::Answered);
    EXPECT_TRUE(updateNotices().empty());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(AppUpdateCheckTest, NewerVersionIsAnnouncedWithItsNotice)
{
    // The trailing blank and line end after the last field must not stop the reply from parsing;
    // the notice still names 2.1.
    offer("2.1;stable64/quibo-setup.exe;;00 \r\n");
    check(false);
    EXPECT_TRUE(isAppUpdateAvailable());
    EXPECT_EQ(updateNotices(), std::vector<std::string>{"Version 2.1 is available. Click Install to update."});
    EXPECT_EQ(requests(), std::vector<std::string>{"GET /site/" + token + "-" + token +
                                                   "_stable_0-/versioncheck.php?c=64s HTTP/1.0"});
}

TEST_F(AppUpdateCheckTest, BetaChannelFallsBackToStableOnlyWithBetas)
{
    offer("2.1;stable64/quibo-setup.exe;;00");
    // With betas on, the beta channel (c=64b) is asked first; its 404 sends the check on to stable
    // (c=64s).
    check(false, true);
    EXPECT_STREQ(availableAppVersion(), "2.1");
    std::vector<std::string> asked = requests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("versioncheck.php?c=64b "), std::string::npos) << asked[0];
    EXPECT_NE(asked[1].find("versioncheck.php?c=64s "), std::string::npos) << asked[1];

    // The new token gives fresh reply names and a log that does not include the first check's
    // requests; without betas, only stable is asked.
    token += "b";
    offer("2.2;stable64/quibo-setup.exe;;00");
    check(false, false);
    EXPECT_STREQ(availableAppVersion(), "2.2");
    asked = requests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("versioncheck.php?c=64s "), std::string::npos) << asked[0];
}

// A reply the check cannot use: too few fields, no version, a field longer
// than its room, or none at all.
TEST_F(AppUpdateCheckTest, UnusableReplyShowsBoxOnlyWhenInteractive)
{
    // In order: three fields, the last "abc"; an empty version; a 64-character version; a
    // 1024-character field; and no reply file, which yields a 404.
    const std::string unusable[] = {
        "2.1;stable64/quibo-setup.exe;abc",
        ";stable64/quibo-setup.exe;;00",
        std::string(64, '9') + ";stable64/quibo-setup.exe;;00",
        "2.1;stable64/quibo-setup.exe;;" + std::string(1024, 'a'),
        "",
    };
    for (const std::string& reply : unusable) {
        for (const bool interactive : {true, false}) {
            // Resetting to 0 lets the later check prove that even a failed check stored its time,
            // in memory and in the routed settings file alike.
            setAppUpdateLastCheck(0);
            const size_t boxesBefore = boxes.shown().size();
            offer(reply);
            check(interactive);
            EXPECT_FALSE(isAppUpdateAvailable()) << reply;
            EXPECT_EQ(appUpdateState().lastCheck, AppUpdateCheckOutcome::Failed) << reply;
            EXPECT_GT(appUpdateLastCheck(), 0) << reply;
            EXPECT_EQ(iniValue(routedSettingsFile(), "quibo", "appupdate_lastcheck"),
                      std::to_string(appUpdateLastCheck()));
            const std::vector<ScriptedMessageBoxes::Box> shown = boxes.shown();
            if (!interactive) {
                EXPECT_EQ(shown.size(), boxesBefore) << reply;
                continue;
            }
            ASSERT_EQ(shown.size(), boxesBefore + 1) << reply;
            EXPECT_EQ(shown.back().text, "Couldn't check for updates. Please try again later.");
            EXPECT_EQ(shown.back().caption, "Quibo");
            // The interactive box is owned by the test window that was set as g_hwnd.
            EXPECT_EQ(shown.back().owner, window);
        }
    }
    EXPECT_TRUE(updateNotices().empty());
}

TEST_F(AppUpdateCheckTest, ClosedNoticeSilencesItsVersionUntilANewerOne)
{
    offer("2.1;stable64/quibo-setup.exe;;00");
    check(false);
    ASSERT_EQ(updateNotices().size(), 1u);
    // The user closes the popup.
    onNoticeDismissed(kNoticeAppUpdate);
    clearNoticeQueue();
    EXPECT_FALSE(isAppUpdateAvailable());

    check(false);
    EXPECT_TRUE(isAppUpdateAvailable());
    EXPECT_TRUE(updateNotices().empty());
    reshowAppUpdateNotice();
    EXPECT_EQ(updateNotices().size(), 1u);
    clearNoticeQueue();

    offer("2.2;stable64/quibo-setup.exe;;00");
    check(false);
    EXPECT_EQ(updateNotices(), std::vector<std::string>{"Version 2.2 is available. Click Install to update."});
}

struct DueCase
{
    int lastCheck;
    int now;
    bool due;
};

// A check is due when lastCheck is 0 or at least 86400 seconds have passed, so 86400 is due and
// 86399 is not. In the wrap case, now minus lastCheck taken modulo 2^32 is 86300 + 1 + 100 =
// 86401, so the check is due.
const DueCase kDueCases[] = {
    {0, 1700000000, true},
    {1700000000 - 86400, 1700000000, true},
    {1700000000 - 86399, 1700000000, false},
    {1700000000, 1700000000, false},
    // A clock set back does not make it due.
    {1700000000 + 5, 1700000000, false},
    // Across the wrap of 32-bit seconds.
    {0x7fffffff - 100, static_cast<int>(0x80000000u + 86300u), true},
};

TEST(AppUpdateDue, DueWhenNeverCheckedOrADayAgo)
{
    for (const DueCase& c : kDueCases)
        EXPECT_EQ(isAppUpdateCheckDue(c.lastCheck, c.now), c.due) << c.lastCheck << " " << c.now;
}

TEST_F(AppUpdateCheckTest, TimerChecksOnlyWhenDueAndEnabled)
{
    offer("2.1;stable64/quibo-setup.exe;;00");
    // A check that ran just now is not due, so the timer starts nothing.
    setAppUpdateLastCheck(static_cast<int>(std::time(nullptr)));
    onAppUpdateTimer();
    EXPECT_FALSE(isAppUpdateCheckRunning());

    setAppUpdateLastCheck(0);
    // With checks disabled, neither the timer nor scheduling starts a check, and the empty server
    // log shows that no request went out.
    setAppUpdateCheckEnabled(0);
    onAppUpdateTimer();
    scheduleAppUpdateCheck();
    EXPECT_FALSE(isAppUpdateCheckRunning());
    EXPECT_TRUE(requests().empty());

    setAppUpdateCheckEnabled(1);
    // Enabled, with lastCheck at 0, scheduling starts a check at once.
    scheduleAppUpdateCheck();
    EXPECT_TRUE(isAppUpdateCheckRunning());
    ASSERT_TRUE(pumpUntilCheckEnds());
    EXPECT_TRUE(isAppUpdateAvailable());
    EXPECT_EQ(requests().size(), 1u);
}

TEST(AppUpdateFileName, LastSegmentOrTheSetupsDefaultName)
{
    // The name is the last path segment with the query dropped; a URL ending in '/' gets the
    // setup's default name.
    EXPECT_STREQ(appUpdateFileName("https://quibo.example/dist/stable64/QuiboSetup.exe?source=app-update").getValue(),
                 "QuiboSetup.exe");
    EXPECT_STREQ(appUpdateFileName("https://quibo.example/dist/stable64/").getValue(), "quibo-setup.exe");
}

// A reply whose location names no file is refused by the download policy:
// nothing is fetched.
TEST_F(AppUpdateCheckTest, LocationWithoutFileNameDownloadsNothing)
{
    // "stable64/" names no file: the offer is accepted, but the download starts no dialog and the
    // log holds only the check's own request.
    offer("2.1;stable64/;;00");
    check(false);
    ASSERT_TRUE(isAppUpdateAvailable());
    downloadAndRunAppUpdate();
    EXPECT_EQ(FindWindowW(L"#32770", L"Quibo - Downloading..."), nullptr);
    EXPECT_EQ(requests().size(), 1u);
}

TEST_F(AppUpdateCheckTest, OfferedSetupIsVerifiedAndRunSilently)
{
    std::string sidecar;
    ASSERT_TRUE(readTestFile(distFolder() + "\\quibo-test-setup.exe.sig", &sidecar));
    SignatureFields signatures;
    ASSERT_TRUE(parseSignatureFile(sidecar.c_str(), signatures));
    // Line ends and blanks after the last field (sig2) are no part of it.
    offer(std::string(signatures.version.getValue()) + ";stable64/quibo-test-setup.exe;" + signatures.md5.getValue() +
          ";" + signatures.sig.getValue() + ";" + signatures.sha256.getValue() + ";" + signatures.sig2.getValue() +
          "\r\n \r\n");
    check(false);
    ASSERT_TRUE(isAppUpdateAvailable());

    ScratchFolder out;
    const std::string record = out.file("arguments.txt");
    // The variable tells the test setup where to record its arguments. The ProbingLauncher has no
    // answer, so it hands the launch to the real launcher while still recording and probing it.
    SetEnvironmentVariableW(kSetupRecordVariable, toWide(record).c_str());
    ProbingLauncher launcher;
    downloadAndRunAppUpdate();
    EXPECT_NE(FindWindowW(L"#32770", L"Quibo - Downloading..."), nullptr);
    // The record file appears only once the setup has run; "/S\n" shows it was started with /S.
    pumpUntil([&] { return testFileExists(record); }, kCheckWaitMs);
    SetEnvironmentVariableW(kSetupRecordVariable, nullptr);
    std::string arguments;
    ASSERT_TRUE(readTestFile(record, &arguments));
    EXPECT_EQ(arguments, "/S\n");
    EXPECT_EQ(FindWindowW(L"#32770", L"Quibo - Downloading..."), nullptr);
    EXPECT_TRUE(boxes.shown().empty());
    const std::vector<std::string> asked = requests();
    ASSERT_EQ(asked.size(), 2u);
    // The second request is the setup download: the site address, then "/dist/" and the location,
    // tagged with source=app-update.
    EXPECT_EQ(asked[1], "GET /site/" + token + "-" + token +
                            "_stable_0-/dist/stable64/quibo-test-setup.exe?source=app-update HTTP/1.0");
    String temp;
    ASSERT_TRUE(getTempDirString(temp));
    const std::string setup = std::string(temp.getValue()) + "quibo-test-setup.exe";
    EXPECT_TRUE(testFileExists(setup));
    // Up to its start the setup could be neither changed nor replaced by
    // another program, so what ran is what was verified.
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0].target.getValueSafe(), setup);
    EXPECT_EQ(launcher.probes[0].write, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(launcher.probes[0].remove, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // The setup may still be ending; a copy left behind is overwritten by
    // the next run.
    DeleteFileW(toWide(setup).c_str());
}

TEST_CHILD_ROUTINE(PostAppCheckDone)
{
    // The window handle arrives as decimal text in the first argument. The message carries made-up
    // values, and the exit code is 0 only if the post succeeded.
    const auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(args.at(0))));
    return PostMessageW(window, MSG_APP_CHECK_DONE, 1, 0x12345678) ? 0 : 1;
}

// Any program on the desktop can post to the main window; the message is
// no hand-over of a job.
TEST_F(AppUpdateCheckTest, CheckDoneFromAnotherProcessChangesNothing)
{
    offer("2.1;stable64/quibo-setup.exe;;00");
    check(false);
    clearNoticeQueue();
    // A known last-check time lets any handling of the forged message show up as a change, in
    // memory or in the settings file.
    setAppUpdateLastCheck(12345);
    const std::string settingsBefore = iniValue(routedSettingsFile(), "quibo", "appupdate_lastcheck");

    const ChildRun run = runChildRoutine("PostAppCheckDone", {std::to_string(reinterpret_cast<uintptr_t>(window))});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0u);
    MSG message;
    int handled = 0;
    // Pumps everything queued, capped at 1000 messages so a steady stream of messages cannot keep
    // the loop going forever.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && handled < 1000) {
        KORRIN_API_APP->pumpMessage();
        ++handled;
    }
    EXPECT_GT(handled, 0);
    EXPECT_EQ(appUpdateLastCheck(), 12345);
    EXPECT_EQ(iniValue(routedSettingsFile(), "quibo", "appupdate_lastcheck"), settingsBefore);
    EXPECT_TRUE(isAppUpdateAvailable());
    EXPECT_FALSE(isAppUpdateCheckRunning());
    EXPECT_TRUE(updateNotices().empty());
    EXPECT_TRUE(boxes.shown().empty());
}

}

namespace {

// The shell's settings on a fresh data folder, outside a test.
class FreshSettings : public ShellSettingsTest
{
public:
    // Runs the fixture's SetUp and TearDown from its constructor and destructor, so a child
    // routine can use the settings outside a GoogleTest test; the empty TestBody makes the class
    // instantiable.
    FreshSettings() { SetUp(); }
    ~FreshSettings() override { TearDown(); }
    void TestBody() override {}
};

// Two starts of a program whose installer left "install.ini" beside it:
// the first takes its policy, the second keeps what the user chose since.
TEST_CHILD_ROUTINE(TwoStartsBesideInstallIni)
{
    // Child routines run before GoogleTest would start the framework.
    constexpr GUID kChildAppGuid = {0x5F11E5AB, 0x2B6C, 0x4D0E, {0x9A, 0x31, 0x7C, 0x40, 0x12, 0xE8, 0x55, 0x02}};
    // 2 marks a framework that failed to start, apart from the 0 of a finished run.
    if (startFrameworkApis(GetModuleHandleW(nullptr), kChildAppGuid, "clipui_tests") != 1)
        return 2;
    bool first = false;
    bool second = false;
    {
        // The scope makes FreshSettings tear down before stopFrameworkApis runs.
        FreshSettings settings;
        resetUpdateSettings();
        loadSettingsRouted();
        first = isAppUpdateCheckEnabled();

        // The user turns the checks on; the next start reads them back.
        setAppUpdateCheckEnabled(1);
        saveAppUpdateSettings();
        // Settings are reset and the flag turned off, so the second value can only come from the
        // saved file.
        g_settings = MainSettings();
        setAppUpdateCheckEnabled(0);
        loadSettingsRouted();
        second = isAppUpdateCheckEnabled();
    }
    stopFrameworkApis();
    // The parent compares this stdout text through run.output.
    std::printf("first %d second %d", first ? 1 : 0, second ? 1 : 0);
    return 0;
}

TEST(InstallIniPolicy, AppliesOnTheFirstRunOnly)
{
    ScratchFolder folder;
    // The test program is copied into a fresh folder with install.ini beside it, so the child
    // starts from that folder; with TRUE, CopyFileW fails if the file already exists.
    const std::string program = folder.file("clipui_tests.exe");
    ASSERT_TRUE(CopyFileW(toWide(testProgramFolder() + "\\clipui_tests.exe").c_str(), toWide(program).c_str(), TRUE));
    ASSERT_TRUE(writeTestFile(folder.file("install.ini"), "[quibo]\r\nappupdate_enabled=0\r\n"));
    const ChildRun run = runChildRoutineAs(program, "TwoStartsBesideInstallIni");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    // The first start takes 0 from install.ini; the second reads back the 1 the user saved.
    EXPECT_EQ(run.output, "first 0 second 1");
}

}
