/*
 * Tests the host's history codes as a plug-in would call them through the probe. It covers reading
 * codes on a text, bitmap, file-list and generic entry; deleting and moving by index; adds of each
 * type with and without a title; refused adds; mode-1 adds held back until their facet session
 * commits; and labels written into caller buffers. Each call starts from a preset result so an
 * untouched or half-written result shows up in the comparison. Two tests set g_clipboardMonitor to
 * null to see the codes with no history monitor, and they restore it before they end.
 */
#include "cliphost/SnapshotFixture.h"
#include "clipboard/ClipboardFormatList.h"
#include "clipmon/CaptureSettings.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every reading call starts from this result. read() checks its upper 32 bits afterwards: an int
// code that writes only 32 bits leaves them unchanged, and any change there means the code wrote
// 64 bits.
constexpr uint64_t kUntouchedResult = 0xA5A5A5A5A5A5A5A5ULL;

// Twelve values, width 4 times height 3, for the bitmap entry; the thumbnail copy and the
// ENTRY_ADD_BITMAP calls both use them.
const std::vector<uint32_t> kBitmapPixels = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000000,
                                       0xFFFFFFFF, 0xFF808080, 0xFF102030, 0xFF405060,
                                       0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF0A0B0C};

// Tells read() how to turn the raw 64-bit result into a string: Int as its low 32 bits signed,
// Text as a C string or "<null>", and Bits only as whether a pointer came back.
enum class Shown
{
    Int,
    Text,
    Bits,
};

// One reading code on the four entries below, an index out of range and no
// history monitor at all.
struct ReadRow
{
    int code;
    Shown shown;
    int j;   // the second argument of code 110
    // The expected strings per entry, named by type, then for indices 4 and -1, then at index 0
    // with no monitor.
    const char* text;
    const char* bitmap;
    const char* files;
    const char* generic;
    const char* outOfRange;
    const char* noMonitor;
};

// clang-format off
const ReadRow kReadRows[] = {
    {QuiboHost::ENTRY_GET_TYPE,             Shown::Int,  0, "0", "1", "2", "4", "-1", "0"},
    {QuiboHost::ENTRY_GET_TEXT,             Shown::Text, 0,
      "hello world", "Bitmap - 4x3", "2 Files - a.txt, b.txt", "Clipboard: Quibo Test Payload - 5 bytes", "<null>", "<null>"},
    {QuiboHost::ENTRY_GET_THUMBNAIL_WIDTH,  Shown::Int,  0, "-1", "4", "-1", "-1", "-1", "0"},
    {QuiboHost::ENTRY_GET_THUMBNAIL_HEIGHT, Shown::Int,  0, "-1", "3", "-1", "-1", "-1", "0"},
    {QuiboHost::ENTRY_GET_THUMBNAIL_BITS,   Shown::Bits, 0, "<null>", "<bits>", "<null>", "<null>", "<null>", "<null>"},
    {QuiboHost::ENTRY_GET_FILE_COUNT,       Shown::Int,  0, "-1", "-1", "2", "-1", "0", "0"},
    {QuiboHost::ENTRY_GET_FILE,             Shown::Text, 1, "<null>", "<null>", "C:\\b.txt", "<null>", "<null>", "<null>"},
    {QuiboHost::ENTRY_GET_FILE,             Shown::Text, 2, "<null>", "<null>", "<null>", "<null>", "<null>", "<null>"},
};
// clang-format on

class HistoryCodeTest : public SnapshotTest
{
protected:
    // Index 0 text, 1 bitmap, 2 file list, 3 generic.
    void addFourEntries()
    {
        // Added in reverse of their final indices: each add lands at index 0, so the text, added
        // last, ends at 0 and the generic entry at 3.
        addGeneric("Quibo Test Payload", "\x01\x02\x03\x04\x05");
        addFileList("C:\\a.txt|C:\\b.txt");
        // Kept so the first test can swap in a view state without a thumbnail.
        m_bitmap = addBitmap(4, 3, kBitmapPixels);
        addText("hello world");
        ASSERT_EQ(m_monitor->entryCount(), 4);
    }

