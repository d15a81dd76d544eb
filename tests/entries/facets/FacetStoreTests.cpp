/*
 * Checks how facet records become FacetState objects and how the files behind them live and die.
 * validateFacetRecords and buildFacetState take a record list and a winner index and agree on what
 * is valid, with the builder returning null otherwise. rebuildFacetStateKeepingId reuses an old
 * state's id only for records that still describe the same content. Disk backings wrap files in a
 * ScratchFolder and remove them when the last shared_ptr goes after markForDeletion, or when a
 * held file is released without keepFile. The last test covers the slot-and-name facet containers,
 * both in memory and on disk.
 */
#include "entries/FolderTestSupport.h"

#include "entries/content/PayloadLoadStatus.h"
#include "entries/facets/ClipFacetsContainer.h"
#include "entries/facets/DiskFacetBacking.h"
#include "entries/facets/FacetStateBuilder.h"
#include "entries/storage/HeldFile.h"
#include "fixtures/Wine.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Writes the bytes first, so the backing opens an existing file of exactly bytes.size(); hold is
// passed straight to DiskFacetBacking::open.
std::shared_ptr<FacetBacking> diskBacking(const ScratchFolder& folder, const char* name, const std::string& bytes,
                                          bool hold = false)
{
    writeTestFile(folder.file(name), bytes);
    return DiskFacetBacking::open(folder.path().c_str(), name, bytes.size(), hold);
}

} // namespace

TEST(FacetStore, StatesAreOnlyBuiltFromValidRecords)
{
    struct Case
    {
        const char* what;
        std::function<void(std::vector<FacetRecord>&, int&)> change;
        bool valid;
    };
    // A valid set: a payload at 0, the name-only winner at 1, another name-only record at 2 and an
    // unavailable record at 3; each case breaks one rule of it.
    auto base = [] {
        std::vector<FacetRecord> records;
        records.push_back(payloadRecord("HTML Format", "<b>"));
        records.push_back(nameRecord("CF_UNICODETEXT"));
        records.push_back(nameRecord("Rich Text Format"));
        records.push_back(nameRecord("Gone", FacetUnavailable));
        return records;
    };
    // The cases show the rules. The winner is in range, name-only, and has no backing or hash. A
    // payload has nonzero bytes and a backing of that size (the backing holds 3 bytes, so 4
    // fails). Name-only records carry no bytes or hash. An unavailable record may state bytes but
    // holds no backing. Type 3 is refused.
    const Case cases[] = {
        {"the usual set", [](auto&, int&) {}, true},
        {"winner out of range", [](auto&, int& w) { w = 4; }, false},
        {"no winner with records", [](auto&, int& w) { w = -1; }, false},
        {"empty name", [](auto& r, int&) { r[2].name = ""; }, false},
        {"winner with a backing", [](auto& r, int&) { r[1].backing = MemoryFacetBacking::make("x", 1); }, false},
        {"winner with a hash", [](auto& r, int&) { r[1].hasHash = true; }, false},
        {"winner of type 0", [](auto& r, int& w) { w = 0; (void)r; }, false},
        {"payload of 0 bytes", [](auto& r, int&) { r[0].bytes = 0; }, false},
        {"payload without a backing", [](auto& r, int&) { r[0].backing.reset(); }, false},
        {"backing of another size", [](auto& r, int&) { r[0].bytes = 4; }, false},
        {"name-only with bytes", [](auto& r, int&) { r[2].bytes = 1; }, false},
        {"name-only with a hash", [](auto& r, int&) { r[2].hash = 1; }, false},
        {"unavailable with a backing", [](auto& r, int&) { r[3].backing = MemoryFacetBacking::make("x", 1); }, false},
        {"unavailable with bytes", [](auto& r, int&) { r[3].bytes = 9; }, true},
        {"type 3", [](auto& r, int&) { r[2].type = 3; }, false},
    };
    for (const Case& c : cases) {
        std::vector<FacetRecord> records = base();
        int winner = 1;
        c.change(records, winner);
        EXPECT_EQ(validateFacetRecords(records, winner), c.valid) << c.what;
        EXPECT_EQ(buildFacetState(records, winner) != nullptr, c.valid) << c.what;
    }
    // With no records the winner must be -1; winner 0 points past the empty list.
    EXPECT_TRUE(buildFacetState({}, -1));
    EXPECT_FALSE(buildFacetState({}, 0));
}

