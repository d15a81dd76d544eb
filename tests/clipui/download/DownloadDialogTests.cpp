/*
 * Tests for the download dialog, run against a loopback HTTP server and written into a scratch
 * folder. Each test calls showDownloadDialog, then runs the program's own message pump until the
 * completion callback records an outcome. Along the way it reads the dialog's status text and
 * progress bar, the scripted message boxes, and the launches a ProbingLauncher captured. Probes of
 * the downloaded file show whether other programs could write or delete it while it was checked
 * and started. Links and junctions swapped in mid-download check that what gets started is the
 * file that was checked. Two table tests cover downloadStatusText directly.
 */
#include "clipui/DialogIds.h"
#include "clipui/ShellTestSupport.h"
#include "clipui/download/DownloadDialog.h"
#include "update/SignatureSidecar.h"
#include "update/SignedPayload.h"

#include "api/application/api_application.h"
#include "base/FileOperations.h"
#include "base/ScopedHandles.h"
#include "fixtures/FileChangeProbe.h"
#include "fixtures/Junction.h"
#include "fixtures/LoopbackServer.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/TimerTestSupport.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/WideStrings.h"
#include "fixtures/Wine.h"
#include "fixtures/dialogs/DialogScript.h"
#include "fixtures/dialogs/ScriptedMessageBoxes.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Far beyond what a download from the machine itself needs.
constexpr DWORD kDownloadWaitMs = 30000;

// Counts calls so that tests can assert the callback ran exactly once; success keeps the value
// from the last call.
struct Completion
{
    int calls = 0;
    bool success = false;
};

// The user pointer is whatever start passed, the fixture's Completion.
void recordCompletion(void* user, bool success)
{
    auto* completion = static_cast<Completion*>(user);
    ++completion->calls;
    completion->success = success;
}

HWND downloadDialog()
{
    // Found by window caption, so this returns nullptr once the dialog has closed.
    return findDialog(L"Quibo - Downloading...");
}

std::wstring statusText(HWND dialog)
{
    return itemText(dialog, IDC_DOWNLOAD_STATUS);
}

// The folder's path with every link among its folders resolved, in the
// letter case it has on disk.
std::string finalFolderPath(const std::string& folder)
{
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all. Read-attributes access with
    // full sharing keeps the probe from blocking the code under test. On failure the result is "",
    // so a comparison with it fails instead of crashing.
    ScopedHandle handle(CreateFileW(toWide(folder).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    String path;
    return handle && getFinalPathOfHandle(handle.get(), path) ? path.getValueSafe() : "";
}

class DownloadDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // target is a path inside the scratch folder that is not yet created; the download creates
        // it.
        SKIP_WITHOUT_LOOPBACK_SERVER(server);
        target = scratch.file("payload.bin");
    }

    void TearDown() override
    {
        // A test that fails an assertion partway can leave the dialog open; destroying it here
        // keeps the next test's findDialog from picking up the stale window.
        if (HWND dialog = downloadDialog())
            DestroyWindow(dialog);
    }

    void start(const std::string& path, DownloadVerifyFn verify = nullptr, bool runAfter = false,
               const char* parameters = nullptr)
    {
        // The completion always goes to recordCompletion with this fixture's Completion, so tests
        // read the outcome from completion.
        showDownloadDialog(nullptr, server.url(path).c_str(), target.c_str(), verify, recordCompletion, &completion,
                           runAfter, parameters);
    }

    // Runs the program's pump step, one message at a time, until the
    // completion ran, showing the dialog to watch after every message.
    bool pumpUntilComplete(const std::function<void(HWND)>& watch = {})
    {
        const DWORD start = GetTickCount();
        // Unsigned subtraction of tick counts stays correct across a GetTickCount wrap. The loop
        // stops at the first completion call or after kDownloadWaitMs, and Sleep(1) keeps it from
        // spinning.
        while (completion.calls == 0 && GetTickCount() - start < kDownloadWaitMs) {
            KORRIN_API_APP->pumpMessage();
            if (HWND dialog = downloadDialog(); dialog != nullptr && watch)
                watch(dialog);
            Sleep(1);
        }
        return completion.calls != 0;
    }

    // Pumps until the dialog shows a status of progress.
    HWND pumpUntilProgress()
    {
        const auto progressing = [] {
            HWND dialog = downloadDialog();
            // " of " appears only in the text for a known length, such as "2.0 KB of 2.9 KB
            // (66%)", so the tests that use this helper serve bodies whose length is announced.
            return dialog != nullptr && statusText(dialog).find(L" of ") != std::wstring::npos;
        };
        return pumpUntil(progressing, kDownloadWaitMs) ? downloadDialog() : nullptr;
    }

    LoopbackServer server;
    ScratchFolder scratch;
    std::string target;
    Completion completion;
    ScriptedMessageBoxes boxes;
};