    std::string read(const ReadRow& row, int index)
    {
        // Only ENTRY_GET_FILE takes a second argument, the file index row.j; every other code
        // takes just the entry index.
        const uint64_t value = row.code == QuiboHost::ENTRY_GET_FILE
                                   ? probe().host<uint64_t>(row.code, kUntouchedResult, index, row.j)
                                   : probe().host<uint64_t>(row.code, kUntouchedResult, index);
        switch (row.shown) {
        case Shown::Int:
            // For example, a code writing -1 into the low half only leaves the high half at its
            // preset and reads back as "-1", while a full 64-bit store would change both halves.
            if ((value >> 32) != (kUntouchedResult >> 32))
                return "<written as 64 bits>";
            return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value)));
        case Shown::Text:
            return textOrNull(reinterpret_cast<const char*>(value));
        case Shown::Bits:
            return value != 0 ? "<bits>" : "<null>";
        }
        // Not reached for the three Shown values; it keeps every path returning a string.
        return "";
    }

    // Preset to -7 so an unanswered call cannot pass for a real count.
    int count() { return probe().host(QuiboHost::HISTORY_GET_COUNT, -7); }
    std::string textAt(int index) { return textOrNull(probe().host<const char*>(QuiboHost::ENTRY_GET_TEXT, nullptr, index)); }
    std::vector<std::string> texts()
    {
        std::vector<std::string> all;
        // count() is asked again on each pass, and the texts come back top to bottom.
        for (int i = 0; i < count(); ++i)
            all.push_back(textAt(i));
        return all;
    }

    // A text capture, as the clipboard brings one.
    void capture(const char* text)
    {
        ClipboardFormatList formats;
        formats.names.emplace_back("CF_UNICODETEXT");
        formats.mainIndex = 0;
        // Unlike the probe's adds, this capture path trims the history to historySize, as the
        // merge test relies on.
        m_monitor->captureText(text, formats, -1, 0, false);
    }

    ClipboardEntry* m_bitmap = nullptr;
};

// Every row is read on all four entries, then at 4 and -1 just past both ends, then at index 0
// with no monitor.
TEST_F(HistoryCodeTest, ReadingCodesGiveEachTypeItsValueAndTheirDefaultsElsewhere)
{
    addFourEntries();
    EXPECT_EQ(count(), 4);
    for (const ReadRow& row : kReadRows) {
        const char* cells[] = {row.text, row.bitmap, row.files, row.generic};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(read(row, i), cells[i]) << row.code << " entry " << i;
        EXPECT_EQ(read(row, 4), row.outOfRange) << row.code;
        EXPECT_EQ(read(row, -1), row.outOfRange) << row.code;
    }

    // The thumbnail pixels are copied once and stay the entry's.
    const auto* bits = probe().host<const uint32_t*>(QuiboHost::ENTRY_GET_THUMBNAIL_BITS, nullptr, 1);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 12), kBitmapPixels);
    // A second call returns the same pointer: the pixels are copied once and kept with the entry,
    // not once per call.
    EXPECT_EQ(probe().host<const uint32_t*>(QuiboHost::ENTRY_GET_THUMBNAIL_BITS, nullptr, 1), bits);

    // A bitmap entry without a view thumbnail.
    auto view = std::make_shared<ResidentViewState>(*m_bitmap->viewState);
    // The thumbnail is reset on a copy of the view state, so the shared original is left as it
    // was; width and height then read 0, not the -1 that other types give.
    view->thumbnail.reset();
    m_bitmap->viewState = view;
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_GET_THUMBNAIL_WIDTH, -7, 1), 0);
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_GET_THUMBNAIL_HEIGHT, -7, 1), 0);

    // With no monitor the count is 0 and each row gives its noMonitor string; the monitor is put
    // back right after.
    g_clipboardMonitor = nullptr;
    EXPECT_EQ(count(), 0);
    for (const ReadRow& row : kReadRows)
        EXPECT_EQ(read(row, 0), row.noMonitor) << row.code;
    g_clipboardMonitor = m_monitor.get();
}

