/*
 * Tests moving a finished plug-in download into the staging folder. stagePluginDownload checks the
 * name and the signature fields, moves the download to "<name>.incoming", writes the fields in
 * buildSignatureSidecar's format to "<name>.incoming.sig", and queues the name on the install
 * list. The last test passes the staged pair to installVerifiedFile, showing the sidecar is in the
 * form the installer reads. Download and StagingFolder each use a scratch folder of their own, so
 * no two tests share files.
 */
#include "SignedFixtures.h"
#include "StagingFolder.h"

#include "fixtures/WideStrings.h"
#include "update/PendingLists.h"
#include "update/PluginStaging.h"
#include "update/VerifiedInstall.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// sig and sig2 take the same text in every call, so tests vary only md5, sha256 and version.
StagedSignature signatureOf(const char* md5, const char* sha256, const char* version)
{
    StagedSignature signature;
    signature.md5 = md5;
    signature.sha256 = sha256;
    signature.sig = "5151";
    signature.sig2 = "5252";
    signature.version = version;
    return signature;
}

// A downloaded file in a scratch folder of its own, as the plug-in download
// leaves it.
class Download
{
public:
    // exists() lets a test see whether staging moved the file away or left it in place.
    explicit Download(const std::string& bytes) { writeTestFile(path(), bytes); }
    std::string path() const { return m_folder.file("download.tmp"); }
    bool exists() const { return testFileExists(path()); }

private:
    ScratchFolder m_folder;
};

TEST(PluginStaging, SidecarLinesInTheirOrder)
{
    // Fields are written in a fixed order, one LF-ended line each; an empty md5 still gets its
    // "md5=" line.
    EXPECT_STREQ("md5=\nsha256=ab\nsig=5151\nsig2=5252\nversion=1.0\n",
                 buildSignatureSidecar(signatureOf("", "ab", "1.0")).getValue());
    EXPECT_STREQ("md5=cd\nsha256=ab\nsig=5151\nsig2=5252\nversion=2\n",
                 buildSignatureSidecar(signatureOf("cd", "ab", "2")).getValue());
}

TEST(PluginStaging, AFirstStagingLeavesPayloadSidecarAndOneListLine)
{
    StagingFolder staging;
    ASSERT_TRUE(writeTestFile(staging.pluginFile("Foo.koc.incoming"), "staged by an older version"));
    Download download("payload one");
    // A leftover ".incoming" file in the plug-in folder is expected to be gone afterwards, while
    // the download itself has moved into the staging folder.
    ASSERT_TRUE(stagePluginDownload(staging.folder(), staging.pluginFolder(), download.path().c_str(), "Foo.koc",
                                    signatureOf("", "ab", "1.0")));
    EXPECT_FALSE(download.exists());
    EXPECT_EQ((std::vector<std::string>{"Foo.koc.incoming", "Foo.koc.incoming.sig", kPendingInstallListName}), staging.names());
    EXPECT_EQ("payload one", staging.read("Foo.koc.incoming"));
    // Written in text mode, an empty md5 as "md5=".
    EXPECT_EQ("md5=\r\nsha256=ab\r\nsig=5151\r\nsig2=5252\r\nversion=1.0\r\n", staging.read("Foo.koc.incoming.sig"));
    EXPECT_EQ("Foo.koc\r\n", staging.read(kPendingInstallListName));
    EXPECT_FALSE(testFileExists(staging.pluginFile("Foo.koc.incoming")));
}

TEST(PluginStaging, StagingTwiceKeepsTheSecondPairAndOneLine)
{
    StagingFolder staging;
    Download first("payload one");
    ASSERT_TRUE(stagePluginDownload(staging.folder(), staging.pluginFolder(), first.path().c_str(), "Foo.koc",
                                    signatureOf("", "ab", "1.0")));
    Download second("payload two");
    // The second request names the plug-in in other case. It replaces the payload and sidecar
    // under the first spelling, and the list keeps one line.
    ASSERT_TRUE(stagePluginDownload(staging.folder(), staging.pluginFolder(), second.path().c_str(), "FOO.koc",
                                    signatureOf("", "cd", "2.0")));
    EXPECT_EQ((std::vector<std::string>{"Foo.koc.incoming", "Foo.koc.incoming.sig", kPendingInstallListName}), staging.names());
    EXPECT_EQ("payload two", staging.read("Foo.koc.incoming"));
    EXPECT_NE(std::string::npos, staging.read("Foo.koc.incoming.sig").find("version=2.0\r\n"));
    EXPECT_EQ("Foo.koc\r\n", staging.read(kPendingInstallListName));
}

