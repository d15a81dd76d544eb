/*
 * Tests how a clipboard entry gets and changes its extra formats: capture from a FacetDataSource,
 * staged updates, name and set comparison, merging and adopting, and what happens when the folder
 * cannot be written. Updates follow begin, then add or stage, then commit. commitFacetUpdate
 * returns -1 for a failed, stale or already committed update, and 0, 1 or 2 otherwise, as
 * CommitResults shows. Entries committed to a HistoryFolder write their facets to folder files, so
 * several tests reload a fresh entry with loadFromFolder to check what reached the disk.
 */
#include "entries/FolderTestSupport.h"

#include "entries/facets/FacetUpdate.h"
#include "entries/folder/EntryFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

// The data of the clipboard's formats, by name; formats it lacks have none.
class TableSource : public FacetDataSource
{
public:
    // Records every name it is asked for, so tests can check which formats were read; a missing
    // name returns false and leaves out untouched.
    bool readFormat(const char* name, MemBlock& out) override
    {
        asked.push_back(name);
        const auto found = data.find(name);
        if (found == data.end())
            return false;
        // Passes the string's full length, so embedded zero bytes count.
        out = MemBlock(static_cast<int>(found->second.size()), found->second.data());
        return true;
    }

    std::map<std::string, std::string> data;
    std::vector<std::string> asked;
};

std::vector<String> names(std::initializer_list<const char*> list)
{
    std::vector<String> out;
    for (const char* name : list)
        out.emplace_back(name);
    return out;
}

std::vector<std::string> recordNames(const ClipboardEntry& entry)
{
    std::vector<std::string> out;
    for (const FacetRecord& record : entry.facetState->records())
        out.emplace_back(record.name.getValue());
    return out;
}

std::shared_ptr<FacetState> stateOf(std::vector<FacetRecord> records, int winner)
{
    std::shared_ptr<FacetState> state = buildFacetState(std::move(records), winner);
    EXPECT_TRUE(state);
    return state;
}

} // namespace

TEST(FacetCapture, OnlyTheMainFormatLeavesTheSharedEmptyState)
{
    ClipboardEntry entry("text");
    TableSource source;
    // Index 0 is the main format; with no other format the entry keeps the shared empty state and
    // the source is never asked.
    entry.captureFacets(names({"CF_UNICODETEXT"}), 0, 1, source);
    EXPECT_EQ(entry.facetState, emptyFacetState());
    EXPECT_STREQ(entry.mainFormatName.getValue(), "CF_UNICODETEXT");
    EXPECT_TRUE(source.asked.empty());
}

TEST(FacetCapture, OtherFormatsBecomePayloadsOrNamesAroundTheMainSlot)
{
    ClipboardEntry entry("text");
    TableSource source;
    source.data["HTML Format"] = "<b>text</b>";
    // Built with an explicit length so its two zero bytes count: the record holds 4 bytes.
    source.data["Locale"] = std::string("\x09\x04\0\0", 4);
    source.data["Empty"] = "";
    // The main format keeps its place at index 1 and becomes the winner; "Empty" reads zero bytes
    // and so is recorded by name only.
    entry.captureFacets(names({"HTML Format", "CF_UNICODETEXT", "Empty", "Locale"}), 1, 1, source);
    ASSERT_EQ(entry.facetCount(), 4);
    EXPECT_EQ(entry.facetWinner(), 1);
    EXPECT_EQ(recordNames(entry), (std::vector<std::string>{"HTML Format", "CF_UNICODETEXT", "Empty", "Locale"}));
    const FacetRecord& html = *entry.facetState->record(0);
    EXPECT_EQ(html.type, FacetPayload);
    EXPECT_EQ(html.bytes, 11u);
    EXPECT_EQ(html.hash, fnv1a64("<b>text</b>", 11));
    EXPECT_TRUE(html.hasHash);
    EXPECT_EQ(entry.facetState->record(2)->type, FacetNameOnly);
    EXPECT_EQ(entry.facetState->record(3)->bytes, 4u);
    EXPECT_EQ(entry.viewState->winner, 1);
    ASSERT_EQ(entry.viewState->formatNames.size(), 4u);
}

