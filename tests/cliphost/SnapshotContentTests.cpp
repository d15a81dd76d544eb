/*
 * Tests how a plug-in opens a copy of the clipboard history through the host, reads its items and
 * their recorded formats through accessor objects, and gives both back. Each test fills the
 * fixture's monitor with entries, opens a snapshot through the probe plug-in, then queries the
 * snapshot or opens accessors by item position and format position. The checks cover returned
 * statuses, the registry's object counts, the monitor's open snapshot count and the payload
 * diagnostics. A refused open comes back as null with a host status, and the tests that open an
 * accessor release it before its snapshot.
 */
#include "cliphost/SnapshotFixture.h"

#include "clipboard/ClipboardFormatList.h"
#include "cliphost/ContentAccessOpen.h"
#include "cliphost/QuiboContentAccess.h"
#include "cliphost/QuiboHistorySnapshot.h"
#include "cliphost/RegistryObjects.h"
#include "clipmon/HistorySnapshotData.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/clipboard/ClipboardWriter.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using SnapshotContentTest = SnapshotTest;

// Twelve values for the 4 by 3 picture the bitmap tests add; pixelsOf copies exactly this many
// values back.
const std::vector<uint32_t> kPicture = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000000, 0xFFFFFFFF, 0xFF808080,
                                        0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF0A0B0C};

// Kept as a std::string so the same bytes can feed formatData and serve as the expected data cell
// of the DIB facet; that cell's size of 88 is therefore the length of these bytes.
std::string dibBytes()
{
    const std::vector<uint8_t> bytes = dibItem(4, 3, kPicture).bytes;
    return std::string(bytes.begin(), bytes.end());
}

// The cast chain expects the opaque pointer to be the Dispatchable part of the accessor; every
// step is a static_cast, so nothing is checked at run time.
QuiboContentAccessHost* accessorAt(void* pointer)
{
    return static_cast<QuiboContentAccessHost*>(static_cast<QuiboContentAccess*>(static_cast<Dispatchable*>(pointer)));
}

// Gives the snapshots of a test back by deleting them.
class DeletingReleaser : public HistorySnapshotReleaser
{
public:
    // Counts before deleting, so a test can check that the registry handed the snapshot back
    // exactly once.
    void releaseSnapshot(HistorySnapshotData* snapshot) override
    {
        ++released;
        deleteHistorySnapshotData(snapshot);
    }
    int released = 0;
};

}

// What an accessor answers to codes 10 to 80, as texts: code 30 as "=text"
// or "=pixels" when it is the pointer code 50 or 80 gives, else its bytes.
class AccessorTest : public SnapshotContentTest
{
protected:
    // The -99 defaults tell a code the accessor did not answer apart from an answered -1. The data
    // pointer is compared by identity, text before pixels, so a payload whose data is its text or
    // its pixels shows as a marker; otherwise size bytes are copied, which needs a correct size.
    std::vector<std::string> describe(void* accessor)
    {
        const int size = probe().object<int>(accessor, QuiboContentAccess::GET_SIZE, -99);
        const void* data = probe().object<const void*>(accessor, QuiboContentAccess::GET_DATA, nullptr);
        const char* text = probe().object<const char*>(accessor, QuiboContentAccess::GET_TEXT, nullptr);
        const void* pixels = probe().object<const void*>(accessor, QuiboContentAccess::GET_PIXELS, nullptr);
        std::string dataCell = "<null>";
        if (data != nullptr && data == text)
            dataCell = "=text";
        else if (data != nullptr && data == pixels)
            dataCell = "=pixels";
        else if (data != nullptr)
            dataCell = std::string(static_cast<const char*>(data), static_cast<size_t>(size));
        // The order of the cells matches the codes lists of the test cases: form, format name,
        // data, size, text, width, height, pixels.
        return {std::to_string(probe().object<int>(accessor, QuiboContentAccess::GET_FORM, -99)),
                textOf(accessor, QuiboContentAccess::GET_FORMAT_NAME),
                dataCell,
                std::to_string(size),
                textOrNull(text),
                std::to_string(probe().object<int>(accessor, QuiboContentAccess::GET_WIDTH, -99)),
                std::to_string(probe().object<int>(accessor, QuiboContentAccess::GET_HEIGHT, -99)),
                pixels != nullptr ? "<pixels>" : "<null>"};
    }

