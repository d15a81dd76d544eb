/*
 * Downloads from a local HTTP server into a scratch folder and checks how each download ends, its
 * error text, and whether the file is left. A cancel event created already signalled stands for a
 * cancel, and progress callbacks are ignored. Tests skip when no loopback server is available.
 */
#include "WinsockTest.h"

#include "net/FileDownload.h"

#include "base/ScopedHandles.h"

#include "fixtures/LoopbackServer.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/TestBodies.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

class NoProgress : public FileDownloadProgress
{
public:
    void onProgress(int64_t, int64_t) override {}
};

class FileDownloadTest : public WinsockTest
{
protected:
    void SetUp() override
    {
        WinsockTest::SetUp();
        SKIP_WITHOUT_LOOPBACK_SERVER(server);
    }

    LoopbackServer server;
};

} // namespace

// A download that does not end done leaves no file, whatever ended it: an
// empty reply too, though the HTTP client counts it as done (with status 0).
TEST_F(FileDownloadTest, OnlyADoneDownloadLeavesItsFile)
{
    struct Case
    {
        const char* name;
        std::string path;
        bool cancelled;
        FileDownloadEnd end;
        const char* error;
    };
    const Case cases[] = {
        {"a body", "/body?size=70000", false, FileDownloadEnd::Done, ""},
        {"a close without a reply", "/raw?text=", false, FileDownloadEnd::Failed,
         "Download failed (unspecified error)."},
        {"a status line cut short", "/raw?text=HTTP/1.0%2020", false, FileDownloadEnd::Failed,
         "Download failed (unspecified error)."},
        {"a missing file", "/status?code=404", false, FileDownloadEnd::Failed, "Server returned HTTP 404."},
        {"a cancel", "/body?size=70000", true, FileDownloadEnd::Cancelled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string file = folder.file("download.bin");
        // A manual-reset event, signalled from the start in the cancel case so the download sees
        // the cancel.
        const ScopedHandle cancel(CreateEventW(nullptr, TRUE, c.cancelled, nullptr));
        ASSERT_TRUE(cancel.isValid());
        NoProgress progress;
        String error;
        EXPECT_EQ(downloadToFile(server.url(c.path).c_str(), file.c_str(), cancel.get(), progress, error), c.end);
        // Cancels and done downloads leave the error empty; failures name the status or give the
        // unspecified text.
        EXPECT_STREQ(error.getValueSafe(), c.error);
        std::string bytes;
        if (c.end == FileDownloadEnd::Done) {
            ASSERT_TRUE(readTestFile(file, &bytes));
            // Only a done download keeps its file, and the file must hold the full 70000-byte
            // pattern.
            EXPECT_EQ(bytes, bodyPattern(70000));
        } else {
            EXPECT_FALSE(testFileExists(file));
        }
    }
}
