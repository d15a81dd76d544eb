/*
 * Drives hosted entry collections through the probe plug-in's host and object codes, then checks
 * what the host answers and what it leaves in the plug-in data folder. Each test opens collections
 * by name with open(), begins generations on them, adds and finishes entries, and publishes.
 * Results are read back through published entry handles, folder listings and the PUBLISHED file.
 * startHostedEntries() must run before anything reaches disk, and until then collections work in
 * memory. Some case tables run every row on one collection, so a row sees what earlier rows left
 * behind.
 */
#include "cliphost/hosted/HostedCollection.h"
#include "cliphost/hosted/HostedEntryManager.h"
#include "cliphost/hosted/HostedFixture.h"
#include "cliphost/hosted/HostedFolderSweep.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Turns an opaque handle from the host back into the HostedCollection behind it, casting through
// Dispatchable and then QuiboHostedEntryCollection, one base at a time; the handle must come from
// opening a collection.
HostedCollection* asCollection(void* collection)
{
    return static_cast<HostedCollection*>(static_cast<QuiboHostedEntryCollection*>(static_cast<Dispatchable*>(collection)));
}

TEST_F(HostedTest, OpeningTheSameNamesGivesTheSameCollectionWithTheNewPolicy)
{
    void* a = open("x");
    ASSERT_NE(a, nullptr);
    // Reopening with mode 1, 5 entries and 77 bytes returns the same handle; the policy table
    // below relies on this to change the policy of "policy" on each row.
    EXPECT_EQ(open("x", 1, 5, 77), a);
    EXPECT_NE(open("X"), a) << "names are compared byte for byte";
    // The module is part of a collection's identity, so the same name under "other" is a separate
    // collection.
    EXPECT_NE(open("x", 0, 0, 0, "other"), a);
    // An empty name and an empty module are each refused with null.
    EXPECT_EQ(open(""), nullptr);
    EXPECT_EQ(open("x", 0, 0, 0, ""), nullptr);
    EXPECT_EQ(probe().hostOnWorker(QuiboHost::HOSTED_OPEN_COLLECTION, static_cast<void*>(nullptr), kModule, "x", 0,
                                   0u, 0),
              nullptr)
        << "another thread is refused";

    // Each row gives the limits and mode passed to open, the program's storage mode, and the
    // limits and mode the collection ends up with.
    struct Case
    {
        int maxEntries;
        uint32_t maxBytes;
        int requested;
        int live;
        int entries;
        uint64_t bytes;
        int mode;
    };
    // Traced: zero limits become 1024 entries and 0x20000000 bytes, and a negative entry limit
    // also becomes 1024, while each positive limit here is kept, even 0xFFFFFFFF bytes; a
    // requested mode of 7 or -1 yields 2, and otherwise the larger of requested and live wins, so
    // requested 0 with live 1 gives 1 and requested 1 with live 2 gives 2.
    const Case cases[] = {
        {0, 0, 0, 0, 1024, 0x20000000, 0},   {-3, 5, 1, 0, 1024, 5, 1},     {7, 0xFFFFFFFF, 7, 0, 7, 0xFFFFFFFF, 2},
        {1, 1, -1, 0, 1, 1, 2},               {2, 2, 0, 1, 2, 2, 1},          {3, 3, 1, 2, 3, 3, 2},
    };
    for (const Case& c : cases) {
        // The trace value is requested times ten plus live, so the row with requested -1 shows as
        // -10.
        SCOPED_TRACE(c.requested * 10 + c.live);
        // The provider installed in SetUp returns liveMode, so it is set before the reopened
        // collection's mode is read.
        liveMode = c.live;
        HostedCollection* collection = asCollection(open("policy", c.requested, c.maxEntries, c.maxBytes));
        ASSERT_NE(collection, nullptr);
        EXPECT_EQ(collection->maxEntries(), c.entries);
        EXPECT_EQ(collection->maxBytes(), c.bytes);
        EXPECT_EQ(collection->effectiveMode(), c.mode);
    }
    // Before the root is known, and for a module without a folder, a
    // collection works in memory.
    liveMode = 0;
    EXPECT_EQ(asCollection(open("early", 0))->resolveStorageMode(), 2);
    startHostedEntries();
    EXPECT_EQ(asCollection(open("early", 0))->resolveStorageMode(), 0);
    // "CON" is a device name and so gets no module folder; the same mode 0 request then falls back
    // to 2 even after start-up.
    EXPECT_EQ(asCollection(open("early", 0, 0, 0, "CON"))->resolveStorageMode(), 2);
}

