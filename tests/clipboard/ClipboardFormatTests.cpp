/*
 * Tests the clipboard format helpers: turning format numbers into names and back, classifying
 * formats and privacy markers, building the list of formats to record around a main format, and
 * reading raw bytes or Unicode text from global memory blocks. listOf feeds listClipboardFormats a
 * fixed enumeration through a callback and context pointer, so most list cases need no real
 * clipboard. The live tests put data on the clipboard with the ClipboardWriter fixture and open it
 * with a TestWindow before reading.
 */
#include "clipboard/ClipboardBytes.h"
#include "clipboard/ClipboardFormatKinds.h"
#include "clipboard/ClipboardFormatList.h"
#include "clipboard/ClipboardFormatNames.h"
#include "clipboard/ClipboardText.h"
#include "fixtures/clipboard/ClipboardWriter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Converts the list's names to std::string, so that whole lists can be compared against vector
// literals.
std::vector<std::string> names(const ClipboardFormatList& list)
{
    std::vector<std::string> out;
    for (const String& name : list.names)
        out.emplace_back(name.getValueSafe());
    return out;
}

// Enumerates a fixed sequence of format numbers.
struct FormatSequence
{
    std::vector<uint32_t> formats;

    // Works like a clipboard enumerator: 0 starts the walk, each call returns the number after the
    // first occurrence of previous, and 0 marks the end or an unknown number.
    static uint32_t next(uint32_t previous, void* context)
    {
        const auto& formats = static_cast<FormatSequence*>(context)->formats;
        if (previous == 0)
            return formats.empty() ? 0 : formats[0];
        for (size_t i = 0; i + 1 < formats.size(); ++i) {
            if (formats[i] == previous)
                return formats[i + 1];
        }
        return 0;
    }
};

// The sequence lives on this stack frame, so it is only valid during the call that uses its
// address as context.
ClipboardFormatList listOf(uint32_t main, uint32_t excluded, bool skipStandard, std::vector<uint32_t> formats)
{
    FormatSequence sequence{std::move(formats)};
    ClipboardFormatList list;
    listClipboardFormats(main, excluded, skipStandard, list, FormatSequence::next, &sequence);
    return list;
}

// Copies the bytes into a movable global block, which the caller must free. The block may end up
// larger than size.
HGLOBAL globalWith(const void* bytes, size_t size)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(memory), bytes, size);
    GlobalUnlock(memory);
    return memory;
}

}

// Standard numbers get their CF_ names. Other numbers without a name become CF_0x followed by four
// uppercase hex digits, so 200 becomes CF_0x00C8. Registered names come back in UTF-8.
TEST(ClipboardFormatNamesTest, NamesOfStandardUnnamedAndRegisteredNumbers)
{
    EXPECT_STREQ(clipboardFormatName(13).getValue(), "CF_UNICODETEXT");
    EXPECT_STREQ(clipboardFormatName(142).getValue(), "CF_DSPENHMETAFILE");
    EXPECT_STREQ(clipboardFormatName(200).getValue(), "CF_0x00C8");
    EXPECT_STREQ(clipboardFormatName(0x200).getValue(), "CF_0x0200");

    const UINT registered = RegisterClipboardFormatW(L"Quibo Test Format \u00E9\u2713");
    ASSERT_GE(registered, 0xC000u);
    EXPECT_STREQ(clipboardFormatName(registered).getValue(), "Quibo Test Format \xC3\xA9\xE2\x9C\x93");

    // Walks down from 0xFFFF to the first number in the registered range that has no name. That
    // number's text must fall back to the hex form.
    UINT unnamed = 0xFFFF;
    wchar_t buffer[256];
    while (unnamed > 0xC000 && GetClipboardFormatNameW(unnamed, buffer, 256) > 0)
        --unnamed;
    ASSERT_EQ(GetClipboardFormatNameW(unnamed, buffer, 256), 0);
    EXPECT_EQ(std::string(clipboardFormatName(unnamed).getValue()), StringPrintf("CF_0x%04X", unnamed).getValue());
}

