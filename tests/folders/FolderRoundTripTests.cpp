/*
 * Saves a small text entry with a title and the sensitive flag to its folder and loads it into a
 * fresh entry. It then checks that content, title, flag, storage class and hash come back, and
 * that the loaded entry has nothing marked dirty.
 */
#include "FolderTestSupport.h"

#include "entries/ClipboardBitmapEntry.h"
#include "entries/ClipboardFileListEntry.h"
#include "entries/EntryFolder.h"
#include "entries/GenericClipboardEntry.h"

#include <gtest/gtest.h>

namespace {

std::string contentText(ClipboardEntry& entry)
{
    ContentResult result;
    entry.getContent(result, anyRequest());
    // A failed read yields "<status N>", so a mismatch shows the status in the assertion message
    // instead of an empty text.
    return result.status == ContentOk ? textOf(result.ref) : std::string("<status ") + std::to_string(result.status) + ">";
}

std::string contentBytes(ClipboardEntry& entry)
{
    ContentResult result;
    entry.getContent(result, anyRequest());
    if (result.status != ContentOk || !result.ref.bytes())
        return "<none>";
    return std::string(static_cast<const char*>(result.ref.bytes()), static_cast<size_t>(result.ref.byteSize()));
}

} // namespace

TEST(FolderRoundTrip, SmallTextComesBackWithTitleAndSensitiveFlag)
{
    HistoryFolder history;
    ClipboardEntry entry("Hello, folder!");
    entry.setTitle("Note & more");
    entry.setSensitive(true);
    ASSERT_TRUE(listed(entry).saveFolder());

    ClipboardEntry loaded;
    // invalid starts at 7, so the check below proves loadEntryFolder wrote 0 rather than leaving
    // it untouched.
    int invalid = 7;
    ASSERT_TRUE(loaded.loadEntryFolder(entry.folderPath.getValue(), &invalid));
    EXPECT_EQ(invalid, 0);
    EXPECT_EQ(contentText(loaded), "Hello, folder!");
    EXPECT_STREQ(loaded.title.getValue(), "Note & more");
    EXPECT_EQ(loaded.sensitive, 1u);
    EXPECT_EQ(loaded.storageClass, 0);
    EXPECT_EQ(loaded.winnerHash, entry.winnerHash);
    EXPECT_EQ(loaded.metaDirty, 0u);
    EXPECT_EQ(loaded.viewCacheDirty, 0u);
}