TEST(FacetCapture, FormatsAfter64MiBAreRecordedByNameOnly)
{
    ClipboardEntry entry("text");
    TableSource source;
    // Big is read and kept whole at 70 MiB, since the limit is tested before each read; After
    // comes once 64 MiB is used, so it is not read at all.
    source.data["Big"] = std::string(70u << 20, 'b');
    source.data["After"] = "small";
    entry.captureFacets(names({"Big", "CF_UNICODETEXT", "After"}), 1, 1, source);
    ASSERT_EQ(entry.facetCount(), 3);
    EXPECT_EQ(entry.facetState->record(0)->type, FacetPayload) << "the test comes before the read";
    EXPECT_EQ(entry.facetState->record(0)->bytes, 70u << 20);
    EXPECT_EQ(entry.facetState->record(2)->type, FacetNameOnly);
    EXPECT_EQ(source.asked, (std::vector<std::string>{"Big"}));
}

TEST(FacetCapture, ModeZeroAppliesAtOnceAndWritesThePublishedFolder)
{
    HistoryFolder history;
    ClipboardEntry entry("again");
    entry.commitToHistory();
    const uint64_t revision = entry.contentRevision;
    TableSource source;
    source.data["HTML Format"] = "<i>again</i>";
    // Mode 0 on a published entry applies the capture at once: no pending state, one more content
    // revision, and the HTML written to the folder under slot 1.
    entry.captureFacets(names({"CF_UNICODETEXT", "HTML Format"}), 0, 0, source);
    EXPECT_FALSE(entry.pendingFacetState);
    ASSERT_EQ(entry.facetCount(), 2);
    EXPECT_EQ(entry.contentRevision, revision + 1);
    EXPECT_EQ(entry.savedFacetStateId, entry.facetState->id());
    EXPECT_EQ(readSharedText(inFolder(entry, "FACETV.1.HTML%20Format")), "<i>again</i>");
    ClipboardEntry loaded;
    ASSERT_TRUE(loaded.loadFromFolder(entry.folderPath.getValue()));
    EXPECT_EQ(recordNames(loaded), (std::vector<std::string>{"CF_UNICODETEXT", "HTML Format"}));

    EXPECT_FALSE(entry.applyPendingFacets()) << "nothing pending";
}

TEST(FacetUpdate, ThirtyTwoRecordsIncludingTheMainOne)
{
    ClipboardEntry entry("text");
    std::unique_ptr<FacetUpdate> update = entry.beginFacetUpdate();
    ASSERT_TRUE(update);
    // The update holds 32 records, one of them reserved for the main format, so 31 adds fit and
    // the 32nd marks the update failed.
    for (int i = 0; i < 31; ++i)
        ASSERT_TRUE(entry.addFacetToUpdate(*update, ("F" + std::to_string(i)).c_str(), nullptr, 0)) << i;
    EXPECT_FALSE(entry.addFacetToUpdate(*update, "F31", nullptr, 0)) << "31 plus the reserved main record";
    EXPECT_TRUE(update->failed);
    EXPECT_EQ(entry.commitFacetUpdate(*update, 0), -1);
    EXPECT_EQ(entry.facetState, emptyFacetState()) << "a failed update changes nothing";
}