TEST(ClipboardFormatNamesTest, NamesMapBackToTheirNumbers)
{
    // Every standard number must survive the round trip through its name.
    for (uint32_t number : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 128u, 129u,
                            130u, 131u, 142u})
        EXPECT_EQ(clipboardFormatFromName(clipboardFormatName(number).getValue()), number) << number;

    EXPECT_EQ(clipboardFormatFromName(nullptr), 0u);
    EXPECT_EQ(clipboardFormatFromName(""), 0u);

    const UINT registered = RegisterClipboardFormatW(L"Quibo Test Format \u00E9\u2713");
    EXPECT_EQ(clipboardFormatFromName("Quibo Test Format \xC3\xA9\xE2\x9C\x93"), registered);

    // A standard name in another case is a name of its own.
    const uint32_t lower = clipboardFormatFromName("cf_unicodetext");
    EXPECT_GE(lower, 0xC000u);
    EXPECT_EQ(clipboardFormatName(lower).getValue(), std::string("cf_unicodetext"));
}

TEST(ClipboardFormatNamesTest, UnnamedFormatsComeBackUnderTheirOwnNumber)
{
    // Private formats have no name in any session: their texts must give the
    // same numbers back, not new registered formats.
    for (uint32_t number = 0x200; number <= 0x2FF; ++number)
        EXPECT_EQ(clipboardFormatFromName(clipboardFormatName(number).getValue()), number) << number;
    // The hex form is read back even for a number below the private range.
    EXPECT_EQ(clipboardFormatFromName("CF_0x00C8"), 200u);
    // A registered number without a readable name means nothing later.
    EXPECT_EQ(clipboardFormatFromName("CF_0xC123"), 0u);
    // Not the form clipboardFormatName makes: an ordinary name.
    EXPECT_GE(clipboardFormatFromName("CF_0x200"), 0xC000u);
    EXPECT_GE(clipboardFormatFromName("CF_0x02ff"), 0xC000u);
}

