/*
 * Checks how a large text entry restores its cached view once it is loaded back. Each test saves
 * an entry to its history folder, damages the folder, reloads it through largeTextFromFolder, then
 * calls repairCache and inspects cacheStale, needsCacheRepair and the files on disk. A missing
 * SNIPPET with the payload intact must be rebuilt and saved, a missing payload must leave the
 * entry at -1 for good, and a view only flagged unsaved must be written again.
 */
#include "FolderTestSupport.h"

#include "entries/EntryFactory.h"
#include "entries/EntryFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A large text entry written to its folder and loaded back, as after a
// restart; breakFolder damages the folder in between.
template <class Break>
std::unique_ptr<ClipboardEntry> largeTextFromFolder(const std::string& text, Break breakFolder)
{
    ClipboardEntry written(text.c_str());
    if (!listed(written).saveFolder())
        return nullptr;
    breakFolder(folderOf(written));
    std::unique_ptr<ClipboardEntry> loaded(createEntryOfType(TextEntryType));
    int invalid = 0;
    // The load reads the written entry's own folder, so it sees exactly the files that breakFolder
    // changed.
    if (!loaded->loadEntryFolder(folderOf(written).c_str(), &invalid))
        return nullptr;
    listed(*loaded);
    return loaded;
}

void deleteFile(const std::string& path)
{
    DeleteFileW(toWide(path).c_str());
}

std::string mainFileOf(const std::string& folder)
{
    for (const std::string& name : filesIn(folder)) {
        // rfind at position 0 matches only at the start, so this picks the first name beginning
        // with "MAIN."; an empty string comes back when none does.
        if (name.rfind("MAIN.", 0) == 0)
            return folder + "\\" + name;
    }
    return "";
}

}

TEST(CacheRepair, AStaleViewIsRebuiltFromThePayloadAndSavedAgain)
{
    HistoryFolder history;
    const std::string text = repeatedText(70000);
    std::unique_ptr<ClipboardEntry> entry =
        largeTextFromFolder(text, [](const std::string& folder) { deleteFile(folder + "\\SNIPPET"); });
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->needsCacheRepair());

    EXPECT_EQ(entry->repairCache(), 1);
    EXPECT_EQ(entry->cacheStale, 0);
    EXPECT_FALSE(entry->needsCacheRepair());
    EXPECT_FALSE(entry->snippet.isEmpty());
    EXPECT_TRUE(fileThere(inFolder(*entry, "SNIPPET")));
    EXPECT_FALSE(entry->currentContent) << "the payload leaves memory again";
    EXPECT_EQ(contentText(*entry), text);
    EXPECT_EQ(entry->repairCache(), 1) << "nothing left to do";
}

TEST(CacheRepair, AnUnreachablePayloadIsGivenUpForGood)
{
    HistoryFolder history;
    std::unique_ptr<ClipboardEntry> entry =
        largeTextFromFolder(repeatedText(70002), [](const std::string& folder) { deleteFile(folder + "\\SNIPPET"); });
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->needsCacheRepair());
    // Removing the payload after the load leaves the entry still asking for repair while making
    // the rebuild impossible.
    deleteFile(mainFileOf(folderOf(*entry)));

    EXPECT_EQ(entry->repairCache(), 0);
    // After a failed repair the entry is marked -1, stops asking for repair, and a further call
    // reports 1 as though nothing were left.
    EXPECT_EQ(entry->cacheStale, -1);
    EXPECT_FALSE(entry->needsCacheRepair());
    EXPECT_EQ(entry->repairCache(), 1);
}

TEST(CacheRepair, AViewThatIsOnlyUnsavedIsWrittenAgain)
{
    HistoryFolder history;
    std::unique_ptr<ClipboardEntry> entry = largeTextFromFolder(repeatedText(70003), [](const std::string&) {});
    ASSERT_TRUE(entry);
    ASSERT_FALSE(entry->needsCacheRepair());
    deleteFile(inFolder(*entry, "SNIPPET"));
    // With the SNIPPET file gone but the cache otherwise fresh, the dirty flag alone turns
    // needsCacheRepair true.
    entry->viewCacheDirty = 1;
    ASSERT_TRUE(entry->needsCacheRepair());

    EXPECT_EQ(entry->repairCache(), 1);
    EXPECT_TRUE(fileThere(inFolder(*entry, "SNIPPET")));
    EXPECT_EQ(entry->cacheStale, 0);
}