TEST_F(DownloadDialogTest, UnknownLengthRunsMarqueeWithReceivedCount)
{
    bool seen = false;
    bool marquee = true;
    // Without an announced length, the body arrives in pieces with pauses, so the watch gets a
    // chance to see the intermediate "received" status before completion.
    start("/body?size=3000&length=none&chunk=1000&pause=100");
    ASSERT_TRUE(pumpUntilComplete([&](HWND dialog) {
        const std::wstring status = statusText(dialog);
        // The size guard keeps compare from throwing on shorter text; " received" is exactly 9
        // characters.
        if (status.size() > 9 && status.compare(status.size() - 9, 9, L" received") == 0) {
            seen = true;
            const LONG_PTR style = GetWindowLongPtrW(GetDlgItem(dialog, IDC_DOWNLOAD_PROGRESS), GWL_STYLE);
            // marquee stays true only if every "received" status seen had the marquee style set on
            // the bar.
            marquee = marquee && (style & PBS_MARQUEE) != 0;
        }
    }));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(marquee);
    EXPECT_TRUE(completion.success);
    std::string bytes;
    ASSERT_TRUE(readTestFile(target, &bytes));
    EXPECT_EQ(bytes.size(), 3000u);
    EXPECT_TRUE(boxes.shown().empty());
}

// The bar counts in permille; the text's percentage is its tenth, rounded
// down.
TEST_F(DownloadDialogTest, KnownLengthFillsBarInPermille)
{
    int checked = 0;
    start("/body?size=3000&chunk=1000&pause=100");
    ASSERT_TRUE(pumpUntilComplete([&](HWND dialog) {
        const std::wstring status = statusText(dialog);
        // Statuses shown before the length is known carry no "  (" and are skipped.
        const size_t open = status.find(L"  (");
        if (open == std::wstring::npos)
            return;
        HWND bar = GetDlgItem(dialog, IDC_DOWNLOAD_PROGRESS);
        const int position = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
        // PBM_GETRANGE with FALSE returns the upper limit, which must be 1000.
        EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 1000);
        EXPECT_EQ(GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE, 0);
        // The percentage is the bar position divided by 10 and rounded down; for example, position
        // 666 must read "66%)".
        EXPECT_EQ(status.substr(open + 3), std::to_wstring(position / 10) + L"%)");
        // 3000 bytes is 2.93 KB, which shows as 2.9 KB at one decimal.
        EXPECT_NE(status.find(L" of 2.9 KB"), std::wstring::npos) << toUtf8(status);
        ++checked;
    }));
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(completion.success);
}

struct StatusCase
{
    int64_t received;
    int64_t total;
    const char* text;
    int permille;
};

