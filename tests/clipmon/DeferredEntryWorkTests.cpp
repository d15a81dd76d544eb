/*
 * Tests the deferred work that rebuilds stale entry views while the user is idle, firing the
 * monitor's deferred-work timer by hand through DrivenMonitor. The fixture switches storage to
 * permanent folders before the base setup and drops that setting after teardown, so entries are
 * written to disk. addStaleEntry writes a large text entry, deletes its SNIPPET file and lists a
 * reloaded copy at the top. Each fire returns the delay the timer is rearmed with: 1000 after a
 * repair, 5000 while the user is busy, and -1 when nothing is left.
 */
#include "clipmon/DrivenMonitor.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/EntryFactory.h"
#include "entries/storage/StorageProviders.h"
#include "fixtures/StorageSetting.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Appends numbered lines until the text passes 70000 characters; the seed makes texts built with
// different seeds differ.
std::string largeText(char seed)
{
    std::string text;
    for (int line = 0; text.size() < 70000; ++line)
        text += std::string("line ") + seed + " " + std::to_string(line) + " of a large clipboard text\r\n";
    return text;
}

class DeferredWorkTest : public DrivenMonitorTest
{
protected:
    void SetUp() override
    {
        // The storage setting exists before the base SetUp builds the monitor and is dropped only
        // after TearDown has destroyed it, so the monitor's whole life runs in permanent mode.
        m_storage = std::make_unique<StorageSetting>(StorageMode::Permanent, m_folder.path());
        DrivenMonitorTest::SetUp();
    }
    void TearDown() override
    {
        DrivenMonitorTest::TearDown();
        m_storage.reset();
    }

    // A large text entry shown from its folder after its SNIPPET was lost,
    // as after a crash between two writes: its view is stale until its
    // payload is read again. Listed at the top of the history.
    ClipboardEntry* addStaleEntry(char seed)
    {
        ClipboardEntry written(largeText(seed).c_str());
        written.commitToHistory();
        const std::string folder = written.folderPath.getValueSafe();
        EXPECT_FALSE(folder.empty());
        // Deleting the SNIPPET file is what leaves the reloaded entry's view stale, as the check
        // after the insert confirms.
        EXPECT_TRUE(DeleteFileA((folder + "\\SNIPPET").c_str()));
        std::shared_ptr<ClipboardEntry> loaded(createEntryOfType(TextEntryType));
        int invalid = 0;
        EXPECT_TRUE(loaded->loadEntryFolder(folder.c_str(), &invalid));
        // Shared insert at index 0 with the third argument true, the form the plug-in host's
        // inserts use; the returned pointer is the listed entry.
        ClipboardEntry* listed = m_monitor->insertEntryShared(loaded, 0, true);
        EXPECT_TRUE(listed->needsCacheRepair());
        return listed;
    }

    static bool hasSnippetFile(ClipboardEntry* entry)
    {
        return testFileExists(std::string(entry->folderPath.getValueSafe()) + "\\SNIPPET");
    }

    std::unique_ptr<StorageSetting> m_storage;
};

}

TEST_F(DeferredWorkTest, StaleEntriesAreRepairedOnePerStepNewestFirstWhenIdle)
{
    ClipboardEntry* older = addStaleEntry('a');
    m_monitor->insertEntryOwned(new ClipboardEntry("small and fresh"), 0, true);
    ClipboardEntry* newer = addStaleEntry('b');
    ASSERT_EQ(m_monitor->entryCount(), 3);

    // The newer stale entry, at index 0, is repaired first; the small fresh entry between the two
    // never needs repair.
    EXPECT_EQ(m_driven->fire(DrivenMonitor::kDeferredWorkTimer), 1000);
    EXPECT_FALSE(newer->needsCacheRepair());
    EXPECT_FALSE(newer->snippet.isEmpty());
    EXPECT_TRUE(hasSnippetFile(newer)) << "the repaired view is saved in the folder";
    EXPECT_TRUE(older->needsCacheRepair()) << "one entry per step";

    EXPECT_EQ(m_driven->fire(DrivenMonitor::kDeferredWorkTimer), 1000);
    EXPECT_FALSE(older->needsCacheRepair());
    EXPECT_TRUE(hasSnippetFile(older));
    EXPECT_FALSE(older->currentContent) << "the large payload leaves memory again";

    // Nothing left: the timer stays off until something arms it again.
    EXPECT_EQ(m_driven->fire(DrivenMonitor::kDeferredWorkTimer), -1);
    // A capture rearms the timer with the 5000 ms pause even though no entry is stale.
    copyText("a copy");
    EXPECT_EQ(m_driven->armed(DrivenMonitor::kDeferredWorkTimer), 5000) << "every capture sets the pause again";
}

TEST_F(DeferredWorkTest, NothingIsRepairedWhileTheUserIsBusy)
{
    ClipboardEntry* stale = addStaleEntry('c');
    const char* const cases[] = {"a bundle job", "a menu", "the Search & Manage window"};
    // Turns one of three busy conditions on or off: a running job, an open menu in the test
    // services, or a manage window set to the writer's window.
    auto setBusy = [this](int which, bool on) {
        if (which == 0)
            m_monitor->setJobBusy(on);
        else if (which == 1)
            m_services.menu = on;
        else
            m_services.manage = on ? m_writer.window() : nullptr;
    };
    for (int which = 0; which < 3; ++which) {
        setBusy(which, true);
        // While any condition is on, each fire rearms at the 5000 ms pause instead of doing a
        // step.
        EXPECT_EQ(m_driven->fire(DrivenMonitor::kDeferredWorkTimer), 5000) << cases[which];
        EXPECT_EQ(m_driven->fire(DrivenMonitor::kDeferredWorkTimer), 5000) << cases[which] << ": still waiting";
        EXPECT_TRUE(stale->needsCacheRepair()) << cases[which];
        setBusy(which, false);
    }
    // With all three conditions off again, one fire repairs the entry and rearms at 1000.
    EXPECT_EQ(m_driven->fire(DrivenMonitor::kDeferredWorkTimer), 1000);
    EXPECT_FALSE(stale->needsCacheRepair());
}

TEST_F(DeferredWorkTest, ARepairThatFailsIsNotTriedAgainInTheSameRun)
{
    ClipboardEntry* blocked = addStaleEntry('f');
    // A folder where the SNIPPET file belongs: the repaired view cannot be
    // saved.
    ASSERT_TRUE(CreateDirectoryA((std::string(blocked->folderPath.getValueSafe()) + "\\SNIPPET").c_str(), nullptr));

    EXPECT_EQ(m_driven->fire(DrivenMonitor::kDeferredWorkTimer), 1000);
    ASSERT_TRUE(blocked->needsCacheRepair()) << "the view is still unsaved";
    // The failed entry is passed over on the next fire, so nothing is left to do and the timer
    // goes off even though the entry is still stale.
    EXPECT_EQ(m_driven->fire(DrivenMonitor::kDeferredWorkTimer), -1);
}