TEST(FacetUpdate, PayloadsAreBoundedBy64MiB)
{
    ClipboardEntry entry("text");
    std::unique_ptr<FacetUpdate> update = entry.beginFacetUpdate();
    const std::string most(64u << 20, 'm');
    // 64 MiB - 1 bytes plus 1 byte reach exactly the limit; one more byte fails, and a failed
    // update cannot be committed.
    EXPECT_TRUE(entry.addFacetToUpdate(*update, "Most", most.data(), static_cast<int64_t>(most.size() - 1)));
    EXPECT_TRUE(entry.addFacetToUpdate(*update, "Last", "x", 1)) << "up to exactly 64 MiB";
    EXPECT_FALSE(entry.addFacetToUpdate(*update, "More", "y", 1));
    EXPECT_EQ(entry.commitFacetUpdate(*update, 0), -1);

    // Each refused add gets a fresh update, since a refusal fails the update it was made on.
    std::unique_ptr<FacetUpdate> refused = entry.beginFacetUpdate();
    EXPECT_FALSE(entry.addFacetToUpdate(*refused, "", "x", 1));
    std::unique_ptr<FacetUpdate> negative = entry.beginFacetUpdate();
    EXPECT_FALSE(entry.addFacetToUpdate(*negative, "X", "x", -1));
    std::unique_ptr<FacetUpdate> noBytes = entry.beginFacetUpdate();
    EXPECT_FALSE(entry.addFacetToUpdate(*noBytes, "X", nullptr, 3));
}

TEST(FacetUpdate, CommitResults)
{
    ClipboardEntry named("a");
    named.mainFormatName = "CF_UNICODETEXT";
    // Result codes: 0 when nothing had to be inserted, 1 when the main record was inserted under
    // the entry's own name, and 2 when the entry had no main name and CF_UNICODETEXT was set;
    // committing the same update twice gives -1.
    std::unique_ptr<FacetUpdate> empty = named.beginFacetUpdate();
    EXPECT_EQ(named.commitFacetUpdate(*empty, 0), 0) << "nothing staged";
    EXPECT_EQ(named.commitFacetUpdate(*empty, 0), -1) << "a second commit";

    ClipboardEntry unnamed("b");
    std::unique_ptr<FacetUpdate> nothing = unnamed.beginFacetUpdate();
    EXPECT_EQ(unnamed.commitFacetUpdate(*nothing, 0), 2) << "the standard name is set";
    EXPECT_STREQ(unnamed.mainFormatName.getValue(), "CF_UNICODETEXT");

    ClipboardEntry inserted("c");
    inserted.mainFormatName = "CF_UNICODETEXT";
    std::unique_ptr<FacetUpdate> update = inserted.beginFacetUpdate();
    ASSERT_TRUE(inserted.addFacetToUpdate(*update, "HTML Format", "<p>", 3));
    // Slot 5 is past the end of the one staged record, so the main record goes after it.
    EXPECT_EQ(inserted.commitFacetUpdate(*update, 5), 1);
    EXPECT_EQ(recordNames(inserted), (std::vector<std::string>{"HTML Format", "CF_UNICODETEXT"}));

    ClipboardEntry insertedUnnamed("d");
    update = insertedUnnamed.beginFacetUpdate();
    ASSERT_TRUE(insertedUnnamed.addFacetToUpdate(*update, "HTML Format", "<p>", 3));
    // Slot 0 puts the standard main name first.
    EXPECT_EQ(insertedUnnamed.commitFacetUpdate(*update, 0), 2);
    EXPECT_EQ(recordNames(insertedUnnamed), (std::vector<std::string>{"CF_UNICODETEXT", "HTML Format"}));

    update = inserted.beginFacetUpdate();
    // A second update on the same entry adds one record beside the existing main one, giving 3.
    ASSERT_TRUE(inserted.addFacetToUpdate(*update, "Rich Text Format", nullptr, 0));
    EXPECT_EQ(inserted.commitFacetUpdate(*update, 0), 0) << "the main record was there already";
    EXPECT_EQ(inserted.facetCount(), 3);
    EXPECT_EQ(inserted.commitFacetUpdate(*update, 0), -1);
}

