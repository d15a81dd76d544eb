/*
 * Tests the host's record of requester names and the snapshot and content-accessor objects it
 * hands out, first through the loaded probe plug-in (HostTest), then directly on a fresh
 * HostObjectRegistry (RegistryTest). A RecordingReleaser stands in for the history monitor, so
 * each test can check exactly which snapshot data came back and how often. The cases cover the
 * publishing rules, how snapshot and content requests are resolved, releasing twice, objects that
 * cannot be made, shutdown, an object that throws when told of the close, and calls from a second
 * thread.
 */
#include "cliphost/HostObjectRegistry.h"
#include "cliphost/HostTestFixture.h"
#include "cliphost/RegistryObjects.h"
#include "entries/content/ContentGeneration.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Stands in for the history monitor: records which snapshot data came back.
// The registry never looks inside the data, so any distinct address will do.
class RecordingReleaser : public HistorySnapshotReleaser
{
public:
    // Appends in call order and never removes, so a snapshot given back twice would show up twice
    // when a test compares the whole vector.
    void releaseSnapshot(HistorySnapshotData* snapshot) override { released.push_back(snapshot); }

    // Pairs this releaser with the address of token n; the four tokens give four distinct data
    // pointers, and the tests use 0 to 2.
    HistorySnapshotHandle handle(int n) { return {this, reinterpret_cast<HistorySnapshotData*>(&m_tokens[n])}; }
    // Gives the same address that handle(n) carries, so expectations can be compared against
    // released.
    HistorySnapshotData* data(int n) { return reinterpret_cast<HistorySnapshotData*>(&m_tokens[n]); }

    std::vector<HistorySnapshotData*> released;

private:
    // Only the addresses of these ints are used; their values are never read.
    int m_tokens[4] = {};
};

// A non-empty content wherever a test needs an accessor to be made; the empty ContentRef() is the
// case that is refused.
ContentRef textContent(const char* text)
{
    return ContentRef(makeTextGenerationFromString(text), makeContentRequest(0, 0), 1, 1, false, false);
}

// The host's record of requester names, through the plug-in: the first
// publisher keeps a name, names hold 1 to 255 bytes, and at shutdown every
// published object is told once and every name is closed.
TEST_F(HostTest, PublishedNamesKeepTheirFirstObjectUntilShutdown)
{
    // 255 bytes is the longest name accepted, and 256 is one byte past it.
    const std::string longest(255, 'n');
    const std::string tooLong(256, 'n');
    struct Publish
    {
        const char* name;
        int object;
        int expected;
    };
    // Object 0 may publish "Probe" again, but object 1 is refused it. Object 1 still gets a name
    // through the 255-byte row, so objects 0 and 1 are published and object 2 never is.
    const Publish beforeShutdown[] = {
        {"Probe", 0, HostOk},      {"Probe", 0, HostOk},          {"Probe", 1, HostRefused},
        {longest.c_str(), 1, HostOk}, {tooLong.c_str(), 2, HostRefused}, {"", 2, HostRefused},
        {nullptr, 2, HostRefused},
    };
    for (const Publish& row : beforeShutdown)
        EXPECT_EQ(probe().publish(row.name, row.object), row.expected) << (row.name ? row.name : "(null)");

    // After the first shutdown even the name object 0 already holds answers HostClosing.
    host().shutdown();
    const Publish afterShutdown[] = {{"Probe", 0, HostClosing}, {"Fresh", 2, HostClosing}};
    for (const Publish& row : afterShutdown)
        EXPECT_EQ(probe().publish(row.name, row.object), row.expected) << row.name;
    // A second shutdown tells no one again: the notice counts below stay at 1, 1 and 0.
    host().shutdown();
    EXPECT_EQ(probe().closingNotices(0), 1);
    EXPECT_EQ(probe().closingNotices(1), 1);
    EXPECT_EQ(probe().closingNotices(2), 0);
}

