/*
 * Tests DirectoryScan over a scratch folder: the names and directory flags it yields, the wildcard
 * mask, whether . and .. are skipped, and how it behaves at the end and on a folder that does not
 * exist. scanAll drives a scan to its end through advance and currentName.
 */
#include "base/Directories.h"
#include "base/DirectoryScan.h"
#include "fixtures/ScratchFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Name -> is a directory, for every entry the scan gives.
std::map<std::string, bool> scanAll(DirectoryScan& scan)
{
    std::map<std::string, bool> entries;
    // advance returns 0 once no entry is left, and a null name is skipped rather than stored.
    while (scan.advance()) {
        const char* name = scan.currentName();
        if (name != nullptr)
            entries[name] = scan.currentIsDirectory();
    }
    return entries;
}

}

TEST(DirectoryScan, ListsEntriesWithoutDotsAndHonoursTheMask)
{
    ScratchFolder scratch;
    ASSERT_TRUE(writeTestFile(scratch.file("a.txt"), "a"));
    ASSERT_TRUE(writeTestFile(scratch.file("\xC3\xA9.log"), "b"));
    ASSERT_TRUE(createDirectoryTree(scratch.file("sub").c_str()));

    // An empty mask lists every entry, and true skips . and ..
    DirectoryScan all(scratch.path().c_str(), "", true);
    const std::map<std::string, bool> expected = {{"a.txt", false}, {"\xC3\xA9.log", false}, {"sub", true}};
    EXPECT_EQ(scanAll(all), expected);
    // At the end it stays at the end.
    EXPECT_EQ(all.advance(), 0);

    std::string slashed = scratch.path() + "/";
    for (char& c : slashed) {
        if (c == '\\')
            c = '/';
    }
    DirectoryScan masked(slashed.c_str(), "*.txt", true);
    EXPECT_EQ(scanAll(masked), (std::map<std::string, bool>{{"a.txt", false}}));

    // A null mask also lists everything, and with false the dots are kept, so 3 entries plus . and
    // .. make 5.
    DirectoryScan withDots(scratch.path().c_str(), nullptr, false);
    const std::map<std::string, bool> entries = scanAll(withDots);
    EXPECT_EQ(entries.count("."), 1u);
    EXPECT_EQ(entries.count(".."), 1u);
    EXPECT_EQ(entries.size(), 5u);
}

TEST(DirectoryScan, CurrentNameReadsTheFirstEntryAndFailsForMissingFolders)
{
    ScratchFolder scratch;
    ASSERT_TRUE(writeTestFile(scratch.file("only.txt"), "a"));
    DirectoryScan scan(scratch.path().c_str(), "*.txt", true);
    // The first matching entry is readable right after construction, before any advance.
    ASSERT_NE(scan.currentName(), nullptr);
    EXPECT_STREQ(scan.currentName(), "only.txt");
    EXPECT_FALSE(scan.currentIsDot());
    EXPECT_EQ(scan.advance(), 0);
    EXPECT_EQ(scan.currentName(), nullptr);

    DirectoryScan missing(scratch.file("missing").c_str(), "", true);
    EXPECT_EQ(missing.currentName(), nullptr);
    EXPECT_EQ(missing.advance(), 0);
    EXPECT_FALSE(missing.currentIsDirectory());
}