TEST_F(HostedTest, AddsAreLimitedByEntryCountAndInMemoryByBytes)
{
    startHostedEntries();
    // Rows give the mode and limits of a fresh collection and whether a second 60-byte text, and
    // then a one-byte text, are admitted.
    struct Case
    {
        int mode;
        int maxEntries;
        uint32_t maxBytes;
        int secondAdmitted;
        int thirdAdmitted;
    };
    // Two texts of 60 bytes, then a third.
    const Case cases[] = {
        {2, 0, 100, 0, 0},
        {0, 0, 100, 1, 1},
        {1, 0, 100, 1, 1},
        {2, 2, 0, 1, 0},
        {0, 2, 0, 1, 0},
    };
    // Traced: in mode 2 with 100 bytes, 60 plus 60 makes 120 and the second is refused; modes 0
    // and 1 ignore the byte limit and admit both; with an entry limit of 2 the third is refused in
    // either mode, whatever its size.
    const std::string sixty(60, 's');
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(run);
        // Each row gets its own name, limits0 to limits4, because reopening a name would return
        // the collection that already holds the previous row's entries.
        void* generation = begin(open(("limits" + std::to_string(run++)).c_str(), c.mode, c.maxEntries, c.maxBytes));
        ASSERT_NE(generation, nullptr);
        void* first = addText(generation, sixty);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(addText(generation, "pending"), nullptr) << "one entry is pending at a time";
        // The entry count covers finished entries only: 0 while the first is pending, 1 once it is
        // finished.
        EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::GET_ENTRY_COUNT, -1, kNoKey), 0);
        ASSERT_EQ(finish(generation, first), 1);
        EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::GET_ENTRY_COUNT, -1, kNoKey), 1);
        void* second = addText(generation, sixty);
        EXPECT_EQ(second != nullptr ? 1 : 0, c.secondAdmitted);
        // A refused second text ends the row; the third add is only tried after two finished
        // entries.
        if (second == nullptr)
            continue;
        ASSERT_EQ(finish(generation, second), 1);
        EXPECT_EQ(addText(generation, "x") != nullptr ? 1 : 0, c.thirdAdmitted);
    }
    // Default limits, so only the arguments decide the refusals below.
    void* generation = begin(open("arguments"));
    const std::vector<uint32_t> pixels(4, 0xFF00FF00u);
    // A negative text length is refused.
    EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::ADD_TEXT, static_cast<void*>(nullptr), "t", -1,
                             kNoKey),
              nullptr);
    // 65536 by 65536 pixels is 2^32 pixels, one more than a 32-bit count can hold.
    EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::ADD_BITMAP, static_cast<void*>(nullptr), 0x10000,
                             0x10000, pixels.data(), kNoKey),
              nullptr)
        << "a bitmap whose size does not fit";
    // A generic entry with an empty format name is refused even with four bytes of data.
    EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::ADD_GENERIC, static_cast<void*>(nullptr), "",
                             "data", 4, kNoKey),
              nullptr);
    void* empty = addText(generation, "");
    ASSERT_NE(empty, nullptr) << "an empty text is an entry";
    EXPECT_EQ(finish(generation, empty), 1);
    // A 2 by 2 bitmap takes exactly the four pixels of the vector and reports type 1, where a text
    // reports 0.
    void* bitmap = probe().object(generation, QuiboHostedEntryGeneration::ADD_BITMAP, static_cast<void*>(nullptr), 2,
                                  2, pixels.data(), kNoKey);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(finish(generation, bitmap), 1);
    EXPECT_EQ(entryInt(bitmap, QuiboClipboardEntry::GET_TYPE), 1);
}

