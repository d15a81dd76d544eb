/*
 * Checks the identity of new entries. An id holds a per-run seed in its high 32 bits and a counter
 * in its low 32. The tests also cover the type codes and the factory hooks behind them, the
 * defaults of a fresh entry, the format names of each class, and how WithPrivateStorage wraps each
 * class with a storage root and a shared policy. The first id test runs in a child process, so the
 * counter starts from scratch.
 */
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/EntryFactory.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/storage/WithPrivateStorage.h"
#include "fixtures/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <typeinfo>

// Runs in a process of its own, so these are the first two entries that process makes.
TEST_CHILD_ROUTINE(PrintFirstEntryIds)
{
    ClipboardEntry first;
    ClipboardBitmapEntry second;
    std::printf("%llx %llx\n", static_cast<unsigned long long>(first.id), static_cast<unsigned long long>(second.id));
    return 0;
}

TEST(EntryIdentity, FirstIdOfARunHasLowHalfOneUnderTheRunSeed)
{
    const ChildRun run = runChildRoutine("PrintFirstEntryIds");
    ASSERT_TRUE(run.finished);
    unsigned long long first = 0, second = 0;
    ASSERT_EQ(std::sscanf(run.output.c_str(), "%llx %llx", &first, &second), 2) << run.output;
    // The counter counts up from 1 across entry classes, while the seed is shared and non-zero.
    EXPECT_EQ(first & 0xFFFFFFFFULL, 1u);
    EXPECT_EQ(second & 0xFFFFFFFFULL, 2u);
    EXPECT_EQ(first >> 32, second >> 32);
    EXPECT_NE(first >> 32, 0u);

    // Another run draws another seed.
    const ChildRun again = runChildRoutine("PrintFirstEntryIds");
    unsigned long long otherFirst = 0, otherSecond = 0;
    ASSERT_EQ(std::sscanf(again.output.c_str(), "%llx %llx", &otherFirst, &otherSecond), 2);
    // A second process gets a different first id. Its counter value is the same, so the seed must
    // differ.
    EXPECT_NE(otherFirst, first);
}

TEST(EntryIdentity, IdsAreUniqueAndShareTheSeed)
{
    ClipboardEntry a;
    GenericClipboardEntry b;
    ClipboardFileListEntry c;
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(b.id, c.id);
    EXPECT_EQ(a.id >> 32, c.id >> 32);
}

TEST(EntryIdentity, TypeCodesAndFactory)
{
    struct Case
    {
        uint32_t requested;
        uint32_t type;
    };
    // Requests 3 and 7 have no class of their own and fall back to a text entry of type 0.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{4, 4}, Case{7, 0}}) {
        std::unique_ptr<ClipboardEntry> entry(createEntryOfType(c.requested));
        ASSERT_TRUE(entry) << c.requested;
        EXPECT_EQ(entry->typeCode(), c.type) << c.requested;
        EXPECT_EQ(entry->hasPrivateStorage(), false);
    }

    std::unique_ptr<ClipboardEntry> plain(createEntryOfType(1));
    EXPECT_EQ(dynamic_cast<PersistedClipboardBitmapEntry*>(plain.get()), nullptr);
    // The factories are installed only around the two calls and reset to null afterwards, so later
    // calls get plain entries again.
    setBitmapEntryFactory([]() -> ClipboardEntry* { return new PersistedClipboardBitmapEntry(); });
    setGenericEntryFactory([]() -> ClipboardEntry* { return new PersistedGenericClipboardEntry(); });
    std::unique_ptr<ClipboardEntry> bitmap(createEntryOfType(1));
    std::unique_ptr<ClipboardEntry> generic(createEntryOfType(4));
    setBitmapEntryFactory(nullptr);
    setGenericEntryFactory(nullptr);
    EXPECT_NE(dynamic_cast<PersistedClipboardBitmapEntry*>(bitmap.get()), nullptr);
    EXPECT_NE(dynamic_cast<PersistedGenericClipboardEntry*>(generic.get()), nullptr);
}