TEST(FacetStore, IdsReadFromDiskAreNeverGivenOutAgain)
{
    // A state read with id now + 5000 moves the id counter past it, so the next built state gets
    // at least now + 5001. Ids 0 and UINT64_MAX are refused, and emptyFacetState is one shared
    // instance with a nonzero id.
    const uint64_t now = buildFacetState({}, -1)->id();
    std::shared_ptr<FacetState> fromDisk = buildFacetStateWithId({}, -1, now + 5000);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->id(), now + 5000);
    EXPECT_GE(buildFacetState({}, -1)->id(), now + 5001);
    EXPECT_FALSE(buildFacetStateWithId({}, -1, 0));
    EXPECT_FALSE(buildFacetStateWithId({}, -1, UINT64_MAX));
    EXPECT_NE(emptyFacetState()->id(), 0u);
    EXPECT_EQ(emptyFacetState(), emptyFacetState());
}

TEST(FacetStore, RebuildKeepsTheIdOnlyForTheSameRecords)
{
    std::vector<FacetRecord> records;
    records.push_back(payloadRecord("HTML Format", "<b>"));
    records.push_back(nameRecord("CF_UNICODETEXT"));
    // Record 2 has no hash, which lets the cases below tell a gained hash from a changed one.
    FacetRecord unhashed = payloadRecord("RTF", "{rtf}");
    unhashed.hasHash = false;
    unhashed.hash = 0;
    records.push_back(unhashed);
    std::shared_ptr<FacetState> old = buildFacetState(records, 1);
    ASSERT_TRUE(old);
    std::shared_ptr<ContentGeneration> cached = makeFacetGeneration("HTML Format", MemBlock(3, "<b>"));
    // The cache is held weakly, as lock() below shows; a kept rebuild must carry the same cached
    // generation over.
    old->record(0)->cache = cached;

    struct Case
    {
        const char* what;
        std::function<void(std::vector<FacetRecord>&)> change;
        bool kept;
    };
    // The id survives only changes that leave the content's identity as it was: a swapped backing,
    // or a hash gained by an unhashed record. Any change of name, type, size, hash or record count
    // gives null, even a hash changed on a record whose hasHash is false.
    const Case cases[] = {
        {"a new backing", [](auto& r) { r[0].backing = MemoryFacetBacking::make("<b>", 3); }, true},
        {"a hash gained", [](auto& r) { r[2].hasHash = true; r[2].hash = 77; }, true},
        {"a name changed", [](auto& r) { r[2].name = "Other"; }, false},
        {"a type changed", [](auto& r) { r[2] = nameRecord("RTF"); }, false},
        {"a size changed", [](auto& r) { r[0].bytes = 4; r[0].backing = MemoryFacetBacking::make("<b>x", 4); }, false},
        {"a hash lost", [](auto& r) { r[0].hasHash = false; }, false},
        {"a hash changed", [](auto& r) { r[0].hash ^= 1; }, false},
        {"an unflagged hash changed", [](auto& r) { r[2].hash = 5; }, false},
        {"a record more", [](auto& r) { r.push_back(nameRecord("More")); }, false},
    };
    for (const Case& c : cases) {
        std::vector<FacetRecord> changed = old->records();
        c.change(changed);
        std::shared_ptr<FacetState> rebuilt = rebuildFacetStateKeepingId(*old, changed);
        EXPECT_EQ(rebuilt != nullptr, c.kept) << c.what;
        if (rebuilt) {
            EXPECT_EQ(rebuilt->id(), old->id()) << c.what;
            EXPECT_EQ(rebuilt->record(0)->cache.lock(), cached) << "the content cache is carried over";
        }
    }
}

TEST(FacetStore, BuilderKeepsTheWinnerInPlace)
{
    std::vector<FacetRecord> records;
    records.push_back(nameRecord("A"));
    records.push_back(nameRecord("B"));
    records.push_back(nameRecord("Main"));
    records.push_back(nameRecord("C"));
    // The winner is slot 2 ("Main"). Removing it, or index 4 past the end, fails. Removing slot 0
    // shifts the winner to 1, after which slot 2 holds "C".
    FacetStateBuilder builder(*buildFacetState(records, 2));
    EXPECT_FALSE(builder.remove(2)) << "the winner cannot be removed";
    EXPECT_FALSE(builder.remove(4));
    EXPECT_TRUE(builder.remove(0));
    EXPECT_EQ(builder.winner(), 1) << "a slot below the winner moves it down";
    EXPECT_TRUE(builder.remove(2));
    EXPECT_EQ(builder.winner(), 1);
    EXPECT_FALSE(builder.insertMain("Other", 0)) << "there is a winner already";
    std::shared_ptr<FacetState> built = builder.build();
    ASSERT_TRUE(built);
    EXPECT_STREQ(built->record(built->winner())->name.getValue(), "Main");

    FacetStateBuilder fresh;
    // addPayload refuses an empty name, a zero size or null data. insertMain is needed before
    // build succeeds, and position 99 is clamped to the end, 2, after the two records.
    EXPECT_FALSE(fresh.addPayload("", "x", 1, 0));
    EXPECT_FALSE(fresh.addPayload("X", "x", 0, 0));
    EXPECT_FALSE(fresh.addPayload("X", nullptr, 1, 0));
    EXPECT_FALSE(fresh.addNameOnly(""));
    EXPECT_TRUE(fresh.addPayload("X", "xyz", 3, 1));
    EXPECT_TRUE(fresh.addNameOnly("Y"));
    EXPECT_EQ(fresh.total(), 3u);
    EXPECT_FALSE(fresh.build()) << "no winner yet";
    EXPECT_TRUE(fresh.insertMain("Main", 99));
    EXPECT_EQ(fresh.winner(), 2) << "the position is clamped";
    EXPECT_TRUE(fresh.build());
}

