/*
 * Tests the monitor's history list through its public calls and through real copies made by the
 * MonitorTest fixture. It covers trimming by count, memory budget and age; moves and promotions;
 * removal and how long entries and their files live; clearing; and the announcements each change
 * sends to the manage window and to the plug-in host's facet sessions. Most entries are inserted
 * with insertEntryOwned at index 0, so the last one inserted is at the top, and texts() reads the
 * list from top to bottom. Duplicate handling is tested on updateBestMatch alone and through a
 * capture that promotes an existing entry.
 */
#include "clipmon/CaptureFacetSessions.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/facets/FacetUpdate.h"
#include "entries/storage/WithPrivateStorage.h"
#include "entries/storage/StorageProviders.h"
#include "fixtures/StorageSetting.h"
#include "fixtures/clipmon/MonitorFixture.h"
#include "fixtures/clipmon/TestMonitors.h"
#include "liveclipboard/DuplicateMatch.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using HistoryListTest = MonitorTest;

// Any attributes at all mean the path exists, whether file or directory.
bool fileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// An entry of a plug-in's own collection that says when it is destroyed.
class WatchedHostedEntry : public WithPrivateStorage<ClipboardEntry>
{
public:
    // Sets the caller's flag when destroyed, so a test can tell whether the history deleted an
    // entry it took; the flag must outlive the entry.
    explicit WatchedHostedEntry(bool& destroyed)
        : WithPrivateStorage<ClipboardEntry>("", nullptr, "hosted"), m_destroyed(destroyed)
    {
    }
    ~WatchedHostedEntry() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

}

TEST_F(HistoryListTest, ACaptureTrimsBeforeAndAnInsertAfter)
{
    // Five slots: the sixth copy pushes the oldest, entry 0, out, leaving entry 1 at the bottom.
    captureSettings().historySize = 5;
    for (int i = 0; i < 5; ++i)
        copyText("entry " + std::to_string(i));
    ASSERT_EQ(m_monitor->entryCount(), 5);
    copyText("entry 5");
    EXPECT_EQ(m_monitor->entryCount(), 5);
    EXPECT_EQ(entryText(4), "entry 1");

    // The Search & Manage window's insert leaves one place less.
    m_monitor->insertEntryOwned(new ClipboardEntry("extracted"), 0, false);
    EXPECT_EQ(m_monitor->entryCount(), 4);
    EXPECT_EQ(entryText(0), "extracted");
    EXPECT_EQ(entryText(3), "entry 3");

    // The plug-in host inserts without trimming.
    m_monitor->insertEntryOwned(new ClipboardEntry("hosted"), 2, true);
    // An index past the end, 99, appends at the bottom; the list now holds six despite the size of
    // 5.
    m_monitor->insertEntryOwned(new ClipboardEntry("appended"), 99, true);
    EXPECT_EQ(texts(), (std::vector<std::string>{"extracted", "entry 5", "hosted", "entry 4", "entry 3", "appended"}));

    // A hand-edited size of 0 empties the history; the next capture leaves one.
    captureSettings().historySize = 0;
    copyText("alone");
    EXPECT_EQ(texts(), std::vector<std::string>{"alone"});
}

TEST_F(HistoryListTest, TheMemoryBudgetNeverDropsTheNewestEntry)
{
    // Mode 2 is the memory storage mode, the only mode the budget applies to, as the next test
    // shows with mode 0.
    StorageSetting memory(2, m_folder.path());
    captureSettings().memoryHistoryMb = 0;   // read as 1 MiB
    // Three 700 KiB texts: any two already pass the 1 MiB budget, so the trim keeps only the
    // newest, "2".
    const std::string big(700 * 1024, 'a');
    for (int i = 0; i < 3; ++i)
        m_monitor->insertEntryOwned(new ClipboardEntry((std::to_string(i) + big).c_str()), 0, true);
    ASSERT_EQ(m_monitor->entryCount(), 3);
    m_monitor->trimToMemoryBudget();
    ASSERT_EQ(m_monitor->entryCount(), 1);
    EXPECT_EQ(entryText(0).substr(0, 1), "2");

    // One entry larger than the budget stays.
    const std::string huge(3 * 1024 * 1024, 'b');
    // The huge entry goes on top, so the 700 KiB entry under it is the one the trim drops.
    m_monitor->insertEntryOwned(new ClipboardEntry(huge.c_str()), 0, true);
    m_monitor->trimToMemoryBudget();
    ASSERT_EQ(m_monitor->entryCount(), 1);
    EXPECT_EQ(m_monitor->entryAt(0)->winnerBytes, 3 * 1024 * 1024);

    // Small entries fit.
    m_monitor->insertEntryOwned(new ClipboardEntry("small"), 99, true);
    m_monitor->removeEntryAt(0);
    m_monitor->insertEntryOwned(new ClipboardEntry("small 2"), 0, true);
    m_monitor->trimToMemoryBudget();
    EXPECT_EQ(m_monitor->entryCount(), 2);
}