TEST_F(HistoryCodeTest, DeleteAndMoveIgnoreIndicesOutOfRange)
{
    // Added "4" first so that each text ends at the index it names.
    for (const char* text : {"4", "3", "2", "1", "0"})
        addText(text);
    // Deleting 2 removes "2"; 9 and -1 are out of range and change nothing.
    probe().host(QuiboHost::ENTRY_DELETE, 0, 2);
    probe().host(QuiboHost::ENTRY_DELETE, 0, 9);
    probe().host(QuiboHost::ENTRY_DELETE, 0, -1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0", "1", "3", "4"}));

    const struct
    {
        int from;
        int to;
        std::vector<std::string> order;
    } moves[] = {
        {0, -1, {"1", "3", "4", "0"}},
        {0, 2, {"3", "1", "4", "0"}},   // downwards: lands before the old index 2
        {3, 0, {"0", "3", "1", "4"}},
        {7, 0, {"0", "3", "1", "4"}},
        {-1, 0, {"0", "3", "1", "4"}},
    };
    // The moves apply in sequence, each to the order the last one left. A target of -1 sends "0"
    // to the end, 3 to 0 brings it back to the top, and sources 7 and -1 leave the order
    // unchanged.
    for (const auto& move : moves) {
        probe().host(QuiboHost::ENTRY_MOVE, 0, move.from, move.to);
        EXPECT_EQ(texts(), move.order) << move.from << " to " << move.to;
    }
}

TEST_F(HistoryCodeTest, AddsOfEveryTypeGoToTheTopWithTheirTitles)
{
    const char payload[] = "\x10\x20\x30";
    // Each add returns 0 on success and goes to the top, so the five adds read back newest first.
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_TEXT, -7, "plain"), 0);
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_BITMAP, -7, 4, 3, static_cast<const void*>(kBitmapPixels.data())), 0);
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_FILE_LIST, -7, "C:\\x.txt|C:\\y.txt|C:\\z.txt"), 0);
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_GENERIC, -7, "Quibo Plug-in Data", static_cast<const void*>(payload), 3),
              0);
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_TEXT, -7, ""), 0) << "an empty text is an entry";
    ASSERT_EQ(count(), 5);
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "Clipboard: Quibo Plug-in Data - 3 bytes", "3 Files - x.txt, y.txt, z.txt",
                                                 "Bitmap - 4x3", "plain"}));
    // Index 1 is the generic entry, whose type 4 matches the reading table.
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_GET_TYPE, -7, 1), 4);
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_GET_FILE_COUNT, -7, 2), 3);
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_GET_THUMBNAIL_WIDTH, -7, 3), 4);

    // The _FROM variants also take a title and a mode; mode 0 lists the entry at once, as the
    // plain adds do.
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_TEXT_FROM, -7, "titled", "Plug-in Window", 0), 0);
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_BITMAP_FROM, -7, 2, 2, static_cast<const void*>(kBitmapPixels.data()),
                           "Painter", 0),
              0);
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_FILE_LIST_FROM, -7, "C:\\t.txt", static_cast<const char*>(nullptr), 0), 0);
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_GENERIC_FROM, -7, "Quibo Plug-in Data", static_cast<const void*>("ab"), 2,
                           "", 0),
              0);
    // From index 0: the generic entry with an empty title, the file list with a null title, both
    // reading "", then the bitmap and text titles.
    const std::vector<std::string> titles = {"", "", "Painter", "Plug-in Window"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(m_monitor->entryAt(i)->viewState->title.getValueSafe(), titles[i].c_str()) << i;
}