TEST(FacetUpdate, StaleUpdatesAreRefusedAtAddAndAtCommit)
{
    HistoryFolder history;
    ClipboardEntry entry("first");
    entry.commitToHistory();
    std::unique_ptr<FacetUpdate> early = entry.beginFacetUpdate();
    std::unique_ptr<FacetUpdate> staged = entry.beginFacetUpdate();
    ASSERT_TRUE(entry.addFacetToUpdate(*staged, "HTML Format", "<p>", 3));
    // Editing the text publishes the entry again. Updates begun before that are refused at add and
    // at commit, even one that staged its record in time.
    entry.setTextFromEdit("second");
    EXPECT_FALSE(entry.addFacetToUpdate(*early, "HTML Format", "<p>", 3));
    EXPECT_EQ(entry.commitFacetUpdate(*early, 0), -1);
    EXPECT_EQ(entry.commitFacetUpdate(*staged, 0), -1) << "begun before the entry was published again";
    EXPECT_EQ(entry.facetState, emptyFacetState());

    ClipboardEntry other("other");
    std::unique_ptr<FacetUpdate> foreign = other.beginFacetUpdate();
    // An update begun on another entry is refused here.
    EXPECT_FALSE(entry.addFacetToUpdate(*foreign, "X", nullptr, 0)) << "another entry's update";
}

// Staging alone reads nothing of the entry: a plug-in's thread may stage
// into an update it holds while the entry changes on its own thread, and the
// commit there refuses what no longer fits.
TEST(FacetUpdate, StagingAloneLeavesTheEntryChecksToTheCommit)
{
    HistoryFolder history;
    ClipboardEntry entry("first");
    entry.mainFormatName = "CF_UNICODETEXT";
    entry.commitToHistory();

    std::unique_ptr<FacetUpdate> update = entry.beginFacetUpdate();
    ASSERT_TRUE(update);
    bool staged = false;
    // stageFacetInUpdate touches only the update, so it can run on another thread; the commit,
    // back on the entry's thread, then checks the entry.
    std::thread worker([&] { staged = stageFacetInUpdate(*update, "HTML Format", "<p>", 3); });
    worker.join();
    EXPECT_TRUE(staged);
    EXPECT_EQ(entry.commitFacetUpdate(*update, 5), 1);
    EXPECT_EQ(recordNames(entry), (std::vector<std::string>{"HTML Format", "CF_UNICODETEXT"}));

    std::unique_ptr<FacetUpdate> stale = entry.beginFacetUpdate();
    entry.setTextFromEdit("second");
    // The stale update still takes a staged record; only the add and the commit, which check the
    // entry, refuse it.
    EXPECT_TRUE(stageFacetInUpdate(*stale, "Rich Text Format", "{", 1)) << "the entry is not asked";
    EXPECT_FALSE(entry.addFacetToUpdate(*stale, "Other", "o", 1)) << "the entry is asked";
    EXPECT_EQ(entry.commitFacetUpdate(*stale, 0), -1);

    std::unique_ptr<FacetUpdate> bounded = entry.beginFacetUpdate();
    // An empty name fails the stage and marks the whole update failed.
    EXPECT_FALSE(stageFacetInUpdate(*bounded, "", "x", 1));
    EXPECT_TRUE(bounded->failed);
    EXPECT_FALSE(stageFacetInUpdate(*bounded, "X", "x", 1)) << "a failed update takes nothing more";
}

