/*
 * Tests the live clipboard reader against a scripted fake clipboard. Each parameterised case lays
 * out formats, runs captureClipboard in probe or full mode against a two-entry history, and checks
 * the resulting state, entry, history match, marks and restorability. Further tests cover the
 * marker values and facets kept in full mode, the size cap on extra formats, and formats listed
 * without data. They also cover the priority order of not-recorded reasons and their one-line
 * status text, the rows added to the popup menu, and the default popup selection. Every capture
 * test also checks that the fake clipboard was closed again.
 */
#include "clipboard/ClipboardFormatNames.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/clipboard/PayloadTestSupport.h"
#include "liveclipboard/CaptureClipboard.h"
#include "liveclipboard/LiveClipboardMenu.h"
#include "liveclipboard/NotRecordedReason.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <functional>

namespace {

// One format of a laid-out clipboard. declaredSize: the data's size when it
// differs from the bytes given (large data is never allocated by the fake).
struct FakeFormat
{
    uint32_t format = 0;
    std::vector<uint8_t> bytes;
    uint64_t declaredSize = 0;
    // False makes every read of this format fail and hasData report false, while the format still
    // appears in the list and in isFormatAvailable.
    bool hasData = true;

    // A nonzero declaredSize wins, so a format can claim 0x4000001 bytes while holding only one;
    // the capped read and hasData both use this value.
    uint64_t size() const { return declaredSize != 0 ? declaredSize : bytes.size(); }
};

// Scripted LiveClipboardSource: tests fill formats and flags, then captureClipboard drives it
// through open, enumeration, reads and close. The sequence number starts at 100 and only close can
// change it, so setting changesDuringRead makes it differ once the clipboard is closed, as if
// another program wrote to it mid-read.
class FakeClipboard : public LiveClipboardSource
{
public:
    uint32_t sequenceNumber() override { return sequence; }
    bool open() override
    {
        // Lets a test reach the unreadable path without isOpen ever turning true.
        if (openFails)
            return false;
        isOpen = true;
        return true;
    }
    void close() override
    {
        isOpen = false;
        // The bump happens on close, after the contents were read, so only a check made after
        // closing can see it.
        if (changesDuringRead)
            ++sequence;
    }
    bool firstFormat(uint32_t& format) override
    {
        // Reports success even for an empty list, giving format 0, which ends an enumeration.
        format = formats.empty() ? 0 : formats[0].format;
        return true;
    }
    uint32_t nextFormat(uint32_t format) override
    {
        // Zero starts the enumeration; the last format, or one not in the list, returns 0 and ends
        // it.
        if (format == 0)
            return formats.empty() ? 0 : formats[0].format;
        for (size_t i = 0; i + 1 < formats.size(); ++i) {
            if (formats[i].format == format)
                return formats[i + 1].format;
        }
        return 0;
    }
    bool listFormats(std::vector<uint32_t>& out) override
    {
        // The list is filled even when listFails is set; only the return value reports the
        // failure, as the FullModeListFails case relies on.
        out.clear();
        for (const FakeFormat& f : formats)
            out.push_back(f.format);
        return !listFails;
    }
    // Presence in the list is enough, even for a format whose hasData is false.
    bool isFormatAvailable(uint32_t format) override { return find(format) != nullptr; }
    HANDLE dataHandle(uint32_t) override { return nullptr; }
    bool readBytes(uint32_t format, MemBlock& out) override
    {
        const FakeFormat* f = find(format);
        // declaredSize is ignored here; only the bytes actually held are copied.
        if (f == nullptr || !f->hasData || f->bytes.empty())
            return false;
        out = MemBlock(static_cast<int>(f->bytes.size()), f->bytes.data());
        return true;
    }
    bool readBytesCapped(uint32_t format, uint64_t cap, MemBlock& out) override
    {
        // Cleared first so that a failed read leaves an empty block.
        out.resize(0);
        const FakeFormat* f = find(format);
        // Checks run before the resize, so a declared size above the cap or above 0x7FFFFFFF,
        // which would not fit the int the block is sized with, fails without allocating anything.
        if (f == nullptr || !f->hasData || f->size() == 0 || f->size() > cap || f->size() > 0x7FFFFFFF)
            return false;
        out.resize(static_cast<int>(f->size()));
        // The block takes the declared size, but only the held bytes are copied into its start.
        if (!f->bytes.empty())
            std::memcpy(out.getMemory(), f->bytes.data(), f->bytes.size());
        return true;
    }
    bool readDword(uint32_t format, uint32_t& out) override
    {
        const FakeFormat* f = find(format);
        // A marker shorter than four bytes, such as the two-byte canUpload marker in
        // FullModeUnreadableMarker, cannot be read as a dword.
        if (f == nullptr || !f->hasData || f->bytes.size() < 4)
            return false;
        // Copies in host byte order, matching how dword() stores its value.
        std::memcpy(&out, f->bytes.data(), 4);
        return true;
    }
    bool hasData(uint32_t format) override
    {
        const FakeFormat* f = find(format);
        // Unlike isFormatAvailable, this also needs data of nonzero held or declared size.
        return f != nullptr && f->hasData && f->size() > 0;
    }