// The same content again leaves one entry, the listed one moved to the
// top; a full history grows by the add and the next capture trims it.
TEST_F(HistoryCodeTest, AddsMergeIntoEqualEntriesAndNeverTrim)
{
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_TEXT, -7, "same"), 0);
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_TEXT, -7, "other"), 0);
    // "same" sits at index 1 after "other" pushed it down; the repeated add must promote this very
    // entry.
    ClipboardEntry* listed = m_monitor->entryAt(1);
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_TEXT, -7, "same"), 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"same", "other"}));
    EXPECT_EQ(m_monitor->entryAt(0), listed) << "the listed entry stays, promoted";

    // With a limit of 3, the two adds grow the history to four. The capture then trims it to
    // "captured" plus the two newest, dropping "same" and "other".
    captureSettings().historySize = 3;
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_TEXT, -7, "third"), 0);
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_ADD_TEXT, -7, "fourth"), 0);
    EXPECT_EQ(count(), 4);
    capture("captured");
    EXPECT_EQ(texts(), (std::vector<std::string>{"captured", "fourth", "third"}));
    // Restored from a fresh CaptureSettings so the smaller limit does not outlast this test.
    captureSettings().historySize = CaptureSettings().historySize;
}

TEST_F(HistoryCodeTest, AddsRefuseWhatCannotMakeAnEntry)
{
    const char tiny[] = "x";
    const void* pixels = kBitmapPixels.data();
    const char* none = nullptr;
    const void* noData = nullptr;
    struct Refusal
    {
        const char* what;
        std::function<int()> call;
    };
    HostProbe& p = probe();
    // Each refusal is preset to 7, so a -1 can only come from the host, and the history must still
    // hold only "kept".
    const std::vector<Refusal> refusals = {
        {"null text", [&] { return p.host(QuiboHost::ENTRY_ADD_TEXT, 7, none); }},
        {"null text with a title", [&] { return p.host(QuiboHost::ENTRY_ADD_TEXT_FROM, 7, none, "t", 0); }},
        {"null text in mode 1", [&] { return p.host(QuiboHost::ENTRY_ADD_TEXT_FROM, 7, none, "t", 1); }},
        {"width 0", [&] { return p.host(QuiboHost::ENTRY_ADD_BITMAP, 7, 0, 3, pixels); }},
        {"height -1", [&] { return p.host(QuiboHost::ENTRY_ADD_BITMAP, 7, 4, -1, pixels); }},
        {"no pixels", [&] { return p.host(QuiboHost::ENTRY_ADD_BITMAP, 7, 4, 3, noData); }},
        // Never read: the size alone refuses it.
        {"more pixels than a bitmap holds",
         [&] { return p.host(QuiboHost::ENTRY_ADD_BITMAP, 7, 0x10000, 0x10000, static_cast<const void*>(tiny)); }},
        {"width times height overflows",
         [&] { return p.host(QuiboHost::ENTRY_ADD_BITMAP_FROM, 7, 0x7FFFFFFF, 0x7FFFFFFF, static_cast<const void*>(tiny), "t", 1); }},
        {"null file list", [&] { return p.host(QuiboHost::ENTRY_ADD_FILE_LIST, 7, none); }},
        {"null format name", [&] { return p.host(QuiboHost::ENTRY_ADD_GENERIC, 7, none, static_cast<const void*>(tiny), 1); }},
        {"empty format name", [&] { return p.host(QuiboHost::ENTRY_ADD_GENERIC, 7, "", static_cast<const void*>(tiny), 1); }},
        {"no data", [&] { return p.host(QuiboHost::ENTRY_ADD_GENERIC, 7, "F", noData, 1); }},
        {"length 0", [&] { return p.host(QuiboHost::ENTRY_ADD_GENERIC, 7, "F", static_cast<const void*>(tiny), 0); }},
        {"negative length", [&] { return p.host(QuiboHost::ENTRY_ADD_GENERIC_FROM, 7, "F", static_cast<const void*>(tiny), -5, "t", 0); }},
    };
    addText("kept");
    for (const Refusal& refusal : refusals) {
        EXPECT_EQ(refusal.call(), -1) << refusal.what;
        EXPECT_EQ(texts(), std::vector<std::string>{"kept"}) << refusal.what;
    }
    // No refused add, including the mode-1 ones, may leave a pending session behind.
    EXPECT_FALSE(host().facetSessions().hasPendingSession());
    g_clipboardMonitor = nullptr;
    // With no monitor even a valid text is refused, in either mode.
    EXPECT_EQ(p.host(QuiboHost::ENTRY_ADD_TEXT, 7, "no monitor"), -1);
    EXPECT_EQ(p.host(QuiboHost::ENTRY_ADD_TEXT_FROM, 7, "no monitor", "t", 1), -1);
    g_clipboardMonitor = m_monitor.get();
    EXPECT_EQ(texts(), std::vector<std::string>{"kept"});
}