// Text formats map to 0, bitmap formats to 1 and CF_HDROP to 2. Every other name maps to 4,
// including a lowercase standard name, the empty string, null and a standard non-main format such
// as CF_LOCALE.
TEST(ClipboardFormatNamesTest, EntryTypesOfMainFormatNames)
{
    const struct
    {
        const char* name;
        uint32_t type;
    } cases[] = {
        {"CF_UNICODETEXT", 0}, {"CF_TEXT", 0}, {"CF_OEMTEXT", 0}, {"CF_BITMAP", 1}, {"CF_DIB", 1},
        {"CF_DIBV5", 1},       {"CF_HDROP", 2}, {"HTML Format", 4}, {"cf_text", 4}, {"", 4},
        {nullptr, 4},          {"CF_LOCALE", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entryTypeForFormatName(c.name), c.type) << (c.name ? c.name : "(null)");
}

// The three privacy markers must be registered, non-zero numbers. The kind table checks both ends
// of the number ranges (0x2FF against 0x300, 0x3FF against 0x400), and all three markers share
// their kind with 128.
TEST(ClipboardFormatKindsTest, KindsAndRecordability)
{
    const PrivacyMarkerFormats& markers = privacyMarkerFormats();
    ASSERT_NE(markers.excludeMonitor, 0u);
    ASSERT_NE(markers.canIncludeHistory, 0u);
    ASSERT_NE(markers.canUploadCloud, 0u);
    EXPECT_EQ(markers.excludeMonitor, RegisterClipboardFormatA("ExcludeClipboardContentFromMonitorProcessing"));

    const struct
    {
        uint32_t number;
        int kind;
    } kinds[] = {
        {1, 0},     {2, 1},     {3, 1},     {8, 0},     {9, 1},     {13, 0},    {14, 1},
        {15, 0},    {17, 0},    {128, 2},   {129, 0},   {130, 1},   {131, 1},   {142, 1},
        {0x2FF, 0}, {0x300, 1}, {0x3FF, 1}, {0x400, 0}, {markers.excludeMonitor, 2},
        {markers.canIncludeHistory, 2}, {markers.canUploadCloud, 2},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(clipboardFormatKind(k.number), k.kind) << k.number;

    EXPECT_TRUE(isPrivacyMarkerFormat(markers.canUploadCloud));
    EXPECT_FALSE(isPrivacyMarkerFormat(RegisterClipboardFormatA("Clipboard Viewer Ignore")));
    EXPECT_FALSE(isPrivacyMarkerFormat(0));

    // The second argument is the excluded format. The excluded format itself is not recordable,
    // but the same number is when nothing is excluded. The drop-effect format, 128 and the markers
    // are never recordable, while 14 is.
    const uint32_t viewerIgnore = RegisterClipboardFormatA("Clipboard Viewer Ignore");
    EXPECT_FALSE(isRecordableFormat(viewerIgnore, viewerIgnore));
    EXPECT_TRUE(isRecordableFormat(viewerIgnore, 0));
    EXPECT_FALSE(isRecordableFormat(RegisterClipboardFormatA("Preferred DropEffect"), viewerIgnore));
    EXPECT_FALSE(isRecordableFormat(128, viewerIgnore));
    EXPECT_FALSE(isRecordableFormat(markers.canIncludeHistory, viewerIgnore));
    EXPECT_TRUE(isRecordableFormat(14, viewerIgnore));
}

// With main 13, the text family (1, 7) and CF_LOCALE (16) are left out. So are the graphics
// handles 2 and 14. CF_DIB stays in enumeration order, which moves the main entry to index 1.
// Passing true for skipStandard drops every standard number. With main 2, the bitmap family (8,
// 17), the markers, 128 and the excluded format are all left out.
TEST(ClipboardFormatListTest, ExtraFormatsLeaveOutTheMainFamilyGraphicsHandlesAndMarkers)
{
    const uint32_t app = RegisterClipboardFormatA("Quibo Test Application Format");
    const uint32_t html = RegisterClipboardFormatA("HTML Format");
    const uint32_t ignore = RegisterClipboardFormatA("Clipboard Viewer Ignore");
    const uint32_t exclude = privacyMarkerFormats().excludeMonitor;

    EXPECT_EQ(names(listOf(13, ignore, false, {13, 1, 16, 7, app})),
              (std::vector<std::string>{"CF_UNICODETEXT", "Quibo Test Application Format"}));
    EXPECT_EQ(names(listOf(13, ignore, false, {13, 2, 14, app})),
              (std::vector<std::string>{"CF_UNICODETEXT", "Quibo Test Application Format"}));
    // A DIB beside text is no synthesized copy of it.
    EXPECT_EQ(names(listOf(13, ignore, false, {8, 13})), (std::vector<std::string>{"CF_DIB", "CF_UNICODETEXT"}));
    EXPECT_EQ(listOf(13, ignore, false, {8, 13}).mainIndex, 1);
    // The standard filter of the generic capture.
    EXPECT_EQ(names(listOf(html, ignore, true, {13, 8, 15, 16, html, app})),
              (std::vector<std::string>{"HTML Format", "Quibo Test Application Format"}));
    // Markers and the excluded format never join.
    EXPECT_EQ(names(listOf(2, ignore, false, {ignore, exclude, 2, 8, 17, 128})), (std::vector<std::string>{"CF_BITMAP"}));

    // A main format the enumeration did not report comes first.
    const ClipboardFormatList missingMain = listOf(15, ignore, false, {app, html});
    EXPECT_EQ(names(missingMain),
              (std::vector<std::string>{"CF_HDROP", "Quibo Test Application Format", "HTML Format"}));
    EXPECT_EQ(missingMain.mainIndex, 0);
    EXPECT_STREQ(mainFormatName(missingMain).getValue(), "CF_HDROP");
    EXPECT_STREQ(mainFormatName(ClipboardFormatList()).getValue(), "");
}

// Of 41 enumerated formats, the list keeps 32: the main format and the first 31 extras, so the
// last entry is number 30.
TEST(ClipboardFormatListTest, AtMost32FormatsAreListed)
{
    std::vector<uint32_t> formats = {13};
    for (int i = 0; i < 40; ++i)
        formats.push_back(RegisterClipboardFormatA(StringPrintf("Quibo Test Many %d", i).getValue()));
    const ClipboardFormatList list = listOf(13, 0, false, formats);
    ASSERT_EQ(list.names.size(), 32u);
    EXPECT_EQ(list.mainIndex, 0);
    EXPECT_STREQ(list.names[31].getValue(), "Quibo Test Many 30");
}

TEST(ClipboardFormatListTest, LiveListReadsTheOpenClipboard)
{
    ClipboardWriter writer;
    const UINT app = registeredFormat("Quibo Test Application Format");
    const UINT ignore = registeredFormat("Clipboard Viewer Ignore");
    // write returns a non-zero value on success. The ignore format is then passed as the excluded
    // format, so only two entries remain and the returned count matches the number of names.
    ASSERT_NE(writer.write({textItem("hello"), bytesItem(app, {1, 2, 3}), bytesItem(ignore, {0})}), 0u);

    TestWindow window;
    ASSERT_TRUE(OpenClipboard(window.get()));
    ClipboardFormatList list;
    const int count = listLiveClipboardFormats(CF_UNICODETEXT, ignore, false, list);
    CloseClipboard();
    EXPECT_EQ(count, 2);
    EXPECT_EQ(names(list), (std::vector<std::string>{"CF_UNICODETEXT", "Quibo Test Application Format"}));
    EXPECT_EQ(list.mainIndex, 0);
}

TEST(ClipboardBytesTest, ReadsTheBytesOfOneFormatAndTellsMissingData)
{
    ClipboardWriter writer;
    const UINT app = registeredFormat("Quibo Test Application Format");
    const UINT other = registeredFormat("Quibo Test Absent Format");
    ASSERT_NE(writer.write({bytesItem(app, {9, 8, 7, 6, 5})}), 0u);

    TestWindow window;
    ASSERT_TRUE(OpenClipboard(window.get()));
    MemBlock block;
    bool noData = true;
    // A present format fills the block and clears noData. An absent format returns false and sets
    // noData, even when the flag started out false.
    const bool read = readClipboardBytes(app, block, &noData);
    MemBlock absent(3);
    bool absentNoData = false;
    const bool readAbsent = readClipboardBytes(other, absent, &absentNoData);
    CloseClipboard();

    ASSERT_TRUE(read);
    EXPECT_FALSE(noData);
    // GlobalAlloc may round the block up; the first bytes are the data.
    ASSERT_GE(block.getSize(), 5);
    EXPECT_EQ(std::memcmp(block.getMemory(), "\x09\x08\x07\x06\x05", 5), 0);
    EXPECT_FALSE(readAbsent);
    EXPECT_TRUE(absentNoData);
}

TEST(ClipboardBytesTest, ZeroDwordMarkersAndSequenceMatches)
{
    const uint32_t zero = 0;
    const uint32_t one = 1;
    const uint16_t shortValue = 1;
    // Counts as a zero marker: a null pointer, data shorter than four bytes, or exactly four zero
    // bytes. Four non-zero bytes or anything longer than four bytes does not.
    EXPECT_TRUE(isZeroDwordMarker(nullptr, 4));
    EXPECT_TRUE(isZeroDwordMarker(&shortValue, 2));
    EXPECT_TRUE(isZeroDwordMarker(&zero, 4));
    EXPECT_FALSE(isZeroDwordMarker(&one, 4));
    const uint8_t longer[] = {2, 0, 0, 0, 0, 0};
    EXPECT_FALSE(isZeroDwordMarker(longer, sizeof(longer)));

    // Equal sequence numbers match, except 0, which never matches.
    EXPECT_FALSE(sequenceMatches(0, 0));
    EXPECT_TRUE(sequenceMatches(7, 7));
    EXPECT_FALSE(sequenceMatches(7, 8));
}

// A null handle fails. Text is read up to its first NUL, and an empty string clears the previous
// value. A block with no terminator, or one smaller than a single wide character, fails.
TEST(ClipboardTextTest, ReadsUnicodeTextOnlyWithinItsBlock)
{
    String text;
    EXPECT_FALSE(readUnicodeTextHandle(nullptr, text));

    const wchar_t hello[] = L"h\u00E9llo \u2713";
    HGLOBAL whole = globalWith(hello, sizeof(hello));
    ASSERT_TRUE(readUnicodeTextHandle(whole, text));
    EXPECT_STREQ(text.getValue(), "h\xC3\xA9llo \xE2\x9C\x93");
    GlobalFree(whole);

    // Text that stops at its first NUL, with more behind it.
    const wchar_t twoParts[] = L"one\0two";
    HGLOBAL parts = globalWith(twoParts, sizeof(twoParts));
    ASSERT_TRUE(readUnicodeTextHandle(parts, text));
    EXPECT_STREQ(text.getValue(), "one");
    GlobalFree(parts);

    const wchar_t empty[] = L"";
    HGLOBAL emptyBlock = globalWith(empty, sizeof(empty));
    String previous("x");
    ASSERT_TRUE(readUnicodeTextHandle(emptyBlock, previous));
    EXPECT_TRUE(previous.isEmpty());
    GlobalFree(emptyBlock);

    const wchar_t unterminated[] = {L'a', L'b', L'c', L'd'};
    HGLOBAL open = globalWith(unterminated, sizeof(unterminated));
    // The exact size check makes sure no rounding added bytes that could hold a terminator, so the
    // block really ends without one.
    ASSERT_EQ(GlobalSize(open), sizeof(unterminated));
    EXPECT_FALSE(readUnicodeTextHandle(open, text));
    GlobalFree(open);

    const char one = 'a';
    HGLOBAL tiny = globalWith(&one, 1);
    ASSERT_EQ(GlobalSize(tiny), 1u);
    EXPECT_FALSE(readUnicodeTextHandle(tiny, text));
    GlobalFree(tiny);
}