// A total of 0 or -1 means the length is unknown, which gives "received" text and a permille of
// -1. Permille is rounded down and capped: 1999*1000/3000 = 666.3 gives 666 (66%), 1/7 gives 142
// (14%), and 5000 of 3000 gives 1000. Sizes under 1024 have no decimal; larger ones are rounded to
// one decimal, so 1999 B is 1.95 KB and shows as "2.0 KB".
const StatusCase kStatusCases[] = {
    {0, 0, "0 B received", -1},
    {1023, -1, "1023 B received", -1},
    {1536, 0, "1.5 KB received", -1},
    {3 * 1048576, 0, "3.0 MB received", -1},
    {1999, 3000, "2.0 KB of 2.9 KB  (66%)", 666},
    {3000, 3000, "2.9 KB of 2.9 KB  (100%)", 1000},
    // More than announced: the bar is full, not beyond.
    {5000, 3000, "4.9 KB of 2.9 KB  (100%)", 1000},
    {1, 7, "1 B of 7 B  (14%)", 142},
};

TEST(DownloadStatus, TextAndPermilleOfProgress)
{
    for (const StatusCase& c : kStatusCases) {
        // -2 matches no expected value, so a call that left permille unset fails the check.
        int permille = -2;
        EXPECT_STREQ(downloadStatusText(c.received, c.total, &permille).getValueSafe(), c.text) << c.text;
        EXPECT_EQ(permille, c.permille) << c.text;
    }
}

struct HttpStatusCase
{
    int code;
    bool success;
    const char* box;  // null: none
};

// 206 lies inside the 200s and counts as success, keeping the body; 404 fails with a box and
// leaves no file.
const HttpStatusCase kHttpStatusCases[] = {
    {404, false, "Server returned HTTP 404."},
    {206, true, nullptr},
};

TEST_F(DownloadDialogTest, StatusOutsideTwoHundredsFailsWithBoxAndNoFile)
{
    for (const HttpStatusCase& c : kHttpStatusCases) {
        // Completion is reset for each case, and boxesBefore is taken because boxes accumulate
        // across the cases of the loop.
        completion = Completion();
        const size_t boxesBefore = boxes.shown().size();
        start("/status?code=" + std::to_string(c.code));
        ASSERT_TRUE(pumpUntilComplete()) << c.code;
        EXPECT_EQ(completion.calls, 1) << c.code;
        EXPECT_EQ(completion.success, c.success) << c.code;
        EXPECT_EQ(downloadDialog(), nullptr) << c.code;
        const std::vector<ScriptedMessageBoxes::Box> shown = boxes.shown();
        if (c.box == nullptr) {
            EXPECT_EQ(shown.size(), boxesBefore) << c.code;
            std::string bytes;
            EXPECT_TRUE(readTestFile(target, &bytes)) << c.code;
            // "status body" is the server's body for the /status path; this shows the 206 response
            // body was written to target as is.
            EXPECT_EQ(bytes, "status body");
            continue;
        }
        ASSERT_EQ(shown.size(), boxesBefore + 1) << c.code;
        EXPECT_EQ(shown.back().text, c.box);
        EXPECT_EQ(shown.back().caption, "Quibo - Download failed");
        EXPECT_EQ(shown.back().owner, nullptr);
        // Only these two style bits are checked; other bits of the style may vary.
        EXPECT_EQ(shown.back().style & (MB_ICONERROR | MB_SETFOREGROUND), MB_ICONERROR | MB_SETFOREGROUND);
        EXPECT_FALSE(testFileExists(target)) << c.code;
    }
}

TEST_F(DownloadDialogTest, CancelShowsCancelingAndFailsWithoutBox)
{
    start("/body?size=200000&chunk=1000&pause=100");
    HWND dialog = pumpUntilProgress();
    ASSERT_NE(dialog, nullptr);
    // SendMessageW is synchronous, so the "Canceling..." text and the disabled button can be read
    // at once. The completion has not run yet because the worker is still winding down.
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(statusText(dialog), L"Canceling...");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)));
    EXPECT_EQ(completion.calls, 0);
    ASSERT_TRUE(pumpUntilComplete());
    EXPECT_EQ(completion.calls, 1);
    EXPECT_FALSE(completion.success);
    EXPECT_EQ(downloadDialog(), nullptr);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(testFileExists(target));
}

