/*
 * Tests the history snapshot that a plug-in opens. kCodeRows gives, for each snapshot code, the
 * expected answer on four entries of different types and the default answer for a bad index, an
 * empty history or a host that has shut down. read calls a code through the probe into a preset
 * 64-bit variable and turns the result into text by its Result kind, so the width written is
 * checked too; expected replaces the $id and $hash tokens with the entry's own values. After
 * shutdown the snapshot and its content accessor stay registered but answer only defaults.
 */
#include "cliphost/SnapshotFixture.h"

#include "base/Fnv1a.h"
#include "cliphost/QuiboHistorySnapshot.h"
#include "entries/classes/ClipboardEntry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using SnapshotCodeTest = SnapshotTest;

// How a code's result is read and shown.
enum class Result
{
    Int,    // 32 bits written into a 64-bit variable, the upper half kept
    U64,
    Text,   // char*, "<null>" for null
    Bits,   // void*: "<bits>" or "<null>"
};

// Tokens of a cell that stand for values of the item's entry.
constexpr const char* kId = "$id";
constexpr const char* kHash = "$hash";

// One code on the four items of the history below (text, bitmap, file list,
// generic) and its default (bad index, empty history, after shutdown).
struct CodeRow
{
    int code;
    Result result;
    int j;   // the second argument of codes 150 and 180
    const char* text;
    const char* bitmap;
    const char* files;
    const char* generic;
    const char* none;
};

// Preset of the result variable; its upper half must survive a 32-bit write.
constexpr uint64_t kUntouched = 0xA5A5A5A5A5A5A5A5ULL;

// Twelve pixels for the 4x3 bitmap, which the thumbnail bits must equal in order.
const std::vector<uint32_t> kPixels = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000000,
                                       0xFFFFFFFF, 0xFF808080, 0xFF102030, 0xFF405060,
                                       0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF0A0B0C};

// clang-format off
const CodeRow kCodeRows[] = {
    {QuiboHistorySnapshot::GET_TYPE,                 Result::Int,  0, "0", "1", "2", "4", "-1"},
    {QuiboHistorySnapshot::GET_ENTRY_ID,             Result::U64,  0, kId, kId, kId, kId, "0"},
    {QuiboHistorySnapshot::GET_PAYLOAD_HASH,         Result::U64,  0, kHash, kHash, "0", kHash, "0"},
    {QuiboHistorySnapshot::GET_PAYLOAD_SIZE,         Result::Int,  0, "11", "48", "-1", "5", "-1"},
    {QuiboHistorySnapshot::GET_CAPTURE_TIME,         Result::Text, 0, "", "", "", "", "<null>"},
    {QuiboHistorySnapshot::GET_TITLE,                Result::Text, 0, "Editor", "", "", "", "<null>"},
    {QuiboHistorySnapshot::GET_VIEW_TEXT,            Result::Text, 0,
      "hello world", "Bitmap - 4x3", "2 Files - a.txt, b.txt", "Clipboard: Quibo Test Payload - 5 bytes", "<null>"},
    {QuiboHistorySnapshot::GET_THUMBNAIL_WIDTH,      Result::Int,  0, "-1", "4", "-1", "-1", "-1"},
    {QuiboHistorySnapshot::GET_THUMBNAIL_HEIGHT,     Result::Int,  0, "-1", "3", "-1", "-1", "-1"},
    {QuiboHistorySnapshot::GET_THUMBNAIL_BITS,       Result::Bits, 0, "<null>", "<bits>", "<null>", "<null>", "<null>"},
    {QuiboHistorySnapshot::GET_THUMBNAIL_ALPHA_MODE, Result::Int,  0, "0", "0", "0", "0", "0"},
    {QuiboHistorySnapshot::GET_GENERIC_FORMAT_NAME,  Result::Text, 0, "<null>", "<null>", "<null>", "Quibo Test Payload", "<null>"},
    {QuiboHistorySnapshot::GET_FILE_COUNT,           Result::Int,  0, "-1", "-1", "2", "-1", "-1"},
    {QuiboHistorySnapshot::GET_FILE,                 Result::Text, 1, "<null>", "<null>", "C:\\b.txt", "<null>", "<null>"},
    {QuiboHistorySnapshot::GET_FILE,                 Result::Text, 2, "<null>", "<null>", "<null>", "<null>", "<null>"},
    {QuiboHistorySnapshot::GET_FORMAT_COUNT,         Result::Int,  0, "2", "3", "0", "0", "-1"},
    {QuiboHistorySnapshot::GET_WINNER_INDEX,         Result::Int,  0, "1", "0", "-1", "-1", "-1"},
    {QuiboHistorySnapshot::GET_FORMAT_NAME,          Result::Text, 0, "HTML Format", "CF_BITMAP", "<null>", "<null>", "<null>"},
    {QuiboHistorySnapshot::GET_FORMAT_NAME,          Result::Text, 1, "CF_UNICODETEXT", "CF_DIB", "<null>", "<null>", "<null>"},
    {QuiboHistorySnapshot::GET_FORMAT_NAME,          Result::Text, 3, "<null>", "<null>", "<null>", "<null>", "<null>"},
    {QuiboHistorySnapshot::IS_LAST_WRITTEN_BACK,     Result::Int,  0, "0", "1", "0", "0", "0"},
    {QuiboHistorySnapshot::GET_BITMAP_WIDTH,         Result::Int,  0, "-1", "4", "-1", "-1", "-1"},
    {QuiboHistorySnapshot::GET_BITMAP_HEIGHT,        Result::Int,  0, "-1", "3", "-1", "-1", "-1"},
};
// clang-format on