TEST_F(HostedTest, AnEntryTakesAtMost31FacetsAnd64MiBOfThem)
{
    void* generation = begin(open("facets"));
    void* entry = addText(generation, "with facets");
    ASSERT_NE(entry, nullptr);
    const char data[] = "facet bytes";
    // Names Format 0 to Format 30 give 31 facets of four bytes each, all accepted.
    for (int i = 0; i < 31; ++i) {
        const std::string format = "Format " + std::to_string(i);
        ASSERT_EQ(probe().object(generation, QuiboHostedEntryGeneration::ADD_FACET, -1, entry, format.c_str(), data,
                                 4, kNoKey),
                  1)
            << i;
    }
    // A 32nd facet is refused.
    EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::ADD_FACET, -1, entry, "Format 32", data, 4,
                             kNoKey),
              0);
    ASSERT_EQ(finish(generation, entry), 1);
    // The count is 32: the text's own format plus the 31 facets.
    EXPECT_EQ(entryInt(entry, QuiboClipboardEntry::GET_FORMAT_COUNT), 32);

    // The first entry is finished, so this text becomes the pending entry and its facets start a
    // fresh byte total.
    void* big = addText(generation, "big facets");
    // Two blocks just under 32 MiB, then one that passes 64 MiB.
    std::vector<char> block(0x2000000 - 16, 'b');
    EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::ADD_FACET, -1, big, "Big 1", block.data(),
                             static_cast<int>(block.size()), kNoKey),
              1);
    EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::ADD_FACET, -1, big, "Big 2", block.data(),
                             static_cast<int>(block.size()), kNoKey),
              1);
    // The first two blocks total 0x4000000 - 32 bytes, so 33 more bytes come to one byte past
    // 0x4000000.
    EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::ADD_FACET, -1, big, "Big 3", block.data(), 33,
                             kNoKey),
              0)
        << "past 64 MiB";
    EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::ADD_FACET, -1, entry, "Old", data, 1, kNoKey), 0)
        << "only the pending entry takes facets";
}