TEST_F(DownloadDialogTest, OverlongUrlCompletesAtOnceWithoutDialog)
{
    const std::string url = server.url("/body?size=10&pad=");
    // The URL is padded with 'a' to exactly 2048 characters, the length that is refused.
    const std::string overlong = url + std::string(2048 - url.size(), 'a');
    ASSERT_EQ(overlong.size(), 2048u);
    showDownloadDialog(nullptr, overlong.c_str(), target.c_str(), nullptr, recordCompletion, &completion, false,
                       nullptr);
    // The refusal happens inside showDownloadDialog: the completion has already run, with failure,
    // before it returns, and no dialog is created.
    EXPECT_EQ(completion.calls, 1);
    EXPECT_FALSE(completion.success);
    EXPECT_EQ(downloadDialog(), nullptr);

    // One character less is a URL like any other.
    completion = Completion();
    showDownloadDialog(nullptr, overlong.substr(0, 2047).c_str(), target.c_str(), nullptr, recordCompletion,
                       &completion, false, nullptr);
    // At 2047 characters no call has been made yet when showDownloadDialog returns, so an accepted
    // download completes only later, while the pump runs.
    EXPECT_EQ(completion.calls, 0);
    ASSERT_TRUE(pumpUntilComplete());
    EXPECT_TRUE(completion.success);
}

TEST_F(DownloadDialogTest, DestroyedFromOutsideCompletesExactlyOnce)
{
    start("/body?size=200000&chunk=1000&pause=100");
    HWND dialog = pumpUntilProgress();
    ASSERT_NE(dialog, nullptr);
    // Destroying the dialog runs the completion synchronously, with failure, before DestroyWindow
    // returns.
    DestroyWindow(dialog);
    EXPECT_EQ(completion.calls, 1);
    EXPECT_FALSE(completion.success);
    // Whatever the worker posted before it ended finds no dialog.
    for (int i = 0; i < 50; ++i) {
        KORRIN_API_APP->pumpMessage();
        Sleep(2);
    }
    EXPECT_EQ(completion.calls, 1);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(testFileExists(target));
}

// Any program may post to the dialog: a "finished" before the worker ended
// is not an outcome.
TEST_F(DownloadDialogTest, FinishedMessageBeforeTheWorkerEndedIsIgnored)
{
    start("/body?size=20000&chunk=1000&pause=50");
    HWND dialog = pumpUntilProgress();
    ASSERT_NE(dialog, nullptr);
    // A forged "done" sent while the worker is still running must neither complete nor close the
    // dialog; the real download then finishes with all 20000 bytes.
    SendMessageW(dialog, kDownloadFinishedMessage, kDownloadDone, 0);
    EXPECT_EQ(completion.calls, 0);
    EXPECT_EQ(downloadDialog(), dialog);
    ASSERT_TRUE(pumpUntilComplete());
    EXPECT_TRUE(completion.success);
    std::string bytes;
    ASSERT_TRUE(readTestFile(target, &bytes));
    EXPECT_EQ(bytes.size(), 20000u);
}

// The signatures of the signed test setup, checked against another file.
SignatureFields g_setupSignatures;

// Checks the file through the handle the dialog has open, against the test setup's signatures. A
// server body of arbitrary bytes therefore fails, and the test setup itself passes.
// readSetupSignatures must have run first.
bool verifyAsSetup(void*, HANDLE file)
{
    return verifyOpenFileSignatures(file, signatureRefsOf(g_setupSignatures));
}

// Reads the setup's .sig sidecar and parses it into g_setupSignatures; fails if either step fails.
bool readSetupSignatures()
{
    std::string sidecar;
    return readTestFile(testProgramFolder() + "\\loopback-dist\\quibo-test-setup.exe.sig", &sidecar) &&
           parseSignatureFile(sidecar.c_str(), g_setupSignatures);
}