const CodeRow& rowOf(int code)
{
    // Returns the first matching row, so a code listed twice, such as GET_FILE, gives its first j;
    // a code not listed gives row 0.
    for (const CodeRow& row : kCodeRows) {
        if (row.code == code)
            return row;
    }
    return kCodeRows[0];
}

}

class SnapshotTable : public SnapshotCodeTest
{
protected:
    // Index 0 text, 1 bitmap, 2 file list, 3 generic.
    void addFourEntries()
    {
        // Added oldest first, so with each new entry at index 0 the text ends at 0 and the generic
        // entry at 3.
        addGeneric("Quibo Test Payload", "\x01\x02\x03\x04\x05");
        addFileList("C:\\a.txt|C:\\b.txt");
        formatData = {{"CF_DIB", "not read here"}};
        // The last argument matches the table's winner index: 0 here and 1 for the text.
        m_bitmap = addBitmap(4, 3, kPixels, {"CF_BITMAP", "CF_DIB", "Quibo Name Only"}, 0);
        formatData = {{"HTML Format", "<b>hello world</b>"}};
        ClipboardEntry* text = addText("hello world", {"HTML Format", "CF_UNICODETEXT"}, 1);
        text->setTitle("Editor");
        // The bitmap is the entry on the clipboard.
        m_monitor->makeCurrent(m_bitmap);
        ASSERT_EQ(m_monitor->entryCount(), 4);
    }

    // What the row's code gives for item i, read through the plug-in into a
    // variable whose untouched bytes show the width the code wrote.
    std::string read(void* snapshot, const CodeRow& row, int i)
    {
        // GET_FILE and GET_FORMAT_NAME take row.j after the item index.
        const bool twoArguments =
            row.code == QuiboHistorySnapshot::GET_FILE || row.code == QuiboHistorySnapshot::GET_FORMAT_NAME;
        const uint64_t value = twoArguments ? probe().object<uint64_t>(snapshot, row.code, kUntouched, i, row.j)
                                            : probe().object<uint64_t>(snapshot, row.code, kUntouched, i);
        switch (row.result) {
        case Result::Int:
            // An upper half that differs from the preset's means the code wrote 64 bits where 32
            // were expected.
            if ((value >> 32) != (kUntouched >> 32))
                return "<written as 64 bits>";
            // The low half is read as signed, so 0xFFFFFFFF shows as -1.
            return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value)));
        case Result::U64:
            return std::to_string(value);
        case Result::Text:
            return textOrNull(reinterpret_cast<const char*>(value));
        case Result::Bits:
            return value != 0 ? "<bits>" : "<null>";
        }
        return "";
    }

    // The cell with its tokens replaced by the values of the entry.
    static std::string expected(const char* cell, ClipboardEntry* entry)
    {
        // $id and $hash compare against the entry's id and stored hash; any other cell is compared
        // literally.
        if (std::string(cell) == kId)
            return std::to_string(entry->id);
        if (std::string(cell) == kHash)
            return std::to_string(entry->viewState->hash);
        return cell;
    }

    ClipboardEntry* m_bitmap = nullptr;
};

TEST_F(SnapshotTable, EveryCodeReadsTheItemsOfEachTypeAndItsDefaultElsewhere)
{
    addFourEntries();
    int status = -1;
    void* snapshot = openSnapshot(&status);
    ASSERT_EQ(status, HostOk);
    ASSERT_NE(snapshot, nullptr);
    // GET_COUNT takes no item index.
    EXPECT_EQ(probe().object<int>(snapshot, QuiboHistorySnapshot::GET_COUNT, -1), 4);
    for (const CodeRow& row : kCodeRows) {
        const char* cells[] = {row.text, row.bitmap, row.files, row.generic};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(read(snapshot, row, i), expected(cells[i], m_monitor->entryAt(i))) << row.code << " item " << i;
        // Both -1 and 4, one past the last item, must give the default column.
        EXPECT_EQ(read(snapshot, row, -1), row.none) << row.code;
        EXPECT_EQ(read(snapshot, row, 4), row.none) << row.code;
    }
    // The tokens stand for real values.
    const CodeRow& hash = rowOf(QuiboHistorySnapshot::GET_PAYLOAD_HASH);
    // The text item's hash is the 64-bit FNV-1a of the 11 bytes of "hello world".
    EXPECT_EQ(read(snapshot, hash, 0), std::to_string(fnv1a64("hello world", 11)));
    EXPECT_NE(read(snapshot, hash, 1), "0");
    // Item 1's thumbnail bits are read as 12 pixels, its width of 4 times its height of 3.
    const auto* bits = probe().object<const uint32_t*>(snapshot, QuiboHistorySnapshot::GET_THUMBNAIL_BITS, nullptr, 1);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 12), kPixels);
    // An unknown code leaves the preset -7 in place, and the raw call returns 0.
    EXPECT_EQ(probe().object<int>(snapshot, 9999, -7, 0), -7) << "an unknown code writes nothing";
    EXPECT_EQ(probe().callObject(snapshot, 9999, nullptr, nullptr, 0), 0);
    releaseSnapshot(snapshot);
}

