/*
 * Tests the plug-in download path end to end against a loopback server serving as the product web
 * host. It covers manifest validation with its length and source limits, refusals that show
 * nothing, a verified download staged for the next start, and failures that leave no files behind.
 * Each test points the product site address at its own path on the server and builds the sample
 * manifest from the signature sidecar served beside the sample plug-in. A download runs while the
 * test pumps messages until the completion callback fires; then the staging folder, the temp
 * folder and the scripted message boxes show the outcome.
 */
#include "clipui/ShellTestSupport.h"

#include "base/SystemFolders.h"
#include "clipui/pluginupdates/PluginDownload.h"
#include "update/PendingLists.h"
#include "update/ProductSite.h"
#include "update/SignatureSidecar.h"

#include "fixtures/LoopbackServer.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/TimerTestSupport.h"
#include "fixtures/WideStrings.h"
#include "fixtures/dialogs/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Far beyond what a download from the machine itself needs.
constexpr DWORD kDownloadWaitMs = 30000;
// The signed test plug-in the server offers below "/dist/".
constexpr char kSamplePlugin[] = "updsample.koc";

// Served files live here: tests read the expected payload from it and write extra files that the
// server then offers under /dist/stable64/.
std::string distFolder()
{
    return testProgramFolder() + "\\loopback-dist";
}

// The name is appended directly to the temp folder text, so that text is expected to end in a
// separator. Tests check that no copy of the plug-in remains here after any outcome.
std::string tempFile(const std::string& name)
{
    String folder;
    getTempDirString(folder);
    return std::string(folder.getValueSafe()) + name;
}

struct CompletionRecord
{
    // Counts callback runs, so a test can require exactly one.
    int calls = 0;
    // Stays -1 until the first completion.
    int result = -1;
};

void recordCompletion(void* context, int result)
{
    auto* record = static_cast<CompletionRecord*>(context);
    ++record->calls;
    record->result = result;
}

HWND downloadDialog()
{
    // "#32770" is the standard dialog window class. The title must match exactly, and null means
    // no download dialog is open.
    return FindWindowW(L"#32770", L"Quibo - Downloading...");
}

// Every message waiting now, handled.
void drainMessages()
{
    MSG message;
    // PM_NOREMOVE only checks that a message waits, and pumpMessage then removes and dispatches
    // it. The cap of 1000 stops a message that keeps reposting itself from hanging the test.
    for (int handled = 0; handled < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); ++handled)
        KORRIN_API_APP->pumpMessage();
}

// The manifest of the signed test plug-in, as a caller hands it in; its
// texts live in the fixture.
struct SampleManifest
{
    SignatureFields signatures;
    std::string url;
    std::string fileName = kSamplePlugin;
    std::string minimumHost;
    int sdkVersion = 0;

    // The view points into this object's strings, so it is valid only while this object lives
    // unchanged.
    PluginManifestView view() const
    {
        PluginManifestView manifest;
        manifest.url = url.c_str();
        manifest.fileName = fileName.c_str();
        manifest.md5 = signatures.md5.getValueSafe();
        manifest.sig = signatures.sig.getValueSafe();
        manifest.version = signatures.version.getValueSafe();
        manifest.sha256 = signatures.sha256.getValueSafe();
        manifest.sig2 = signatures.sig2.getValueSafe();
        manifest.sdkVersion = sdkVersion;
        manifest.minimumHostVersion = minimumHost.c_str();
        return manifest;
    }
};

// The portable data folder of the shell's settings tests is the staging
// folder; the loopback server is the product web host.
class PluginDownloadTest : public ShellSettingsTest
{
protected:
    void SetUp() override
    {
        ShellSettingsTest::SetUp();
        // The test is skipped when no loopback server is available.
        SKIP_WITHOUT_LOOPBACK_SERVER(server);
        static int serial = 0;
        // The process id and a counter give each test its own site path, e.g. process 4120's
        // second test uses "/site/d4120x2".
        token = "d" + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(++serial);
        site = server.url("/site/" + token);
        setProductSiteAddress(site.c_str());
        std::string sidecar;
        ASSERT_TRUE(readTestFile(distFolder() + "\\" + kSamplePlugin + ".sig", &sidecar));
        ASSERT_TRUE(parseSignatureFile(sidecar.c_str(), sample.signatures));
        // plugin-update is one of the sources that validation accepts.
        sample.url = site + "/dist/stable64/" + kSamplePlugin + "?source=plugin-update";
    }