TEST(EntryIdentity, NewEntriesStartUnlistedWithoutContent)
{
    ClipboardEntry entry;
    EXPECT_EQ(entry.storageClass, -1);
    EXPECT_EQ(entry.unlisted, 1u);
    // New entries start from one shared empty facet state, so entries of different classes hold
    // the same pointer.
    EXPECT_EQ(entry.facetState, emptyFacetState());
    EXPECT_EQ(entry.facetState->count(), 0);
    EXPECT_EQ(entry.contentRevision, 0u);
    EXPECT_FALSE(entry.currentContent);
    EXPECT_NE(entry.timestamp, 0u);
    EXPECT_TRUE(entry.viewState);
    EXPECT_EQ(entry.rendererRowSourceIndex, -1);

    ClipboardFileListEntry files;
    EXPECT_EQ(files.facetState, entry.facetState);
}

TEST(EntryIdentity, DefaultFormatNames)
{
    ClipboardEntry text;
    ClipboardBitmapEntry bitmap;
    ClipboardFileListEntry files;
    GenericClipboardEntry unnamed;
    GenericClipboardEntry named("HTML Format", "<p>", 3);
    EXPECT_STREQ(text.defaultFormatName(), "CF_UNICODETEXT");
    EXPECT_STREQ(bitmap.defaultFormatName(), "CF_DIB");
    EXPECT_STREQ(files.defaultFormatName(), "CF_HDROP");
    EXPECT_STREQ(unnamed.defaultFormatName(), "");
    EXPECT_STREQ(named.defaultFormatName(), "HTML Format");
}

TEST(EntryIdentity, PrivateStorageEntriesKeepTheirTypeAndPolicy)
{
    auto policy = std::make_shared<HostedStoragePolicy>();
    policy->storageClass = 1;
    WithPrivateStorage<ClipboardEntry> text("D:\\Hosted\\", policy, "hello");
    // Null root and policy are accepted: the root reads as an empty string, and the default
    // storage class is 2.
    WithPrivateStorage<ClipboardBitmapEntry> bitmap(nullptr, nullptr);
    WithPrivateStorage<ClipboardFileListEntry> files("D:\\Hosted\\", policy);
    WithPrivateStorage<GenericClipboardEntry> generic("D:\\Hosted\\", policy, "X", "ab", 2);

    EXPECT_EQ(text.typeCode(), 0u);
    EXPECT_EQ(bitmap.typeCode(), 1u);
    EXPECT_EQ(files.typeCode(), 2u);
    EXPECT_EQ(generic.typeCode(), 4u);
    for (ClipboardEntry* entry : std::initializer_list<ClipboardEntry*>{&text, &bitmap, &files, &generic})
        EXPECT_TRUE(entry->hasPrivateStorage());

    EXPECT_STREQ(text.textValue().getValue(), "hello");
    EXPECT_STREQ(text.storageRoot(), "D:\\Hosted\\");
    EXPECT_STREQ(bitmap.storageRoot(), "");
    EXPECT_EQ(text.defaultStorageClass(), 1);
    EXPECT_EQ(bitmap.defaultStorageClass(), 2);
    // The policy is read when asked, so changing it changes the answer of an entry built before
    // the change.
    policy->storageClass = 0;
    EXPECT_EQ(generic.defaultStorageClass(), 0);
}

TEST(EntryIdentity, FolderNameIsTheLastComponent)
{
    ClipboardEntry entry;
    EXPECT_STREQ(entry.folderName().getValueSafe(), "");
    entry.folderPath = "C:\\Data\\Current History\\CLIP-20240102-030405";
    EXPECT_STREQ(entry.folderName().getValue(), "CLIP-20240102-030405");
}

TEST(EntryIdentity, SensitiveMarksTheMetaOnlyOnChange)
{
    ClipboardEntry entry;
    entry.metaDirty = 0;
    // Setting the flag to the value it already has leaves metaDirty at 0; only a real change marks
    // it.
    entry.setSensitive(false);
    EXPECT_EQ(entry.metaDirty, 0u);
    entry.setSensitive(true);
    EXPECT_EQ(entry.sensitive, 1u);
    EXPECT_EQ(entry.metaDirty, 1u);
}