TEST_F(SnapshotTable, AnEmptyHistoryGivesAnEmptySnapshotWithDefaults)
{
    int status = -1;
    void* snapshot = openSnapshot(&status);
    ASSERT_EQ(status, HostOk);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(probe().object<int>(snapshot, QuiboHistorySnapshot::GET_COUNT, -1), 0);
    for (const CodeRow& row : kCodeRows)
        EXPECT_EQ(read(snapshot, row, 0), row.none) << row.code;
    // Opening the content of item 0 in an empty snapshot fails with HostRefused.
    EXPECT_EQ(openContent(snapshot, 0, &status), nullptr);
    EXPECT_EQ(status, HostRefused);
    releaseSnapshot(snapshot);
    // Releasing the snapshot gives it back to the monitor, whose count of open snapshots drops to
    // 0.
    EXPECT_EQ(m_monitor->openSnapshotCount(), 0);
}

TEST_F(SnapshotTable, AfterTheHostShutDownAKeptSnapshotAndAccessorAnswerDefaults)
{
    addFourEntries();
    int status = -1;
    void* snapshot = openSnapshot(&status);
    ASSERT_NE(snapshot, nullptr);
    void* accessor = openContent(snapshot, 0, &status);
    ASSERT_EQ(status, HostOk);
    ASSERT_NE(accessor, nullptr);
    ASSERT_EQ(m_monitor->openSnapshotCount(), 1);

    host().shutdown();
    // The monitor has its snapshot back; the objects stay for the plug-in.
    EXPECT_EQ(m_monitor->openSnapshotCount(), 0);
    EXPECT_EQ(host().registry().snapshotCount(), 1);
    EXPECT_EQ(host().registry().accessorCount(), 1);

    // The kept snapshot now reads as empty, and every code on item 0 gives the default column.
    EXPECT_EQ(probe().object<int>(snapshot, QuiboHistorySnapshot::GET_COUNT, -1), 0);
    for (const CodeRow& row : kCodeRows)
        EXPECT_EQ(read(snapshot, row, 0), row.none) << row.code;
    status = -1;
    EXPECT_EQ(openContent(snapshot, 0, &status), nullptr);
    // Opening content after shutdown reports HostClosing rather than HostRefused.
    EXPECT_EQ(status, HostClosing);
    status = -1;
    EXPECT_EQ(openFacetContent(snapshot, 0, 0, &status), nullptr);
    EXPECT_EQ(status, HostClosing);

    // The accessor answers -1 for form, width and height, 0 for size and null for its texts and
    // data, whatever the preset.
    EXPECT_EQ(probe().object<int>(accessor, QuiboContentAccess::GET_FORM, 7), -1);
    EXPECT_EQ(textOf(accessor, QuiboContentAccess::GET_FORMAT_NAME), "<null>");
    EXPECT_EQ(textOf(accessor, QuiboContentAccess::GET_DATA), "<null>");
    EXPECT_EQ(probe().object<int>(accessor, QuiboContentAccess::GET_SIZE, 7), 0);
    EXPECT_EQ(textOf(accessor, QuiboContentAccess::GET_TEXT), "<null>");
    EXPECT_EQ(probe().object<int>(accessor, QuiboContentAccess::GET_WIDTH, 7), -1);
    EXPECT_EQ(probe().object<int>(accessor, QuiboContentAccess::GET_HEIGHT, 7), -1);
    EXPECT_EQ(textOf(accessor, QuiboContentAccess::GET_PIXELS), "<null>");

    // Giving them back now does nothing: they are freed with the registry.
    releaseContent(accessor);
    releaseSnapshot(snapshot);
    // Releasing the snapshot twice has no effect either: both counts stay at 1.
    releaseSnapshot(snapshot);
    EXPECT_EQ(host().registry().snapshotCount(), 1);
    EXPECT_EQ(host().registry().accessorCount(), 1);
    EXPECT_EQ(probe().object<int>(snapshot, QuiboHistorySnapshot::GET_COUNT, -1), 0);
}