TEST_F(HistoryListTest, TheBudgetAppliesOnlyInTheMemoryStorageMode)
{
    // Mode 0 is the permanent mode: three 700 KiB entries are over a 1 MiB budget, yet none are
    // trimmed.
    StorageSetting permanent(0, m_folder.path());
    captureSettings().memoryHistoryMb = 1;
    const std::string big(700 * 1024, 'c');
    for (int i = 0; i < 3; ++i)
        m_monitor->insertEntryOwned(new ClipboardEntry((std::to_string(i) + big).c_str()), 0, true);
    m_monitor->trimToMemoryBudget();
    EXPECT_EQ(m_monitor->entryCount(), 3);
}

TEST_F(HistoryListTest, MovesPutEntriesWhereTheyAreAsked)
{
    // Each case starts from "0" to "5" top down and moves the entry at from in front of the entry
    // at index to before the move, so 2 to 5 lands in front of "5", at index 4. A to of -1 or past
    // the end appends, and a from past the end changes nothing.
    const struct
    {
        int from;
        int to;
        std::vector<std::string> order;
    } moves[] = {
        {0, -1, {"1", "2", "3", "4", "5", "0"}},
        {2, 5, {"0", "1", "3", "4", "2", "5"}},
        {4, 1, {"0", "4", "1", "2", "3", "5"}},
        {3, 3, {"0", "1", "2", "3", "4", "5"}},
        {6, 0, {"0", "1", "2", "3", "4", "5"}},
        {0, 99, {"1", "2", "3", "4", "5", "0"}},
    };
    for (const auto& move : moves) {
        m_monitor->removeAllEntries();
        for (int i = 5; i >= 0; --i)
            m_monitor->insertEntryOwned(new ClipboardEntry(std::to_string(i).c_str()), 0, true);
        m_monitor->moveEntry(move.from, move.to);
        EXPECT_EQ(texts(), move.order) << move.from << " to " << move.to;
    }

    m_monitor->removeAllEntries();
    for (int i = 5; i >= 0; --i)
        m_monitor->insertEntryOwned(new ClipboardEntry(std::to_string(i).c_str()), 0, true);
    // "3" goes to index 0 while the rest keep their order; index 0 is already on top, and 17 is
    // out of range, so both later calls change nothing.
    m_monitor->moveEntryToTop(3, true);
    EXPECT_EQ(texts(), (std::vector<std::string>{"3", "0", "1", "2", "4", "5"}));
    m_monitor->moveEntryToTop(0, true);
    m_monitor->moveEntryToTop(17, true);
    EXPECT_EQ(entryText(0), "3");
}

