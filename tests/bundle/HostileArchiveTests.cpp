/*
 * Builds damaged or malicious zip archives byte by byte with the RawZip helpers. It checks that
 * the bundle reader and extractor refuse each one with an exact error text and write nothing
 * outside the staging folder. When the fault lies in the central directory, nothing at all may be
 * extracted. hostileCases pairs each archive with both expected texts, and readAndExtract writes
 * it into a fresh scratch folder and runs both consumers over it. Other tests cover lying sizes,
 * truncated and empty archives, names that are accepted, member shapes that are skipped, long
 * non-ASCII paths and zip64 layouts that minizip locates by its own arithmetic.
 */
#include "BundleTestSupport.h"
#include "LargestMemberBlock.h"
#include "RawZip.h"

#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// The good member always comes first, so each case shows whether it was already extracted before
// the bad one was refused.
const char kGoodName[] = "CLIP-20240101-000000/MAIN.0.0.CF_UNICODETEXT";
// Both names are 44 bytes long, which the layout arithmetic below relies on.
const char kBadName[] = "CLIP-20240101-000001/MAIN.0.0.CF_UNICODETEXT";

RawZipMember goodMember()
{
    return {kGoodName, "fine"};
}

// A good member, then one with this name.
std::string archiveWithName(const std::string& name)
{
    return rawZip({goodMember(), {name, "payload"}});
}

// A good member, then one changed by the fixture.
std::string archiveWith(const std::function<void(RawZipMember&)>& change)
{
    // The default is deflated. Fixtures change its sizes, flags, method or data.
    RawZipMember bad{kBadName, "payload of the second member"};
    change(bad);
    return rawZip({goodMember(), bad});
}

// A good member, then a stored one.
std::vector<RawZipMember> twoMembers()
{
    // The second member is stored (method 0), so its bytes appear verbatim and edits can target
    // its data by offset.
    return {goodMember(), {kBadName, "abcdefgh", 0}};
}

const BundleMembers kTwoMembersRead = {{kGoodName, "fine"}, {kBadName, "abcdefgh"}};

// A good archive of two members whose bytes the fixture then changes.
std::string archiveEdited(const std::function<void(std::string&, const RawZipDirectory&)>& edit,
                          bool zip64End = false)
{
    // The edit gets the directory parsed from the unedited archive, so its offsets refer to that
    // layout.
    std::string archive = rawZip(twoMembers(), zip64End);
    edit(archive, readRawZipDirectory(archive));
    return archive;
}

// Where a member's central record starts, found by its signature, in
// archives laid out where readRawZipDirectory does not look.
size_t centralRecordOf(const std::string& archive, size_t member)
{
    size_t at = archive.find("PK\x01\x02");
    // Skips to the member-th occurrence; member 0 is the first record.
    for (size_t i = 0; i < member; ++i)
        at = archive.find("PK\x01\x02", at + 1);
    return at;
}

// Gives the last of two members' central record a comment of length bytes.
std::string withLastComment(std::string archive, size_t length)
{
    // Only the length field changes. The archive gets no comment bytes, so the record claims to
    // reach further than the file goes.
    setRawZipShort(archive, centralRecordOf(archive, 1) + kCentralCommentLength, static_cast<uint16_t>(length));
    return archive;
}

// The comment length that makes the last of two members' central record end
// exactly at the end of the archive.
size_t lastCommentToTheEnd(const std::string& archive)
{
    // What remains after the record's fixed part and name, assuming no extra field. As a comment
    // length, it makes the record end exactly at the file's last byte.
    return archive.size() - (centralRecordOf(archive, 1) + kCentralRecordBytes + std::strlen(kBadName));
}

std::string unsafe(const std::string& name)
{
    return "unsafe member path '" + name + "'";
}

std::string member(const char* name, const std::string& what)
{
    return std::string("member '") + name + "': " + what;
}

// The record number in the text counts from 1.
std::string pastTheEnd(int record, int records)
{
    return "central directory damaged: record " + std::to_string(record) + " of " + std::to_string(records) +
           " runs past the end of the archive";
}

struct HostileCase
{
    const char* what;
    std::string archive;
    std::string readerText;
    std::string extractorText;
    // Found in the central directory: nothing at all is extracted.
    bool refusedBeforeExtraction;
};

