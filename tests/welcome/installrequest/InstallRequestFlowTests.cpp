/*
 * Runs external plugin install requests end to end against a loopback web host. Each test writes a
 * catalog manifest reply into the host's serving folder, answers the message boxes in advance,
 * queues a request by identifier, and pumps messages until the request settles. SetUp points the
 * product site at a per-test path and sends config-dialog page openings into a global list.
 * TearDown undoes both and deletes the written replies. Most tests check the boxes shown and the
 * downloads recorded by the fake plugin operations; two run the real download and check what is
 * staged in the scratch data folder.
 */
#include "welcome/InstallFlowTestSupport.h"

#include "clipui/ConfigDialogSeam.h"
#include "clipui/InstallRequestQueue.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/plugins/StartupPluginChecks.h"
#include "clipui/updates/AppUpdateCheck.h"
#include "clipui/updates/AppUpdateState.h"
#include "fixtures/LoopbackServer.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"
#include "update/PendingLists.h"
#include "update/ProductSite.h"
#include "update/SignatureSidecar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Box texts shared by several cases; they are compared exactly, so they must match the program's
// strings byte for byte.
constexpr char kInvalidManifest[] = "This plugin catalog manifest is invalid.";
constexpr char kBusy[] = "Another plugin install is already in progress.";

// Rows passed to the config dialog's open-at-page hook, in call order; cleared in each SetUp so a
// test sees only its own calls.
std::vector<int> g_openedPages;
// What the test's file chooser answers: the path, or nothing chosen.
std::string g_chosenFile;
bool g_fileChosen = false;

class InstallRequestFlowTest : public InstallFlowTest
{
protected:
    void SetUp() override
    {
        InstallFlowTest::SetUp();
        // Skips the test when the loopback server is not available.
        SKIP_WITHOUT_LOOPBACK_SERVER(server);
        static int serial = 0;
        // Process id, tick count and a per-process serial keep site paths and reply files apart
        // across parallel processes and successive tests; e.g. pid 1200, tick 5000 and the third
        // test give r1200x5000x3.
        token = "r" + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(GetTickCount()) + "x" +
                std::to_string(++serial);
        // Every product site request in this test goes under /site/<token> on the loopback server.
        setProductSiteAddress(server.url("/site/" + token).c_str());
        g_openedPages.clear();
        ConfigDialogCalls calls;
        // The lambda captures nothing, so it can serve as a plain hook; it only records the row.
        calls.openAtPage = [](ClipboardUI*, int row) { g_openedPages.push_back(row); };
        setConfigDialogCalls(&calls);
    }

    void TearDown() override
    {
        // Hooks are reset before the base TearDown, so later tests get the default dialog and
        // product site.
        setConfigDialogCalls(nullptr);
        setProductSiteAddress(nullptr);
        // Deletes the reply files written through offer.
        for (const std::string& file : manifestFiles)
            DeleteFileW(toWide(file).c_str());
        InstallFlowTest::TearDown();
    }

    // The catalog manifest the web host answers for the identifier.
    std::string offer(const std::string& name, const std::string& reply)
    {
        // The token prefix keeps requests from different tests from ever sharing a reply file.
        const std::string identifier = token + "-" + name;
        // The host serves this file as the manifest for the identifier; e.g. token r1x2x3 and name
        // asked give r1x2x3_latest64_r1x2x3-asked.reply.
        manifestFiles.push_back(testProgramFolder() + "\\loopback-dist\\" + token + "_latest64_" + identifier +
                                ".reply");
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value; a failed write lets the test go on and fail later.
        EXPECT_TRUE(writeTestFile(manifestFiles.back(), reply));
        return identifier;
    }

    // Hands the request over and lets it run until it has settled: asked
    // (or turned away), and then ended or downloading.
    void request(const std::string& identifier)
    {
        // Counts the boxes already shown, so the wait ends only after this request has put up a
        // new one.
        const size_t asked = boxes->shown().size();
        ASSERT_TRUE(queueInstallRequest(identifier.c_str()));
        ASSERT_TRUE(pumpUntil([&] {
            // Settled means a new box has appeared and either the request is idle or a download is
            // pending, which covers being turned away, declined, failing and downloading.
            return boxes->shown().size() > asked && (!isInstallRequestBusy() || operations->pendingDownloads() > 0);
        }));
    }

    // URL under this test's site that the download is expected to use.
    std::string siteDist(const std::string& path) { return server.url("/site/" + token + "/dist/" + path); }

    LoopbackServer server;
    std::string token;
    std::vector<std::string> manifestFiles;
};

// version; path; md5; sig; sha256; sig2; minimum host; SDK; file name
std::string manifest(const std::string& version, const std::string& fileName, const std::string& minimumHost = "",
                     const std::string& path = "")
{
    return version + ";" + (path.empty() ? "/stable64/" + fileName : path) + ";" + "aa;bb;cc;dd;" + minimumHost +
           ";0;" + fileName + "\r\n";
}

}