TEST(FacetStore, DiskBackingsReadTheirFileAndGoWhenMarked)
{
    ScratchFolder folder;
    // Every read checks the file against the record. The same length with other bytes fails the
    // hash with LoadMismatch, another length fails with LoadBadSize, and a name-only record fails
    // with status 0.
    std::shared_ptr<FacetBacking> backing = diskBacking(folder, "FACETV.0.X", "facet bytes");
    ASSERT_TRUE(backing);
    EXPECT_FALSE(backing->isMemory());
    EXPECT_STREQ(backing->fileName(), "FACETV.0.X");
    FacetRecord record;
    record.name = "X";
    record.type = FacetPayload;
    record.bytes = 11;
    record.hash = fnv1a64("facet bytes", 11);
    record.hasHash = true;
    record.backing = backing;
    MemBlock bytes;
    uint32_t status = 99;
    ASSERT_TRUE(readFacetBytes(record, bytes, &status));
    EXPECT_EQ(std::string(static_cast<const char*>(bytes.getMemory()), 11), "facet bytes");

    writeTestFile(folder.file("FACETV.0.X"), "facet BYTES");
    EXPECT_FALSE(readFacetBytes(record, bytes, &status));
    EXPECT_EQ(status, LoadMismatch) << "the hash no longer matches";
    writeTestFile(folder.file("FACETV.0.X"), "short");
    EXPECT_FALSE(readFacetBytes(record, bytes, &status));
    EXPECT_EQ(status, LoadBadSize);
    EXPECT_FALSE(readFacetBytes(nameRecord("Y"), bytes, &status));
    EXPECT_EQ(status, 0u);

    // The file goes only once every holder of the backing has let go of it, the record's copy
    // included.
    backing->markForDeletion();
    record.backing.reset();
    backing.reset();
    EXPECT_FALSE(fileThere(folder.file("FACETV.0.X")));

    DWORD error = 0;
    // create writes a new file and refuses an existing name with ERROR_FILE_EXISTS, leaving that
    // file's bytes untouched.
    std::shared_ptr<FacetBacking> made =
        DiskFacetBacking::create(folder.path().c_str(), "FACETV.1.Y", "new", 3, false, &error);
    ASSERT_TRUE(made);
    EXPECT_EQ(readSharedText(folder.file("FACETV.1.Y")), "new");
    EXPECT_FALSE(DiskFacetBacking::create(folder.path().c_str(), "FACETV.1.Y", "again", 5, false, &error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_EXISTS)) << "the writer tries the next name on this error";
    EXPECT_EQ(readSharedText(folder.file("FACETV.1.Y")), "new");
    EXPECT_FALSE(DiskFacetBacking::open("", "x", 1, false));
    EXPECT_FALSE(DiskFacetBacking::open(folder.path().c_str(), "missing", 1, true)) << "nothing to hold";
}

TEST(FacetStore, HeldFileGoesWhenReleasedUnlessKept)
{
    ScratchFolder folder;
    // A held backing keeps the file open yet readable by others, and deletes it on release unless
    // keepFile was called first; then the file stays, with no extra copy left in the folder.
    std::shared_ptr<FacetBacking> held = diskBacking(folder, "FACETV.0.Held", "session bytes", true);
    ASSERT_TRUE(held);
    EXPECT_TRUE(static_cast<DiskFacetBacking*>(held.get())->isHeld());
    EXPECT_EQ(readSharedText(folder.file("FACETV.0.Held")), "session bytes") << "readable while held";
    held.reset();
    EXPECT_FALSE(fileThere(folder.file("FACETV.0.Held")));

    std::shared_ptr<FacetBacking> kept = diskBacking(folder, "FACETV.0.Kept", "kept bytes", true);
    ASSERT_TRUE(kept);
    kept->keepFile();
    EXPECT_FALSE(static_cast<DiskFacetBacking*>(kept.get())->isHeld());
    kept.reset();
    EXPECT_EQ(readSharedText(folder.file("FACETV.0.Kept")), "kept bytes")
        << (runningUnderWine() ? "Wine refuses to clear delete-on-close: the copy kept the bytes" : "");
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"FACETV.0.Kept"})) << "no copy is left over";
}

