/*
 * Tests BundleExportWriter, which takes a created BundleZipWriter and writes queued items on its
 * own thread. queue returns before any writing, so the tests poll with waitForWriter. takeWritten
 * hands back the items that are done, finish supplies the manifest text, and finished reports the
 * outcome. stop ends the thread whether or not finish was called.
 */
#include "BundleTestSupport.h"
#include "RawZip.h"

#include "clipmon/bundle/BundleExportWriter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

namespace {

// The item's bytes total is the sum of its members' sizes, matching what bytesInFlight counts.
BundleExportItem exportItem(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files)
{
    BundleExportItem item;
    item.folder = folder.c_str();
    for (const auto& [name, bytes] : files) {
        BundleMember member;
        member.name = name.c_str();
        member.bytes = MemBlock(static_cast<int>(bytes.size()), bytes.data());
        member.size = static_cast<int64_t>(bytes.size());
        item.bytes += member.size;
        item.members.push_back(std::move(member));
    }
    return item;
}

bool waitForWriter(const std::function<bool()>& done)
{
    // Polls up to 3000 times at 5 ms (about 15 s), then checks once more for the result.
    for (int i = 0; i < 3000 && !done(); ++i)
        Sleep(5);
    return done();
}

}

TEST(BundleExportWriter, WritesEntriesInOrderGivesThemBackAndPutsTheManifestLast)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("written.qbh");
    BundleExportWriter writer(BundleZipWriter::create(path.c_str()));
    ASSERT_TRUE(writer.started());
    // More than one piece of 1 MiB, so that the member is written in parts.
    const std::string large(3 * 1024 * 1024 + 17, 'q');
    writer.queue(exportItem("CLIP-20240101-000000", {{"MAIN.0.0.CF_UNICODETEXT", "first"}, {"META", "m"}}));
    writer.queue(exportItem("CLIP-20240101-000001", {{"MAIN.0.0.CF_UNICODETEXT", large}}));
    // "first" is 5 bytes and "m" is 1, so 6 plus the large member.
    EXPECT_EQ(writer.bytesInFlight(), static_cast<int64_t>(6 + large.size()));

    std::vector<std::string> back;
    ASSERT_TRUE(waitForWriter([&] {
        // takeWritten returns the items finished since the last call, so the results are gathered
        // over several polls.
        for (const BundleExportItem& item : writer.takeWritten())
            back.push_back(item.folder.getValueSafe());
        return back.size() == 2;
    }));
    EXPECT_EQ(back, (std::vector<std::string>{"CLIP-20240101-000000", "CLIP-20240101-000001"}));
    // Written items no longer count as in flight.
    EXPECT_EQ(writer.bytesInFlight(), 0);

    writer.finish(String("[quibo]\r\nbundleversion=1\r\nentries=2\r\n"));
    bool ok = false;
    String error;
    ASSERT_TRUE(waitForWriter([&] { return writer.finished(ok, error); }));
    EXPECT_TRUE(ok) << error.getValueSafe();
    writer.stop();

    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_NE(reader, nullptr);
    BundleMembers members;
    EXPECT_EQ(readEveryMember(*reader, &members), "");
    // Member names are the folder, a slash, then the file name. The manifest is written last, as
    // manifest.ini.
    EXPECT_EQ(members, (BundleMembers{{"CLIP-20240101-000000/MAIN.0.0.CF_UNICODETEXT", "first"},
                                      {"CLIP-20240101-000000/META", "m"},
                                      {"CLIP-20240101-000001/MAIN.0.0.CF_UNICODETEXT", large},
                                      {"manifest.ini", "[quibo]\r\nbundleversion=1\r\nentries=2\r\n"}}));
}

TEST(BundleExportWriter, StoppedItClosesTheArchiveWithoutAManifest)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("stopped.qbh");
    {
        BundleExportWriter writer(BundleZipWriter::create(path.c_str()));
        // An 8 MiB member, so that the stop is likely to arrive during the write.
        writer.queue(exportItem("CLIP-20240101-000000", {{"MAIN.0.0.CF_UNICODETEXT", std::string(8 << 20, 'z')}}));
        writer.stop();
        // After stop, nothing counts as in flight.
        EXPECT_EQ(writer.bytesInFlight(), 0);
        bool ok = true;
        String error;
        // finish was never called, so finished reports no result.
        EXPECT_FALSE(writer.finished(ok, error));
    }
    // Whatever was written is a closed archive, never with a manifest. A
    // stop that the thread sees before its first member leaves an archive of
    // nothing but its end record, which holds no bundle and does not open.
    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    if (!reader) {
        EXPECT_EQ(readLongFile(path), emptyRawZip());
        return;
    }
    BundleMembers members;
    readEveryMember(*reader, &members);
    // Whatever was written before the stop holds no manifest.
    for (const auto& member : members)
        EXPECT_NE(member.first, "manifest.ini");
}