TEST_F(InstallRequestFlowTest, ConfirmationNamesTheRequestAndNoDropsIt)
{
    const std::string identifier = offer("asked", manifest("1.0", "asked.koc"));
    // The single No answers the confirmation, so no download may be recorded and the request must
    // end idle.
    answerBoxes({IDNO});
    request(identifier);
    const auto shown = boxes->shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Install plugin \"" + identifier + "\" with Quibo?");
    EXPECT_EQ(shown[0].caption, "Quibo");
    // The confirmation has no owner window.
    EXPECT_EQ(shown[0].owner, nullptr);
    EXPECT_EQ(shown[0].style, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND));
    EXPECT_TRUE(operations->fake().downloads.empty());
    EXPECT_FALSE(isInstallRequestBusy());

    // Asked again, Yes: the manifest's fields make the download.
    answerBoxes({IDYES, IDNO});
    // The second answer, No, goes to the restart question that follows staging.
    request(identifier);
    ASSERT_EQ(operations->fake().downloads.size(), 1u);
    const FakePluginOperations::Download& download = operations->fake().downloads[0];
    // The manifest path is resolved under the site's dist folder and tagged with
    // source=external-plugin-request.
    EXPECT_EQ(download.url, siteDist("stable64/asked.koc?source=external-plugin-request"));
    EXPECT_EQ(download.fileName, "asked.koc");
    EXPECT_EQ(download.version, "1.0");
    EXPECT_EQ(download.md5, "aa");
    EXPECT_EQ(download.sig, "bb");
    EXPECT_EQ(download.sha256, "cc");
    EXPECT_EQ(download.sig2, "dd");
    EXPECT_EQ(download.sdkVersion, 0);
    // Staged, and the restart declined.
    ASSERT_TRUE(pumpUntil([] { return !isInstallRequestBusy(); }));
    EXPECT_EQ(boxes->shownTexts().back(), "The plugin is ready to install. Restart Quibo now to finish?");
}

TEST_F(InstallRequestFlowTest, SecondRequestWhileOneDownloadsIsTurnedAway)
{
    const std::string first = offer("first", manifest("1.0", "first.koc"));
    // Keeps the first download pending, so the request stays busy when the second one arrives.
    operations->fake().completeAtOnce = false;
    answerBoxes({IDYES, IDYES});
    request(first);
    ASSERT_EQ(operations->fake().downloads.size(), 1u);
    ASSERT_TRUE(isInstallRequestBusy());

    // A second identifier while the first download is pending ends with the busy box and adds no
    // download.
    request(offer("second", manifest("1.0", "second.koc")));
    EXPECT_EQ(boxes->shownTexts().back(), kBusy);
    EXPECT_EQ(operations->fake().downloads.size(), 1u);

    // Another plug-in download of the program's own turns it away too.
    operations->completePendingDownloads();
    operations->fake().downloadInFlight = true;
    const size_t before = boxes->shown().size();
    request(first);
    // Exactly one new box, the busy message, so no confirmation came before it.
    EXPECT_EQ(boxes->shown().size(), before + 1);
    EXPECT_EQ(boxes->shownTexts().back(), kBusy);
    EXPECT_EQ(operations->fake().downloads.size(), 1u);
}

TEST_F(InstallRequestFlowTest, ManifestAndInstalledVersionDecideTheInstall)
{
    FakePluginOperations& fake = operations->fake();
    // These installed versions are compared with manifest version 1.5: same and newer are refused,
    // while older proceeds.
    fake.installedVersions = {{"same.koc", "1.5"}, {"newer.koc", "2.0"}, {"older.koc", "1.0"}, {"off.koc", "1.5"}};
    // off.koc is installed but rejected; its case below shows that its manifest still starts a
    // download.
    addRejectedPlugin("C:\\quibo\\plugins64\\off.koc", -1, "", 1);
    // Only eight fields, with no file name.
    const std::string eightFields = "1.5;/stable64/eight.koc;aa;bb;cc;dd;;0\r\n";
    // channel gives a path outside /stable64/, badname a non-.koc file and device a reserved
    // device name; each must get the invalid-manifest box.
    const struct
    {
        const char* name;
        std::string reply;
        const char* box; // null: the download starts
    } cases[] = {
        {"eight", eightFields, kInvalidManifest},
        {"channel", manifest("1.5", "channel.koc", "", "channel.koc"), kInvalidManifest},
        {"badname", manifest("1.5", "bad.txt"), kInvalidManifest},
        {"device", manifest("1.5", "CON.koc"), kInvalidManifest},
        {"same", manifest("1.5", "same.koc"),
         "This version of the plugin is already installed, or a newer version is present."},
        {"newer", manifest("1.5", "newer.koc"),
         "This version of the plugin is already installed, or a newer version is present."},
        {"older", manifest("1.5", "older.koc"), nullptr},
        {"off", manifest("1.5", "off.koc"), nullptr},
    };
    // Each case answers Yes to confirm and No to any restart question, and expects exactly two
    // boxes: the confirmation, then either the listed refusal or whatever follows the download.
    for (const auto& c : cases) {
        answerBoxes({IDYES, IDNO});
        const size_t downloads = fake.downloads.size();
        request(offer(c.name, c.reply));
        ASSERT_TRUE(pumpUntil([] { return !isInstallRequestBusy(); })) << c.name;
        const std::vector<std::string> texts = boxes->shownTexts();
        ASSERT_EQ(texts.size(), 2u) << c.name;
        if (c.box != nullptr) {
            EXPECT_EQ(texts[1], c.box) << c.name;
            EXPECT_EQ(fake.downloads.size(), downloads) << c.name;
        } else {
            EXPECT_EQ(fake.downloads.size(), downloads + 1) << c.name;
        }
    }

    // A manifest the web host does not have.
    answerBoxes({IDYES});
    // No reply was written for this identifier, so the host has nothing to serve.
    request(token + "-missing");
    EXPECT_EQ(boxes->shownTexts().back(), "Quibo could not retrieve this plugin's catalog manifest.");
}