TEST_F(DownloadDialogTest, PayloadFailingVerificationIsDeletedWithBox)
{
    ASSERT_TRUE(readSetupSignatures());
    // runAfter is true with "/S", but verification fails, so nothing is launched and the file is
    // deleted.
    start("/body?size=5000", verifyAsSetup, true, "/S");
    ASSERT_TRUE(pumpUntilComplete());
    EXPECT_FALSE(completion.success);
    EXPECT_FALSE(testFileExists(target));
    const std::vector<ScriptedMessageBoxes::Box> shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The download could not be verified (signature check failed) and was not run.");
    EXPECT_EQ(shown[0].caption, "Quibo - Plugin install");
    EXPECT_EQ(shown[0].owner, nullptr);
}

TEST_F(DownloadDialogTest, LaunchFailureKeepsFileAndShowsBox)
{
    // As the shell fails for a file it cannot start.
    ProbingLauncher launcher(SE_ERR_ACCESSDENIED);
    // SE_ERR_ACCESSDENIED is 5, which is not above 32, so the launch counts as failed. The box
    // reports it as "error 5".
    start("/body?size=10", nullptr, true, "/S");
    ASSERT_TRUE(pumpUntilComplete());
    EXPECT_FALSE(completion.success);
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_STREQ(launcher.launches[0].verb.getValueSafe(), "open");
    // The shell receives the folder's final path plus the file name, not target as given; the box
    // at 546 shows target as given.
    EXPECT_EQ(launcher.launches[0].target.getValueSafe(), finalFolderPath(scratch.path()) + "\\payload.bin");
    EXPECT_STREQ(launcher.launches[0].arguments.getValueSafe(), "/S");
    EXPECT_EQ(launcher.launches[0].show, SW_SHOWNORMAL);
    const std::vector<ScriptedMessageBoxes::Box> shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Downloaded to:\r\n" + target +
                                 "\r\n\r\nBut launching it failed (error 5). Try running it manually.");
    EXPECT_EQ(shown[0].caption, "Quibo - Plugin install failed");
    EXPECT_TRUE(testFileExists(target));
}

// The setup as the update road serves it.
constexpr char kSetupPath[] = "/site/held/dist/stable64/quibo-test-setup.exe";
// Above 32, so the ProbingLauncher reports the launch as started without starting anything.
constexpr INT_PTR kStarted = 42;

// What another program could do to the downloaded file while it was checked.
struct CheckSeen
{
    // Probes are appended in call order: first from inside the verify callback, then, where
    // noteChangesAtCompletion is the callback, at completion.
    std::string target;
    std::vector<FileChangeProbe> probes;
} g_checkSeen;

bool verifyAsSetupNotingChanges(void*, HANDLE file)
{
    // Taken while the dialog has the file open for verification, so the probe shows what other
    // programs can do to it at that moment.
    g_checkSeen.probes.push_back(probeFileChanges(g_checkSeen.target));
    return verifyOpenFileSignatures(file, signatureRefsOf(g_setupSignatures));
}

// And when the caller heard the outcome.
void noteChangesAtCompletion(void* user, bool success)
{
    recordCompletion(user, success);
    g_checkSeen.probes.push_back(probeFileChanges(g_checkSeen.target));
}

