/*
 * Tests for the clipboard write transaction, driven through a RecordingWritePort that keeps each
 * port call as a string in calls and each format it took in accepted. The port can be set to
 * refuse formats, fail the open, fail the nth empty, or lose individual operations. Table-driven
 * suites for writePayload and writePayloadWithBackup check the result state, the call order, how
 * often close runs and who still holds each handle. Text writes through putTextOnClipboard are
 * covered, and so are privacy markers, which go through the free callback recordMarker and the
 * globals it fills; each marker test clears those globals first.
 */
#include "clipmon/ClipboardWritePort.h"
#include "clipmon/RecordingWritePort.h"
#include "fixtures/clipboard/PayloadTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

namespace {

// Distinct format ids for the secondary payload item and the two backup items, so
// recorder.accepted shows which set each accepted format came from.
constexpr uint32_t kFacet = 0xC100;
constexpr uint32_t kBackupMain = 0xC201;
constexpr uint32_t kBackupFacet = 0xC202;

// Each item gets its own handle over the same four bytes, with the pair's bool passed to add;
// every set in this file marks only its first item true.
void fill(ClipPayloadSet& set, std::initializer_list<std::pair<uint32_t, bool>> items)
{
    // The bytes never matter: tests only look at whether a handle is still held.
    const uint8_t bytes[4] = {1, 2, 3, 4};
    for (const auto& item : items)
        set.add(item.first, makeBytesHandle(bytes, sizeof(bytes)), item.second);
}

bool called(const RecordingWritePort& port, const std::string& call)
{
    return std::find(port.calls.begin(), port.calls.end(), call) != port.calls.end();
}

// Used to check that close runs exactly once, not merely that it ran.
int count(const RecordingWritePort& port, const std::string& call)
{
    return static_cast<int>(std::count(port.calls.begin(), port.calls.end(), call));
}

// One row of the writePayload table; refused, openFails and emptyFails set up the recorder, and
// state, sequence and written are the expected result.
struct WriteCase
{
    const char* name;
    std::set<uint32_t> refused;
    // The table expects 0 and 7 to let the write proceed and 5 to yield ClipWriteChanged without
    // writing.
    uint32_t expectedSequence;
    bool openFails;
    bool emptyFails;
    bool requireAll;
    uint32_t state;
    uint32_t sequence;
    bool written;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class WritePayloadCases : public testing::TestWithParam<WriteCase>
{
};

TEST_P(WritePayloadCases, ResultFollowsWhatTheClipboardTook)
{
    const WriteCase& c = GetParam();
    RecordingWritePort recorder;
    recorder.refusedFormats = c.refused;
    recorder.openFails = c.openFails;
    // A set of {1} makes the first empty call fail.
    if (c.emptyFails)
        recorder.failingEmpties = {1};
    ClipPayloadSet set;
    // The main text item comes first, then kFacet, in every writePayload case.
    fill(set, {{CF_UNICODETEXT, true}, {kFacet, false}});
    ClipboardWriteContext context;
    ClipWriteResult result;
    writePayload(set, result, recorder.port(), context, c.expectedSequence, c.requireAll);

    EXPECT_EQ(result.state, c.state);
    EXPECT_EQ(result.sequence, c.sequence);
    EXPECT_EQ(result.written, c.written);
    // Whatever was opened is closed again, once.
    EXPECT_EQ(count(recorder, "close"), c.openFails ? 0 : 1);
    // Refused handles stay with the set, which frees them.
    for (const ClipPayloadItem& item : set.items)
        EXPECT_EQ(item.handle != nullptr, c.refused.count(item.format) != 0 || !c.written);
}

// Reading the table: a refused main item gives ClipWritePartial even when not all are required, a
// refused facet is only Partial when requireAll is true, and result.sequence is 11 exactly when
// something was written.
INSTANTIATE_TEST_SUITE_P(
    WriteTransaction, WritePayloadCases,
    testing::Values(WriteCase{"Everything", {}, 0, false, false, true, ClipWriteFull, 11, true},
                    WriteCase{"MainRefused", {CF_UNICODETEXT}, 0, false, false, false, ClipWritePartial, 11, true},
                    WriteCase{"FacetRefusedAllRequired", {kFacet}, 0, false, false, true, ClipWritePartial, 11, true},
                    WriteCase{"FacetRefusedMainEnough", {kFacet}, 0, false, false, false, ClipWriteFull, 11, true},
                    WriteCase{"ExpectedSequenceHeld", {}, 7, false, false, true, ClipWriteFull, 11, true},
                    WriteCase{"ClipboardChanged", {}, 5, false, false, true, ClipWriteChanged, 0, false},
                    WriteCase{"NotOpened", {}, 0, true, false, true, ClipWriteFailed, 0, false},
                    WriteCase{"NotEmptied", {}, 0, false, true, true, ClipWriteFailed, 0, false}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// With the main text refused, this fixes the full call order of one write.
TEST(WriteTransaction, MarkersFollowTheMainItemAndTheOwnWriteFollowsTheClose)
{
    RecordingWritePort recorder;
    recorder.refusedFormats = {CF_UNICODETEXT};
    ClipPayloadSet set;
    fill(set, {{CF_UNICODETEXT, true}, {kFacet, false}});
    ClipboardWriteContext context;
    ClipWriteResult result;
    writePayload(set, result, recorder.port(), context, 0, false);
    // set 13 is CF_UNICODETEXT and set 49408 is kFacet in decimal; markPrivate comes after both
    // sets and noteOwnWrite only after close.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"open", "empty", "set 13", "set 49408", "markPrivate 0",
                                                        "close", "noteOwnWrite"}));
}

// With no sequence operation on the port, a nonzero expected sequence cannot be confirmed, so the
// write reports a change and never empties the clipboard.
TEST(WriteTransaction, ChangedClipboardWithoutSequenceOperation)
{
    RecordingWritePort recorder;
    recorder.editablePort().sequence = nullptr;
    ClipPayloadSet set;
    fill(set, {{CF_UNICODETEXT, true}});
    ClipboardWriteContext context;
    ClipWriteResult result;
    writePayload(set, result, recorder.port(), context, 7, true);
    EXPECT_EQ(result.state, ClipWriteChanged);
    EXPECT_FALSE(called(recorder, "empty"));
}

// One row of the backup table: the recorder setup, the expected int result, the formats accepted
// in order, and call names that must or must not appear.
struct BackupCase
{
    const char* name;
    bool withBackup;
    bool wasEmpty;
    std::set<uint32_t> refused;
    bool openFails;
    std::set<int> failingEmpties;
    bool stillCurrent;
    bool reapply;
    bool dropReapply;
    int result;
    std::vector<uint32_t> accepted;
    std::vector<std::string> wanted;
    std::vector<std::string> unwanted;
};

void PrintTo(const BackupCase& c, std::ostream* os)
{
    *os << c.name;
}

class BackupWriteCases : public testing::TestWithParam<BackupCase>
{
};

TEST_P(BackupWriteCases, FailedWriteRestoresOnlyWhatIsStillCurrent)
{
    const BackupCase& c = GetParam();
    RecordingWritePort recorder;
    recorder.refusedFormats = c.refused;
    recorder.openFails = c.openFails;
    recorder.failingEmpties = c.failingEmpties;
    recorder.stillCurrent = c.stillCurrent;
    recorder.reapplyResult = c.reapply;
    // Without reapplyMarkers the rows expect BackupWriteNotOpened before open is even called.
    if (c.dropReapply)
        recorder.editablePort().reapplyMarkers = nullptr;
    ClipPayloadSet set;
    fill(set, {{CF_UNICODETEXT, true}, {kFacet, false}});
    ClipPayloadSet backup;
    fill(backup, {{kBackupMain, true}, {kBackupFacet, false}});
    ClipboardWriteContext context;
    // A null backup means there is nothing of the old contents to put back.
    const int result =
        writePayloadWithBackup(set, c.withBackup ? &backup : nullptr, c.wasEmpty, recorder.port(), context);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(recorder.accepted, c.accepted);
    for (const std::string& call : c.wanted)
        EXPECT_TRUE(called(recorder, call)) << call;
    for (const std::string& call : c.unwanted)
        EXPECT_FALSE(called(recorder, call)) << call;
    // Close runs once whenever empty was reached, so a failed empty still closes; it runs zero
    // times only when the transaction never got that far.
    EXPECT_EQ(count(recorder, "close"), c.result == BackupWriteNotOpened && !called(recorder, "empty") ? 0 : 1);
}

// Shared by the rows in which the new main item is refused, forcing the restore path.
const std::set<uint32_t> kMainRefused = {CF_UNICODETEXT};

// In BackupPutBack both backup formats follow kFacet in accepted; BackupOnlyInPart refuses
// kBackupFacet too and ends NotRestored, and SecondEmptyFails fails the empty of the restore, so
// ensureMarkers runs instead of reapplyMarkers.
INSTANTIATE_TEST_SUITE_P(
    WriteTransaction, BackupWriteCases,
    testing::Values(
        BackupCase{"Written", true, false, {}, false, {}, true, true, false, BackupWriteDone,
                   {CF_UNICODETEXT, kFacet}, {"markPrivate 1"}, {"reapplyMarkers", "ensureMarkers"}},
        BackupCase{"NotOpened", true, false, {}, true, {}, true, true, false, BackupWriteNotOpened, {}, {}, {"empty"}},
        BackupCase{"PortWithoutMarkerOperations", true, false, {}, false, {}, true, true, true, BackupWriteNotOpened,
                   {}, {}, {"open"}},
        BackupCase{"NotEmptied", true, false, {}, false, {1}, true, true, false, BackupWriteNotOpened, {}, {},
                   {"set 13"}},
        BackupCase{"BackupPutBack", true, false, kMainRefused, false, {}, true, true, false, BackupWriteRestored,
                   {kFacet, kBackupMain, kBackupFacet}, {"stillCurrent", "reapplyMarkers"}, {"ensureMarkers"}},
        BackupCase{"EmptyClipboardPutBack", false, true, kMainRefused, false, {}, true, true, false,
                   BackupWriteRestored, {kFacet}, {"reapplyMarkers"}, {"ensureMarkers"}},
        BackupCase{"BackupNoLongerCurrent", true, false, kMainRefused, false, {}, false, true, false,
                   BackupWriteNotRestored, {kFacet}, {"ensureMarkers"}, {"reapplyMarkers"}},
        BackupCase{"BackupOnlyInPart", true, false, {CF_UNICODETEXT, kBackupFacet}, false, {}, true, true, false,
                   BackupWriteNotRestored, {kFacet, kBackupMain}, {"reapplyMarkers"}, {}},
        BackupCase{"MarkersNotReapplied", true, false, kMainRefused, false, {}, true, false, false,
                   BackupWriteNotRestored, {kFacet, kBackupMain, kBackupFacet}, {"reapplyMarkers"}, {}},
        BackupCase{"SecondEmptyFails", true, false, kMainRefused, false, {2}, true, true, false,
                   BackupWriteNotRestored, {kFacet}, {"ensureMarkers"}, {"reapplyMarkers"}},
        BackupCase{"NoBackup", false, false, kMainRefused, false, {}, true, true, false, BackupWriteNotRestored,
                   {kFacet}, {"ensureMarkers"}, {"stillCurrent", "reapplyMarkers"}}),
    [](const testing::TestParamInfo<BackupCase>& info) { return std::string(info.param.name); });

TEST(WriteTransaction, TextThroughACallersPortRunsItsCallbackWhenWritten)
{
    // Static so the captureless lambdas can count without capturing; reset because a static
    // outlives one run of the test.
    static int done = 0;
    done = 0;
    RecordingWritePort recorder;
    ClipboardWriteContext context;
    bool written = false;
    EXPECT_TRUE(putTextOnClipboard("hello", recorder.port(), [](ClipboardWriteContext&) { ++done; }, context, written));
    EXPECT_TRUE(written);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(recorder.accepted, std::vector<uint32_t>{CF_UNICODETEXT});

    recorder.refusedFormats = {CF_UNICODETEXT};
    // With the text refused the call returns false and the callback stays at one run, yet written
    // is expected true.
    EXPECT_FALSE(putTextOnClipboard("hello", recorder.port(), [](ClipboardWriteContext&) { ++done; }, context, written));
    EXPECT_TRUE(written);
    EXPECT_EQ(done, 1);
    // Null text and a null callback just return false.
    EXPECT_FALSE(putTextOnClipboard(nullptr, recorder.port(), nullptr, context, written));
}

// One marker the callback saw: its format and the bytes its handle held.
struct MarkerSet
{
    uint32_t format;
    std::vector<uint8_t> bytes;
};

// Globals because recordMarker is a plain function and the context pointer passed to it is null.
std::vector<MarkerSet> g_markerSets;
std::set<uint32_t> g_refusedMarkers;

// A refused format returns false and leaves the handle alone; an accepted one is copied and freed
// here, so the callback owns what it accepts.
bool recordMarker(void*, uint32_t format, HANDLE handle)
{
    if (g_refusedMarkers.count(format) != 0)
        return false;
    g_markerSets.push_back({format, handleBytes(handle)});
    GlobalFree(handle);
    return true;
}

// kAllPrivacyMarkers sets all four formats in order: the first two as one zero byte, the last two
// as a four-byte zero.
TEST(PrivacyMarkers, AllMarkersAreOneZeroByteOrAZeroDword)
{
    g_markerSets.clear();
    g_refusedMarkers.clear();
    const PrivacyMarkerFormats formats = {0xC301, 0xC302, 0xC303, 0xC304};
    EXPECT_TRUE(setPrivacyMarkerFormats(kAllPrivacyMarkers, formats, recordMarker, nullptr));
    ASSERT_EQ(g_markerSets.size(), 4u);
    EXPECT_EQ(g_markerSets[0].format, 0xC301u);
    EXPECT_EQ(g_markerSets[0].bytes, std::vector<uint8_t>{0});
    EXPECT_EQ(g_markerSets[1].format, 0xC302u);
    EXPECT_EQ(g_markerSets[1].bytes, std::vector<uint8_t>{0});
    EXPECT_EQ(g_markerSets[2].format, 0xC303u);
    EXPECT_EQ(g_markerSets[2].bytes, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(g_markerSets[3].format, 0xC304u);
    EXPECT_EQ(g_markerSets[3].bytes, std::vector<uint8_t>(4, 0));
}

// A record with only canInclude present sets one marker, its value 1 written as the four bytes 1,
// 0, 0, 0.
TEST(PrivacyMarkers, RecordedValuesComeBackAndARefusalFails)
{
    g_markerSets.clear();
    g_refusedMarkers.clear();
    const PrivacyMarkerFormats formats = {0xC301, 0xC302, 0xC303, 0xC304};
    PrivacyMarkerRecord record;
    record.hasCanInclude = 1;
    record.canIncludeValue = 1;
    EXPECT_TRUE(setPrivacyMarkerFormats(record, formats, recordMarker, nullptr));
    ASSERT_EQ(g_markerSets.size(), 1u);
    EXPECT_EQ(g_markerSets[0].bytes, (std::vector<uint8_t>{1, 0, 0, 0}));

    g_markerSets.clear();
    // Refusing 0xC302 makes the whole call fail, yet the other three markers are still set.
    g_refusedMarkers = {0xC302};
    EXPECT_FALSE(setPrivacyMarkerFormats(kAllPrivacyMarkers, formats, recordMarker, nullptr));
    // The others still go on.
    EXPECT_EQ(g_markerSets.size(), 3u);
}

}