TEST_F(HistoryListTest, PromotionMovesTheEntryUpAndMakesItCurrent)
{
    for (int i = 3; i >= 0; --i)
        m_monitor->insertEntryOwned(new ClipboardEntry(std::to_string(i).c_str()), 0, true);
    ClipboardFormatList formats;
    formats.names.push_back(String("CF_UNICODETEXT"));
    formats.mainIndex = 0;

    // Indexes 7 and -1 lie outside the four entries, so nothing is promoted.
    EXPECT_FALSE(m_monitor->promoteDuplicate(7, MatchSameFormats, formats, "x"));
    EXPECT_FALSE(m_monitor->promoteDuplicate(-1, MatchSameFormats, formats, "x"));
    ClipboardEntry* third = m_monitor->entryAt(2);
    // Promoting index 2 moves "2" to the top, makes it the current entry and pins it.
    EXPECT_TRUE(m_monitor->promoteDuplicate(2, MatchSameFormats, formats, "2"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"2", "0", "1", "3"}));
    EXPECT_EQ(m_monitor->currentEntry().get(), third);
    EXPECT_EQ(third->pinned, 1u);

    // A new current entry takes the pin over.
    ClipboardEntry* last = m_monitor->entryAt(3);
    EXPECT_TRUE(m_monitor->promoteDuplicate(3, MatchEntryHasMore, formats, "3"));
    EXPECT_EQ(m_monitor->currentEntry().get(), last);
    EXPECT_EQ(third->pinned, 0u);
    EXPECT_EQ(last->pinned, 1u);
}

TEST_F(HistoryListTest, RemovalDeletesFilesOnlyOfEntriesThatLeftTheHistory)
{
    // In permanent mode each generic entry saves its payload to a file, whose path persistString
    // gives.
    StorageSetting permanent(0, m_folder.path());
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        const unsigned char bytes[] = {static_cast<unsigned char>(i), 2, 3, 4};
        auto* entry = new PersistedGenericClipboardEntry("Quibo Test Payload", bytes, 4);
        m_monitor->insertEntryOwned(entry, 0, true);
        String persisted;
        entry->persistString(persisted);
        ASSERT_FALSE(persisted.isEmpty());
        paths.push_back(persisted.getValue());
        ASSERT_TRUE(fileExists(paths.back()));
    }
    // Entries: index 0 holds paths[2], index 2 holds paths[0].
    std::shared_ptr<ClipboardEntry> heldElsewhere = m_monitor->sharedEntryFor(m_monitor->entryAt(1));
    std::weak_ptr<ClipboardEntry> watched = heldElsewhere;

    // An entry that nothing else holds is destroyed on removal, and its file is deleted with it.
    m_monitor->removeEntryAt(2);
    EXPECT_FALSE(fileExists(paths[0]));

    // Another holder keeps the removed entry, and its file, alive.
    m_monitor->removeEntry(heldElsewhere.get());
    EXPECT_EQ(m_monitor->entryCount(), 1);
    EXPECT_FALSE(watched.expired());
    EXPECT_TRUE(fileExists(paths[1]));
    heldElsewhere.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(fileExists(paths[1]));

    // Entries still listed when the monitor goes keep their files.
    m_monitor.reset();
    EXPECT_TRUE(fileExists(paths[2]));
}

// The owned insert takes the entry over whatever the history makes of it.
TEST_F(HistoryListTest, AnOwnedEntryTheHistoryRefusesIsDestroyed)
{
    bool destroyed = false;
    // A null return means the history did not list the entry; the destroyed flag shows it was
    // deleted rather than handed back.
    EXPECT_EQ(m_monitor->insertEntryOwned(new WatchedHostedEntry(destroyed), 0, false), nullptr);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(m_monitor->entryCount(), 0);
}

TEST_F(HistoryListTest, ASnapshotKeepsARemovedEntryAliveUntilItIsReleased)
{
    m_monitor->insertEntryOwned(new ClipboardEntry("kept"), 0, true);
    // The pair holds the snapshot's owner and its handle; the release below needs both.
    const HistorySnapshotHandle snapshot = m_monitor->openHistorySnapshot(makeContentRequest(1, 1));
    ASSERT_NE(snapshot.second, nullptr);
    ClipboardEntry* entry = m_monitor->entryAt(0);
    std::weak_ptr<ClipboardEntry> watched = m_monitor->sharedEntryFor(entry);
    m_monitor->removeEntry(entry);
    EXPECT_EQ(m_monitor->entryCount(), 0);
    EXPECT_FALSE(watched.expired());
    // Still reachable through the open snapshot.
    EXPECT_EQ(m_monitor->sharedEntryFor(entry).get(), entry);
    // Releasing the only open snapshot drops its reference, so the removed entry is destroyed.
    snapshot.first->releaseSnapshot(snapshot.second);
    EXPECT_EQ(m_monitor->openSnapshotCount(), 0);
    EXPECT_TRUE(watched.expired());
}