// Mode 1 keeps the entry back until the plug-in commits the formats it
// adds; it then joins the top, or an equal entry is promoted instead.
TEST_F(HistoryCodeTest, AnAddWithFormatsJoinsOnCommitOrPromotesAnEqualEntry)
{
    const char html[] = "<b>new</b>";
    addText("older");
    // Mode 1 returns a key of at least 1 instead of 0, and the entry stays out of the history
    // while its estimate holds budget.
    const int key = probe().host(QuiboHost::ENTRY_ADD_TEXT_FROM, -7, "with formats", "Composer", 1);
    ASSERT_GE(key, 1);
    EXPECT_EQ(count(), 1) << "held back until the commit";
    EXPECT_GT(host().facetSessions().bytesInUse(), 0u);
    EXPECT_EQ(probe().host(QuiboHost::FACET_ADD_FORMAT, -7, key, "HTML Format", static_cast<const void*>(html), 10), 0);
    EXPECT_EQ(probe().host(QuiboHost::FACET_FINISH, -7, key, 0), 0);
    // The commit ends the session, so the key no longer finds anything.
    EXPECT_EQ(probe().host(QuiboHost::FACET_FINISH, -7, key, 0), -1) << "the session is gone";
    EXPECT_EQ(texts(), (std::vector<std::string>{"with formats", "older"}));
    ClipboardEntry* added = m_monitor->entryAt(0);
    // Two facets: the text's own format and the committed HTML.
    EXPECT_EQ(added->facetCount(), 2);
    EXPECT_STREQ(added->facetName(1), "HTML Format");
    EXPECT_STREQ(added->viewState->title.getValueSafe(), "Composer");
    EXPECT_EQ(host().facetSessions().bytesInUse(), 0u);

    // Two in a row: the first key no longer works, the second does.
    const int first = probe().host(QuiboHost::ENTRY_ADD_TEXT_FROM, -7, "older", "", 1);
    const int second = probe().host(QuiboHost::ENTRY_ADD_TEXT_FROM, -7, "older", "", 1);
    ASSERT_GE(first, 1);
    EXPECT_GT(second, first);
    EXPECT_EQ(probe().host(QuiboHost::FACET_ADD_FORMAT, -7, first, "HTML Format", static_cast<const void*>(html), 10), -1);
    EXPECT_EQ(probe().host(QuiboHost::FACET_FINISH, -7, first, 0), -1);
    EXPECT_EQ(probe().host(QuiboHost::FACET_ADD_FORMAT, -7, second, "HTML Format", static_cast<const void*>(html), 10), 0);
    ClipboardEntry* older = m_monitor->entryAt(1);
    // The committed content equals the listed "older", so that entry is promoted instead of a new
    // one joining.
    EXPECT_EQ(probe().host(QuiboHost::FACET_FINISH, -7, second, 0), 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"older", "with formats"})) << "the equal entry was promoted";
    EXPECT_EQ(m_monitor->entryAt(0), older);
    EXPECT_EQ(host().facetSessions().bytesInUse(), 0u);

    // A bitmap's estimate holds its thumbnail's pixels besides its own.
    const int bitmap = probe().host(QuiboHost::ENTRY_ADD_BITMAP_FROM, -7, 4, 3, static_cast<const void*>(kBitmapPixels.data()),
                                    "", 1);
    ASSERT_GE(bitmap, 1);
    // 4 by 3 pixels at 4 bytes each is 48 bytes, counted once for the pixels and once for the
    // thumbnail.
    EXPECT_GE(host().facetSessions().bytesInUse(), 2u * 48u);
    EXPECT_EQ(probe().host(QuiboHost::FACET_FINISH, -7, bitmap, 0), 0);
    // Type 1 is the bitmap's type, as in the reading table.
    EXPECT_EQ(probe().host(QuiboHost::ENTRY_GET_TYPE, -7, 0), 1);
}