TEST_F(InstallRequestFlowTest, DownloadOutcomesAndANewerProgramNeeded)
{
    FakePluginOperations& fake = operations->fake();
    // Minimum host 9.0 must pass through into the download record, which is checked on the first
    // started case.
    const std::string identifier = offer("outcomes", manifest("1.0", "outcomes.koc", "9.0"));
    const struct
    {
        int start;
        int completion;
        bool restartSucceeds;
        std::vector<int> answers;
        std::vector<std::string> followUps;
    } cases[] = {
        {kPluginDownloadStarted,
         kPluginDownloadStaged,
         false,
         {IDYES, IDYES},
         {"The plugin is ready to install. Restart Quibo now to finish?",
          "Quibo could not restart automatically. The plugin will be installed next time Quibo starts."}},
        {kPluginDownloadStarted,
         kPluginDownloadNotStaged,
         true,
         {IDYES},
         {"The plugin was verified but could not be staged. Check that the Quibo profile is writable."}},
        {kPluginDownloadStarted,
         kPluginDownloadFailed,
         true,
         {IDYES},
         {"The plugin download failed or did not pass signature verification."}},
        {kPluginDownloadBusy,
         0,
         true,
         {IDYES},
         {"Another plugin install started before this request was ready. Please try again."}},
        {kPluginDownloadInvalid,
         0,
         true,
         {IDYES},
         {"This plugin manifest is invalid or incompatible with this version of Quibo."}},
        {kPluginDownloadNeedsNewerHost,
         0,
         true,
         {IDYES, IDNO},
         {"This plugin requires a newer version of Quibo. Update it?"}},
    };
    for (const auto& c : cases) {
        // Records restarts for this case, with the given success for the restart attempt.
        RecordedRestarts restarts(c.restartSucceeds);
        fake.startAnswers = {c.start};
        // One start answer and one completion per case; completion 0 goes unused when the start
        // answer begins no download.
        fake.completions = {c.completion};
        answerBoxes(c.answers);
        request(identifier);
        ASSERT_TRUE(pumpUntil([] { return !isInstallRequestBusy(); })) << c.followUps[0];
        std::vector<std::string> texts = boxes->shownTexts();
        ASSERT_FALSE(texts.empty());
        // Drops the confirmation so only the boxes after it are compared.
        texts.erase(texts.begin());
        EXPECT_EQ(texts, c.followUps);
        // A restart is tried only after a started download and a Yes to the restart question. The
        // newer-host case also has two answers but never starts, so it records none.
        EXPECT_EQ(restarts.count(), c.answers.size() == 2 && c.start == kPluginDownloadStarted ? 1 : 0);
    }
    EXPECT_TRUE(g_openedPages.empty());
    // Only the three cases whose start answer is Started add a download; Busy, Invalid and
    // NeedsNewerHost add none.
    EXPECT_EQ(fake.downloads.size(), 3u);
    EXPECT_EQ(fake.downloads[0].minimumHost, "9.0");

    // Yes to the newer program: the Updates page, and an interactive check,
    // which reports in a box that the web host gave no answer.
    resetAppUpdateCheck();
    fake.startAnswers = {kPluginDownloadNeedsNewerHost};
    answerBoxes({IDYES, IDYES});
    request(identifier);
    EXPECT_EQ(g_openedPages, std::vector<int>{8});
    EXPECT_FALSE(isInstallRequestBusy());
    ASSERT_TRUE(pumpUntil([] { return !isAppUpdateCheckRunning(); }));
    EXPECT_EQ(appUpdateState().lastCheck, AppUpdateCheckOutcome::Failed);
    // Three boxes: the confirmation, the newer-program question and the report of the failed
    // check.
    EXPECT_EQ(boxes->shown().size(), 3u);
}