TEST(FacetUpdate, CommittedFacetsReachTheFolder)
{
    HistoryFolder history;
    ClipboardEntry entry("published");
    entry.mainFormatName = "CF_UNICODETEXT";
    entry.commitToHistory();
    const uint64_t revision = entry.contentRevision;
    std::unique_ptr<FacetUpdate> update = entry.beginFacetUpdate();
    ASSERT_TRUE(entry.addFacetToUpdate(*update, "HTML Format", "<p>published</p>", 16));
    ASSERT_TRUE(entry.addFacetToUpdate(*update, "Rich Text Format", nullptr, 0));
    // The main record goes to slot 2, after the two staged records, and its MAIN file name carries
    // that slot. The facets state file is saved before the commit, so the saved id and revision
    // match the live ones and a reload gets the same state id.
    ASSERT_EQ(entry.commitFacetUpdate(*update, 2), 1);
    EXPECT_EQ(entry.contentRevision, revision + 1);
    EXPECT_EQ(entry.facetWinner(), 2);
    EXPECT_TRUE(fileThere(inFolder(entry, "MAIN.2.0.CF_UNICODETEXT"))) << "MAIN follows the main slot";
    EXPECT_EQ(readSharedText(inFolder(entry, "FACETV.0.HTML%20Format")), "<p>published</p>");
    EXPECT_EQ(entry.savedFacetStateId, entry.facetState->id()) << "FACETS.ACTIVE was written before the commit";
    EXPECT_EQ(entry.savedFacetRevision, entry.contentRevision);

    ClipboardEntry loaded;
    ASSERT_TRUE(loaded.loadFromFolder(entry.folderPath.getValue()));
    EXPECT_EQ(recordNames(loaded), (std::vector<std::string>{"HTML Format", "Rich Text Format", "CF_UNICODETEXT"}));
    EXPECT_EQ(loaded.facetState->id(), entry.facetState->id());
}

TEST(FacetUpdate, RemovingTheOnlyExtraFacetLeavesTheSharedEmptyState)
{
    HistoryFolder history;
    ClipboardEntry entry("removal");
    // The entry starts with an HTML payload at 0 and the main name as winner at 1; publishing
    // writes the FACETV file for slot 0.
    entry.facetState = stateOf({payloadRecord("HTML Format", "<p>"), nameRecord("CF_UNICODETEXT")}, 1);
    entry.mainFormatName = "CF_UNICODETEXT";
    entry.commitToHistory();
    ASSERT_TRUE(fileThere(inFolder(entry, "FACETV.0.HTML%20Format")));
    entry.removeFacet(1);
    EXPECT_EQ(entry.facetCount(), 2) << "the winner cannot go";
    // Removing the last extra facet returns the entry to the shared empty state and deletes the
    // FACETV file, leaving only FACETS.ACTIVE, the MAIN file at slot 0 and META.
    entry.removeFacet(0);
    EXPECT_EQ(entry.facetState, emptyFacetState());
    EXPECT_EQ(filesIn(folderOf(entry)), (std::vector<std::string>{"FACETS.ACTIVE", "MAIN.0.0.CF_UNICODETEXT", "META"}));
    ClipboardEntry loaded;
    ASSERT_TRUE(loaded.loadFromFolder(entry.folderPath.getValue()));
    EXPECT_EQ(loaded.facetCount(), 0);
}