    // Only valid for accessors of the 4 by 3 picture, since it copies kPicture.size() values; a
    // null answer gives an empty vector that never equals kPicture.
    std::vector<uint32_t> pixelsOf(void* accessor)
    {
        const auto* pixels = probe().object<const uint32_t*>(accessor, QuiboContentAccess::GET_PIXELS, nullptr);
        return pixels != nullptr ? std::vector<uint32_t>(pixels, pixels + kPicture.size()) : std::vector<uint32_t>();
    }
};

// Only the name the probe published, with kinds 1 and 9, opens; an unpublished name, a name added
// straight to the registry, a null name and kinds 0 and 10 are refused.
TEST_F(SnapshotContentTest, OnlyAPluginOfAKindThatPublishedItsNameOpensASnapshot)
{
    addText("one");
    // A name the registry knows but the plug-in never published, which the cases show is still
    // refused.
    ASSERT_GE(host().registry().addName("Hosted Content Only"), 0);
    struct Case
    {
        const char* name;
        int kind;
        int status;
    };
    const Case cases[] = {
        {kRequester, 1, HostOk},          {kRequester, 9, HostOk},           {"Never Published", kKind, HostRefused},
        {"Hosted Content Only", kKind, HostRefused}, {nullptr, kKind, HostRefused}, {kRequester, 0, HostRefused},
        {kRequester, 10, HostRefused},
    };
    for (const Case& c : cases) {
        int status = -1;
        void* snapshot = openSnapshot(&status, c.name, c.kind);
        EXPECT_EQ(status, c.status) << (c.name != nullptr ? c.name : "null") << " kind " << c.kind;
        EXPECT_EQ(snapshot != nullptr, c.status == HostOk);
        // Called for refused opens too, where the snapshot is null; the count check after the loop
        // shows nothing stays open.
        releaseSnapshot(snapshot);
    }
    EXPECT_EQ(m_monitor->openSnapshotCount(), 0);

    // Without a status variable nothing is opened.
    EXPECT_EQ(openSnapshot(nullptr), nullptr);
    EXPECT_EQ(m_monitor->openSnapshotCount(), 0);

    // Without a history there is nothing to copy.
    g_clipboardMonitor = nullptr;
    int status = -1;
    EXPECT_EQ(openSnapshot(&status), nullptr);
    EXPECT_EQ(status, HostUnavailable);
    g_clipboardMonitor = m_monitor.get();
}

// Two entries give a holder value of 2; the purpose is kKind - 1, here 2, and the label is the
// requester's name.
TEST_F(SnapshotContentTest, ASnapshotIsHeldInTheDiagnosticsUnderItsRequesterUntilReleased)
{
    addText("one");
    addText("two");
    int status = -1;
    void* snapshot = openSnapshot(&status);
    ASSERT_EQ(status, HostOk);
    const std::vector<PayloadHolderRecord> holders = m_diagnostics.holderRecords();
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].value, 2u);
    EXPECT_EQ(holders[0].request.purpose, static_cast<uint32_t>(kKind - 1));
    EXPECT_EQ(holders[0].request.surface, kRequestPluginContent);
    EXPECT_STREQ(holders[0].request.label, kRequester);
    releaseSnapshot(snapshot);
    // Releasing the snapshot removes its holder record.
    EXPECT_TRUE(m_diagnostics.holderRecords().empty());
    EXPECT_EQ(m_monitor->openSnapshotCount(), 0);
}