class RegistryTest : public testing::Test
{
protected:
    // An object that stands for a plug-in's published one.
    class Published : public Dispatchable
    {
    public:
        // Counts only code 10; every code answers 1.
        int dispatch(int code, void*, void**, int) override
        {
            if (code == kHostClosing)
                ++toldOfTheClose;
            return 1;
        }
        int toldOfTheClose = 0;
    };
    // One that lets a C++ exception out when told, as careless plug-ins may.
    class ThrowingAtTheClose : public Dispatchable
    {
    public:
        int dispatch(int code, void*, void**, int) override
        {
            if (code == kHostClosing)
                throw std::runtime_error("told of the close");
            return 1;
        }
    };
    // The code shutdown sends to published objects, the same one the probe counts as closing
    // notices.
    static constexpr int kHostClosing = 10;

    // The registry takes a published object as a 64-bit value, so the same object always gives the
    // same value and can publish its name again.
    uint64_t value(Dispatchable& object) { return reinterpret_cast<uint64_t>(&object); }


    // "Probe" published, "hosted" added for hosted content, and under it a
    // snapshot over data 0 and an accessor over a text.
    void handOutObjects()
    {
        // ASSERTs here leave only this helper, which is why every caller wraps it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(registry.publishName("Probe", value(published)), HostOk);
        hosted = registry.addName("hosted");
        ASSERT_GE(hosted, 0);
        int status = -1;
        // The snapshot takes handle 0, so data(0) is what the tests later expect back.
        snapshot = registry.addSnapshot(hosted, preparedRequestInfo(), releaser.handle(0), &status);
        ASSERT_NE(snapshot, nullptr);
        EXPECT_EQ(status, HostOk);
        accessor = registry.addContentAccess(hosted, textContent("abc"), &status);
        ASSERT_NE(accessor, nullptr);
        EXPECT_EQ(status, HostOk);
    }

    // The registry goes first: its destructor may still give data back.
    RecordingReleaser releaser;
    Published published;
    HostObjectRegistry registry;
    // Stay -1 and null until handOutObjects fills them.
    int hosted = -1;
    QuiboHistorySnapshotHost* snapshot = nullptr;
    QuiboContentAccessHost* accessor = nullptr;
};

TEST_F(RegistryTest, ASnapshotNeedsAPublishedNameAndAPluginKind)
{
    // "Probe" has a published object; "hosted" is only a name, and adding it again answers the
    // same index.
    ASSERT_EQ(registry.publishName("Probe", value(published)), HostOk);
    const int hostedOnly = registry.addName("hosted");
    ASSERT_GE(hostedOnly, 0);
    EXPECT_EQ(registry.addName("hosted"), hostedOnly);

    struct Request
    {
        const char* name;
        int kind;
        int expected;
    };
    // Kinds 1 to 9 pass, and 0 and 10 are refused. "hosted" is refused because no object was
    // published under it.
    const Request requests[] = {
        {"Probe", 1, HostOk},        {"Probe", 9, HostOk},         {"Probe", 0, HostRefused},
        {"Probe", 10, HostRefused},  {"hosted", 1, HostRefused},   {"unknown", 1, HostRefused},
        {nullptr, 1, HostRefused},
    };
    for (const Request& row : requests) {
        int index = -1;
        ContentRequestInfo info = preparedRequestInfo();
        EXPECT_EQ(registry.resolveSnapshotRequest(row.name, row.kind, &index, &info), row.expected)
            << (row.name ? row.name : "(null)") << " kind " << row.kind;
        if (row.expected == HostOk) {
            EXPECT_EQ(index, registry.findName("Probe"));
            // Purpose is kind minus one: kind 9 gives purpose 8.
            EXPECT_EQ(info.purpose, static_cast<uint32_t>(row.kind - 1));
            EXPECT_EQ(info.surface, kRequestPluginContent);
            EXPECT_STREQ(info.label, "Probe");
        }
    }
}