TEST_F(HistoryListTest, ClearingAsksFirstAndRemovesOnlyRemovableTypes)
{
    for (int i = 0; i < 3; ++i)
        m_monitor->insertEntryOwned(new ClipboardEntry(std::to_string(i).c_str()), 0, true);
    const unsigned char bytes[] = {1, 2};
    m_monitor->insertEntryOwned(new GenericClipboardEntry("Quibo Test Payload", bytes, 2), 0, true);

    // Mask 0x08 matches none of the four entries; bit 4 removes exactly one, so it cannot be the
    // text type the other three share.
    m_monitor->clearEntriesOfTypes(0x08);
    EXPECT_EQ(m_monitor->entryCount(), 4);
    m_monitor->clearEntriesOfTypes(1u << 4);
    EXPECT_EQ(m_monitor->entryCount(), 3);

    // IDCANCEL to the confirmation question leaves the list as it was; the question is checked
    // word for word.
    m_services.answer = IDCANCEL;
    m_monitor->clearHistory(true);
    EXPECT_EQ(m_monitor->entryCount(), 3);
    ASSERT_EQ(m_services.questions.size(), 1u);
    EXPECT_EQ(m_services.questions[0], "Are you sure you want to clear the entire clipboard history ? (no undo)");

    // After IDOK the history is emptied and saved exactly once.
    m_services.answer = IDOK;
    const int saves = m_services.saves;
    m_monitor->clearHistory(true);
    EXPECT_EQ(m_monitor->entryCount(), 0);
    EXPECT_EQ(m_services.saves, saves + 1);
}

TEST_F(HistoryListTest, EachChangeOfTheListIsAnnouncedToTheManageWindow)
{
    TestWindow manage;
    m_services.manage = manage.get();
    // Counts and removes the 0x800 messages posted to the manage window since the last call; the
    // first call drops any posted before the test.
    auto takeAnnouncements = [&] {
        int count = 0;
        MSG msg;
        while (PeekMessageW(&msg, manage.get(), 0x800, 0x800, PM_REMOVE))
            ++count;
        return count;
    };
    takeAnnouncements();
    m_monitor->insertEntryOwned(new ClipboardEntry("a"), 0, false);
    EXPECT_EQ(takeAnnouncements(), 1);
    // An insert with the third argument true sends no announcement, unlike the insert before it.
    m_monitor->insertEntryOwned(new ClipboardEntry("b"), 0, true);
    EXPECT_EQ(takeAnnouncements(), 0);
    m_monitor->moveEntry(0, 1);
    EXPECT_EQ(takeAnnouncements(), 1);
    m_monitor->moveEntryToTop(1, false);
    EXPECT_EQ(takeAnnouncements(), 1);
    m_monitor->trimHistory(false);
    EXPECT_EQ(takeAnnouncements(), 1);
    // The window is destroyed at the end of the test body, before the fixture tears down, so the
    // monitor must not keep its handle.
    m_services.manage = nullptr;
}

TEST_F(HistoryListTest, TheNewestEntryGoesWhenTheClipboardIsEmptiedRightAfterItsCopy)
{
    captureSettings().clearLastOnReset = 1;
    pump(550);   // past the quiet period after the start
    copyText("kept");
    copyText("copied then emptied");
    // Each wait is on the services' sensitivePresent record growing, the sign that the monitor has
    // handled the emptied clipboard.
    const size_t before = m_services.sensitivePresent.size();
    m_writer.empty();
    ASSERT_TRUE(pumpUntil([&] { return m_services.sensitivePresent.size() > before; }, 5000));
    // The copy made just before the emptying is removed, and the one before it stays.
    EXPECT_EQ(texts(), std::vector<std::string>{"kept"});

    // Emptied two changes later: the copy was followed by content kept out.
    copyText("copied, then marked content");
    // Content marked with the Clipboard Viewer Ignore format is not captured, yet it is a change
    // between the copy and the emptying, so the copy stays.
    copy({textItem("marked"), bytesItem(registeredFormat("Clipboard Viewer Ignore"), {0})});
    const size_t later = m_services.sensitivePresent.size();
    m_writer.empty();
    ASSERT_TRUE(pumpUntil([&] { return m_services.sensitivePresent.size() > later; }, 5000));
    EXPECT_EQ(texts(), (std::vector<std::string>{"copied, then marked content", "kept"}));

    // Off: nothing is removed.
    captureSettings().clearLastOnReset = 0;
    copyText("with the setting off");
    const size_t off = m_services.sensitivePresent.size();
    m_writer.empty();
    ASSERT_TRUE(pumpUntil([&] { return m_services.sensitivePresent.size() > off; }, 5000));
    // Three entries: "kept", the copy before the marked content, and the one copied with the
    // setting off.
    EXPECT_EQ(m_monitor->entryCount(), 3);
}