// Entries go to the top, so item 0 is the text added last, item 1 the bitmap and item 2 the
// generic payload.
TEST_F(AccessorTest, EachPayloadFormAnswersItsOwnCodes)
{
    addGeneric("Quibo Test Payload", "\x01\x02\x03\x04\x05");
    // formatData is set before each add because insert reads it only while that entry captures its
    // formats.
    formatData = {{"CF_DIB", dibBytes()}};
    addBitmap(4, 3, kPicture, {"CF_BITMAP", "CF_DIB"}, 0);
    formatData = {{"HTML Format", "<b>hello world</b>"}};
    // The text's main format is position 1, so facet 0 is its HTML format.
    addText("hello world", {"HTML Format", "CF_UNICODETEXT"}, 1);
    int status = -1;
    void* snapshot = openSnapshot(&status);
    ASSERT_EQ(status, HostOk);

    struct Case
    {
        const char* what;
        int item;
        int facet;   // -1: the main payload
        std::vector<std::string> codes;   // 10 to 80
    };
    // Text size 11 is the length of "hello world"; the bitmap's size 48 is 4 by 3 pixels of 4
    // bytes each; width and height are -1 for payloads that are not pictures; every facet and the
    // generic payload answer form 4.
    const Case cases[] = {
        {"text", 0, -1, {"0", "<null>", "=text", "11", "hello world", "-1", "-1", "<null>"}},
        {"HTML facet", 0, 0, {"4", "HTML Format", "<b>hello world</b>", "18", "<null>", "-1", "-1", "<null>"}},
        {"bitmap", 1, -1, {"1", "<null>", "=pixels", "48", "<null>", "4", "3", "<pixels>"}},
        {"DIB facet", 1, 1, {"4", "CF_DIB", dibBytes(), "88", "<null>", "4", "3", "<pixels>"}},
        {"generic", 2, -1,
         {"4", "Quibo Test Payload", "\x01\x02\x03\x04\x05", "5", "<null>", "-1", "-1", "<null>"}},
    };
    for (const Case& c : cases) {
        status = -1;
        void* accessor = c.facet < 0 ? openContent(snapshot, c.item, &status)
                                     : openFacetContent(snapshot, c.item, c.facet, &status);
        ASSERT_EQ(status, HostOk) << c.what;
        ASSERT_NE(accessor, nullptr) << c.what;
        EXPECT_EQ(describe(accessor), c.codes) << c.what;
        // A code past the described ones answers 0.
        EXPECT_EQ(probe().callObject(accessor, 90, nullptr, nullptr, 0), 0) << c.what;
        releaseContent(accessor);
    }
    // Every accessor is already given back here, before the snapshot that opened them.
    EXPECT_EQ(host().registry().accessorCount(), 0);
    releaseSnapshot(snapshot);
}

// The DIB facet is decoded during the open, before the pixels are asked for, and yields the same
// pixels as kPicture.
TEST_F(AccessorTest, ABitmapHeldAsAFormatIsDecodedWhenItOpens)
{
    formatData = {{"CF_DIB", dibBytes()}};
    addBitmap(4, 3, kPicture, {"CF_BITMAP", "CF_DIB"}, 0);
    int status = -1;
    void* snapshot = openSnapshot(&status);
    void* accessor = openFacetContent(snapshot, 0, 1, &status);
    ASSERT_EQ(status, HostOk);
    ASSERT_NE(accessor, nullptr);
    auto* facet = asFacetGeneration(accessorAt(accessor)->content().generation().get());
    ASSERT_NE(facet, nullptr);
    EXPECT_EQ(facet->decodeStatus(), FacetDecoded) << "decoded before the plug-in read a pixel";
    EXPECT_EQ(pixelsOf(accessor), kPicture);
    releaseContent(accessor);
    releaseSnapshot(snapshot);
}

// Item 0 is the file list and item 1 the bitmap, whose three formats are CF_BITMAP as main, CF_DIB
// with bytes and a third name with no bytes in formatData.
TEST_F(SnapshotContentTest, FormatCodeOpensOnlyTheOtherRecordedFormats)
{
    formatData = {{"CF_DIB", dibBytes()}};
    addBitmap(4, 3, kPicture, {"CF_BITMAP", "CF_DIB", "Quibo Name Only"}, 0);
    addFileList("C:\\a.txt|C:\\b.txt");
    int status = -1;
    void* snapshot = openSnapshot(&status);
    ASSERT_EQ(status, HostOk);
    struct Case
    {
        int item;
        int j;
        int status;
    };
    // Position 3 is past the bitmap's three formats, item 2 is past the two items, and negative
    // positions are refused; only a recorded format other than the main one with its bytes opens.
    const Case cases[] = {
        {1, 0, HostRefused},       // the main format, which code 200 opens
        {1, -1, HostRefused},      {1, 3, HostRefused},   {2, 0, HostRefused},   {-1, 1, HostRefused},
        {1, 2, HostNotCaptured},   // recorded by name only
        {1, 1, HostOk},
        {0, 0, HostRefused},       // a file list records no formats here
    };
    for (const Case& c : cases) {
        status = -1;
        void* accessor = openFacetContent(snapshot, c.item, c.j, &status);
        EXPECT_EQ(status, c.status) << c.item << "/" << c.j;
        EXPECT_EQ(accessor != nullptr, c.status == HostOk) << c.item << "/" << c.j;
        releaseContent(accessor);
    }
    // A file list has no main payload of its own to read.
    status = -1;
    // The file list is refused as not captured, unlike a position out of range, which is refused
    // outright.
    EXPECT_EQ(openContent(snapshot, 0, &status), nullptr);
    EXPECT_EQ(status, HostNotCaptured);
    // Without a status variable nothing is opened.
    EXPECT_EQ(openFacetContent(snapshot, 1, 1, nullptr), nullptr);
    EXPECT_EQ(openContent(snapshot, 1, nullptr), nullptr);
    // The null status calls opened nothing, so no accessor remains.
    EXPECT_EQ(host().registry().accessorCount(), 0);
    releaseSnapshot(snapshot);
}