    void TearDown() override
    {
        // Files are removed only once no download can still write them. A dialog left open would
        // be found by the next test's downloadDialog.
        pumpUntil([] { return !isPluginDownloadInFlight(); }, kDownloadWaitMs);
        if (HWND dialog = downloadDialog())
            DestroyWindow(dialog);
        setProductSiteAddress(nullptr);
        for (const std::string& file : distFiles)
            DeleteFileW(toWide(file).c_str());
        DeleteFileW(toWide(tempFile(kSamplePlugin)).c_str());
        ShellSettingsTest::TearDown();
    }

    int start(const SampleManifest& manifest, CompletionRecord& record)
    {
        // Returns the immediate status; the completion arrives later through recordCompletion.
        return startPluginDownload(nullptr, manifest.view(), recordCompletion, &record);
    }

    // Starts the download and waits for its completion.
    void download(const SampleManifest& manifest, CompletionRecord& record)
    {
        ASSERT_EQ(start(manifest, record), kPluginDownloadStarted);
        EXPECT_TRUE(isPluginDownloadInFlight());
        ASSERT_TRUE(pumpUntil([&] { return record.calls > 0; }, kDownloadWaitMs));
        // Messages posted around the completion are handled before the in-flight state is checked.
        drainMessages();
        EXPECT_EQ(record.calls, 1);
        EXPECT_FALSE(isPluginDownloadInFlight());
    }

    std::string stagingFile(const std::string& name) const { return scratch.file(name); }

    // Reports which of the three staged names exist, in fixed order; an empty vector means nothing
    // was staged.
    std::vector<std::string> stagedFiles() const
    {
        std::vector<std::string> found;
        for (const std::string& name :
             {std::string(kSamplePlugin) + ".incoming", std::string(kSamplePlugin) + ".incoming.sig",
              std::string(kPendingInstallListName)}) {
            if (testFileExists(stagingFile(name)))
                found.push_back(name);
        }
        return found;
    }

    LoopbackServer server;
    std::string token;
    std::string site;
    SampleManifest sample;
    std::vector<std::string> distFiles;
    // Records the message boxes that the code under test shows, so tests can count them.
    ScriptedMessageBoxes boxes;
};