TEST_F(HistoryListTest, NothingIsRemovedWhenTheClipboardIsEmptiedWithinTheQuietPeriod)
{
    captureSettings().clearLastOnReset = 1;
    // Restarting the monitor opens a new quiet period, and both the copy and the emptying fall
    // inside it.
    m_monitor.reset();
    startMonitor();
    copyText("right after the start");
    const size_t before = m_services.sensitivePresent.size();
    m_writer.empty();
    ASSERT_TRUE(pumpUntil([&] { return m_services.sensitivePresent.size() > before; }, 5000));
    EXPECT_EQ(m_monitor->entryCount(), 1);
}

TEST_F(HistoryListTest, OldEntriesExpireByAge)
{
    for (int i = 2; i >= 0; --i)
        m_monitor->insertEntryOwned(new ClipboardEntry(std::to_string(i).c_str()), 0, true);
    // Index 2 is two hours old, index 1 ten minutes.
    m_monitor->entryAt(2)->timestamp -= 2ULL * 60 * 600000000ULL;
    m_monitor->entryAt(1)->timestamp -= 10ULL * 600000000ULL;
    // Older than 60 minutes matches only the two-hour entry, older than 5 matches both, and a
    // limit of 0 matches nothing.
    EXPECT_EQ(m_monitor->countEntriesOlderThan(60), 1);
    EXPECT_EQ(m_monitor->countEntriesOlderThan(5), 2);
    EXPECT_EQ(m_monitor->countEntriesOlderThan(0), 0);

    captureSettings().ageClearMinutes = 60;
    m_monitor->expireOldEntries();
    EXPECT_EQ(m_monitor->entryCount(), 3);   // "ageclear" is off
    captureSettings().ageClear = 1;
    m_monitor->expireOldEntries();
    // With ageclear on, the entry older than 60 minutes, "2", is removed.
    EXPECT_EQ(texts(), (std::vector<std::string>{"0", "1"}));
}

TEST_F(HistoryListTest, APublishedDuplicateMergesIntoTheListedEntry)
{
    for (const char* text : {"a", "dup", "b"})
        m_monitor->insertEntryOwned(new ClipboardEntry(text), 0, true);
    ClipboardEntry* listed = m_monitor->entryAt(1);
    ClipboardEntry published("dup");
    // The listed entry with the same text is moved to the top and returned; an unlisted text or
    // null gives null.
    EXPECT_EQ(m_monitor->mergeIntoDuplicate(&published), listed);
    EXPECT_EQ(texts(), (std::vector<std::string>{"dup", "b", "a"}));

    ClipboardEntry unknown("not listed");
    EXPECT_EQ(m_monitor->mergeIntoDuplicate(&unknown), nullptr);
    EXPECT_EQ(m_monitor->mergeIntoDuplicate(nullptr), nullptr);
}