std::vector<HostileCase> hostileCases()
{
    // 21 + 1002 = 1023 bytes, the largest name allowed; the "x" added below makes 1024. The
    // expected text is capped at 511 characters: the 20-character prefix plus the first 491 bytes
    // of the name.
    const std::string longName = "CLIP-20240101-000000/" + std::string(1002, 'n');
    // Unsafe names are caught while the directory is surveyed, so both consumers give the same
    // text and extract nothing.
    const auto nameCase = [](const char* what, const std::string& name) {
        return HostileCase{what, archiveWithName(name), unsafe(name), unsafe(name), true};
    };
    // A central record of the two whose field declares 65535 bytes, far more
    // than the archive holds after it.
    const auto centralCase = [](const char* what, size_t member, size_t field, bool zip64End = false) {
        // Sets one 16-bit length field of the chosen central record to 0xFFFF.
        const std::string archive = archiveEdited(
            [=](std::string& bytes, const RawZipDirectory& directory) {
                setRawZipShort(bytes, directory.entries[member].centralOffset + field, 0xFFFF);
            },
            zip64End);
        const std::string text = pastTheEnd(static_cast<int>(member) + 1, 2);
        return HostileCase{what, archive, text, text, true};
    };
    // The last central record of archives whose directory minizip finds
    // otherwise than a plain reader would, declaring an extra field of 65535
    // bytes.
    const auto lastOverlongCase = [](const char* what, std::string archive) {
        // These directories lie where readRawZipDirectory does not look, so the last record is
        // found by its signature.
        setRawZipShort(archive, centralRecordOf(archive, 1) + kCentralExtraLength, 0xFFFF);
        return HostileCase{what, archive, pastTheEnd(2, 2), pastTheEnd(2, 2), true};
    };
    // Built once, because two cases use it.
    const std::string wrappedAfter = rawZipWithWrappedDirectory(twoMembers(), WrappedDirectory::AfterZip64End);
    return {
        nameCase("zip-slip", "../quibo-slip.txt"),
        nameCase("zip-slip inside a folder", "CLIP-20240101-000000/../../quibo-slip.txt"),
        nameCase("zip-slip with backslashes", "CLIP-20240101-000000\\..\\..\\quibo-slip.txt"),
        nameCase("absolute with slash", "/quibo-slip.txt"),
        nameCase("absolute with backslash", "\\quibo-slip.txt"),
        nameCase("drive", "C:/quibo-slip.txt"),
        nameCase("drive-relative", "C:quibo-slip.txt"),
        nameCase("stream", "CLIP-x/MAIN:s"),
        nameCase("device", "CLIP-x/CON"),
        nameCase("device with extension as folder", "NUL.txt/MAIN"),
        nameCase("numbered device", "CLIP-x/com1.dat"),
        nameCase("superscript device", "CLIP-x/lpt\xC2\xB9"),
        nameCase("wildcard", "CLIP-x/MAIN?"),
        nameCase("redirection", "CLIP-x/a>b"),
        nameCase("pipe", "CLIP-x/a|b"),
        nameCase("quote", "CLIP-x/a\"b"),
        nameCase("control character", "CLIP-x/a\x01b"),
        nameCase("dot component", "CLIP-x/./MAIN"),
        nameCase("three dots", "CLIP-x/..."),
        nameCase("dots and a blank", "CLIP-x/.. "),
        nameCase("empty", ""),
        {"zero byte inside", archiveWithName(std::string("CLIP-x/MA\0IN", 12)), unsafe("CLIP-x/MA"),
         unsafe("CLIP-x/MA"), true},
        {"name longer than 1023 bytes, never cut", archiveWithName(longName + "x"),
         unsafe(longName).substr(0, 511), unsafe(longName).substr(0, 511), true},
        {"central directory declaring 3 GiB", archiveWith([](RawZipMember& m) { m.declaredSize = 0xC0000000u; }),
         member(kBadName, "larger than 2GB"), member(kBadName, "larger than 2GB"), true},
        {"encrypted member", archiveWith([](RawZipMember& m) { m.flags = 1; }), member(kBadName, "encrypted"),
         member(kBadName, "encrypted"), true},
        {"bzip2 member", archiveWith([](RawZipMember& m) { m.method = 12; }),
         member(kBadName, "unsupported compression method 12"),
         member(kBadName, "unsupported compression method 12"), true},
        {"damaged central directory",
         archiveEdited([](std::string& bytes, const RawZipDirectory&) {
             // Changes the third byte of the second central record's signature, so minizip's step
             // to that record fails with -103.
             bytes[bytes.find("PK\x01\x02", bytes.find("PK\x01\x02") + 1) + 2] = 9;
         }),
         "advance to next member failed (zip error -103)", "advance to next member failed (zip error -103)", true},
        centralCase("last central record's extra field running past the end", 1, kCentralExtraLength),
        centralCase("last central record's name running past the end", 1, kCentralNameLength),
        centralCase("last central record's comment running past the end", 1, kCentralCommentLength),
        centralCase("first central record's extra field running past the end", 0, kCentralExtraLength),
        centralCase("zip64 archive's last central record's extra field running past the end", 1,
                    kCentralExtraLength, true),
        lastOverlongCase("zip64 end record at the start, which minizip takes for none",
                         rawZipWithZip64AtStart(twoMembers())),
        lastOverlongCase("zip64 directory after its end record, offset and size wrapping", wrappedAfter),
        lastOverlongCase("zip64 directory before its end record, offset and size wrapping",
                         rawZipWithWrappedDirectory(twoMembers(), WrappedDirectory::BeforeZip64End)),
        {"zip64 directory wrapping, last central record's comment running one byte past the end",
         withLastComment(wrappedAfter, lastCommentToTheEnd(wrappedAfter) + 1), pastTheEnd(2, 2), pastTheEnd(2, 2),
         true},
        {"flipped byte", archiveEdited([](std::string& bytes, const RawZipDirectory& directory) {
             // Flips a bit in the stored data. This is found only while the second member is
             // extracted, after the first has been written.
             bytes[rawZipDataOffset(bytes, directory.entries[1]) + 3] ^= 0x20;
         }),
         member(kBadName, "damaged"), member(kBadName, "damaged"), false},
        {"size that cuts the data", archiveWith([](RawZipMember& m) { m.declaredSize = 4; }),
         member(kBadName, "damaged"), member(kBadName, "damaged"), false},
        {"deflate stream shorter than declared", archiveWith([](RawZipMember& m) { m.declaredSize = 4000; }),
         "short read (28 of 4000 bytes)", member(kBadName, "damaged"), false},
        {"broken deflate stream", archiveWith([](RawZipMember& m) { m.data = std::string(40, '\xFF'); }),
         "read failed (zip error -3)", member(kBadName, "read failed (zip error -3)"), false},
        {"damaged local header", archiveEdited([](std::string& bytes, const RawZipDirectory& directory) {
             // The central directory is intact, so the bad local signature fails only when the
             // member is opened.
             bytes[directory.entries[1].localOffset + 3] = 9;
         }),
         "open in zip failed (zip error -103)", member(kBadName, "open in zip failed (zip error -103)"), false},
    };
}