void expectHeld(const FileChangeProbe& probe, const char* when)
{
    // Held means both the write attempt and the delete attempt fail with a sharing violation.
    EXPECT_EQ(probe.write, static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << when;
    EXPECT_EQ(probe.remove, static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << when;
}

void expectFree(const FileChangeProbe& probe, const char* when)
{
    EXPECT_EQ(probe.write, static_cast<DWORD>(ERROR_SUCCESS)) << when;
    EXPECT_EQ(probe.remove, static_cast<DWORD>(ERROR_SUCCESS)) << when;
}

// From before its check until its program has started, no other program can
// change, rename, replace or delete the downloaded file; then it is let go.
TEST_F(DownloadDialogTest, TheFileIsHeldFromItsCheckUntilItsStart)
{
    ASSERT_TRUE(readSetupSignatures());
    // The global is reset for each test so that probes from an earlier test cannot count.
    g_checkSeen = CheckSeen{target, {}};
    ProbingLauncher launcher(kStarted);
    start(kSetupPath, verifyAsSetupNotingChanges, true, "/S");
    ASSERT_TRUE(pumpUntilComplete());

    EXPECT_TRUE(completion.success);
    EXPECT_TRUE(boxes.shown().empty());
    // Only one probe is expected because this test's completion is recordCompletion, which takes
    // no probe.
    ASSERT_EQ(g_checkSeen.probes.size(), 1u);
    expectHeld(g_checkSeen.probes[0], "while checked");
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0].target.getValueSafe(), finalFolderPath(scratch.path()) + "\\payload.bin");
    expectHeld(launcher.probes[0], "while started");
    // Taken after the pump saw the completion, so the dialog has released the file by then.
    expectFree(probeFileChanges(target), "after the start");
}

// A download that is not run (a plug-in's, which its caller then stages) is
// let go before the caller hears of it.
TEST_F(DownloadDialogTest, AFileNotToBeRunIsLetGoBeforeTheCompletion)
{
    ASSERT_TRUE(readSetupSignatures());
    g_checkSeen = CheckSeen{target, {}};
    // runAfter is false, and noteChangesAtCompletion adds a second probe when the caller hears the
    // outcome.
    showDownloadDialog(nullptr, server.url(kSetupPath).c_str(), target.c_str(), verifyAsSetupNotingChanges,
                       noteChangesAtCompletion, &completion, false, nullptr);
    ASSERT_TRUE(pumpUntilComplete());

    EXPECT_TRUE(completion.success);
    ASSERT_EQ(g_checkSeen.probes.size(), 2u);
    expectHeld(g_checkSeen.probes[0], "while checked");
    expectFree(g_checkSeen.probes[1], "at the completion");
}