TEST_F(HistoryCodeTest, LabelsAreTheProgramsAndNeverCutACharacter)
{
    struct LabelCase
    {
        const char* what;
        std::function<int(char*, int)> call;
        std::string label;
    };
    HostProbe& p = probe();
    const char data[] = "abcde";
    const std::vector<LabelCase> cases = {
        {"text", [&](char* out, int n) { return p.host(QuiboHost::ENTRY_DESCRIBE_TEXT, -7, "  a&b\tc\nd", out, n); }, "a&b c d"},
        {"empty text", [&](char* out, int n) { return p.host(QuiboHost::ENTRY_DESCRIBE_TEXT, -7, "", out, n); }, "<empty>"},
        {"bitmap", [&](char* out, int n) { return p.host(QuiboHost::ENTRY_DESCRIBE_BITMAP, -7, 640, 480, out, n); }, "Bitmap - 640x480"},
        {"no size", [&](char* out, int n) { return p.host(QuiboHost::ENTRY_DESCRIBE_BITMAP, -7, 0, 480, out, n); },
         "Bitmap - dimensions unavailable"},
        {"files", [&](char* out, int n) { return p.host(QuiboHost::ENTRY_DESCRIBE_FILES, -7, "C:\\a.txt|C:\\b.txt", out, n); },
         "2 Files - a.txt, b.txt"},
        {"generic",
         [&](char* out, int n) {
             return p.host(QuiboHost::ENTRY_DESCRIBE_GENERIC, -7, "Quibo Test Payload", static_cast<const void*>(data), 5, out, n);
         },
         "Clipboard: Quibo Test Payload - 5 bytes"},
    };
    for (const LabelCase& c : cases) {
        char out[128];
        // Filled with '#' so any byte the host writes beyond the label or its NUL shows up.
        std::memset(out, '#', sizeof(out));
        // The return value is the label's length without the NUL.
        EXPECT_EQ(c.call(out, sizeof(out)), static_cast<int>(c.label.size())) << c.what;
        EXPECT_EQ(std::string(out), c.label) << c.what;
        // Cut to the buffer: outLength - 1 bytes and the NUL, nothing after.
        std::memset(out, '#', sizeof(out));
        // With 4 bytes, three characters and the NUL are written, and out[4] keeps its '#'.
        EXPECT_EQ(c.call(out, 4), 3) << c.what;
        EXPECT_EQ(std::string(out), c.label.substr(0, 3)) << c.what;
        EXPECT_EQ(out[4], '#') << c.what;
        EXPECT_EQ(c.call(out, 1), 0) << c.what;
        EXPECT_EQ(out[0], '\0') << c.what;
        std::memset(out, '#', sizeof(out));
        // A zero length or a null buffer writes nothing and returns 0.
        EXPECT_EQ(c.call(out, 0), 0) << c.what;
        EXPECT_EQ(c.call(nullptr, 16), 0) << c.what;
        EXPECT_EQ(out[0], '#') << c.what;
    }

    // "é" and "€" are two and three bytes: a cut inside one drops it whole.
    char out[8];
    // With 3 bytes, "a" fits but "é" would need two more before the NUL, so only "a" is written.
    EXPECT_EQ(p.host(QuiboHost::ENTRY_DESCRIBE_TEXT, -7, "a\xC3\xA9\xE2\x82\xAC", out, 3), 1);
    EXPECT_STREQ(out, "a");
    // With 5 bytes, "a" and "é" take three; "€" would need three more, so it is dropped whole.
    EXPECT_EQ(p.host(QuiboHost::ENTRY_DESCRIBE_TEXT, -7, "a\xC3\xA9\xE2\x82\xAC", out, 5), 3);
    EXPECT_STREQ(out, "a\xC3\xA9");
    EXPECT_EQ(p.host(QuiboHost::ENTRY_DESCRIBE_TEXT, -7, "a\xC3\xA9\xE2\x82\xAC", out, 7), 6);
    EXPECT_STREQ(out, "a\xC3\xA9\xE2\x82\xAC");
}

}