// Everything below the scratch folder that is not the archive or inside the
// destination.
std::vector<std::string> outsideDestination(const ScratchFolder& scratch)
{
    std::vector<std::string> outside;
    // Only the archive, the import folder and items under the staging folder are allowed.
    for (const std::string& item : itemsBelow(scratch.path())) {
        if (item != "archive.qbh" && item != "import\\" && item.rfind("import\\staging\\", 0) != 0)
            outside.push_back(item);
    }
    return outside;
}

// Both texts start as this, so an archive that fails to open shows up as this text.
const char kNotOpened[] = "archive not opened";

// The first failure's text of the reader and of the extractor, for an
// archive written into the scratch folder as "archive.qbh" and extracted
// into its "import\\staging".
struct ReadAndExtracted
{
    std::string readerText;
    std::string extractorText;
};
// The reader runs first, and it goes out of scope before the extractor opens the same file.
ReadAndExtracted readAndExtract(const ScratchFolder& scratch, const std::string& archive, BundleMembers* read,
                                int nameBuffer)
{
    const std::string path = scratch.file("archive.qbh");
    if (!writeLongFile(path, archive))
        return {"archive not written", ""};
    ReadAndExtracted result{kNotOpened, kNotOpened};
    if (std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str()))
        result.readerText = readEveryMember(*reader, read, nameBuffer);
    const std::string destination = scratch.file("import\\staging");
    if (std::unique_ptr<BundleZipExtractor> extractor = BundleZipExtractor::open(path.c_str(), destination.c_str()))
        result.extractorText = extractEveryMember(*extractor);
    return result;
}

} // namespace