TEST_F(InstallRequestFlowTest, FetchedMessageWithoutAJobIsIgnored)
{
    static char forged[] = "forged";
    // A fetched message with no job behind it is still reported as handled, but must show nothing
    // and leave the buffer alone.
    EXPECT_TRUE(onInstallRequestMessage(MSG_INSTALL_REQUEST_FETCHED, 0, reinterpret_cast<LPARAM>(forged)));
    // Also posted with a nonzero wparam and dispatched through the window procedure.
    ASSERT_TRUE(PostMessageW(g_hwnd, MSG_INSTALL_REQUEST_FETCHED, 1, reinterpret_cast<LPARAM>(forged)));
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    EXPECT_TRUE(boxes->shown().empty());
    EXPECT_FALSE(isInstallRequestBusy());
    // The buffer is unchanged, so the handler did not write into it.
    EXPECT_STREQ(forged, "forged");
}

TEST_F(InstallRequestFlowTest, ConfirmedRequestDownloadsVerifiesAndStagesThePlugin)
{
    // The real download, its dialog and the staging in the data folder.
    setPluginInstallCalls(nullptr);
    std::string sidecar;
    ASSERT_TRUE(readTestFile(testProgramFolder() + "\\loopback-dist\\updsample.koc.sig", &sidecar));
    SignatureFields signatures;
    ASSERT_TRUE(parseSignatureFile(sidecar.c_str(), signatures));
    // The manifest carries the sidecar's real version, hashes and signatures, so the served file
    // passes verification.
    const std::string identifier =
        offer("sample", std::string(signatures.version.getValueSafe()) + ";/stable64/updsample.koc;" +
                            signatures.md5.getValueSafe() + ";" + signatures.sig.getValueSafe() + ";" +
                            signatures.sha256.getValueSafe() + ";" + signatures.sig2.getValueSafe() +
                            ";;0;updsample.koc\r\n");
    answerBoxes({IDYES, IDNO});
    request(identifier);
    ASSERT_TRUE(pumpUntil([] { return !isInstallRequestBusy(); }));

    EXPECT_EQ(boxes->shownTexts(),
              (std::vector<std::string>{"Install plugin \"" + identifier + "\" with Quibo?",
                                        "The plugin is ready to install. Restart Quibo now to finish?"}));
    std::string payload;
    std::string served;
    ASSERT_TRUE(readTestFile(scratch.file("updsample.koc.incoming"), &payload));
    ASSERT_TRUE(readTestFile(testProgramFolder() + "\\loopback-dist\\updsample.koc", &served));
    EXPECT_TRUE(payload == served);
    std::string list;
    ASSERT_TRUE(readTestFile(scratch.file(kPendingInstallListName), &list));
    // The pending-install list names the staged file, one per line and ending in CRLF.
    EXPECT_EQ(list, "updsample.koc\r\n");
}

TEST_F(InstallRequestFlowTest, RequestFileChosenByTheUserIsQueuedWhenValid)
{
    // Replaces the file chooser with one that answers from the globals; the previous chooser is
    // kept so it can be restored.
    const InstallRequestFileChooser previous = setInstallRequestFileChooser([](HWND, String& path) {
        path = g_chosenFile.c_str();
        return g_fileChosen;
    });
    ASSERT_TRUE(writeTestFile(scratch.file("good.quiboplugin"), "quibo:install?v=1&manifest=" + token + "-file\r\n"));
    ASSERT_TRUE(writeTestFile(scratch.file("bad.quiboplugin"), "quibo:install?v=1&manifest=Bad"));
    // A cancelled chooser shows nothing, the bad file gets the invalid-request box, and the good
    // one is queued and asks for confirmation, answered No.
    const struct
    {
        bool chosen;
        std::string file;
        std::vector<std::string> boxes;
    } cases[] = {
        {false, "", {}},
        {true, scratch.file("bad.quiboplugin"), {"This is not a valid Quibo plugin install request."}},
        {true, scratch.file("good.quiboplugin"), {"Install plugin \"" + token + "-file\" with Quibo?"}},
    };
    for (const auto& c : cases) {
        answerBoxes({IDNO});
        g_fileChosen = c.chosen;
        g_chosenFile = c.file;
        openInstallRequestFile(mainWindow);
        MSG message;
        // Drains the queue once; the confirmation appears even though no manifest reply was
        // written for this identifier.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        EXPECT_EQ(boxes->shownTexts(), c.boxes) << c.file;
    }
    setInstallRequestFileChooser(previous);
}
