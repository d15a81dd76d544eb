/*
 * Tests that a reloaded entry whose folder lost a derived view file reports that its cache needs
 * repair, and that repairCache rebuilds that file from the payload. reloadedFrom saves an entry's
 * folder, lets a callback damage it, then loads a new entry of the same type code from that
 * folder, much as a restart would. A successful repair clears cacheStale, writes the file back and
 * lets the payload leave memory. When the payload file itself is gone, repair returns 0, sets
 * cacheStale to -1 and is not tried again. A view file that is only unsaved, flagged through
 * viewCacheDirty, is also written again.
 */
#include "entries/FolderTestSupport.h"

#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/EntryFactory.h"
#include "fixtures/PixelPattern.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An entry written to its folder and loaded back, as after a restart;
// breakFolder damages the folder in between.
template <class Break>
std::unique_ptr<ClipboardEntry> reloadedFrom(ClipboardEntry& written, Break breakFolder)
{
    // A failed save or load yields null, so the caller's ASSERT_TRUE ends that case.
    if (!listed(written).saveFolder())
        return nullptr;
    breakFolder(folderOf(written));
    // The new object is made from the written entry's type code, so a bitmap comes back as a
    // bitmap entry and loads its own files.
    std::unique_ptr<ClipboardEntry> loaded(createEntryOfType(written.typeCode()));
    int invalid = 0;
    if (!loaded->loadEntryFolder(folderOf(written).c_str(), &invalid))
        return nullptr;
    listed(*loaded);
    return loaded;
}

template <class Break>
std::unique_ptr<ClipboardEntry> largeTextFromFolder(const std::string& text, Break breakFolder)
{
    ClipboardEntry written(text.c_str());
    return reloadedFrom(written, breakFolder);
}

void deleteFile(const std::string& path)
{
    DeleteFileW(toWide(path).c_str());
}

// Returns the full path of the first file whose name starts with "MAIN.", or an empty string when
// there is none.
std::string mainFileOf(const std::string& folder)
{
    for (const std::string& name : filesIn(folder)) {
        // rfind searching from position 0 can only match at the start, so this is a prefix test.
        if (name.rfind("MAIN.", 0) == 0)
            return folder + "\\" + name;
    }
    return "";
}

}

TEST(CacheRepair, AStaleViewIsRebuiltFromThePayloadAndSavedAgain)
{
    HistoryFolder history;
    const std::vector<uint32_t> pixels = pixelPattern(300, 60);
    // The text is long enough to count as large, so its folder holds a SNIPPET file next to the
    // payload.
    ClipboardEntry text(repeatedText(70000).c_str());
    PersistedClipboardBitmapEntry bitmap(300, 60, pixels.data());
    const struct
    {
        const char* what;
        ClipboardEntry* written;
        const char* lostFile;
    } cases[] = {
        {"a large text without its snippet", &text, "SNIPPET"},
        {"a large bitmap without its thumbnail", &bitmap, "THUMB"},
    };
    // Each case deletes a different derived file but expects the same repair path.
    for (const auto& c : cases) {
        std::unique_ptr<ClipboardEntry> entry =
            reloadedFrom(*c.written, [&](const std::string& folder) { deleteFile(folder + "\\" + c.lostFile); });
        ASSERT_TRUE(entry) << c.what;
        ASSERT_TRUE(entry->needsCacheRepair()) << c.what;

        EXPECT_EQ(entry->repairCache(), 1) << c.what;
        EXPECT_EQ(entry->cacheStale, 0) << c.what;
        EXPECT_FALSE(entry->needsCacheRepair()) << c.what;
        EXPECT_TRUE(fileThere(inFolder(*entry, c.lostFile))) << c.what;
        EXPECT_FALSE(entry->currentContent) << c.what << ": the payload leaves memory again";
        EXPECT_EQ(entry->repairCache(), 1) << c.what << ": nothing left to do";
    }
}

TEST(CacheRepair, AnUnreachablePayloadIsGivenUpForGood)
{
    HistoryFolder history;
    std::unique_ptr<ClipboardEntry> entry =
        largeTextFromFolder(repeatedText(70002), [](const std::string& folder) { deleteFile(folder + "\\SNIPPET"); });
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->needsCacheRepair());
    // With the MAIN. payload file deleted, the snippet cannot be rebuilt.
    deleteFile(mainFileOf(folderOf(*entry)));

    EXPECT_EQ(entry->repairCache(), 0);
    EXPECT_EQ(entry->cacheStale, -1);
    EXPECT_FALSE(entry->needsCacheRepair());
    // Once cacheStale is -1, needsCacheRepair is false and a further call reports success without
    // trying.
    EXPECT_EQ(entry->repairCache(), 1);
}

TEST(CacheRepair, AViewThatIsOnlyUnsavedIsWrittenAgain)
{
    HistoryFolder history;
    std::unique_ptr<ClipboardEntry> entry = largeTextFromFolder(repeatedText(70003), [](const std::string&) {});
    ASSERT_TRUE(entry);
    ASSERT_FALSE(entry->needsCacheRepair());
    deleteFile(inFolder(*entry, "SNIPPET"));
    // The snippet file is gone but cacheStale is not set, so only this dirty flag makes the entry
    // need repair.
    entry->viewCacheDirty = 1;
    ASSERT_TRUE(entry->needsCacheRepair());

    EXPECT_EQ(entry->repairCache(), 1);
    EXPECT_TRUE(fileThere(inFolder(*entry, "SNIPPET")));
    EXPECT_EQ(entry->cacheStale, 0);
}