TEST_F(HostedTest, PublishingAnswersWhetherAnEntryIsPendingAndIncompletePublicationsKeepTheirCounts)
{
    void* collection = open("publish");
    void* generation = begin(collection);
    // One finished entry whose handle is released at once; the entry itself stays in the
    // generation, as the count of 2 below shows.
    releaseEntry(addFinishedText(generation, "one"));
    void* pending = addText(generation, "pending");
    // While an entry is pending, publish answers 4 and the generation stays active, so the entry
    // can still be finished and the generation published.
    EXPECT_EQ(publish(generation), 4);
    EXPECT_EQ(finish(generation, pending), 1);
    EXPECT_EQ(publish(generation), 1);
    EXPECT_EQ(publish(generation), 0) << "a published generation is no longer active";
    EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::IS_ACTIVE, -1, kNoKey), 0);
    // Both finished entries are counted after publishing.
    EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::GET_ENTRY_COUNT, -1, kNoKey), 2);
    EXPECT_EQ(publishedLabels(collection), (Names{"one", "pending"}));

    // Rows run in order on the same collection: texts finished, whether one is left pending, the
    // count promised to publishIncomplete, its answer, and the progress read back.
    struct Case
    {
        int finished;
        bool leavePending;
        int expected;
        int answer;
        int received;
        int promised;
    };
    // Traced: 2 of 5 answers 2, publishes the two parts and reads progress 2 of 5; 3 finished
    // against a promise of 1 reads back as 3 of 3; with nothing finished the answer is 3, the
    // publication stays as the previous row left it, and the failed attempt reads 0 of 5.
    const Case cases[] = {
        {2, true, 5, 2, 2, 5},
        {3, false, 1, 2, 3, 3},
        {0, true, 5, 3, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finished);
        void* next = begin(collection);
        Names texts;
        for (int i = 0; i < c.finished; ++i) {
            texts.push_back("part " + std::to_string(i));
            addFinishedText(next, texts.back());
        }
        if (c.leavePending)
            addText(next, "never finished");
        // Captured before the attempt, for the rows whose attempt fails.
        const Names before = publishedLabels(collection);
        EXPECT_EQ(publishIncomplete(next, c.expected), c.answer);
        int received = -1;
        int expected = -1;
        // Answer 2 is an incomplete publication: no failed attempt is reported, and the progress
        // call fills received and expected.
        if (c.answer == 2) {
            EXPECT_EQ(publishedLabels(collection), texts) << "the pending entry is abandoned";
            EXPECT_EQ(probe().object(collection, QuiboHostedEntryCollection::GET_FAILED_ATTEMPT, -1, &received,
                                     &expected),
                      0);
            EXPECT_EQ(probe().object(collection, QuiboHostedEntryCollection::GET_INCOMPLETE_PROGRESS, -1, &received,
                                     &expected),
                      1);
        } else {
            EXPECT_EQ(publishedLabels(collection), before) << "a failed attempt keeps what was published";
            EXPECT_EQ(probe().object(collection, QuiboHostedEntryCollection::GET_FAILED_ATTEMPT, -1, &received,
                                     &expected),
                      1);
        }
        EXPECT_EQ(received, c.received);
        EXPECT_EQ(expected, c.promised);
    }

    // A second generation takes over the first, which publishes nothing.
    void* first = begin(collection);
    addFinishedText(first, "abandoned");
    // Beginning a second generation makes the first inactive, so its publish answers 0.
    void* second = begin(collection);
    EXPECT_EQ(publish(first), 0);
    EXPECT_EQ(probe().object(first, QuiboHostedEntryGeneration::IS_ACTIVE, -1, kNoKey), 0);
    // Discarding ends the second generation too, so it also publishes nothing.
    probe().object(second, QuiboHostedEntryGeneration::DISCARD, 0, kNoKey);
    EXPECT_EQ(publish(second), 0);
    // These are the three parts from the second table row, unchanged by the failed third row and
    // by both generations above.
    EXPECT_EQ(publishedLabels(collection), (Names{"part 0", "part 1", "part 2"}))
        << "discarding keeps what was published";
}

TEST_F(HostedTest, ClearDropsEveryEntryButKeepsTheLastAttempt)
{
    startHostedEntries();
    void* collection = open("clear");
    publishTexts(collection, {"kept a while"});
    // A handle to the published entry, held across the clear.
    void* held = publishedEntry(collection, 0);
    // The record behind the handle, kept by shared_ptr so it can still be inspected after the
    // clear drops the entry.
    const std::shared_ptr<HostedEntryRecord> menuItem = host().hostedEntries().findEntryRecord(held);
    ASSERT_NE(HostedEntryRecord::entry(menuItem), nullptr);
    // An empty generation promised 9 entries fails with answer 3, leaving a failed attempt for
    // CLEAR to keep.
    EXPECT_EQ(publishIncomplete(begin(collection), 9), 3);
    // The earlier whole publication wrote PUBLISHED into the collection folder.
    ASSERT_TRUE(testFileExists(collectionFolder("clear") + "PUBLISHED"));

    probe().object(collection, QuiboHostedEntryCollection::CLEAR, 0);
    EXPECT_EQ(publishedCount(collection), 0);
    EXPECT_EQ(HostedEntryRecord::entry(menuItem), nullptr) << "a menu item no longer resolves the entry";
    EXPECT_EQ(HostedEntryRecord::entryRef(menuItem), nullptr);
    int received = -1;
    int expected = -1;
    // The failed attempt survives the clear with its promised 9.
    EXPECT_EQ(probe().object(collection, QuiboHostedEntryCollection::GET_FAILED_ATTEMPT, -1, &received, &expected), 1);
    EXPECT_EQ(expected, 9);
    // The published time is reset to 0.
    EXPECT_EQ(probe().object(collection, QuiboHostedEntryCollection::GET_PUBLISHED_TIME, -1), 0);
    EXPECT_FALSE(testFileExists(collectionFolder("clear") + "PUBLISHED"));
    // No generation folder is left, even though a handle still refers to the cleared entry.
    EXPECT_EQ(sortedFolderNames(collectionFolder("clear")), Names{});
    // The handle stays registered after the clear and still has to be released.
    releaseEntry(held);
}