TEST(FacetStore, DroppedBackingsAreMarkedOnlyWhenNoLongerShared)
{
    ScratchFolder folder;
    // Once the local vectors and pointers are cleared, only the states keep the backings.
    // releaseDroppedBackings marks the backing the new state no longer has, so destroying the old
    // state deletes FACETV.1.Dropped, while Shared, still in newState, stays.
    std::shared_ptr<FacetBacking> shared = diskBacking(folder, "FACETV.0.Shared", "s");
    std::shared_ptr<FacetBacking> dropped = diskBacking(folder, "FACETV.1.Dropped", "d");
    auto recordOf = [](const char* name, const std::shared_ptr<FacetBacking>& backing) {
        FacetRecord record;
        record.name = name;
        record.type = FacetPayload;
        record.bytes = 1;
        record.backing = backing;
        return record;
    };
    std::vector<FacetRecord> oldRecords{recordOf("Shared", shared), recordOf("Dropped", dropped), nameRecord("Main")};
    std::vector<FacetRecord> newRecords{recordOf("Shared", shared), nameRecord("Main")};
    std::shared_ptr<FacetState> oldState = buildFacetState(oldRecords, 2);
    std::shared_ptr<FacetState> newState = buildFacetState(newRecords, 1);
    oldRecords.clear();
    newRecords.clear();
    shared.reset();
    dropped.reset();
    releaseDroppedBackings(oldState.get(), newState.get());
    oldState.reset();
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"FACETV.0.Shared"}));
}

TEST(FacetStore, ContainersKeepOlderLayoutFacets)
{
    // The memory container keeps one block per slot. A write replaces it, a read given a different
    // name fails while nullptr matches any, and a rename drops any block already at the target
    // slot.
    MemoryClipFacetsContainer memory;
    MemBlock out;
    EXPECT_FALSE(memory.isOnDisk());
    EXPECT_TRUE(memory.writeFacet(2, "HTML", "<b>", 3));
    EXPECT_TRUE(memory.writeFacet(2, "HTML", "<i>", 3)) << "replaces the block of the slot";
    EXPECT_TRUE(memory.readFacet(2, nullptr, out));
    EXPECT_EQ(std::string(static_cast<const char*>(out.getMemory()), 3), "<i>");
    EXPECT_FALSE(memory.readFacet(2, "Other", out));
    EXPECT_TRUE(memory.writeFacet(5, "RTF", "{}", 2));
    EXPECT_TRUE(memory.renameFacet(2, 5, "HTML")) << "drops the block at the target";
    EXPECT_TRUE(memory.readFacet(5, "HTML", out));
    EXPECT_FALSE(memory.readFacet(2, nullptr, out));
    EXPECT_TRUE(memory.removeFacet(5, "HTML"));
    EXPECT_FALSE(memory.readFacet(5, nullptr, out));

    ScratchFolder folder;
    // The disk container needs a folder before any write and names files FACET.<slot>.<name>, with
    // the space escaped as %20.
    DiskClipFacetsContainer disk;
    EXPECT_TRUE(disk.isOnDisk());
    EXPECT_FALSE(disk.writeFacet(0, "HTML", "<b>", 3)) << "no folder yet";
    disk.setFolder(folder.path().c_str(), false);
    EXPECT_TRUE(disk.writeFacet(0, "HTML Format", "<b>", 3));
    EXPECT_EQ(readSharedText(folder.file("FACET.0.HTML%20Format")), "<b>");
    EXPECT_TRUE(disk.readFacet(0, "HTML Format", out));
    EXPECT_TRUE(disk.renameFacet(0, 3, "HTML Format"));
    EXPECT_TRUE(fileThere(folder.file("FACET.3.HTML%20Format")));
    EXPECT_EQ(disk.heldCount(), 0);

    // With true the folder is session-only: holdFacetFiles holds both files on disk (slots 3 and
    // 1) and closeHeldFiles deletes them, while keepHeldFiles lets go without deleting.
    disk.setFolder(folder.path().c_str(), true);
    EXPECT_TRUE(disk.writeFacet(1, "RTF", "{}", 2));
    disk.holdFacetFiles();
    EXPECT_EQ(disk.heldCount(), 2);
    disk.closeHeldFiles();
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{}) << "held files of a session-only folder go";

    EXPECT_TRUE(disk.writeFacet(1, "RTF", "{}", 2));
    disk.keepHeldFiles();
    EXPECT_EQ(disk.heldCount(), 0);
    EXPECT_EQ(readSharedText(folder.file("FACET.1.RTF")), "{}");
    EXPECT_TRUE(disk.removeFacet(1, "RTF"));
    EXPECT_FALSE(fileThere(folder.file("FACET.1.RTF")));
}