TEST(PluginStaging, IncompleteRequestsTouchNothing)
{
    StagingFolder staging;
    const struct
    {
        const char* what;
        const char* name;
        StagedSignature signature;
    } cases[] = {
        {"empty sha256", "Foo.koc", signatureOf("ab", "", "1.0")},
        {"empty version", "Foo.koc", signatureOf("ab", "cd", "")},
        {"name with a slash", "sub/Foo.koc", signatureOf("", "cd", "1.0")},
        {"name with ..", "a..b.koc", signatureOf("", "cd", "1.0")},
        {"empty name", "", signatureOf("", "cd", "1.0")},
    };
    for (const auto& c : cases) {
        Download download("payload");
        EXPECT_FALSE(stagePluginDownload(staging.folder(), staging.pluginFolder(), download.path().c_str(), c.name,
                                         c.signature))
            << c.what;
        EXPECT_TRUE(download.exists()) << c.what;
        EXPECT_EQ(std::vector<std::string>{}, staging.names()) << c.what;
    }
    // An empty download path is refused too.
    EXPECT_FALSE(stagePluginDownload(staging.folder(), staging.pluginFolder(), "", "Foo.koc",
                                     signatureOf("", "cd", "1.0")));
}

TEST(PluginStaging, ADownloadOnAnotherDriveIsMoved)
{
    // Wine's Z: is the root of the Unix file system, the scratch folders lie
    // on C:.
    char folder[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(sizeof(folder), folder));
    // Picks a drive other than the temp folder's so the move crosses volumes. For example, a temp
    // folder on C: gives a file on Z: named with the process id, which keeps parallel runs apart.
    const std::string other = std::string(folder[0] == 'Z' || folder[0] == 'z' ? "C" : "Z") + ":\\tmp\\quibo-download-" +
                              std::to_string(GetCurrentProcessId()) + ".tmp";
    if (!writeTestFile(other, "payload from elsewhere"))
        GTEST_SKIP() << "no writable folder on another drive: " << other;
    StagingFolder staging;
    const bool staged = stagePluginDownload(staging.folder(), staging.pluginFolder(), other.c_str(), "Foo.koc",
                                            signatureOf("", "ab", "1.0"));
    // Existence is recorded and the file deleted before ASSERT_TRUE, since a failing ASSERT
    // returns at once and would leave the file behind.
    const bool left = testFileExists(other);
    DeleteFileW(toWide(other).c_str());
    ASSERT_TRUE(staged);
    EXPECT_FALSE(left);
    EXPECT_EQ("payload from elsewhere", staging.read("Foo.koc.incoming"));
}

TEST(PluginStaging, AnUnreadableListAfterTheMoveKeepsTheEarlierPair)
{
    StagingFolder staging;
    Download first("payload one");
    ASSERT_TRUE(stagePluginDownload(staging.folder(), staging.pluginFolder(), first.path().c_str(), "Foo.koc",
                                    signatureOf("", "ab", "1.0")));
    const std::string sidecar = staging.read("Foo.koc.incoming.sig");
    Download second("payload two");
    {
        // Holding the list unreadable makes the second staging fail. The earlier payload, sidecar
        // and list line all stay as they were.
        UnreadableFile list(staging.file(kPendingInstallListName));
        ASSERT_TRUE(list.isHeld());
        EXPECT_FALSE(stagePluginDownload(staging.folder(), staging.pluginFolder(), second.path().c_str(), "Foo.koc",
                                         signatureOf("", "cd", "2.0")));
    }
    EXPECT_EQ((std::vector<std::string>{"Foo.koc.incoming", "Foo.koc.incoming.sig", kPendingInstallListName}), staging.names());
    EXPECT_EQ("payload one", staging.read("Foo.koc.incoming"));
    EXPECT_EQ(sidecar, staging.read("Foo.koc.incoming.sig"));
    EXPECT_EQ("Foo.koc\r\n", staging.read(kPendingInstallListName));
}

TEST(PluginStaging, TheStagedSidecarVerifiesTheStagedPayload)
{
    StagingFolder staging;
    Download download(signedFixtureBytes("payload.bin"));
    const StagedSignature signature = signedFixtureFields("payload.sig");
    ASSERT_TRUE(stagePluginDownload(staging.folder(), staging.pluginFolder(), download.path().c_str(), "Foo.koc",
                                    signature));
    const std::string target = staging.pluginFile("Foo.koc");
    // Starts at 1 so the 0 expected afterwards shows the call wrote the error value.
    DWORD error = 1;
    // installVerifiedFile checks the staged payload against its sidecar and copies it to the
    // target byte for byte.
    EXPECT_EQ(InstallResult::Installed,
              installVerifiedFile(staging.file("Foo.koc.incoming").c_str(), staging.file("Foo.koc.incoming.sig").c_str(),
                                  target.c_str(), &error, nullptr));
    EXPECT_EQ(0u, error);
    std::string installed;
    ASSERT_TRUE(readTestFile(target, &installed));
    EXPECT_EQ(signedFixtureBytes("payload.bin"), installed);
}

} // namespace