// A snapshot keeps a removed entry readable and its folder on disk until the snapshot is released.
TEST_F(SnapshotContentTest, AnEntryDeletedAfterTheSnapshotIsStillReadAndOpens)
{
    usePermanentStorage();
    // Large enough to be read back from its folder rather than kept in memory.
    const std::string large(100000, 'x');
    ClipboardEntry* entry = addText(large);
    const std::string folder = entry->folderPath.getValueSafe();
    ASSERT_FALSE(folder.empty());
    int status = -1;
    void* snapshot = openSnapshot(&status);
    ASSERT_EQ(status, HostOk);

    m_monitor->removeEntry(entry);
    ASSERT_EQ(m_monitor->entryCount(), 0);
    m_monitor->removeUnusedEntryFolders();
    // removeUnusedEntryFolders skips a folder whose entry a snapshot still holds.
    EXPECT_TRUE(testFileExists(folder)) << "its folder stays while a snapshot holds the entry";

    // Type 0 is a text; the size is the 100000 characters written.
    EXPECT_EQ(probe().object<int>(snapshot, QuiboHistorySnapshot::GET_TYPE, -9, 0), 0);
    EXPECT_EQ(probe().object<int>(snapshot, QuiboHistorySnapshot::GET_PAYLOAD_SIZE, -9, 0), 100000);
    // The capture time comes from its folder's name.
    const std::string time = textOf(snapshot, QuiboHistorySnapshot::GET_CAPTURE_TIME, 0);
    // 20 characters as in 2024-06-15T11:00:00Z, ending in Z for UTC.
    EXPECT_EQ(time.size(), 20u) << time;
    EXPECT_EQ(time.back(), 'Z');
    void* accessor = openContent(snapshot, 0, &status);
    ASSERT_EQ(status, HostOk);
    EXPECT_EQ(textOf(accessor, QuiboContentAccess::GET_TEXT), large);
    releaseContent(accessor);

    releaseSnapshot(snapshot);
    m_monitor->removeUnusedEntryFolders();
    // With the snapshot gone the same cleanup deletes the folder.
    EXPECT_FALSE(testFileExists(folder));
}

// An edit after the snapshot makes its text stale: the open fails with HostContentChanged and
// counts as ContentStale, while an item out of range counts as ContentMissing.
TEST_F(SnapshotContentTest, AnEditedTextNoLongerOpensAndTheRefusalIsCounted)
{
    ClipboardEntry* entry = addText("before the edit");
    int status = -1;
    void* snapshot = openSnapshot(&status);
    ASSERT_EQ(status, HostOk);
    // Taken after the open, so only the two refusals below change the counts.
    const PayloadDiagnosticsCounts before = m_diagnostics.counts();

    entry->setTextFromEdit("after the edit");
    status = -1;
    EXPECT_EQ(openContent(snapshot, 0, &status), nullptr);
    EXPECT_EQ(status, HostContentChanged);
    // The snapshot still shows what it took.
    EXPECT_EQ(textOf(snapshot, QuiboHistorySnapshot::GET_VIEW_TEXT, 0), "before the edit");

    // So is a missing item, under the snapshot's requester.
    EXPECT_EQ(openContent(snapshot, 5, &status), nullptr);
    EXPECT_EQ(status, HostRefused);
    const PayloadDiagnosticsCounts after = m_diagnostics.counts();
    // Refusals count in the cell of the snapshot's requester and kind as well as in the overall
    // outcomes.
    const PayloadRequestCell& cellBefore = before.cells[kKind - 1][kRequestPluginContent];
    const PayloadRequestCell& cellAfter = after.cells[kKind - 1][kRequestPluginContent];
    EXPECT_EQ(cellAfter.byStatus[ContentStale], cellBefore.byStatus[ContentStale] + 1);
    EXPECT_EQ(cellAfter.byStatus[ContentMissing], cellBefore.byStatus[ContentMissing] + 1);
    EXPECT_EQ(after.outcomes[ContentStale], before.outcomes[ContentStale] + 1);
    EXPECT_EQ(after.outcomes[ContentMissing], before.outcomes[ContentMissing] + 1);
    releaseSnapshot(snapshot);
}