TEST_F(HostedTest, ARetiredGenerationKeepsItsFolderWhileAHandleHoldsOneOfItsEntries)
{
    startHostedEntries();
    void* collection = open("retired");
    // Publishing "first" leaves exactly one generation folder.
    publishTexts(collection, {"first"});
    const Names first = sortedFolderNames(collectionFolder("retired"));
    ASSERT_EQ(first.size(), 1u);
    // Holding this handle keeps the first generation's folder on disk once "second" replaces it.
    void* held = publishedEntry(collection, 0);
    publishTexts(collection, {"second"});
    EXPECT_EQ(sortedFolderNames(collectionFolder("retired")).size(), 2u);
    EXPECT_EQ(entryText(held, QuiboClipboardEntry::GET_LABEL), "first") << "the held entry still answers";
    releaseEntry(held);
    EXPECT_EQ(sortedFolderNames(collectionFolder("retired")).size(), 2u) << "until the next sweep";
    // After a generation is begun and released, the unheld retired folder is gone, and the one
    // left is not the first.
    releaseGeneration(begin(collection));
    const Names after = sortedFolderNames(collectionFolder("retired"));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], first[0]);
}

TEST_F(HostedTest, LeavingThePersistentModeDeletesUnopenedCollectionsAndKeepsFoldersInUse)
{
    startHostedEntries();
    void* used = open("used");
    publishTexts(used, {"on disk"});
    // A collection of an earlier run, of another plug-in, that nobody opened.
    const std::string unopened = pluginData() + "other\\HostedEntries\\old--0000000000000000";
    // The other module's folders are built by hand, since no collection of that module is ever
    // opened in this run.
    ASSERT_TRUE(CreateDirectoryA((pluginData() + "other").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((pluginData() + "other\\HostedEntries").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(unopened.c_str(), nullptr));
    const Names generations = sortedFolderNames(collectionFolder("used"));
    ASSERT_EQ(generations.size(), 1u);

    // liveMode is set to the new mode before applyStorageMode, so the provider and the call's
    // arguments agree.
    liveMode = 1;
    // Going from mode 0 to mode 1 deletes the unopened collection and the HostedEntries folder it
    // leaves empty, moves the used collection's entries under Transient and removes its PUBLISHED
    // file.
    host().hostedEntries().applyStorageMode(0, 1);
    EXPECT_FALSE(testFileExists(unopened));
    EXPECT_FALSE(testFileExists(pluginData() + "other\\HostedEntries"));
    EXPECT_EQ(sortedFolderNames(collectionFolder("used")), generations) << "its entries moved into Transient";
    EXPECT_EQ(sortedFolderNames(collectionFolder("used") + generations[0]), Names{"Transient"});
    EXPECT_FALSE(testFileExists(collectionFolder("used") + "PUBLISHED"));
    // The published entry still reads after the move.
    EXPECT_EQ(publishedLabels(used), Names{"on disk"});

    // Back to the persistent mode: the entries leave Transient and the
    // record is written again.
    liveMode = 0;
    // Returning from mode 1 to mode 0 writes PUBLISHED again, and the first sorted subfolder of
    // the generation starts with CLIP-.
    host().hostedEntries().applyStorageMode(1, 0);
    EXPECT_TRUE(testFileExists(collectionFolder("used") + "PUBLISHED"));
    const Names back = sortedFolderNames(collectionFolder("used") + generations[0]);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back[0].rfind("CLIP-", 0), 0u);
}

TEST_F(HostedTest, AfterCloseEveryCallRefusesButReleasesStillWork)
{
    startHostedEntries();
    void* collection = open("closing");
    publishTexts(collection, {"before close"});
    void* generation = begin(collection);
    void* pending = addText(generation, "pending");
    void* entry = publishedEntry(collection, 0);
    HostedEntryManager& manager = host().hostedEntries();
    // Handle count while both the pending and the published entry handles are live, to compare
    // after they are released.
    const int entries = manager.entryHandleCount();
    host().shutdown();

    // Opening, beginning and reading the collection all refuse after shutdown.
    EXPECT_EQ(open("closing"), nullptr);
    EXPECT_EQ(begin(collection), nullptr);
    EXPECT_EQ(publishedCount(collection), 0);
    EXPECT_EQ(publishedEntry(collection, 0), nullptr);
    // Seeded with 7 so that the zeroing shows.
    int received = 7;
    int expected = 7;
    EXPECT_EQ(probe().object(collection, QuiboHostedEntryCollection::GET_FAILED_ATTEMPT, -1, &received, &expected), 0);
    EXPECT_EQ(received, 0) << "out-parameters are zeroed";
    EXPECT_EQ(finish(generation, pending), 0);
    EXPECT_EQ(probe().object(generation, QuiboHostedEntryGeneration::GET_ENTRY_COUNT, -1, kNoKey), 0);
    // The entry handle still exists but answers as invalid, and its label reads null.
    EXPECT_EQ(entryInt(entry, QuiboClipboardEntry::IS_VALID), 0);
    EXPECT_EQ(entryText(entry, QuiboClipboardEntry::GET_LABEL), "<null>");
    int status = -1;
    EXPECT_EQ(probe().object(entry, QuiboClipboardEntry::OPEN_CONTENT, static_cast<void*>(nullptr), 1, &status,
                             kNoKey),
              nullptr);
    // After close, OPEN_CONTENT reports status 5, where a cleared entry reports HostRefused.
    EXPECT_EQ(status, 5);

    // Releases are still accepted: the two entry handles go, and this generation is the last
    // generation handle, since publishTexts released its own.
    releaseEntry(entry);
    releaseEntry(pending);
    releaseGeneration(generation);
    EXPECT_EQ(manager.entryHandleCount(), entries - 2);
    EXPECT_EQ(manager.generationHandleCount(), 0);
    // Closed with the published generation on disk: the next start finds it.
    EXPECT_TRUE(testFileExists(collectionFolder("closing") + "PUBLISHED"));
}

}

