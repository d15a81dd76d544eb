/*
 * Tests crash recovery of plug-in staging. Each case writes staged files, a transaction record and
 * the pending install list into a fresh StagingFolder, runs recoverStagingTransaction or
 * recoverPluginTransactions, and compares every file left by name and content. Depending on the
 * record and on whether the name is queued, recovery either finishes, deleting the record and the
 * ".rollback" and ".next" files, or rolls back to the rollback copies or to nothing. Further tests
 * cover listing records and discarding one plug-in's staged files.
 */
#include "StagingFolder.h"

#include "fixtures/WideStrings.h"
#include "update/PendingLists.h"
#include "update/StagingTransactions.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Files = std::map<std::string, std::string>;

// ASSERT in a void helper returns from the helper only; the calling test goes on to its EXPECTs.
void writeAll(const StagingFolder& staging, const Files& files)
{
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE(staging.write(name, bytes)) << name;
}

// Maps every name in the staging folder to its bytes, so a comparison also catches files that
// should have gone.
Files readAll(const StagingFolder& staging)
{
    Files files;
    for (const std::string& name : staging.names())
        files[name] = staging.read(name);
    return files;
}

TEST(StagingRecovery, RecordsDecideFinishOrRollBack)
{
    // Each case lists the whole folder before and after, so a leftover or a missing file fails.
    // The install list is matched without regard to case: "FOO.KOC" counts as Foo.koc queued. A
    // record that is not three space-separated digits of 0 or 1, or whose rollback copy is
    // missing, makes recovery return false and touch nothing.
    const struct
    {
        const char* what;
        Files before;
        bool recovered;
        Files after;
    } cases[] = {
        {"1 1 0 with the name queued is finished",
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.sig", "newsig"}, {"Foo.koc.incoming.rollback", "old"},
          {"Foo.koc.incoming.sig.rollback", "oldsig"}, {"Foo.koc.incoming.next", "x"}, {"Foo.koc.incoming.sig.next", "y"},
          {"Foo.koc.incoming.transaction", "1 1 0"}, {kPendingInstallListName, "FOO.KOC\r\n"}},
         true,
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.sig", "newsig"}, {kPendingInstallListName, "FOO.KOC\r\n"}}},
        {"1 0 0 not queued restores the payload and deletes the sidecar",
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.sig", "newsig"}, {"Foo.koc.incoming.rollback", "old"},
          {"Foo.koc.incoming.transaction", "1 0 0"}, {kPendingInstallListName, "Bar.koc\r\n"}},
         true,
         {{"Foo.koc.incoming", "old"}, {kPendingInstallListName, "Bar.koc\r\n"}}},
        {"1 0 0 without an install list rolls back",
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.rollback", "old"}, {"Foo.koc.incoming.transaction", "1 0 0"}},
         true,
         {{"Foo.koc.incoming", "old"}}},
        {"0 0 1 rolls back even when queued",
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.sig", "newsig"}, {"Foo.koc.incoming.transaction", "0 0 1"},
          {kPendingInstallListName, "Foo.koc\r\n"}},
         true,
         {{kPendingInstallListName, "Foo.koc\r\n"}}},
        {"a rollback copy missing leaves everything",
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.transaction", "1 0 1"}},
         false,
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.transaction", "1 0 1"}}},
        {"2 0 0 is invalid",
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.rollback", "old"}, {"Foo.koc.incoming.transaction", "2 0 0"}},
         false,
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.rollback", "old"}, {"Foo.koc.incoming.transaction", "2 0 0"}}},
        {"1 1 is invalid",
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.transaction", "1 1"}},
         false,
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.transaction", "1 1"}}},
        {"an empty record is invalid",
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.sig", "s"}, {"Foo.koc.incoming.transaction", ""}},
         false,
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.sig", "s"}, {"Foo.koc.incoming.transaction", ""}}},
        {"no record leaves leftovers to the next staging",
         {{"Foo.koc.incoming", "old"}, {"Foo.koc.incoming.next", "new"}},
         true,
         {{"Foo.koc.incoming", "old"}, {"Foo.koc.incoming.next", "new"}}},
    };
    for (const auto& c : cases) {
        StagingFolder staging;
        writeAll(staging, c.before);
        // Recovery is given the plug-in name; its staged files are that name plus ".incoming" and
        // further suffixes.
        EXPECT_EQ(c.recovered, recoverStagingTransaction(staging.folder(), "Foo.koc")) << c.what;
        EXPECT_EQ(c.after, readAll(staging)) << c.what;
    }
}

TEST(StagingRecovery, AnUnreadableInstallListStopsTheRecovery)
{
    StagingFolder staging;
    const Files files = {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.transaction", "0 0 0"}, {kPendingInstallListName, "Foo.koc\n"}};
    writeAll(staging, files);
    {
        // Held without sharing, the list cannot be read, so both entry points refuse and the
        // folder stays exactly as written.
        UnreadableFile list(staging.file(kPendingInstallListName));
        ASSERT_TRUE(list.isHeld());
        EXPECT_FALSE(recoverStagingTransaction(staging.folder(), "Foo.koc"));
        EXPECT_FALSE(recoverPluginTransactions(staging.folder()));
    }
    EXPECT_EQ(files, readAll(staging));
    // Once the handle is gone the "0 0 0" record is resolved with the name queued: only the record
    // is deleted.
    EXPECT_TRUE(recoverPluginTransactions(staging.folder()));
    EXPECT_EQ((Files{{"Foo.koc.incoming", "new"}, {kPendingInstallListName, "Foo.koc\n"}}), readAll(staging));
}

// What each step of a staging leaves when a crash stops it there, and what
// recovery makes of it: the files, the record and the install list.
TEST(StagingRecovery, EveryCrashPointEndsInAWholePair)
{
    const Files none;
    // firstStaged is what a completed first staging leaves; queuedBefore what an earlier completed
    // staging left; rollbackCopies what an update copies aside from it.
    const Files firstStaged = {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.sig", "newsig"}, {kPendingInstallListName, "Foo.koc\r\n"}};
    const Files queuedBefore = {{"Foo.koc.incoming", "old"}, {"Foo.koc.incoming.sig", "oldsig"}, {kPendingInstallListName, "Foo.koc\r\n"}};
    const Files rollbackCopies = {{"Foo.koc.incoming.rollback", "old"}, {"Foo.koc.incoming.sig.rollback", "oldsig"}};
    // std::map::insert keeps existing keys, so added entries never overwrite ones already present.
    const auto with = [](Files files, const Files& more) {
        files.insert(more.begin(), more.end());
        return files;
    };
    const auto without = [](Files files, const std::vector<std::string>& names) {
        for (const std::string& name : names)
            files.erase(name);
        return files;
    };
    const Files nextPair = {{"Foo.koc.incoming.next", "new"}, {"Foo.koc.incoming.sig.next", "newsig"}};

    // Before the record exists, recovery leaves leftovers for the next staging; while it exists, a
    // first staging is undone to nothing unless its name is already queued, and an update goes
    // back to queuedBefore; once the record is deleted nothing changes, rollback copies included.
    const struct
    {
        const char* step;
        Files before;
        Files after;
    } cases[] = {
        // A first staging: nothing was staged or queued.
        {"first: payload moved to .next", {{"Foo.koc.incoming.next", "new"}}, {{"Foo.koc.incoming.next", "new"}}},
        {"first: sidecar written", nextPair, nextPair},
        {"first: record written", with(nextPair, {{"Foo.koc.incoming.transaction", "0 0 0"}}), none},
        {"first: payload moved in",
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.sig.next", "newsig"}, {"Foo.koc.incoming.transaction", "0 0 0"}},
         none},
        {"first: sidecar moved in",
         {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.sig", "newsig"}, {"Foo.koc.incoming.transaction", "0 0 0"}},
         none},
        {"first: name queued", with(firstStaged, {{"Foo.koc.incoming.transaction", "0 0 0"}}), firstStaged},
        {"first: record deleted", firstStaged, firstStaged},
        // An update of a queued plug-in: the previous pair must come back
        // unless the staging got past its record's deletion.
        {"update: payload moved to .next", with(queuedBefore, {{"Foo.koc.incoming.next", "new"}}),
         with(queuedBefore, {{"Foo.koc.incoming.next", "new"}})},
        {"update: sidecar written", with(queuedBefore, nextPair), with(queuedBefore, nextPair)},
        {"update: previous pair copied aside", with(with(queuedBefore, nextPair), rollbackCopies),
         with(with(queuedBefore, nextPair), rollbackCopies)},
        {"update: record written",
         with(with(with(queuedBefore, nextPair), rollbackCopies), {{"Foo.koc.incoming.transaction", "1 1 1"}}),
         queuedBefore},
        {"update: payload moved in",
         with(with(without(queuedBefore, {"Foo.koc.incoming"}), rollbackCopies),
              {{"Foo.koc.incoming", "new"}, {"Foo.koc.incoming.sig.next", "newsig"},
               {"Foo.koc.incoming.transaction", "1 1 1"}}),
         queuedBefore},
        {"update: sidecar moved in (and the name queued again)",
         with(with(firstStaged, rollbackCopies), {{"Foo.koc.incoming.transaction", "1 1 1"}}), queuedBefore},
        {"update: record deleted", with(firstStaged, rollbackCopies), with(firstStaged, rollbackCopies)},
    };
    for (const auto& c : cases) {
        StagingFolder staging;
        writeAll(staging, c.before);
        // Every crash point must recover with true, each in its own fresh folder.
        EXPECT_TRUE(recoverPluginTransactions(staging.folder())) << c.step;
        EXPECT_EQ(c.after, readAll(staging)) << c.step;
    }
}

TEST(StagingRecovery, ListingKeepsOnlyPluginNames)
{
    StagingFolder staging;
    ASSERT_TRUE(staging.write("Foo.KOC.incoming.transaction", "0 0 0"));
    ASSERT_TRUE(staging.write("x..koc.incoming.transaction", "0 0 0"));
    ASSERT_TRUE(staging.write("Bar.koc.incoming", "payload"));
    ASSERT_TRUE(CreateDirectoryW(toWide(staging.file("Dir.koc.incoming.transaction")).c_str(), nullptr));
    // Only the Foo.KOC record is listed, its name as written: the upper-case suffix is accepted,
    // "x..koc" is not, a payload without a record is not, nor a directory named like a record.
    AutoDeletePtrList<String> names;
    ASSERT_TRUE(listStagingTransactions(staging.folder(), names));
    ASSERT_EQ(1, names.getNumItems());
    EXPECT_STREQ("Foo.KOC", names.enumItem(0)->getValue());

    AutoDeletePtrList<String> none;
    // A missing folder lists nothing and counts as success, so recovery there succeeds too; an
    // empty folder path fails.
    EXPECT_TRUE(listStagingTransactions(staging.file("missing\\").c_str(), none));
    EXPECT_EQ(0, none.getNumItems());
    EXPECT_TRUE(recoverPluginTransactions(staging.file("missing\\").c_str()));
    EXPECT_FALSE(listStagingTransactions("", none));
}

TEST(StagingRecovery, DiscardDeletesEveryStagedFileOfOnePlugin)
{
    StagingFolder staging;
    for (const char* name : {"Foo.koc.incoming", "Foo.koc.incoming.sig", "Foo.koc.incoming.transaction",
                             "Foo.koc.incoming.next", "Foo.koc.incoming.rollback", "Foo.koc.incoming.sig.next",
                             "Foo.koc.incoming.sig.rollback", "Bar.koc.incoming"})
        ASSERT_TRUE(staging.write(name, "x"));
    // Given the payload path, deletes it and every file named from it, leaving Bar's; a second
    // call with nothing left still succeeds, and an empty path fails.
    EXPECT_TRUE(discardStagedPlugin(staging.file("Foo.koc.incoming").c_str()));
    EXPECT_EQ(std::vector<std::string>{"Bar.koc.incoming"}, staging.names());
    EXPECT_TRUE(discardStagedPlugin(staging.file("Foo.koc.incoming").c_str()));
    EXPECT_FALSE(discardStagedPlugin(""));
}

} // namespace