// The snapshot keeps its two entries, b then a, even after the history becomes a, c, b with a
// moved to the top.
TEST_F(SnapshotContentTest, LaterCapturesLeaveTheSnapshotAsItWas)
{
    addText("a");
    addText("b");
    int status = -1;
    void* snapshot = openSnapshot(&status);
    ASSERT_EQ(status, HostOk);
    const uint64_t firstId = probe().object<uint64_t>(snapshot, QuiboHistorySnapshot::GET_ENTRY_ID, 0, 0);

    const ClipboardFormatList noFormats;
    ASSERT_NE(m_monitor->captureText("c", noFormats, -1, 0, false), nullptr);
    // The same text again moves the listed entry to the top.
    m_monitor->captureText("a", noFormats, -1, 0, false);
    ASSERT_EQ(m_monitor->entryCount(), 3);
    EXPECT_EQ(m_monitor->entryAt(0)->textValue().getValueSafe(), std::string("a"));

    EXPECT_EQ(probe().object<int>(snapshot, QuiboHistorySnapshot::GET_COUNT, -1), 2);
    EXPECT_EQ(textOf(snapshot, QuiboHistorySnapshot::GET_VIEW_TEXT, 0), "b");
    EXPECT_EQ(textOf(snapshot, QuiboHistorySnapshot::GET_VIEW_TEXT, 1), "a");
    // The top item keeps the id it had when the snapshot was taken.
    EXPECT_EQ(probe().object<uint64_t>(snapshot, QuiboHistorySnapshot::GET_ENTRY_ID, 0, 0), firstId);
    void* accessor = openContent(snapshot, 0, &status);
    EXPECT_EQ(status, HostOk);
    EXPECT_EQ(textOf(accessor, QuiboContentAccess::GET_TEXT), "b");
    releaseContent(accessor);
    releaseSnapshot(snapshot);
}

// The capture time comes from a folder named CLIP-date-time read as local time; with Bias -60, UTC
// is local time minus an hour, so 00:30 on 2024-01-01 gives 23:30 on 2023-12-31.
TEST_F(SnapshotContentTest, CaptureTimeIsTheFolderNamesLocalTimeInUtc)
{
    // One hour east of UTC, without daylight saving.
    TIME_ZONE_INFORMATION zone = {};
    zone.Bias = -60;
    struct Case
    {
        const char* folder;
        const char* time;
    };
    // A trailing "-2" still parses; another prefix or an empty folder gives an empty text, not
    // null, since null would read as "<null>".
    const Case cases[] = {
        // Across midnight and the year.
        {"C:\\History\\CLIP-20240101-003000", "2023-12-31T23:30:00Z"},
        {"C:\\History\\CLIP-20240615-120000-2", "2024-06-15T11:00:00Z"},
        {"C:\\History\\NOTE-20240615-120000", ""},
        {"", ""},
    };
    std::vector<std::shared_ptr<ClipboardEntry>> entries;
    for (const Case& c : cases) {
        entries.push_back(std::make_shared<ClipboardEntry>("dated"));
        entries.back()->folderPath = c.folder;
    }

    // The snapshot is built by hand to pass a time zone, and is given back through this releaser
    // instead of the monitor.
    DeletingReleaser releaser;
    ContentRequestInfo info = preparedRequestInfo();
    int nameIndex = -1;
    // Resolves the same requester and kind that openSnapshot uses, giving the name index and
    // request info the snapshot is registered under.
    ASSERT_EQ(host().registry().resolveSnapshotRequest(kRequester, kKind, &nameIndex, &info), HostOk);
    HistorySnapshotData* data = newHistorySnapshotData(entries, info, 0, &zone);
    int status = -1;
    void* snapshot = host().registry().addSnapshot(nameIndex, info, {&releaser, data}, &status);
    ASSERT_EQ(status, HostOk);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(textOf(snapshot, QuiboHistorySnapshot::GET_CAPTURE_TIME, static_cast<int>(i)), cases[i].time)
            << cases[i].folder;
    releaseSnapshot(snapshot);
    EXPECT_EQ(releaser.released, 1);
}