namespace {

TEST_F(HostedTest, AGenerationBegunBeforeTheRootIsKnownGetsItsFolderWithTheRoot)
{
    // Plug-ins load before the host sets the root.
    void* collection = open("early bird");
    // The generation is begun before startHostedEntries, so its first entry is kept in memory and
    // no plug-in data folder exists yet.
    void* generation = begin(collection);
    releaseEntry(addFinishedText(generation, "kept in memory"));
    EXPECT_FALSE(testFileExists(pluginData()));

    startHostedEntries();
    // After start-up, the same generation writes its next entry to disk.
    releaseEntry(addFinishedText(generation, "written to disk"));
    ASSERT_EQ(publish(generation), 1);
    const Names generations = sortedFolderNames(collectionFolder("early bird"));
    ASSERT_EQ(generations.size(), 1u);
    // The generation folder holds one subfolder, for the entry written after start-up.
    EXPECT_EQ(sortedFolderNames(collectionFolder("early bird") + generations[0]).size(), 1u);
    EXPECT_EQ(publishedLabels(collection), (Names{"kept in memory", "written to disk"}));
    EXPECT_EQ(probe().object(collection, QuiboHostedEntryCollection::COUNT_UNRECORDED_ENTRIES, -1), 1)
        << "the record lists only the entry on disk";
}

}
