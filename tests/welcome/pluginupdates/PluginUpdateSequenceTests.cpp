/*
 * Tests the plugin update sequence, which downloads pending update results one after another
 * through the fake plugin operations and then asks once whether to restart. runSequence starts the
 * downloads and pumps messages until the sequence is no longer running. The cases cover results
 * that cannot start or that fail, refusal while another plugin operation runs, and renamed plugins
 * queuing their old file for removal. One case runs a real download against a loopback host,
 * verified and staged for the restart.
 */
#include "welcome/InstallFlowTestSupport.h"

#include "clipui/MainWindowHandle.h"
#include "clipui/PluginChanges.h"
#include "clipui/pluginupdates/PluginUpdateSequence.h"

#include "fixtures/LoopbackServer.h"
#include "fixtures/TestProgramFolder.h"
#include "update/PendingLists.h"
#include "update/ProductSite.h"
#include "update/SignatureSidecar.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class PluginUpdateSequenceTest : public InstallFlowTest
{
protected:
    // Waits until the sequence ends; a timeout fails the test through ASSERT.
    void runSequence()
    {
        startPluginUpdateDownloads();
        ASSERT_TRUE(pumpUntil([] { return !isPluginUpdateSequenceRunning(); }));
    }
};

}

TEST_F(PluginUpdateSequenceTest, ResultThatCannotStartCountsAsFailedAndTheOthersAskToRestart)
{
    FakePluginOperations& fake = operations->fake();
    fake.results = {updateResult("Alpha", "alpha.koc", "alpha.koc"), updateResult("Beta", "beta.koc", "beta.koc"),
                    updateResult("Gamma", "gamma.koc", "gamma.koc")};
    // Beta's start answer is NotStarted, so it gets no download and counts in the summary as one
    // that could not be installed.
    fake.startAnswers = {kPluginDownloadStarted, kPluginDownloadNotStarted, kPluginDownloadStarted};
    RecordedRestarts restarts;
    // The single Yes goes to the restart question.
    answerBoxes({IDYES});

    runSequence();

    ASSERT_EQ(fake.downloads.size(), 2u);
    EXPECT_EQ(fake.downloads[0].fileName, "alpha.koc");
    EXPECT_EQ(fake.downloads[1].fileName, "gamma.koc");
    // The URL is expected exactly as the result gives it, with no query added.
    EXPECT_EQ(fake.downloads[1].url, "https://example.invalid/dist/stable64/gamma.koc");
    const auto shown = boxes->shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "2 plugin updates downloaded (1 could not be installed). Restart Quibo now to finish installing?");
    EXPECT_EQ(shown[0].caption, "Quibo");
    // Unlike the external request's confirmation, this box is owned by the main window.
    EXPECT_EQ(shown[0].owner, g_hwnd);
    EXPECT_EQ(shown[0].style, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND));
    EXPECT_EQ(restarts.count(), 1);
    // After a success, the results list is emptied.
    EXPECT_TRUE(fake.results.empty());
}

TEST_F(PluginUpdateSequenceTest, WithoutSuccessNothingIsAskedAndTheResultsStay)
{
    FakePluginOperations& fake = operations->fake();
    fake.results = {updateResult("Alpha", "alpha.koc", "alpha.koc"), updateResult("Beta", "beta.koc", "beta.koc")};
    // Both downloads complete without staging, so nothing succeeds.
    fake.completions = {kPluginDownloadFailed, kPluginDownloadNotStaged};
    RecordedRestarts restarts;

    runSequence();

    EXPECT_EQ(fake.downloads.size(), 2u);
    EXPECT_TRUE(boxes->shown().empty());
    // The failed results remain in the list.
    EXPECT_EQ(fake.results.size(), 2u);
    EXPECT_EQ(restarts.count(), 0);

    // Nothing starts while another plug-in operation runs.
    fake.checkRunning = true;
    // Each flag alone keeps the sequence from starting, so no download is added.
    startPluginUpdateDownloads();
    fake.checkRunning = false;
    fake.downloadInFlight = true;
    startPluginUpdateDownloads();
    EXPECT_FALSE(isPluginUpdateSequenceRunning());
    EXPECT_EQ(fake.downloads.size(), 2u);
}