TEST_F(RegistryTest, AReleasedObjectGoesOnceAndASecondReleaseDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(handOutObjects());
    EXPECT_TRUE(snapshot->isValid());
    EXPECT_TRUE(accessor->isValid());

    registry.releaseSnapshot(snapshot);
    registry.releaseSnapshot(snapshot);
    registry.releaseContentAccess(accessor);
    registry.releaseContentAccess(accessor);
    // Only the snapshot hands data back, and only once; releasing the accessor gives the releaser
    // nothing.
    EXPECT_EQ(releaser.released, std::vector<HistorySnapshotData*>{releaser.data(0)});
    EXPECT_EQ(registry.snapshotCount(), 0);
    EXPECT_EQ(registry.accessorCount(), 0);
}

TEST_F(RegistryTest, ObjectsThatCannotBeMadeTakeNothingOrGiveTheirDataBack)
{
    const int name = registry.addName("hosted");
    int status = -1;
    // An empty content is refused, and so is name + 1, an index never added.
    EXPECT_EQ(registry.addContentAccess(name, ContentRef(), &status), nullptr);
    EXPECT_EQ(status, HostRefused);
    EXPECT_EQ(registry.addContentAccess(name + 1, textContent("abc"), &status), nullptr);
    EXPECT_EQ(status, HostRefused);
    // Null data gives HostUnavailable and nothing to hand back; index -1 is refused, yet its
    // data(1) is still given back.
    EXPECT_EQ(registry.addSnapshot(name, preparedRequestInfo(), {&releaser, nullptr}, &status), nullptr);
    EXPECT_EQ(status, HostUnavailable);
    EXPECT_EQ(registry.addSnapshot(-1, preparedRequestInfo(), releaser.handle(1), &status), nullptr);
    EXPECT_EQ(status, HostRefused);
    EXPECT_EQ(releaser.released, std::vector<HistorySnapshotData*>{releaser.data(1)});

    int index = name;
    // A successful addContentAccessAt sets index to -1, so a second call with the same variable is
    // refused.
    EXPECT_NE(registry.addContentAccessAt(index, textContent("abc"), &status), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(registry.addContentAccessAt(index, textContent("abc"), &status), nullptr);
    EXPECT_EQ(status, HostRefused);
}

TEST_F(RegistryTest, AfterShutdownEverythingAnswersClosingOrItsDefault)
{
    ASSERT_NO_FATAL_FAILURE(handOutObjects());
    const int name = hosted;
    int status = -1;

    // Shutdown invalidates the handed-out objects and gives their snapshot data back at once,
    // while the registry keeps counting them.
    registry.shutdown();
    EXPECT_TRUE(registry.closing());
    EXPECT_EQ(registry.checkIndex(0), HostClosing);
    EXPECT_EQ(registry.checkIndex(name), HostClosing);
    EXPECT_EQ(registry.publishName("Probe", value(published)), HostClosing);
    EXPECT_EQ(registry.publishName("Fresh", value(published)), HostClosing);
    EXPECT_EQ(registry.addName("Fresh"), -1);
    EXPECT_EQ(registry.resolveContentRequest("hosted", 1, &status).nameIndex, -1);
    EXPECT_EQ(status, HostClosing);
    EXPECT_FALSE(snapshot->isValid());
    EXPECT_FALSE(accessor->isValid());
    EXPECT_TRUE(accessor->content().isEmpty());
    EXPECT_EQ(releaser.released, std::vector<HistorySnapshotData*>{releaser.data(0)});

    // Invalidated objects stay until the registry goes: releasing them does
    // nothing, so nothing is freed twice.
    registry.releaseSnapshot(snapshot);
    registry.releaseContentAccess(accessor);
    EXPECT_EQ(registry.snapshotCount(), 1);
    EXPECT_EQ(registry.accessorCount(), 1);
    EXPECT_EQ(releaser.released.size(), 1u);
    // A snapshot offered after the close is refused, but its data(2) is still handed back.
    EXPECT_EQ(registry.addSnapshot(name, preparedRequestInfo(), releaser.handle(2), &status), nullptr);
    EXPECT_EQ(status, HostClosing);
    EXPECT_EQ(releaser.released.back(), releaser.data(2));
}

TEST_F(RegistryTest, AnObjectThrowingWhenToldOfTheCloseCutsNothingShort)
{
    ThrowingAtTheClose throwing;
    // Published before "Probe", so shutdown reaches the thrower first; the object published after
    // it must still be told.
    ASSERT_EQ(registry.publishName("Thrower", value(throwing)), HostOk);
    ASSERT_NO_FATAL_FAILURE(handOutObjects());

    // The thrown exception does not leave shutdown, and the objects are still invalidated.
    registry.shutdown();
    EXPECT_EQ(published.toldOfTheClose, 1) << "published after the thrower";
    EXPECT_FALSE(snapshot->isValid());
    EXPECT_FALSE(accessor->isValid());
    EXPECT_EQ(releaser.released, std::vector<HistorySnapshotData*>{releaser.data(0)});
}

TEST_F(RegistryTest, HostedContentAddsItsNameWithoutAnObject)
{
    int status = -1;
    // The unknown "hosted" name is added by the request itself: its index matches findName, and
    // kind 3 gives purpose 2.
    const HostObjectRegistry::ContentRequestResolution resolved = registry.resolveContentRequest("hosted", 3, &status);
    EXPECT_EQ(status, HostOk);
    EXPECT_EQ(resolved.nameIndex, registry.findName("hosted"));
    EXPECT_EQ(resolved.info.purpose, 2u);
    EXPECT_STREQ(resolved.info.label, "hosted");
    EXPECT_EQ(registry.resolveContentRequest("hosted", 0, &status).nameIndex, -1);
    EXPECT_EQ(status, HostRefused);
    EXPECT_EQ(registry.resolveContentRequest("", 1, &status).nameIndex, -1);
    EXPECT_EQ(status, HostRefused);
}

// Only the thread that created the registry may use it: from any other
// every operation answers 1, null or -1 and nothing changes.
TEST_F(RegistryTest, AnotherThreadIsRefusedAndChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(handOutObjects());
    const int name = hosted;

    // Even the handed-out objects report invalid from this thread, though they are still valid on
    // the creating one.
    std::thread worker([&] {
        int index = -1;
        int workerStatus = -1;
        ContentRequestInfo info = preparedRequestInfo();
        EXPECT_EQ(registry.publishName("Worker", value(published)), HostRefused);
        EXPECT_EQ(registry.addName("Worker"), -1);
        EXPECT_EQ(registry.checkIndex(name), HostRefused);
        EXPECT_EQ(registry.resolveSnapshotRequest("Probe", 1, &index, &info), HostRefused);
        EXPECT_EQ(registry.resolveContentRequest("hosted", 1, &workerStatus).nameIndex, -1);
        EXPECT_EQ(workerStatus, HostRefused);
        EXPECT_EQ(registry.addContentAccess(name, textContent("abc"), &workerStatus), nullptr);
        EXPECT_EQ(workerStatus, HostRefused);
        EXPECT_FALSE(snapshot->isValid());
        EXPECT_FALSE(accessor->isValid());
        registry.releaseSnapshot(snapshot);
        registry.shutdown();
    });
    // Joined before checking, so every worker call has finished.
    worker.join();

    EXPECT_FALSE(registry.closing());
    // "Probe" and "hosted" from handOutObjects; "Worker" was never added.
    EXPECT_EQ(registry.nameCount(), 2);
    EXPECT_EQ(registry.findName("Worker"), -1);
    EXPECT_EQ(registry.snapshotCount(), 1);
    EXPECT_TRUE(snapshot->isValid());
    EXPECT_TRUE(releaser.released.empty());
}

}