TEST(HostileArchives, EveryOneIsRefusedWithItsTextAndWritesNothingOutside)
{
    for (const HostileCase& hostile : hostileCases()) {
        SCOPED_TRACE(hostile.what);
        ScratchFolder scratch;
        // 1100 bytes is enough for the 1024-byte name, so its refusal comes from the name rule and
        // not the buffer.
        const ReadAndExtracted result = readAndExtract(scratch, hostile.archive, nullptr, 1100);
        EXPECT_EQ(result.readerText, hostile.readerText);
        EXPECT_EQ(result.extractorText, hostile.extractorText);

        const std::string destination = scratch.file("import\\staging");
        EXPECT_EQ(outsideDestination(scratch), std::vector<std::string>{});
        // The file that the absolute and drive-relative names aim at must not exist.
        EXPECT_FALSE(testFileExists("C:\\quibo-slip.txt"));
        if (hostile.refusedBeforeExtraction) {
            EXPECT_EQ(itemsBelow(destination), std::vector<std::string>{}) << "nothing extracted at all";
        } else {
            EXPECT_EQ(readLongFile(destination + "\\CLIP-20240101-000000\\MAIN.0.0.CF_UNICODETEXT"), "fine");
            // The damaged member leaves no partial file, only the folder made
            // for it.
            const std::vector<std::string> left = {
                "CLIP-20240101-000000\\", "CLIP-20240101-000000\\MAIN.0.0.CF_UNICODETEXT", "CLIP-20240101-000001\\"};
            EXPECT_EQ(itemsBelow(destination), left);
        }
    }
}

// A member whose sizes say more than its bytes: what reading it costs is
// the bytes that arrive, never the size declared.
TEST(HostileArchives, LyingSizesCostNoMemoryTheArchiveDoesNotHold)
{
    // Sizes far above the archive, so reserving memory by the declared size would show in the
    // block measure.
    constexpr uint32_t k900MiB = 900u << 20;
    // One stored member of five bytes: 30 + 44 bytes of local header, the
    // data, 46 + 44 of central record and 22 of end record make 191 bytes,
    // of which 117 follow the local header.
    const auto stored = [](uint32_t declared, bool compressedToo) {
        RawZipMember member{kGoodName, "hello", 0};
        member.declaredSize = declared;
        if (compressedToo)
            member.declaredCompressedSize = declared;
        return rawZip({member});
    };
    // Confirms the layout arithmetic, so the 117 and 118 cases mean what they say.
    ASSERT_EQ(stored(k900MiB, true).size(), 191u);
    RawZipMember deflated{kGoodName, "hello"};
    deflated.declaredSize = k900MiB;
    const std::string damaged = member(kGoodName, "damaged");
    const struct
    {
        const char* what;
        std::string archive;
        std::string readerText;
        std::string extractorText;
        // A bound of 0 expects no member block at all.
        int64_t largestBlockAtMost;
    } cases[] = {
        {"stored member declaring 900 MiB as both sizes", stored(k900MiB, true), damaged,
         member(kGoodName, "read failed (zip error -1)"), 0},
        {"stored member declaring 900 MiB", stored(k900MiB, false), damaged, damaged, 0},
        {"stored member declaring one byte more than the archive holds after it", stored(118, false), damaged,
         damaged, 0},
        {"stored member declaring all the archive holds after it", stored(117, false), "short read (5 of 117 bytes)",
         damaged, 117},
        {"deflated member declaring 900 MiB", rawZip({deflated}), "short read (5 of 943718400 bytes)", damaged,
         1 << 20},
    };
    for (const auto& lying : cases) {
        SCOPED_TRACE(lying.what);
        ScratchFolder scratch;
        const std::string path = scratch.file("archive.qbh");
        ASSERT_TRUE(writeLongFile(path, lying.archive));

        LargestMemberBlock block;
        std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
        ASSERT_TRUE(reader);
        EXPECT_EQ(readEveryMember(*reader, nullptr), lying.readerText);
        EXPECT_LE(block.bytes(), lying.largestBlockAtMost);

        std::unique_ptr<BundleZipExtractor> extractor =
            BundleZipExtractor::open(path.c_str(), scratch.file("staging").c_str());
        ASSERT_TRUE(extractor);
        EXPECT_EQ(extractEveryMember(*extractor), lying.extractorText);
    }
}

TEST(HostileArchives, ATruncatedArchiveDoesNotOpen)
{
    ScratchFolder scratch;
    const std::string good = rawZip({goodMember(), {kBadName, std::string(5000, 'x')}});
    const std::string path = scratch.file("archive.qbh");
    // Half the archive loses the end record, so neither consumer opens it.
    ASSERT_TRUE(writeLongFile(path, good.substr(0, good.size() / 2)));
    EXPECT_FALSE(BundleZipReader::open(path.c_str()));
    const std::string destination = scratch.file("import\\staging");
    EXPECT_FALSE(BundleZipExtractor::open(path.c_str(), destination.c_str()));
    // The extractor must not create its destination for an archive it cannot open.
    EXPECT_FALSE(longPathExists(destination));
}