TEST(FacetCompare, NamesAndSets)
{
    ClipboardEntry none("none");
    // An entry without facets counts as equal (1) to an empty or one-name list, and as having
    // fewer (3) than a list of two names.
    EXPECT_EQ(none.compareFacetNames(names({})), 1);
    EXPECT_EQ(none.compareFacetNames(names({"A"})), 1);
    EXPECT_EQ(none.compareFacetNames(names({"A", "B"})), 3);

    ClipboardEntry some("some");
    some.facetState = stateOf({nameRecord("A"), nameRecord("Main"), nameRecord("B")}, 1);
    struct Case
    {
        std::vector<String> list;
        int kind;
    };
    // Against A, Main, B: 1 for the same names in any order, 2 when the list lacks some of them, 3
    // when it has more, and 0 for other contents or an empty list. Names are compared
    // case-sensitively, so "a" differs.
    const Case cases[] = {
        {names({}), 0},
        {names({"B", "Main", "A"}), 1},
        {names({"A", "Main"}), 2},
        {names({"A", "Main", "B", "C"}), 3},
        {names({"A", "Main", "C"}), 0},
        {names({"a", "Main", "B"}), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(some.compareFacetNames(c.list), c.kind);

    ClipboardEntry fewer("fewer");
    fewer.facetState = stateOf({nameRecord("Main"), nameRecord("A")}, 0);
    ClipboardEntry other("other");
    other.facetState = stateOf({nameRecord("Main"), nameRecord("X")}, 0);
    // compareFacetSets uses the same codes from the caller's side: 2 when the other entry has
    // fewer records, 3 when it has more, 0 when they differ. A null entry counts as one without
    // facets.
    EXPECT_EQ(none.compareFacetSets(&none), 1);
    EXPECT_EQ(none.compareFacetSets(&some), 3);
    EXPECT_EQ(some.compareFacetSets(&none), 2);
    EXPECT_EQ(some.compareFacetSets(&some), 1);
    EXPECT_EQ(some.compareFacetSets(&fewer), 2);
    EXPECT_EQ(fewer.compareFacetSets(&some), 3);
    EXPECT_EQ(fewer.compareFacetSets(&other), 0);
    EXPECT_EQ(none.compareFacetSets(nullptr), 1);
}

TEST(FacetMerge, OnlyChangedRecordsOfTheSameNameAreTakenOver)
{
    HistoryFolder history;
    ClipboardEntry older("same text");
    older.facetState = stateOf({payloadRecord("HTML Format", "<b>old</b>"), nameRecord("CF_UNICODETEXT"),
                                payloadRecord("Rich Text Format", "{rtf}")},
                               1);
    older.mainFormatName = "CF_UNICODETEXT";
    older.commitToHistory();
    // Kept to check that a record equal in both copies keeps its backing object through the merge.
    const std::shared_ptr<FacetBacking> rtf = older.facetState->record(2)->backing;

    ClipboardEntry newer("same text");
    newer.facetState = stateOf({payloadRecord("HTML Format", "<b>new</b>"), nameRecord("CF_UNICODETEXT"),
                                payloadRecord("Rich Text Format", "{rtf}"), payloadRecord("PNG", "png")},
                               1);
    // Only same-named records with changed content are replaced: HTML takes the newer bytes, RTF
    // stays, and PNG, present only in the newer entry, is not added.
    older.mergeFacetsFrom(&newer);
    ASSERT_EQ(older.facetCount(), 3) << "a facet only the newer copy has is not added";
    EXPECT_EQ(older.facetState->record(0)->hash, fnv1a64("<b>new</b>", 10));
    EXPECT_EQ(older.facetState->record(2)->backing, rtf) << "an equal record keeps its backing";
    ClipboardEntry loaded;
    ASSERT_TRUE(loaded.loadFromFolder(older.folderPath.getValue()));
    ContentResult html;
    // The reloaded folder serves the merged HTML, so the merge was written to disk.
    loaded.resolveFacetContent(html, 0, anyRequest());
    ASSERT_EQ(html.status, ContentOk);
    EXPECT_EQ(std::string(static_cast<const char*>(html.ref.bytes()), 10), "<b>new</b>");

    const uint64_t state = older.facetState->id();
    // Merging again finds nothing to replace: the state id stays, but the timestamp still moves
    // forward from 1.
    older.timestamp = 1;
    older.mergeFacetsFrom(&newer);
    EXPECT_EQ(older.facetState->id(), state) << "nothing left to replace";
    EXPECT_GT(older.timestamp, 1u) << "but the entry is touched";
}

TEST(FacetMerge, AdoptingTakesEveryRecordAndTheMainName)
{
    ClipboardEntry older("same");
    older.mainFormatName = "CF_TEXT";
    ClipboardEntry newer("same");
    newer.facetState = stateOf({nameRecord("CF_UNICODETEXT"), payloadRecord("HTML Format", "<p>")}, 0);
    newer.mainFormatName = "CF_UNICODETEXT";
    // Adopting takes every record, sharing the newer entry's backings, together with its main
    // name, under a state with its own id.
    older.adoptFacetsFrom(&newer);
    EXPECT_EQ(recordNames(older), (std::vector<std::string>{"CF_UNICODETEXT", "HTML Format"}));
    EXPECT_EQ(older.facetState->record(1)->backing, newer.facetState->record(1)->backing);
    EXPECT_STREQ(older.mainFormatName.getValue(), "CF_UNICODETEXT");
    EXPECT_NE(older.facetState->id(), newer.facetState->id());

    ClipboardEntry none("none");
    older.adoptFacetsFrom(&none);
    EXPECT_EQ(older.facetCount(), 2) << "nothing to adopt";
}

TEST(FacetMerge, FacetChangeOfAPayloadOnDiskKeepsItsSummary)
{
    HistoryFolder history;
    // After saving, the 80000-character content is not resident, as currentContent shows. Adopting
    // facets must keep winnerBytes and winnerHash, and the content must stay readable and survive
    // a reload.
    const std::string text = repeatedText(80000);
    ClipboardEntry entry(text.c_str());
    entry.mainFormatName = "CF_UNICODETEXT";
    entry.commitToHistory();
    ASSERT_TRUE(entry.saveFolder());
    ASSERT_FALSE(entry.currentContent);

    ClipboardEntry newer(text.c_str());
    newer.facetState = stateOf({nameRecord("CF_UNICODETEXT"), payloadRecord("HTML Format", "<p>")}, 0);
    newer.mainFormatName = "CF_UNICODETEXT";
    entry.adoptFacetsFrom(&newer);
    EXPECT_EQ(entry.facetCount(), 2);
    EXPECT_EQ(entry.winnerBytes, 80000);
    EXPECT_EQ(entry.winnerHash, fnv1a64(text.data(), text.size()));
    ContentResult content;
    entry.getContent(content, anyRequest());
    ASSERT_EQ(content.status, ContentOk);
    EXPECT_EQ(textOf(content.ref), text);

    ClipboardEntry loaded;
    ASSERT_TRUE(loaded.loadFromFolder(entry.folderPath.getValue()));
    EXPECT_EQ(loaded.winnerBytes, 80000);
    EXPECT_EQ(loaded.facetCount(), 2);
}

// A facet change that cannot be written to the folder leaves the entry as it
// was: its summary, view and renderer row, and nothing marked for rewriting.
TEST(FacetChangeFailure, AChangeThatCannotBeWrittenLeavesTheEntryAsItWas)
{
    HistoryFolder history;
    ClipboardEntry entry("<b>rich</b>");
    entry.facetState = stateOf({payloadRecord("HTML Format", "<b>rich</b>"), nameRecord("CF_UNICODETEXT")}, 1);
    entry.mainFormatName = "CF_UNICODETEXT";
    entry.commitToHistory();
    // Sets the renderer row and marks meta dirty, then saves, so both dirty flags start cleared;
    // the checks below expect them to stay cleared.
    entry.setRendererRowIdentity("Html Renderer", 0, 1, "HTML Format");
    entry.metaDirty = true;
    ASSERT_TRUE(entry.saveFolder());
    ASSERT_FALSE(entry.metaDirty);
    ASSERT_FALSE(entry.viewCacheDirty);
    const std::shared_ptr<ResidentViewState> view = entry.viewState;
    const std::shared_ptr<FacetState> state = entry.facetState;
    const uint64_t revision = entry.contentRevision;
    // Without its MAIN file the folder cannot take the new facets.
    ASSERT_TRUE(DeleteFileW(toWide(inFolder(entry, "MAIN.1.0.CF_UNICODETEXT")).c_str()));

    // Removing the HTML facet needs a folder rewrite that now fails, so every value captured above
    // must still be the same object or value.
    entry.removeFacet(0);

    EXPECT_EQ(entry.facetState, state);
    EXPECT_FALSE(entry.pendingFacetState);
    EXPECT_EQ(entry.contentRevision, revision);
    EXPECT_EQ(entry.viewState, view);
    EXPECT_TRUE(entry.hasRendererRow());
    EXPECT_STREQ(entry.rendererRowRenderer.getValueSafe(), "Html Renderer");
    EXPECT_FALSE(entry.metaDirty);
    EXPECT_FALSE(entry.viewCacheDirty);
}