TEST_F(HistoryListTest, AWrittenBackEntryMovesUpAndSilencesTheCopySoundBriefly)
{
    captureSettings().playWavCopy = 1;
    pump(550);
    for (const char* text : {"first", "second"})
        copyText(text);
    ASSERT_EQ(m_services.sounds.size(), 2u);
    ClipboardEntry* first = m_monitor->entryAt(1);
    const int trayRefreshes = m_services.trayRefreshes;
    // The written-back entry moves to the top, becomes current and refreshes the tray.
    m_monitor->promoteWrittenEntry(first, GetClipboardSequenceNumber(), false);
    EXPECT_EQ(texts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(m_monitor->currentEntry().get(), first);
    EXPECT_GT(m_services.trayRefreshes, trayRefreshes);

    // A copy right after the write-back plays no sound.
    copyText("third");
    // The write-back silences the copy sound only briefly; after 550 ms the next copy plays again.
    EXPECT_EQ(m_services.sounds.size(), 2u);
    pump(550);
    copyText("fourth");
    EXPECT_EQ(m_services.sounds.size(), 3u);

    ClipboardEntry unlisted("x");
    // An entry that is not in the list is ignored, and the top stays "fourth".
    m_monitor->promoteWrittenEntry(&unlisted, 0, false);
    EXPECT_EQ(entryText(0), "fourth");
}

namespace {

// Gives every format the same two bytes.
class FixedFacetSource : public FacetDataSource
{
public:
    // Every format reads as a two-byte block, so each name passed to captureFacets gets a facet.
    bool readFormat(const char*, MemBlock& out) override
    {
        out.resize(2);
        static_cast<unsigned char*>(out.getMemory())[0] = 0x42;
        return true;
    }
};

// A text entry with a facet for each name in formats, as if captured from a clipboard holding them
// all.
ClipboardEntry* textEntryWithFormats(const char* text, const std::vector<String>& formats)
{
    auto* entry = new ClipboardEntry(text);
    FixedFacetSource source;
    entry->captureFacets(formats, 0, 0, source);
    return entry;
}

}

TEST(DuplicateRankingTest, TheFirstExactMatchWinsElseTheNewestOfTheHighestRank)
{
    const struct
    {
        std::vector<uint32_t> kinds;   // by index, newest first
        int index;
        uint32_t kind;
        int stoppedAt;                 // -1: the scan ran to the end
    } cases[] = {
        {{3, 2, 1, 1}, 2, 1, 2},
        {{3, 3, 0}, 0, 3, -1},
        {{0, 3, 2, 2}, 2, 2, -1},
        {{1, 2}, 0, 1, 0},
        {{0, 0}, -1, 0, -1},
    };
    // Kind 1 ends the scan at once. Otherwise kind 2 outranks kind 3, the first (newest) of equal
    // kinds stays, and kind 0 never matches, so in {0,3,2,2} index 2 wins.
    for (const auto& c : cases) {
        DuplicateMatch match;
        int stoppedAt = -1;
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            if (updateBestMatch(match, static_cast<int>(i), c.kinds[i], false)) {
                stoppedAt = static_cast<int>(i);
                break;
            }
        }
        EXPECT_EQ(match.index, c.index);
        EXPECT_EQ(match.kind, c.kind);
        EXPECT_EQ(stoppedAt, c.stoppedAt);
    }

    // Strong matches only: weak kinds are passed over.
    DuplicateMatch strong;
    EXPECT_FALSE(updateBestMatch(strong, 0, 3, true));
    EXPECT_EQ(strong.index, -1);
    // Kind 2 counts as strong and is taken.
    EXPECT_FALSE(updateBestMatch(strong, 1, 2, true));
    EXPECT_EQ(strong.index, 1);
}