TEST_F(PluginDownloadTest, ManifestsAreValidatedBeforeAnythingIsCopied)
{
    const std::string prefix = site + "/dist/";
    const std::string plain = prefix + "stable64/foo.koc";
    struct Case
    {
        const char* what = "";
        std::string url;
        std::string fileName = "foo.koc";
        std::string sig = "ab";
        std::string md5;
        std::string version = "1.0";
        std::string sha256;
        std::string sig2;
        std::string minimumHost;
        int sdk = 0;
        int verdict = kManifestValid;
    };
    std::vector<Case> cases;
    // The plain manifest with one change.
    const auto add = [&](const char* what, int verdict, auto change) {
        Case c;
        c.what = what;
        c.url = plain;
        c.verdict = verdict;
        change(c);
        cases.push_back(c);
    };
    for (const char* source :
         {"website-installer", "app-update", "plugin-browser", "plugin-update", "external-plugin-request"})
        add(source, kManifestValid, [&](Case& c) { c.url = plain + "?source=" + source; });
    add("another source", kManifestInvalid, [&](Case& c) { c.url = plain + "?source=plugin-catalog"; });
    add("another pair", kManifestInvalid, [&](Case& c) { c.url = plain + "?from=plugin-update"; });
    add("SDK 1", kManifestNeedsNewerHost, [](Case& c) { c.sdk = 1; });
    add("SDK -1", kManifestOlderSdk, [](Case& c) { c.sdk = -1; });
    add("newer minimum host", kManifestNeedsNewerHost, [](Case& c) { c.minimumHost = "3.0"; });
    // "1." plus 61 zeros is 63 characters and passes; with 62 zeros it is 64 and is refused.
    add("minimum host of 63", kManifestValid, [](Case& c) { c.minimumHost = "1." + std::string(61, '0'); });
    add("minimum host of 64", kManifestInvalid, [](Case& c) { c.minimumHost = "1." + std::string(62, '0'); });
    // prefix, then 2048 minus the prefix length minus 4 letters, then ".koc" makes exactly 2048
    // characters.
    add("url of 2048", kManifestInvalid,
        [&](Case& c) { c.url = prefix + std::string(2048 - prefix.size() - 4, 'a') + ".koc"; });
    // 123 letters plus ".koc" is 127 characters and is accepted; 124 letters give 128, which is
    // refused.
    add("file name of 127", kManifestValid, [](Case& c) { c.fileName = std::string(123, 'f') + ".koc"; });
    add("file name of 128", kManifestInvalid, [](Case& c) { c.fileName = std::string(124, 'f') + ".koc"; });
    add("md5 of 64", kManifestInvalid, [](Case& c) { c.md5 = std::string(64, 'a'); });
    add("sig of 1024", kManifestInvalid, [](Case& c) { c.sig = std::string(1024, 'a'); });
    add("version of 64", kManifestInvalid, [](Case& c) { c.version = std::string(64, '1'); });
    add("sha256 of 80", kManifestInvalid, [](Case& c) { c.sha256 = std::string(80, 'a'); });
    add("sig2 of 1024", kManifestInvalid, [](Case& c) { c.sig2 = std::string(1024, 'a'); });
    add("no url", kManifestInvalid, [](Case& c) { c.url.clear(); });
    add("no sig", kManifestInvalid, [](Case& c) { c.sig.clear(); });
    add("not a plug-in file", kManifestInvalid, [](Case& c) { c.fileName = "foo.dll"; });
    add("another host", kManifestInvalid, [](Case& c) { c.url = "http://example.invalid/dist/stable64/foo.koc"; });
    add("outside /dist/", kManifestInvalid, [&](Case& c) { c.url = site + "/other/stable64/foo.koc"; });
    for (const Case& c : cases) {
        PluginManifestView view;
        view.url = c.url.c_str();
        view.fileName = c.fileName.c_str();
        view.md5 = c.md5.c_str();
        view.sig = c.sig.c_str();
        view.version = c.version.c_str();
        view.sha256 = c.sha256.c_str();
        view.sig2 = c.sig2.c_str();
        view.sdkVersion = c.sdk;
        view.minimumHostVersion = c.minimumHost.c_str();
        PluginManifest out;
        // Filling the output with 'x' shows that the call writes terminated copies on success and
        // empties url and sig on refusal.
        std::memset(&out, 'x', sizeof out);
        EXPECT_EQ(validateManifest(view, &out, prefix.c_str(), 0, 0, "2.0.0.1"), c.verdict) << c.what;
        if (c.verdict == kManifestValid) {
            EXPECT_EQ(out.url, c.url) << c.what;
            EXPECT_EQ(out.fileName, c.fileName) << c.what;
            EXPECT_EQ(out.sig, c.sig) << c.what;
            EXPECT_EQ(out.version, c.version) << c.what;
        } else {
            EXPECT_EQ(out.url[0], '\0') << c.what;
            EXPECT_EQ(out.sig[0], '\0') << c.what;
        }
    }
    // Null texts count as empty.
    PluginManifest out;
    EXPECT_EQ(validateManifest(PluginManifestView(), &out, prefix.c_str(), 0, 0, "2.0.0.1"), kManifestInvalid);
}

TEST_F(PluginDownloadTest, IncompatibleBuildsAreRefusedBeforeAnythingIsShown)
{
    CompletionRecord record;
    // Each refusal maps one manifest verdict to a start result; none opens the dialog, calls back
    // or writes a temp file.
    SampleManifest newer = sample;
    newer.sdkVersion = 1;
    EXPECT_EQ(start(newer, record), kPluginDownloadNeedsNewerHost);
    SampleManifest older = sample;
    older.sdkVersion = -1;
    EXPECT_EQ(start(older, record), kPluginDownloadOlderSdk);
    SampleManifest invalid = sample;
    invalid.fileName = "updsample.dll";
    EXPECT_EQ(start(invalid, record), kPluginDownloadInvalid);
    EXPECT_FALSE(isPluginDownloadInFlight());
    EXPECT_EQ(downloadDialog(), nullptr);
    drainMessages();
    EXPECT_EQ(record.calls, 0);
    EXPECT_FALSE(testFileExists(tempFile(kSamplePlugin)));
}