TEST_F(PluginUpdateSequenceTest, RenamedPluginsQueueTheirOldFileUnlessTheNewNameIsTaken)
{
    FakePluginOperations& fake = operations->fake();
    fake.loadedFileNames = {"Old.koc", "taken.koc", "Same.koc", "keep.koc"};
    // Taker wants TAKEN.koc, which matches the loaded taken.koc apart from case, so it is skipped.
    // Renamed moves Old.koc to new.koc. Same changes only the case of its name, which does not
    // count as a rename.
    fake.results = {updateResult("Taker", "keep.koc", "TAKEN.koc"), updateResult("Renamed", "Old.koc", "new.koc"),
                    updateResult("Same", "Same.koc", "same.KOC")};
    RecordedLog log;
    // No to the restart; the skipped Taker counts in the summary as not installed.
    answerBoxes({IDNO});

    runSequence();

    ASSERT_EQ(fake.downloads.size(), 2u);
    EXPECT_EQ(fake.downloads[0].fileName, "new.koc");
    EXPECT_EQ(fake.downloads[1].fileName, "same.KOC");
    EXPECT_TRUE(log.contains("Plugin update for \"Taker\" skipped: its new name TAKEN.koc is already used by another "
                             "installed plugin"));
    EXPECT_TRUE(log.contains("Plugin \"Renamed\" is being renamed Old.koc -> new.koc; the swap applies at the next "
                             "restart"));
    // Only a true rename queues removal of the old file.
    EXPECT_TRUE(isPluginRemovalQueued("Old.koc"));
    EXPECT_FALSE(isPluginRemovalQueued("Same.koc"));
    EXPECT_FALSE(isPluginRemovalQueued("keep.koc"));
    EXPECT_EQ(boxes->shownTexts(),
              std::vector<std::string>{
                  "2 plugin updates downloaded (1 could not be installed). Restart Quibo now to finish installing?"});
}

TEST_F(PluginUpdateSequenceTest, UpdateIsDownloadedVerifiedAndStagedForTheRestart)
{
    // This test starts its own server and site path, because the fixture sets none.
    LoopbackServer server;
    SKIP_WITHOUT_LOOPBACK_SERVER(server);
    const std::string site = server.url("/site/sequence");
    setProductSiteAddress(site.c_str());
    std::string sidecar;
    ASSERT_TRUE(readTestFile(testProgramFolder() + "\\loopback-dist\\updsample.koc.sig", &sidecar));
    SignatureFields signatures;
    ASSERT_TRUE(parseSignatureFile(sidecar.c_str(), signatures));
    PluginUpdateResult update = updateResult("Sample", "oldsample.koc", "updsample.koc");
    const std::string url = site + "/dist/stable64/updsample.koc?source=plugin-update";
    // Copies into the result's fixed buffers; the values come from the served file's signature
    // sidecar, so verification passes.
    std::strcpy(update.url, url.c_str());
    std::strcpy(update.md5, signatures.md5.getValueSafe());
    std::strcpy(update.sig, signatures.sig.getValueSafe());
    std::strcpy(update.sha256, signatures.sha256.getValueSafe());
    std::strcpy(update.sig2, signatures.sig2.getValueSafe());
    std::strcpy(update.version, signatures.version.getValueSafe());
    operations->fake().results = {update};
    // The real download, its dialog and the staging in the data folder.
    PluginInstallCalls realDownload;
    // Start and in-flight checks go to the program's real download functions.
    realDownload.startDownload = startPluginDownload;
    realDownload.downloadInFlight = isPluginDownloadInFlight;
    setPluginInstallCalls(&realDownload);
    answerBoxes({IDNO});

    startPluginUpdateDownloads();
    ASSERT_TRUE(pumpUntil([] { return !isPluginUpdateSequenceRunning(); }));
    setProductSiteAddress(nullptr);

    EXPECT_EQ(boxes->shownTexts(),
              std::vector<std::string>{"1 plugin update downloaded. Restart Quibo now to finish installing?"});
    std::string list;
    ASSERT_TRUE(readTestFile(scratch.file(kPendingInstallListName), &list));
    EXPECT_EQ(list, "updsample.koc\r\n");
    EXPECT_TRUE(testFileExists(scratch.file("updsample.koc.incoming")));
    // The old file name differs from the new one, so its removal is queued.
    EXPECT_TRUE(isPluginRemovalQueued("oldsample.koc"));
    EXPECT_TRUE(operations->fake().results.empty());
}
