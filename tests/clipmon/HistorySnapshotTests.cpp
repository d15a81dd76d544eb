/*
 * Tests how the monitor hands out snapshots of its history: one opened for a single entry or for
 * the whole list, read through HistorySnapshotData's static accessors, and released through the
 * handle's first member, which lowers the monitor's count of open snapshots. The history is filled
 * by hand with insertEntryOwned instead of by copying to the clipboard. The tests check that a
 * snapshot keeps entries reachable after the monitor removes them, that it records which entry is
 * current and each entry's content revision, and that an edited item reads as stale. The last test
 * checks that a null snapshot and indices outside the list give empty results.
 */
#include "clipmon/HistorySnapshotData.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/clipmon/MonitorFixture.h"

#include <memory>
#include <string>

namespace {

// The requests of the entry preview and of a plug-in of kind 1.
const ContentRequest kPreview = makeContentRequest(1, 4);
const ContentRequest kPlugin = makeContentRequest(0, 11);

// A monitor that does not listen: the history is filled by hand.
class HistorySnapshotTest : public MonitorTest
{
protected:
    // This must be set in the constructor, because MonitorTest::SetUp reads m_startInSetUp to
    // decide whether to start listening.
    HistorySnapshotTest() { m_startInSetUp = false; }

    void SetUp() override
    {
        MonitorTest::SetUp();
        // The monitor is created but never starts listening, so no capture adds entries and the
        // history holds only what add inserts.
        m_monitor = std::make_unique<ClipboardMonitor>();
    }

    // Each call inserts at index 0, so the entry added last is listed first.
    ClipboardEntry* add(const char* text) { return m_monitor->insertEntryOwned(new ClipboardEntry(text), 0, true); }

    static std::string textOf(const ContentResult& result)
    {
        // A null text becomes "<null>" so the comparison fails with a readable value instead of
        // building a std::string from a null pointer.
        return result.ref.text() != nullptr ? result.ref.text() : "<null>";
    }
};

}

TEST_F(HistorySnapshotTest, ThePreviewsSnapshotHoldsItsOneListedEntry)
{
    add("older");
    ClipboardEntry* shown = add("shown");
    // Although "older" is also in the history, an entry snapshot lists only the given entry, so
    // its count is 1.
    const HistorySnapshotHandle snapshot = m_monitor->openEntrySnapshot(shown, kPreview);
    ASSERT_NE(snapshot.second, nullptr);
    EXPECT_EQ(m_monitor->openSnapshotCount(), 1);
    ASSERT_EQ(HistorySnapshotData::count(snapshot.second), 1);
    EXPECT_EQ(HistorySnapshotData::entryAt(snapshot.second, 0), shown);
    EXPECT_EQ(HistorySnapshotData::entryRefAt(snapshot.second, 0).get(), shown);
    EXPECT_EQ(HistorySnapshotData::viewStateRefAt(snapshot.second, 0), shown->viewState);
    EXPECT_TRUE(HistorySnapshotData::isItemCurrent(snapshot.second, 0));
    const ContentResult content = HistorySnapshotData::openMainContent(snapshot.second, 0, kPreview);
    EXPECT_EQ(content.status, ContentOk);
    EXPECT_EQ(textOf(content), "shown");

    // Once edited, the preview's item is no longer what the entry holds.
    shown->setTextFromEdit("edited");
    // The edit changes the entry after the snapshot was taken, so the item is no longer current
    // and reading it gives ContentStale instead of the old text.
    EXPECT_FALSE(HistorySnapshotData::isItemCurrent(snapshot.second, 0));
    EXPECT_EQ(HistorySnapshotData::openMainContent(snapshot.second, 0, kPreview).status, ContentStale);
    // Every snapshot opened here is released, because the monitor's destructor asserts that none
    // is left open (see MonitorObjectTests).
    snapshot.first->releaseSnapshot(snapshot.second);
    EXPECT_EQ(m_monitor->openSnapshotCount(), 0);

    // An entry that is not listed gives an empty snapshot.
    ClipboardEntry stranger("stranger");
    const HistorySnapshotHandle empty = m_monitor->openEntrySnapshot(&stranger, kPreview);
    ASSERT_NE(empty.second, nullptr);
    EXPECT_EQ(HistorySnapshotData::count(empty.second), 0);
    // A snapshot of an unlisted entry is still non-null, but index 0 lies outside it, so reading
    // gives ContentMissing.
    EXPECT_EQ(HistorySnapshotData::openMainContent(empty.second, 0, kPreview).status, ContentMissing);
    empty.first->releaseSnapshot(empty.second);
}