// Only a whole component of ".." is refused; two dots at the start, end or middle of a name are
// accepted.
TEST(HostileArchives, ComponentsThatOnlyBeginOrEndWithTwoDotsAreAccepted)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("archive.qbh");
    ASSERT_TRUE(writeLongFile(path, rawZip({{"..CLIP-a/MAIN", "one"}, {"CLIP-b/..MAIN", "two"},
                                            {"CLIP-c/MAIN..", "three"}, {"CLIP-d/a..b", "four"}})));
    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_TRUE(reader);
    BundleMembers read;
    EXPECT_EQ(readEveryMember(*reader, &read), "");
    EXPECT_EQ(read, (BundleMembers{{"..CLIP-a/MAIN", "one"}, {"CLIP-b/..MAIN", "two"}, {"CLIP-c/MAIN..", "three"},
                                   {"CLIP-d/a..b", "four"}}));

    const std::string destination = scratch.file("import\\staging");
    std::unique_ptr<BundleZipExtractor> extractor = BundleZipExtractor::open(path.c_str(), destination.c_str());
    ASSERT_TRUE(extractor);
    EXPECT_EQ(extractEveryMember(*extractor), "");
    EXPECT_EQ(extractor->extractedCount(), 4);
    EXPECT_EQ(readLongFile(destination + "\\..CLIP-a\\MAIN"), "one");
    EXPECT_EQ(readLongFile(destination + "\\CLIP-b\\..MAIN"), "two");
    EXPECT_EQ(readLongFile(destination + "\\CLIP-d\\a..b"), "four");
    EXPECT_EQ(outsideDestination(scratch), std::vector<std::string>{});
}

TEST(HostileArchives, MembersOfOtherShapesArePassedOverByBoth)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("archive.qbh");
    // Only one-level CLIP- members, a CLIP- folder entry and an exact "manifest.ini" are handed
    // out. Other roots, deeper nesting, backslashes, empty components and differently cased
    // manifests are passed over.
    ASSERT_TRUE(writeLongFile(path, rawZip({{"readme.txt", "skip"},
                                            {"CLIP-a/", ""},
                                            {"CLIP-a/MAIN", "kept"},
                                            {"CLIP-a/nested/MAIN", "skip"},
                                            {"CLIP-a\\MAIN2", "skip"},
                                            {"CLIP-a//MAIN3", "skip"},
                                            {"MANIFEST.INI", "skip"},
                                            {"manifest.ini", "[quibo]"}})));
    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->memberCount(), 8);
    // 4 bytes of "kept" plus the 7-byte manifest make 11; skipped members do not count, though
    // memberCount still reports all 8.
    EXPECT_EQ(reader->declaredSize(), 11u) << "only what is handed out counts";
    BundleMembers read;
    EXPECT_EQ(readEveryMember(*reader, &read), "");
    EXPECT_EQ(read, (BundleMembers{{"CLIP-a/", ""}, {"CLIP-a/MAIN", "kept"}, {"manifest.ini", "[quibo]"}}));

    const std::string destination = scratch.file("import\\staging");
    std::unique_ptr<BundleZipExtractor> extractor = BundleZipExtractor::open(path.c_str(), destination.c_str());
    ASSERT_TRUE(extractor);
    EXPECT_EQ(extractEveryMember(*extractor), "");
    EXPECT_EQ(extractor->extractedCount(), 3);
    EXPECT_EQ(itemsBelow(destination), (std::vector<std::string>{"CLIP-a\\", "CLIP-a\\MAIN", "manifest.ini"}));
}

TEST(HostileArchives, TheEmptyArchiveDoesNotOpen)
{
    // minizip takes an end record at the very start of the file for none at
    // all; the archive holds no bundle either way.
    ScratchFolder scratch;
    const std::string path = scratch.file("archive.qbh");
    ASSERT_TRUE(writeLongFile(path, emptyRawZip()));
    EXPECT_FALSE(BundleZipReader::open(path.c_str()));
    const std::string destination = scratch.file("import\\staging");
    EXPECT_FALSE(BundleZipExtractor::open(path.c_str(), destination.c_str()));
    EXPECT_FALSE(longPathExists(destination));
}