TEST_F(PluginDownloadTest, VerifiedDownloadIsStagedForTheNextStart)
{
    CompletionRecord first;
    ASSERT_EQ(start(sample, first), kPluginDownloadStarted);
    EXPECT_NE(downloadDialog(), nullptr);
    // One download at a time, until the first one's completion.
    CompletionRecord second;
    // The second start is refused while the first runs, and its callback never fires.
    EXPECT_EQ(start(sample, second), kPluginDownloadBusy);
    ASSERT_TRUE(pumpUntil([&] { return first.calls > 0; }, kDownloadWaitMs));
    drainMessages();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.result, kPluginDownloadStaged);
    EXPECT_EQ(second.calls, 0);
    EXPECT_TRUE(boxes.shown().empty());

    std::string payload;
    std::string served;
    ASSERT_TRUE(readTestFile(stagingFile(std::string(kSamplePlugin) + ".incoming"), &payload));
    ASSERT_TRUE(readTestFile(distFolder() + "\\" + kSamplePlugin, &served));
    // The staged .incoming file must be byte-for-byte the served plug-in.
    EXPECT_TRUE(payload == served);
    std::string sidecar;
    ASSERT_TRUE(readTestFile(stagingFile(std::string(kSamplePlugin) + ".incoming.sig"), &sidecar));
    SignatureFields staged;
    ASSERT_TRUE(parseSignatureFile(sidecar.c_str(), staged));
    EXPECT_STREQ(staged.sig2.getValue(), sample.signatures.sig2.getValue());
    EXPECT_STREQ(staged.version.getValue(), "1.2.0");
    std::string list;
    ASSERT_TRUE(readTestFile(stagingFile(kPendingInstallListName), &list));
    // The pending install list names the plug-in once, ending in CRLF.
    EXPECT_EQ(list, std::string(kSamplePlugin) + "\r\n");
    EXPECT_FALSE(testFileExists(tempFile(kSamplePlugin)));

    CompletionRecord again;
    // A second download of the same plug-in stages again and leaves the first record's count at 1.
    download(sample, again);
    EXPECT_EQ(again.result, kPluginDownloadStaged);
    EXPECT_EQ(first.calls, 1);
}

TEST_F(PluginDownloadTest, TamperedPayloadIsNotStaged)
{
    std::string bytes;
    ASSERT_TRUE(readTestFile(distFolder() + "\\" + kSamplePlugin, &bytes));
    // Flipping one bit of the middle byte keeps the size, but verification must fail.
    bytes[bytes.size() / 2] ^= 0x01;
    // Serving the copy under a token name keeps other tests from seeing it, while fileName stays
    // the sample's, so the sample's signatures are checked against it.
    const std::string name = token + ".koc";
    distFiles.push_back(distFolder() + "\\" + name);
    ASSERT_TRUE(writeTestFile(distFiles.back(), bytes));
    SampleManifest tampered = sample;
    tampered.url = site + "/dist/stable64/" + name;
    tampered.fileName = kSamplePlugin;

    CompletionRecord record;
    download(tampered, record);
    EXPECT_EQ(record.result, kPluginDownloadFailed);
    // A verification failure shows exactly one message box, unlike the staging failure below.
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(stagedFiles(), std::vector<std::string>{});
    EXPECT_FALSE(testFileExists(tempFile(kSamplePlugin)));
}

TEST_F(PluginDownloadTest, StagingFailureRemovesTheDownload)
{
    // A folder where the pending install list should be: nothing can be
    // queued.
    ASSERT_TRUE(CreateDirectoryW(toWide(stagingFile(kPendingInstallListName)).c_str(), nullptr));
    CompletionRecord record;
    download(sample, record);
    // A staging failure shows no message box and removes the download from both the temp and
    // staging folders.
    EXPECT_EQ(record.result, kPluginDownloadNotStaged);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(testFileExists(tempFile(kSamplePlugin)));
    EXPECT_FALSE(testFileExists(stagingFile(std::string(kSamplePlugin) + ".incoming")));
    RemoveDirectoryW(toWide(stagingFile(kPendingInstallListName)).c_str());
}

}