TEST_F(HistoryListTest, TheCapturePromotesTheBestDuplicate)
{
    const std::vector<String> textAndApp = {String("CF_UNICODETEXT"), String("Quibo Test Application Format")};
    // Index 5: the same text with the same formats; index 2: with more.
    m_monitor->insertEntryOwned(new ClipboardEntry("same"), 0, true);
    for (const char* text : {"x4", "x3"})
        m_monitor->insertEntryOwned(new ClipboardEntry(text), 0, true);
    m_monitor->insertEntryOwned(textEntryWithFormats("same", textAndApp), 0, true);
    for (const char* text : {"x1", "x0"})
        m_monitor->insertEntryOwned(new ClipboardEntry(text), 0, true);
    ClipboardEntry* exact = m_monitor->entryAt(5);
    // Copying "same" promotes the index 5 entry over the newer one at index 2 and adds nothing, so
    // there are still six.
    copyText("same");
    EXPECT_EQ(m_monitor->entryCount(), 6);
    EXPECT_EQ(m_monitor->entryAt(0), exact);

    // Only entries with fewer formats than the clipboard: the newest wins.
    m_monitor->insertEntryOwned(new ClipboardEntry("more"), 0, true);
    m_monitor->insertEntryOwned(new ClipboardEntry("y"), 0, true);
    m_monitor->insertEntryOwned(new ClipboardEntry("more"), 0, true);
    m_monitor->insertEntryOwned(new ClipboardEntry("z"), 0, true);
    ClipboardEntry* newest = m_monitor->entryAt(1);
    // The clipboard holds the text and the application format, more than either "more" entry; the
    // newer one, at index 1, is promoted and the count stays ten.
    copy({textItem("more"), bytesItem(registeredFormat("Quibo Test Application Format"), {7})});
    EXPECT_EQ(m_monitor->entryCount(), 10);
    EXPECT_EQ(m_monitor->entryAt(0), newest);
    // It took the clipboard's formats.
    EXPECT_EQ(newest->compareFacetNames(textAndApp), 1);
}

namespace {

// Records what the history tells the plug-in host's facet sessions: the
// texts of the list after each change, and the session of each monitor's
// turn with the entry it was opened for.
class RecordingFacetSessions : public CaptureFacetSessions
{
public:
    // Records the entry's index and text, and accepts the session.
    bool beginCaptureFacetSession(ClipboardEntry* entry, int index) override
    {
        events.push_back("begin " + std::to_string(index) + " " + entry->textValue().getValueSafe());
        return true;
    }
    void endCaptureFacetSession() override { events.push_back("end"); }
    void historyListChanged(const HistoryList& history) override
    {
        std::string list;
        for (const auto& entry : history)
            list += entry->textValue().getValueSafe() + std::string(",");
        events.push_back("list " + list);
    }
    // Returns the events since the last take and empties the record.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    std::vector<std::string> events;
};

}

TEST_F(HistoryListTest, EveryChangeOfTheListReachesTheFacetSessions)
{
    RecordingFacetSessions sessions;
    // Installs the recorder and keeps the previous sessions to put back at the end.
    CaptureFacetSessions* previous = setCaptureFacetSessions(&sessions);
    // Two plug-in monitors, so one capture gives two turns.
    RegisteredMonitor first;
    RegisteredMonitor second;

    copyText("a");
    EXPECT_EQ(sessions.take(), (std::vector<std::string>{"list a,", "begin 0 a", "end", "begin 0 a", "end"}))
        << "each monitor's turn has its own session";
    m_monitor->insertEntryOwned(new ClipboardEntry("b"), 0, true);
    m_monitor->insertEntryOwned(new ClipboardEntry("c"), 99, true);
    // Each insert reports the whole list once.
    EXPECT_EQ(sessions.take(), (std::vector<std::string>{"list b,a,", "list b,a,c,"}));
    m_monitor->moveEntry(0, 2);
    // moveEntry(1, 1) and moveEntryToTop(0) leave the order unchanged, so only the first and last
    // moves are reported.
    m_monitor->moveEntry(1, 1);
    m_monitor->moveEntryToTop(0, true);
    m_monitor->moveEntryToTop(2, true);
    EXPECT_EQ(sessions.take(), (std::vector<std::string>{"list a,b,c,", "list c,a,b,"}))
        << "moves that leave the list as it was are not told";
    m_monitor->removeEntryAt(1);
    // Index 7 is out of range: nothing changes and nothing is reported.
    m_monitor->removeEntryAt(7);
    EXPECT_EQ(sessions.take(), (std::vector<std::string>{"list c,b,"}));
    m_monitor->removeAllEntries();
    // Removes from the bottom up and reports each removal: "c,b" becomes "c", then empty.
    EXPECT_EQ(sessions.take(), (std::vector<std::string>{"list c,", "list "}));

    setCaptureFacetSessions(previous);
}