    // Linear search returning the first format with this ID; the pointer is only valid until
    // formats changes.
    const FakeFormat* find(uint32_t format) const
    {
        for (const FakeFormat& f : formats) {
            if (f.format == format)
                return &f;
        }
        return nullptr;
    }

    // The parameterised capture test expects result.sequence to equal this value, except for
    // unreadable reads, where it expects 0.
    uint32_t sequence = 100;
    bool openFails = false;
    bool listFails = false;
    bool changesDuringRead = false;
    // Set by open and cleared by close; every capture test expects it to be false afterwards.
    bool isOpen = false;
    std::vector<FakeFormat> formats;
};

FakeFormat text(const std::string& utf8)
{
    // Unicode text format holding the wide-character bytes that wideTextBytes makes from the
    // string.
    return {CF_UNICODETEXT, wideTextBytes(utf8), 0, true};
}

FakeFormat custom(const char* name, std::vector<uint8_t> bytes, uint64_t declared = 0)
{
    // RegisterClipboardFormatA returns the same ID for the same name, so formats made here by name
    // match across calls; declared overrides the size the fake reports.
    return {RegisterClipboardFormatA(name), std::move(bytes), declared, true};
}

FakeFormat dword(uint32_t format, uint32_t value)
{
    // Four-byte format holding value in host byte order, readable by readDword.
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return {format, bytes, 0, true};
}

HistoryList historyWith(std::initializer_list<const char*> texts)
{
    // Entries keep the given order, so with newest first the held text sits at index 1, the
    // historyIndex the InHistory cases expect.
    HistoryList history;
    for (const char* t : texts)
        history.push_back(std::make_shared<ClipboardEntry>(t));
    return history;
}

// One parameterised capture: layout fills the fake, full selects full mode, and the rest is the
// expected result. historyIndex -1 means no history match, and the uint8_t fields are 0 or 1
// flags.
struct ReadCase
{
    const char* name;
    std::function<void(FakeClipboard&, const Markers&)> layout;
    bool full;
    uint32_t state;
    bool entry;
    int historyIndex;
    uint8_t sourceMarked;
    uint8_t sensitive;
    uint8_t restorable;
};

// Names the case in gtest output instead of dumping the std::function and the other fields.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class LiveReadStates : public testing::TestWithParam<ReadCase>
{
};

TEST_P(LiveReadStates, StateFollowsWhatTheClipboardHeld)
{
    const ReadCase& c = GetParam();
    const Markers markers;
    FakeClipboard clipboard;
    c.layout(clipboard, markers);
    const HistoryList history = historyWith({"newest", "held text"});
    LiveCaptureResult result;
    // In probe mode the canUpload marker is passed as 0, so only full mode looks for it.
    captureClipboard(result, clipboard,
                     {markers.ignore, markers.exclude, markers.canInclude, c.full ? markers.canUpload : 0}, c.full,
                     history);
    // Every path, including failed opens and mid-read changes, must leave the clipboard closed.
    EXPECT_FALSE(clipboard.isOpen);
    EXPECT_EQ(result.state, c.state);
    EXPECT_EQ(result.entry != nullptr, c.entry);
    EXPECT_EQ(result.historyIndex, c.historyIndex);
    EXPECT_EQ(result.sourceMarked, c.sourceMarked);
    EXPECT_EQ(result.sensitive, c.sensitive);
    EXPECT_EQ(result.restorable, c.restorable);
    // An unreadable capture reports sequence 0; any other keeps the fake's 100.
    EXPECT_EQ(result.sequence, c.state == LiveUnreadable ? 0u : 100u);
}

// An ignore marker alone counts as empty. Exclude, ignore, or a canInclude dword of 0 set
// sourceMarked and drop the probe-mode entry, while a canInclude of 1 does not. Full mode still
// builds the entry despite a mark. Only the empty full read and the full reads that take every
// format are restorable.
INSTANTIATE_TEST_SUITE_P(
    LiveReader, LiveReadStates,
    testing::Values(
        ReadCase{"NotOpened", [](FakeClipboard& c, const Markers&) { c.openFails = true; }, false, LiveUnreadable,
                 false, -1, 0, 0, 0},
        ReadCase{"Empty", [](FakeClipboard&, const Markers&) {}, true, LiveEmpty, false, -1, 0, 0, 1},
        ReadCase{"OnlyAMarker", [](FakeClipboard& c, const Markers& m) { c.formats = {{m.ignore, {0}}}; }, false,
                 LiveEmpty, false, -1, 0, 0, 0},
        ReadCase{"NewText", [](FakeClipboard& c, const Markers&) { c.formats = {text("fresh text")}; }, false,
                 LiveNotRecorded, true, -1, 0, 0, 0},
        ReadCase{"TextInHistory", [](FakeClipboard& c, const Markers&) { c.formats = {text("held text")}; }, false,
                 LiveInHistory, true, 1, 0, 0, 0},
        ReadCase{"ChangedDuringRead",
                 [](FakeClipboard& c, const Markers&) {
                     // This text matches history and would be InHistory, but the sequence bump on
                     // close makes the whole read unreadable.
                     c.formats = {text("held text")};
                     c.changesDuringRead = true;
                 },
                 false, LiveUnreadable, false, -1, 0, 0, 0},
        ReadCase{"TextWithoutData",
                 [](FakeClipboard& c, const Markers&) {
                     // A text format that is listed but has no data makes the read unreadable
                     // rather than empty.
                     c.formats = {text("x")};
                     c.formats[0].hasData = false;
                 },
                 false, LiveUnreadable, false, -1, 0, 0, 0},
        ReadCase{"MetafileOnly",
                 [](FakeClipboard& c, const Markers&) { c.formats = {{CF_ENHMETAFILE, {1, 2, 3, 4}}}; }, false,
                 LiveNotRecorded, false, -1, 0, 0, 0},
        ReadCase{"MarkedNewText",
                 [](FakeClipboard& c, const Markers& m) { c.formats = {text("fresh text"), {m.exclude, {0}}}; },
                 false, LiveNotRecorded, false, -1, 1, 0, 0},
        ReadCase{"MarkedTextInHistory",
                 [](FakeClipboard& c, const Markers& m) { c.formats = {text("held text"), {m.ignore, {0}}}; },
                 false, LiveInHistory, false, 1, 1, 0, 0},
        ReadCase{"CanIncludeZeroMarks",
                 [](FakeClipboard& c, const Markers& m) { c.formats = {text("fresh text"), dword(m.canInclude, 0)}; },
                 false, LiveNotRecorded, false, -1, 1, 0, 0},
        ReadCase{"CanIncludeOneDoesNot",
                 [](FakeClipboard& c, const Markers& m) { c.formats = {text("fresh text"), dword(m.canInclude, 1)}; },
                 false, LiveNotRecorded, true, -1, 0, 0, 0},
        ReadCase{"SensitiveText",
                 [](FakeClipboard& c, const Markers&) { c.formats = {text("password=hunter2")}; }, false,
                 LiveNotRecorded, false, -1, 0, 1, 0},
        ReadCase{"FullModeBuildsMarkedEntry",
                 [](FakeClipboard& c, const Markers& m) { c.formats = {text("fresh text"), {m.ignore, {0}}}; }, true,
                 LiveNotRecorded, true, -1, 1, 0, 1},
        ReadCase{"FullModeListFails",
                 [](FakeClipboard& c, const Markers&) {
                     // The list call fails even though it filled the list, and full mode treats
                     // that as unreadable.
                     c.formats = {text("fresh text")};
                     c.listFails = true;
                 },
                 true, LiveUnreadable, false, -1, 0, 0, 0},
        ReadCase{"FullModeUnreadableMarker",
                 [](FakeClipboard& c, const Markers& m) { c.formats = {text("fresh text"), {m.canUpload, {0, 0}}}; },
                 true, LiveNotRecorded, true, -1, 0, 0, 0},
        ReadCase{"GenericProbeIsNeverRestorable",
                 [](FakeClipboard& c, const Markers&) {
                     // Only registered custom formats: probe mode still builds an entry, but it is
                     // not restorable.
                     c.formats = {custom("Quibo Live Main", {1, 2, 3}), custom("Quibo Live Other", {4, 5})};
                 },
                 false, LiveNotRecorded, true, -1, 0, 0, 0},
        ReadCase{"GenericFullReadsEveryFormat",
                 [](FakeClipboard& c, const Markers&) {
                     // With the same formats, full mode reads every format, so the entry is
                     // restorable.
                     c.formats = {custom("Quibo Live Main", {1, 2, 3}), custom("Quibo Live Other", {4, 5})};
                 },
                 true, LiveNotRecorded, true, -1, 0, 0, 1}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// With all four markers present, full mode reports each marker's presence and dword value in
// result.markers, while exclude stays absent. The entry keeps only the two content formats as
// facets, so the markers are not stored in it.
TEST(LiveReader, FullModeKeepsTheMarkersAndEveryFormatOfTheEntry)
{
    const Markers markers;
    FakeClipboard clipboard;
    clipboard.formats = {text("fresh text"), custom("Quibo Live Extra", byteRun(12, 4)), {markers.ignore, {0}},
                         dword(markers.canInclude, 0), dword(markers.canUpload, 1)};
    LiveCaptureResult result;
    // The empty history means the fresh text cannot match, so the state stays NotRecorded.
    captureClipboard(result, clipboard, markers.formats(), true, {});
    ASSERT_EQ(result.state, LiveNotRecorded);
    EXPECT_EQ(result.markers.readOk, 1);
    EXPECT_EQ(result.markers.hasViewerIgnore, 1);
    EXPECT_EQ(result.markers.hasExclude, 0);
    EXPECT_EQ(result.markers.hasCanInclude, 1);
    EXPECT_EQ(result.markers.canIncludeValue, 0u);
    EXPECT_EQ(result.markers.hasCanUpload, 1);
    EXPECT_EQ(result.markers.canUploadValue, 1u);
    ASSERT_TRUE(result.entry);
    ASSERT_EQ(result.entry->facetCount(), 2);
    EXPECT_STREQ(result.entry->facetName(0), "CF_UNICODETEXT");
    EXPECT_STREQ(result.entry->facetName(1), "Quibo Live Extra");
    EXPECT_EQ(result.restorable, 1);
}

// sizes are the declared sizes of extra custom formats that each hold one real byte; restorable
// and extraFailed are the expected flags.
struct CapCase
{
    const char* name;
    std::vector<uint64_t> sizes;
    uint8_t restorable;
    uint8_t extraFailed;
};

void PrintTo(const CapCase& c, std::ostream* os)
{
    *os << c.name;
}

class LiveReadCap : public testing::TestWithParam<CapCase>
{
};

TEST_P(LiveReadCap, OtherFormatsBeyondSixtyFourMebibytesAreNotRestorable)
{
    const CapCase& c = GetParam();
    const Markers markers;
    FakeClipboard clipboard;
    clipboard.formats = {text("capped text")};
    int n = 0;
    for (uint64_t size : c.sizes) {
        // Each size gets its own registered name, so the formats get distinct IDs and all of them
        // count toward the cap.
        const std::string name = "Quibo Cap " + std::to_string(n++);
        clipboard.formats.push_back(custom(name.c_str(), {7}, size));
    }
    LiveCaptureResult result;
    captureClipboard(result, clipboard, markers.formats(), true, {});
    EXPECT_EQ(result.state, LiveNotRecorded);
    // The text is still read, so an entry exists even when the extra formats fail.
    EXPECT_TRUE(result.entry);
    EXPECT_EQ(result.restorable, c.restorable);
    EXPECT_EQ(result.extraFormatsFailed, c.extraFailed);
}

// 0x4000001 is one byte over 64 MiB (0x4000000). Two formats of 0x2000001 are each under it but
// total 0x4000002, so the cap applies to the sum of the extra formats.
INSTANTIATE_TEST_SUITE_P(LiveReader, LiveReadCap,
                         testing::Values(CapCase{"Small", {1000, 2000}, 1, 0},
                                         CapCase{"OneAboveTheCap", {0x4000001}, 0, 1},
                                         CapCase{"TogetherAboveTheCap", {0x2000001, 0x2000001}, 0, 1}),
                         [](const testing::TestParamInfo<CapCase>& info) { return std::string(info.param.name); });

TEST(LiveReader, FormatWithoutDataIsRecordedByNameAndKeepsTheReadIncomplete)
{
    const Markers markers;
    FakeClipboard clipboard;
    clipboard.formats = {text("fresh text"), custom("Quibo Live Absent", {})};
    // The absent format is listed with no data and no declared size.
    clipboard.formats[1].hasData = false;
    LiveCaptureResult result;
    captureClipboard(result, clipboard, markers.formats(), true, {});
    ASSERT_TRUE(result.entry);
    // Both formats become facets, the absent one by name only. Missing data does not count as a
    // failed extra format, but it still leaves the entry not restorable.
    EXPECT_EQ(result.entry->facetCount(), 2);
    EXPECT_EQ(result.restorable, 0);
    EXPECT_EQ(result.extraFormatsFailed, 0);
}

// entryText null leaves the result without an entry. sensitiveMark and declined choose whether the
// sensitive mark and the plugin decline carry the result's sequence 500 or a stale one.
struct ReasonCase
{
    const char* name;
    uint8_t sourceMarked;
    bool sensitiveMark;
    bool declined;
    const char* plugin;
    const char* pluginReason;
    bool monitoringOn;
    bool typeOn;
    const char* entryText;   // null: no entry
    const char* reason;
};

void PrintTo(const ReasonCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotRecordedReasons : public testing::TestWithParam<ReasonCase>
{
};

TEST_P(NotRecordedReasons, FirstThatAppliesWins)
{
    const ReasonCase& c = GetParam();
    LiveCaptureResult result;
    result.state = LiveNotRecorded;
    result.sequence = 500;
    result.sourceMarked = c.sourceMarked;
    if (c.entryText != nullptr)
        result.entry = std::make_unique<ClipboardEntry>(c.entryText);
    NotRecordedContext context;
    context.monitoringOn = c.monitoringOn;
    context.typeOn = c.typeOn;
    // A sensitive mark only applies when its sequence matches the result's 500; 499 is one behind
    // and must be ignored.
    if (c.sensitiveMark)
        context.sensitiveMark = {500, true};
    else
        context.sensitiveMark = {499, true};
    // 12 is only a sequence that differs from 500, so no decline applies.
    context.declineSequence = c.declined ? 500 : 12;
    context.declinePlugin = c.plugin;
    context.declineReason = c.pluginReason;
    fillNotRecordedReason(result, context);
    EXPECT_STREQ(result.reason.getValueSafe(), c.reason);

    // The same context gives no reason once the content is in history, so reasons are only filled
    // for not-recorded results.
    result.state = LiveInHistory;
    fillNotRecordedReason(result, context);
    EXPECT_TRUE(result.reason.isEmpty());
}

// Cases run in priority order, each setting the condition it names and clearing those above it. A
// source mark beats the sensitive mark and a decline, which beat paused monitoring and an ignored
// type, and these beat the generic texts for content with and without an entry. A named decline
// shows the plugin's reason followed by its name in parentheses.
INSTANTIATE_TEST_SUITE_P(
    LiveReader, NotRecordedReasons,
    testing::Values(
        ReasonCase{"Marked", 1, true, true, "", "", false, false, "t",
                   "The source requested that clipboard managers not record this content."},
        ReasonCase{"Sensitive", 0, true, true, "", "", false, false, "t", "Sensitive content was kept out of history."},
        ReasonCase{"DeclinedWithoutWords", 0, false, true, "", "", false, false, "t",
                   "A clipboard monitor plugin declined this clipboard."},
        ReasonCase{"DeclinedByName", 0, false, true, "Vault", "Looks like a card number.", false, false, "t",
                   "Looks like a card number. (Vault plugin)"},
        ReasonCase{"Paused", 0, false, false, "", "", false, false, "t", "Clipboard monitoring is paused."},
        ReasonCase{"TextIgnored", 0, false, false, "", "", true, false, "t", "Text clipboards are being ignored."},
        ReasonCase{"TypeIgnoredWithoutEntry", 0, false, false, "", "", true, false, nullptr,
                   "Clipboards of this type are being ignored."},
        ReasonCase{"NotRecorded", 0, false, false, "", "", true, true, "t", "Quibo did not record this clipboard."},
        ReasonCase{"CannotRecord", 0, false, false, "", "", true, true, nullptr,
                   "Quibo cannot record this clipboard format."}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

TEST(LiveReader, StatusTextPutsTheReasonOnOneLine)
{
    LiveCaptureResult result;
    result.state = LiveNotRecorded;
    // Without a reason only the label is shown.
    EXPECT_STREQ(notRecordedStatusText(result).getValueSafe(), "Not recorded");
    // CR, LF and tab each become one space, so CR LF gives two spaces.
    result.reason = "first\r\nsecond\tthird";
    EXPECT_STREQ(notRecordedStatusText(result).getValueSafe(), "Not recorded: first  second third");
    result.state = LiveInHistory;
    // Any state other than not-recorded gives an empty text.
    EXPECT_STREQ(notRecordedStatusText(result).getValueSafe(), "");
}

// Records each appended item as a kind, command ID, label and flags string, so the whole menu
// compares as one vector.
class RecordingMenu : public LiveClipboardMenuModel
{
public:
    void appendOwnerDrawnItem(int commandId, const char* label, unsigned flags) override
    {
        items.push_back("owner " + std::to_string(commandId) + " " + label + " " + std::to_string(flags));
    }
    void appendItem(int commandId, const char* label, unsigned flags) override
    {
        items.push_back("plain " + std::to_string(commandId) + " " + label + " " + std::to_string(flags));
    }
    std::vector<std::string> items;
};

// rows selects whether the two history rows are passed; items is the exact expected menu in order.
struct MenuCase
{
    const char* name;
    uint32_t state;
    int historyIndex;
    bool rows;
    std::vector<std::string> items;
};

void PrintTo(const MenuCase& c, std::ostream* os)
{
    *os << c.name;
}

class LiveMenuRows : public testing::TestWithParam<MenuCase>
{
};

TEST_P(LiveMenuRows, LiveRowThenHistoryRows)
{
    const MenuCase& c = GetParam();
    LiveCaptureResult result;
    result.state = c.state;
    result.historyIndex = c.historyIndex;
    std::vector<LiveClipboardMenuRow> rows;
    if (c.rows)
        rows = {{2048, 0, "first"}, {2049, 1, "second"}};
    RecordingMenu menu;
    addLiveClipboardMenuItems(menu, result, rows);
    EXPECT_EQ(menu.items, c.items);
}

// The live row comes first for unrecorded, empty and unreadable content. It is left out once the
// content is in history, where the matching history row is flagged instead. With neither rows nor
// a live row, a plain placeholder item is added.
INSTANTIATE_TEST_SUITE_P(
    LiveReader, LiveMenuRows,
    testing::Values(
        MenuCase{"Unrecorded", LiveNotRecorded, -1, true,
                 {"owner 3086 System Clipboard (unrecorded)\t(&0) 67", "owner 2048 first 64", "owner 2049 second 64"}},
        MenuCase{"Empty", LiveEmpty, -1, true, {"owner 3086 <Empty> 75", "owner 2048 first 64", "owner 2049 second 64"}},
        MenuCase{"Unreadable", LiveUnreadable, -1, false, {"owner 3086 Failed to read clipboard 75"}},
        MenuCase{"InHistory", LiveInHistory, 1, true, {"owner 2048 first 64", "owner 2049 second 67"}},
        MenuCase{"InHistoryWithoutRows", LiveInHistory, 0, false, {"plain 0 <Empty history> 8"}}),
    [](const testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST(LiveReader, DefaultSelectionSkipsTheTopItemsAndOptionallyTheFirstRow)
{
    // With the flag false, the result is 1 plus the third and fifth arguments (1, then 1+1+2 = 4).
    // The flag adds one more with a first argument of 5, but not with 1 unless the state is not
    // recorded.
    EXPECT_EQ(defaultPopupSelection(5, LiveInHistory, 0, false, 0), 1);
    EXPECT_EQ(defaultPopupSelection(5, LiveInHistory, 1, false, 2), 4);
    EXPECT_EQ(defaultPopupSelection(5, LiveInHistory, 0, true, 0), 2);
    EXPECT_EQ(defaultPopupSelection(1, LiveInHistory, 0, true, 0), 1);
    EXPECT_EQ(defaultPopupSelection(1, LiveNotRecorded, 0, true, 0), 2);
}

}