TEST_F(HistorySnapshotTest, EntriesLeftOnlyInOpenSnapshotsAreFoundThere)
{
    ClipboardEntry* first = add("first");
    ClipboardEntry* second = add("second");
    const HistorySnapshotHandle whole = m_monitor->openHistorySnapshot(kPlugin);
    const HistorySnapshotHandle one = m_monitor->openEntrySnapshot(first, kPreview);
    // After both removals the entries survive only through the references held by the two open
    // snapshots.
    m_monitor->removeEntry(first);
    m_monitor->removeEntry(second);
    ASSERT_EQ(m_monitor->entryCount(), 0);

    PtrList<HistorySnapshotData> open;
    open.addItem(whole.second);
    open.addItem(one.second);
    EXPECT_EQ(findEntryInOpenSnapshots(open, first).get(), first);
    EXPECT_EQ(findEntryInOpenSnapshots(open, second).get(), second);
    EXPECT_FALSE(findEntryInOpenSnapshots(open, nullptr));
    ClipboardEntry stranger("stranger");
    EXPECT_FALSE(findEntryInOpenSnapshots(open, &stranger));
    EXPECT_FALSE(findEntryInOpenSnapshots(PtrList<HistorySnapshotData>(), first));

    // The monitor finds them through its own list of open snapshots.
    EXPECT_EQ(m_monitor->sharedEntryFor(second).get(), second);
    whole.first->releaseSnapshot(whole.second);
    // After whole is released, no open snapshot holds second, while first is still held by one.
    EXPECT_FALSE(m_monitor->sharedEntryFor(second));
    EXPECT_EQ(m_monitor->sharedEntryFor(first).get(), first);
    one.first->releaseSnapshot(one.second);
    EXPECT_EQ(m_monitor->openSnapshotCount(), 0);
}

TEST_F(HistorySnapshotTest, ItemsRecordTheEntryOnTheClipboardAndTheirContentRevision)
{
    ClipboardEntry* older = add("older");
    ClipboardEntry* newer = add("newer");
    // Making the lower entry current shows up as isLastWrittenBack 1 on the item at index 1 and 0
    // on the top item.
    m_monitor->makeCurrent(older);
    const HistorySnapshotHandle snapshot = m_monitor->openHistorySnapshot(kPlugin);
    const HistorySnapshotItem* top = HistorySnapshotData::itemAt(snapshot.second, 0);
    const HistorySnapshotItem* bottom = HistorySnapshotData::itemAt(snapshot.second, 1);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->entry.get(), newer);
    EXPECT_EQ(top->isLastWrittenBack, 0);
    EXPECT_EQ(bottom->isLastWrittenBack, 1);
    // contentToken is the entry's contentRevision when the snapshot was taken.
    EXPECT_EQ(top->contentToken, newer->contentRevision);
    EXPECT_NE(top->contentToken, 0u);
    // Entries kept in memory have no folder, so no capture time.
    EXPECT_EQ(top->hasCaptureTime, 0);
    EXPECT_STREQ(top->captureTime.getValueSafe(), "");
    snapshot.first->releaseSnapshot(snapshot.second);
}

// No fixture and no monitor: the free functions build and delete a snapshot directly.
TEST(HistorySnapshotData, ANullSnapshotAndBadIndicesGiveNothing)
{
    EXPECT_EQ(HistorySnapshotData::count(nullptr), 0);
    EXPECT_EQ(HistorySnapshotData::itemAt(nullptr, 0), nullptr);
    EXPECT_EQ(HistorySnapshotData::entryAt(nullptr, 0), nullptr);
    EXPECT_FALSE(HistorySnapshotData::entryRefAt(nullptr, 0));
    EXPECT_FALSE(HistorySnapshotData::viewStateRefAt(nullptr, 0));
    EXPECT_FALSE(HistorySnapshotData::isItemCurrent(nullptr, 0));
    EXPECT_EQ(HistorySnapshotData::openMainContent(nullptr, 0, kPlugin).status, ContentMissing);
    EXPECT_EQ(HistorySnapshotData::openFacetContent(nullptr, 0, 1, kPlugin).status, ContentMissing);

    HistorySnapshotData* data = newHistorySnapshotData({std::make_shared<ClipboardEntry>("only")}, kPlugin, 0);
    ASSERT_NE(data, nullptr);
    // -1 and 1 lie just below and just above the only valid index, 0.
    for (int index : {-1, 1}) {
        EXPECT_EQ(HistorySnapshotData::itemAt(data, index), nullptr);
        EXPECT_EQ(HistorySnapshotData::entryAt(data, index), nullptr);
        EXPECT_FALSE(HistorySnapshotData::viewStateRefAt(data, index));
    }
    EXPECT_NE(HistorySnapshotData::entryAt(data, 0), nullptr);
    deleteHistorySnapshotData(data);
    // Deleting a null snapshot is accepted.
    deleteHistorySnapshotData(nullptr);
}
