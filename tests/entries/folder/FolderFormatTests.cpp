/*
 * Tests the pure helpers behind the entry folder layout. These include the escaping of format
 * names and the forms of MAIN, FACET and FACETV file names, the time in a folder's name, and the
 * reading and building of META text. The SNIPPET and THUMB binary files are covered as well. Each
 * test feeds hand-made text or bytes to one parser or builder, or to a matching pair, and checks
 * both the accepted form and inputs that each break a single rule. META cases are built by editing
 * the constant view, row and thumbnail blocks, and thumbnail cases come from a builder whose
 * header fields can be set one by one.
 */
#include "entries/FolderTestSupport.h"

#include "entries/folder/EntryFolderNames.h"
#include "entries/folder/EntryMeta.h"
#include "entries/folder/MainFile.h"
#include "entries/folder/SnippetFile.h"
#include "entries/folder/ThumbFile.h"

#include <gtest/gtest.h>

#include <cstring>

// Each case gives a name, its file-name form and its folder-text form. The two escapings differ
// only for a trailing dot, which the file-name form turns into %2E. Both escape space, %, +,
// slash, backslash, colon and every byte of a non-ASCII character, and unescapeFolderText reverses
// both.
TEST(FolderNames, FormatNamesAreEscapedForFileNames)
{
    struct Case
    {
        const char* name;
        const char* filePart;
        const char* text;
    };
    const Case cases[] = {
        {"My.Format.", "My.Format%2E", "My.Format."},
        {"HTML Format", "HTML%20Format", "HTML%20Format"},
        {"r\xC3\xA9sum\xC3\xA9", "r%C3%A9sum%C3%A9", "r%C3%A9sum%C3%A9"},
        {"a-b_c.1", "a-b_c.1", "a-b_c.1"},
        {"50%+x", "50%25%2Bx", "50%25%2Bx"},
        {"slash/back\\colon:", "slash%2Fback%5Ccolon%3A", "slash%2Fback%5Ccolon%3A"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(sanitizeFileNamePart(c.name).getValueSafe(), c.filePart) << c.name;
        EXPECT_STREQ(escapeFolderText(c.name).getValueSafe(), c.text) << c.name;
        EXPECT_STREQ(unescapeFolderText(c.filePart).getValueSafe(), c.name) << c.name;
    }
    // Bad or cut-off escapes (%G1, %4) are left as they stand, and + is not turned into a space.
    EXPECT_STREQ(unescapeFolderText("a+b%G1%4").getValue(), "a+b%G1%4");
    EXPECT_STREQ(mainFileName(2, 4, "My.Format.").getValue(), "MAIN.2.4.My.Format%2E");
    EXPECT_STREQ(facetFileName(3, "HTML Format").getValue(), "FACET.3.HTML%20Format");
}

TEST(FolderNames, MainAndFacetNamesParseOnlyInTheirForm)
{
    struct Case
    {
        const char* name;
        bool main;
        int slot;
        uint32_t type;
        const char* format;
    };
    // Slot and type are decimal numbers of one or more digits, and the format part is unescaped.
    // An empty format, an empty or non-digit slot, missing parts or a lowercase prefix all fail.
    const Case mains[] = {
        {"MAIN.0.0.CF_UNICODETEXT", true, 0, 0, "CF_UNICODETEXT"},
        {"MAIN.12.4.My.Format%2E", true, 12, 4, "My.Format."},
        {"MAIN.1.2.", false, 0, 0, ""},
        {"MAIN..0.x", false, 0, 0, ""},
        {"MAIN.a.0.x", false, 0, 0, ""},
        {"MAIN.1", false, 0, 0, ""},
        {"main.0.0.x", false, 0, 0, ""},
    };
    for (const Case& c : mains) {
        // The sentinel values are compared only when the parse should succeed.
        int slot = -1;
        uint32_t type = 99;
        String format;
        EXPECT_EQ(parseMainFileName(c.name, &slot, &type, &format), c.main) << c.name;
        if (c.main) {
            EXPECT_EQ(slot, c.slot);
            EXPECT_EQ(type, c.type);
            EXPECT_STREQ(format.getValue(), c.format);
        }
    }
    int slot = -1;
    String format;
    EXPECT_TRUE(parseFacetFileName("FACET.3.HTML%20Format", &slot, &format));
    EXPECT_EQ(slot, 3);
    EXPECT_STREQ(format.getValue(), "HTML Format");
    // Names that only share the FACET prefix are refused, and null outputs are allowed when only
    // the verdict is needed.
    for (const char* other : {"FACETS.ACTIVE", "FACET.3.", "FACET..x", "FACETV.0.x", "FACET.x.y"})
        EXPECT_FALSE(parseFacetFileName(other, nullptr, nullptr)) << other;
}

TEST(FolderNames, FacetvNamesStayWithin255BytesByWholeCharacters)
{
    // The layout is FACETV.slot.escaped-name, with -suffix added when the last argument is not 0.
    EXPECT_STREQ(facetvFileName(0, "HTML Format", 0).getValue(), "FACETV.0.HTML%20Format");
    EXPECT_STREQ(facetvFileName(3, "My.Format.", 2).getValue(), "FACETV.3.My.Format%2E-2");

    // 243 plain bytes and a two-byte character whose six escaped bytes would
    // pass the limit: the character goes whole.
    const std::string plain(243, 'a');
    const String cut = facetvFileName(0, (plain + "\xC3\xA9" + "tail").c_str(), 0);
    // "FACETV.0." is 9 bytes, so the plain part brings the name to 252. The escaped character
    // would need 6 more bytes, making 258 and passing 255, so the character and everything after
    // it are dropped.
    EXPECT_EQ(std::string(cut.getValue()), "FACETV.0." + plain);
    EXPECT_LE(cut.len(), 255);

    const String suffixed = facetvFileName(0, std::string(300, 'b').c_str(), 17);
    // 9 prefix bytes, 243 of the 300 letters and "-17" make exactly 255, with the suffix kept
    // whole at the end.
    EXPECT_EQ(suffixed.len(), 255);
    EXPECT_EQ(std::string(suffixed.getValue()).substr(252), "-17");

    // Without a suffix a shortened name loses its trailing dots.
    const String dotted = facetvFileName(0, (std::string(245, 'c') + "..").c_str(), 0);
    // The result is the 9 prefix bytes and the 245 letters, 254 bytes in all, with neither dot
    // kept.
    EXPECT_EQ(std::string(dotted.getValue()), "FACETV.0." + std::string(245, 'c'));
}

TEST(FolderNames, OnlyPlainFacetvNamesAreAccepted)
{
    // Accepted names begin with FACETV. and go on with letters, digits, dots, hyphens, underscores
    // and complete % escapes. A space, a bad or cut-off escape, either kind of slash or a
    // lowercase prefix is refused.
    for (const char* good : {"FACETV.0.HTML%20Format", "FACETV.x", "FACETV.1.a-b_c.%2e-3"})
        EXPECT_TRUE(isAcceptedFacetvName(good)) << good;
    for (const char* bad : {"FACETV.", "FACET.0.x", "FACETV.0.a b", "FACETV.0.%G0", "FACETV.0.%2", "FACETV.0.a\\b",
                            "FACETV.0.a/../b", "facetv.0.x"})
        EXPECT_FALSE(isAcceptedFacetvName(bad)) << bad;
}

TEST(FolderNames, FolderNameTimeIsReadAsLocalTime)
{
    String text;
    // The folder name is CLIP-YYYYMMDD-HHMMSS, optionally followed by -N, after the last path
    // separator.
    ASSERT_TRUE(parseEntryFolderTimeText("C:\\History\\CLIP-20240131-235958-3", text));
    SYSTEMTIME local{};
    local.wYear = 2024;
    local.wMonth = 1;
    local.wDay = 31;
    local.wHour = 23;
    local.wMinute = 59;
    local.wSecond = 58;
    SYSTEMTIME utc{};
    // The expected text is built with the same local-to-UTC conversion, so the check holds in any
    // time zone.
    ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
    char expected[32];
    std::snprintf(expected, sizeof(expected), "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.wYear, utc.wMonth, utc.wDay,
                  utc.wHour, utc.wMinute, utc.wSecond);
    EXPECT_STREQ(text.getValue(), expected);
    for (const char* other : {"C:\\History\\CLIP-20240131", "C:\\History\\Clip-20240131-235958",
                              "C:\\History\\CLIP-20240131_235958", ""})
        EXPECT_FALSE(parseEntryFolderTimeText(other, text)) << other;
    SYSTEMTIME at{};
    at.wYear = 2025;
    at.wMonth = 3;
    at.wDay = 4;
    at.wHour = 5;
    at.wMinute = 6;
    at.wSecond = 7;
    // Every field is zero-padded, and numberedFolderName appends -N to tell apart folders that
    // share a second.
    EXPECT_STREQ(entryFolderBaseName(at).getValue(), "CLIP-20250304-050607");
    EXPECT_STREQ(numberedFolderName("CLIP-20250304-050607", 1).getValue(), "CLIP-20250304-050607-1");
}

namespace {

// The ten keys that a view block needs, all valid. The hash mixes upper- and lowercase digits to
// show that either case is read.
const char kViewBlock[] = "viewfmt=1\nwinnerbytes=70000\nwinnerchars=69000\ncachechars=40\ncachelossy=1\n"
                          "winnerhash=00112233AABBccdd\nsourcew=0\nsourceh=0\nviewrenderable=0\nviewkind=0\n";
// A complete renderer row group, whose escaped renderer and source name unescape to {r} and HTML
// Format.
const char kRowGroup[] = "rendererrowprovider=1\nrendererrowrenderer=%7Br%7D\nrendererrowsourceindex=2\n"
                         "rendererrowprobe=1\nrendererrowsourcename=HTML%20Format\n";
// A complete thumbnail group.
const char kThumbGroup[] = "thumbfmt=1\nthumbalpha=2\nthumbprobe=1\nthumbsourcekind=2\nthumbsourceindex=1\n"
                           "thumbsourcew=300\nthumbsourceh=100\nthumbrenderer=%7Br%7D\nthumbsourcename=Drawing\n";

// Fails the test if the parse as a whole fails, so the cases below can look at single flags of a
// text that did parse.
EntryMeta parsed(const std::string& text)
{
    EntryMeta meta;
    EXPECT_TRUE(parseEntryMeta(text.data(), static_cast<int64_t>(text.size()), meta));
    return meta;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(MetaReader, ViewBlockNeedsAllTenKeysValid)
{
    const EntryMeta whole = parsed(kViewBlock);
    EXPECT_TRUE(whole.hasView);
    EXPECT_EQ(whole.winnerBytes, 70000);
    EXPECT_EQ(whole.winnerChars, 69000);
    EXPECT_EQ(whole.cacheChars, 40);
    EXPECT_EQ(whole.cacheLossy, 1);
    EXPECT_EQ(whole.winnerHash, 0x00112233aabbccddULL);
    EXPECT_FALSE(whole.extrasInvalid);
    EXPECT_FALSE(whole.hasRow);

    struct Case
    {
        const char* what;
        std::string from;
        std::string to;
    };
    // Each case drops or spoils one key. The text still parses, but hasView turns false: a hash
    // must be exactly 16 hex digits, sizes and counts must be non-empty decimal with nothing
    // after, flags must be 0 or 1, and a key counts only at a line start.
    const Case broken[] = {
        {"no hash", "winnerhash=00112233AABBccdd\n", ""},
        {"hash of 15 digits", "winnerhash=00112233AABBccdd", "winnerhash=0112233AABBccdd"},
        {"hash with a non-digit", "winnerhash=00112233AABBccdd", "winnerhash=00112233AABBccdx"},
        {"negative size", "winnerbytes=70000", "winnerbytes=-1"},
        {"size with a tail", "winnerbytes=70000", "winnerbytes=70000x"},
        {"empty count", "cachechars=40", "cachechars="},
        {"lossy 2", "cachelossy=1", "cachelossy=2"},
        {"view kind 2", "viewkind=0", "viewkind=2"},
        {"key not at a line start", "\nsourcew=0", "\nxsourcew=0"},
        {"no view format", "viewfmt=1\n", ""},
    };
    for (const Case& c : broken)
        EXPECT_FALSE(parsed(replaced(kViewBlock, c.from, c.to)).hasView) << c.what;

    // An appended second winnerbytes line overrides the first.
    EXPECT_EQ(parsed(std::string(kViewBlock) + "winnerbytes=5\n").winnerBytes, 5) << "the last occurrence counts";
    EXPECT_EQ(parsed(replaced(kViewBlock, "viewfmt=1", "viewfmt=0")).viewFormat, 0);
    // viewfmt=0 still makes a whole block, and 0 is what viewFormat reports.
    EXPECT_TRUE(parsed(replaced(kViewBlock, "viewfmt=1", "viewfmt=0")).hasView);
}

TEST(MetaReader, BrokenExtrasKeepTheViewBlock)
{
    const EntryMeta full = parsed(std::string(kViewBlock) + kRowGroup + kThumbGroup);
    EXPECT_TRUE(full.hasView);
    EXPECT_FALSE(full.extrasInvalid);
    EXPECT_TRUE(full.hasRow);
    EXPECT_STREQ(full.rowRenderer.getValue(), "{r}");
    EXPECT_EQ(full.rowSourceIndex, 2);
    EXPECT_STREQ(full.rowSourceName.getValue(), "HTML Format");
    EXPECT_TRUE(full.hasThumb);
    EXPECT_EQ(full.thumbSourceKind, 2);
    EXPECT_EQ(full.thumbSourceWidth, 300);

    struct Case
    {
        const char* what;
        std::string text;
    };
    // One byte over the 64 bytes the other cases show to be the renderer limit.
    const std::string longRenderer = "rendererrowrenderer=" + std::string(65, 'r');
    // Any bad key in either extra group sets extrasInvalid and drops both groups, while the view
    // block stays. The cases include an escaped zero or line break in a name and a thumbnail group
    // missing its source name.
    const Case broken[] = {
        {"renderer of 65 bytes", replaced(std::string(kViewBlock) + kRowGroup, "rendererrowrenderer=%7Br%7D", longRenderer)},
        {"provider 2", replaced(std::string(kViewBlock) + kRowGroup, "rendererrowprovider=1", "rendererrowprovider=2")},
        {"probe 2", replaced(std::string(kViewBlock) + kRowGroup, "rendererrowprobe=1", "rendererrowprobe=2")},
        {"escaped zero", replaced(std::string(kViewBlock) + kRowGroup, "HTML%20Format", "HTML%00Format")},
        {"line break inside", replaced(std::string(kViewBlock) + kRowGroup, "HTML%20Format", "HTML%0AFormat")},
        {"thumbfmt 2", replaced(std::string(kViewBlock) + kThumbGroup, "thumbfmt=1", "thumbfmt=2")},
        {"thumb group without a source name", replaced(std::string(kViewBlock) + kThumbGroup, "thumbsourcename=Drawing\n", "")},
        {"thumb alpha 3", replaced(std::string(kViewBlock) + kThumbGroup, "thumbalpha=2", "thumbalpha=3")},
        {"thumb width 0", replaced(std::string(kViewBlock) + kThumbGroup, "thumbsourcew=300", "thumbsourcew=0")},
    };
    for (const Case& c : broken) {
        const EntryMeta meta = parsed(c.text);
        EXPECT_TRUE(meta.hasView) << c.what;
        EXPECT_TRUE(meta.extrasInvalid) << c.what;
        EXPECT_FALSE(meta.hasRow) << c.what;
        EXPECT_FALSE(meta.hasThumb) << c.what;
    }
    // Provider 0 means there is no row group at all, not a broken one.
    const EntryMeta noRow = parsed(std::string(kViewBlock) + "rendererrowprovider=0\n");
    EXPECT_FALSE(noRow.extrasInvalid);
    EXPECT_FALSE(noRow.hasRow);
}

TEST(MetaReader, TitleAndSensitiveFlag)
{
    // titleurl is unescaped and wins over title, while a raw title keeps its % sequences as
    // written.
    EXPECT_STREQ(parsed("titleurl=Note%20%26%20more\ntitle=raw\n").title.getValue(), "Note & more");
    EXPECT_STREQ(parsed("title=raw %20 text\n").title.getValue(), "raw %20 text");
    EXPECT_FALSE(parsed("titleurl=\n").hasTitle);
    struct Case
    {
        const char* text;
        bool sensitive;
    };
    // sensitive counts only as exactly "1" at a line start, optionally followed by CR. A longer
    // value, a trailing blank, 0 or a key with a prefix does not count.
    const Case cases[] = {{"sensitive=1", true}, {"sensitive=1\r\n", true}, {"a=b\nsensitive=1\n", true},
                          {"sensitive=10", false}, {"sensitive=1 ", false}, {"sensitive=0", false},
                          {"xsensitive=1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.text).sensitive, c.sensitive) << c.text;

    // 11 + 65536 = 65547 bytes makes the whole parse fail, and nothing is filled in, not even the
    // title from the first line.
    const std::string tooLong = "titleurl=x\n" + std::string(65536, '#');
    EntryMeta meta;
    EXPECT_FALSE(parseEntryMeta(tooLong.data(), static_cast<int64_t>(tooLong.size()), meta));
    EXPECT_FALSE(meta.hasTitle);
}

TEST(MetaWriter, GroupsThatBreakALimitAreLeftOutWithWhatFollows)
{
    ClipboardEntry entry("text");
    String text;
    ASSERT_TRUE(buildMetaText(entry, text));
    EXPECT_NE(std::strstr(text.getValue(), "viewfmt=1\n"), nullptr);

    // A 65-byte renderer breaks the row limit, so the row group is left out of the text.
    entry.setRendererRowIdentity(std::string(65, 'r').c_str(), 0, 1, "HTML Format");
    EXPECT_FALSE(buildMetaText(entry, text)) << "a text whose block lost a group is not written";

    entry.setTitle("kept");
    // With a title, the text is worth writing even though the row group was left out.
    ASSERT_TRUE(buildMetaText(entry, text));
    EXPECT_EQ(std::strstr(text.getValue(), "rendererrow"), nullptr);
    EXPECT_NE(std::strstr(text.getValue(), "titleurl=kept\n"), nullptr);

    ClipboardEntry negative("x");
    // A negative character count keeps the whole view block out, and with nothing else to write
    // the build fails.
    negative.winnerChars = -1;
    EXPECT_FALSE(buildMetaText(negative, text)) << "no block and no title";
    negative.setSensitive(true);
    ASSERT_TRUE(buildMetaText(negative, text));
    // With the view block gone, the sensitive flag alone makes the entire text.
    EXPECT_STREQ(text.getValue(), "sensitive=1\n");
}

TEST(SnippetFile, LayoutViolationsAreRejected)
{
    MemBlock good;
    // The head "head \xC3\xA9" is 7 bytes and the line is 4.
    ASSERT_TRUE(buildSnippetFile(String("head \xC3\xA9"), String("line"), good));
    std::string bytes(static_cast<const char*>(good.getMemory()), static_cast<size_t>(good.getSize()));
    String head, line;
    ASSERT_TRUE(parseSnippetFile(bytes.data(), static_cast<int64_t>(bytes.size()), head, line));
    EXPECT_STREQ(head.getValue(), "head \xC3\xA9");
    EXPECT_STREQ(line.getValue(), "line");

    // From the offsets used: a 4-byte magic, the head length at offset 4 and the line length at
    // offset 8, then the head bytes from offset 12 followed by the line bytes.
    auto withLength = [&](size_t offset, uint32_t value) {
        std::string changed = bytes;
        std::memcpy(changed.data() + offset, &value, 4);
        return changed;
    };
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    std::string zero = bytes;
    // Offset 13 falls inside the head.
    zero[13] = '\0';
    std::string badUtf8 = bytes;
    // Offsets 17 and 18 hold the two bytes of the head's last character. Keeping the lead byte and
    // replacing the second with '(' leaves an incomplete UTF-8 sequence.
    badUtf8[12 + 5] = '\xC3';
    badUtf8[12 + 6] = '(';
    // Line length 5 makes the sum 7 + 5, above the 11 data bytes. Head length 5 makes 5 + 4, below
    // them. A trailing extra byte fails, 65537 is over the head limit, and 11 bytes cannot hold
    // the 12-byte header.
    const Case cases[] = {
        {"other magic", "CSV2" + bytes.substr(4)},
        {"lengths above the size", withLength(8, 5)},
        {"lengths below the size", withLength(4, 5)},
        {"one byte more", bytes + "x"},
        {"head of 65537 bytes", withLength(4, 65537)},
        {"zero byte", zero},
        {"invalid UTF-8", badUtf8},
        {"short header", bytes.substr(0, 11)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(parseSnippetFile(c.bytes.data(), static_cast<int64_t>(c.bytes.size()), head, line)) << c.what;
}

namespace {

// Always writes 40 header bytes, with biSize set on its own so the header can claim another size.
// It appends width × |height| × 4 bytes of pixels, counting a width of 0 or less as 1 so that a
// header-only buffer is not made by accident.
std::string thumbBytes(int width, int height, int headerSize = 40, int planes = 1, int bits = 32, int compression = 0)
{
    BITMAPINFOHEADER header{};
    header.biSize = static_cast<DWORD>(headerSize);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = static_cast<WORD>(planes);
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = static_cast<DWORD>(compression);
    std::string bytes(reinterpret_cast<const char*>(&header), 40);
    bytes.append(static_cast<size_t>(width > 0 ? width : 1) * static_cast<size_t>(height < 0 ? -height : height) * 4,
                 '\x7F');
    return bytes;
}

} // namespace

TEST(ThumbFile, HeadersAndSizesAreChecked)
{
    GraphicalThumbnail thumb;
    const std::string largest = thumbBytes(1024, -128);
    // 40 + 1024 × 128 × 4 = 524328, the largest file the reader accepts.
    ASSERT_EQ(largest.size(), 524328u);
    EXPECT_TRUE(readThumbFile(largest.data(), static_cast<int64_t>(largest.size()), thumb));
    EXPECT_EQ(thumb.width, 1024);
    EXPECT_EQ(thumb.height, 128);

    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The reader takes only a 40-byte header with top-down rows (negative height), 32 bits, one
    // plane, no compression, a positive width and exactly the pixel bytes needed. The 70-byte case
    // is 2 short of 40 + 4 × 2 × 4 = 72.
    const Case cases[] = {
        {"one byte more", largest + "x"},
        {"bottom-up rows", thumbBytes(4, 2)},
        {"24 bits", thumbBytes(4, -2, 40, 1, 24)},
        {"header of 41 bytes", thumbBytes(4, -2, 41)},
        {"two planes", thumbBytes(4, -2, 40, 2)},
        {"compressed", thumbBytes(4, -2, 40, 1, 32, 3)},
        {"width 0", thumbBytes(0, -2)},
        {"pixels missing", thumbBytes(4, -2).substr(0, 70)},
        {"header only", thumbBytes(4, -2).substr(0, 39)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(readThumbFile(c.bytes.data(), static_cast<int64_t>(c.bytes.size()), thumb)) << c.what;
        // A failed read leaves the width at 0 even right after a successful read.
        EXPECT_EQ(thumb.width, 0) << c.what;
    }

    ResidentThumbnail resident(std::vector<uint32_t>(6, 0x11223344u).data(), 3, 2);
    MemBlock built;
    ASSERT_TRUE(buildThumbFile(resident, built));
    ASSERT_TRUE(readThumbFile(built.getMemory(), built.getSize(), thumb));
    EXPECT_EQ(thumb.width, 3);
    EXPECT_EQ(thumb.height, 2);
    // The 24 bytes are the 6 pixels of 4 bytes each, and the built file reads back unchanged.
    EXPECT_EQ(std::memcmp(thumb.pixels.getMemory(), resident.pixels.data(), 24), 0);
}

TEST(ThumbFile, ThumbnailMustFitItsSource)
{
    struct Case
    {
        int width, height, sourceWidth, sourceHeight;
        bool fits;
    };
    // In the cases that fit, the thumbnail is the source scaled to fit within 1024 by 128 with
    // fractions dropped, or the source itself when it already fits. For example, 3000 × 300
    // becomes 1024 × 102.4, kept as 102, so 1023 or a height of 60 does not fit, and 50 × 1000
    // becomes 6.4 × 128, kept as 6. A thumbnail larger than a small source, or any zero side,
    // fails.
    const Case cases[] = {
        {1024, 102, 3000, 300, true},  {1023, 102, 3000, 300, false}, {1024, 60, 3000, 300, false},
        {128, 128, 1000, 1000, true},  {6, 128, 50, 1000, true},      {200, 100, 200, 100, true},
        {201, 100, 200, 100, false},   {0, 10, 10, 10, false},        {10, 10, 0, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thumbFitsSource(c.width, c.height, c.sourceWidth, c.sourceHeight), c.fits)
            << c.width << "x" << c.height << " of " << c.sourceWidth << "x" << c.sourceHeight;
}