// A link put in the download's place before the check is not followed: the
// link could be pointed elsewhere after the check of the file it led to.
TEST_F(DownloadDialogTest, ALinkInPlaceOfTheDownloadIsNeitherCheckedNorRun)
{
    SKIP_UNDER_WINE("Wine creates no symbolic links to files");
    ASSERT_TRUE(readSetupSignatures());
    std::string setup;
    ASSERT_TRUE(readTestFile(testProgramFolder() + "\\loopback-dist\\quibo-test-setup.exe", &setup));
    const std::string genuine = scratch.file("genuine.exe");
    ASSERT_TRUE(writeTestFile(genuine, setup));
    ProbingLauncher launcher(kStarted);
    start(kSetupPath, verifyAsSetup, true, "/S");
    // The worker has written and closed the file once it posted its end; the
    // dialog has not handled that yet.
    HWND dialog = downloadDialog();
    ASSERT_NE(dialog, nullptr);
    MSG ended = {};
    // The test waits without pumping, peeking for the dialog's finished message without removing
    // it. The worker is done with the file, but the dialog has not yet handled the end, so the
    // swap below happens before the check.
    ASSERT_TRUE(waitUntil(
        [&] {
            return PeekMessageW(&ended, dialog, kDownloadFinishedMessage, kDownloadFinishedMessage, PM_NOREMOVE) != 0;
        },
        kDownloadWaitMs));
    // The downloaded file is replaced by a link to a genuine copy of the setup, which would pass
    // the check if the link were followed.
    ASSERT_TRUE(DeleteFileW(toWide(target).c_str()));
    // The flag allows creation without elevation only where the system permits it; otherwise the
    // call fails and the test is skipped.
    if (!CreateSymbolicLinkW(toWide(target).c_str(), toWide(genuine).c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "this account may not create symbolic links";
    ASSERT_TRUE(pumpUntilComplete());

    // The check fails with the verification box, and the launcher is never called.
    EXPECT_FALSE(completion.success);
    EXPECT_TRUE(launcher.launches.empty());
    const std::vector<ScriptedMessageBoxes::Box> shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The download could not be verified (signature check failed) and was not run.");
}

// The shell is handed the path of the file held and checked as the system
// names it, not the path as it was given.
TEST_F(DownloadDialogTest, TheSetupIsStartedByThePathOfTheFileHeld)
{
    ASSERT_TRUE(readSetupSignatures());
    // The folder is created as "Setup" and the target is given as "SETUP\\...". The file system
    // resolves both names to the same folder, and the launched path must carry the on-disk case
    // "Setup".
    ASSERT_TRUE(CreateDirectoryW(toWide(scratch.file("Setup")).c_str(), nullptr));
    target = scratch.file("SETUP\\payload.bin");
    ProbingLauncher launcher(kStarted);
    start(kSetupPath, verifyAsSetup, true, "/S");
    ASSERT_TRUE(pumpUntilComplete());

    EXPECT_TRUE(completion.success);
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_EQ(launcher.launches.size(), 1u);
    const std::string folder = finalFolderPath(scratch.path());
    ASSERT_NE(folder, "");
    EXPECT_EQ(launcher.launches[0].target.getValueSafe(), folder + "\\Setup\\payload.bin");
    expectHeld(launcher.probes[0], "while started");
}

// A junction among the download's folders, pointed elsewhere once the file
// was checked, does not change what is started.
struct RepointedJunction
{
    std::string junction;
    std::string elsewhere;
    bool repointed = false;
} g_repointed;

// The repoint happens only after verification has run, and the verification result is returned
// unchanged. What follows then shows whether the launch goes through the link again or through the
// handle already open.
bool verifyAsSetupThenRepoint(void* user, HANDLE file)
{
    const bool verified = verifyAsSetup(user, file);
    // A junction is a folder reparse point, so RemoveDirectoryW removes the link and leaves its
    // target alone; makeJunction then points the same name at "elsewhere", which holds another
    // payload.bin.
    g_repointed.repointed = RemoveDirectoryW(toWide(g_repointed.junction).c_str()) &&
                            makeJunction(g_repointed.junction, g_repointed.elsewhere);
    return verified;
}

TEST_F(DownloadDialogTest, AJunctionRepointedAfterTheCheckDoesNotChangeWhatIsStarted)
{
    SKIP_UNDER_WINE("Wine 8 makes no folder junctions (FSCTL_SET_REPARSE_POINT is not supported)");
    ASSERT_TRUE(readSetupSignatures());
    ASSERT_TRUE(CreateDirectoryW(toWide(scratch.file("checked")).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(toWide(scratch.file("elsewhere")).c_str(), nullptr));
    ASSERT_TRUE(writeTestFile(scratch.file("elsewhere\\payload.bin"), "another program"));
    ASSERT_TRUE(makeJunction(scratch.file("link"), scratch.file("checked"))) << GetLastError();
    g_repointed = RepointedJunction{scratch.file("link"), scratch.file("elsewhere"), false};
    target = scratch.file("link\\payload.bin");
    ProbingLauncher launcher(kStarted);
    start(kSetupPath, verifyAsSetupThenRepoint, true, "/S");
    ASSERT_TRUE(pumpUntilComplete());

    ASSERT_TRUE(g_repointed.repointed) << GetLastError();
    EXPECT_TRUE(completion.success);
    ASSERT_EQ(launcher.launches.size(), 1u);
    // The launched path runs through "checked", where the verified file lies, not through "link"
    // or "elsewhere".
    EXPECT_EQ(launcher.launches[0].target.getValueSafe(), finalFolderPath(scratch.path()) + "\\checked\\payload.bin");
    expectHeld(launcher.probes[0], "while started");
}

}