// Sizes up to 0x7FFFFFFF are reported as they are; 0x80000000 and 3 GiB do not fit an int and
// report 0.
TEST_F(AccessorTest, APayloadAbove2GiBReportsNoSize)
{
    int nameIndex = host().registry().findName(kRequester);
    struct Case
    {
        uint64_t size;
        int reported;
    };
    for (const Case c : {Case{0x7FFFFFFFull, 0x7FFFFFFF}, Case{0x80000000ull, 0}, Case{3ull << 30, 0}}) {
        // The generation claims a size its text does not have: only its
        // size is read.
        auto generation = std::make_shared<TextContentGeneration>(std::make_shared<String>("tiny"), c.size);
        ContentRef ref(generation, preparedRequestInfo(), 0, 0, false, false);
        int status = -1;
        void* accessor = host().registry().addContentAccess(nameIndex, std::move(ref), &status);
        ASSERT_EQ(status, HostOk);
        EXPECT_EQ(probe().object<int>(accessor, QuiboContentAccess::GET_SIZE, -1), c.reported) << c.size;
        releaseContent(accessor);
    }
}

// Unknown statuses such as 5 or 0xFFFFFFFF are refused like a missing item.
TEST(ContentStatusMapping, EachLookupStatusHasItsHostResult)
{
    const struct
    {
        uint32_t status;
        int result;
    } cases[] = {{ContentOk, HostOk},
                 {ContentStale, HostContentChanged},
                 {ContentUnavailable, HostUnavailable},
                 {ContentNotSupported, HostNotCaptured},
                 {ContentMissing, HostRefused},
                 {5, HostRefused},
                 {0xFFFFFFFF, HostRefused}};
    for (const auto& c : cases)
        EXPECT_EQ(hostResultForContentStatus(c.status), c.result) << c.status;
}

// A release with the wrong code or an unknown pointer leaves both objects open and readable; a
// second release of the same object changes nothing.
TEST_F(SnapshotContentTest, ReleasesTouchOnlyWhatTheRegistryHandedOut)
{
    addText("kept");
    int status = -1;
    void* snapshot = openSnapshot(&status);
    void* accessor = openContent(snapshot, 0, &status);
    ASSERT_NE(accessor, nullptr);

    // Each release code knows only its own kind of object.
    releaseSnapshot(accessor);
    releaseContent(snapshot);
    int stranger = 0;
    releaseSnapshot(&stranger);
    releaseContent(&stranger);
    EXPECT_EQ(host().registry().snapshotCount(), 1);
    EXPECT_EQ(host().registry().accessorCount(), 1);
    EXPECT_EQ(textOf(accessor, QuiboContentAccess::GET_TEXT), "kept");

    releaseContent(accessor);
    releaseContent(accessor);
    releaseSnapshot(snapshot);
    releaseSnapshot(snapshot);
    EXPECT_EQ(host().registry().snapshotCount(), 0);
    EXPECT_EQ(host().registry().accessorCount(), 0);
    EXPECT_EQ(m_monitor->openSnapshotCount(), 0);
}

// Off the UI thread the host answers its own defaults, count 0, type -1 and null text, rather than
// the probe's defaults 7 or "x", and an open is refused.
TEST_F(SnapshotContentTest, CallsFromAnotherThreadAnswerDefaultsAndOpenNothing)
{
    addText("owned by the UI thread");
    int status = -1;
    void* snapshot = openSnapshot(&status);
    void* accessor = openContent(snapshot, 0, &status);
    ASSERT_NE(accessor, nullptr);

    EXPECT_EQ(probe().objectOnWorker<int>(snapshot, QuiboHistorySnapshot::GET_COUNT, -1), 0);
    EXPECT_EQ(probe().objectOnWorker<int>(snapshot, QuiboHistorySnapshot::GET_TYPE, 7, 0), -1);
    EXPECT_EQ(probe().objectOnWorker<const char*>(snapshot, QuiboHistorySnapshot::GET_VIEW_TEXT, "x", 0), nullptr);
    status = -1;
    EXPECT_EQ(probe().objectOnWorker<void*>(snapshot, QuiboHistorySnapshot::OPEN_CONTENT, nullptr, 0, &status),
              nullptr);
    EXPECT_EQ(status, HostRefused);
    EXPECT_EQ(probe().objectOnWorker<int>(accessor, QuiboContentAccess::GET_FORM, 7), -1);
    EXPECT_EQ(probe().objectOnWorker<const char*>(accessor, QuiboContentAccess::GET_TEXT, "x"), nullptr);
    // Still one accessor, so the worker's open created none.
    EXPECT_EQ(host().registry().accessorCount(), 1);

    // On the UI thread both still answer.
    EXPECT_EQ(textOf(accessor, QuiboContentAccess::GET_TEXT), "owned by the UI thread");
    releaseContent(accessor);
    releaseSnapshot(snapshot);
}