TEST(HostileArchives, ALongNonAsciiFolderIsExtractedBelowTheDestination)
{
    ScratchFolder scratch;
    std::string folder = "CLIP-";
    for (int i = 0; i < 120; ++i)
        folder += "\xD0\x96";  // 120 UTF-16 units of Cyrillic, 240 bytes
    const std::string name = folder + "/MAIN.0.0.CF_UNICODETEXT";
    const std::string path = scratch.file("archive.qbh");
    // Flag bit 11 marks the name as UTF-8.
    ASSERT_TRUE(writeLongFile(path, rawZip({{name, "far away", 8, 1u << 11}})));

    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_TRUE(reader);
    BundleMembers read;
    EXPECT_EQ(readEveryMember(*reader, &read), "");
    EXPECT_EQ(read, (BundleMembers{{name, "far away"}}));

    const std::string destination = scratch.file("import\\staging-" + std::string(100, 's'));
    std::unique_ptr<BundleZipExtractor> extractor = BundleZipExtractor::open(path.c_str(), destination.c_str());
    ASSERT_TRUE(extractor);
    EXPECT_EQ(extractEveryMember(*extractor), "");
    const std::string file = destination + "\\" + folder + "\\MAIN.0.0.CF_UNICODETEXT";
    EXPECT_GT(toWide(file).size(), 260u);
    EXPECT_EQ(readLongFile(file), "far away");
}

TEST(HostileArchives, ANameLongerThanTheReadersBufferIsRefusedNotCut)
{
    ScratchFolder scratch;
    // 621 bytes, beyond the 600-byte buffer. The member must be refused with -1 and the buffer
    // left empty, not filled with a cut name.
    const std::string name = "CLIP-20240101-000000/" + std::string(600, 'n');
    const std::string path = scratch.file("archive.qbh");
    ASSERT_TRUE(writeLongFile(path, rawZip({{name, "x"}})));
    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_TRUE(reader);
    std::vector<char> buffer(600);
    EXPECT_EQ(reader->nextMember(buffer.data(), 600), -1);
    EXPECT_EQ(std::string(reader->errorText()), unsafe(name).substr(0, 511));
    EXPECT_STREQ(buffer.data(), "");
}

TEST(HostileArchives, AZip64EndRecordIsFollowedToTheDirectory)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("archive.qbh");
    // The final argument makes rawZip add a zip64 end record; the reader must follow it to the
    // ordinary directory.
    ASSERT_TRUE(writeLongFile(path, rawZip({goodMember(), {kBadName, "second"}}, true)));
    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->memberCount(), 2);
    BundleMembers read;
    EXPECT_EQ(readEveryMember(*reader, &read), "");
    EXPECT_EQ(read, (BundleMembers{{kGoodName, "fine"}, {kBadName, "second"}}));
}

// Archives whose directory minizip finds by its own arithmetic, with every
// central record inside the file, the last one up to its very last byte.
TEST(HostileArchives, CentralRecordsThatFitAreReadWhereMinizipFindsThem)
{
    // Every record here fits inside the file, so both consumers must succeed where the hostile
    // cases fail.
    const std::string plain = rawZip(twoMembers());
    const std::string wrappedAfter = rawZipWithWrappedDirectory(twoMembers(), WrappedDirectory::AfterZip64End);
    const struct
    {
        const char* what;
        std::string archive;
    } cases[] = {
        {"zip64 end record at the start", rawZipWithZip64AtStart(twoMembers())},
        {"zip64 directory after its end record, offset and size wrapping", wrappedAfter},
        {"zip64 directory before its end record, offset and size wrapping",
         rawZipWithWrappedDirectory(twoMembers(), WrappedDirectory::BeforeZip64End)},
        {"last central record's comment ending at the end of the archive",
         withLastComment(plain, lastCommentToTheEnd(plain))},
        {"zip64 directory wrapping, last central record's comment ending at the end of the archive",
         withLastComment(wrappedAfter, lastCommentToTheEnd(wrappedAfter))},
    };
    for (const auto& fitting : cases) {
        SCOPED_TRACE(fitting.what);
        ScratchFolder scratch;
        BundleMembers read;
        // The default 600-byte name buffer, the one the memory import uses.
        const ReadAndExtracted result = readAndExtract(scratch, fitting.archive, &read, 600);
        EXPECT_EQ(result.readerText, "");
        EXPECT_EQ(result.extractorText, "");
        EXPECT_EQ(read, kTwoMembersRead);
        EXPECT_EQ(readLongFile(scratch.file("import\\staging") + "\\CLIP-20240101-000001\\MAIN.0.0.CF_UNICODETEXT"), "abcdefgh");
    }
}
