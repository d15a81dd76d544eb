/*
 * Checks how an entry resolves its main content and its facets into ContentRef results. Payloads
 * over 65536 bytes leave memory after each read. While a reader holds one, the weak cache serves
 * it again, and once no reader does, it is read back from the MAIN file in a ScratchFolder and
 * checked. Facet tests build FacetState records by hand and resolve them by slot. Other tests
 * check record validation and how commitPendingState advances contentRevision.
 */
#include "base/Fnv1a.h"
#include "entries/DiagnosticsFixture.h"
#include "entries/EntryTestSupport.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

// References and results can only be moved, so one reference never gets two owners of its
// registration.
static_assert(!std::is_copy_constructible_v<ContentRef> && std::is_move_constructible_v<ContentRef>);
static_assert(!std::is_copy_assignable_v<ContentResult> && std::is_move_assignable_v<ContentResult>);

namespace {

// A text of n bytes that is not the same byte over and over.
std::string textOfSize(size_t n)
{
    // Cycling 'a' to 'z' gives pure ASCII text of exactly n bytes. A single changed byte then
    // shifts the hash that the reload check compares.
    std::string text;
    text.reserve(n);
    for (size_t i = 0; i < n; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

// Name of the main-format file that placeMainFile writes and that failed-reload cases overwrite or
// delete.
const char* kTextMain = "MAIN.0.0.CF_UNICODETEXT";

} // namespace

TEST(ContentResolution, LargePayloadLeavesMemoryAndComesBackFromCacheOrDisk)
{
    InstalledDiagnostics diagnostics;
    ScratchFolder folder;
    // 70000 bytes is above the 65536-byte limit that the next test shows still stays resident.
    const std::string payload = textOfSize(70000);
    ClipboardEntry entry(payload.c_str());
    placeMainFile(entry, folder, kTextMain, payload);

    ContentResult first;
    entry.getContent(first, anyRequest());
    ASSERT_EQ(first.status, ContentOk);
    EXPECT_EQ(textOf(first.ref), payload);
    // The entry drops its resident copy once this result is made; the reader keeps the only strong
    // hold.
    EXPECT_FALSE(entry.currentContent) << "a large payload leaves memory after use";
    EXPECT_TRUE(entry.textValue().isEmpty());
    EXPECT_EQ(first.ref.entryId(), entry.id);
    EXPECT_EQ(first.ref.revision(), entry.contentRevision);

    // While the reader holds it, the weak cache serves it without a disk read.
    ContentResult second;
    entry.getContent(second, anyRequest());
    ASSERT_EQ(second.status, ContentOk);
    EXPECT_TRUE(second.ref.fromCache());
    EXPECT_FALSE(second.ref.reloaded());
    EXPECT_EQ(second.ref.generationId(), first.ref.generationId());
    // No reload has been attempted yet, because the second read came from the cache.
    EXPECT_EQ(diagnostics.counts().reloads[1].attempts, 0u);

    // Once nobody holds it, it is read back from MAIN.
    first.ref.reset();
    second.ref.reset();
    ContentResult third;
    entry.getContent(third, anyRequest());
    ASSERT_EQ(third.status, ContentOk);
    EXPECT_TRUE(third.ref.reloaded());
    EXPECT_EQ(textOf(third.ref), payload);
    EXPECT_FALSE(entry.currentContent);
    const PayloadDiagnosticsCounts counts = diagnostics.counts();
    EXPECT_EQ(counts.reloads[1].loaded, 1u);
    EXPECT_EQ(counts.reloads[1].bytesLoaded, 70000u);
    // Of the three reads, one was a cache hit (the second) and one a disk reload (the third). All
    // three count as ContentOk.
    EXPECT_EQ(counts.cacheHits, 1u);
    EXPECT_EQ(counts.outcomes[ContentOk], 3u);
    EXPECT_GE(counts.releases, 2u);
}

TEST(ContentResolution, PayloadOfExactly64KiBStaysResident)
{
    ScratchFolder folder;
    // Exactly 65536 bytes is at the limit and stays resident, so release needs a payload strictly
    // larger than that.
    const std::string payload = textOfSize(65536);
    ClipboardEntry entry(payload.c_str());
    placeMainFile(entry, folder, kTextMain, payload);
    ContentResult result;
    entry.getContent(result, anyRequest());
    ASSERT_EQ(result.status, ContentOk);
    EXPECT_TRUE(entry.currentContent);
    EXPECT_EQ(entry.textValue().len(), 65536);
}

TEST(ContentResolution, PinnedAndUnfoundPayloadsStayResident)
{
    const std::string payload = textOfSize(70000);
    {
        // A memory-only entry has no MAIN file to come back from.
        ClipboardEntry entry(payload.c_str());
        ContentResult result;
        entry.getContent(result, anyRequest());
        EXPECT_TRUE(entry.currentContent);
    }
    ScratchFolder folder;
    ClipboardEntry entry(payload.c_str());
    placeMainFile(entry, folder, kTextMain, payload);
    entry.setPinned(true);
    ContentResult result;
    entry.getContent(result, anyRequest());
    EXPECT_TRUE(entry.currentContent);
    entry.setPinned(false);
    // Unpinning releases the large payload at once, without waiting for another read.
    EXPECT_FALSE(entry.currentContent);
}

TEST(ContentResolution, FileListsHaveNoMainContent)
{
    InstalledDiagnostics diagnostics;
    ClipboardFileListEntry entry;
    entry.addName("C:\\a.txt");
    ContentResult result;
    entry.getContent(result, anyRequest());
    EXPECT_EQ(result.status, ContentNotSupported);
    EXPECT_TRUE(result.ref.isEmpty());
    // The file-list entry reports ContentNotSupported without trying any reload.
    EXPECT_EQ(diagnostics.counts().reloads[1].attempts, 0u);
    EXPECT_EQ(diagnostics.counts().outcomes[ContentNotSupported], 1u);
}

TEST(ContentResolution, EveryFailedReloadIsUnavailable)
{
    const std::string payload = textOfSize(70000);
    // Same length as the payload with one byte changed, so only the content check can reject it.
    std::string otherHash = payload;
    otherHash[100] = 'Z';
    std::string invalidUtf8 = payload;
    // A 0xFF byte cannot occur in UTF-8, so this file fails the text check even though its size
    // matches.
    invalidUtf8[100] = '\xFF';
    struct Case
    {
        const char* name;
        bool keepFile;
        std::string bytes;
        uint32_t loadStatus;
    };
    // Each case maps a damaged or missing MAIN file to the load-failure slot it must increment. A
    // file cut short and a changed file count as mismatches, while an empty file counts as a bad
    // size.
    const Case cases[] = {
        {"missing", false, "", LoadNoFile},
        {"too short", true, payload.substr(0, 1000), LoadMismatch},
        {"empty", true, "", LoadBadSize},
        {"other hash", true, otherHash, LoadMismatch},
        {"not UTF-8", true, invalidUtf8, LoadMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstalledDiagnostics diagnostics;
        ScratchFolder folder;
        ClipboardEntry entry(payload.c_str());
        placeMainFile(entry, folder, kTextMain, payload);
        {
            ContentResult first;
            entry.getContent(first, anyRequest());
            ASSERT_FALSE(entry.currentContent);
        }
        if (c.keepFile)
            writeTestFile(folder.file(kTextMain), c.bytes);
        else
            DeleteFileA(folder.file(kTextMain).c_str());
        ContentResult result;
        entry.getContent(result, anyRequest());
        EXPECT_EQ(result.status, ContentUnavailable);
        EXPECT_TRUE(result.ref.isEmpty());
        // Whatever the cause, the reader sees only ContentUnavailable and an empty ref. The reason
        // is recorded only in loadFailures.
        EXPECT_EQ(diagnostics.counts().loadFailures[c.loadStatus], 1u);
    }
}

TEST(ContentResolution, ReferencesRecordWhichPublicationTheyCameFrom)
{
    ClipboardEntry entry("first");
    // Mode 0 with the entry's view makes the first publication, which moves contentRevision from 0
    // to 1.
    entry.commitPendingState(0, entry.viewState);
    ASSERT_EQ(entry.contentRevision, 1u);
    ContentResult before;
    entry.getContent(before, anyRequest());
    // Setting new text publishes again, which moves the revision to 2.
    entry.setText("second");
    EXPECT_EQ(entry.contentRevision, 2u);

    // The reader still holds what it read; the revision tells it that the
    // entry has moved on.
    EXPECT_EQ(textOf(before.ref), "first");
    EXPECT_EQ(before.ref.entryId(), entry.id);
    EXPECT_NE(before.ref.revision(), entry.contentRevision);
    ContentResult after;
    entry.getContent(after, anyRequest());
    EXPECT_EQ(textOf(after.ref), "second");
    EXPECT_EQ(after.ref.revision(), entry.contentRevision);
}

TEST(ContentResolution, NothingIsCountedWithoutARegistry)
{
    ClipboardEntry entry("text");
    ContentResult result;
    entry.getContent(result, anyRequest());
    EXPECT_EQ(result.status, ContentOk);
    // With no diagnostics installed, the ref carries a ticket of kind None and nothing is
    // recorded.
    EXPECT_EQ(result.ref.ticket().kind(), PayloadDiagnosticsTicket::None);
}

namespace {

// An entry whose main format is text with an HTML facet (bytes in memory),
// an RTF facet recorded by name only and a format that could not be kept.
std::shared_ptr<FacetState> facetsOf(bool withHash)
{
    // Record 0 is the winner passed to buildFacetState below, and it carries no payload.
    std::vector<FacetRecord> records(4);
    records[0].name = "CF_UNICODETEXT";
    records[1].name = "HTML Format";
    records[1].type = FacetPayload;
    records[1].bytes = 5;
    // The backing takes only the first five bytes of the literal, so the facet holds "<b>x<", and
    // the optional hash covers those same five bytes.
    records[1].backing = MemoryFacetBacking::make("<b>x</b>", 5);
    if (withHash) {
        records[1].hash = fnv1a64("<b>x<", 5);
        records[1].hasHash = true;
    }
    records[2].name = "Rich Text Format";
    records[3].name = "PNG";
    records[3].type = FacetUnavailable;
    return buildFacetState(std::move(records), 0);
}

} // namespace

TEST(FacetResolution, StatusBySlot)
{
    ClipboardEntry entry("x");
    ContentResult result;
    // An entry without facetState reports ContentMissing for any slot.
    EXPECT_EQ(entry.resolveFacetContent(result, 1, anyRequest()).status, ContentMissing) << "no facets";

    entry.facetState = facetsOf(true);
    ASSERT_TRUE(entry.facetState);
    struct Case
    {
        int slot;
        uint32_t status;
    };
    // The winner slot 0 and the out-of-range slots 4 and -1 are missing. A name-only record is not
    // supported, an unavailable record is unavailable, and only the payload slot resolves. The
    // result is reused, so after the loop it holds slot 1.
    for (const Case& c : {Case{0, ContentMissing}, Case{4, ContentMissing}, Case{-1, ContentMissing},
                          Case{2, ContentNotSupported}, Case{3, ContentUnavailable}, Case{1, ContentOk}}) {
        entry.resolveFacetContent(result, c.slot, anyRequest());
        EXPECT_EQ(result.status, c.status) << c.slot;
    }
    ASSERT_FALSE(result.ref.isEmpty());
    EXPECT_EQ(std::string(static_cast<const char*>(result.ref.bytes()), 5), "<b>x<");
    EXPECT_STREQ(result.ref.formatName(), "HTML Format");
}

TEST(FacetResolution, CacheHashAndPinning)
{
    InstalledDiagnostics diagnostics;
    ClipboardEntry entry("x");
    entry.facetState = facetsOf(false);
    const uint64_t stateBefore = entry.facetState->id();

    ContentResult first;
    entry.resolveFacetContent(first, 1, anyRequest());
    ASSERT_EQ(first.status, ContentOk);
    // The first read has no cached generation, so it reads the backing and is marked reloaded.
    EXPECT_TRUE(first.ref.reloaded());
    // The hash taken on the way is kept in a new state.
    EXPECT_NE(entry.facetState->id(), stateBefore);
    EXPECT_TRUE(entry.facetState->record(1)->hasHash);
    EXPECT_EQ(entry.facetState->record(1)->hash, fnv1a64("<b>x<", 5));

    // While pinned, the entry keeps the facet generation in heldContent. A second resolve of the
    // same slot reuses it instead of adding a copy.
    entry.setPinned(true);
    ContentResult second;
    entry.resolveFacetContent(second, 1, anyRequest());
    EXPECT_TRUE(second.ref.fromCache());
    EXPECT_EQ(second.ref.generationId(), first.ref.generationId());
    ASSERT_EQ(entry.heldContent.size(), 1u);
    entry.resolveFacetContent(second, 1, anyRequest());
    EXPECT_EQ(entry.heldContent.size(), 1u) << "held once";
    entry.setPinned(false);
    // Unpinning empties heldContent.
    EXPECT_TRUE(entry.heldContent.empty());

    // cells[1][4] is the request cell that anyRequest maps to. All three facet resolves land there
    // as ContentOk.
    const PayloadRequestCell& cell = diagnostics.counts().cells[1][4];
    EXPECT_EQ(cell.byStatus[ContentOk], 3u);
    // The second and third resolves reuse the first generation, which gives two cache hits.
    EXPECT_EQ(diagnostics.counts().cacheHits, 2u);
}

TEST(FacetResolution, BackingThatNoLongerMatchesIsUnavailable)
{
    ClipboardEntry entry("x");
    std::vector<FacetRecord> records(2);
    records[0].name = "CF_UNICODETEXT";
    records[1].name = "HTML Format";
    records[1].type = FacetPayload;
    records[1].bytes = 5;
    records[1].backing = MemoryFacetBacking::make("<b>x<", 5);
    // A stored hash that differs from the backing bytes makes the facet ContentUnavailable rather
    // than serving changed bytes.
    records[1].hash = 1234;   // not the bytes' hash
    records[1].hasHash = true;
    entry.facetState = buildFacetState(std::move(records), 0);
    ASSERT_TRUE(entry.facetState);
    ContentResult result;
    EXPECT_EQ(entry.resolveFacetContent(result, 1, anyRequest()).status, ContentUnavailable);
}

TEST(FacetState, ValidityChecks)
{
    auto record = [](const char* name, uint32_t type) {
        FacetRecord r;
        r.name = name;
        r.type = type;
        return r;
    };
    std::vector<FacetRecord> ok = {record("CF_UNICODETEXT", FacetNameOnly), record("HTML Format", FacetPayload)};
    ok[1].bytes = 2;
    ok[1].backing = MemoryFacetBacking::make("ab", 2);
    EXPECT_TRUE(validateFacetRecords(ok, 0));
    // The winner index must point at a name-only record. Index 1 is a payload and index 2 is past
    // the end.
    EXPECT_FALSE(validateFacetRecords(ok, 1)) << "the winner must be name-only";
    EXPECT_FALSE(validateFacetRecords(ok, 2));
    // An empty list is valid only with winner -1.
    EXPECT_TRUE(validateFacetRecords({}, -1));
    EXPECT_FALSE(validateFacetRecords({}, 0));

    std::vector<FacetRecord> wrongSize = ok;
    // A payload's bytes count must equal its backing's size.
    wrongSize[1].bytes = 3;
    EXPECT_FALSE(validateFacetRecords(wrongSize, 0));
    std::vector<FacetRecord> winnerWithBacking = ok;
    winnerWithBacking[0].backing = ok[1].backing;
    // The winner must not have a backing.
    EXPECT_FALSE(validateFacetRecords(winnerWithBacking, 0));
    std::vector<FacetRecord> unnamed = ok;
    unnamed[1].name = "";
    EXPECT_FALSE(validateFacetRecords(unnamed, 0));
    // A zero-size backing cannot be made.
    EXPECT_FALSE(MemoryFacetBacking::make("", 0));
}

TEST(ContentPublication, CommitModesFollowTheRevision)
{
    ClipboardEntry entry("a");
    std::shared_ptr<ResidentViewState> view = entry.viewState;
    // Mode 1 does nothing until a first publication exists, and mode 0 without a view does nothing
    // either.
    entry.commitPendingState(1, view);
    EXPECT_EQ(entry.contentRevision, 0u) << "mode 1 needs a first publication";
    entry.commitPendingState(0, nullptr);
    EXPECT_EQ(entry.contentRevision, 0u) << "nothing without a view";
    entry.commitPendingState(0, view);
    EXPECT_EQ(entry.contentRevision, 1u);
    // A second mode-0 commit with nothing new keeps the revision at 1.
    entry.commitPendingState(0, view);
    EXPECT_EQ(entry.contentRevision, 1u) << "published once";

    // Pending facets alone, remembered as saved when their token is current.
    std::vector<FacetRecord> records(1);
    records[0].name = "CF_UNICODETEXT";
    std::shared_ptr<FacetState> pending = buildFacetState(std::move(records), 0);
    entry.pendingFacetState = pending;
    // Because the token equals the pending state's id, the commit records that state as saved
    // along with the new revision.
    entry.pendingFacetToken = pending->id();
    // Mode 2 moves the pending facets into facetState, clears the pending slot and bumps the
    // revision to 2.
    entry.commitPendingState(2, view);
    EXPECT_EQ(entry.contentRevision, 2u);
    EXPECT_EQ(entry.facetState, pending);
    EXPECT_FALSE(entry.pendingFacetState);
    EXPECT_EQ(entry.savedFacetStateId, pending->id());
    EXPECT_EQ(entry.savedFacetRevision, 2u);
}
