/*
 * Tests how entry folders are placed under a parent. createFolderWithVariants takes the requested
 * name and, when that name is taken, the next free "-N" suffix. moveFolderWithVariants handles a
 * clash at the target the same way. A missing parent makes both calls fail at once, leaving the
 * output empty and the source in place. Two entries saved within the same second end up in folders
 * whose names differ only by that suffix.
 */
#include "entries/FolderTestSupport.h"

#include "entries/folder/EntryFolder.h"
#include "entries/folder/FolderPlacement.h"

#include <gtest/gtest.h>

TEST(FolderPlacement, TakenNamesGetNumberedVariants)
{
    ScratchFolder root;
    String first, second, third;
    // Three calls ask for the same name: the first gets it bare, the second "-1" and the third
    // "-2". A trailing backslash on the parent does not change the result.
    ASSERT_TRUE(createFolderWithVariants(root.path().c_str(), "CLIP-20240101-120000", first));
    ASSERT_TRUE(createFolderWithVariants(root.path().c_str(), "CLIP-20240101-120000", second));
    ASSERT_TRUE(createFolderWithVariants((root.path() + "\\").c_str(), "CLIP-20240101-120000", third));
    EXPECT_EQ(std::string(first.getValue()), root.file("CLIP-20240101-120000"));
    EXPECT_EQ(std::string(second.getValue()), root.file("CLIP-20240101-120000-1"));
    EXPECT_EQ(std::string(third.getValue()), root.file("CLIP-20240101-120000-2"));

    const std::string target = root.file("target");
    // The target already holds the bare name, so the move of first has to pick a numbered variant.
    CreateDirectoryW(toWide(target).c_str(), nullptr);
    CreateDirectoryW(toWide(target + "\\CLIP-20240101-120000").c_str(), nullptr);
    String moved;
    ASSERT_TRUE(moveFolderWithVariants(first.getValue(), target.c_str(), moved));
    EXPECT_EQ(std::string(moved.getValue()), target + "\\CLIP-20240101-120000-1");
    // second is already named "...-1", and "...-1" is also free in the target only as "...-1-1",
    // so the suffix is appended to the moved folder's own name rather than renumbered.
    ASSERT_TRUE(moveFolderWithVariants(second.getValue(), (target + "\\").c_str(), moved));
    EXPECT_EQ(std::string(moved.getValue()), target + "\\CLIP-20240101-120000-1-1") << "a moved folder keeps its name";
}

TEST(FolderPlacement, MissingParentFailsAtOnce)
{
    ScratchFolder root;
    String made;
    // The start tick is taken before both failing calls, so the bound below covers both of them.
    const DWORD start = GetTickCount();
    EXPECT_FALSE(createFolderWithVariants(root.file("missing").c_str(), "CLIP-20240101-120000", made));
    EXPECT_TRUE(made.isEmpty());
    const std::string folder = root.file("CLIP-20240101-120000");
    CreateDirectoryW(toWide(folder).c_str(), nullptr);
    EXPECT_FALSE(moveFolderWithVariants(folder.c_str(), root.file("missing").c_str(), made));
    EXPECT_TRUE(fileThere(folder));
    // A 2000 ms limit shows the calls give up instead of trying suffix after suffix against a
    // parent that does not exist.
    EXPECT_LT(GetTickCount() - start, 2000u) << "no other number can fix a missing parent";
}

TEST(FolderPlacement, EntriesOfTheSameSecondGetSuffixedFolders)
{
    // Saved within one second, unless the clock turns over in between.
    for (int attempt = 0; attempt < 3; ++attempt) {
        HistoryFolder history;
        SYSTEMTIME before{}, after{};
        GetLocalTime(&before);
        ClipboardEntry a("a");
        ClipboardEntry b("b");
        ASSERT_TRUE(listed(a).saveFolder());
        ASSERT_TRUE(listed(b).saveFolder());
        GetLocalTime(&after);
        if (before.wSecond != after.wSecond)
            continue;
        // Both saves fell within one second, so both asked for the same timestamped name, and b
        // got a's name plus "-1".
        EXPECT_EQ(std::string(b.folderName().getValue()), std::string(a.folderName().getValue()) + "-1");
        String time;
        EXPECT_TRUE(parseEntryFolderTime(a, time));
        return;
    }
    GTEST_SKIP() << "the clock kept turning over between two saves";
}
